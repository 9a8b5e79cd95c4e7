/*
 * Implements the caption of a panel frame: its buttons, its painting, and the mouse gestures for
 * menu, folding and docking. The caption keeps no copy of the frame's features; it reads them from
 * the frame and rebuilds its button grid when the frame signals a change. A left press goes on to
 * the frame, which moves itself, while a polling timer here watches for a cursor held still and
 * then turns the move into a docking drag. Folding of the caption strip (m_captionFolded) is
 * separate from folding of the frame, which is reported through signalFolded.
 */
#include "qtx/docking/panel_frame_title_bar.h"

#include "qtx/docking/dock_site.h"
#include "qtx/docking/dock_space.h"
#include "qtx/docking/panel_frame_layout.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/style/icons/themed_icons.h"
#include "qtx/style/modern/style_options.h"
#include "qtx/tool/deferred/single_shot_timer.h"
#include "qtx/windows/app_main_window.h"
#include "qtx/windows/docker.h"
#include "qtx/windows/window_manager.h"
#include "qtx/windows/workspace.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QSpacerItem>
#include <QStyleOptionDockWidget>
#include <QStyleOptionToolButton>

namespace {

constexpr int kHoldPollMs = 100;
constexpr int kHoldToDockMs = 500;
constexpr int kFoldedThickness = 5;

// Milliseconds since the first call, which itself returns about 0. Only differences between two
// results mean anything.
qint64 Now()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

// Null when there is no main window yet or it has no dock site.
TDockSpace* MainDockSpace()
{
    TAppMainWindow* main = TAppMainWindow::GetInstance();
    return main && main->DockSite() ? main->DockSite()->DockSpace() : nullptr;
}

} // namespace

TTitleBarButton::TTitleBarButton(QWidget* parent) : QAbstractButton(parent)
{
    // A click on a caption button must not take the keyboard focus from the panel's content.
    setFocusPolicy(Qt::NoFocus);
    setContentsMargins(0, 0, 0, 0);
}

QSize TTitleBarButton::sizeHint() const
{
    // The style has to be applied before its metrics are read, or the first hint could come from
    // the wrong style. The button is square: a margin of 2 and an icon of 16x12 give 4 + 16 = 20
    // on both sides, and without an icon just 4.
    ensurePolished();
    int side = 2 * style()->pixelMetric(QStyle::PM_DockWidgetTitleBarButtonMargin, nullptr, this);
    if (!icon().isNull()) {
        const int s = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
        const QSize actual = icon().actualSize(QSize(s, s));
        side += std::max(actual.width(), actual.height());
    }
    return {side, side};
}

QSize TTitleBarButton::minimumSizeHint() const
{
    return sizeHint();
}

void TTitleBarButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionToolButton option;
    option.initFrom(this);
    option.state |= QStyle::State_AutoRaise;
    // A plain button gets no background panel; only a checkable one shows raised, checked and
    // pressed states.
    if (isCheckable()) {
        if (isEnabled() && underMouse() && !isChecked() && !isDown())
            option.state |= QStyle::State_Raised;
        if (isChecked())
            option.state |= QStyle::State_On;
        if (isDown())
            option.state |= QStyle::State_Sunken;
        style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, this);
    }
    option.icon = icon();
    // No sub-control is requested, so the style is not asked for the button panel a second time.
    option.subControls = QStyle::SC_None;
    option.activeSubControls = QStyle::SC_None;
    option.features = QStyleOptionToolButton::None;
    option.arrowType = Qt::NoArrow;
    const int s = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    option.iconSize = QSize(s, s);
    style()->drawComplexControl(QStyle::CC_ToolButton, &option, &painter, this);
}

