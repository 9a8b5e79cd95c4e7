/*
 * Keeps the tabs of the edit area in step with the project's file items and carries out the switch
 * from one active document to another. Each file group has its own dock site in a stack, and
 * InstantiateActiveProjectTabGroups brings the site of the active group to the front and fills it.
 * A tab selected by the user goes to the project first; _ActivatedFileItem then selects or inserts
 * the tab and ends in OnActivatedFileItem, which updates views, ribbon and title. A shared depth
 * counter stops the tab changes made on the way from starting a second activation.
 */
#include "base/threads/event_pumping.h"
#include "qtx/application/gui_application.h"
#include "qtx/backstage/backstage_view.h"
#include "qtx/commands/action_registry.h"
#include "qtx/docking/dock_site.h"
#include "qtx/docking/dock_space.h"
#include "qtx/docking/file_tab_group.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_view.h"
#include "qtx/documents/document.h"
#include "qtx/ribbon/ribbon.h"
#include "qtx/tool/deferred/single_shot_timer.h"
#include "qtx/windows/app_main_window.h"
#include "qtx/windows/edit_area.h"
#include "qtx/windows/file_group_tab_bar.h"
#include "qtx/windows/window_manager.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QStackedWidget>
#include <QTabBar>

namespace {

constexpr int kViewHistoryLimit = 30;

Q_LOGGING_CATEGORY(LogDocActivation, "Bench.DocActivation")

/// Marks the steps of a document activation with the milliseconds since it began, when the category is on.
class TActivationTiming {
public:
    // The category is asked once, so all steps of one activation are either logged or not, and the
    // clock is read only if it was started.
    TActivationTiming() : m_enabled(LogDocActivation().isDebugEnabled())
    {
        if (m_enabled) {
            m_clock.start();
            qCDebug(LogDocActivation) << "TEditArea::OnActivatedFileItem";
        }
    }
    // Being a destructor, this also logs the early return for a document that is already active.
    ~TActivationTiming()
    {
        if (m_enabled)
            qCDebug(LogDocActivation) << "TEditArea::OnActivatedFileItem"
                                      << "done" << m_clock.elapsed() << "ms";
    }
    // The times count from the start of the activation, not from the previous mark; the cost of
    // one step is the difference between two lines.
    void Mark(const char* step) const
    {
        if (m_enabled)
            qCDebug(LogDocActivation).noquote() << step << m_clock.elapsed() << "ms";
    }

private:
    QElapsedTimer m_clock;
    bool m_enabled;
};

// Above zero while _ActivatedFileItem runs. That method and _SelectedFileTab do nothing then, so
// every way out of _ActivatedFileItem has to lower the count again, or later activations would be
// ignored.
int& ActivationDepth()
{
    static int depth = 0;
    return depth;
}

TProject* Project()
{
    return TProject::GetInstance();
}

TDocument* DocumentOfItem(const TFileItemId& key)
{
    TProject* project = Project();
    TFileItem* item = project ? project->FindFileItem(key) : nullptr;
    return item ? item->Document() : nullptr;
}

} // namespace

