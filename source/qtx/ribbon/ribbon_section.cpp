/*
 * Fits the panels of one ribbon tab into the available width and runs that content either docked
 * in the ribbon or as a popup. Adding a panel, showing, resizing and layout requests lead to
 * LayoutPanels, which picks a width step per panel and then places the row. The attached tab
 * mirrors the section's context, enabled state and panel actions. What setVisible affects, the
 * section, its tab or both, depends on visibilityLock, popup, openedByUser and inSwitch, so these
 * must be set before it is called. For a popup, the show and hide events keep the tab's open state
 * and the double-click timer in step.
 */
#include "qtx/ribbon/ribbon_section.h"

#include "qtx/documents/document.h"
#include "qtx/ribbon/ribbon.h"
#include "qtx/ribbon/ribbon_buttons.h"
#include "qtx/ribbon/ribbon_metrics.h"
#include "qtx/ribbon/ribbon_panel.h"
#include "qtx/ribbon/ribbon_plain_look.h"
#include "qtx/ribbon/ribbon_tab_bar.h"
#include "qtx/style/modern/style_elements.h"
#include "qtx/style/modern/style_options.h"
#include "qtx/style/theme/color_theme.h"
#include "qtx/tool/desktop/system_queries.h"
#include "qtx/tool/widgets/widget_events.h"

#include <QActionEvent>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

TRibbonSection::TRibbonSection(QWidget* ribbon, const QByteArray& key, const QString& title)
    : QWidget(ribbon), m_ribbon(qobject_cast<TRibbon*>(ribbon)), m_key(key)
{
    if (!title.isEmpty()) {
        m_title = title;
        emit signalChangedTitle(title);
    }
}

TRibbonSection::~TRibbonSection()
{
    m_openTimer.stop();
}

void TRibbonSection::AddPanel(int index, TRibbonPanel* panel)
{
    panel->setParent(this);
    // A negative index appends as well, as does one equal to the size.
    if (index >= 0 && index < m_panels.size())
        m_panels.insert(index, panel);
    else
        m_panels.append(panel);
    // Queued, so the popup is hidden only after the panel has finished handling the triggered
    // action.
    connect(panel, &TRibbonPanel::signalActionTriggered, this, &TRibbonSection::_ActionTriggered, Qt::QueuedConnection);
    connect(panel, &TRibbonPanel::signalCanAutoHide, this, &TRibbonSection::_AutoHide);
    m_minimumTotalWidth = -1;
    LayoutPanels(false);
    panel->show();
    // Actions the panel already has are collected by the loop below; later additions and removals
    // arrive through eventFilter.
    panel->installEventFilter(this);
    if (m_tab)
        for (QAction* action : panel->actions())
            if (!m_panelActions.contains(action)) {
                m_panelActions.append(action);
                m_tab->addAction(action);
            }
}

