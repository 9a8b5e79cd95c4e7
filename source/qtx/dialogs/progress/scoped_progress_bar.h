#pragma once

#include "base/time/stopwatch.h"

#include <QBasicTimer>
#include <QObject>
#include <QPointer>

class TProgressDialog;

/// Gives a long operation on the main thread a modal progress dialog for as long as the scope lives. The dialog shows
/// only after the delay, and scopes nest. On another thread, in a run without a user, or with kNeverShow the scope does
/// nothing, and progress goes to the dialog of an enclosing scope.
///
///     TScopedProgressBar progress(parent, length, tr("Reversing"));
///     for (qint64 done = 0; done < length; done += ReverseBlock(done))
///         ReportProgress(done);
class TScopedProgressBar : public QObject {
    Q_OBJECT

public:
    static constexpr int kDefaultDelayMs = 500;
    static constexpr int kNeverShow = -1;

    TScopedProgressBar(QWidget* parent, qint64 total, const QString& text, bool cancellable = true,
                       int delayMs = kDefaultDelayMs, bool textIsTitle = false, const QPoint* centre = nullptr);
    ~TScopedProgressBar() override;

    /// Null when the scope does nothing.
    TProgressDialog* GetDialog() const;
    void SetText(int line, const QString& text, bool growToFit = false, bool processLoop = false);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    const bool m_silent;
    QPointer<TProgressDialog> m_dialog;
    QPointer<TProgressDialog> m_previousDialog;
    QPointer<TScopedProgressBar> m_previousScope;
    QBasicTimer m_delayTimer;
    TStopwatch m_lifetime{EStopwatchUnit::Milliseconds, true};
};

// For working code, which need not know whether there is a scope. Any thread.

/// Moves the first bar of the current progress dialog, if there is one, and lets the event loop run now and then.
/// Once the user has cancelled it throws a TException without a message.
void ReportProgress(qint64 done);
/// The same with another total than that of the scope.
void ReportProgress(qint64 done, qint64 total);

/// The answer of the current progress dialog, or else of the thread's innermost kCancelledOperation_tag scope.
bool IsOperationCancelled();