// Buttons are created only here, for the features the frame has at this moment. A feature switched
// on later finds a null button and shows none, which is why the other methods test the pointers as
// well as the flags. A fake frame gets no buttons at all.
TPanelFrameTitleBar::TPanelFrameTitleBar(TPanelFrame* frame) : QWidget(frame), m_frame(frame)
{
    setAttribute(Qt::WA_Hover);
    connect(frame, &TPanelFrame::signalFolded, this, &TPanelFrameTitleBar::_Folded);
    m_grid = new QGridLayout(this);
    m_grid->setSpacing(0);
    m_grid->setContentsMargins(0, 0, 0, 0);
    const bool fake = frame->isFake();
    if (!fake) {
        m_menuButton = new TTitleBarButton(this);
        // Connected to pressed, not clicked, so the menu opens as the mouse goes down.
        connect(m_menuButton, &QAbstractButton::pressed, frame, &TPanelFrame::_ExecSystemMenu);
    }
    if (!fake && (frame->features() & TPanelFrame::kClosable)) {
        m_closeButton = new TTitleBarButton(this);
        m_closeButton->setToolTip(tr("Close"));
        connect(m_closeButton, &QAbstractButton::clicked, frame, &QWidget::close);
    }
    if (!fake && (frame->features() & TPanelFrame::kFoldable)) {
        m_foldButton = new TTitleBarButton(this);
        m_foldButton->setToolTip(tr("Fold"));
        connect(m_foldButton, &QAbstractButton::clicked, frame, &TPanelFrame::_Fold);
    }
    updateIcons();
    connect(frame, &TPanelFrame::signalFeaturesChanged, this, &TPanelFrameTitleBar::_FeaturesChanged);
    connect(frame, &TPanelFrame::signalTopLevelChanged, this, &TPanelFrameTitleBar::_SyncAutoFoldStateEx);
    // Connected only if the frame already sits in a workspace window at construction. The queued
    // slot runs from the event loop, after the code that emitted the signal has gone on.
    if (auto* workspace = qobject_cast<TWorkspace*>(frame->window()))
        connect(workspace, &TWorkspace::signalAppliedLayoutConfig, this, &TPanelFrameTitleBar::_SyncAutoFoldState,
                Qt::QueuedConnection);
    updateButtonVisibility();
    _FeaturesChanged(frame->features());
}

TPanelFrameTitleBar::~TPanelFrameTitleBar()
{
    if (m_holdTimer)
        killTimer(m_holdTimer);
}

// The fold button does not depend on m_captionFolded, so it can stay on a folded strip while menu
// and close disappear. The closing updateGeometry matters because sizeHint depends on both the
// fold state and this button's visibility, and the frame layout takes the caption's height from
// that hint.
void TPanelFrameTitleBar::updateButtonVisibility()
{
    const int features = m_frame->features();
    if (m_foldButton)
        m_foldButton->setVisible((features & TPanelFrame::kFoldable) && m_foldButtonAllowed);
    if (m_closeButton)
        m_closeButton->setVisible(!m_captionFolded && (features & TPanelFrame::kClosable));
    if (m_menuButton)
        m_menuButton->setVisible(!m_captionFolded);
    updateGeometry();
}

// The option describes the frame, not the caption, so the style can choose icons by the frame's
// features and orientation. The title area is empty until the frame layout has run once.
void TPanelFrameTitleBar::updateIcons()
{
    QStyleOptionDockWidget option;
    option.initFrom(m_frame);
    option.title = m_frame->windowTitle();
    option.rect = m_frame->frameLayout()->titleArea();
    const bool fake = m_frame->isFake();
    option.closable = !fake && (m_frame->features() & TPanelFrame::kClosable);
    option.movable = !fake && (m_frame->features() & TPanelFrame::kMovable);
    option.floatable = !fake && (m_frame->features() & TPanelFrame::kFloatable);
    option.verticalTitleBar = m_frame->frameLayout()->isVerticalTitleBar();
    if (m_menuButton)
        m_menuButton->setIcon(MakeThemeAwareIcon(GetNamedIcon("dock_menu 16"), this, 1));
    if (m_closeButton)
        m_closeButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton, &option, this));
    if (m_foldButton)
        m_foldButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarShadeButton, &option, this));
}

void TPanelFrameTitleBar::_ToggleFoldState()
{
    m_captionFolded = !m_captionFolded;
    updateButtonVisibility();
    m_rememberedCaptionFold = m_captionFolded;
}

// Floating always opens the strip but leaves the remembered state alone. A strip folded while
// docked opens when the frame floats and folds again when it docks, unless _ToggleFoldState has
// changed the remembered state in between.
void TPanelFrameTitleBar::_SyncAutoFoldStateEx(bool topLevel)
{
    m_captionFolded = topLevel ? false : m_rememberedCaptionFold;
    updateButtonVisibility();
}

void TPanelFrameTitleBar::_Folded(bool folded)
{
    if (!m_foldButton)
        return;
    QStyleOptionDockWidget option;
    option.initFrom(m_frame);
    // The icon shows what the next click will do: unshade for a folded frame, shade for an open
    // one.
    m_foldButton->setIcon(style()->standardIcon(
        folded ? QStyle::SP_TitleBarUnshadeButton : QStyle::SP_TitleBarShadeButton, &option, this));
}

