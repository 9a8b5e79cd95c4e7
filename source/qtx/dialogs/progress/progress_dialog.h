#pragma once

#include "base/time/remaining_time_estimator.h"
#include "qtx/dialogs/dialog.h"
#include "qtx/dialogs/progress/progress_ui.h"

#include <QBasicTimer>

#include <array>
#include <atomic>

class TProgressDialog;

namespace Ui {
struct ProgressDialog;
}

/// Reads the progress of a task that runs elsewhere, updates the dialog and returns EProgressFlag bits.
/// kProgressFinished or kProgressEnded closes the dialog.
using TProgressPollFunc = std::function<unsigned(TProgressDialog& dialog)>;

/// The modal window of a long operation, with up to three bars. It is fed by work on the main thread (see
/// TScopedProgressBar), by a worker through IProgressUi, or by a function that it polls. Cancelling only sets a flag,
/// which the work must read. Main thread, except for the operations of IProgressUi.
class TProgressDialog : public TDialog, public IProgressUi {
    Q_OBJECT

public:
    static constexpr int kMaxBars = 3;
    /// The busy threshold of a bar that never shows a value.
    static constexpr int kAlwaysBusy = INT_MAX;

    /// A null parent stands for the window in front. The destructor waits for the worker, if one is given.
    TProgressDialog(QWidget* parent, const QString& title, QThread* worker, TProgressPollFunc poll = {},
                    bool cancellable = true, bool notOnTop = false);
    explicit TProgressDialog(QWidget* parent, TProgressPollFunc poll = {}, bool notOnTop = false);
    ~TProgressDialog() override;

    /// The dialog of the innermost TScopedProgressBar. Null without one, and on any other thread.
    static TProgressDialog* GetCurrent();

    /// Begins an operation with one bar. Without closeOnCancel the dialog stays, busy, until the operation ends.
    void Start(qint64 total, const QString& text, bool cancellable, bool closeOnCancel = true,
               bool textIsTitle = false);
    void StartMultiBar(qint64 total0, qint64 total1, qint64 total2, bool cancellable, bool closeOnCancel = true);

    /// Cheap enough for every block of work. False once the user has cancelled; with throwIfCancelled a TException
    /// without a message is thrown instead.
    bool SetProgress(int bar, qint64 done, qint64 total, bool throwIfCancelled = true, bool processLoop = true);
    qint64 GetTotal(int bar = 0) const;
    void SetText(int line, const QString& text, bool processLoop = false);
    /// Lets the event loop run, at most ten times a second.
    void ProcessMainLoop();
    void RenameCancelToStop();

    /// Below this percentage, and whenever its count stalls, the bar only shows that work is going on.
    void SetBusyThreshold(int bar, int percent);
    /// A question to ask before cancelling.
    void SetConfirmCancelText(const QString& text) { m_confirmCancelText = text; }
    void SetShowTimeLine(bool show) { m_showTimeLine = show; }
    /// Where the dialog is centred; ignored when a coordinate is 0.
    void SetCentre(const QPoint& centre) { m_centre = centre; }
    /// Keeps the application from hearing of the end of the operation.
    void SuppressEndReport() { m_lifetime.Stop(); }

    bool IsCancelled() const override { return m_cancelled; }
    int GetBarCount() const override { return m_barCount; }
    void NotifyProgress(int bar, double fraction) override;
    void NotifyProgress(int bar, qint64 value) override;
    void NotifyMessage(int bar, const QString& text) override;
    void NotifySuccess(const QString& text) override;
    void NotifyDone() override;

    /// Does nothing: the dialog is run with Exec.
    int exec() override { return Rejected; }
    void done(int result) override;

public slots:
    void _NotifyProgress(int iBar, double value);
    void _NotifyProgress(int iBar, qlonglong value);
    void _NotifyMessage(int iBar, const QString& mess);
    void _NotifySuccess(const QString& mess);

protected:
    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct TBar;

    void Reset(const std::array<qint64, kMaxBars>& totals, int barCount, bool cancellable, bool closeOnCancel);
    void ShowTimeLine(double fraction);
    /// False when the dialog is to stay open.
    bool Cancel();
    void Poll();
    void StopTimers();

    std::unique_ptr<Ui::ProgressDialog> m_ui;
    std::vector<TBar> m_bars;
    std::atomic<int> m_barCount = 2;
    std::atomic<bool> m_cancelled = false;
    bool m_cancellable = false;
    bool m_closeOnCancel = true;
    bool m_succeeded = false;
    bool m_askingToCancel = false;
    bool m_finishedWhileAsking = false;
    bool m_showTimeLine = true;
    bool m_blinkOn = false;
    bool m_polling = false;
    QString m_confirmCancelText;
    QString m_successText;
    QPoint m_centre;
    qint64 m_lastLoopMs = 0;
    TProgressPollFunc m_poll;
    QPointer<QThread> m_worker;
    QBasicTimer m_pollTimer;
    QBasicTimer m_blinkTimer;
    QBasicTimer m_stallTimer;
    TRemainingTimeEstimator m_estimator;
    TStopwatch m_lifetime{EStopwatchUnit::Milliseconds, true};
};
