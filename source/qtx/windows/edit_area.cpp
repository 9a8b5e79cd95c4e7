/*
 * Runs the central area in which documents are shown as tabs. A stack holds dock sites identified
 * by file group, and each dock site holds the tab groups of its file group. The project drives the
 * area through the signals connected in ConnectProject: activating, closing or re-keying a file
 * group changes the tab bar and the stack, and layouts are written back into the file group before
 * it changes. Most operations on tab groups work on m_currentDockSite and keep m_activeTabGroup in
 * step with it. SetupQuickAccessBar has to run first, because it creates the grid, the tab bar and
 * the stack that the other methods use.
 */
#include "qtx/windows/edit_area.h"

#include "base/streams/tagged_output_stream.h"
#include "qtx/application/gui_application.h"
#include "qtx/commands/action.h"
#include "qtx/docking/dock_layout.h"
#include "qtx/docking/dock_site.h"
#include "qtx/docking/dock_space.h"
#include "qtx/docking/file_tab_group.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_view.h"
#include "qtx/documents/document.h"
#include "qtx/menus/menu_entries.h"
#include "qtx/ribbon/ribbon.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/tool/transfer/drag.h"
#include "qtx/windows/app_main_window.h"
#include "qtx/windows/file_group_tab_bar.h"
#include "qtx/windows/file_tab_group_menus.h"
#include "qtx/windows/window_manager.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QDropEvent>
#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QStackedWidget>
#include <QTabBar>

#include <cmath>

namespace {

// A QPointer turns null when the area is destroyed, so the next GetEditArea call builds a new one
// instead of returning a dangling pointer.
QPointer<TEditArea>& EditAreaPointer()
{
    static QPointer<TEditArea> area;
    return area;
}

TProject* Project()
{
    return TProject::GetInstance();
}

} // namespace

TEditArea* TEditArea::GetEditArea()
{
    if (!EditAreaPointer())
        EditAreaPointer() = new TEditArea(nullptr);
    return EditAreaPointer();
}

// The first area constructed registers itself as the shared one, whether GetEditArea or other code
// creates it. The reset handler is connected only if a project exists at this moment.
TEditArea::TEditArea(QWidget* parent) : TAbstractEditArea(parent)
{
    if (!EditAreaPointer())
        EditAreaPointer() = this;
    connect(qApp, &QApplication::focusChanged, this, &TEditArea::_FocusChanged);
    if (TProject* project = Project())
        connect(project, &TProject::signalProjectReset, this, [this] { m_forceActivation = true; });
    setAcceptDrops(true);
}

TEditArea::~TEditArea() = default;

// The cast is unchecked, so m_activeDocument must hold nothing but a TDocument or null.
TDocument* TEditArea::ActiveDocument() const
{
    return static_cast<TDocument*>(m_activeDocument.data());
}

// Takes a share of the available screen that shrinks as the screen grows, with a floor of 800 by
// 580. For 1920 by 1040 the shares are 960 and 520, and the height is raised to 580. For 3840 by
// 2100 the factors 0.4 and 0.3 give 1536 by 630.
QSize TEditArea::MinimumSizeFor(const QSize& available)
{
    const int w = available.width();
    const int h = available.height();
    const float heightFactor = h < 1201 ? 0.5f : h < 1601 ? 0.4f : 0.3f;
    const float widthFactor = w < 1921 ? 0.5f : 0.4f;
    const int width = int(std::lround(float(w) * widthFactor));
    const int height = int(std::lround(float(h) * heightFactor));
    return {std::max(width, 800), std::max(height, 580)};
}

// The main workspace must be set beforehand, since it supplies the ribbon and the transport bar;
// without it both are left out. ArrangeLayout comes after all the parts exist because it places
// them in the grid, and ConnectProject comes last because it also connects the tab bar.
void TEditArea::SetupQuickAccessBar()
{
    if (QApplication::desktop())
        m_minimumSize = MinimumSizeFor(QApplication::desktop()->availableGeometry(this).size());
    m_grid = new QGridLayout(this);
    m_grid->setSpacing(0);
    m_grid->setContentsMargins(7, 0, 7, 3);
    m_fileGroupTabBar = new TFileGroupTabBar(this);
    m_fileGroupTabPosition = TFileGroupTabBar::Position();
    if (m_mainWorkspace)
        m_ribbon = m_mainWorkspace->CreateRibbonControl(this);
    // Minimising the ribbon moves the header that paintEvent measures from. The request is posted,
    // so it is handled after the ribbon has finished its own change, and event() answers it with a
    // repaint.
    if (auto* ribbon = qobject_cast<TRibbon*>(m_ribbon))
        connect(ribbon, &TRibbon::signalMinimizeChanged, this,
                [this] { QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest)); });
    SetupCommandBar();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_currentDockSite = CreateDockSite();
    m_stack = new QStackedWidget(this);
    m_stack->addWidget(m_currentDockSite);
    m_stack->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    if (m_mainWorkspace)
        m_transportBar = m_mainWorkspace->CreateTransportBar(this);
    if (m_transportBar)
        m_transportBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    ArrangeLayout(m_fileGroupTabPosition, m_transportBarPosition);
    ConnectProject();
}

