/*
 * Keeps documents as tabs that are identified by the uuid of a file item, and looks the item up in
 * the project whenever it is needed instead of storing a pointer. A tab inserted from a content
 * entry starts without a widget, and CreateTabContent asks the project for the view later; a ready
 * document view is inserted together with its widget. Insertion and removal both end in
 * UpdateTabBarState, which shows or hides the button form laid over an empty group. Splitting,
 * closing a group and activation go to the edit area, drops to the workspace window. The kind mask
 * travels through the layout as a small binary record.
 */
#include "qtx/docking/file_tab_group.h"

#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/commands/action_caches.h"
#include "qtx/docking/dock_layout.h"
#include "qtx/docking/dock_space.h"
#include "qtx/docking/file_tab_group_corner.h"
#include "qtx/docking/tab_group_factory.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_view.h"
#include "qtx/documents/document.h"
#include "qtx/project/project.h"
#include "qtx/tool/desktop/system_queries.h"
#include "qtx/tool/transfer/drag.h"
#include "qtx/windows/app_main_window.h"
#include "qtx/windows/edit_area.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopWidget>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The static is built on first use and its address goes to the base class of each file tab group,
// so the handler must not keep state that belongs to a single group.
TFileTabGroupContextMenuHandler& FileTabMenuHandler()
{
    static TFileTabGroupContextMenuHandler handler;
    return handler;
}

// The button starts explicitly hidden, so showing the form does not reveal it; UpdateButtons
// decides which buttons appear.
QToolButton* MakeButton(QWidget* parent, const char* name, const char* icon, int size, const QString& tip)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(QIcon(QString::fromLatin1(icon)));
    button->setIconSize({size, size});
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::ClickFocus);
    button->setToolTip(tip);
    button->hide();
    return button;
}

// The search starts at the widget itself and climbs its parents, so the nearest enclosing edit
// area wins over the global one.
TEditArea* EditAreaOf(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (auto* area = qobject_cast<TEditArea*>(const_cast<QWidget*>(w)))
            return area;
    return TEditArea::GetEditArea();
}

} // namespace

// The 16 raw uuid bytes serve both as key and as custom data. tg_insertTabContent reads the custom
// data if it is 16 bytes long and the key otherwise.
TContentEntry FileTabContent(const QUuid& item)
{
    const QByteArray bytes = item.toRfc4122();
    return {{{"File"}, bytes}, bytes};
}

TFileTabGroup::TFileTabGroup(QWidget* parent, const QByteArray& layoutKey, const QByteArray& options)
    : TTabGroup(parent, &FileTabMenuHandler(), kFileTabs, layoutKey), m_kindActions(new TActionCacheInt(this)),
      m_keyActions(new TActionCacheBA(this)), m_form(std::make_unique<TFileTabGroupForm>())
{
    setAcceptDrops(true);
    BuildForm();
    ConnectForm();
    connect(this, &TTabGroup::tabCloseRequested, this, &TFileTabGroup::_TabCloseRequested);
    if (TAppMainWindow* main = TAppMainWindow::GetInstance()) {
        // The same two feature bits control visibility in UpdateButtons, so a change here has to
        // be made there too. The queued connection lets the button finish its own mouse handling
        // before the slot runs, as a new tab hides the button.
        if (main->FeatureFlags() & 0x08)
            connect(m_form->m_newButton, &QToolButton::clicked, main, &TDocWorkspace::_NewClicked,
                    Qt::QueuedConnection);
        if (main->FeatureFlags() & 0x10)
            connect(m_form->m_openButton, &QToolButton::clicked, main, &TDocWorkspace::_OpenClicked,
                    Qt::QueuedConnection);
        connect(this, &TFileTabGroup::signalUpdatedTabSelection, main, &TAppMainWindow::signalUpdatedTabSelection);
    }
    setFocusPolicy(Qt::NoFocus);
    TabBar()->setFocusPolicy(Qt::NoFocus);
    connect(TabBar(), &QTabBar::tabBarClicked, this, &TFileTabGroup::_TabBarClicked);
    // Empty or unreadable options give -1, which has every kind bit set.
    m_kindMask = ReadKindMask(options, -1);
    UpdateButtons();
}