// Empties the grid and fills it again, since the cells depend on which buttons take part. With all
// buttons, a horizontal caption has spacer, fold, menu and close in columns 0 to 3, so the buttons
// end up at the right; a vertical one has close, fold, menu and spacer in rows 0 to 3. Buttons
// left out of the grid are hidden by the final updateButtonVisibility.
void TPanelFrameTitleBar::_FeaturesChanged(TPanelFrame::EFeatures features)
{
    if (m_spacer) {
        // removeItem gives the spacer back without deleting it, so it has to be deleted here.
        m_grid->removeItem(m_spacer);
        delete m_spacer;
        m_spacer = nullptr;
    }
    for (QWidget* button : {static_cast<QWidget*>(m_foldButton), static_cast<QWidget*>(m_menuButton),
                            static_cast<QWidget*>(m_closeButton)})
        if (button)
            m_grid->removeWidget(button);
    const bool wanted = features & (TPanelFrame::kClosable | TPanelFrame::kFloatable);
    const bool closable = (features & TPanelFrame::kClosable) && m_closeButton;
    const bool foldable = (features & TPanelFrame::kFoldable) && m_foldButton;
    int next = 0;
    if (features & TPanelFrame::kVerticalButtons) {
        if (closable)
            m_grid->addWidget(m_closeButton, next++, 0);
        if (foldable)
            m_grid->addWidget(m_foldButton, next++, 0);
        if (m_menuButton)
            m_grid->addWidget(m_menuButton, next++, 0);
        if (wanted) {
            m_spacer = new QSpacerItem(1, 1000, QSizePolicy::Ignored, QSizePolicy::Expanding);
            m_grid->addItem(m_spacer, next, 0);
        }
    } else {
        if (wanted) {
            m_spacer = new QSpacerItem(1000, 1, QSizePolicy::Expanding, QSizePolicy::Ignored);
            m_grid->addItem(m_spacer, 0, next++);
        }
        if (foldable)
            m_grid->addWidget(m_foldButton, 0, next++);
        if (m_menuButton)
            m_grid->addWidget(m_menuButton, 0, next++);
        if (closable)
            m_grid->addWidget(m_closeButton, 0, next++);
    }
    updateButtonVisibility();
}

// Works as if the caption were horizontal and swaps the sides at the end for vertical buttons. A
// title of 60x13 with buttons 20 high gives a height of max(17, 13, 20) + 2 = 22 and a width of 60
// + 8 = 68; with vertical buttons the result is 20x68, without the extra 2.
QSize TPanelFrameTitleBar::minimumSizeHint() const
{
    // TODO(qtx): measure the title with the font registry's caption font.
    const QRect text = fontMetrics().boundingRect(m_frame->windowTitle());
    int height = std::max(17, text.height());
    int width = text.width() + 8;
    const int features = m_frame->features();
    if ((features & TPanelFrame::kClosable) && m_closeButton)
        height = std::max(height, m_closeButton->height());
    if ((features & TPanelFrame::kFoldable) && m_foldButton)
        height = std::max(height, m_foldButton->height());
    if (!(features & TPanelFrame::kVerticalButtons))
        height += 2;
    width = std::max(width, minimumWidth());
    return features & TPanelFrame::kVerticalButtons ? QSize(height, width) : QSize(width, height);
}

QSize TPanelFrameTitleBar::sizeHint() const
{
    QSize size = minimumSizeHint();
    const int features = m_frame->features();
    // Thins the strip only while the fold button is really visible, so a 68x22 caption becomes
    // 68x5. isVisible is also false while the window is hidden, and the hint then has the full
    // thickness.
    if (m_captionFolded && (features & (TPanelFrame::kClosable | TPanelFrame::kFloatable)) && m_foldButton &&
        m_foldButton->isVisible()) {
        if (features & TPanelFrame::kVerticalButtons)
            size.setWidth(kFoldedThickness);
        else
            size.setHeight(kFoldedThickness);
    }
    return size;
}

void TPanelFrameTitleBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        // Queued, so that this handler has returned before the menu runs. Accepting the event
        // keeps the right press from the frame.
        TSingleShotTimer::CallLater(m_frame, "_ExecSystemMenu", kDelayQueued);
        event->accept();
        return;
    }
    // Saved before the frame can begin to move, so the remembered geometry is the one from before
    // the drag.
    m_frame->saveGlobalMemento();
    if (m_holdTimer)
        killTimer(m_holdTimer);
    // A running timer is stopped first, because overwriting its id would leave it ticking with
    // nobody able to stop it. Position and time start the wait for a still cursor.
    m_holdTimer = startTimer(kHoldPollMs, Qt::CoarseTimer);
    m_lastCursorPos = QCursor::pos();
    m_lastMoveTime = Now();
    // The frame receives the press too and starts moving by its caption.
    event->ignore();
}

void TPanelFrameTitleBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_holdTimer)
        killTimer(m_holdTimer);
    m_holdTimer = 0;
    // The base handler ignores the event, so the release reaches the frame just as the press did.
    QWidget::mouseReleaseEvent(event);
}

// The base class would pass a double-click on to mousePressEvent and start the hold timer; this
// override does not. With Ctrl, the panel goes back to its dock, and if DockBack returns false the
// user is asked for a place. The event is consumed even when there is no manager or panel.
void TPanelFrameTitleBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    TWindowManager* manager = TWindowManager::Instance();
    TAbstractTabPanel* panel = m_frame->panel();
    if (event->modifiers() & Qt::ControlModifier) {
        if (manager && panel && !manager->DockBack(panel, false))
            manager->LetUserSetDockLocation(MainDockSpace(), panel, 2, nullptr, 1, nullptr);
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        TSingleShotTimer::CallLater(m_frame, "_Fold", kDelayQueued);
        event->accept();
    }
}

void TPanelFrameTitleBar::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_holdTimer)
        return;
    // The left button must be the only one down; releasing it or adding another ends the wait.
    if (QApplication::mouseButtons() != Qt::LeftButton) {
        killTimer(m_holdTimer);
        m_holdTimer = 0;
        return;
    }
    const QPoint cursor = QCursor::pos();
    // Any movement starts the wait anew, so an ordinary drag of the frame does not turn into
    // docking.
    if (cursor != m_lastCursorPos) {
        m_lastCursorPos = cursor;
        m_lastMoveTime = Now();
        return;
    }
    // The limit itself does not count: with ticks at every 100 ms after the last move, the one at
    // 500 still waits and the one at 600 starts the drag.
    if (Now() - m_lastMoveTime <= kHoldToDockMs)
        return;
    // Stopped before the drag begins, so no later tick can start a second one.
    killTimer(m_holdTimer);
    m_holdTimer = 0;
    StartDockingDrag();
}

void TPanelFrameTitleBar::StartDockingDrag()
{
    TWindowManager* manager = TWindowManager::Instance();
    TAbstractTabPanel* panel = m_frame->panel();
    if (!manager || !panel || !panel->Widget())
        return;
    // The frame must stop following the cursor before the docking drag takes over; a fake frame
    // has no caption drag to end.
    if (!m_frame->isFake())
        m_frame->EndCaptionDrag();
    TFakePanelData data;
    data.image = panel->Widget()->grab();
    data.startPosition = QCursor::pos();
    // The caption's corner relative to the cursor, moved by 2 pixels each way: with the corner at
    // (300, 200) and the cursor at (340, 210) the offset is (-42, -12).
    data.offset = mapToGlobal(QPoint(0, 0)) - data.startPosition - QPoint(2, 2);
    // The data lives on this function's stack, so the pointer is valid only until the call
    // returns.
    manager->LetUserSetDockLocation(MainDockSpace(), panel, 2, nullptr, 0, &data);
}

void TPanelFrameTitleBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    TDockTitleStyleOption option;
    option.initFrom(this);
    option.rect = contentsRect();
    option.title = m_frame->windowTitle();
    const bool fake = m_frame->isFake();
    option.closable = !fake && (m_frame->features() & TPanelFrame::kClosable);
    option.movable = !fake && (m_frame->features() & TPanelFrame::kMovable);
    option.floatable = !fake && (m_frame->features() & TPanelFrame::kFloatable);
    // A placeholder's caption is painted as active whether or not its window is.
    if (fake)
        option.state |= QStyle::State_Active;
    // Fixed to horizontal, even when the buttons are stacked vertically.
    option.verticalTitleBar = false;
    // A caption in two colours comes with its markup; a plain one is drawn as the title.
    if (TAbstractTabPanel* panel = m_frame->panel(); panel && panel->Caption(1).contains(QLatin1Char('<')))
        option.richTitle = panel->Caption(1);
    style()->drawControl(QStyle::CE_DockWidgetTitle, &option, &painter, this);
}

void TPanelFrameTitleBar::changeEvent(QEvent* event)
{
    // The icons come from the style and would otherwise remain those of the old one.
    if (event->type() == QEvent::StyleChange)
        updateIcons();
    QWidget::changeEvent(event);
}