// Without a project nothing is connected, not even the tab bar at the end. The signals sent before
// a change lead to the save slots, so that the layout is read while the dock site still shows it.
void TEditArea::ConnectProject()
{
    TProject* project = Project();
    if (!project)
        return;
    connect(project, &TProject::signalInsertedFileItem, this, &TEditArea::_InsertedFileItem);
    connect(project, &TProject::signalReloadedDocument, this, &TEditArea::_InsertedFileItem);
    connect(project, &TProject::signalAboutToSaveActiveFileGroup, this, &TEditArea::_SaveLayout);
    connect(project, &TProject::signalAboutToChangeActiveFileGroup, this, &TEditArea::_SaveLayout);
    connect(project, &TProject::signalAboutToCloseFileGroup, this, &TEditArea::_SaveLayoutOf);
    connect(project, &TProject::signalNeedUpdatedFileGroupLayout, this, &TEditArea::_SaveLayoutOf);
    connect(project, &TProject::signalActivatedFileGroup, this, &TEditArea::FileGroupActivated);
    connect(project, &TProject::signalAddedFileGroup, this, &TEditArea::FileGroupAdded);
    connect(project, &TProject::signalClosedFileGroup, this, &TEditArea::FileGroupClosed);
    connect(project, &TProject::signalRecreatedFileGroupKey, this, &TEditArea::FileGroupRekeyed);
    connect(project, &TProject::signalClosedFileGroupItem, this, &TEditArea::_ClosedProjectItem);
    connect(project, &TProject::signalActivatedFileItem, this, &TEditArea::_ActivatedFileItem);
    connect(project, &TProject::signalReplacingFileItem, this,
            [this] { emit signalNewFocusedDocument(ActiveDocument(), nullptr); });
    connect(m_fileGroupTabBar->TabBar(), &QTabBar::currentChanged, this, &TEditArea::FileGroupTabSelected);
    // TODO(shell): connect the audio device mediator's signalPlaybackStartOrStopped to _PlaybackStartedOrStopped.
}

// Empty tab groups must be accepted here, because CreateTabGroup docks a group before it has any
// tabs and Split can leave the new one empty.
TDockSite* TEditArea::CreateDockSite()
{
    auto* site = new TDockSite(this, false, "EditArea");
    site->AddAcceptedTags({"File"}, false);
    site->DockSpace()->m_acceptsEmptyTabGroups = true;
    site->DockSpace()->m_shareSizes = true;
    return site;
}

// Finds the site by its id, which therefore has to follow a changed file group key. The index is
// set to -1 first, so a caller can rely on it after a miss; before the stack exists the result is
// null.
TDockSite* TEditArea::FindDockSite(const TFileGroupId& key, int* index) const
{
    if (index)
        *index = -1;
    for (int i = 0; m_stack && i < m_stack->count(); ++i)
        if (auto* site = qobject_cast<TDockSite*>(m_stack->widget(i)); site && site->Id() == key) {
            if (index)
                *index = i;
            return site;
        }
    return nullptr;
}

