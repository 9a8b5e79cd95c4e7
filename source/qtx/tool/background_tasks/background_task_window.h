#pragma once

#include "qtx/docking/tool_panel.h"

#include <QStyledItemDelegate>

#include <memory>

class QTableView;
class TActionRegistry;
class TMenuBar;
class TThreadControllerModel;

/// Paints a cell's progress, 0 to 1, as a bar.
class TProgressBarDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

/// The tool window "BackgroundTaskWindow": the visible tasks of the task registry with their state, times and
/// progress, and commands that suspend, resume, re-prioritise and cancel them. Made by the workspace's tool-window
/// table and owned by the docking system; the registry outlives it. Main thread.
class TBackgroundTaskWindow : public TToolPanel {
    Q_OBJECT

public:
    TBackgroundTaskWindow();
    ~TBackgroundTaskWindow() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int ContentKind() const override { return 0; }

    void SetCurrentTaskPriority(int level);
    QTableView* GetView() const { return m_view; }
    TActionRegistry* GetRegistry() const { return m_registry.get(); }

public slots:
    void _ActPauseTask();
    void _ActPauseAllTasks();
    void _ActRelaxedPriorityTask();
    void _ActLowPriorityTask();
    void _ActNormalPriorityTask();
    void _ActCancelTask();
    void _updateAllActions();
    /// Where the registry sends each command, to reach the command's slot.
    void _ForwardActionSimple();

private:
    int CurrentRow() const;
    void PriorityCommand(int level);
    void SetBusyIndicator(bool on);
    void ShowContextMenu(const QPoint& position);

    std::unique_ptr<TActionRegistry> m_registry;
    TThreadControllerModel* m_model = nullptr;
    QTableView* m_view = nullptr;
    TMenuBar* m_menuBar = nullptr;
};