// Keeps the action list and the tab in step with the panels' actions. The event is passed on, so
// the panel still handles it.
bool TRibbonSection::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionRemoved) {
        QAction* action = static_cast<QActionEvent*>(event)->action();
        if (event->type() == QEvent::ActionAdded) {
            m_panelActions.append(action);
            if (m_tab)
                m_tab->addAction(action);
        } else {
            if (m_tab)
                m_tab->removeAction(action);
            m_panelActions.removeOne(action);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TRibbonSection::AttachTab(TRibbonTab* tab)
{
    m_tab = tab;
    CopyContextToTab();
    for (TRibbonPanel* panel : m_panels)
        for (QAction* action : panel->actions()) {
            m_panelActions.append(action);
            tab->addAction(action);
        }
}

// SetContextColor only stores its value, so a new colour reaches the tab when this runs: on
// attaching the tab and at each setVisible call that passes the lock.
void TRibbonSection::CopyContextToTab()
{
    if (!m_tab)
        return;
    m_tab->contextColor = m_contextColor;
    if (m_tab->contextHeader)
        m_tab->contextHeader->color = m_contextColor;
    m_tab->contextTitle = m_contextTitle;
}

// A docked section that is not current is hidden itself but still counts as shown through its tab.
bool TRibbonSection::IsShown() const
{
    return isVisible() || (m_tab && m_tab->isVisible());
}

void TRibbonSection::RelayoutRibbon()
{
    if (QWidget* ribbon = parentWidget()) {
        QEvent request(QEvent::LayoutRequest);
        // Sent rather than posted, so the ribbon has handled the request when this returns.
        QApplication::sendEvent(ribbon, &request);
        ribbon->update();
    }
}

void TRibbonSection::setVisible(bool visible)
{
    // Changing the window flags makes Qt hide the widget, which ends up here; the ribbon holds the
    // lock meanwhile so that this does not withdraw the tab.
    if (visibilityLock > 0)
        return;
    CopyContextToTab();
    const bool wasShown = IsShown();
    // For a popup the call means one of two things. With openedByUser set it opens or closes the
    // popup window; otherwise it offers or withdraws the tab. Closing clears the flag, so a second
    // setVisible(false) after closing the popup hides the tab.
    if (popup && m_tab) {
        if (openedByUser) {
            QWidget::setVisible(visible);
        } else {
            m_tab->setVisible(visible);
            if (wasShown != IsShown())
                RelayoutRibbon();
        }
        if (!visible)
            openedByUser = false;
        return;
    }
    // During a switch only the content changes; the tab must stay, and the ribbon needs no new
    // layout.
    if (inSwitch) {
        QWidget::setVisible(visible);
        return;
    }
    if (!visible) {
        QWidget::setVisible(false);
        if (m_tab)
            m_tab->setVisible(false);
        // The current section is being withdrawn, so the ribbon has to pick another one.
        if (m_ribbon && m_ribbon->CurrentSectionIndex() == m_ribbon->Sections().indexOf(this))
            m_ribbon->updateCurrentSection();
    } else if (m_tab) {
        // Offering a docked section shows just its tab. The content appears when the ribbon
        // switches to it.
        m_tab->setVisible(true);
    }
    if (wasShown != IsShown())
        RelayoutRibbon();
}

void TRibbonSection::SetTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    if (m_tab)
        m_tab->SetText(title);
    emit signalChangedTitle(title);
}

void TRibbonSection::SetContextTitle(const QString& title)
{
    m_contextTitle = title;
    if (m_tab)
        m_tab->contextTitle = title;
}

void TRibbonSection::_ResetLayoutFully()
{
    LayoutPanels(true);
}

// Works in three stages: compute missing width steps, choose a step for each panel so that the row
// fits, and place the panels from left to right. The second stage is skipped while the width and
// the steps are unchanged. With full set, steps and folding are discarded first.
void TRibbonSection::LayoutPanels(bool full)
{
    // Only an own switch is undone: updates that the ribbon turned off for its children stay off.
    const bool own = !testAttribute(Qt::WA_ForceUpdatesDisabled);
    if (own)
        setUpdatesEnabled(false);
    int available = width() - 1;
    const int availableHeight = height() - 1;
    if (!popup && m_ribbon && !m_ribbon->LogoRect().isNull())
        available -= m_ribbon->LogoRect().width();
    // Each return below goes through this, otherwise updates would stay off.
    const auto finish = [&] {
        if (own)
            setUpdatesEnabled(true);
    };
    // A section of zero width or height yields -1 here, as when OpenPopup shows it before giving
    // it its real geometry.
    if (available < 0 || availableHeight < 0)
        return finish();
    // A popup is a window of its own and so starts from scratch at every layout.
    if (full || (windowFlags() & (Qt::Window | Qt::Popup))) {
        for (TRibbonPanel* panel : m_panels) {
            panel->folded = false;
            panel->ClearWidthSteps();
        }
        m_minimumTotalWidth = -1;
    }
    if (m_panels.isEmpty()) {
        m_minimumTotalWidth = -1;
    } else {
        int panelHeight = -1;
        for (TRibbonPanel* panel : m_panels) {
            if (!panel->widthSteps.isEmpty())
                continue;
            // Measured once per pass and only if some panel lacks steps. The max() covers the
            // initial size hint of -1.
            if (panelHeight < 0) {
                int tallest = 0;
                for (const TRibbonPanel* other : m_panels)
                    tallest = std::max(tallest, other->height());
                panelHeight = tallest + 2 + std::max(0, m_sizeHint.height());
            }
            panel->ComputeWidthSteps(panelHeight);
            // available is not negative here, so -1 can never equal available + 1 and the steps
            // are chosen again below.
            m_fittedWidth = -1;
        }
        m_minimumTotalWidth = 0;
        for (const TRibbonPanel* panel : m_panels)
            m_minimumTotalWidth += panel->GetStyleMetric() + 2;

        if (m_fittedWidth != available + 1 || refitNeeded) {
            m_fittedWidth = available + 1;
            refitNeeded = false;
            for (TRibbonPanel* panel : m_panels)
                panel->chosenWidthStep = 0;
            // Even the minimum widths do not fit, so every panel goes to its last step and the
            // search is skipped. At width 500 without a logo, available is 499 and the limit is
            // 502.
            if (m_minimumTotalWidth >= available + 3) {
                for (TRibbonPanel* panel : m_panels) {
                    panel->folded = true;
                    panel->chosenWidthStep = std::max(0, int(panel->widthSteps.size()) - 1);
                }
                return finish();
            }
            // isVisibleTo the parent ignores whether the section itself is on screen, so a hidden
            // section can be fitted too. A folded panel counts through its button.
            const auto counts = [](const TRibbonPanel* panel) {
                return panel->isVisibleTo(panel->parentWidget()) ||
                       (panel->FoldedButton() && panel->FoldedButton()->isVisibleTo(panel->parentWidget()));
            };
            // Narrows one panel by one step per round until the row fits. Take steps {200, 150,
            // 60} and {180, 60} with available 300, a limit of 303. The first sum is 202 + 182 =
            // 384, so the first panel, with two steps left, moves to 150. 152 + 182 = 334 is still
            // too wide, and on the tie of one step each the later panel moves to 60 and folds. 152
            // + 62 = 214 fits.
            for (;;) {
                int sum = 0;
                bool exceeded = false;
                for (TRibbonPanel* panel : m_panels) {
                    if (!counts(panel))
                        continue;
                    // The last step is the folded one, but a panel with a single step has nothing
                    // to fold to.
                    panel->folded =
                        panel->widthSteps.size() > 1 && panel->chosenWidthStep == int(panel->widthSteps.size()) - 1;
                    sum += panel->widthSteps.value(panel->chosenWidthStep) + 2;
                    if (sum > available + 3) {
                        exceeded = true;
                        break;
                    }
                }
                if (!exceeded)
                    break;
                // Despite its name this is the panel with the most steps left, not the one with
                // the smallest width. Panels at their last step are passed over, so the loop ends.
                TRibbonPanel* narrowest = nullptr;
                int most = 0;
                for (TRibbonPanel* panel : m_panels) {
                    const int remaining = int(panel->widthSteps.size()) - 1 - panel->chosenWidthStep;
                    if (remaining >= 1 && remaining >= most) {
                        most = remaining;
                        narrowest = panel;
                    }
                }
                if (!narrowest)
                    break;
                ++narrowest->chosenWidthStep;
            }
        }

        // A popup leaves more room at the bottom for the strip that paintEvent draws: at height
        // 100 the panels end at row 96 and the strip covers rows 98 and 99.
        const int bottom = popup ? height() - 4 : height() - 2;
        int x = 0;
        m_sizeHint = QSize(0, 0);
        for (TRibbonPanel* panel : m_panels) {
            if (!panel->shownInSection)
                continue;
            const bool panelShown =
                panel->isVisibleTo(this) || (panel->FoldedButton() && panel->FoldedButton()->isVisibleTo(this));
            if (!panelShown) {
                panel->PlaceInSection(QRect());
                continue;
            }
            if (m_minimumTotalWidth >= width() - 2) {
                panel->folded = true;
                panel->chosenWidthStep = std::max(0, int(panel->widthSteps.size()) - 1);
            }
            // Both corners are inclusive: from x 0, a step of 120 covers columns 0 to 120, and the
            // next panel starts at 121.
            const QRect rect(QPoint(x, 1), QPoint(x + panel->widthSteps.value(panel->chosenWidthStep), bottom));
            panel->PlaceInSection(rect);
            QWidget* placed =
                panel->folded && panel->FoldedButton() ? static_cast<QWidget*>(panel->FoldedButton()) : panel;
            // Read before the panel may be withdrawn below, so x and the size hint advance even
            // for a panel that lies outside the section.
            const QRect at = placed->geometry();
            if (at.right() < 1 || at.left() >= width() - 5)
                panel->PlaceInSection(QRect());
            x = at.right() + 1;
            m_sizeHint.rwidth() += at.width();
            m_sizeHint.setHeight(std::max(m_sizeHint.height(), at.height()));
        }
    }
    finish();
}

void TRibbonSection::showEvent(QShowEvent* event)
{
    if (popup && m_tab) {
        m_tab->popupOpen = true;
        m_tab->update();
        ClearStaleUnderMouse(m_tab);
        // Lets mousePressEvent recognise the second click of a double click on the tab until the
        // timer fires.
        m_justOpened = true;
        m_openTimer.start(QApplication::doubleClickInterval(), this);
    }
    QWidget::showEvent(event);
    LayoutPanels(false);
    if (notifyWhenShown && m_ribbon)
        // TODO(qtx): pass the document of the active document view, once the document manager tells it.
        m_ribbon->OnSectionShown(this, nullptr);
}

// QBasicTimer repeats, so it is stopped at the first timeout.
void TRibbonSection::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_openTimer.timerId())
        return QWidget::timerEvent(event);
    m_justOpened = false;
    m_openTimer.stop();
}