// Rebuilds the grid from nothing for the two positions. The file group tabs go left for 0, right
// for 1, below the stack for 3 and above it otherwise, hidden for -1. The transport bar goes above
// the ribbon for 2, directly below it for 5 and to the bottom for 3; other values hide it.
void TEditArea::ArrangeLayout(int fileGroupTabPosition, int transportBarPosition)
{
    m_fileGroupTabPosition = fileGroupTabPosition;
    m_transportBarPosition = transportBarPosition;
    m_fileGroupTabBar->setVisible(fileGroupTabPosition != -1);
    m_fileGroupTabBar->SetPosition(fileGroupTabPosition);
    if (m_transportBar) {
        m_transportBar->setVisible(transportBarPosition != -1);
        m_transportBar->setContentsMargins(0, transportBarPosition == 3 ? 5 : 2, 0, transportBarPosition == 3 ? 0 : 2);
        m_transportBar->setAutoFillBackground(transportBarPosition == 2 || transportBarPosition == 5);
    }
    // Taken out first because a widget is about to get a new cell. On the first call none is in
    // the grid yet, which removeWidget tolerates.
    for (QWidget* widget :
         {m_ribbon, static_cast<QWidget*>(m_fileGroupTabBar), static_cast<QWidget*>(m_stack), m_transportBar})
        if (widget)
            m_grid->removeWidget(widget);
    const bool left = fileGroupTabPosition == 0;
    const bool right = fileGroupTabPosition == 1;
    // Tabs at the side need a second column, and full-width rows must then span both. With tabs
    // left and the transport bar at 3, the ribbon takes row 0 across two columns, tabs and stack
    // share row 1, and the bar takes row 2.
    const int span = left || right ? 2 : 1;
    int row = 0;
    // Uses up a row only for a widget that exists, so a missing ribbon or transport bar leaves no
    // gap in the numbering.
    auto addFull = [&](QWidget* widget) {
        if (widget)
            m_grid->addWidget(widget, row++, 0, 1, span);
    };
    QWidget* bar = m_transportBar;
    const bool barPlaced = transportBarPosition == 2 || transportBarPosition == 3 || transportBarPosition == 5;
    if (transportBarPosition == 2)
        addFull(bar);
    addFull(m_ribbon);
    if (transportBarPosition == 5)
        addFull(bar);
    if (left) {
        m_grid->addWidget(m_fileGroupTabBar, row, 0);
        m_grid->addWidget(m_stack, row++, 1);
    } else if (right) {
        m_grid->addWidget(m_stack, row, 0);
        m_grid->addWidget(m_fileGroupTabBar, row++, 1);
    } else if (fileGroupTabPosition == 3) {
        addFull(m_stack);
        addFull(m_fileGroupTabBar);
    } else {
        // Also reached for -1. The tab bar is placed but hidden, and a hidden widget takes no room
        // in the grid.
        addFull(m_fileGroupTabBar);
        addFull(m_stack);
    }
    if (transportBarPosition == 3)
        addFull(bar);
    if (bar && !barPlaced)
        bar->hide();
    m_grid->invalidate();
    m_grid->update();
}

// Gives the strip of the ribbon's tab bar over the full width of this area, or an invalid
// rectangle without a visible ribbon, which paintEvent checks for. A transport bar above the
// ribbon pushes the strip down by its height.
QRect TEditArea::GetHeaderRect()
{
    auto* ribbon = qobject_cast<TRibbon*>(m_ribbon);
    if (!ribbon || !ribbon->isVisible())
        return {};
    const QRect& header = ribbon->TabBarRect();
    const int t =
        m_transportBarPosition == 2 && m_transportBar && m_transportBar->isVisible() ? m_transportBar->height() : 0;
    return QRect(QPoint(0, header.top() + t), QPoint(width() - 1, header.bottom() + t - 4));
}

// The name is written only when a factory is found; otherwise it keeps the caller's value and the
// icon is null.
QIcon TEditArea::GetDocTypeIcon(QString* name)
{
    TDocManager* manager = TDocManager::GetInstance();
    TDocFactory* factory = manager && m_currentDocType ? manager->GetFactory(m_currentDocType) : nullptr;
    if (!factory)
        return {};
    if (name)
        *name = factory->displayName;
    return factory->GetIcon(this);
}

// Shows the icon of the current document type, or the application's own when there is no type or
// no factory for it. The corner widget and the layout are redone afterwards because the logo
// shares the ribbon with them.
void TEditArea::SetLogoPixmap()
{
    auto* ribbon = qobject_cast<TRibbon*>(m_ribbon);
    if (!ribbon)
        return;
    TDocManager* manager = TDocManager::GetInstance();
    TDocFactory* factory = manager && m_currentDocType ? manager->GetFactory(m_currentDocType) : nullptr;
    const QIcon icon = factory ? factory->GetIcon(this) : GetNamedIcon("Sonarix 32");
    ribbon->SetLogo(icon.pixmap(48, 48, QIcon::Normal, QIcon::Off), 10);
    ribbon->PlaceCornerWidget();
    ribbon->UpdateLayout();
    ribbon->updateGeometry();
}

QSize TEditArea::minimumSizeHint() const
{
    const QSize base = QWidget::minimumSizeHint();
    // Takes the larger value in each dimension, so the screen-based minimum cannot undercut what
    // the layout asks for.
    return TrialMinimumSize(*this, base.expandedTo(m_minimumSize));
}

bool TEditArea::event(QEvent* event)
{
    // The painted background depends on where the ribbon and the transport bar end, so a new
    // layout needs a repaint even if this widget keeps its size.
    if (event->type() == QEvent::LayoutRequest)
        update();
    return TAbstractEditArea::event(event);
}

