#pragma once

#include "qtx/docking/content.h"

#include <QByteArray>
#include <QList>
#include <QVector>

class TAbstractTabPanel;
class TTaggedInputStream;
class TTaggedOutputStream;

/// The records that save dock trees and panel places in tagged streams. Each record is one chunk whose name and index
/// the caller chooses; readers fall back to defaults for missing values, so records of other versions still read, and
/// answer false, leaving the record as it was, when the chunk itself is missing.

/// What the type of a dock area node means.
enum EDockAreaType : int {
    kDockAreaHorizontalSplitter = 1, ///< The value of Qt::Horizontal.
    kDockAreaVerticalSplitter = 2,   ///< The value of Qt::Vertical.
    kDockAreaCenter = -1,
    kDockAreaTabGroup = -2,
};

/// One node of a dock tree; the root holds a whole dock space and carries its size in the two size fields.
struct TDockAreaLayout {
    int type = kDockAreaTabGroup;
    QByteArray key;
    QVector<TDockAreaLayout> children; ///< Of a splitter, in splitter order.
    QVector<TContentEntry> contents;   ///< Of a tab group in tab order; the centre's own entry.
    QByteArray customData;             ///< Of a tab group.
    int index = -1;                    ///< A tab group's current tab.
    double relativeSize = 1.0;         ///< Share of the splitter; the root: width of the dock space.
    int absoluteSize = 10;             ///< Pixels along the splitter; the root: height of the dock space.
    bool active = false;               ///< The active tab group of the edit area.

    bool IsSplitter() const { return type != kDockAreaCenter && type != kDockAreaTabGroup; }

    /// Compares shape, kinds, contents and custom data; keys, indexes, active flags and sizes do not count.
    bool operator==(const TDockAreaLayout& other) const;

    void Write(TTaggedOutputStream& stream, const char* name, int index) const;
    bool Read(TTaggedInputStream& stream, const char* name, int index);
};

/// Where a tool panel was docked last.
struct TPanelPlacement {
    QByteArray dockSpaceKey;
    QByteArray tabGroupKey;
    int tabIndex = 0;
    QByteArray splitterKey; ///< Of the splitter that directly holds the tab group; empty when none.
    int orientation = 1;
    int position = -1; ///< Of the tab group in that splitter, hidden children counted.
    QList<int> sizes;
    QByteArray previousKey;
    QByteArray nextKey;
    bool floating = false; ///< Kept by the panel frame; not compared.

    bool operator==(const TPanelPlacement& other) const;

    void Write(TTaggedOutputStream& stream, const char* name, int index) const;
    bool Read(TTaggedInputStream& stream, const char* name, int index);
};

/// An empty set writes nothing.
void WriteTagSet(TTaggedOutputStream& stream, const QSet<QByteArray>& tags, const char* name = "tag", int index = 0);
bool ReadTagSet(TTaggedInputStream& stream, QSet<QByteArray>& tags, const char* name = "tag", int index = 0);

/// A list is a chunk with "cnt" and one "itm" per element; an empty list writes nothing.
void WriteLayoutList(TTaggedOutputStream& stream, const QVector<TDockAreaLayout>& list, const char* tag);
void WriteContentList(TTaggedOutputStream& stream, const QVector<TContentEntry>& list, const char* tag);
void WriteIntList(TTaggedOutputStream& stream, const QList<int>& list, const char* tag);
/// Also read the older form with "Siz" and "E". Missing record items are skipped; missing integers read as 0.
void ReadLayoutList(TTaggedInputStream& stream, QVector<TDockAreaLayout>& list, const char* tag);
void ReadContentList(TTaggedInputStream& stream, QVector<TContentEntry>& list, const char* tag);
void ReadIntList(TTaggedInputStream& stream, QList<int>& list, const char* tag);

/// The count of a list in the current chunk, in either form; also tells the item tag to read.
int ReadListCount(TTaggedInputStream& stream, const char** itemTag);

/// Where the panel is docked now; the floating flag stays false.
TPanelPlacement PlacementOf(const TAbstractTabPanel& panel);

/// A key read from a layout, mapped while a project is loaded with new identifiers.
QByteArray RemappedLayoutKey(const QByteArray& key);