void TRibbonSection::mousePressEvent(QMouseEvent* event)
{
    if (popup && m_tab && !rect().contains(event->pos())) {
        const QRect tabRect(m_tab->mapToGlobal(QPoint()), m_tab->size());
        if (tabRect.contains(event->globalPos())) {
            // The popup receives the second click of a double click in place of the tab, so press
            // and double click are forwarded. Returning here skips the base class, which would
            // close the popup.
            if (m_justOpened) {
                const QPoint local = m_tab->mapFromGlobal(event->globalPos());
                QMouseEvent press(QEvent::MouseButtonPress, local, event->globalPos(), event->button(),
                                  event->buttons(), event->modifiers());
                QApplication::sendEvent(m_tab, &press);
                QMouseEvent twice(QEvent::MouseButtonDblClick, local, event->globalPos(), event->button(),
                                  event->buttons(), event->modifiers());
                QApplication::sendEvent(m_tab, &twice);
                return;
            }
            // The base class closes the popup on this press. Without the attribute Qt could replay
            // the press to the tab, which would open the popup again.
            setAttribute(Qt::WA_NoMouseReplay);
        }
    }
    QWidget::mousePressEvent(event);
}

void TRibbonSection::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (popup && m_tab)
        OnPopupClosed();
}

void TRibbonSection::OnPopupClosed()
{
    // When a left press on another tab closed this popup, that tab is told of the press, so one
    // click is enough to change tabs.
    if (QueryPressedMouseButtons() == Qt::LeftButton)
        if (auto* other = qobject_cast<TRibbonTab*>(QApplication::widgetAt(QCursor::pos())); other && other != m_tab)
            emit other->signalPressedTab(other);
    m_tab->popupOpen = false;
    m_tab->update();
    ClearStaleUnderMouse(m_tab);
    m_justOpened = false;
    m_openTimer.stop();
}