void TEditArea::paintEvent(QPaintEvent* event)
{
    TAbstractEditArea::paintEvent(event);
    QPainter painter(this);
    const QRect header = GetHeaderRect();
    // GetHeaderRect ends 4 pixels above the tab bar's bottom, so adding 5 starts the fill on the
    // row just below it: a tab bar ending at 29 gives a header ending at 25 and a fill from 30.
    // Without a header the fill starts at 5.
    const int top = header.isValid() ? header.bottom() + 5 : 5;
    int bottom = height() - 2;
    if (m_transportBarPosition == 3 && m_transportBar && m_transportBar->isVisible())
        bottom -= m_transportBar->height();
    // Both corners are inclusive, which leaves 5 free pixels on either side. The grid's side
    // margins are 7, so 2 pixels of this colour show beside the contents.
    painter.fillRect(QRect(QPoint(5, top), QPoint(width() - 6, bottom)), palette().mid());
}

void TEditArea::changeEvent(QEvent* event)
{
    // The logo is a pixmap rendered once from an icon, so it has to be made again for a new style.
    if (event->type() == QEvent::StyleChange)
        SetLogoPixmap();
    TAbstractEditArea::changeEvent(event);
}

// Writes the dock tree of the current site as a binary tagged stream. An exception on the way ends
// in an empty array, the same answer as without a dock site, so callers cannot tell the two apart.
QByteArray TEditArea::SaveContentData() const
{
    if (!m_currentDockSite)
        return {};
    try {
        TDockAreaLayout node;
        m_currentDockSite->DockSpace()->SaveLayout(node);
        TTaggedOutputStream stream(ETaggedEncoding::Binary, "Center");
        node.Write(stream, "sta", 0);
        stream.Finish();
        return stream.ToByteArray();
    } catch (...) {
        return {};
    }
}

// File groups

QTabBar* TEditArea::FileGroupTabBar() const
{
    return m_fileGroupTabBar ? m_fileGroupTabBar->TabBar() : nullptr;
}

void TEditArea::AddFileGroupTab(const TFileGroup& group)
{
    m_fileGroupTabBar->AddFileGroupTab(&group, false);
}

int TEditArea::FileGroupTabIndex(const TFileGroupId& key) const
{
    return m_fileGroupTabBar->IndexOfFileGroup(key);
}

void TEditArea::FileGroupAdded(const TFileGroupId& key)
{
    if (TFileGroup* group = Project() ? Project()->FindFileGroup(key) : nullptr)
        AddFileGroupTab(*group);
}

// Removes the tab and then the dock site. The last site in the stack is cleared and kept, so
// m_currentDockSite still points to a usable one.
void TEditArea::FileGroupClosed(const TFileGroupId& key)
{
    if (const int tab = FileGroupTabIndex(key); tab >= 0)
        m_fileGroupTabBar->TabBar()->removeTab(tab);
    int index = -1;
    TDockSite* site = FindDockSite(key, &index);
    if (!site)
        return;
    if (m_stack->count() > 1) {
        // removeWidget does not delete the site, so it is deleted separately. That happens later,
        // after the current site has been replaced and control is back in the event loop.
        m_stack->removeWidget(site);
        if (site == m_currentDockSite) {
            m_currentDockSite = qobject_cast<TDockSite*>(m_stack->widget(0));
            m_stack->setCurrentWidget(m_currentDockSite);
        }
        site->deleteLater();
    } else {
        site->DockSpace()->Clear();
    }
}

// Tab and dock site are both looked up by key, so both have to change together; otherwise a later
// activation or closing would miss one of them.
void TEditArea::FileGroupRekeyed(const TFileGroupId& oldKey, const TFileGroupId& newKey)
{
    m_fileGroupTabBar->ReplaceTabKey(oldKey, newKey);
    if (TDockSite* site = FindDockSite(oldKey))
        site->SetId(newKey);
}

void TEditArea::FileGroupTabSelected(int index)
{
    TProject* project = Project();
    // QTabBar reports -1 when its last tab goes.
    if (!project || index < 0)
        return;
    const TFileGroup* group = m_fileGroupTabBar->FileGroupAt(index);
    // Ends the circle between tab bar and project: FileGroupActivated sets the current tab, and a
    // resulting change signal finds the group already active.
    if (!group || project->ActiveFileGroupKey() == group->Key())
        return;
    project->ActivateFileGroup(group->Key());
}

