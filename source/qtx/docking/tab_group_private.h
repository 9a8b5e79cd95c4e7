/*
 * Holds the working state of one tab group: its bar, stack and wrappers, the layout values, and a
 * hash from uuid to heap-allocated records of what a spinner replaced.
 */
#pragma once

#include "qtx/docking/tab_group.h"
#include "qtx/tool/transfer/uuid_history.h"

#include <QHash>
#include <QPointer>
#include <QTabWidget>

/// Per uuid: what a busy spinner replaced on the tab.
struct TTabExtras {
    QPointer<QWidget> savedButton;
    QIcon savedIcon;
    QPointer<QWidget> spinner;
    int buttonSide = 1;
};

struct TTabGroupPrivate {
    TTabGroup* owner = nullptr;
    TTabGroupBar* tabBar = nullptr;
    QStackedWidget* stack = nullptr;
    QList<TTabPanelWrapper*> wrappers;
    QRect panelRect{0, 0, -1, -1};
    bool dirty = true;
    QTabWidget::TabPosition position = QTabWidget::North;
    QTabWidget::TabShape shape = QTabWidget::Rounded;
    QWidget* leftCorner = nullptr;
    QWidget* rightCorner = nullptr;
    bool lazy = false;
    bool documentKind = false;
    QHash<QUuid, TTabExtras*> extras;
    QPointer<QWidget> pendingWidget;
    TUuidHistory history{25};
    QSize cachedSizeHint{-1, -1};

    // The hash holds plain pointers, so the records end here; code that takes an entry out earlier
    // must delete it itself.
    ~TTabGroupPrivate() { qDeleteAll(extras); }
};