// Completes the placement step by step, finds or creates the dock site of the file group, picks a
// tab group in it and adds the tab unless the item has one. With setAsCurrentTab the tab is also
// selected, and activated if its site is the current one.
void TEditArea::_InsertedFileItem(TFileItemId key, TDocViewPlacement placement, bool setAsCurrentTab)
{
    TProject* project = Project();
    if (!project || placement.index == TDocViewPlacement::kIndexKeepTabGroupEmpty)
        return;
    TFileItem* item = project->FindFileItem(key);
    if (!item)
        return;
    // A kind of -1 means that the caller has no wish, so the item goes to its own file group.
    if (placement.kind == -1) {
        placement.fileGroupId = item->groupKey;
        placement.kind = TDocViewPlacement::kInTabGroup;
    }
    // Only a placement inside a tab group that also names that group is complete. In the other
    // cases InitFor works out the target from the kind and the document type.
    if (placement.tabGroupKey.isEmpty() || placement.kind != TDocViewPlacement::kInTabGroup)
        placement.InitFor(placement.kind == -1 ? TDocViewPlacement::kResolveTabGroup : placement.kind, item->docType);
    if (placement.fileGroupId.isNull())
        placement.fileGroupId = item->groupKey;
    TFileGroup* group = project->FindFileGroup(placement.fileGroupId);
    if (!group)
        return;
    TDockSite* site = FindDockSite(group->Key());
    // A file group that has not been shown yet has no site. It gets one here with its stored
    // arrangement, without becoming the current site.
    if (!site) {
        site = CreateDockSite();
        site->SetId(group->Key());
        const TDockSiteLayout layout = group->Layout();
        site->SetLayout(layout, true, true);
        m_stack->addWidget(site);
    }
    TDockSpace* space = site->DockSpace();
    // A stored arrangement without any file tab group would leave the document without a tab: it gets one.
    bool hasFileGroup = false;
    for (TAbstractTabGroup* each : space->TabGroups())
        hasFileGroup = hasFileGroup || dynamic_cast<TFileTabGroup*>(each);
    if (!hasFileGroup) {
        // The target site may belong to a file group in the background. It stands in as the
        // current site only while the tab group is created, and the former one is put back at
        // once.
        TDockSite* current = std::exchange(m_currentDockSite, site);
        CreateTabGroup(space, 0, nullptr, 4);
        m_currentDockSite = current;
    }
    TFileTabGroup* target = nullptr;
    int index = -1;
    for (TAbstractTabGroup* each : space->TabGroups())
        if (auto* file = dynamic_cast<TFileTabGroup*>(each); file && file->m_key == placement.tabGroupKey) {
            target = file;
            index = TabIndexForPlacement({placement.tabGroupKey, placement.index, placement.extra}, *file, nullptr);
            break;
        }
    if (!target) {
        // When the wanted tab group is not in this site, the first file tab group takes the tab.
        // The index belonged to the other group, so -1 is used, which becomes kTabPlacementLast
        // below.
        for (TAbstractTabGroup* each : space->TabGroups())
            if ((target = dynamic_cast<TFileTabGroup*>(each)))
                break;
        index = -1;
    }
    if (!target)
        return;
    if (target->FileGroupId().isNull())
        target->SetFileGroupId(group->Key());
    // An item that has its tab already, for instance from the activation of its file group, keeps that tab.
    int existing = -1;
    if (TFileTabGroup* holder = TabGroupWithItem(space, key, &existing))
        target = holder;
    else if (target->tg_insertTabContent(index < 0 ? kTabPlacementLast : index, FileTabContent(key), false) < 0)
        return;
    if (target->TabIndexOfUuid(key) < 0 || !setAsCurrentTab)
        return;
    const int inserted = target->TabIndexOfUuid(key);
    // If the tab is current already, selecting it would change nothing, so its content is shown
    // directly.
    if (target->tg_currentIndex() != inserted)
        target->SetCurrentTab(inserted);
    else
        target->ShowTab(inserted);
    // A tab selected in a background site must not change the active document; that waits until
    // its file group is brought to the front.
    if (site == m_currentDockSite)
        OnActivatedFileItem(key, true);
}

// Makes the tab of the item current in the visible dock site, or inserts one if it has none there,
// and then activates its document. The null key has no tab and goes straight on, which leaves no
// document active.
void TEditArea::_ActivatedFileItem(TFileItemId key, BTakeFocus takeFocus)
{
    if (ActivationDepth() > 0)
        return;
    ++ActivationDepth();
    if (key.isNull()) {
        OnActivatedFileItem(key, takeFocus);
        --ActivationDepth();
        return;
    }
    int tab = -1;
    if (TFileTabGroup* group =
            m_currentDockSite ? TabGroupWithItem(m_currentDockSite->DockSpace(), key, &tab) : nullptr) {
        // A tab can be current without having a view yet, for instance after a layout was
        // restored. Selecting it again would not create the view, so ShowTab is called for that
        // case.
        if (group->tg_currentIndex() != tab)
            group->SetCurrentTab(tab);
        else if (!group->DocViewAt(tab))
            group->ShowTab(tab);
        OnActivatedFileItem(key, takeFocus);
    } else {
        TProject* project = Project();
        TFileGroupId groupKey;
        for (const auto& each : project->FileGroups())
            if (each->FindItem(key)) {
                groupKey = each->Key();
                break;
            }
        // The tab group key stays empty, so _InsertedFileItem resolves the tab group itself. It
        // also calls OnActivatedFileItem when the file group is in the current site, which is why
        // this branch does not.
        TDocViewPlacement placement;
        placement.kind = TDocViewPlacement::kInTabGroup;
        placement.fileGroupId = groupKey;
        // The insertion selects the new tab, whose activation comes back here: it is part of this one.
        _InsertedFileItem(key, placement, true);
        --ActivationDepth();
        return;
    }
    --ActivationDepth();
}