// Stores the layout of the group being left, then selects the tab of the new group and has its tab
// groups built. It relies on m_currentDockSite still showing the old group on entry. If the new
// key has no tab, nothing is built, though the old layout has been stored.
void TEditArea::FileGroupActivated(const TFileGroupId& oldKey, const TFileGroupId& newKey)
{
    TProject* project = Project();
    if (!project)
        return;
    const TDockSiteLayout* previous = nullptr;
    TDockSiteLayout saved;
    if (TFileGroup* old = project->FindFileGroup(oldKey); old && m_currentDockSite) {
        old->Layout() = {};
        m_currentDockSite->GetLayout(old->Layout());
        old->Layout().id = old->Key();
        TFileGroup* active = project->ActiveFileGroup();
        // A new group of kind 1 takes over the arrangement of the one before it. Resetting the
        // kind to 0 makes this happen once.
        if (active && active->InitialKind() == 1) {
            active->SetInitialKind(0);
            // A copy on the stack, so the pointer to it is good for the duration of this method
            // and must not be kept by the method called below.
            saved = old->Layout();
            previous = &saved;
        }
    }
    const int tab = FileGroupTabIndex(newKey);
    if (tab < 0)
        return;
    m_fileGroupTabBar->SetCurrentTab(tab, true);
    TFileGroup* group = project->FindFileGroup(newKey);
    InstantiateActiveProjectTabGroups(previous, group ? group->CurrentItem() : TFileItemId(), false);
}

void TEditArea::_SaveLayout()
{
    if (TProject* project = Project())
        _SaveLayoutOf(project->ActiveFileGroup());
}

void TEditArea::_SaveLayoutOf(TFileGroup* group)
{
    if (!group || !m_currentDockSite)
        return;
    // Reset first, so that GetLayout fills an empty layout and not the remains of an earlier save.
    // The id is set afterwards to bind the result to the key of this file group.
    group->Layout() = {};
    m_currentDockSite->GetLayout(group->Layout());
    group->Layout().id = group->Key();
}

void TEditArea::NewFileGroup(int kind)
{
    if (m_mainWorkspace)
        if (QWidget* backstage = m_mainWorkspace->GetBackstageView())
            backstage->hide();
    if (TProject* project = Project())
        project->NewFileGroup(kind, QUuid::createUuid(), true);
}

// Tab groups

QList<TFileTabGroup*> TEditArea::FileTabGroups() const
{
    QList<TFileTabGroup*> groups;
    if (m_currentDockSite)
        for (TAbstractTabGroup* group : m_currentDockSite->DockSpace()->TabGroups())
            if (auto* file = dynamic_cast<TFileTabGroup*>(group))
                groups.append(file);
    return groups;
}

// Creates a group through the registered factory and docks it on the given side of the target, or
// of the dock space when the target is null. Returns null without a factory or when the factory
// makes another kind of group, so callers have to check. A precedence of 0 means no options
// record.
TFileTabGroup* TEditArea::CreateTabGroup(TDockSpace* space, int precedence, TAbstractDockArea* target, int side)
{
    auto* manager = TWindowManager::Instance();
    ITabGroupFactory* factory = manager ? manager->DockFactories().tabGroupFactory.get() : nullptr;
    if (!factory)
        return nullptr;
    const QByteArray key = QUuid::createUuid().toByteArray();
    const QByteArray options = precedence ? TFileTabGroup::OptionsRecord(precedence) : QByteArray();
    auto* group = dynamic_cast<TFileTabGroup*>(factory->CreateTabGroup(space, key, options));
    if (!group)
        return nullptr;
    TDockLocation location;
    location.area = target ? target : space;
    location.side = side;
    location.index = -1;
    location.groupKey = space->m_key;
    location.placement = kTabPlacementLast;
    space->Dock(group, location);
    if (TProject* project = Project())
        group->SetFileGroupId(project->ActiveFileGroupKey());
    return group;
}

// Starts with one group and adds more by kind, each on a side of the space or of another group.
// For kind 5 the first group gets precedence 2, a second is docked below it, and a third goes to
// the right of that second one, giving one area above two. Kinds not listed keep the single group.
void TEditArea::CreateInitialArrangement(TDockSpace* space, int kind, const TDockSiteLayout* previous)
{
    if (kind == 1 && previous && !previous->dockSpace.children.isEmpty()) {
        m_currentDockSite->SetLayout(*previous, false, false);
        // A stored layout may yield no tab groups; then the method goes on, so that the area ends
        // up with somewhere to put a document.
        if (!space->TabGroups().isEmpty())
            return;
    }
    TFileTabGroup* a = CreateTabGroup(space, kind >= 5 ? 2 : 0, nullptr, 4);
    switch (kind) {
    case 3: CreateTabGroup(space, 1, space, 3); break;
    case 4: CreateTabGroup(space, 1, space, 1); break;
    case 5:
        if (TFileTabGroup* b = CreateTabGroup(space, 1, space, 3))
            CreateTabGroup(space, 0, b, 1);
        break;
    case 6:
        CreateTabGroup(space, 1, space, 3);
        CreateTabGroup(space, 0, space, 3);
        break;
    case 7:
        CreateTabGroup(space, 1, space, 3);
        CreateTabGroup(space, 0, space, 0);
        break;
    default: break;
    }
    Q_UNUSED(a)
}

