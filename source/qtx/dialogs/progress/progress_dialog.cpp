/*
 * Shows how far a long operation is and collects the user's wish to cancel it. Work on the main
 * thread calls SetProgress and SetText directly, a worker's notifications are queued to the main
 * thread and end in the same two methods, and a poll function is called from a timer with the
 * dialog to update. SetProgress also runs the event loop now and then, which is how a click on
 * Cancel gets through while the main thread is busy. Accepting and rejecting both pass through
 * done(), which asks Cancel() whether a rejection may close the window.
 */
#include "qtx/dialogs/progress/progress_dialog.h"

#include "base/core/exception.h"
#include "base/logging/log_scope.h"
#include "base/texts/number_texts.h"
#include "base/threads/call_stack_tags.h"
#include "base/threads/vital_messages.h"
#include "qtx/application/gui_application.h"
#include "qtx/application/widget_properties.h"
#include "qtx/dialogs/dialog_properties.h"
#include "qtx/dialogs/form.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/tool/html/html_text.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTextDocument>
#include <QThread>
#include <QTimerEvent>

namespace {

// QProgressBar counts in int, so qint64 counts are scaled to this range: 250 of 1000 becomes 2500.
constexpr int kBarRange = 10000;
constexpr int kRefreshMs = 100;
constexpr int kPollMs = 50;
constexpr int kBlinkMs = 300;
constexpr int kStallMs = 1000;
constexpr int kWorkerWaitMs = 20;
constexpr int kLongestBoldText = 59;
/// Earlier than any reading of the process clock by more than a refresh period.
constexpr qint64 kLongAgo = -kRefreshMs - 1;

qint64 NowMs()
{
    return ProcessClockNanoseconds() / 1'000'000;
}

bool IsBar(int index)
{
    return index >= 0 && index < TProgressDialog::kMaxBars;
}

// Tries the given widget, the active modal window, the active window and at last the visible main
// window; the result may be null. Only the presence of kNotGoodModalParentProperty counts, not its
// value. Progress dialogs carry it, so that a new one is not made the child of another that may go
// away first.
QWidget* ChooseParent(QWidget* given)
{
    if (given)
        return given;
    for (QWidget* window : {QApplication::activeModalWidget(), QApplication::activeWindow()}) {
        if (window && !window->property(kNotGoodModalParentProperty).isValid())
            return window;
    }
    const TGuiApplication* application = TGuiApplication::GetInstance();
    QWidget* mainWindow = application ? application->GetMainWindow() : nullptr;
    return mainWindow && mainWindow->isVisible() ? mainWindow : nullptr;
}

Qt::WindowFlags GetProgressFlags(bool notOnTop)
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowDoesNotAcceptFocus;
    return flags.setFlag(Qt::WindowStaysOnTopHint, !notOnTop);
}

// Flags every matching scope on this thread's stack, not just the innermost, so that each level of
// nested work finds the cancellation when it asks.
void FlagCancelledOperations()
{
    for (TCallStackTagScope* scope : TCallStackTags::ForCurrentThread().tagStack) {
        if (scope->TagId() == TTypeId::Of<kCancelledOperation_tag>())
            scope->SetFlag();
    }
}

} // namespace

namespace Ui {

struct ProgressDialog {
    void setupUi(QWidget* form);

    QLabel* m_progressLabel = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QLabel* m_progressAllLabel = nullptr;
    QProgressBar* m_progressAllBar = nullptr;
    QLabel* m_progressReadingLabel = nullptr;
    QProgressBar* m_progressReading = nullptr;
    QWidget* m_timeLine = nullptr;
    QLabel* m_elaspsedTime = nullptr;
    QLabel* m_remainingTime = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    Q_DECLARE_TR_FUNCTIONS(ProgressDialog)
};

void ProgressDialog::setupUi(QWidget* form)
{
    using namespace Form;
    const auto wide = [](TItem line) { return line.Policy(QSizePolicy::Expanding, QSizePolicy::Preferred); };
    Build(form,
          {.name = "ProgressDialog", .title = tr("Operation in progress..."), .size = {466, 224}, .sizeGrip = true},
          Column{
              wide(CONTROL(m_progressLabel, tr("Progress"))),
              CONTROL(m_progressBar).MinSize(350).Range(0, kBarRange),
              wide(CONTROL(m_progressAllLabel, tr("Overall progress"))),
              CONTROL(m_progressAllBar).Range(0, kBarRange),
              wide(CONTROL(m_progressReadingLabel, tr("Reading advance"))),
              CONTROL(m_progressReading).Range(0, kBarRange),
              CONTROL(m_timeLine)
                  .Hidden()
                  .Holds(Row{
                      Label(tr("Elapsed time:")),
                      CONTROL(m_elaspsedTime, "000000").MinSize(100),
                      Label(tr("Remaining time:")),
                      CONTROL(m_remainingTime, "000000").MinSize(60),
                      Stretch(),
                  }),
              Space(2),
              CONTROL(m_buttonBox, QDialogButtonBox::Ok | QDialogButtonBox::Cancel).Set("centerButtons", true),
          });
}

} // namespace Ui

