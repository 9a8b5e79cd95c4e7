/*
 * Shows one tab for each file group of the project, with a button for creating groups, and builds
 * the context menus for both the tabs and the empty part of the strip. Each tab carries the key of
 * its group as tab data, and the methods look the group up in the project by that key instead of
 * keeping pointers. Work on groups is passed on to the project or the edit area. The position of
 * the strip is one value for the whole program, which an automatic setting reads and writes.
 */
#include "qtx/windows/file_group_tab_bar.h"

#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/commands/action.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_view_placement.h"
#include "qtx/documents/file_historian.h"
#include "qtx/menus/menu.h"
#include "qtx/project/project.h"
#include "qtx/project/selective_close_dialog.h"
#include "qtx/style/fonts/fonts.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/style/icons/pixmap_tools.h"
#include "qtx/style/icons/skin_icons.h"
#include "qtx/style/icons/themed_icons.h"
#include "qtx/tool/widgets/widget_filters.h"
#include "qtx/tool/windows/hover_popup.h"
#include "qtx/windows/app_main_window.h"
#include "qtx/windows/edit_area.h"
#include "qtx/windows/window_manager.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionTabBarBase>
#include <QToolButton>

namespace {

// The same number as Qt's QWIDGETSIZE_MAX; passing it to setFixedSize lifts the size limit in that
// direction.
constexpr int kMaxSize = 16777215;
/// The page numbers and the file-group kind of the backstage view.
constexpr int kPageImport = 2;
constexpr int kPageSaveAll = 4;
constexpr int kPageExport = 5;
constexpr int kFileGroupKind = 4;

// One handler serves all strips. ExecMenu therefore has to find the strip it was called for from
// the tab bar.
TFileGroupTabBarContextMenuHandler gMenuHandler;
TAutoSetting_ProjectTabBar gProjectTabBarSetting;

TProject* Project()
{
    return TProject::GetInstance();
}

// Asks for a page with the file-group kind. The page is not told which group is meant, so entries
// that need a certain group have to check for it beforehand.
void ShowBackstagePage(int page)
{
    TAppMainWindow* main = TAppMainWindow::GetInstance();
    if (QWidget* backstage = main ? main->GetBackstageView() : nullptr)
        QMetaObject::invokeMethod(backstage, "ShowBackstage", Q_ARG(int, page), Q_ARG(int, kFileGroupKind),
                                  Q_ARG(int, 0));
}

void FollowMenu(TPopupWidgetHandler* popupHandler, QWidget* menu)
{
    if (popupHandler)
        popupHandler->AttachContextMenu(menu);
}

// The label is translated in the context "TDocument" and the help text in "QFile", so new strings
// need entries under those contexts; Qt shows the source text if it finds none. The action is a
// child of the menu and is deleted with it. Icon and help text may be null.
TAction* AddEntry(QMenu& menu, const char* icon, const char* text, const char* whatsThis, bool enabled,
                  std::function<void()> run)
{
    auto* action = new TAction(icon ? GetNamedIcon(QString::fromLatin1(icon)) : QIcon(),
                               QCoreApplication::translate("TDocument", text), &menu);
    if (whatsThis)
        action->setWhatsThis(QCoreApplication::translate("QFile", whatsThis));
    action->setEnabled(enabled);
    action->SetHandler([run](bool) { run(); });
    menu.addAction(action);
    return action;
}

TFileGroupTabBar* StripOf(QWidget* widget)
{
    // The search starts with the widget itself, so a strip finds itself too. Null as input gives
    // null.
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* strip = qobject_cast<TFileGroupTabBar*>(w))
            return strip;
    return nullptr;
}

} // namespace

TAutoSetting_ProjectTabBar::TAutoSetting_ProjectTabBar() : TAutoSetting(200, "ProjectTabBar") {}

void TAutoSetting_ProjectTabBar::ReadFromStream(TTaggedInputStream& stream)
{
    // The present position is passed as the default, so a stream without this value leaves it as
    // it is.
    TFileGroupTabBar::Position() = stream.ReadInt32(TFileGroupTabBar::Position(), "Position");
}

void TAutoSetting_ProjectTabBar::WriteToStream(TTaggedOutputStream& stream)
{
    stream.WriteInt32(TFileGroupTabBar::Position(), "Position");
}