void TEditArea::TagTabGroupsWithFileGroup(TDockSpace* space)
{
    TProject* project = Project();
    if (!space || !project)
        return;
    for (TAbstractTabGroup* group : space->TabGroups())
        if (auto* file = dynamic_cast<TFileTabGroup*>(group))
            file->SetFileGroupId(project->ActiveFileGroupKey());
}

void TEditArea::RefreshTabGroups()
{
    for (TFileTabGroup* group : FileTabGroups())
        group->UpdateButtons();
}

// The tab index is written only on success. A null item is turned away before the search.
TFileTabGroup* TEditArea::TabGroupWithItem(TDockSpace* space, const TFileItemId& item, int* tab) const
{
    if (!space || item.isNull())
        return nullptr;
    for (TAbstractTabGroup* group : space->TabGroups())
        if (auto* file = dynamic_cast<TFileTabGroup*>(group))
            if (const int index = file->TabIndexOfUuid(item); index >= 0) {
                if (tab)
                    *tab = index;
                return file;
            }
    return nullptr;
}

TFileTabGroup* TEditArea::FindTabGroupOfFileItem(const TFileItemId& item)
{
    return m_currentDockSite ? TabGroupWithItem(m_currentDockSite->DockSpace(), item, nullptr) : nullptr;
}

QByteArray TEditArea::FindHostTabGroupKey(const TFileGroupId& fileGroup, int kindBits)
{
    if (fileGroup.isNull()) {
        // With no file group given, the other overload searches everywhere and falls back to a
        // forced match. The group it finds is of no interest here.
        TFileGroupId found;
        return FindHostTabGroupKey(EDocType(kindBits), true, &found);
    }
    if (TDockSite* site = FindDockSite(fileGroup)) {
        TFileTabGroup* host = FindBestTabGroupToHostDocument(*site->DockSpace(), EDocType(kindBits), true, nullptr);
        return host ? host->m_key : QByteArray();
    }
    // A group whose dock site is not built yet is searched in its stored layout.
    TFileGroup* group = Project() ? Project()->FindFileGroup(fileGroup) : nullptr;
    if (!group)
        return {};
    int affinity = 0;
    return TFileTabGroup::FindTabGroupKeyForKinds(group->Layout().dockSpace, kindBits, true, &affinity);
}

// Looks for the best host in rounds, one affinity level at a time, so a better match in a distant
// file group beats a weaker one in the current site. If the current site offers level 2 and
// another offers level 1, the first round already returns the other. With force, a last round
// accepts a host in a built site whatever its affinity.
QByteArray TEditArea::FindHostTabGroupKey(EDocType type, bool force, TFileGroupId* fileGroup)
{
    const auto tryLevel = [&](int level, bool f) -> QByteArray {
        // The current site goes first, which makes it win among equal matches.
        QList<TDockSite*> sites;
        if (m_currentDockSite)
            sites.append(m_currentDockSite);
        for (int i = 0; m_stack && i < m_stack->count(); ++i)
            if (auto* site = qobject_cast<TDockSite*>(m_stack->widget(i)); site && site != m_currentDockSite)
                sites.append(site);
        for (TDockSite* site : sites) {
            EFileTabGroupAffinity affinity = kAffinityNone;
            TFileTabGroup* host = FindBestTabGroupToHostDocument(*site->DockSpace(), type, f, &affinity);
            if (host && (f || affinity == level)) {
                if (fileGroup)
                    *fileGroup = site->Id();
                return host->m_key;
            }
        }
        TProject* project = Project();
        for (size_t i = 0; project && i < project->FileGroups().size(); ++i) {
            TFileGroup& group = *project->FileGroups()[i];
            // A group with a dock site was searched above in its live state; its stored layout may
            // be older.
            if (FindDockSite(group.Key()))
                continue;
            int affinity = 0;
            const QByteArray key =
                TFileTabGroup::FindTabGroupKeyForKinds(group.Layout().dockSpace, type, level == 3 && f, &affinity);
            if (!key.isEmpty() && affinity == level) {
                if (fileGroup)
                    *fileGroup = group.Key();
                return key;
            }
        }
        return {};
    };
    for (int level = 1; level <= 3; ++level)
        if (QByteArray key = tryLevel(level, false); !key.isEmpty())
            return key;
    return force ? tryLevel(3, true) : QByteArray();
}