// One bar with its caption, and the history of its counts from which it decides between showing a
// value and only showing activity.
struct TProgressDialog::TBar {
    // A QProgressBar whose minimum and maximum are both 0 shows a moving indicator. The change of
    // range also resets a value above 0, so the value has to be set again after the bar leaves
    // this state.
    void SetBusy(bool busy) { widget->setMaximum(busy ? 0 : kBarRange); }
    // The limit adapts to the work: if the longest pause so far was 3000 ms and the count last
    // changed at 5000, the bar counts as stalled only after 8000.
    bool HasStalled(qint64 now) const { return busyThreshold && widget->isVisible() && now > lastChangeMs + maxGapMs; }

    void Record(qint64 done, qint64 newTotal, qint64 now)
    {
        // Needs both the old and the new total, which also rules out a division by zero. The
        // percentage is cut to a whole number: with a threshold of 5, 49 of 1000 gives 4 and stays
        // busy, while 50 of 1000 gives 5 and shows its value.
        if (busyThreshold && total && newTotal)
            SetBusy(std::trunc(done * 100.0 / newTotal) < busyThreshold);
        if (std::exchange(lastValue, done) != done) {
            // A time of 0 means that no count has arrived yet, so the wait for the first one is
            // not taken for a pause.
            if (lastChangeMs)
                maxGapMs = std::max(maxGapMs, now - lastChangeMs);
            // A finished count drops the learned pause, so that the next run starts from the
            // default again.
            if (done >= newTotal)
                maxGapMs = kStallMs;
            lastChangeMs = now;
        }
        total = newTotal;
    }

    QLabel* line;
    QProgressBar* widget;
    qint64 total = 0;
    // Not a real count, so that a first count of 0 is already a change.
    qint64 lastValue = -1;
    qint64 lastShownMs = kLongAgo;
    qint64 lastChangeMs = 0;
    qint64 maxGapMs = kStallMs; ///< The longest pause between two counts so far.
    // 0 switches off both the percentage test and the stall test.
    int busyThreshold = 0;
};

TProgressDialog::TProgressDialog(QWidget* parent, TProgressPollFunc poll, bool notOnTop)
    : TDialog(ChooseParent(parent), GetProgressFlags(notOnTop)), m_ui(std::make_unique<Ui::ProgressDialog>()),
      m_lastLoopMs(kLongAgo), m_poll(std::move(poll))
{
    setProperty(kNoAutoWhatsThisProperty, true);
    setProperty(kNotGoodModalParentProperty, true);
    // Setting an invalid QVariant removes a dynamic property.
    setProperty(kTopWindowTagProperty, {});
    setProperty(kProgressDialogStatusProperty, QVariant::fromValue(EProgressDialogStatus::Running));
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_configFlags = kConfigNoMainSettings | kConfigNone;

    m_ui->setupUi(this);
    InitButtonBox(m_ui->m_buttonBox);
    m_ui->m_buttonBox->button(QDialogButtonBox::Ok)->hide();
    // The position in this list is the bar index of the public methods. It can be filled only
    // after setupUi has created the widgets.
    m_bars = {{m_ui->m_progressLabel, m_ui->m_progressBar},
              {m_ui->m_progressAllLabel, m_ui->m_progressAllBar},
              {m_ui->m_progressReadingLabel, m_ui->m_progressReading}};
    // TODO(qtx): attach a TWidgetResizeHandler, so that this frameless window can be moved with the mouse.

    if (m_poll)
        m_pollTimer.start(kPollMs, Qt::CoarseTimer, this);
}

