#pragma once

#include "qtx/docking/tool_panel.h"

#include <memory>
#include <set>

class QAbstractItemView;
class QLabel;
class QScrollBar;
class QTableView;
class TAction;
class TActionRegistry;
class TMenuBar;

/// The tool window "LogWindow": the lines of the log model, errors and warnings in the theme's colours, the log
/// commands on a command bar, two lamps that light up while the log holds warnings or errors, and a context menu that
/// copies lines or filters by their category. The model and its show flags outlive the panel. Made by the main
/// workspace's tool-window table and owned by the docking system. Main thread.
class TLogPanel : public TToolPanel {
    Q_OBJECT

public:
    TLogPanel();
    ~TLogPanel() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int GetPreferredOrientation() const override { return 1; }

    /// The selected rows, or all visible lines when none is selected.
    void CopySelectedLines();
    void ScrollToLine(int row, int hint);
    void OnNewItemNumber(int count);
    void ShowContextMenu(const QPoint& position);

    QTableView* logView = nullptr;
    QScrollBar* lineScrollBar = nullptr;
    TAction* showErrorsAction = nullptr;
    TAction* showWarningsAction = nullptr;
    TAction* showInfosAction = nullptr;
    QAction* warningLampAction = nullptr;
    QAction* errorLampAction = nullptr;
    QLabel* warningLamp = nullptr;
    QLabel* errorLamp = nullptr;

    TActionRegistry* GetRegistry() const { return m_registry.get(); }

public slots:
    void _ActShowLogErrors();
    void _ActShowLogWarnings();
    void _ActShowLogInfos();
    void _ActPauseLog();
    void _ActClearLog();
    void _ActCopyLog();
    void _copyCommand(const QAbstractItemView* view);
    /// Where the registry sends each command, to reach the command's slot.
    void _ForwardActionSimple();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    /// True when the slot was only asked for the state of its action.
    bool AnswerState(uint8_t checked);
    void ToggleShown(int type);
    void UpdateScrollRange(int count);
    void RefreshActions();

    std::unique_ptr<TActionRegistry> m_registry;
    TMenuBar* m_menuBar = nullptr;
};
