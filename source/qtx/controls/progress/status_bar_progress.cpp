/*
 * Shows a running task in the status bar and collects the user's wish to pause, resume or cancel
 * it. Button clicks only record a request; a later Update hands it to the caller as its return
 * value, so nothing here stops a task directly. In the other direction, the flags given to Update
 * bring the buttons in line with the task's real state. SetVisible(true) must come first, since it
 * clears old requests and makes Update active.
 */
#include "qtx/controls/progress/status_bar_progress.h"

#include "base/time/remaining_time_estimator.h"
#include "qtx/controls/buttons/tool_button_group.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/style/fonts/fonts.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/style/icons/skin_pixmaps.h"
#include "qtx/style/painting/label_with_pixmap_background.h"
#include "qtx/tool/texts/shortcut_texts.h"

#include <QAction>
#include <QStatusBar>
#include <QToolButton>

namespace {

constexpr int kProgressRange = 10000;
constexpr int kBarMaximumWidth = 350;
constexpr QSize kButtonIconSize(12, 12);
/// The skin image stacks five states; the label uses the first.
constexpr int kLabelStates = 5;

QToolButton* MakeButton(QWidget* parent, const char* icon, const QString& toolTip)
{
    auto* button = new QToolButton(parent);
    // The explicit hide keeps isHidden true in Update until SetVisible shows this button.
    button->hide();
    button->setIconSize(kButtonIconSize);
    button->setIcon(GetNamedIcon(icon));
    button->setAutoRaise(true);
    button->setToolTip(toolTip);
    return button;
}

} // namespace

void TStatusProgressBar::mousePressEvent(QMouseEvent* event)
{
    // TODO(qtx): RevealDockedToolPanel("BackgroundTaskWindow") on the main dock site, without eye-catcher.
    QProgressBar::mousePressEvent(event);
}

TStatusBarProgressControl::TStatusBarProgressControl(QStatusBar* statusBar, QAction* cancelAction)
    : QObject(statusBar), m_container(new QWidget(statusBar)),
      m_cancelButton(MakeButton(m_container, "cancel 16", tr("Cancel current process"))),
      m_pauseButton(MakeButton(m_container, "pause 16", tr("Pause current process"))),
      m_progressBar(new TStatusProgressBar(statusBar)), m_infoLabel(new TLabelWithPixmapBackground(statusBar))
{
    m_container->hide();
    auto* group = new TToolButtonGroup(m_container);
    group->setContentsMargins(0, 0, 0, 0);
    group->setSpacing(0);
    if (cancelAction)
        m_cancelButton->setToolTip(m_cancelButton->toolTip() + GetActionShortcutText(cancelAction, kShortcutLabelled));
    group->AddButton(m_cancelButton);
    // The string form selects the clicked signal without its bool, so _CancelTask runs with its
    // default argument and asks. The bool of this uncheckable button would arrive as false and
    // skip the question.
    connect(m_cancelButton, SIGNAL(clicked()), this, SLOT(_CancelTask()));
    m_pauseButton->setCheckable(true);
    group->AddButton(m_pauseButton);
    // Connected to clicked rather than toggled, because the setChecked in Update must not come
    // back as a request by the user.
    connect(m_pauseButton, &QToolButton::clicked, this, &TStatusBarProgressControl::_PauseTask);
    statusBar->addWidget(m_container);

    m_progressBar->setRange(0, kProgressRange);
    m_progressBar->setTextVisible(false);
    m_progressBar->setMaximumSize(kBarMaximumWidth, TAutoSetting_Fonts::GetFontMetrics(EFontId::Default).height() + 2);
    m_progressBar->hide();
    statusBar->addWidget(m_progressBar);

    m_infoLabel->SetBackground(GetImagePixmap("controls/toolbutton/style1/grey/single"), QMargins(2, 3, 2, 3), 0,
                               kLabelStates);
    m_infoLabel->hide();
    statusBar->addWidget(m_infoLabel);
}

TStatusBarProgressControl::~TStatusBarProgressControl() = default;