// Kept as a local static, so it is ready at the first call, even if that comes from another static
// object during start-up. The initial 2 puts the tabs on the north side.
int& TFileGroupTabBar::Position()
{
    static int position = 2;
    return position;
}

TFileGroupTabBar::TFileGroupTabBar(TEditArea* editArea)
    : QWidget(editArea), m_editArea(editArea), m_layout(new QHBoxLayout(this)), m_addButton(new QToolButton(this)),
      m_spacer(new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Minimum)),
      m_tabBar(new TTabGroupBar(this, &gMenuHandler, kFileGroupTabs))
{
    setObjectName("FileGroupTabBar");
    m_tabBar->setObjectName("FileGroupTabs");
    m_tabBar->setFont(TAutoSetting_Fonts::GetFont(EFontId::Default, EFontVariant::Bold));
    m_tabBar->setExpanding(false);
    m_tabBar->setDocumentMode(true);
    m_tabBar->setMovable(true);
    m_tabBar->setTabsClosable(true);
    // A click on a file group tab must not take the keyboard focus away from the document.
    m_tabBar->setFocusPolicy(Qt::NoFocus);
    // Scroll buttons stay off until AddFileGroupTab has added a second tab.
    m_tabBar->setUsesScrollButtons(false);
    m_tabBar->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);

    connect(m_tabBar, &QTabBar::tabCloseRequested, this, &TFileGroupTabBar::_RequestCloseTab);
    // Covers double clicks on a tab; mouseDoubleClickEvent does the same for the free part of the
    // strip.
    connect(m_tabBar, &QTabBar::tabBarDoubleClicked, this,
            [this] { TWindowManager::Instance()->ToggleMaximizeTabGroup(m_editArea); });
    // TODO(documents): follow the project's moves of file groups, titles, solo states and change states once it
    // reports them.

    m_addButton->setObjectName("m_addFileGroup");
    // In this mode the button has two parts: the main part emits clicked and creates a group like
    // the active one, while the arrow opens the menu built in CreateActions.
    m_addButton->setPopupMode(QToolButton::MenuButtonPopup);
    m_addButton->setAutoRaise(true);
    SetAddButtonIcon();
    m_addButton->setText(tr("Add File Group"));
    m_addButton->setProperty("_cm_DarkBackground", true);
    m_addButton->setToolTip(tr("Create File Group"));
    m_addButton->setWhatsThis(
        tr("Create a new file group similar to the active one, or open a menu for more options."));
    connect(m_addButton, &QToolButton::clicked, m_editArea, &TEditArea::_NewAsActiveFileGroup);
    CreateActions();

    m_layout->setDirection(QBoxLayout::LeftToRight);
    m_layout->setContentsMargins(0, 0, 0, 0);

    m_addButton->setAcceptDrops(true);
    // Accepts only drags that carry URLs, which is how files arrive from a file manager. The event
    // filter is a child of the button and is deleted with it.
    m_addButton->installEventFilter(new TWidgetDropSpot(
        m_addButton, [](const QMimeData* data) { return data && data->hasUrls(); },
        [](QDropEvent* event) {
            TDocViewPlacement placement;
            placement.kind = TDocViewPlacement::kInFileGroup;
            // A fresh id belongs to no existing file group, so the dropped files are not added to
            // one that is already open.
            placement.fileGroupId = QUuid::createUuid();
            if (TAppMainWindow* main = TAppMainWindow::GetInstance())
                main->Drop(event, placement);
        }));
}

TFileGroupTabBar::~TFileGroupTabBar() = default;