// Switches from the previous document to the new one in a fixed order: active view, settings for
// the document type, connections, activation calls, ribbon, backstage, registry signals and title.
// A key without a document is valid and takes the same path with null, so that the user interface
// is cleared.
void TEditArea::OnActivatedFileItem(const TFileItemId& key, BTakeFocus takeFocus)
{
    // TODO(qtx): hold an anti-flicker cover over the edit area while the window is reconfigured.
    const TActivationTiming timing;
    TDocument* document = DocumentOfItem(key);
    // Nothing is to be done for a document that is active already, unless m_forceActivation asks
    // for the full run. That request holds for one activation and is cleared below.
    if (document && document == ActiveDocument() && !m_forceActivation)
        return;
    m_forceActivation = false;
    TDocView* front = document ? document->GetFirstView() : nullptr;
    if (auto* application = TGuiApplication::GetInstance())
        application->DefineActiveView(front);
    timing.Mark("After DefineActiveView");
    const int type = document && document->GetFactory() ? document->GetFactory()->GetKindId() : 0;
    // A missing document or factory counts as type 0. Reconfiguring the windows is tied to a
    // change of type, so switching between two documents of one type skips it.
    const bool typeChanged = type != m_currentDocType;
    if (typeChanged) {
        m_currentDocType = type;
        SetLogoPixmap();
        timing.Mark("After SetLogoPixmap");
        if (TWindowManager* manager = TWindowManager::Instance())
            manager->ConfigureMainWindowsForDocumentType(type);
        timing.Mark("After ConfigureMainWindowsForDocumentType");
        // TODO(qtx): configure the backstage view's current page for the document type.
        timing.Mark("After BackstageView -> ConfigureForDocumentType2");
        // The transport bar follows the kind itself, from signalNewFocusedDocument.
        // TODO(qtx): the touch bar follows the kind's key.
        update();
        timing.Mark("After TransportBar()->ConfigureForDocType");
    }
    TDocument* previous = ActiveDocument();
    // The old view is disconnected before the new one is connected. In a forced activation both
    // can be the same view, and this order leaves it connected.
    if (previous && previous->GetFirstView())
        previous->DisconnectView(previous->GetFirstView());
    if (document && front)
        document->ConnectView(front);
    timing.Mark("After doc->connectActions");
    emit signalNewFocusedDocument(previous, document);
    timing.Mark("After signalNewFocusedDocument");
    // Deactivation comes before activation for the same reason: if both are one view, it ends up
    // active.
    if (previous && previous->GetFirstView())
        previous->GetFirstView()->OnActivated(false);
    if (front) {
        front->OnActivated(true);
        // The focus is set by a later call, after the rest of this method has reconfigured the
        // ribbon and the title. The method is found by name, so renaming it in the view would
        // break this without a compile error.
        if (takeFocus)
            TSingleShotTimer::CallLater(front, "_SetFocusOnDefaultChildWidget");
    }
    timing.Mark("After vw_frontViewChange");
    // TODO(qtx): let the ribbon's montage sections stop observing the previous document.
    if (auto* ribbon = qobject_cast<TRibbon*>(m_ribbon))
        ribbon->rb_configureForDocument(document);
    timing.Mark("After m_ribbon->rb_configureForDocument");
    if (auto* backstage =
            qobject_cast<TBackstageView*>(m_mainWorkspace ? m_mainWorkspace->GetBackstageView() : nullptr);
        backstage && backstage->isVisible())
        backstage->CurrentDocumentChanged(document);
    timing.Mark("After BackstageView -> configureForDocInstance");
    if (m_mainWorkspace) {
        if (TActionRegistry* registry = m_mainWorkspace->Registry()) {
            // Listeners hear of a new type before they hear of the new document, so they can
            // prepare for the type first.
            if (typeChanged)
                emit registry->signalNewDocType();
            timing.Mark("After g_workspace->AR()->configureForDocType");
            emit registry->signalActiveDocChange();
            timing.Mark("After g_workspace->AR()->NotifyActiveDocChange");
        }
        m_mainWorkspace->_UpdateTitle();
    }
    // Stored only after all signals and updates, so m_activeDocument still holds the earlier
    // document while they run.
    m_activeDocument = document;
    if (front)
        RememberView(front);
}

