#pragma once
#include "base/streams/window_state_record.h"
#include "qtx/windows/main_window.h"
#include <QPointer>

class QPushButton;
class QTableView;

/// A developer's view of every monitored value of the running program: last, minimum, average and maximum of each
/// value channel, updated while the logger collects them. The model lives for the whole run; this window only shows it.
class TValueMonitoringWindow : public TMainWindow {
    Q_OBJECT

public:
    explicit TValueMonitoringWindow(QWidget* parent);
    ~TValueMonitoringWindow() override;

    QTableView* Table() const { return m_table; }
    QPushButton* FreezeButton() const { return m_freeze; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QTableView* m_table;
    QPushButton* m_freeze;
};

extern QPointer<TValueMonitoringWindow> gValueMonitoringWindow;
extern TWindowStateRecord gValueMonitoringWindowState;
extern bool gValueMonitoringWindowVisible;

/// Always makes a new window; callers look at gValueMonitoringWindow first.
void OpenValueMonitoringWindow();
/// The workspace command: brings the open window to the front, or opens it.
void ShowValueMonitoringWindow();
/// At quit: remembers whether the window is open and closes it, which keeps its state.
void CloseValueMonitoringWindow();
/// At start: reopens the window when it was open at the last quit.
void ReopenValueMonitoringWindow();