// Builds the actions for new file groups from a table and then the menu of the add button. The
// menu picks its entries by index, so adding or moving a row means adjusting the numbers below.
void TFileGroupTabBar::CreateActions()
{
    struct TRow {
        const char* text;
        const char* icon;
        const char* whatsThis;
        void (TEditArea::*slot)();
    };
    // The strings are only marked for translation here. They are translated by tr when the actions
    // are made, because a static table is filled just once.
    static const TRow rows[] = {
        {QT_TRANSLATE_NOOP("TFileGroupTabBar", "As Active File Group"), nullptr, nullptr,
         &TEditArea::_NewAsActiveFileGroup},
        {QT_TRANSLATE_NOOP("TFileGroupTabBar", "Single"), "layout1 16",
         QT_TRANSLATE_NOOP("TFileGroupTabBar", "Create a file group with one tab group."),
         &TEditArea::_NewSingleTabGroup},
        {QT_TRANSLATE_NOOP("TFileGroupTabBar", "Horizontal"), "layout2h 16",
         QT_TRANSLATE_NOOP("TFileGroupTabBar", "Create a file group with two tab groups."),
         &TEditArea::_NewTwoTabGroupsHorz},
        {QT_TRANSLATE_NOOP("TFileGroupTabBar", "Vertical"), "layout2v 16",
         QT_TRANSLATE_NOOP("TFileGroupTabBar", "Create a file group with two tab groups."),
         &TEditArea::_NewTwoTabGroupsVert},
        {QT_TRANSLATE_NOOP("TFileGroupTabBar", "Horizontal"), "layout3b 16",
         QT_TRANSLATE_NOOP("TFileGroupTabBar", "Create a file group with three tab groups."),
         &TEditArea::_NewThreeTabGroupsHorz},
        {QT_TRANSLATE_NOOP("TFileGroupTabBar", "Stack"), "layout3h 16",
         QT_TRANSLATE_NOOP("TFileGroupTabBar", "Create a file group with three tab groups."),
         &TEditArea::_NewThreeTabGroupsVert},
        {QT_TRANSLATE_NOOP("TFileGroupTabBar", "Mix"), "layout1v2h 16",
         QT_TRANSLATE_NOOP("TFileGroupTabBar", "Create a file group with three tab groups."),
         &TEditArea::_NewThreeTabGroupsExt},
    };
    for (const TRow& row : rows) {
        auto* action = new TAction(row.icon ? GetNamedIcon(row.icon) : QIcon(), tr(row.text), this);
        if (row.whatsThis)
            action->setWhatsThis(tr(row.whatsThis));
        connect(action, &QAction::triggered, m_editArea, row.slot);
        m_createActions.append(action);
    }
    auto* import = new TAction(GetNamedIcon("import 16"), tr("Import..."), this);
    import->setWhatsThis(tr("Open the page from which you can select a list of files to open in a new file group."));
    connect(import, &QAction::triggered, this, [] { ShowBackstagePage(kPageImport); });
    // Comes after the seven rows of the table, so its index is 7.
    m_createActions.append(import);

    auto* menu = new TMenu(TMenuLook::kOrdinaryMenu, m_addButton);
    menu->addSection(tr("Create File Group"));
    // Index 0, "As Active File Group", is left out of the menu because a click on the button
    // itself does that. Index 1 is the single layout, 2 and 3 have two tab groups, and 4 to 6 have
    // three.
    menu->addAction(m_createActions[1]);
    menu->addSeparator();
    menu->addAction(m_createActions[2]);
    menu->addAction(m_createActions[3]);
    menu->addSeparator();
    for (int i = 4; i <= 6; ++i)
        menu->addAction(m_createActions[i]);
    menu->addSeparator();
    menu->addAction(import);
    m_addButton->setMenu(menu);
}

void TFileGroupTabBar::SetAddButtonIcon()
{
    // The pixmap of the current skin comes first, and the named icon is the fallback. changeEvent
    // calls this again after a change of style, as the skin may differ then.
    QPixmap skin = GetSkinPixmap(QStringLiteral("plus 16"));
    if (skin.isNull())
        skin = GetNamedIcon(QStringLiteral("plus 16")).pixmap(16, 16);
    const QPixmap plus = CropPixmap(skin, QMargins(2, 2, 2, 2));
    m_addButton->setIcon(MakeThemeAwareIcon(QIcon(plus), this));
}

