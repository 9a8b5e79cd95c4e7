/*
 * Lays out, paints and drives a ribbon built on QMenuBar: a title row with the quick access bar
 * and a corner container, a tab row with the main button, and the area of the current section.
 * UpdateLayout is the centre: it turns the heights of style, tabs and panels into rectangles that
 * painting, size hints and mouse handling then read, so these are only as fresh as the last
 * layout. Layout requests, resizes, shows and moves of the quick access bar lead to it, while a
 * lock or a hidden ribbon can hold it back. Headers over context tabs are rebuilt at its end.
 */
#include "qtx/ribbon/ribbon.h"

#include "qtx/backstage/backstage_view.h"

#include "qtx/application/gui_application.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"
#include "qtx/docking/dock_model.h"
#include "qtx/menus/menu.h"
#include "qtx/ribbon/quick_access_bar.h"
#include "qtx/ribbon/ribbon_metrics.h"
#include "qtx/ribbon/ribbon_panel.h"
#include "qtx/ribbon/ribbon_plain_look.h"
#include "qtx/ribbon/ribbon_section.h"
#include "qtx/ribbon/ribbon_tab_bar.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/style/icons/themed_icons.h"
#include "qtx/style/modern/style_elements.h"
#include "qtx/style/modern/style_options.h"
#include "qtx/style/theme/color_theme.h"
#include "qtx/tool/effects/eye_catcher.h"
#include "qtx/windows/window_manager.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionToolButton>

#include <cmath>

namespace {

int FoldEventType()
{
    // Registered once and kept, because each call of registerEventType hands out a new number and
    // TRibbon::event has to compare against the same one.
    static const int type = QEvent::registerEventType();
    return type;
}

bool MainWindowWasShown()
{
    const TGuiApplication* application = TGuiApplication::GetInstance();
    const QWidget* mainWindow = application ? application->GetMainWindow() : nullptr;
    return mainWindow && mainWindow->isVisible();
}

} // namespace

QSize TRibbonMainButton::sizeHint() const
{
    const int metric = RibbonTabBarMetric(this);
    return {QToolButton::sizeHint().width() + 28, metric < 3 ? 0 : metric - 2};
}

void TRibbonMainButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, width(), height() - 1), GetColorTheme().ribbon.tabBarBackground);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    const int area = option.rect.width() * option.rect.height();
    // Starts from the size the icon would take in the button and moves up to the largest available
    // one whose area is still below the button's. In a button of 60 by 24, area 1440, a 32 by 32
    // icon (1024) qualifies and a 48 by 48 one (2304) does not.
    QSize iconSize = option.icon.actualSize(option.rect.size());
    for (const QSize& size : option.icon.availableSizes())
        if (size.width() * size.height() < area && size.width() * size.height() > iconSize.width() * iconSize.height())
            iconSize = size;
    option.iconSize = iconSize;
    // Looks pressed only while the backstage is shown embedded; a floating one is a window of its
    // own.
    if (backstageView && backstageView->isVisible() && !backstageView->isWindow())
        option.state |= QStyle::State_Sunken | QStyle::State_Selected;
    if (HasRibbonStyle(this)) {
        style()->drawPrimitive(PE_RibbonTab, &option, &painter, this);
        style()->drawControl(CE_RibbonMainButtonLabel, &option, &painter, this);
        return;
    }
    QStyleOptionHeader header;
    header.initFrom(this);
    header.rect = option.rect;
    header.text = option.text;
    header.icon = option.icon;
    header.state = option.state;
    PaintPlainTab(painter, header, true);
}

void TRibbonMainButton::_ToggleBackstage()
{
    auto* view = qobject_cast<TBackstageView*>(backstageView.data());
    if (!view)
        return;
    // With Ctrl held, a floating view is docked and not toggled. Otherwise the button is repainted
    // after the toggle, as its pressed look follows the view's visibility.
    if (view->Placement() == TBackstageView::kFloating && (QApplication::keyboardModifiers() & Qt::ControlModifier)) {
        view->SetReturnMode(TBackstageView::kDockedInset);
        view->SetPlacement(TBackstageView::kDockedInset, false);
        return;
    }
    view->_Toggle();
    update();
}

void TRibbonMainButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        // TODO(qtx): open the ribbon context menu with the main window's commands, once the documents offer it.
        return;
    }
    QToolButton::mousePressEvent(event);
}

