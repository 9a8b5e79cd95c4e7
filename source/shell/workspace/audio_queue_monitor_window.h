#pragma once
#include "audio_engine/ae_audio_engine.h"
#include "audio_engine/ae_audio_queue.h"
#include "base/streams/window_state_record.h"
#include "qtx/windows/main_window.h"
#include <QPointer>
#include <array>

class QTableWidget;

/// A developer's view of one audio queue: its streaming state and one row per element of its chain. Window 0 follows
/// the playback queue, window 1 the other queue that reported a change last.
class TAudioQueueMonitorWindow : public TMainWindow {
    Q_OBJECT

public:
    TAudioQueueMonitorWindow(QWidget* parent, int index);
    ~TAudioQueueMonitorWindow() override;

    int Index() const { return m_index; }
    QTableWidget* Table() const { return m_table; }

public slots:
    void UpdateQueue(TThreadSessionId id);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowQueueState(const TQueueMonitorSnapshot& snapshot);

    QTableWidget* m_table;
    const int m_index;
    TQueueMonitorSnapshot m_cached;
};

extern std::array<QPointer<TAudioQueueMonitorWindow>, 2> gAudioQueueMonitorWindows;
extern std::array<TWindowStateRecord, 2> gAudioQueueMonitorWindowStates;
extern std::array<bool, 2> gAudioQueueMonitorWindowVisible;

/// Always makes a new window; callers look at gAudioQueueMonitorWindows first.
void OpenAudioQueueMonitorWindow(int index);
/// The workspace command: brings the open windows to the front and opens those that are closed.
void ShowAudioQueueMonitorWindows();
/// At quit: remembers which windows are open and closes them, which keeps their states.
void CloseAudioQueueMonitorWindows();
/// At start: reopens the windows that were open at the last quit.
void ReopenAudioQueueMonitorWindows();