void TFileGroupTabBar::SetPosition(int position)
{
    // The first call always goes through: the position may already have been loaded from the
    // settings and then equals the argument, although nothing has been laid out yet.
    if (m_positionApplied && position == Position())
        return;
    m_positionApplied = true;
    Position() = position;
    // With -1 the value is stored but the layout is not touched.
    if (position == -1)
        return;
    // All three parts are taken out and added again below, which keeps the order tabs, button,
    // spacer. Removing an item from a layout does not delete it, so the spacer can be used again.
    m_layout->removeWidget(m_tabBar);
    m_layout->removeWidget(m_addButton);
    m_layout->removeItem(m_spacer);
    switch (position) {
    case 0:
    case 1:
        // Positions 0 and 1 are the upright strips, west and east; 2 and 3 are the level ones,
        // north and south.
        m_tabBar->setShape(position == 0 ? QTabBar::RoundedWest : QTabBar::RoundedEast);
        m_layout->setDirection(QBoxLayout::TopToBottom);
        // The spacer grows along the strip, so it pushes the tabs and the button to its beginning.
        m_spacer->changeSize(2, 10, QSizePolicy::Maximum, QSizePolicy::Expanding);
        // The width is read after setShape, because the size hint of the tab bar depends on its
        // shape. It makes the button as wide as the upright tabs.
        m_addButton->setFixedSize(m_tabBar->sizeHint().width(), kMaxSize);
        break;
    case 2:
    case 3:
        m_tabBar->setShape(position == 2 ? QTabBar::RoundedNorth : QTabBar::RoundedSouth);
        m_layout->setDirection(QBoxLayout::LeftToRight);
        m_spacer->changeSize(2, 10, QSizePolicy::Expanding, QSizePolicy::Maximum);
        m_addButton->setFixedSize(kMaxSize, kMaxSize);
        break;
    default: m_tabBar->setShape(QTabBar::RoundedNorth); return;
    }
    m_addButton->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    m_layout->addWidget(m_tabBar);
    m_layout->addWidget(m_addButton);
    m_layout->addItem(m_spacer);
}

void TFileGroupTabBar::RemoveAllTabs()
{
    QPointer<TTabGroupBar> bar(m_tabBar);
    // The earlier state is kept and restored, since the caller may have blocked the signals
    // already; simply unblocking would end that block too early.
    const bool wasBlocked = bar->blockSignals(true);
    // The guarded pointer is tested on each turn, so the loop ends if the bar is destroyed while
    // tabs are being removed.
    while (bar && bar->count() > 0)
        bar->removeTab(0);
    if (bar) {
        bar->blockSignals(wasBlocked);
        bar->setUsesScrollButtons(false);
    }
}

void TFileGroupTabBar::SetCurrentTab(int index, bool blockSignals)
{
    // A QSignalBlocker made with null does nothing, so one line serves both cases.
    const QSignalBlocker blocker(blockSignals ? m_tabBar : nullptr);
    m_tabBar->setCurrentIndex(index);
}

void TFileGroupTabBar::AddFileGroupTab(const TFileGroup* group, bool blockSignals)
{
    if (!group)
        return;
    const QSignalBlocker blocker(blockSignals ? m_tabBar : nullptr);
    // TODO(documents): the icon that tells the kind of files the group holds.
    const int tab = m_tabBar->addTab(GetNamedIcon("file_group 16"), group->Name());
    // The key, not the index, ties the tab to its group. The user can drag tabs around, so an
    // index in the strip need not match the order in the project.
    m_tabBar->setTabData(tab, group->Key());
    // Has to follow setTabData, because the tool tip finds the group through the key.
    UpdateTabToolTip(tab);
    if (m_tabBar->count() > 1)
        m_tabBar->setUsesScrollButtons(true);
    updateGeometry();
}

// Lets a tab follow a file group whose key has changed, without removing the tab. An unknown old
// key changes nothing.
void TFileGroupTabBar::ReplaceTabKey(const QUuid& oldKey, const QUuid& newKey)
{
    if (const int tab = IndexOfFileGroup(oldKey); tab >= 0)
        m_tabBar->setTabData(tab, newKey);
}

int TFileGroupTabBar::IndexOfFileGroup(const QUuid& key) const
{
    for (int i = 0; i < m_tabBar->count(); ++i)
        if (m_tabBar->tabData(i).toUuid() == key)
            return i;
    return -1;
}

TFileGroup* TFileGroupTabBar::FileGroupAt(int index) const
{
    // Any index is accepted, so callers can pass the -1 of IndexOfFileGroup or tabAt without a
    // check. The result is also null when no project exists or the key is no longer known to it.
    if (index < 0 || index >= m_tabBar->count() || !Project())
        return nullptr;
    return Project()->FindFileGroup(m_tabBar->tabData(index).toUuid());
}