TRibbon::TRibbon(QWidget* parent) : QMenuBar(parent)
{
    setObjectName("TRibbon");
    // On platforms with a system menu bar, such as macOS, a native menu bar would take the place
    // of this widget and nothing could be drawn here.
    setNativeMenuBar(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    ensurePolished();

    m_tabBar = new TRibbonTabBar(this);
    connect(m_tabBar, &TRibbonTabBar::signalCurrentChanged, this, &TRibbon::_CurrentSectionChanged);
    m_quickAccessBar = new TQuickAccessBar(this);
    ApplyQuickAccessBackground();

    if (TActionRegistry* registry = TActionRegistry::MainWindowRegistry()) {
        TAction* action = registry->FindAction("ActToggleRibbonFolding");
        // Connects the action only when it was created here, so one that the registry already
        // holds is not connected again.
        if (!action && (action = registry->CreateAction("ActToggleRibbonFolding")))
            registry->ConnectAction(action, "ActToggleRibbonFolding", true);
        if (action) {
            addAction(action);
            m_tabBar->AddActionButton(action, Qt::ToolButtonIconOnly);
            m_foldingAction = action;
            UpdateFoldingIcon();
        }
    }
    // Unlocked only now that the tab bar and the quick access bar exist, which UpdateLayout uses
    // without a check. The first request is posted, so it runs from the event loop after the code
    // that builds the ribbon has had its turn.
    m_layoutLocked = false;
    QApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

TRibbon::~TRibbon()
{
    SaveRibbonConfig(m_currentSection);
    // The headers are plain heap objects without a QObject parent. They are freed in the
    // destructor's body, where the quick access bar, which the call also touches, still exists.
    ClearContextHeaders();
}

TRibbon* TRibbon::Of(const QWidget* widget)
{
    for (QWidget* parent = widget ? widget->parentWidget() : nullptr; parent; parent = parent->parentWidget())
        if (auto* ribbon = qobject_cast<TRibbon*>(parent))
            return ribbon;
    return nullptr;
}

void TRibbon::rb_configureForDocument(TDocument*) {}

void TRibbon::OnSectionShown(TRibbonSection*, TDocument*) {}

void TRibbon::FillLayoutOptionsMenu(TMenu*) {}

QAction* TRibbon::CreateMainButton(const QIcon& icon, const QString& text)
{
    auto* action = new QAction(icon, text, this);
    action->setWhatsThis(tr("Open the area where you can perform file operations"));
    m_mainButton = new TRibbonMainButton(this);
    m_mainButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_mainButton->setAutoRaise(true);
    m_mainButton->setFocusPolicy(Qt::NoFocus);
    m_mainButton->setPopupMode(QToolButton::InstantPopup);
    m_mainButton->setDefaultAction(action);
    // The button shows the icon text. Left unset, it would be derived from the text with the
    // mnemonic mark stripped; setting it keeps the text as given.
    action->setIconText(action->text());
    m_mainButton->show();
    return action;
}

void TRibbon::SetLogo(const QPixmap& pixmap, int margin)
{
    m_logoPixmap = pixmap;
    m_logoMargin = margin;
}

void TRibbon::LockLayout(bool locked)
{
    // Calls of UpdateLayout under the lock are dropped without setting m_layoutPending. Unlocking
    // rebuilds the panels but does not call it either.
    m_layoutLocked = locked;
    if (locked)
        return;
    for (TRibbonPanel* panel : findChildren<TRibbonPanel*>())
        panel->RebuildVisibleActions();
}

int TRibbon::PanelAreaHeight() const
{
    // The tallest panel of all sections counts, not just the current one's, so switching tabs
    // leaves the height alone. With a metric of 80 and panels of 70 and 92 the result is 92.
    int height = RibbonPanelHeight(this);
    for (const TRibbonSection* section : m_sections)
        for (const TRibbonPanel* panel : section->Panels())
            height = std::max(height, panel->sizeHint().height());
    return height;
}

int TRibbon::TitleHeight() const
{
    int height = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    // isVisibleTo judges the bar as if the ribbon were shown, so the height also comes out right
    // before the first show.
    if (m_quickAccessBar->isVisibleTo(this) && RibbonOptions().quickAccessBarPosition != kQuickAccessBelow)
        height = std::max({height, m_quickAccessBar->height(), m_tabBar->height()});
    return height;
}

void TRibbon::ApplyQuickAccessBackground()
{
    const bool below = RibbonOptions().quickAccessBarPosition == kQuickAccessBelow;
    if (below)
        m_quickAccessBar->UpdateColors();
    // In the title area the bar stays unfilled and the title's background shows through; in its
    // own row below it needs a fill.
    m_quickAccessBar->setAutoFillBackground(below);
}

void TRibbon::PlaceQuickAccessBar(int top, int tabHeight, int panelHeight)
{
    // A QRect made from two points includes both corners, hence the - 1 terms: from 150 to 150 +
    // 90 - 1 is 90 wide.
    const QSize hint = m_quickAccessBar->sizeHint();
    const int position = RibbonOptions().quickAccessBarPosition;
    const int width = this->width();
    if (m_quickAccessBar->isVisibleTo(this) && position == kQuickAccessBelow) {
        const int y = m_folded ? m_tabBarRect.bottom() : top + tabHeight + panelHeight + 1;
        m_quickAccessRect = QRect(QPoint(0, y), QPoint(width - 1, y + hint.height()));
    } else if (position == kQuickAccessTitleLeft) {
        m_quickAccessRect = QRect(QPoint(150, -1), QPoint(150 + hint.width() - 1, hint.height() - 2));
    } else if (position == kQuickAccessInTitle) {
        // Needs the corner container to exist at its final width. In a ribbon 800 wide, with a bar
        // of 100 and a container of 40, the bar runs from 652 to 751 and the container starts at
        // 758.
        const int x = width - hint.width() - m_cornerContainer->width() - 8;
        m_quickAccessRect = QRect(QPoint(x, -1), QPoint(x + hint.width() - 1, hint.height() - 2));
    } else {
        const int x = windowIcon().isNull() ? 10 : 26;
        m_quickAccessRect = QRect(QPoint(x, 0), QPoint(x + hint.width() - 1, hint.height() - 1));
    }
    m_quickAccessBar->setGeometry(m_quickAccessRect);
}

void TRibbon::CreateCornerContainer()
{
    m_cornerContainer = new QWidget(this);
    auto* layout = new QHBoxLayout(m_cornerContainer);
    layout->setSpacing(1);
    layout->setContentsMargins(0, 0, 0, 0);
    m_maximizeButton = new QToolButton(m_cornerContainer);
    m_maximizeButton->setAutoRaise(true);
    m_maximizeButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_maximizeButton->setToolTip(tr("Maximize Window"));
    m_maximizeButton->setWhatsThis(tr("Maximize the edit area over the whole workspace, or restore its size. You can "
                                      "equally double-click on the edit area's title bar."));
    // The QPointer is taken when the container is built and turns null when the parent dies.
    // ToggleParentMaximized accepts that, because its cast then yields null.
    connect(m_maximizeButton, &QToolButton::clicked, this,
            [this, parent = QPointer<QWidget>(parentWidget())] { ToggleParentMaximized(parent); });
    UpdateMaximizeButton(parentWidget());
    m_layoutOptionsButton = new QToolButton(m_cornerContainer);
    m_layoutOptionsButton->setAutoRaise(true);
    m_layoutOptionsButton->setPopupMode(QToolButton::InstantPopup);
    m_layoutOptionsButton->setIcon(GetNamedIcon("panel_option 7"));
    m_layoutOptionsButton->setToolTip(tr("Layout Options"));
    m_layoutOptionsButton->setWhatsThis(tr("A menu where you can change the placement of controls in the edit area."));
    // setMenu does not take ownership, so the menu gets the button as its parent.
    auto* menu = new TMenu(TMenuLook::kOrdinaryMenu, m_layoutOptionsButton);
    m_layoutOptionsButton->setMenu(menu);
    FillLayoutOptionsMenu(menu);
    layout->addWidget(m_maximizeButton);
    layout->addWidget(m_layoutOptionsButton);
    m_cornerContainer->adjustSize();
    m_cornerContainer->show();
}

void TRibbon::ToggleParentMaximized(QWidget* parent)
{
    TWindowManager* manager = TWindowManager::Instance();
    if (auto* area = dynamic_cast<TAbstractDockArea*>(parent); area && manager)
        manager->ToggleMaximizeTabGroup(area);
    UpdateMaximizeButton(parent);
}

void TRibbon::UpdateMaximizeButton(QWidget* parent)
{
    // A style change can come before the first layout has built the container.
    if (!m_maximizeButton)
        return;
    TWindowManager* manager = TWindowManager::Instance();
    const auto* area = dynamic_cast<const TAbstractDockArea*>(parent);
    const bool maximized = area && manager && manager->IsTabGroupMaximized(area);
    m_maximizeButton->setToolTip(maximized ? tr("Restore Size") : tr("Maximize Window"));
    m_maximizeButton->setIcon(MakeThemeAwareIcon(
        GetNamedIcon(maximized ? QStringLiteral("titlebar_restore 16") : QStringLiteral("titlebar_maximize 16")),
        m_cornerContainer));
}

void TRibbon::UpdateLayout()
{
    if (m_layoutLocked)
        return;
    // Once the main window is visible, a hidden ribbon or one without room only notes that a
    // layout is due, and showEvent makes up for it. Before that the layout runs even while hidden,
    // so size hints have rectangles to work with.
    if (MainWindowWasShown() && (!isVisible() || !m_hasRoom)) {
        m_layoutPending = true;
        return;
    }
    if (!m_cornerContainer)
        CreateCornerContainer();
    const bool hadRoom = m_hasRoom;
    // heightForWidth answers 0 without room, so the flag is raised for size queries that come from
    // within the pass and put back near the end.
    m_hasRoom = true;

    const int width = this->width();
    const int tabHeight = m_tabBar->sizeHint().height();
    const int panelHeight = PanelAreaHeight();
    const int titleHeight = TitleHeight();
    const int top = titleHeight + 3;
    m_titleRect = QRect(QPoint(0, 0), QPoint(width, titleHeight));
    m_headerBounds = m_titleRect;

    // Comes before the main button's size hint is read below, because dropping the icon changes
    // its width.
    if (m_mainButton && m_mainButton->toolButtonStyle() == Qt::ToolButtonTextBesideIcon)
        m_mainButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const int margin = style()->pixelMetric(QStyle::PM_MenuBarVMargin, nullptr, this);
    m_maximizeButton->setMaximumHeight(titleHeight - 2 * margin);
    m_layoutOptionsButton->setMaximumHeight(titleHeight - 2 * margin);
    m_cornerContainer->adjustSize();
    m_cornerContainer->move(width - m_cornerContainer->width() - 2, 1);

    PlaceQuickAccessBar(top, tabHeight, panelHeight);

    int mainRight = 0;
    if (m_mainButton) {
        const int mainWidth = m_mainButton->sizeHint().width();
        m_mainButton->setGeometry(QRect(QPoint(0, top), QPoint(mainWidth - 1, top + tabHeight)));
        mainRight = m_mainButton->width() - 1;
    }
    // With a main button 90 wide, mainRight is 89 and the tabs need a ribbon of 95 or more. Below
    // that, or with a hidden tab bar, the rectangle shrinks to a single column.
    if (mainRight + 6 <= width && m_tabBar->isVisibleTo(this))
        m_tabBarRect = QRect(QPoint(mainRight, top), QPoint(width, top + tabHeight));
    else
        m_tabBarRect = QRect(QPoint(0, top), QPoint(0, top + tabHeight));

    // value() yields null for an index out of range, such as -1. Logo sizes are
    // device-independent: a pixmap of 200 by 80 at ratio 2 counts as 100 by 40, and in a section
    // 90 high it starts 25 below the top.
    if (!m_logoPixmap.isNull() && !m_folded && m_sections.value(m_tabBar->CurrentIndex())) {
        const double ratio = m_logoPixmap.devicePixelRatio();
        const double logoWidth = m_logoPixmap.width() / ratio;
        const int logoHeight = int(std::lround(m_logoPixmap.height() / ratio));
        const QRect s = m_sections[m_tabBar->CurrentIndex()]->geometry();
        if (logoHeight < s.height()) {
            const int logoTop = s.top() + (s.height() - logoHeight) / 2;
            m_logoRect = QRect(QPoint(s.right() - int(std::lround(logoWidth)) - m_logoMargin, logoTop),
                               QPoint(s.right() - m_logoMargin - 1, logoTop + logoHeight - 1));
        }
    }

    // The tabs need their final places before BuildContextHeaders maps them into the ribbon's
    // coordinates.
    m_tabBar->setGeometry(m_tabBarRect);
    m_tabBar->LayoutTabs();

    m_sectionArea = QRect(QPoint(0, top + tabHeight), QPoint(width - 1, top + tabHeight + panelHeight + 1));
    // The bottom lies one above the top here, which gives a folded area the height 0.
    if (m_folded)
        m_sectionArea.setBottom(top + tabHeight - 1);
    if (TRibbonSection* section = m_sections.value(m_tabBar->CurrentIndex()); section && !m_folded) {
        section->setGeometry(m_sectionArea);
        // The fixed size keeps the section from following its own hints. An empty area is not
        // passed on, so it does not pin the section to zero.
        if (m_sectionArea.width() >= 1 && m_sectionArea.height() >= 1)
            section->setFixedSize(m_sectionArea.size());
    }

    m_hasRoom = hadRoom;
    // The title rectangle runs from 0 to width inclusive: a ribbon 2 wide gives 3 and has no room,
    // one 3 wide gives 4 and has. While hidden, the old answer stays.
    const bool room = m_titleRect.width() > 3;
    if (room != m_hasRoom && isVisible())
        m_hasRoom = room;
    ClearContextHeaders();
    if (m_hasRoom)
        BuildContextHeaders();
}

int TRibbon::heightForWidth(int) const
{
    ensurePolished();
    if (!m_hasRoom)
        return 0;
    // Ignores the given width and adds up the rectangles of the last layout. With title 30, tabs
    // 24 and panels 90 their heights are 31, 25 and 92, which gives 24 + 91 + 30 + 6 = 151.
    int height = m_tabBarRect.height() - 1 + m_sectionArea.height() - 1 + m_titleRect.height() - 1 + 6;
    if (RibbonOptions().quickAccessBarPosition == kQuickAccessBelow)
        height += m_quickAccessRect.height();
    return height;
}

QSize TRibbon::sizeHint() const
{
    return {std::max(width(), 0), std::max(heightForWidth(width()), 0)};
}

QSize TRibbon::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

int TRibbon::GetHeaderHeight() const
{
    return TitleHeight() + (m_tabBar ? m_tabBarRect.height() : 2) + 2;
}

void TRibbon::ClearContextHeaders()
{
    qDeleteAll(m_contextHeaders);
    m_contextHeaders.clear();
    // BuildContextHeaders may have capped the bar's width; without lifting the cap here the bar
    // would stay narrow after the context tabs are gone.
    if (m_quickAccessBar->isVisibleTo(this) && RibbonOptions().quickAccessBarPosition != kQuickAccessBelow) {
        m_quickAccessBar->setMinimumSize(0, 0);
        m_quickAccessBar->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

void TRibbon::BuildContextHeaders()
{
    const QList<TRibbonTab*>& tabs = m_tabBar->Tabs();
    TRibbonTab* previous = nullptr;
    int firstLeft = -1;
    for (int i = 0; i < tabs.size(); ++i) {
        TRibbonTab* tab = tabs[i];
        // A tab that is hidden, has no colour or title, or has no section ends a run, even when it
        // stands between two tabs of the same title.
        const bool takesPart = tab->isVisibleTo(m_tabBar) && tab->contextColor != 0 && !tab->contextTitle.isEmpty() &&
                               i < m_sections.size();
        if (!takesPart) {
            previous = tab;
            continue;
        }
        const QRect tabRect(tab->mapTo(this, QPoint()), tab->size());
        // Neighbours with the same title share one header, which keeps the first tab's colour and
        // grows to the right edge of the last.
        if (previous && !m_contextHeaders.isEmpty() && previous->contextTitle == tab->contextTitle &&
            m_contextHeaders.last()->lastTab == previous) {
            m_contextHeaders.last()->lastTab = tab;
            m_contextHeaders.last()->rect.setRight(tabRect.right());
        } else {
            auto* header = new TContextHeader;
            header->firstTab = header->lastTab = tab;
            header->color = tab->contextColor;
            header->title = tab->contextTitle;
            header->rect =
                QRect(QPoint(tabRect.left(), m_titleRect.top() + 4), QPoint(tabRect.right(), m_titleRect.bottom()));
            tab->contextHeader = header;
            if (m_contextHeaders.isEmpty())
                firstLeft = tab->x();
            m_contextHeaders.append(header);
        }
        previous = tab;
    }
    // Pushes headers inwards from the left and stops at the first that already fits. One from -20
    // to 10 is cut to 0 to 10, is too narrow and becomes 0 to 40; the next must then start at 40
    // or later.
    int k = m_headerBounds.left();
    for (TContextHeader* header : m_contextHeaders) {
        if (header->rect.left() >= k)
            break;
        header->rect.setLeft(k);
        if (header->rect.width() <= 39)
            header->rect.setRight(k + 40);
        k = header->rect.right();
    }
    // The same from the right, with k still marking the end of the headers pushed from the left.
    // With r at 300, a header from 280 to 350 becomes 260 to 300. If it would reach left of k, the
    // space is too small and all headers are dropped.
    int r = m_headerBounds.right();
    for (int i = m_contextHeaders.size() - 1; i >= 0; --i) {
        TContextHeader* header = m_contextHeaders[i];
        if (header->rect.right() <= r)
            break;
        header->rect.setRight(r);
        if (header->rect.width() <= 39)
            header->rect.setLeft(r - 40);
        if (header->rect.left() < k) {
            ClearContextHeaders();
            return;
        }
        r = header->rect.left();
    }
    if (!m_contextHeaders.isEmpty() && firstLeft >= 0 && m_quickAccessBar->isVisibleTo(this) &&
        RibbonOptions().quickAccessBarPosition != kQuickAccessBelow)
        m_quickAccessBar->setMaximumWidth(firstLeft);
}

void TRibbon::PlaceCornerWidget()
{
    QWidget* corner = cornerWidget(Qt::TopRightCorner);
    if (!corner || !corner->isVisible())
        return;
    const int margin = style()->pixelMetric(QStyle::PM_MenuBarHMargin, nullptr, this);
    const int cw = corner->width();
    const QRect rect(width() - margin - cw, m_tabBarRect.top() + (m_tabBarRect.height() - corner->height()) / 2, cw,
                     corner->height());
    // Mirrors the place to the left side in right-to-left layouts.
    corner->setGeometry(QStyle::visualRect(layoutDirection(), this->rect(), rect));
}

void TRibbon::paintEvent(QPaintEvent* event)
{
    if (QWidget* corner = cornerWidget(Qt::TopLeftCorner); corner && corner->isVisible())
        corner->hide();
    QPainter painter(this);
    painter.setClipRect(event->rect());
    const bool styled = HasRibbonStyle(this);
    TRibbonStyleOption option;
    option.initFrom(this);
    if (option.rect.intersects(event->rect())) {
        if (styled)
            style()->drawControl(CE_RibbonTabBar, &option, &painter, this);
        else
            PaintPlainRibbonBackground(painter, rect(), m_tabBarRect, m_folded);
    }
    if (m_titleRect.isValid() && styled && m_titleRect.intersects(event->rect())) {
        TRibbonTitleBarOption title;
        title.initFrom(this);
        // TODO(qtx): hand the style the quick access bar's rectangle and place, once the title-bar option has them.
        title.rect = m_titleRect;
        title.subControls = QStyle::SC_All;
        for (const TContextHeader* header : m_contextHeaders)
            title.headers.push_back({header->color, header->rect, header->title});
        style()->drawComplexControl(QStyle::CC_TitleBar, &title, &painter, this);
    }
    if (!m_folded && !m_sections.isEmpty() && m_sectionArea.intersects(event->rect())) {
        // The option of the first pass is reused with a new rectangle. A ribbon style gets the
        // logo through it; in the plain look the logo is drawn here directly.
        option.rect = m_sectionArea;
        option.logoPixmap = m_logoPixmap;
        option.logoRect = m_logoRect;
        if (styled) {
            style()->drawControl(CE_RibbonPanelBackground, &option, &painter, this);
        } else {
            PaintPlainSectionArea(painter, m_sectionArea);
            if (!m_logoPixmap.isNull() && m_logoRect.isValid())
                painter.drawPixmap(m_logoRect, m_logoPixmap);
        }
    }
}

void TRibbon::mousePressEvent(QMouseEvent* event)
{
    QMenuBar::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        for (const TContextHeader* header : m_contextHeaders)
            if (header->rect.contains(event->pos())) {
                // A click anywhere on a header selects the first tab of its run.
                const int index = m_tabBar->Tabs().indexOf(header->firstTab);
                m_tabBar->SetCurrentIndex(index, false);
                return;
            }
        return;
    }
    // TODO(qtx): open the ribbon context menu with the main window's commands, once the documents offer it.
}

void TRibbon::mouseDoubleClickEvent(QMouseEvent* event)
{
    QMenuBar::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && m_titleRect.contains(event->pos()))
        ToggleParentMaximized(parentWidget());
}

bool TRibbon::event(QEvent* event)
{
    if (event->type() == FoldEventType()) {
        event->accept();
        _ToggledFolding();
        return true;
    }
    const bool handled = QMenuBar::event(event);
    switch (event->type()) {
    case QEvent::LayoutRequest:
        UpdateLayout();
        // Moving and resizing children in UpdateLayout can post new layout requests to the ribbon.
        // They are dropped, or each pass would call for the next.
        QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
        break;
    case QEvent::ActionChanged:
    case QEvent::ActionRemoved: {
        // Qt sends action events only to the widgets an action was added to, so the tab bar gets a
        // copy with the same type and action.
        QActionEvent forwarded(event->type(), static_cast<QActionEvent*>(event)->action());
        QApplication::sendEvent(m_tabBar, &forwarded);
        break;
    }
    default: break;
    }
    return handled;
}

bool TRibbon::eventFilter(QObject* watched, QEvent* event)
{
    // Qt holds back the resize events of a hidden widget until it is shown, so the parent's resize
    // is the sign to follow.
    if (watched == parentWidget() && event->type() == QEvent::Resize && (!isVisible() || !m_hasRoom)) {
        UpdateLayout();
        return true;
    }
    if (watched == cornerWidget(Qt::TopRightCorner) || watched == cornerWidget(Qt::TopLeftCorner)) {
        const QEvent::Type type = event->type();
        if (type == QEvent::ShowToParent || type == QEvent::HideToParent || type == QEvent::Close) {
            PlaceCornerWidget();
            return true;
        }
    }
    return QMenuBar::eventFilter(watched, event);
}

void TRibbon::resizeEvent(QResizeEvent* event)
{
    QMenuBar::resizeEvent(event);
    if (event->size() == event->oldSize())
        return;
    PlaceCornerWidget();
    m_laidOutSections.clear();
    // The layout comes before updateGeometry, because the size hint that the parent will ask for
    // is computed from the new rectangles.
    UpdateLayout();
    updateGeometry();
}

void TRibbon::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_layoutPending)
        UpdateLayout();
}

