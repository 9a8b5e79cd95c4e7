/*
 * Lays out a dock space with optional edge bars around it and manages the panels that hide behind
 * those bars. A panel added to a bar is entered in a map by content key, and its tab carries the
 * same key, so tab, panel and saved layout find each other. At most one panel is recorded as slid
 * out; focus changes, newly shown widgets and mouse releases lead to ShowAutoHidePanel, which
 * slides it back. The actual movement is done by SlideAutoHidePanel, which works on the panel's
 * frame and leaves the site's records alone.
 */
#include "qtx/docking/dock_site.h"

#include "qtx/docking/dock_model.h"
#include "qtx/docking/dock_space.h"
#include "qtx/docking/edge_tab_bar.h"
#include "qtx/docking/panel_frame.h"
#include "qtx/docking/panel_frame_layout.h"
#include "qtx/docking/tab_group.h"
#include "qtx/style/theme/color_theme.h"
#include "qtx/tool/effects/eye_catcher.h"
#include "qtx/tool/window_activation.h"
#include "qtx/windows/window_manager.h"

#include <QApplication>
#include <QGridLayout>
#include <QPainter>
#include <QStyle>
#include <qdrawutil.h>

namespace {

// Counts the ShowAutoHidePanel calls now on the stack, over all sites together.
int s_showNesting = 0;

bool SharesTag(const QSet<QByteArray>& tags, const QSet<QByteArray>& accepted)
{
    // One common tag is enough: {a, b} matches {b, c}. A site without accepted tags therefore
    // refuses every panel.
    return tags.intersects(accepted);
}

} // namespace

TDockSite::TDockSite(QWidget* parent, bool withEdgeBars, const QByteArray& name)
    : QWidget(parent), m_layout(new QGridLayout(this))
{
    m_layout->setSpacing(0);
    m_margin = withEdgeBars ? style()->pixelMetric(QStyle::PM_SplitterWidth, nullptr, this) : 0;
    SetAllMargins(m_margin);
    if (withEdgeBars) {
        // The grid is three by three: top and bottom bars span all columns, left and right bars
        // sit beside the dock space in the middle cell. Bars stay hidden until AddAutoHidePanel
        // gives them a tab.
        for (int side = 0; side < 4; ++side) {
            auto* bar = new TEdgeTabBar(this, this, side);
            switch (side) {
            case 0: m_layout->addWidget(bar, 1, 0); break;
            case 1: m_layout->addWidget(bar, 1, 2); break;
            case 2: m_layout->addWidget(bar, 0, 0, 1, 3); break;
            case 3: m_layout->addWidget(bar, 2, 0, 1, 3); break;
            }
            m_edgeBars.insert(side, bar);
            bar->hide();
        }
    }
    m_dockSpace = new TDockSpace(this, "DockSpace:" + name);
    m_dockSpace->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_layout->addWidget(m_dockSpace, 1, 1);
    // The signal covers the whole application, so focus moving to another of its windows is
    // noticed too.
    connect(qApp, &QApplication::focusChanged, this, &TDockSite::_FocusChanged);
}

TDockSite::~TDockSite() = default;

void TDockSite::SetAllMargins(int margin)
{
    m_layout->setContentsMargins(margin, margin, margin, margin);
}

void TDockSite::UpdateMargins()
{
    // TODO(qtx): only under a TWorkspace; under a TDocWorkspace the margin is always the splitter width, and a
    // TControlWindow with one group of two or more panels gets the margins 0, 2, 0, 0.
    if (m_dockSpace->TabGroups().size() >= 2 && !m_edgeBars.isEmpty())
        m_margin = style()->pixelMetric(QStyle::PM_SplitterWidth, nullptr, this);
    SetAllMargins(m_margin);
}