// Keeps the views in order of use with the newest last and each view at most once. With A, B, C
// stored, activating A gives B, C, A.
void TEditArea::RememberView(QWidget* view)
{
    if (!m_viewHistory.isEmpty() && m_viewHistory.last() == view)
        return;
    m_viewHistory.erase(std::remove_if(m_viewHistory.begin(), m_viewHistory.end(),
                                       [view](const QPointer<QWidget>& entry) { return !entry || entry == view; }),
                        m_viewHistory.end());
    // The trim runs before the append: a list of 31 entries is cut to 30 and then grows back to
    // 31.
    while (m_viewHistory.size() > kViewHistoryLimit)
        m_viewHistory.removeFirst();
    m_viewHistory.append(view);
}

QList<QPointer<QWidget>> TEditArea::GetViewHistory() const
{
    QList<QPointer<QWidget>> history;
    for (const QPointer<QWidget>& entry : m_viewHistory)
        if (entry)
            history.append(entry);
    return history;
}

QWidget* TEditArea::GetPreviousView(QWidget* except) const
{
    const QList<QPointer<QWidget>> history = GetViewHistory();
    // The newest entry is often the view now in front, so the caller passes that one as the
    // exception and gets the one used before it.
    for (auto it = history.crbegin(); it != history.crend(); ++it)
        if (*it && *it != except)
            return *it;
    return nullptr;
}