void TFileGroupTabBar::UpdateTabIcon(const TFileGroup* group)
{
    if (!group)
        return;
    const int tab = IndexOfFileGroup(group->Key());
    if (tab < 0)
        return;
    // TODO(audio_io): the speaker icon while the group holds the document being played.
    m_tabBar->setTabIcon(tab, GetNamedIcon("file_group 16"));
}

void TFileGroupTabBar::UpdateTabToolTip(int index)
{
    if (!FileGroupAt(index))
        return;
    const TFileName& file = FileGroupAt(index)->FileName();
    // A group without a file name gets an empty tool tip, which also clears an earlier one.
    m_tabBar->setTabToolTip(index, file.IsEmpty() ? QString() : QDir::toNativeSeparators(file.ToQString()));
}

void TFileGroupTabBar::_RequestCloseTab(int index)
{
    if (TFileGroup* group = FileGroupAt(index))
        Project()->CloseFileGroup(group);
}

// ShowFileGroupMenu calls this by name after a renaming, so its name and its QUuid parameter must
// stay as they are. The tool tip is renewed along with the title.
void TFileGroupTabBar::_UpdatedFileGroupTitle(QUuid key)
{
    const int tab = IndexOfFileGroup(key);
    TFileGroup* group = FileGroupAt(tab);
    if (!group)
        return;
    m_tabBar->setTabText(tab, group->Name());
    UpdateTabToolTip(tab);
}

void TFileGroupTabBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    TWindowManager::Instance()->ToggleMaximizeTabGroup(m_editArea);
}

void TFileGroupTabBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionTabBarBase option;
    option.initFrom(this);
    option.rect = rect();
    // The base line is drawn over the full size of the strip, so it also runs behind the button
    // and the empty space, where the tab bar itself paints nothing.
    style()->drawPrimitive(QStyle::PE_FrameTabBarBase, &option, &painter, m_tabBar);
}

void TFileGroupTabBar::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    // The position is relative to the strip and has to be converted for the tab bar. Beside the
    // tabs tabAt gives -1, which selects the general menu.
    const int tab = m_tabBar->tabAt(m_tabBar->mapFrom(this, event->pos()));
    gMenuHandler.ExecMenu(m_tabBar, m_tabBar, tab, QCursor::pos(), nullptr);
}

void TFileGroupTabBar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::StyleChange) {
        // Icons made for the old style stay in place until they are replaced, so the button and
        // every tab are given new ones.
        SetAddButtonIcon();
        for (int i = 0; i < m_tabBar->count(); ++i)
            UpdateTabIcon(FileGroupAt(i));
    }
    QWidget::changeEvent(event);
}

// Shows the menu of a file group for a valid index, and a short menu with Open and the recent
// files otherwise.
void TFileGroupTabBarContextMenuHandler::ExecMenu(QWidget* owner, QTabBar* tabBar, int index, const QPoint& globalPos,
                                                  TPopupWidgetHandler* popupHandler)
{
    if (index >= 0) {
        TFileGroupTabBar* strip = StripOf(tabBar);
        ShowFileGroupMenu(owner, strip ? strip->FileGroupAt(index) : nullptr, globalPos, true, popupHandler);
        return;
    }
    // The menu runs its own event loop, in which the owner and with it the menu may be destroyed.
    // The guarded pointer is null in that case, and deleting null does nothing.
    QPointer<TMenu> menu = new TMenu(TMenuLook::kOrdinaryMenu, owner);
    TAction* open = AddEntry(*menu, "open 16", "Open...", nullptr, true, [] {
        if (TAppMainWindow* main = TAppMainWindow::GetInstance())
            main->_ActOpen();
    });
    open->setProperty("_cm_BackstageSubPage", QByteArray("FileGroup"));
    menu->addSeparator();
    TDocManager::GetInstance()->GetHistorian().FillRecentFilesMenuAllKinds(nullptr, menu, -1, -1, false);
    FollowMenu(popupHandler, menu);
    menu->exec(globalPos, nullptr, true);
    delete menu.data();
}