void TDockSite::paintEvent(QPaintEvent*)
{
    if (m_margin == 0)
        return;
    QPainter painter(this);
    // The line is three pixels wider than the margin, so a margin of 4 draws 7. The extra pixels
    // reach under the child widgets, which paint over their parent.
    qDrawPlainRect(&painter, 0, 0, width(), height(), GetColorTheme().windowElements.dockSplitter, m_margin + 3);
}

TAbstractTabPanel* TDockSite::ShowAutoHidePanel(const QByteArray& contentKey, bool show, bool animate)
{
    // The destructor lowers the count on each return path. Activating a window or hiding a frame
    // can move the focus and re-enter through _FocusChanged; such an inner call sees a count above
    // 1 and returns without sliding anything.
    struct TNesting {
        TNesting() { ++s_showNesting; }
        ~TNesting() { --s_showNesting; }
    } nesting;
    auto* panel = m_autoHidePanels.value(contentKey);
    if (s_showNesting > 1 || !panel)
        return panel;
    QWidget* widget = panel->Widget();
    if (!widget || !widget->isEnabled())
        return nullptr;
    if (show) {
        ActivateWindowOf(widget, true);
        // The previous panel goes first, since the site records just one as slid out.
        if (m_shownAutoHidePanel && m_shownAutoHidePanel != panel)
            SlideAutoHidePanel(m_shownAutoHidePanel, false, animate);
    }
    SlideAutoHidePanel(panel, show, animate);
    m_shownAutoHidePanel = show ? panel : nullptr;
    for (auto* bar : m_edgeBars)
        bar->update();
    return panel;
}

TPanelFrame* TDockSite::FindAutoHidePanelFrame(const QByteArray& contentKey) const
{
    auto* panel = m_autoHidePanels.value(contentKey);
    return panel && panel->Widget() ? PanelFrameOf(panel->Widget()) : nullptr;
}

void TDockSite::AddAutoHidePanel(TAbstractTabPanel* panel, int state, int side, bool animate)
{
    if (!panel)
        return;
    // SetLayout passes -1, so a restored panel is not told of a state change. Otherwise the panel
    // is notified even when the site has no bar on that side.
    if (state != -1)
        panel->NotifyContentState(state);
    auto* bar = m_edgeBars.value(side);
    if (!bar)
        return;
    const QString caption = panel->Caption(0);
    const QString fullName = panel->Caption(1);
    const int tab = bar->addTab(panel->Icon(), caption);
    if (fullName != caption)
        bar->richTitles.insert(caption, fullName);
    // The key, not the tab index, ties the tab to its panel, because indexes shift when other tabs
    // are removed.
    bar->setTabData(tab, QVariant(panel->m_id.key));
    bar->show();
    m_autoHidePanels.insert(panel->m_id.key, panel);
    panel->m_autoHideSide = side;

    // A panel that already has a frame keeps it, and only the frame's parent changes. Otherwise
    // the factory makes one; without a window manager or factory the tab exists but has no frame
    // to slide.
    TPanelFrame* frame = panel->Widget() ? PanelFrameOf(panel->Widget()) : nullptr;
    if (frame) {
        frame->setParent(m_dockSpace);
    } else {
        auto* manager = TWindowManager::Instance();
        auto* factory = manager ? manager->DockFactories().panelFrameFactory.get() : nullptr;
        frame = factory ? factory->CreatePanelFrame(m_dockSpace, panel) : nullptr;
    }
    if (frame) {
        frame->setFloating(false);
        frame->frameLayout()->setFoldExtent(0);
        frame->setPanel(panel);
        // Each dimension takes the larger value: a hint of 200x150 and a widget of 300x100 give
        // 300x150. Without a widget the invalid QSize leaves the hint as it is.
        frame->resize(frame->sizeHint().expandedTo(panel->Widget() ? panel->Widget()->size() : QSize()));
        frame->hide();
    }
    if (animate) {
        SlideAutoHidePanel(panel, false, false);
        SlideAutoHidePanel(panel, true, true);
        // SlideAutoHidePanel does not record the panel, so this must be set here for a later focus
        // change to slide it back.
        m_shownAutoHidePanel = panel;
        if (auto* manager = TWindowManager::Instance()) {
            const QRect rect = bar->tabRect(tab);
            // QRect's bottom right corner is inclusive, so mapping both corners keeps the size: a
            // tab 80 wide from 0 ends at 79 and is 80 wide again.
            manager->HiliteRect(QRect(bar->mapToGlobal(rect.topLeft()), bar->mapToGlobal(rect.bottomRight())), 1000);
        }
    }
}