// Brings the dock site of the active file group to the front, restores its arrangement if it is
// new or rebuilt, adds tabs for open documents that lack one, and activates an item. An explicit
// layout takes precedence over the one stored in the file group.
void TEditArea::InstantiateActiveProjectTabGroups(const TDockSiteLayout* layout, const TFileItemId& item, BReset reset)
{
    TProject* project = Project();
    TFileGroup* active = project ? project->ActiveFileGroup() : nullptr;
    if (!active || !m_currentDockSite)
        return;
    const bool rebuild = reset || !m_tabGroupsInstantiated;
    if (rebuild) {
        // Removing and adding tabs changes the current index; with the signals blocked, no file
        // group gets activated by that.
        const QSignalBlocker blocker(m_fileGroupTabBar->TabBar());
        m_fileGroupTabBar->RemoveAllTabs();
        for (const auto& group : project->FileGroups())
            m_fileGroupTabBar->AddFileGroupTab(group.get(), true);
        m_fileGroupTabBar->SetCurrentTab(std::max(0, project->IndexOfFileGroup(active->Key())), true);
        // On a rebuild the current site is handed over to the active group, so the search for
        // another site below is skipped.
        m_currentDockSite->SetId(active->Key());
        m_tabGroupsInstantiated = true;
    }
    bool restore = rebuild;
    if (m_currentDockSite->Id() != active->Key()) {
        int index = -1;
        TDockSite* site = FindDockSite(active->Key(), &index);
        if (!site) {
            site = CreateDockSite();
            site->SetId(active->Key());
            m_stack->addWidget(site);
            // A site that already existed keeps the arrangement the user left in it; only a new
            // one, or a rebuild, loads a layout.
            restore = true;
        }
        m_currentDockSite = site;
    }
    m_stack->setCurrentWidget(m_currentDockSite);
    if (restore) {
        if (layout)
            m_currentDockSite->SetLayout(*layout, false, false);
        else if (!active->Layout().dockSpace.children.isEmpty() || !active->Layout().dockSpace.key.isEmpty())
            m_currentDockSite->SetLayout(active->Layout(), true, false);
    }
    TDockSpace* space = m_currentDockSite->DockSpace();
    // A site can end up without file tab groups when no layout was given or stored. The initial
    // kind serves only this first arrangement and is then reset to 0.
    if (FileTabGroups().isEmpty())
        CreateInitialArrangement(space, active->InitialKind(), layout);
    active->SetInitialKind(0);
    TagTabGroupsWithFileGroup(space);
    for (const auto& each : active->Items())
        if (each->HasOpenDocument() && !TabGroupWithItem(space, each->key, nullptr)) {
            TDocViewPlacement placement;
            placement.kind = TDocViewPlacement::kResolveTabGroup;
            // No position is asked for, and the false below keeps these tabs from becoming current
            // one after another.
            placement.index = TDocViewPlacement::kIndexNone;
            _InsertedFileItem(each->key, placement, false);
        }
    int tab = -1;
    TFileTabGroup* target = TabGroupWithItem(space, item, &tab);
    if (target) {
        // Selecting the tab here must not reach the project as a user's choice; the activation
        // follows in one place below.
        const QSignalBlocker blocker(target->TabBar());
        target->SetCurrentTab(tab);
        target->ShowTabSilently(tab);
    } else {
        target = dynamic_cast<TFileTabGroup*>(space->ActiveTabGroup());
    }
    if (target) {
        // If SetActiveTabGroup reports false, the current item of the group is activated here
        // instead.
        if (!SetActiveTabGroup(target, true))
            project->ActivateFileItem(target->CurrentTabUuid(), true);
    } else {
        // Without a matching tab or an active tab group, the first group that has tabs decides.
        // The current item of the file group is preferred to that group's first tab.
        for (TFileTabGroup* group : FileTabGroups())
            if (group->tg_numTabs() > 0) {
                const TFileItemId first = group->TabUuid(0);
                if (!first.isNull())
                    project->ActivateFileItem(active->CurrentItem().isNull() ? first : active->CurrentItem(), true);
                break;
            }
    }
    TGuiApplication* application = TGuiApplication::GetInstance();
    for (TFileTabGroup* group : FileTabGroups()) {
        // With several tab groups side by side, each has a current tab in sight, so each needs its
        // view and not just the active one.
        if (group->tg_currentIndex() >= 0 && !group->DocViewAt(group->tg_currentIndex()))
            group->ShowTabSilently(group->tg_currentIndex());
        // Each group's current view is what brings its kind back later.
        if (application && group->tg_currentIndex() >= 0)
            if (TDocView* view = group->DocViewAt(group->tg_currentIndex()))
                application->RememberLastView(view);
    }
    RefreshTabGroups();
    if (!m_widgetsToShow.isEmpty()) {
        setUpdatesEnabled(false);
        // Waiting events are handled before the widgets appear, with painting switched off to
        // avoid flicker. User input is held back, so a click cannot change the tabs halfway.
        ProcessApplicationEvents(
            "void TEditArea::InstantiateActiveProjectTabGroups(const TDockSiteLayout *, const TFileItemId &, BReset)",
            1, QEventLoop::ExcludeUserInputEvents);
        // The entries are guarded pointers, because handling events may have deleted some of these
        // widgets.
        for (const QPointer<QWidget>& widget : std::as_const(m_widgetsToShow))
            if (widget)
                widget->show();
        m_widgetsToShow.clear();
        setUpdatesEnabled(true);
    }
}

void TEditArea::_ClosedProjectItem(const TFileItem* item, bool preserveDocAndView)
{
    if (!item)
        return;
    TDocument* document = item->Document();
    if (!document)
        return;
    // Without preservation the document's first view is closed. Otherwise only the tab is taken
    // out, and the document and its view live on.
    if (!preserveDocAndView) {
        if (document->GetFirstView())
            document->CloseFirstView();
        return;
    }
    TDockSite* site = FindDockSite(item->groupKey);
    if (!site)
        site = m_currentDockSite;
    int tab = -1;
    if (TFileTabGroup* group = site ? TabGroupWithItem(site->DockSpace(), item->key, &tab) : nullptr)
        group->tg_takeTab(tab);
}