TFileTabGroup::~TFileTabGroup() = default;

void TFileTabGroup::BuildForm()
{
    // The form lies over the empty page stack; it is no page of it, so that pages and tabs keep their indexes.
    m_formWidget = new QWidget(this);
    if (objectName().isEmpty())
        setObjectName("FileTabGroup");
    // Only a starting size; PlaceForm replaces it with the geometry of the page stack.
    m_formWidget->resize(251, 207);
    auto* column = new QVBoxLayout(m_formWidget);
    auto* row = new QHBoxLayout;
    TFileTabGroupForm& f = *m_form;
    f.m_newButton =
        MakeButton(m_formWidget, "m_newButton", ":/icons/new 32.png", 32, tr("Creates an <b>empty</b> document"));
    f.m_openButton = MakeButton(m_formWidget, "m_openButton", ":/icons/open 32.png", 32, tr("Open File"));
    f.m_splitVertically = MakeButton(m_formWidget, "m_splitVertically", ":/icons/layout2v 16.png", 16,
                                     tr("Create a File Tab Group (Split Vertically)"));
    f.m_closeButton =
        MakeButton(m_formWidget, "m_closeButton", ":/icons/cancel 16.png", 16, tr("Close this File Tab Group"));
    f.m_closeButton->setFocusPolicy(Qt::NoFocus);
    f.m_maximize =
        MakeButton(m_formWidget, "m_maximize", ":/icons/maximize 16.png", 16, tr("Hide/Show Other File Tab Groups"));
    f.m_splitHorizontally = MakeButton(m_formWidget, "m_splitHorizontally", ":/icons/layout2h 16.png", 16,
                                       tr("Create a Tab Group (Split Horizontally)"));
    f.m_centerButton = MakeButton(m_formWidget, "m_centerButton", ":/icons/all 32.png", 32, tr("Open File"));
    f.m_centerButton->setPopupMode(QToolButton::InstantPopup);
    for (QToolButton* button :
         {f.m_newButton, f.m_openButton, f.m_closeButton, f.m_splitHorizontally, f.m_splitVertically, f.m_maximize})
        button->setWhatsThis(button->toolTip());
    row->addWidget(f.m_newButton);
    row->addWidget(f.m_openButton);
    row->addItem(new QSpacerItem(13, 35, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* corner = new QGridLayout;
    corner->addWidget(f.m_splitVertically, 0, 0);
    corner->addWidget(f.m_closeButton, 0, 1);
    corner->addWidget(f.m_maximize, 1, 0);
    corner->addWidget(f.m_splitHorizontally, 1, 1);
    row->addLayout(corner);
    column->addLayout(row);
    auto* centre = new QGridLayout;
    centre->addItem(new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    centre->addItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    centre->addWidget(f.m_centerButton, 1, 1);
    centre->addItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    centre->addItem(new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);
    column->addLayout(centre, 1);
    setTabOrder(f.m_newButton, f.m_openButton);
    setTabOrder(f.m_openButton, f.m_splitVertically);
    setTabOrder(f.m_splitVertically, f.m_splitHorizontally);
    m_formWidget->hide();
}

void TFileTabGroup::ConnectForm()
{
    if (MaximumTabGroups() <= 1)
        return;
    // The edit area is looked up at each click and not captured, so a group that was moved acts on
    // the area it is in at that moment. Passing this as the context ends the connection together
    // with the group.
    connect(m_form->m_closeButton, &QToolButton::clicked, this, [this] { EditAreaOf(this)->_RemoveTabGroup(this); });
    connect(m_form->m_splitVertically, &QToolButton::clicked, this,
            [this] { EditAreaOf(this)->_SplitVertically(this); });
    connect(m_form->m_splitHorizontally, &QToolButton::clicked, this,
            [this] { EditAreaOf(this)->_SplitHorizontally(this); });
    // TODO(qtx): the maximize button maximizes or restores the group through the window manager.
}

// The root, chunk and field names must match those in ReadKindMask, or stored layouts lose their
// masks. A failure yields empty bytes, which ReadKindMask turns into the caller's fallback.
QByteArray TFileTabGroup::OptionsRecord(int kindMask)
{
    try {
        TTaggedOutputStream stream(ETaggedEncoding::Binary, "FileTabGroupOptions");
        {
            // The inner block ends the chunk object's life before Finish is called on the stream.
            const auto chunk = stream.Chunk("sta", 0);
            stream.WriteInt32(kindMask, "flg", 0);
        }
        stream.Finish();
        return stream.ToByteArray();
    } catch (...) {
        return {};
    }
}

// The caller chooses the fallback so that it can tell a failed read from a stored value: the
// constructor wants -1, whereas FindTabGroupKeyForKinds passes 0x7fffffff because -1 is a valid
// stored mask.
int TFileTabGroup::ReadKindMask(const QByteArray& options, int fallback)
{
    if (options.isEmpty())
        return fallback;
    try {
        TTaggedInputStream stream(ETaggedEncoding::Binary, options);
        if (!stream.IsValid() || stream.RootName() != "FileTabGroupOptions")
            return fallback;
        if (!stream.EnterChunk("sta", 0))
            return fallback;
        const int mask = stream.ReadInt32(fallback, "flg", 0);
        stream.LeaveChunk();
        return mask;
    } catch (...) {
        qDebug() << "Can't stream from byte array"
                 << "FileTabGroupOptions";
        return fallback;
    }
}

int TFileTabGroup::MaximumTabGroups()
{
    // The available geometry leaves out space reserved by the system, so a docked side bar can
    // push a screen below a threshold. A width of 1919 gives 2 groups, 1920 gives 3 and 2560 gives
    // 4; without a screen the width counts as 0 and gives 2.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int width = screen ? screen->availableGeometry().width() : 0;
    return width < 1920 ? 2 : width < 2560 ? 3 : 4;
}

// One walk collects a candidate for each rank, and the best rank wins however early a weaker one
// was met. With kind bit 4 and groups of masks 6, 4 and 1 in tree order, mask 6 fills ranks two
// and three, yet mask 4 is returned with affinity 1. Without the mask 4 group the result is mask 6
// with affinity 2. If only mask 1 exists, it is returned with affinity 3 under force, otherwise
// the key is empty.
QByteArray TFileTabGroup::FindTabGroupKeyForKinds(const TDockAreaLayout& node, int kindBit, bool force, int* affinity)
{
    // The first group of each rank in tree order, node before its children.
    QByteArray found[3];
    // A lambda cannot name itself, so the recursion goes through a std::function captured by
    // reference.
    std::function<void(const TDockAreaLayout&)> walk = [&](const TDockAreaLayout& area) {
        if (area.type == kDockAreaTabGroup) {
            // The value 0x7fffffff marks an unreadable record, so a group that really stored it is
            // skipped as well.
            const int mask = ReadKindMask(area.customData, 0x7fffffff);
            const bool readable = mask != 0x7fffffff;
            if (readable && mask == kindBit && found[0].isEmpty())
                found[0] = area.key;
            else if (readable && mask != -1 && (mask & kindBit) && found[1].isEmpty())
                found[1] = area.key;
            if (readable && found[2].isEmpty())
                found[2] = area.key;
        }
        for (const TDockAreaLayout& child : area.children)
            walk(child);
    };
    walk(node);
    // The third rank counts only with force. Affinity is the array position plus one, which leaves
    // 0 to mean that nothing was found.
    for (int rank = 0; rank < 3; ++rank)
        if (!found[rank].isEmpty() && (rank < 2 || force)) {
            if (affinity)
                *affinity = rank + 1;
            return found[rank];
        }
    if (affinity)
        *affinity = 0;
    return {};
}

TDocView* TFileTabGroup::DocViewAt(int index) const
{
    if (index < 0)
        return nullptr;
    return dynamic_cast<TDocView*>(tg_tabPanel(index));
}

// A null view matches the first tab whose document view has not been made yet.
int TFileTabGroup::IndexOfDocView(const TDocView* view) const
{
    for (int i = 0; i < tg_numTabs(); ++i)
        if (DocViewAt(i) == view)
            return i;
    return -1;
}

QUuid TFileTabGroup::CurrentTabUuid() const
{
    return TabUuid(tg_currentIndex());
}

// The uuids come back in tab order. Tabs whose item is not found in this group's file group are
// left out, and without a project the list is empty.
QList<QUuid> TFileTabGroup::FileItemsOfKind(int kindId, bool checkedOnly) const
{
    QList<QUuid> items;
    TProject* project = TProject::GetInstance();
    for (int i = 0; project && i < tg_numTabs(); ++i) {
        const QUuid uuid = TabUuid(i);
        const TFileItem* item = project->FindFileItem(uuid, m_fileGroupId);
        if (item && item->docType == kindId && (!checkedOnly || m_selection.contains(uuid)))
            items.append(uuid);
    }
    return items;
}

int TFileTabGroup::FirstTabOfKind(int kindId) const
{
    TProject* project = TProject::GetInstance();
    // The project is tested in the loop condition, so a missing project falls through to -1.
    for (int i = 0; project && i < tg_numTabs(); ++i)
        if (const TFileItem* item = project->FindFileItem(TabUuid(i), m_fileGroupId); item && item->docType == kindId)
            return i;
    return -1;
}

void TFileTabGroup::RevealCurrentItem(int)
{
    // The project window shows the current file of the active group as its selection.
    if (TProject* project = TProject::GetInstance())
        project->SyncSelection();
    update();
}

// Run this whenever the number of tabs or of groups changes. With a maximum of 3, a lone empty
// group can split but neither close nor maximize, two groups allow all four actions, and at three
// groups splitting is disabled.
void TFileTabGroup::UpdateButtons()
{
    const bool empty = tg_numTabs() == 0;
    const int maximum = MaximumTabGroups();
    const TDockSpace* space = DockSpaceOf(this);
    // A group outside a dock space counts as the only one.
    const int groups = space ? int(space->TabGroups().size()) : 1;
    if (maximum > 1) {
        for (QToolButton* button :
             {m_form->m_closeButton, m_form->m_splitHorizontally, m_form->m_splitVertically, m_form->m_maximize})
            button->setVisible(empty);
        // The enabled states matter only while the buttons are visible, so they are left as they
        // are when the group has tabs.
        if (empty) {
            m_form->m_closeButton->setEnabled(groups > 1);
            m_form->m_splitHorizontally->setEnabled(groups < maximum);
            m_form->m_splitVertically->setEnabled(groups < maximum);
            m_form->m_maximize->setEnabled(groups > 1);
        }
        m_form->m_centerButton->setVisible(empty);
    }
    const int flags = TAppMainWindow::GetInstance() ? TAppMainWindow::GetInstance()->FeatureFlags() : 0;
    m_form->m_newButton->setVisible((flags & 0x08) && empty);
    m_form->m_openButton->setVisible((flags & 0x10) && empty);
    PlaceForm();
}

// Adds a tab from its stored description without opening the document. The tab gets its icon only
// if the document is already open and has a factory; caption, tooltip and tab state come from the
// file item.
int TFileTabGroup::tg_insertTabContent(int placement, const TContentEntry& entry, bool)
{
    if (placement == kTabPlacementDefault)
        placement = kTabPlacementLast;
    const int index = TabIndexForPlacement({m_key, placement, {}}, *this, nullptr);
    // QUuid::fromRfc4122 gives a null uuid for any length other than 16, hence the length check
    // before the custom data is preferred to the key.
    const QUuid uuid = QUuid::fromRfc4122(entry.customData.size() == 16 ? entry.customData : entry.id.key);
    TProject* project = TProject::GetInstance();
    TFileItem* item = project ? project->FindFileItem(uuid, m_fileGroupId) : nullptr;
    // A group that has no file group yet searches the whole project; once it has one, items of
    // other file groups are not taken.
    if (!item && project && m_fileGroupId.isNull())
        item = project->FindFileItem(uuid);
    if (!item)
        return index;
    TDocument* document = item->Document();
    QIcon icon;
    if (document && document->GetFactory())
        icon = document->GetFactory()->GetIcon(this);
    TTabInsertInfo info;
    info.tabState = item->tabState;
    info.toolTip = item->ToolTip();
    info.uuid = &uuid;
    // QTabBar makes the first inserted tab current by itself and would emit currentChanged, so the
    // bar is silenced when the group was empty. The blocker lasts until the function returns and
    // therefore also covers loading the content below. With a null pointer it does nothing.
    const QSignalBlocker blocker(tg_numTabs() == 0 ? TabBar() : nullptr);
    const QString caption = item->Caption();
    // The null widget marks a tab whose content is still to be made by CreateTabContent.
    const int tab = InsertTabInternal(index, nullptr, icon, caption, caption, info);
    project->SetItemInTab(item, true);
    // An open document lives through its view: a tab in the background that waited until it is shown would let the
    // document go, and its file item with it.
    if (tab >= 0 && document && !document->GetFirstView())
        LoadTabContent(tab);
    return tab;
}

// Looks for the file item of the view's document, first in this group's file group and, if that
// group does not exist, in the whole project. A panel that is no document view, or whose document
// has no item, is inserted by the base class as an ordinary panel.
int TFileTabGroup::tg_insertTabPanel(int placement, TAbstractTabPanel* panel)
{
    auto* view = dynamic_cast<TDocView*>(panel);
    TProject* project = TProject::GetInstance();
    TFileItem* item =
        view && project && view->GetDocument()
            ? project->FindFileGroup(m_fileGroupId)
                  ? project->FindFileGroup(m_fileGroupId)->FindFileItemOfDocument(view->GetDocument()->GetId())
                  : project->FindFileItemOfDocument(view->GetDocument()->GetId())
            : nullptr;
    if (!item)
        return TTabGroup::tg_insertTabPanel(placement, panel);
    // A file tab carries the uuid of its file item, whichever view shows it.
    if (placement == kTabPlacementDefault)
        placement = kTabPlacementLast;
    const int index = TabIndexForPlacement({m_key, placement, {}}, *this, panel);
    const QUuid uuid = item->key;
    TTabInsertInfo info;
    info.tabState = item->tabState;
    info.toolTip = item->ToolTip();
    info.uuid = &uuid;
    QString title = panel->Caption(0);
    // Qt reads a single ampersand in tab text as a shortcut marker, so "R&B" is passed as "R&&B"
    // to be displayed unchanged.
    title.replace("&", "&&");
    const int tab = InsertTabInternal(index, panel->Widget(), panel->Icon(), title, panel->Caption(1), info);
    project->SetItemInTab(item, true);
    return tab;
}

TContentEntry TFileTabGroup::tg_tabContentMemento(int index) const
{
    // An index out of range gives an entry with a null uuid instead of reading past the tabs.
    return FileTabContent(index >= 0 && index < tg_numTabs() ? TabUuid(index) : QUuid());
}

void TFileTabGroup::tg_updateTab(int index)
{
    TTabGroup::tg_updateTab(index);
    TDocView* view = DocViewAt(index);
    TProject* project = TProject::GetInstance();
    TFileItem* item = project ? project->FindFileItem(TabUuid(index), m_fileGroupId) : nullptr;
    if (view && item) {
        // The view's state is copied to the file item because the insert functions read it from
        // there when a tab for the item is made again.
        const int state = view->GetTabState();
        if (item->tabState != state)
            item->tabState = state;
    }
}

// No layout manages the form, so it has to follow the stack by hand. Raising it matters because
// the stack is a sibling that could otherwise cover the buttons.
void TFileTabGroup::PlaceForm()
{
    const bool empty = tg_numTabs() == 0;
    if (empty) {
        m_formWidget->setGeometry(Stack()->geometry());
        m_formWidget->raise();
    }
    m_formWidget->setVisible(empty);
}

void TFileTabGroup::resizeEvent(QResizeEvent* event)
{
    // The base class goes first so that the form copies the stack's geometry as it is after the
    // resize.
    TTabGroup::resizeEvent(event);
    if (m_form)
        PlaceForm();
}

void TFileTabGroup::UpdateTabBarState()
{
    TTabGroup::UpdateTabBarState();
    if (m_form)
        UpdateButtons();
}

// The first tab hides the button form through UpdateTabBarState. The selection box is refreshed
// afterwards because the new tab may change what it has to show.
void TFileTabGroup::tabInserted(int index)
{
    TTabGroup::tabInserted(index);
    UpdateTabBarState();
    UpdateSelectionBox();
}

// Removing the last tab brings the button form back. The selection holds uuids and not indexes, so
// entries of removed tabs have to be dropped explicitly.
void TFileTabGroup::tabRemoved(int index)
{
    TTabGroup::tabRemoved(index);
    UpdateTabBarState();
    DropSelectionOfRemovedTabs();
}

QWidget* TFileTabGroup::CreateTabContent(int index)
{
    TProject* project = TProject::GetInstance();
    // No view is opened while the project's load counter is above zero; the caller gets null and
    // has to manage without content.
    if (!project || project->LoadCounter() > 0)
        return nullptr;
    TDocView* view = project->OpenFileItem(this, TabUuid(index));
    return view;
}

// The count only controls the label, which may not have been set yet; UpdateButtons takes its own
// count from the dock space.
void TFileTabGroup::_NewNumberOfTabGroups(int count)
{
    if (m_label)
        m_label->setVisible(count > 1);
    UpdateButtons();
}

void TFileTabGroup::_TabCloseRequested(int index)
{
    // Closing goes through the project, which knows the file item; the tab itself is not removed
    // here.
    if (TProject* project = TProject::GetInstance())
        project->CloseFileItem(TabUuid(index));
}

void TFileTabGroup::_TabBarClicked(int index)
{
    // Qt reports -1 for a click beside the tabs, and a click on the current tab changes nothing,
    // so neither case emits currentChanged. The group therefore has to be activated here, while a
    // click on another tab reaches the edit area through the connection made by the factory.
    if (index == -1 || index == tg_currentIndex()) {
        if (tg_numTabs() > 0)
            EditAreaOf(this)->SetActiveTabGroup(this, false);
        else
            m_form->m_openButton->setFocus();
    }
    // The signal carries no modifiers, so the keyboard is queried. A Ctrl click on a tab toggles
    // its check mark in addition to the normal click handling.
    if ((QueryKeyboardModifiers() & Qt::ControlModifier) && index >= 0)
        ToggleTabCheck(index);
}

// Runs a stored drop through dropEvent again, so it passes the same checks and gets the same
// placement as a direct one. Mime data without a stored event is ignored.
void TFileTabGroup::_postedDropEvent(TMimeDataPtr mimeData)
{
    if (mimeData && mimeData->dropEvent)
        dropEvent(mimeData->dropEvent.get());
}

void TFileTabGroup::mousePressEvent(QMouseEvent* event)
{
    TTabGroup::mousePressEvent(event);
    if (tg_numTabs() > 0)
        EditAreaOf(this)->SetActiveTabGroup(this, false);
    else
        m_form->m_openButton->setFocus();
    // The new and open menu appears only for an empty group, at the global position of the press.
    if (event->button() == Qt::RightButton && tg_numTabs() == 0)
        ShowNewOpenMenu(this, this, event->globalPos(), nullptr);
}

void TFileTabGroup::dragEnterEvent(QDragEnterEvent* event)
{
    // Only a workspace window can judge the drag; in any other window the event is ignored, as it
    // is in the move, leave and drop handlers.
    auto* workspace = qobject_cast<TDocWorkspace*>(window());
    if (!workspace) {
        event->ignore();
        return;
    }
    workspace->DragEnter(event, this);
    TDocWorkspace::TakeDropAction(event);
}

void TFileTabGroup::dragMoveEvent(QDragMoveEvent* event)
{
    auto* workspace = qobject_cast<TDocWorkspace*>(window());
    if (!workspace) {
        event->ignore();
        return;
    }
    workspace->DragMove(event);
    TDocWorkspace::TakeDropAction(event);
}

void TFileTabGroup::dragLeaveEvent(QDragLeaveEvent* event)
{
    if (auto* workspace = qobject_cast<TDocWorkspace*>(window()))
        workspace->DragLeave(event);
    else
        event->ignore();
}

void TFileTabGroup::dropEvent(QDropEvent* event)
{
    // childAt returns the innermost child, so the climb through the parents finds a document view
    // even when the pointer is over one of its inner widgets. Such a drop is accepted and ends
    // here, without inserting anything in the group.
    for (QWidget* widget = childAt(event->pos()); widget && widget != this; widget = widget->parentWidget())
        if (qobject_cast<TDocView*>(widget)) {
            event->accept();
            return;
        }
    auto* workspace = qobject_cast<TDocWorkspace*>(window());
    if (!workspace) {
        event->ignore();
        return;
    }
    // This comes before the activation and the placement, so a posted drop leaves the group
    // unchanged for now.
    if (IsDropToPost(event)) {
        PostDropEvent(this, event);
        return;
    }
    if (DockSpaceOf(this))
        EditAreaOf(this)->SetActiveTabGroup(this, false);
    TDocViewPlacement placement;
    placement.kind = TDocViewPlacement::kInTabGroup;
    placement.fileGroupId = m_fileGroupId;
    placement.tabGroupKey = m_key;
    // Names the group as the target but no position among its tabs.
    placement.index = TDocViewPlacement::kIndexNone;
    workspace->Drop(event, placement);
}

// The key of the dock space decides: "DockSpace:EditArea" gets a file tab group, while any other
// key or a null parent goes to the default factory.
TAbstractTabGroup* TFileTabGroupFactory::CreateTabGroup(TDockSpace* parent, const QByteArray& key,
                                                        const QByteArray& customData)
{
    if (!parent || parent->m_key != "DockSpace:EditArea")
        return TTabGroupFactory().CreateTabGroup(parent, key, customData);
    auto* group = new TFileTabGroup(parent, key, customData);
    QObject::connect(group, &TTabGroup::currentChanged, EditAreaOf(parent), &TEditArea::_SelectedFileTab);
    QObject::connect(parent, &TDockSpace::signalNewNumberOfTabGroups, group, &TFileTabGroup::_NewNumberOfTabGroups);
    // QWidget::setStyle does not take ownership, so all groups can share one style. It is null
    // once the style has been deleted at application exit, and the group then keeps the style it
    // has.
    if (QStyle* style = FileTabGroupStyle())
        group->setStyle(style);
    InstallFileTabGroupCorner(*group);
    return group;
}