bool TDockSite::RemoveFromEdgeTabBar(TEdgeTabBar* bar, TAbstractTabPanel* panel, int mode)
{
    if (!bar || !panel)
        return false;
    // Nothing has been changed if the panel is not on this bar, which lets RemoveAutoHidePanel try
    // one bar after another.
    const int tab = bar->IndexOfKey(panel->m_id.key);
    if (tab < 0)
        return false;
    bar->removeTab(tab);
    if (bar->count() == 0)
        bar->hide();
    m_autoHidePanels.remove(panel->m_id.key);
    if (m_shownAutoHidePanel == panel)
        m_shownAutoHidePanel = nullptr;
    panel->m_autoHideSide = 4;
    if (mode == 1 && panel->Widget()) {
        TPanelFrame* frame = PanelFrameOf(panel->Widget());
        // Deleting a QWidget deletes its children, so the panel's widget must leave the frame
        // first. It has no parent afterwards, and the caller has to place it. Modes other than 1
        // leave the frame in place.
        panel->Widget()->setParent(nullptr);
        delete frame;
    }
    return true;
}

int TDockSite::RemoveAutoHidePanel(TAbstractTabPanel* panel, int mode)
{
    for (auto it = m_edgeBars.begin(); it != m_edgeBars.end(); ++it) {
        // The answer is the side the panel was taken from, or -1 when no bar held it.
        if (RemoveFromEdgeTabBar(it.value(), panel, mode))
            return it.key();
    }
    return -1;
}

TEdgeTabBar* TDockSite::FindEdgeTabBar(const TAbstractTabPanel* panel) const
{
    if (!panel)
        return nullptr;
    for (int side = 0; side < 4; ++side) {
        auto* bar = m_edgeBars.value(side);
        if (bar && bar->IndexOfKey(panel->m_id.key) >= 0)
            return bar;
    }
    return nullptr;
}

TAbstractTabPanel* TDockSite::RevealPanel(const QByteArray& contentKey, bool eyeCatcher)
{
    auto* panel = m_dockSpace->FindTabPanel(contentKey);
    if (!panel)
        return nullptr;
    // The tab is made current and its blank state cleared before the window is activated. A panel
    // without a group skips this step.
    if (auto* group = panel->m_group) {
        const int index = group->tg_indexOf(panel);
        group->tg_setCurrentIndex(index);
        group->tg_setTabBlank(index, false);
    }
    if (QWidget* widget = panel->Widget()) {
        ActivateWindowOf(widget, true);
        if (eyeCatcher)
            new TEyeCatcher(widget, false, 500);
    }
    return panel;
}

void TDockSite::AddAcceptedTags(const QSet<QByteArray>& tags, bool alsoControlWindowTags)
{
    // Tags accumulate over calls; nothing is replaced.
    m_acceptedTags.unite(tags);
    if (alsoControlWindowTags)
        m_controlWindowTags.unite(tags);
}

void TDockSite::SetId(const QUuid& id)
{
    if (id == m_id)
        return;
    // TODO(qtx): give the new identifier to the file tab groups that carry the old one as their file item.
    m_id = id;
}