TProgressDialog::TProgressDialog(QWidget* parent, const QString& title, QThread* worker, TProgressPollFunc poll,
                                 bool cancellable, bool notOnTop)
    : TProgressDialog(parent, std::move(poll), notOnTop)
{
    // The delegated constructor may have started the poll timer already, but it cannot fire before
    // the event loop runs, so the first poll finds these members set.
    m_worker = worker;
    m_cancellable = cancellable;
    setWindowTitle(title);
}

TProgressDialog::~TProgressDialog()
{
    StopTimers();
    // The worker may itself be blocked until the main thread handles a message, as in
    // AskReplaceHook. An uninterrupted wait would then never end, so pending messages are run
    // between short waits.
    while (m_worker && !m_worker->wait(kWorkerWaitMs))
        TMainThreadVitalMessages::ExecuteAll();

    if (TGuiApplication* application = TGuiApplication::GetInstance(); application && m_lifetime.IsRunning())
        application->ProgressEnded(qRound(m_lifetime.Elapsed()), IsMainThread());
}

TProgressDialog* TProgressDialog::GetCurrent()
{
    TGuiApplication* application = TGuiApplication::GetInstance();
    return application && IsMainThread() ? application->State().progressDialog.data() : nullptr;
}

void TProgressDialog::Reset(const std::array<qint64, kMaxBars>& totals, int barCount, bool cancellable,
                            bool closeOnCancel)
{
    for (int i = 0; i < kMaxBars; ++i) {
        m_bars[i].total = totals[i];
        // A bar with a threshold keeps its present look until Record judges the next count.
        if (!m_bars[i].busyThreshold)
            m_bars[i].SetBusy(false);
        m_bars[i].widget->setValue(0);
    }
    m_barCount = barCount;
    m_cancellable = cancellable;
    m_closeOnCancel = closeOnCancel;
    m_cancelled = false;
    m_estimator = TRemainingTimeEstimator();
    // Lets the next ProcessMainLoop run without waiting for the refresh period.
    m_lastLoopMs = kLongAgo;
    m_bars[0].line->clear();
    m_ui->m_buttonBox->setVisible(cancellable);
}

void TProgressDialog::Start(qint64 total, const QString& text, bool cancellable, bool closeOnCancel, bool textIsTitle)
{
    Reset({total, 0, 0}, 1, cancellable, closeOnCancel);
    setWindowTitle(textIsTitle ? text : Ui::ProgressDialog::tr("Operation in progress..."));
    // Plain text of up to 59 characters is made bold; longer or rich text is passed on unchanged.
    if (!textIsTitle)
        SetText(0, !Qt::mightBeRichText(text) && text.size() <= kLongestBoldText ? MakeBoldHtml(text, true) : text);
    for (int i = 1; i < kMaxBars; ++i) {
        m_bars[i].line->hide();
        m_bars[i].widget->hide();
    }
}

void TProgressDialog::StartMultiBar(qint64 total0, qint64 total1, qint64 total2, bool cancellable, bool closeOnCancel)
{
    Reset({total0, total1, total2}, kMaxBars, cancellable, closeOnCancel);
}

// Records each count, but redraws and runs the event loop only when the refresh period of this bar
// is over. A bar index out of range skips the display and still reports the cancellation.
bool TProgressDialog::SetProgress(int index, qint64 done, qint64 total, bool throwIfCancelled, bool processLoop)
{
    if (IsBar(index)) {
        TBar& bar = m_bars[index];
        const qint64 now = NowMs();
        bar.Record(done, total, now);
        // A count that reaches its total ignores the refresh period, or the bar could stop short
        // of its end.
        if (done >= total || now > bar.lastShownMs + kRefreshMs) {
            bar.lastShownMs = now;
            if (total > 0) {
                ShowTimeLine(double(done) / total);
                // A count outside the total leaves the bar where it is. Scaling in floating point
                // keeps done * kBarRange from overflowing qint64; 3 of 8 gives 3750.
                if (done >= 0 && done <= total)
                    bar.widget->setValue(int(static_cast<long double>(done) * kBarRange / total));
            }
            if (processLoop)
                ProcessMainLoop();
        }
    }
    // Tested after the event loop has run, so that a click on Cancel handled in this very call is
    // reported by it.
    if (throwIfCancelled && m_cancelled)
        TException::Throw();
    return !m_cancelled;
}