// Returns how many tabs are left, so 0 means the group was empty or null. A group that still has
// tabs is not touched.
int TEditArea::RemoveTabGroupIfEmpty(TFileTabGroup* group)
{
    if (!group)
        return 0;
    if (const int tabs = group->tg_numTabs(); tabs > 0)
        return tabs;
    if (m_currentDockSite) {
        TDockSpace* space = m_currentDockSite->DockSpace();
        space->Undock(group, 1);
        // Cleared before GetActiveTabGroup is called below, so the dock space is not handed the
        // group that has just been undocked.
        if (m_activeTabGroup == group)
            m_activeTabGroup = nullptr;
        // Deferred deletion lets a slot or event handler of this group that led here finish first.
        group->TAbstractDockArea::m_widget->deleteLater();
        space->SetActiveTabGroup(GetActiveTabGroup());
    }
    RefreshTabGroups();
    return 0;
}

// The view has to leave its old group before it is docked again. Side 4 with a group as the area
// makes it a tab of that group.
void TEditArea::MoveViewToGroup(TDockSpace* space, TDocView* view, TFileTabGroup* group, int placement)
{
    space->Undock(view, 2);
    TDockLocation location;
    location.area = group;
    location.side = 4;
    location.groupKey = group->m_key;
    location.placement = placement;
    space->Dock(view, location);
}

// Does nothing once the maximum number of tab groups is reached. Without a reference the active or
// first group is used; if there is none, the new group is docked against the dock space.
void TEditArea::Split(TFileTabGroup* reference, int side)
{
    if (!m_currentDockSite)
        return;
    TDockSpace* space = m_currentDockSite->DockSpace();
    if (int(space->TabGroups().size()) >= TFileTabGroup::MaximumTabGroups())
        return;
    if (!reference)
        reference = dynamic_cast<TFileTabGroup*>(space->ActiveOrFirstTabGroup());
    TFileTabGroup* created = CreateTabGroup(space, 0, reference, side);
    if (!created)
        return;
    // The current document moves into the new group, so that the split shows two documents.
    if (reference && reference->tg_numTabs() > 1)
        if (TDocView* view = reference->DocViewAt(reference->tg_currentIndex())) {
            MoveViewToGroup(space, view, created, kTabPlacementLast);
        }
    SetActiveTabGroup(created, false);
    RefreshTabGroups();
}

void TEditArea::_SplitHorizontally(TFileTabGroup* reference)
{
    Split(reference, 3);
}

void TEditArea::_SplitVertically(TFileTabGroup* reference)
{
    Split(reference, 1);
}

// Merges the group into the first other file tab group and then removes it. The last remaining
// group is kept, because its tabs would have nowhere to go.
void TEditArea::_RemoveTabGroup(TFileTabGroup* group)
{
    if (!group || !m_currentDockSite)
        return;
    TDockSpace* space = m_currentDockSite->DockSpace();
    TFileTabGroup* target = nullptr;
    for (TFileTabGroup* other : FileTabGroups())
        if (other != group) {
            target = other;
            break;
        }
    if (!target)
        return;
    // The tabs join the neighbour: views move as they are, tabs without a view move as contents.
    while (group->tg_numTabs() > 0) {
        const QUuid item = group->TabUuid(0);
        if (TDocView* view = group->DocViewAt(0)) {
            MoveViewToGroup(space, view, target, kTabPlacementLast);
        } else {
            group->tg_takeTab(0);
            target->tg_insertTabContent(kTabPlacementLast, FileTabContent(item), false);
        }
    }
    space->Undock(group, 1);
    // SetActiveTabGroup below calls update() on the previous active group, so the pointer to the
    // removed one is dropped beforehand.
    if (m_activeTabGroup == group)
        m_activeTabGroup = nullptr;
    group->TAbstractDockArea::m_widget->deleteLater();
    SetActiveTabGroup(target, true);
    RefreshTabGroups();
}

// The group is found by climbing the parents of the action that sent the signal. Called directly,
// there is no sender, and the result is false.
BMaximized TEditArea::_MaximizeFileTabGroup()
{
    auto* action = qobject_cast<TAction*>(sender());
    TFileTabGroup* group = nullptr;
    for (QObject* o = action ? action->parent() : nullptr; o && !group; o = o->parent())
        group = qobject_cast<TFileTabGroup*>(o);
    if (!group)
        return false;
    return TWindowManager::Instance()->ToggleMaximizeTabGroup(group);
}

void TEditArea::_SetTabGroupAffinity()
{
    auto* action = qobject_cast<QAction*>(sender());
    TFileTabGroup* group = nullptr;
    for (QObject* o = action ? action->parent() : nullptr; o && !group; o = o->parent())
        group = qobject_cast<TFileTabGroup*>(o);
    if (!group)
        return;
    const int value = action->data().toInt();
    if (value == -1) {
        group->SetKindMask(-1);
    } else {
        // A mask of -1 cannot be extended bit by bit, so picking a single type starts again from
        // 0. Checking 4 then gives 4, checking 2 gives 6, and unchecking 4 leaves 2, each before
        // normalising.
        int mask = group->KindMask() == -1 ? 0 : group->KindMask();
        mask = action->isChecked() ? mask | value : mask & ~value;
        group->SetKindMask(NormalisedPrecedence(mask));
    }
    UpdateFileTypePrecedenceUi(group);
}