void TFileGroupTabBarContextMenuHandler::ShowFileGroupMenu(QWidget* parent, TFileGroup* group, const QPoint& globalPos,
                                                           bool withRecentFiles, TPopupWidgetHandler* popupHandler)
{
    TProject* project = Project();
    if (!group || !project)
        return;
    const QUuid key = group->Key();
    // The entries keep the key and look the group up when they run. The group may have gone while
    // the menu was open, and a stored pointer would then be left dangling.
    const auto groupOf = [key] { return Project() ? Project()->FindFileGroup(key) : nullptr; };
    // Closing a group or the other groups is offered only with at least two, so the menu cannot
    // remove the last one.
    const bool several = project->FileGroups().size() > 1;
    const bool hasItems = !group->Items().empty();
    // The entry for temporary files acts on the active file group, so its enabled state is worked
    // out from the items of that same group.
    const TFileGroup* active = project->ActiveFileGroup();
    bool activeHasTemporary = false;
    for (size_t i = 0; active && i < active->Items().size(); ++i)
        activeHasTemporary |= active->Items()[i]->temporary;

    QPointer<TMenu> menu = new TMenu(TMenuLook::kOrdinaryMenu, parent);
    AddEntry(*menu, "save_all 16", "Save Modified Files", "Save all the files modified in this group",
             group->HasModifiedFiles(), [] {
                 // TODO(shell): hand the Save All page the right-clicked group rather than the active one.
                 ShowBackstagePage(kPageSaveAll);
             });
    // Guarded because the actions use it as the parent of dialogs, and it could be deleted while
    // the menu is open.
    QPointer<QWidget> owner(parent);
    AddEntry(*menu, nullptr, "Close All Files", "Closes all the files that belong to this group", hasItems,
             [groupOf, owner] {
                 if (TFileGroup* target = groupOf())
                     CloseAllFileGroupItems(owner, target);
             });
    AddEntry(*menu, nullptr, "Select Files to Close...", "Open a dialog to selectively close files from this group",
             hasItems, [groupOf, owner] {
                 if (TFileGroup* target = groupOf())
                     SelectFileGroupItemsToClose(owner, target);
             });
    AddEntry(*menu, nullptr, "Set Temporary Files to Permanent Files",
             "Add to the project all files that are not yet part of it", activeHasTemporary, [] {
                 if (Project())
                     Project()->MakeFileGroupItemsPermanent(Project()->ActiveFileGroupKey());
             });
    menu->addSeparator();
    AddEntry(*menu, "cancel 16", "Close and Remove from Project",
             "Remove all files from the project and close file group", several, [groupOf] {
                 if (TFileGroup* target = groupOf())
                     Project()->CloseFileGroup(target);
             });
    AddEntry(*menu, nullptr, "Remove Other File Groups from Project",
             "Close all other groups and remove their files from the project", several, [groupOf] {
                 if (TFileGroup* target = groupOf())
                     Project()->CloseOtherFileGroups(target);
             });
    AddEntry(*menu, "rename 16", "Rename...", "Customize the File Group name", true, [groupOf, owner, key] {
        TFileGroup* target = groupOf();
        if (!target)
            return;
        // The strip is looked up from the owner only after the dialog has closed. If the owner is
        // gone or lies outside a strip, the group is still renamed but no tab title is refreshed
        // here.
        if (Project()->RenameFileGroup(owner, target))
            if (TFileGroupTabBar* strip = StripOf(owner))
                QMetaObject::invokeMethod(strip, "_UpdatedFileGroupTitle", Q_ARG(QUuid, key));
    });
    // The export page receives no group, so the entry is enabled only if this group is the active
    // one in an open project.
    AddEntry(*menu, "export 16", "Export File Names...",
             "Export all file names in a text file. This text file can later be imported as a file group.",
             project->IsOpen() && project->ActiveFileGroupKey() == key, [] { ShowBackstagePage(kPageExport); });
    if (withRecentFiles) {
        menu->addSeparator();
        TDocManager::GetInstance()->GetHistorian().FillRecentFilesMenuAllKinds(nullptr, menu, 2147483647, -1, false);
    }
    FollowMenu(popupHandler, menu);
    // TODO(documents): make the group the project's menu context while the menu runs.
    menu->exec(globalPos, nullptr, true);
    // Deleting the menu also deletes its actions and the handlers they hold, so this has to wait
    // until exec has returned.
    delete menu.data();
}