// Moves the view of a document to another tab group of the same dock space. Every object on the
// way is looked up anew from the ids, and if one is missing nothing is moved.
void TEditArea::MoveFileItemToPlacement(const TDocViewPlacement& current, const TDocViewPlacement& target)
{
    if (current.tabGroupKey == target.tabGroupKey)
        return;
    TDocManager* manager = TDocManager::GetInstance();
    TProject* project = Project();
    TDocument* document = manager ? manager->GetDocument(current.documentId) : nullptr;
    TFileGroup* group = project ? project->FindFileGroup(current.fileGroupId) : nullptr;
    TFileItem* item = group && document ? group->FindFileItemOfDocument(document->GetId()) : nullptr;
    TDocView* view = document ? document->GetFirstView() : nullptr;
    TDockSpace* space = view ? DockSpaceOf(view) : nullptr;
    if (!item || !space)
        return;
    const int tab = view->m_group ? view->m_group->tg_indexOf(view) : -1;
    auto* source = dynamic_cast<TFileTabGroup*>(view->m_group);
    TFileTabGroup* destination = nullptr;
    // Only the dock space that holds the view is searched, so a target in the site of another file
    // group is not found.
    for (TAbstractTabGroup* each : space->TabGroups())
        if (auto* file = dynamic_cast<TFileTabGroup*>(each); file && file->m_key == target.tabGroupKey)
            destination = file;
    if (!destination || !source || tab < 0)
        return;
    // Negative indexes other than kTabPlacementFirst carry no real position and put the tab at the
    // end.
    MoveViewToGroup(space, view, destination,
                    target.index < 0 && target.index != kTabPlacementFirst ? kTabPlacementLast : target.index);
    OnActivatedFileItem(item->key, true);
}

void TEditArea::_FocusChanged(QWidget*, QWidget* now)
{
    if (!now)
        return;
    // The nearest file tab group above the focused widget becomes the active one. Focus on a
    // widget outside such a group, in the ribbon for example, leaves the active group as it is.
    for (QWidget* widget = now; widget; widget = widget->parentWidget())
        if (auto* group = qobject_cast<TFileTabGroup*>(widget)) {
            SetActiveTabGroup(group, false);
            return;
        }
}

void TEditArea::_SelectedFileTab(int index)
{
    // This relies on sender(), so it works only as a slot connected to a tab group; called
    // directly, it finds no group and returns.
    auto* group = qobject_cast<TFileTabGroup*>(sender());
    TProject* project = Project();
    if (!group || !project || ActivationDepth() > 0)
        return;
    // An index out of range, such as -1 when the last tab is gone, becomes the null key, which
    // activates no item.
    const QUuid key = index >= 0 && index < group->tg_numTabs() ? group->TabUuid(index) : QUuid();
    if (m_activeTabGroup != group)
        SetActiveTabGroup(group, false);
    project->ActivateFileItem(key, true);
}

// Accepts null and objects that are not documents: the cast then gives null and nothing happens.
// This lets the caller pass the old and the new playing document without checks.
void TEditArea::UpdatePlayingMarks(QObject* document)
{
    TProject* project = Project();
    auto* played = qobject_cast<TDocument*>(document);
    const TFileItem* item = project && played ? project->FindFileItemOfDocument(played->GetId()) : nullptr;
    if (!item)
        return;
    for (const auto& group : project->FileGroups()) {
        if (!group->FindItem(item->key))
            continue;
        int tab = -1;
        if (TDockSite* site = FindDockSite(group->Key()))
            if (TFileTabGroup* tabs = TabGroupWithItem(site->DockSpace(), item->key, &tab)) {
                tabs->tg_updateTab(tab);
                m_playingFileGroup = group->Key();
            }
        break;
    }
}

void TEditArea::_PlaybackStartedOrStopped(QObject* playingDocument)
{
    UpdatePlayingMarks(m_playingDocument);
    m_playingDocument = playingDocument;
    // Both documents are refreshed, since the old tab has to lose its mark and the new one has to
    // gain it. Either may be null when playback starts or stops.
    UpdatePlayingMarks(playingDocument);
    // TODO(qtx): refresh the icon of the playing file group's tab once the file-group tab bar shows one.
}

TAbstractCenter* TEditAreaFactory::CreateCenter(TDockSpace*, const QByteArray&, const TContentEntry&)
{
    // The arguments are ignored: this hands out the edit area that GetEditArea returns instead of
    // building one for each dock space.
    return TEditArea::GetEditArea();
}