void TEditArea::_AboutToShowTabGroupMenu()
{
    auto* menu = qobject_cast<QMenu*>(sender());
    if (!menu)
        return;
    // Without a dock site one group is assumed, which leaves Maximize disabled, as it needs a
    // second group to make a difference.
    const int groups = m_currentDockSite ? int(m_currentDockSite->DockSpace()->TabGroups().size()) : 1;
    const int maximum = TFileTabGroup::MaximumTabGroups();
    for (const char* key : {"SplitVertically", "SplitHorizontally"})
        if (QAction* entry = FindActionByData(menu, key, false))
            entry->setEnabled(groups < maximum);
    if (QAction* entry = FindActionByData(menu, "Maximize", false))
        entry->setEnabled(groups > 1);
}

TFileTabGroup* TEditArea::GetActiveTabGroup()
{
    return m_activeTabGroup;
}

// Returns false when the group is already active, and then does not activate its file item either.
// A null group is allowed and clears the active one.
bool TEditArea::SetActiveTabGroup(TFileTabGroup* group, bool activate)
{
    if (group == m_activeTabGroup)
        return false;
    if (m_activeTabGroup)
        m_activeTabGroup->update();
    m_activeTabGroup = group;
    if (m_currentDockSite)
        m_currentDockSite->DockSpace()->SetActiveTabGroup(group);
    if (group && activate) {
        if (TProject* project = Project())
            project->ActivateFileItem(group->CurrentTabUuid(), true);
    }
    return true;
}

// Goes through every dock site in the stack, not just the current one, so that at most the given
// group keeps a selection. Null clears them all.
void TEditArea::ClearOtherTabSelections(TFileTabGroup* except)
{
    for (int i = 0; m_stack && i < m_stack->count(); ++i)
        if (auto* site = qobject_cast<TDockSite*>(m_stack->widget(i)))
            for (TAbstractTabGroup* group : site->DockSpace()->TabGroups())
                if (auto* file = dynamic_cast<TFileTabGroup*>(group); file && file != except)
                    file->ClearSelection();
}

// Returns the first selection that is not empty, in stack order. This suffices as long as
// ClearOtherTabSelections has kept the selection to one group.
QSet<QUuid> TEditArea::GetTabSelection()
{
    for (int i = 0; m_stack && i < m_stack->count(); ++i)
        if (auto* site = qobject_cast<TDockSite*>(m_stack->widget(i)))
            for (TAbstractTabGroup* group : site->DockSpace()->TabGroups())
                if (auto* file = dynamic_cast<TFileTabGroup*>(group); file && !file->Selection().isEmpty())
                    return file->Selection();
    return {};
}

// Drag and drop go to the main workspace's document drop handling.

void TEditArea::dragEnterEvent(QDragEnterEvent* event)
{
    if (!m_mainWorkspace) {
        event->ignore();
        return;
    }
    m_mainWorkspace->DragEnter(event, GetActiveTabGroup());
    TDocWorkspace::TakeDropAction(event);
}

void TEditArea::dragMoveEvent(QDragMoveEvent* event)
{
    if (!m_mainWorkspace) {
        event->ignore();
        return;
    }
    m_mainWorkspace->DragMove(event);
    TDocWorkspace::TakeDropAction(event);
}

void TEditArea::dragLeaveEvent(QDragLeaveEvent* event)
{
    if (m_mainWorkspace)
        m_mainWorkspace->DragLeave(event);
}

// Sends a stored drop through the same path as a direct one. The event stays owned by the mime
// data, which the parameter holds for the length of the call.
void TEditArea::_postedDropEvent(TMimeDataPtr mimeData)
{
    if (mimeData && mimeData->dropEvent)
        dropEvent(mimeData->dropEvent.get());
}

void TEditArea::dropEvent(QDropEvent* event)
{
    if (!m_mainWorkspace) {
        event->ignore();
        return;
    }
    // Such a drop is handed on for later and not carried out now, so the handler must return
    // without reaching Drop.
    if (IsDropToPost(event)) {
        PostDropEvent(this, event);
        return;
    }
    // Names the active file group but no tab position. Without a project the group id is null.
    TDocViewPlacement placement;
    placement.kind = TDocViewPlacement::kInTabGroup;
    placement.fileGroupId = Project() ? Project()->ActiveFileGroupKey() : QUuid();
    placement.index = TDocViewPlacement::kIndexNone;
    m_mainWorkspace->Drop(event, placement);
    m_mainWorkspace->activateWindow();
}