void TProgressDialog::ShowTimeLine(double fraction)
{
    // One fraction can stand for the whole operation only if there is a single bar. m_barCount is
    // 2 until Start or StartMultiBar sets it, so the times stay hidden before that.
    if (!m_showTimeLine || m_barCount != 1)
        return;
    m_ui->m_remainingTime->setText(MakeBoldHtml(m_estimator.EstimateText(fraction), true));
    m_ui->m_elaspsedTime->setText(MakeBoldHtml(m_estimator.GetElapsedText(), true));
    m_ui->m_timeLine->show();
}

qint64 TProgressDialog::GetTotal(int bar) const
{
    return IsBar(bar) ? m_bars[bar].total : 0;
}

void TProgressDialog::SetText(int line, const QString& text, bool processLoop)
{
    if (!IsBar(line))
        return;
    m_bars[line].line->setText(text.isEmpty() ? text : text + "     ");
    m_bars[line].line->show();
    if (processLoop)
        ProcessMainLoop();
}

// Works from the next count or stall check on. Setting 0 does not end a busy display by itself.
void TProgressDialog::SetBusyThreshold(int bar, int percent)
{
    if (IsBar(bar))
        m_bars[bar].busyThreshold = percent;
}

void TProgressDialog::ProcessMainLoop()
{
    const qint64 now = NowMs();
    // With kLongAgo the sum is -1, so even a clock reading of 0 passes.
    if (now <= m_lastLoopMs + kRefreshMs)
        return;
    // Stored before the events are handled, so that a handler which reports progress at once does
    // not start another round inside this one.
    m_lastLoopMs = now;
    const TLogScope scope(LogCategoryFlow(), "void TProgressDialog::ProcessMainLoop()");
    // User input is let in only if there is a visible dialog that can be cancelled. Otherwise it
    // stays queued, so that the user cannot start other commands in the middle of the operation.
    QCoreApplication::processEvents(isVisible() && m_cancellable ? QEventLoop::AllEvents
                                                                 : QEventLoop::ExcludeUserInputEvents);
}

void TProgressDialog::RenameCancelToStop()
{
    m_ui->m_buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Stop"));
}

// Queued even when called on the main thread, which keeps the order of notifications. With the
// dialog as context object, calls still pending when it is destroyed are dropped.
void TProgressDialog::NotifyProgress(int bar, double fraction)
{
    QMetaObject::invokeMethod(
        this, [=, this] { _NotifyProgress(bar, fraction); }, Qt::QueuedConnection);
}

void TProgressDialog::NotifyProgress(int bar, qint64 value)
{
    QMetaObject::invokeMethod(
        this, [=, this] { _NotifyProgress(bar, value); }, Qt::QueuedConnection);
}

void TProgressDialog::NotifyMessage(int bar, const QString& text)
{
    QMetaObject::invokeMethod(
        this, [=, this] { _NotifyMessage(bar, text); }, Qt::QueuedConnection);
}

void TProgressDialog::NotifySuccess(const QString& text)
{
    QMetaObject::invokeMethod(
        this, [=, this] { _NotifySuccess(text); }, Qt::QueuedConnection);
}

// Takes its place behind the notifications already queued, so the last progress and text are
// applied before the window closes.
void TProgressDialog::NotifyDone()
{
    QMetaObject::invokeMethod(
        this, [this] { done(Accepted); }, Qt::QueuedConnection);
}

void TProgressDialog::_NotifyProgress(int iBar, double value)
{
    // Turns the fraction into a count: 0.25 of a total of 200 becomes 50.
    _NotifyProgress(iBar, qlonglong(std::llround(GetTotal(iBar) * value)));
}

void TProgressDialog::_NotifyProgress(int iBar, qlonglong value)
{
    // Runs from an event handler, so it must neither throw through Qt nor start the event loop
    // again.
    SetProgress(iBar, value, GetTotal(iBar), false, false);
}

void TProgressDialog::_NotifyMessage(int iBar, const QString& mess)
{
    // Unlike SetText, which ignores a bad index, this puts the message on the first line.
    SetText(IsBar(iBar) ? iBar : 0, mess);
}