void TStatusBarProgressControl::SetVisible(bool show, unsigned parts)
{
    if (show) {
        m_cancelState = kNothingAsked;
        m_pauseRequest = kNothingAsked;
        // Flags of exactly 1 therefore count as unchanged in the first Update after showing.
        m_lastFlags = 1;
        m_cancelButton->setEnabled(true);
        m_pauseButton->setEnabled(true);
        if (parts & kChangeVisibility) {
            m_progressBar->setValue(0);
            m_progressBar->setMaximum(kProgressRange);
        }
    }
    // Without kChangeVisibility a caller can start or end the polling state while the widgets stay
    // shown or hidden as they are.
    if (!(parts & kChangeVisibility)) {
        m_active = show;
        return;
    }
    m_container->setVisible(show);
    // Parts of 5, for example, show the cancel button, bar and label but leave the pause button
    // hidden.
    m_pauseButton->setVisible(show && parts & kWithPause);
    m_cancelButton->setVisible(show && parts & kWithCancel);
    m_progressBar->setVisible(show);
    m_infoLabel->setVisible(show);
    m_active = show;
}

int TStatusBarProgressControl::Update(const TRemainingTimeEstimator& estimator, uint32_t flags)
{
    int action = kTaskNothing;
    // The default answer echoes the task's own state, and the paused flag wins over the stopping
    // flag: 0x20020 gives kTaskPause.
    if (flags != 0)
        action = flags & kTaskPausedFlag ? kTaskPause : flags & kTaskStoppingFlag ? kTaskCancel : kTaskResume;
    if (!m_active)
        return action;

    const bool stopping = flags & kTaskStoppingFlag;
    // A change of state outranks the user's requests in this call: it sets the buttons and
    // discards a waiting pause or resume. A waiting cancel survives and can be reported by a later
    // call.
    if (flags != 0 && flags != m_lastFlags) {
        m_lastFlags = flags;
        if (!m_pauseButton->isHidden()) {
            m_pauseButton->setChecked(flags & kTaskPausedFlag);
            m_pauseButton->setEnabled(!stopping);
        }
        m_pauseRequest = kNothingAsked;
        if (!m_cancelButton->isHidden())
            m_cancelButton->setEnabled(!stopping);
    } else if (!(flags != 0 && stopping)) {
        // A cancel is not cleared on delivery, so such polls repeat it until the next
        // SetVisible(true). A pause or resume is delivered once.
        if (m_cancelState == kAsked) {
            action = kTaskCancel;
        } else if (m_pauseRequest == kAsked) {
            action = kTaskPause;
            m_pauseRequest = kNothingAsked;
        } else if (m_pauseRequest == kAskedToResume) {
            action = kTaskResume;
            m_pauseRequest = kNothingAsked;
        }
        // Zero flags make the call a mere query for requests; the bar and the times stay
        // untouched.
        if (flags == 0)
            return action;
    }

    m_progressBar->setMaximum(kProgressRange);
    // A progress of 0.25 becomes 2500 of 10000.
    m_progressBar->setValue(int(estimator.GetProgress() * kProgressRange));
    m_infoLabel->setText(
        tr("Elapsed: <b>%1</b> / Remaining: <b>%2</b>").arg(estimator.GetElapsedText(), estimator.GetRemainingText()) +
        "  ");
    return action;
}

void TStatusBarProgressControl::_PauseTask(bool status)
{
    // The latest click wins: a pause and a resume between two polls leave just the resume.
    m_pauseRequest = status ? kAsked : kAskedToResume;
}

void TStatusBarProgressControl::_CancelTask(bool askConfirmation)
{
    if (askConfirmation) {
        const TPreferredAnswer record{kPrefAnswerKeepAnswer, nullptr, "StatusBarProgressCancel"};
        if (AskQuestion(tr("Are you sure you want to cancel the active process?"), QMessageBox::Yes | QMessageBox::No,
                        QMessageBox::Yes, {}, nullptr, {}, record) != QMessageBox::Yes)
            return;
    }
    m_cancelState = kAsked;
}
