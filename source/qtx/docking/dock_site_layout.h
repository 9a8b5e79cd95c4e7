#pragma once

#include "qtx/docking/dock_layout.h"

#include <QRect>
#include <QUuid>
#include <QVector>

/// A panel on an edge bar of a dock site, with its side and its frame's geometry.
struct TAutoHideEntry {
    TContentEntry content;
    int side = 0;
    QRect rect; ///< The null rectangle (0, 0, -1, -1) when not known.

    bool operator==(const TAutoHideEntry&) const = default;
};

/// The saved arrangement of a dock site: its dock tree, its auto-hidden panels and its identifier.
struct TDockSiteLayout {
    TDockAreaLayout dockSpace;
    QVector<TAutoHideEntry> autoHide;
    QUuid id;

    bool operator==(const TDockSiteLayout&) const = default;

    /// "Dsl" inside a workspace layout, "lay" inside a project item.
    void Write(TTaggedOutputStream& stream, const char* name, int index) const;
    /// False, with the record unchanged, when the chunk is missing.
    bool Read(TTaggedInputStream& stream, const char* name, int index);
};

/// An identifier read from a layout, replaced by a new one while a project loads with new identifiers.
QUuid RemappedLayoutId(const QUuid& id);