void TProgressDialog::_NotifySuccess(const QString& mess)
{
    m_stallTimer.stop();
    m_ui->m_buttonBox->show();
    m_ui->m_buttonBox->button(QDialogButtonBox::Cancel)->hide();
    m_ui->m_buttonBox->button(QDialogButtonBox::Ok)->show();

    // Cleared before SetProgress is called, because Record would otherwise make a bar with
    // kAlwaysBusy busy again.
    for (TBar& bar : m_bars)
        bar.busyThreshold = 0;
    for (int i = 0; i < m_barCount; ++i) {
        m_bars[i].SetBusy(false);
        SetProgress(i, GetTotal(i), GetTotal(i), false, false);
        SetText(i, i == 0 ? mess : QString());
    }
    m_successText = mess;
    m_succeeded = true;
    m_blinkTimer.start(kBlinkMs, Qt::CoarseTimer, this);
}

// Returns whether the window may close, which is not the same as whether the operation was
// cancelled.
bool TProgressDialog::Cancel()
{
    // The question below runs its own event loop, in which a second rejection can arrive; it must
    // not open a second question.
    if (!m_cancellable || m_askingToCancel)
        return false;
    // After a success there is nothing left to cancel.
    if (m_succeeded)
        return true;

    if (!m_confirmCancelText.isEmpty()) {
        const QScopedValueRollback asking(m_askingToCancel, true);
        const int answer =
            AskQuestion(m_confirmCancelText, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel, {}, this);
        // done() put off an acceptance while the question was open. The work is over, so the
        // window closes whatever the answer was and nothing is flagged as cancelled.
        if (std::exchange(m_finishedWhileAsking, false))
            return true;
        // If a success arrived during the question, the window stays open to show its text.
        if (answer != QMessageBox::Ok || m_succeeded)
            return false;
    }

    m_cancelled = true;
    FlagCancelledOperations();
    if (!m_closeOnCancel) {
        // The work has yet to notice the flag, so the bars show activity until it ends.
        for (TBar& bar : m_bars)
            bar.SetBusy(true);
    }
    return m_closeOnCancel;
}

void TProgressDialog::done(int result)
{
    // Cancel() is still waiting for the answer further up the stack, so the acceptance is only
    // noted and taken up there.
    if (result == Accepted && m_askingToCancel) {
        m_finishedWhileAsking = true;
        return;
    }
    if (result == Rejected && !Cancel())
        return;

    StopTimers();
    // The current dialog belongs to a TScopedProgressBar, which shows it without Exec and deletes
    // it later, so hiding it is enough.
    if (this == GetCurrent())
        hide();
    else
        TDialog::done(result);
}

void TProgressDialog::StopTimers()
{
    m_pollTimer.stop();
    m_blinkTimer.stop();
    m_stallTimer.stop();
}

void TProgressDialog::Poll()
{
    // The poll function may report progress and so run the event loop, where this timer can fire
    // again.
    if (m_polling)
        return;
    const QScopedValueRollback polling(m_polling, true);
    if (m_poll(*this) & (kProgressFinished | kProgressEnded)) {
        // Stopped before accepting, because done() returns early while the cancel question is open
        // and the finished task must not be polled again.
        m_pollTimer.stop();
        accept();
    }
}

void TProgressDialog::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_pollTimer.timerId()) {
        Poll();
    } else if (event->timerId() == m_blinkTimer.timerId()) {
        m_blinkOn = !m_blinkOn;
        SetText(0, m_blinkOn ? MakeBoldHtml(m_successText, true) : QString());
    } else if (event->timerId() == m_stallTimer.timerId()) {
        for (TBar& bar : m_bars) {
            // The value comes back with a later count that reaches the threshold.
            if (bar.HasStalled(NowMs()))
                bar.SetBusy(true);
        }
    }
    TDialog::timerEvent(event);
}

void TProgressDialog::showEvent(QShowEvent* event)
{
    // Must come before the move, which uses the final size: a window of 466 by 224 centred on
    // (500, 400) gets its corner at (267, 288).
    adjustSize();
    if (m_centre.x() && m_centre.y()) {
        move(m_centre - QPoint(width() / 2, height() / 2));
        m_keepPosition = true;
    }
    TDialog::showEvent(event);
    if (!m_stallTimer.isActive())
        m_stallTimer.start(kStallMs, Qt::CoarseTimer, this);
}

void TProgressDialog::hideEvent(QHideEvent* event)
{
    m_stallTimer.stop();
    TDialog::hideEvent(event);
}