bool TDockSite::AcceptsDockable(const TAbstractDockable* dockable) const
{
    if (!dockable)
        return false;
    if (auto* panel = dynamic_cast<const TAbstractTabPanel*>(dockable))
        return SharesTag(panel->m_id.tags, m_acceptedTags);
    if (auto* group = dynamic_cast<const TAbstractTabGroup*>(dockable)) {
        // An empty group has no tags to compare, so the dock space's own flag decides.
        if (group->tg_numTabs() == 0)
            return m_dockSpace->m_acceptsEmptyTabGroups;
        // The first tab speaks for the whole group. Its content identity is used instead of its
        // panel, so a placeholder tab can be judged as well.
        return SharesTag(group->tg_tabContentId(0).tags, m_acceptedTags);
    }
    if (auto* center = dynamic_cast<const TAbstractCenter*>(dockable))
        return SharesTag(center->m_id.tags, m_acceptedTags);
    return false;
}

void TDockSite::GetLayout(TDockSiteLayout& layout) const
{
    m_dockSpace->SaveLayout(layout.dockSpace);
    // Entries are appended by side and then by tab order, and SetLayout adds them in that same
    // order, which rebuilds the bars as they were. The list is not cleared, so the caller should
    // pass an empty one.
    for (int side = 0; side < 4; ++side) {
        auto* bar = m_edgeBars.value(side);
        for (int tab = 0; bar && tab < bar->count(); ++tab) {
            auto* panel = m_autoHidePanels.value(bar->tabData(tab).toByteArray());
            if (!panel)
                continue;
            QWidget* widget = panel->Widget();
            layout.autoHide.append({ContentEntryOf(*panel), side, widget ? widget->frameGeometry() : QRect()});
        }
    }
}

void TDockSite::SetLayout(const TDockSiteLayout& layout, bool withPlaceholders, bool blockTabSignals)
{
    m_dockSpace->RestoreLayout(layout.dockSpace, withPlaceholders, blockTabSignals);
    auto* manager = TWindowManager::Instance();
    auto* factory = manager ? manager->DockFactories().tabPanelFactory.get() : nullptr;
    if (!factory)
        return;
    for (const auto& entry : layout.autoHide) {
        bool deferred = false;
        auto* panel = dynamic_cast<TAbstractTabPanel*>(factory->CreateTabPanel(entry.content, &deferred));
        // No placeholder tabs are made on edge bars: content whose panel is deferred is left out
        // here.
        if (!panel)
            continue;
        // Must come before AddAutoHidePanel, which reads the widget's size when it sizes the
        // frame.
        if (QWidget* widget = panel->Widget())
            widget->setGeometry(entry.rect);
        panel->RestoreContentData(entry.content.customData);
        AddAutoHidePanel(panel, -1, entry.side, false);
    }
}

void TDockSite::_FocusChanged(QWidget*, QWidget* newWidget)
{
    // A null new widget means that no widget of the application has the focus, for example after
    // switching to another program; the panel then stays out.
    if (!newWidget || !m_shownAutoHidePanel)
        return;
    QWidget* panelWidget = m_shownAutoHidePanel->Widget();
    // isAncestorOf stops at window borders, so focus in a dialog opened from the panel counts as
    // outside.
    if (panelWidget && (newWidget == panelWidget || panelWidget->isAncestorOf(newWidget)))
        return;
    ShowAutoHidePanel(m_shownAutoHidePanel->m_id.key, false, true);
}

TDockSite* TDockSite::WorkspaceSiteOf(QWidget* window)
{
    // TODO(qtx): ask only a TWorkspace or TControlWindow for its dock site.
    if (!window)
        return nullptr;
    for (auto* site : window->findChildren<TDockSite*>()) {
        // findChildren also descends into child windows, so a site is accepted only if it belongs
        // to this very window.
        if (site->window() == window && site->m_shownAutoHidePanel)
            return site;
    }
    return nullptr;
}

void TDockSite::SlideBackUnlessInside(QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    TPanelFrame* frame = PanelFrameOf(widget);
    // Only a frame embedded in another window counts as inside; a frame that is a window itself
    // does not stop the slide.
    if (frame && !frame->isWindow())
        return;
    if (m_shownAutoHidePanel)
        ShowAutoHidePanel(m_shownAutoHidePanel->m_id.key, false, true);
}

