#pragma once

#include "qtx/docking/tool_panel.h"
#include "qtx/tool/transfer/mime_data.h"
#include "qtx/views/tree_view.h"

#include <QPersistentModelIndex>
#include <QPoint>

class ItemViewFindWidget;
class TCheckBoxItemDelegate;
class TFileGroup;
class TProject;

/// The tree of the project window; its model is the project. A click activates a group or a file, the open cell
/// closes or opens a file, arrow keys move without activating until the key comes up, and files are dragged out and
/// dropped into groups. Main thread.
class TProjectTree : public TTreeView {
    Q_OBJECT

public:
    TProjectTree(QWidget* parent, TProject* project);

public slots:
    void _postedDropEvent(TMimeDataPtr mimeData);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent*) override {}
    void dropEvent(QDropEvent* event) override;
    QModelIndexList selectedIndexes() const override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    void ShowContextMenu(const QPoint& position);
    void StartDrag();
    QModelIndexList DraggedIndexes() const;
    /// The group of the row at the position or above it; the last group for empty space.
    TFileGroup* TargetGroup(const QPoint& position) const;

    TProject* m_project;
    QPersistentModelIndex m_navigationIndex;
    QPersistentModelIndex m_pressedIndex;
    QPoint m_pressPosition;
    bool m_arrowNavigation = false;
    bool m_pressedItemWasSelected = false;
};

/// The dockable project window: a tool bar, the project tree and its find bar. The project outlives it. Main thread.
class TProjectView : public TToolPanel {
    Q_OBJECT

public:
    TProjectView(QWidget* parent, TProject* project);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int GetPreferredOrientation() const override { return 1; }
    TProjectTree* Tree() const { return m_tree; }

public slots:
    void _OnRebuildProject();
    void _SetMultiSelectionMode(bool on);

protected:
    void changeEvent(QEvent* event) override;

private:
    void InstallStatusDelegates();

    TProjectTree* m_tree = nullptr;
    ItemViewFindWidget* m_findBar = nullptr;
    TProject* m_project;
};
