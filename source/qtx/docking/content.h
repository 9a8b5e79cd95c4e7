#pragma once

#include <QByteArray>
#include <QIcon>
#include <QMap>
#include <QSet>
#include <QString>

class TTaggedInputStream;
class TTaggedOutputStream;

/// What the user may do with a dockable.
enum EDockFeature : int {
    kDockLandscape = 0x001,
    kDockPortrait = 0x002,
    kDockTransposable = 0x004, ///< Its minimum size may be tried with width and height swapped.
    kDockFloatable = 0x008,
    kDockFrameOption = 0x010, ///< Combined by tab groups and passed on to their frames.
    kDockMaximizableInControlWindow = 0x020,
    kDockMaximizable = 0x040,
    kDockAutoCaptionBar = 0x080,
    kDockHideCommands = 0x100,
    kDockPropagatesLayout = 0x200,

    /// What most tool windows allow.
    kStandardDockFeatures = kDockLandscape | kDockPortrait | kDockFloatable | kDockFrameOption | kDockMaximizable,
};

/// The identity of something that can be docked.
struct TContentId {
    QSet<QByteArray> tags; ///< Such as the kinds of document that it serves.
    QByteArray key;        ///< Unique: "HistoryWindow", or the id of a document.

    bool operator==(const TContentId&) const = default;

    /// Always under the chunk "id", index 0. Reading answers whether the chunk was there.
    void Write(TTaggedOutputStream& stream, const char* name = "id", int index = 0) const;
    bool Read(TTaggedInputStream& stream, const char* name = "id", int index = 0);
};

/// What a layout stores for each tab.
struct TContentEntry {
    TContentId id;
    QByteArray customData;

    bool operator==(const TContentEntry&) const = default;

    void Write(TTaggedOutputStream& stream, const char* name, int index) const;
    /// Leaves the entry as it was when the chunk is missing.
    bool Read(TTaggedInputStream& stream, const char* name, int index);
};

/// The descriptor from which a panel is constructed: who it is, what its tab shows and where it may go.
struct TContent {
    TContent() = default;
    /// The name may be in two colours: "<color1>SPECTRO</color1><color2>SCOPE</color2>".
    TContent(const TContentEntry& contentEntry, const QString& name, const QIcon& tabIcon, int dockFeatures);

    TContentEntry entry;
    QString caption; ///< The name without its markup.
    QString fullName;
    QIcon icon;
    int features = 0; ///< A set of EDockFeature.
};

/// The identities of the tool windows by key, entered by the main workspace. `value` gives an empty entry for an
/// unknown key. Main thread.
QMap<QByteArray, TContentEntry>& ContentRegistry();