void TRibbonSection::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && popup && openedByUser) {
        event->accept();
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TRibbonSection::_AutoHide()
{
    // While a menu opened from the section is the active popup, the section stays open.
    if (popup && IsShown() && QApplication::activePopupWidget() == this)
        hide();
}

void TRibbonSection::_ActionTriggered(QAction* action)
{
    // The popup stays open for the panels' own actions and for actions that only open a menu.
    if (!action || m_panelActions.contains(action) || action->menu())
        return;
    if (popup && isVisible())
        hide();
}

void TRibbonSection::paintEvent(QPaintEvent*)
{
    if (!popup)
        return;
    QPainter painter(this);
    TRibbonStyleOption option;
    option.initFrom(this);
    option.rect.setBottom(option.rect.bottom() - 1);
    if (HasRibbonStyle(this))
        style()->drawControl(CE_RibbonPanelBackground, &option, &painter, m_ribbon);
    else
        PaintPlainSectionArea(painter, option.rect);
    painter.fillRect(QRect(0, height() - 2, width(), 2), GetColorTheme().windowElements.dockSplitter);
}

void TRibbonSection::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (event->size() != event->oldSize())
        LayoutPanels(NeedsFullLayoutOnResize());
}

bool TRibbonSection::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::LayoutRequest:
        // A popup ignores layout requests; it is laid out when shown or resized.
        if (!popup) {
            m_minimumTotalWidth = -1;
            LayoutPanels(false);
        }
        break;
    case QEvent::FontChange:
    case QEvent::StyleChange: {
        for (TRibbonPanel* panel : m_panels) {
            // The steps were measured with the old font or style; empty ones are computed anew at
            // the next layout.
            panel->ClearWidthSteps();
            if (event->type() == QEvent::FontChange)
                panel->setFont(font());
        }
        m_minimumTotalWidth = -1;
        QEvent request(QEvent::LayoutRequest);
        QApplication::sendEvent(this, &request);
        update();
        break;
    }
    case QEvent::EnabledChange:
        if (m_tab)
            m_tab->setEnabled(isEnabled());
        break;
    default: break;
    }
    return QWidget::event(event);
}

void TRibbonSection::onObservedEvent(const TObservedEvent& observed)
{
    // Lives on the stack, so a receiver must be connected directly and copy what it wants to keep.
    // The names cross over: value takes realValue, integer takes value.
    TGenericEvent event;
    event.document = dynamic_cast<TDocument*>(observed.publisher);
    event.code = observed.code;
    event.data = observed.data;
    event.value = observed.realValue;
    event.integer = observed.value;
    event.variant = observed.variant;
    event.publisher = observed.publisher;
    event.extra = observed.extra;
    emit signalGenericEvent(&event);
}
