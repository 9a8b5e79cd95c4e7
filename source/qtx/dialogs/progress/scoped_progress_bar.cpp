/*
 * Ties a progress dialog to a C++ scope and publishes it in the application's GUI state, where the
 * free functions find it through TProgressDialog::GetCurrent(). Each scope saves the previous
 * dialog and scope and puts them back at its end, so nested scopes must end in the reverse order
 * of their creation. A silent scope leaves that state alone.
 */
#include "qtx/dialogs/progress/scoped_progress_bar.h"

#include "base/threads/call_stack_tag_scope.h"
#include "base/threads/main_thread.h"
#include "qtx/application/gui_application.h"
#include "qtx/application/run_modes.h"
#include "qtx/dialogs/progress/progress_dialog.h"

#include <QTimerEvent>

TScopedProgressBar::TScopedProgressBar(QWidget* parent, qint64 total, const QString& text, bool cancellable,
                                       int delayMs, bool textIsTitle, const QPoint* centre)
    : m_silent(!IsMainThread() || !RunsWithUserInterface() || !TGuiApplication::GetInstance() || delayMs == kNeverShow)
{
    if (m_silent)
        return;

    m_dialog = new TProgressDialog(parent, TProgressPollFunc(), true);
    m_dialog->setModal(true);
    m_dialog->SetCentre(centre ? *centre : QPoint());
    m_dialog->Start(total, text, cancellable, true, textIsTitle);
    // The timer can fire only while events are handled, so the dialog appears during a progress
    // call or another run of the event loop.
    m_delayTimer.start(std::max(0, delayMs), Qt::CoarseTimer, this);

    TGuiState& state = TGuiApplication::GetInstance()->State();
    m_previousDialog = std::exchange(state.progressDialog, m_dialog);
    m_previousScope = std::exchange(state.progressScope, this);
}

TScopedProgressBar::~TScopedProgressBar()
{
    if (m_silent)
        return;

    m_delayTimer.stop();
    TGuiApplication* application = TGuiApplication::GetInstance();
    // Put back before the deletion, so that GetCurrent() no longer returns the dialog that is
    // going away.
    application->State().progressDialog = m_previousDialog;
    // The pointer is null if the dialog was already deleted, for example along with its parent.
    if (m_dialog) {
        m_dialog->hide();
        delete m_dialog.data();
    }
    application->State().progressScope = m_previousScope;
    application->ProgressEnded(qRound(m_lifetime.Elapsed()), true);
}

TProgressDialog* TScopedProgressBar::GetDialog() const
{
    return m_dialog;
}

void TScopedProgressBar::SetText(int line, const QString& text, bool growToFit, bool processLoop)
{
    // The text goes to the current dialog, which belongs to an inner scope if one is active.
    TProgressDialog* dialog = m_silent ? nullptr : TProgressDialog::GetCurrent();
    if (!dialog)
        return;
    dialog->SetText(line, text);

    // True if the hint is larger in at least one direction.
    if (growToFit && dialog->isVisible() && dialog->size().expandedTo(dialog->sizeHint()) != dialog->size()) {
        dialog->resize(dialog->sizeHint());
        if (processLoop)
            dialog->ProcessMainLoop();
    }
}

void TScopedProgressBar::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_delayTimer.timerId())
        return;
    m_delayTimer.stop();
    if (TProgressDialog* dialog = TProgressDialog::GetCurrent())
        dialog->show();
}

void ReportProgress(qint64 done)
{
    if (TProgressDialog* dialog = TProgressDialog::GetCurrent())
        dialog->SetProgress(0, done, dialog->GetTotal());
}

void ReportProgress(qint64 done, qint64 total)
{
    if (TProgressDialog* dialog = TProgressDialog::GetCurrent())
        dialog->SetProgress(0, done, total);
}

bool IsOperationCancelled()
{
    // The current dialog decides alone. The tag is asked only without one, as on worker threads.
    if (const TProgressDialog* dialog = TProgressDialog::GetCurrent())
        return dialog->IsCancelled();
    const TCallStackTagScope* scope = FindCallStackTag(TTypeId::Of<kCancelledOperation_tag>());
    return scope && scope->IsFlagSet();
}