void TDockSite::CheckAutoHideOnShow(QObject* object, bool windowsOnly)
{
    auto* manager = TWindowManager::Instance();
    // Leaves early while no docked frame is shown, which avoids searching the widget tree for each
    // event.
    if (!manager || manager->ShownDockedFrameCount() <= 0)
        return;
    auto* widget = qobject_cast<QWidget*>(object);
    while (widget) {
        if (windowsOnly && !widget->isWindow())
            return;
        QWidget* window = widget->window();
        // Tool tips come and go by themselves and must not push the panel back.
        if (!window || window->windowType() == Qt::ToolTip)
            return;
        if (auto* site = WorkspaceSiteOf(window)) {
            // The original object is passed, not the window reached by climbing, so the inside
            // test concerns what was really shown.
            site->SlideBackUnlessInside(object);
            return;
        }
        // The restriction applies to the starting object only. A window's parent is often an
        // ordinary widget, and with the flag still set the climb would end there.
        windowsOnly = false;
        widget = window->parentWidget();
    }
}

void TDockSite::CheckAutoHideOnMouseRelease(QObject* object, const QPoint& localPos)
{
    auto* manager = TWindowManager::Instance();
    if (!manager || manager->ShownDockedFrameCount() <= 0)
        return;
    if (auto* bar = qobject_cast<TEdgeTabBar*>(object)) {
        const int tab = bar->tabAt(localPos);
        // A release on an enabled tab does not slide the panel back here; one on a disabled tab or
        // on the empty part of the bar does.
        if (tab >= 0 && bar->isTabEnabled(tab))
            return;
    }
    auto* widget = qobject_cast<QWidget*>(object);
    if (auto* site = widget ? WorkspaceSiteOf(widget->window()) : nullptr)
        site->SlideBackUnlessInside(object);
}

void SlideAutoHidePanel(TAbstractTabPanel* panel, bool show, bool animate)
{
    QWidget* widget = panel ? panel->Widget() : nullptr;
    // The frame must be the direct parent of the panel's widget; otherwise the call does nothing.
    auto* frame = widget ? qobject_cast<TPanelFrame*>(widget->parentWidget()) : nullptr;
    if (!frame)
        return;
    const auto* manager = TWindowManager::Instance();
    const bool animated = animate && manager && manager->AnimatesAutoHideWindows();
    if (show) {
        // While a slide is running in either direction the frame keeps its position and is only
        // told to slide in, even if no animation was asked for.
        if (frame->IsProgressiveHideRunning() || frame->IsProgressiveShowRunning()) {
            frame->showProgressive(true);
            return;
        }
        TDockSite* site = nullptr;
        for (QWidget* w = frame->parentWidget(); w && !site; w = w->parentWidget())
            site = qobject_cast<TDockSite*>(w);
        if (!site)
            return;
        // The frame is a child of the dock space, so positions are relative to it. In a space 800
        // wide, a frame of 200 on side 1 goes to x = 600; sides 0 and 2 start at the origin.
        const QSize space = site->DockSpace()->size();
        if (panel->m_autoHideSide == 1)
            frame->move(space.width() - frame->width(), 0);
        else if (panel->m_autoHideSide == 3)
            frame->move(0, space.height() - frame->height());
        else
            frame->move(0, 0);
        if (animated)
            frame->showProgressive(true);
        else
            frame->show();
        // Puts the frame above its siblings in the dock space, which would otherwise cover it.
        frame->raise();
        return;
    }
    // A request to hide is ignored while the frame is still sliding in, and there is nothing to do
    // once it is invisible.
    if (frame->IsProgressiveShowRunning() || !frame->isVisible())
        return;
    if (animated)
        frame->showProgressive(false);
    else
        frame->hide();
}