void TRibbon::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::StyleChange) {
        UpdateFoldingIcon();
        m_laidOutSections.clear();
        UpdateMaximizeButton(parentWidget());
    } else if (event->type() == QEvent::FontChange) {
        for (TRibbonSection* section : m_sections)
            section->setFont(font());
        // Sent directly, so the rectangles match the new font before updateGeometry makes the
        // parent ask for the size.
        QEvent request(QEvent::LayoutRequest);
        QApplication::sendEvent(this, &request);
        update();
        updateGeometry();
        if (parentWidget())
            QApplication::postEvent(parentWidget(), new QEvent(QEvent::StyleChange));
    }
    QMenuBar::changeEvent(event);
}

void TRibbon::UpdateFoldingIcon()
{
    if (m_foldingAction)
        m_foldingAction->setIcon(MakeThemeAwareIcon(GetNamedIcon(m_folded ? "fold_down 16" : "fold_up 16"), this));
}

void TRibbon::MoveQuickAccessBar(int position, bool refreshAgain)
{
    // The position is a shared option, not a member. The parent is asked to lay out as well,
    // because the place below adds a row to the ribbon's height.
    if (position != RibbonOptions().quickAccessBarPosition) {
        RibbonOptions().quickAccessBarPosition = position;
        ApplyQuickAccessBackground();
        adjustSize();
        if (parentWidget())
            QApplication::postEvent(parentWidget(), new QEvent(QEvent::LayoutRequest));
    }
    if (refreshAgain)
        ApplyQuickAccessBackground();
    new TEyeCatcher(m_quickAccessBar, true, 1000);
    if (parentWidget())
        parentWidget()->update();
    UpdateLayout();
}

void TRibbon::_SetQuickAccessBarPos(int position)
{
    MoveQuickAccessBar(position, true);
}

void TRibbon::_ToggledQuickAccessBarPos()
{
    // A place other than kQuickAccessInTitle leads there first: from kQuickAccessTitleLeft the
    // first call gives kQuickAccessInTitle and the second kQuickAccessBelow.
    const bool inTitle = RibbonOptions().quickAccessBarPosition == kQuickAccessInTitle;
    MoveQuickAccessBar(inTitle ? kQuickAccessBelow : kQuickAccessInTitle, false);
}
