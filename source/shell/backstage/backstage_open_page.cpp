/*
 * Lets the user open documents from the backstage: a navigator lists the document kinds, and each
 * kind offers the shared file browser, two lists of remembered files and commands that revert the
 * active document. Choosing a sub-entry queues a switch of the stacked sub-page, and the browser
 * or list is then loaded for the kind's key. The list is set up at its first use, and model,
 * selection and history signals keep its contents and buttons current from then on. Entry states
 * are refreshed just while the page is visible, so showing the page catches up on the active
 * document and the clipboard. Hiding it commits pending list removals and copies the chosen
 * sub-entries into a map that is kept as a setting.
 */
#include "shell/backstage/backstage_open_page.h"

#include "shell/backstage/backstage_entry_map.h"

#include "base/file_names/file_name_list.h"
#include "base/settings/auto_setting.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/application/gui_application.h"
#include "qtx/backstage/backstage_view.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"
#include "qtx/controls/edits/line_edit.h"
#include "qtx/dialogs/form.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_view.h"
#include "qtx/documents/doc_view_placement.h"
#include "qtx/documents/document.h"
#include "qtx/menus/menu.h"
#include "qtx/menus/menu_entries.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/tool/deferred/single_shot_timer.h"
#include "qtx/tool/item_views/item_view_commands.h"
#include "qtx/views/list_view.h"
#include "qtx/views/table_view.h"
#include "qtx/views/view_column_info.h"
#include "qtx/windows/app_main_window.h"
#include "shell/backstage/lru_item_model.h"
#include "shell/backstage/lru_list_view.h"
#include "shell/filebrowser/file_browser.h"
#include "shell/filebrowser/file_browser_file_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCursor>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

namespace {

// The document kinds in navigator order; an empty key always stands for a separator.
const char* const kKindKeys[] = {"Wave", "AudioMontage", "Batch", "Project", "", "DvdAudio", "Podcast", "Script"};

const TGroupSpec kKindLook{0, 0, 21, 0};
const TGroupSpec kCommandLook{0, 0, 6, 0};

// The sub-page remembered for each kind key, kept between sessions.
QMap<QByteArray, QVariant>& StoredSubEntries()
{
    // A function-local static is constructed at first use, so the setting callbacks and the page
    // can reach the map in whatever order the program's globals are initialised.
    static QMap<QByteArray, QVariant> entries;
    return entries;
}

void ReadSetting(TTaggedInputStream& stream)
{
    // The tag must stay equal to the one in WriteSetting, or the stored entries are not found
    // again.
    ReadEntryMap(stream, "his", StoredSubEntries());
}

void WriteSetting(TTaggedOutputStream& stream)
{
    WriteEntryMap(stream, "his", StoredSubEntries());
}

// Constructed during static initialisation, which is why the callbacks work on a map that creates
// itself on demand.
const TAutoSetting gOpenPageSetting(200, "zBackstageOpen", &ReadSetting, &WriteSetting);

// May be null, so callers test the result before using it.
TDocManager* Manager()
{
    return TDocManager::GetInstance();
}

// Returns 0 for an empty key or without a manager. SubEntryId relies on 0 meaning "no kind", and
// LoadList passes it on to the model unchanged.
int KindOfKey(const QByteArray& key)
{
    TDocManager* manager = Manager();
    return manager && !key.isEmpty() ? manager->FindKindOfTag(key) : 0;
}

// Goes from the application to its active view and on to that view's document; a missing link at
// either of the first two steps gives null, which SetDocument accepts.
TDocument* ActiveDocument()
{
    const TGuiApplication* application = TGuiApplication::GetInstance();
    const TDocView* view = application ? application->GetActiveView() : nullptr;
    return view ? view->GetDocument() : nullptr;
}

TActionRegistry* WorkspaceRegistry()
{
    TAppMainWindow* window = TAppMainWindow::GetInstance();
    return window ? window->Registry() : nullptr;
}

// Typed as a plain widget, so its _Hide slot is reached below through string-based connections and
// calls by name.
QWidget* BackstageOfWorkspace()
{
    TAppMainWindow* window = TAppMainWindow::GetInstance();
    return window ? window->GetBackstageView() : nullptr;
}

// The factory icon, or the kind's named icon while the factory draws none.
QIcon FactoryIcon(TDocFactory& factory, const QObject* requester)
{
    QIcon icon = factory.GetIcon(requester);
    // The named icons are looked up by name plus size, so a factory's iconName has to be the bare
    // name without the " 16" suffix.
    if (icon.isNull() && !factory.iconName.isEmpty())
        icon = GetNamedIcon(QString::fromLatin1(factory.iconName) + QStringLiteral(" 16"));
    return icon;
}

} // namespace

// Builds the widget tree and fills the form's pointers, so it must run before anything else in the
// page touches them. The recent files page is the one page created in the stack here and therefore
// has index 0, which ShowList depends on; the browser is appended behind it.
void Ui::Backstage_Open::setupUi(QWidget* form)
{
    using namespace Form;
    Build(
        form, {.name = "Backstage_Open", .title = tr("Open"), .size = {755, 641}},
        Row{
            CONTROL(m_menuParentWidget).MinSize(100).Holds(Grid{{CONTROL(m_menuPlaceHolder).At(0, 0)}}.Named("_2")),
            Column{
                CONTROL(m_subPages)
                    .Pages({
                        CONTROL(m_recentFilesPage)
                            .Holds(Column{
                                Row{
                                    Spacer(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum),
                                    CONTROL(m_searchIconLabel),
                                    CONTROL(m_searchField).MinSize(30).MaxWidth(150),
                                }
                                    .Named("horizontalLayout"),
                                CONTROL(m_lruItems)
                                    .WhatsThis(
                                        tr("<b>Recently used files</b><p>\nThe list can be sorted.<br>\n$TIP$Start "
                                           "typing to locate a file name quickly, then press Return to open "
                                           "it.\n$TIP$In most cases, you can select several files and open them "
                                           "at the same time."))
                                    .Grow(),
                                Row{
                                    CONTROL(m_removeNonExisting)
                                        .Text(tr("Remove Non-Existing Files"))
                                        .WhatsThis(tr("Files that are no longer present on the media will be removed "
                                                      "from the list.")),
                                    CONTROL(m_removeSelected)
                                        .Text(tr("Remove Selected Files"))
                                        .WhatsThis(tr("All the selected files will be removed from the list.")),
                                    CONTROL(m_addFavourite)
                                        .Text(tr("Add Current File"))
                                        .WhatsThis(tr("Adds the active file to the list")),
                                    CONTROL(m_onlyShowRecentlyCreatedFiles)
                                        .Text(tr("Only Show Files Created by $APP_NAME$"))
                                        .WhatsThis(tr("If this option is activated, the list displays only files that "
                                                      "were created by $APP_NAME$, but have not yet been opened.\nThis "
                                                      "allows you to quickly access files that were created in "
                                                      "$APP_NAME$ via the Save As or Render option, for "
                                                      "example.\n\n$INFO$ These files have a different icon and their "
                                                      "names are shown in a different color.")),
                                    CONTROL(m_buttonBox, QDialogButtonBox::Open).MinSize(0, 45),
                                }
                                    .Named("horizontalLayout_2"),
                            }
                                       .Named("verticalLayout_3")
                                       .Spacing(4)
                                       .Margins(0)),
                    }),
            }
                .Named("verticalLayout")
                .Spacing(0)
                .Margins(9)
                .Grow(),
        }
            .Named("horizontalLayout_3")
            .Margins(0));
    form->setMinimumSize(637, 445);
    // The label has no text of its own; the magnifier in front of the search field is drawn at a
    // fixed 16 by 16.
    m_searchIconLabel->setPixmap(GetNamedIcon(QStringLiteral("zoom 16")).pixmap(16, 16));
    if (QPushButton* open = m_buttonBox->button(QDialogButtonBox::Open))
        open->setWhatsThis(tr("Select file using standard selector."));
}

// The form comes first because the navigator is installed into its placeholder. The remembered
// sub-entries are handed over at the end, when the navigator has its kinds.
TBackstageOpenPage::TBackstageOpenPage(QWidget* view) : TBackstagePage(view, true)
{
    setupUi(this);
    setWindowTitle(tr("Open"));
    SetIcon(GetNamedIcon(QStringLiteral("open 16")));
    setupNavigatorMenu();
    // The shared browser is made and placed here while the view is hidden; made later, while the view is shown,
    // its first painting fails.
    if (TFileBrowser* browser = TFileBrowser::GetSharedBrowser())
        m_subPages->addWidget(browser);
    // Carries the choices of the last session into the navigator; hideEvent copies them back the
    // other way.
    for (auto it = StoredSubEntries().cbegin(); it != StoredSubEntries().cend(); ++it)
        Navigator().SetRememberedSubEntry(it.key(), it.value());
    // Queued, so the clipboard is read from the event loop and not in the middle of the change
    // notification. Changes that arrive while the page is hidden are ignored by the slot and made
    // up for in showEvent.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TBackstageOpenPage::_SystemClipboardUpdated,
            Qt::QueuedConnection);
}

TBackstageOpenPage::~TBackstageOpenPage() = default;

// Combines a kind and a sub-page into one number that is unique across the navigator. The position
// of the highest set bit of the kind, plus one, is multiplied by 256 and the sub-page is added:
// kind 1 starts at 256, kind 2 at 512, and kind 64 (bit 6) at 7 * 256 = 1792. Sub-pages must stay
// below 256 to keep the ranges apart. These numbers are what the navigator remembers, so changing
// the formula invalidates stored choices.
unsigned TBackstageOpenPage::SubEntryId(const QByteArray& key, int subPage)
{
    const auto kind = unsigned(KindOfKey(key));
    // Without a kind the bare sub-page is returned, which lies below the range of the first kind.
    if (kind == 0)
        return unsigned(subPage);
    // Searches downwards from bit 31; the test for 0 above guarantees that a set bit is found, at
    // the latest bit 0.
    int highest = 31;
    while (highest > 0 && !(kind & (1u << highest)))
        --highest;
    return unsigned(subPage) + 256u * unsigned(1 + highest);
}

// Fills the navigator in the order of kKindKeys, followed by the clipboard command. The
// sub-entries are not made here: each kind gets BuildSubEntries as a callback.
void TBackstageOpenPage::setupNavigatorMenu()
{
    QWidget* menu = InstallNavigator(&Navigator(), m_menuPlaceHolder, 202);
    // The navigator has taken the placeholder's position, so the pointer is cleared to keep later
    // code from using it.
    m_menuPlaceHolder = nullptr;
    TDocManager* manager = Manager();
    for (const char* key : kKindKeys) {
        // An empty key skips the lookup, so a deliberate separator and a kind without a factory
        // take the same path below.
        TDocFactory* factory = manager && *key ? manager->GetFactory(QByteArray(key)) : nullptr;
        if (!factory) {
            AddSeparatorAction(Navigator().Menu());
            continue;
        }
        Navigator().AddEntry(key, FactoryIcon(*factory, this), factory->displayName, kKindLook,
                             [this](const QByteArray& entry) { BuildSubEntries(entry); });
    }
    AddSeparatorAction(Navigator().Menu());
    // Kept in a member because _SystemClipboardUpdated enables and disables it. It runs a command
    // and leads to no sub-page.
    m_clipboardEntry = Navigator().AddPlainEntry("SystemFileLinks", GetNamedIcon(QStringLiteral("paste 16")),
                                                 tr("Open Files from Clipboard"), kCommandLook);
    m_clipboardEntry->setWhatsThis(
        tr("If you copy files from $theExplorer$, you can open them in $APP_NAME$ with this button"));
    connect(m_clipboardEntry, &QAction::triggered, this, [] {
        if (TDocManager* documents = Manager())
            documents->OpenFilesFromClipboard();
    });
    // The menu never becomes narrower than its contents, and its parent leaves 16 pixels more.
    // With a size hint of 220 and a minimum of 200, the menu gets 220 and the parent 236.
    menu->setMinimumWidth(std::max(menu->sizeHint().width(), menu->minimumWidth()));
    m_menuParentWidget->setMinimumWidth(menu->minimumWidth() + 16);
}

// Each kind's entry carries its key as action data. The result is empty when nothing is checked,
// and KindOfKey turns that into kind 0.
QByteArray TBackstageOpenPage::CheckedKey() const
{
    // The cast is needed because Navigator() is not available on a const page; nothing is modified
    // through it.
    const QAction* checked = const_cast<TBackstageOpenPage*>(this)->Navigator().CheckedEntry();
    return checked ? checked->data().toByteArray() : QByteArray();
}

// Makes the sub-entries of one kind from a fixed table and hands them to the navigator. The two
// exceptions in the loop give a project three entries, an audio montage all five and the other
// kinds four.
void TBackstageOpenPage::BuildSubEntries(const QByteArray& key)
{
    struct TSubEntry {
        int sub;
        const char* text;
        const char* icon;
        // True for entries that switch to a sub-page and stay marked, false for those that just
        // run a command.
        bool checkable;
    };
    // The texts are only marked for translation here; tr() translates them when the action is
    // made, so the static table does not freeze a language.
    static const TSubEntry kSubEntries[] = {
        {kBrowse, QT_TRANSLATE_NOOP("TBackstageOpenPage", "Browse"), "file_browser 16", true},
        {kRecentFiles, QT_TRANSLATE_NOOP("TBackstageOpenPage", "Recent Files"), "history 16", true},
        {kFavorites, QT_TRANSLATE_NOOP("TBackstageOpenPage", "Favorites"), "favorite 16", true},
        {kRevertToSaved, QT_TRANSLATE_NOOP("TBackstageOpenPage", "Revert to Saved File"), "refresh 16", false},
        {kRevertToBackup, QT_TRANSLATE_NOOP("TBackstageOpenPage", "Revert to Backup"), "prev 16", false},
    };
    QList<QAction*> actions;
    for (const TSubEntry& entry : kSubEntries) {
        // SetDocument leaves "Project" out of its list of keys for the same reason: there is no
        // such entry to enable.
        if (entry.sub == kRevertToSaved && key == "Project")
            continue;
        if (entry.sub == kRevertToBackup && key != "AudioMontage")
            continue;
        // The named icons also hold large sizes, which the embedded menu would otherwise pick.
        const QIcon icon(GetNamedIcon(QString::fromLatin1(entry.icon)).pixmap(16, 16));
        auto* action = new QAction(icon, tr(entry.text), this);
        action->setCheckable(entry.checkable);
        // The same id is used later to enable, remember and select the entry, so it must come from
        // SubEntryId in all those places.
        action->setData(SubEntryId(key, entry.sub));
        const int sub = entry.sub;
        // The key is captured by value because the action outlives this call and its reference
        // parameter.
        connect(action, &QAction::triggered, this, [this, key, sub] {
            // The sub-page changes after the navigator has finished its own change, whose cover is painted.
            switch (sub) {
            case kBrowse: QTimer::singleShot(0, this, [this, key] { ShowBrowser(key); }); break;
            case kRecentFiles:
                QTimer::singleShot(0, this, [this, key] { ShowList(key, TLruItemModel::kRecentFiles); });
                break;
            case kFavorites:
                QTimer::singleShot(0, this, [this, key] { ShowList(key, TLruItemModel::kFavouriteFiles); });
                break;
            // The revert commands run at once through the workspace's registry, as they change no
            // sub-page.
            case kRevertToSaved:
                if (TActionRegistry* registry = WorkspaceRegistry())
                    registry->TriggerAction(TActionKey("ActRevertToSavedDoc"));
                break;
            case kRevertToBackup:
                if (TActionRegistry* registry = WorkspaceRegistry())
                    registry->TriggerAction(TActionKey("ActOpenPreviousVersion"));
                break;
            default: break;
            }
        });
        actions.append(action);
    }
    // The entries must be in the navigator before SetDocument addresses them by id to set their
    // enabled state.
    Navigator().SetSubEntries(key, actions);
    SetDocument(ActiveDocument());
    Navigator().SelectSubEntry({});
}

// Moves the shared browser into this page's stack if necessary, sets it up for opening files of
// the kind and shows it. It runs from a timer, so the page may have been hidden since the click;
// then nothing is changed or remembered.
void TBackstageOpenPage::ShowBrowser(const QByteArray& key)
{
    TFileBrowser* browser = TFileBrowser::GetSharedBrowser();
    if (!browser || !isVisible())
        return;
    // The browser is shared, so it may currently sit in another parent. Adding it to the stack
    // makes it a child of this one again.
    if (m_subPages->indexOf(browser) < 0)
        m_subPages->addWidget(browser);
    // UpdateForFileAction takes no argument, so the action has to be stored first.
    browser->m_fileAction = kFileActionOpen;
    browser->UpdateForFileAction();
    // This runs at each visit to the browser, and the unique connection keeps _Hide from being
    // called several times per drag. Queued delivery lets the drag start before the view is
    // hidden.
    if (QWidget* backstage = BackstageOfWorkspace())
        connect(browser, SIGNAL(signalUserStartsDragging()), backstage, SLOT(_Hide()),
                Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    browser->SetDocumentType(uint32_t(KindOfKey(key)));
    m_subPages->setCurrentWidget(browser);
    // Focus is requested from the event loop, once the switch of the current widget has been
    // completed.
    TSingleShotTimer::CallLater(browser->m_fileView, "setFocus", kDelay0ms);
    Navigator().RememberSubEntry(SubEntryId(key, kBrowse));
}

// Creates the model and makes all connections of the list page at its first use. The model pointer
// doubles as the "already done" mark, so the plain connections below are made once.
void TBackstageOpenPage::SetupList()
{
    if (m_lruModel)
        return;
    m_lruModel = new TLruItemModel(this, TLruItemModel::kRecentFiles, 1);
    m_lruHeader = SetupLruList(*m_lruItems, *m_lruModel, this, "BackstageOpen", QAbstractItemView::ExtendedSelection,
                               m_searchField);
    // Activating a row, the Open button and the context menu all end in the same slot.
    connect(m_lruItems, &QAbstractItemView::activated, this, &TBackstageOpenPage::_OpenSelectedLruFiles);
    connect(m_lruItems->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TBackstageOpenPage::_OnSelection);
    // Both the model and its filter proxy can change which rows exist, and the button states
    // depend on the rows, so resets, insertions and removals all refresh them.
    connect(m_lruModel, &QAbstractItemModel::modelReset, this, &TBackstageOpenPage::_OnUpdatedSelectionModel);
    TLruFilterProxyModel* proxy = m_lruModel->FilterProxy();
    connect(proxy, &QAbstractItemModel::modelReset, this, &TBackstageOpenPage::_OnUpdatedSelectionModel);
    connect(proxy, &QAbstractItemModel::rowsInserted, this, &TBackstageOpenPage::_OnUpdatedSelectionModel);
    connect(proxy, &QAbstractItemModel::rowsRemoved, this, &TBackstageOpenPage::_OnUpdatedSelectionModel);
    // A connection belongs to one selection model object. When the view gets another, the
    // selection signal has to be connected again; the unique flag covers the case that it is still
    // the same object.
    connect(&m_lruItems->m_viewHelper, &TViewHelper::signalSelectionModelNeedsRefresh, this, [this] {
        connect(m_lruItems->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &TBackstageOpenPage::_OnSelection, Qt::UniqueConnection);
        _OnUpdatedSelectionModel();
    });
    if (QWidget* backstage = BackstageOfWorkspace())
        connect(m_lruItems, SIGNAL(signalUserStartsDragging()), backstage, SLOT(_Hide()),
                Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    connect(m_removeNonExisting, &QPushButton::clicked, this, &TBackstageOpenPage::_RemoveNonExisting);
    connect(m_removeSelected, &QPushButton::clicked, this, &TBackstageOpenPage::_RemoveSelected);
    if (QPushButton* open = m_buttonBox->button(QDialogButtonBox::Open)) {
        // Removes all receivers of the click, including the button box's own, so a click does
        // nothing but open the selected files.
        disconnect(open, &QPushButton::clicked, nullptr, nullptr);
        connect(open, &QPushButton::clicked, this, &TBackstageOpenPage::_OpenSelectedLruFiles);
        // One and a half times the natural height in integer arithmetic: a hint of 25 gives 75 / 2
        // = 37.
        open->setMinimumHeight(open->sizeHint().height() * 3 / 2);
        open->setIcon(GetNamedIcon(QStringLiteral("open 24")));
        open->setIconSize({32, 32});
    }
    // The button triggers the registered command itself, so adding a favourite has a single
    // implementation. Without the command the button stays unconnected.
    if (TActionRegistry* registry = WorkspaceRegistry())
        if (TAction* favourite = registry->FindAction(TActionKey("ActAddFavouriteFile")))
            connect(m_addFavourite, &QPushButton::clicked, favourite, &QAction::trigger);
    // Files can be opened or marked as favourites elsewhere while the list exists; these signals
    // reload it.
    if (TDocManager* manager = Manager()) {
        connect(&manager->GetHistorian(), &TFileHistorian::signalUpdatedFileHistory, this,
                &TBackstageOpenPage::_UpdatedFileHistory);
        connect(&manager->GetHistorian(), &TFileHistorian::signalUpdatedFavouriteList, this,
                &TBackstageOpenPage::_UpdatedFavouriteList);
    }
    connect(m_onlyShowRecentlyCreatedFiles, &QCheckBox::clicked, this,
            &TBackstageOpenPage::_OnlyShowRecentlyWrittenFiles);
    // Qt emits customContextMenuRequested under this policy alone.
    m_lruItems->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_lruItems, &QWidget::customContextMenuRequested, this, &TBackstageOpenPage::_LruContextMenu);
    // No signal has arrived yet, so the buttons get their first state here.
    _OnUpdatedSelectionModel();
}

// Reloads the current list for one kind and fits the columns to it. SetupList must have run, since
// model and header are used unchecked. Sorting returns to the usage date at each load, also when a
// history signal caused it.
void TBackstageOpenPage::LoadList(const QByteArray& key)
{
    const int kind = KindOfKey(key);
    // Kinds 1, 2 and 64 use the table with eight columns, the others and kind 0 the one with
    // three.
    const bool audio = kind == 1 || kind == 2 || kind == 64;
    const TViewColumnInfo* columns = audio ? kLruEightColumns : kLruThreeColumns;
    m_lruModel->Reload(kind);
    m_lruHeader->SetColumnTable(columns);
    // Resize modes are applied again just when the view's helper holds a different table from the
    // chosen one.
    if (m_lruItems->m_viewHelper.GetColumnTable() != columns)
        m_lruItems->m_viewHelper.ApplyColumnResizeModes();
    m_lruHeader->setSortIndicator(TLruItemModel::kUsageDateColumn, Qt::AscendingOrder);
    m_lruItems->setFocus(Qt::OtherFocusReason);
    // Has to follow the reload, because the width is taken from the new contents.
    m_lruItems->m_viewHelper.ResizeColumnToContents(0);
}

// Shows the recent files or the favourites; both use the same page, view and model, and the mode
// decides what the model holds.
void TBackstageOpenPage::ShowList(const QByteArray& key, int listMode)
{
    SetupList();
    if (m_lruModel->ListKind() != listMode) {
        // Pending removals belong to the list being left, so they are committed before the model
        // switches to the other one.
        m_lruModel->CommitRemovals();
        m_lruModel->SetListKind(listMode);
    }
    LoadList(key);
    m_addFavourite->setVisible(listMode == TLruItemModel::kFavouriteFiles);
    // Index 0 is the list page made by setupUi; the browser is added behind it.
    m_subPages->setCurrentIndex(0);
    TSingleShotTimer::CallLater(m_lruItems, "setFocus", kDelay0ms);
    Navigator().RememberSubEntry(SubEntryId(key, listMode == TLruItemModel::kRecentFiles ? kRecentFiles : kFavorites));
}

// Translates the numeric kind into its key for the navigator; without a manager the key is empty.
void TBackstageOpenPage::DocKindChanged(int kind)
{
    TDocManager* manager = Manager();
    SetDocKindKey(manager ? manager->GetKindName(kind) : QByteArray());
}

// Sets the states that depend on the active document. Does nothing while the page is hidden, and
// showEvent calls it again with the document active by then.
void TBackstageOpenPage::SetDocument(TDocument* document)
{
    if (!isVisible())
        return;
    m_addFavourite->setEnabled(document != nullptr);
    // Just the checked kind's entry is updated. With "Wave" checked and a modified montage active,
    // Revert to Saved is disabled, because the document's kind name differs from the key.
    const QByteArray checked = CheckedKey();
    for (const char* key : {"Wave", "AudioMontage", "Batch", "DvdAudio", "Podcast", "Script"}) {
        if (checked != key)
            continue;
        // TODO(shell): the active document of each kind, once every kind reports its active view.
        const bool modified = document && document->GetFactory() &&
                              document->GetFactory()->GetKindName() == QByteArray(key) && document->IsModified();
        Navigator().SetSubEntryEnabled(SubEntryId(key, kRevertToSaved), modified);
    }
    // TODO(montage): "Revert to Backup" for a named audio montage that belongs to no other object.
    Navigator().SetSubEntryEnabled(SubEntryId("AudioMontage", kRevertToBackup), false);
}

void TBackstageOpenPage::showEvent(QShowEvent* event)
{
    TBackstagePage::showEvent(event);
    // The first sub-page embeds the shared browser, which must not be built while the view is being shown.
    QTimer::singleShot(0, this, [this] {
        // The page can be hidden again before the timer fires.
        if (!isVisible())
            return;
        // A kind checked earlier is kept; "Wave" is the choice for a page that has none yet.
        if (!Navigator().CheckedEntry())
            Navigator().Select("Wave", false);
        SetDocument(ActiveDocument());
        _SystemClipboardUpdated();
    });
}

// Saves the page's state in the opposite direction to the constructor: from the navigator into the
// stored map, which the setting writes.
void TBackstageOpenPage::hideEvent(QHideEvent* event)
{
    // The model is missing if neither list has been shown so far.
    if (m_lruModel)
        m_lruModel->CommitRemovals();
    QMap<QByteArray, QVariant>& stored = StoredSubEntries();
    // Separators have an empty key and are skipped. A kind without a remembered sub-entry is
    // skipped too, so its older stored value survives.
    for (const char* key : kKindKeys)
        if (const QVariant value = Navigator().RememberedSubEntry(key); *key && value.isValid())
            stored.insert(key, value);
    RememberSubPage();
    TBackstagePage::hideEvent(event);
}

// Goes through the button and not straight to the slot, because click() has no effect on a
// disabled button. Return thus obeys the same condition as the mouse.
void TBackstageOpenPage::_bp_userHasPressedReturn()
{
    if (QPushButton* open = m_buttonBox->button(QDialogButtonBox::Open))
        open->click();
}

// The entry is enabled when the clipboard holds URLs, the form in which copied files arrive.
void TBackstageOpenPage::_SystemClipboardUpdated()
{
    if (!isVisible() || !m_clipboardEntry)
        return;
    const QMimeData* data = QApplication::clipboard()->mimeData();
    m_clipboardEntry->setEnabled(data && data->hasUrls());
}

// Connected in SetupList, so the model exists by the time this runs.
void TBackstageOpenPage::_UpdatedFileHistory()
{
    LoadList(CheckedKey());
}

void TBackstageOpenPage::_UpdatedFavouriteList()
{
    LoadList(CheckedKey());
}

// Offers open and remove for the selected rows. A right click on an unselected row's first column
// adds that row to the selection without clearing the others.
void TBackstageOpenPage::_LruContextMenu(const QPoint& pos)
{
    const QModelIndex index = m_lruItems->indexAt(pos);
    QItemSelectionModel* selection = m_lruItems->selectionModel();
    if (index.isValid() && index.column() == 0 && !selection->isSelected(index))
        selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The selection reports one index per cell, so cells of the first column are counted to get
    // rows: three rows of eight columns give 24 indexes and a count of 3.
    int count = 0;
    for (const QModelIndex& selected : selection->selectedIndexes())
        count += selected.column() == 0 ? 1 : 0;
    TMenu menu(TMenuLook::kOrdinaryMenu, this);
    QAction* open = menu.addAction(tr("Open selected files"));
    open->setEnabled(count >= 1);
    connect(open, &QAction::triggered, this, &TBackstageOpenPage::_OpenSelectedLruFiles);
    menu.addSeparator();
    QAction* remove = menu.addAction(tr("Remove selected files"));
    remove->setEnabled(count >= 1);
    connect(remove, &QAction::triggered, this, &TBackstageOpenPage::_RemoveSelected);
    // Blocks until the menu closes, so the menu can live on the stack. It opens at the global
    // cursor position, as pos is relative to the view.
    menu.exec(QCursor::pos());
}

// Opens the chosen names one after another and then has the backstage hidden from the event loop,
// after this slot has returned.
void TBackstageOpenPage::_OpenSelectedLruFiles()
{
    if (!m_lruModel)
        return;
    const QStringList names = CheckedLruEntries(*m_lruItems, *m_lruModel);
    TDocManager* manager = Manager();
    for (const QString& name : names) {
        if (!manager)
            break;
        // The list's own kind decides which factory opens the file; the file itself is examined
        // just when that kind has no factory.
        TDocFactory* factory = manager->GetFactory(m_lruModel->DocKind());
        if (!factory)
            factory = manager->FindFactoryForFile(TFileName(name), false, nullptr);
        if (factory) {
            TFileNameList files;
            // A "|" marks an entry that stands for several files. It is expanded, and the files
            // are opened together in one call.
            if (name.contains(u'|'))
                files.Assign(TFileName::ExpandMultiName(TWString(name)));
            else
                files.Append(TFileName(name));
            manager->OpenFileNameList(TAppMainWindow::GetInstance(), factory, files, nullptr, 2, nullptr,
                                      TDocViewPlacement::Ordinary());
        }
        // When the model does not allow opening several entries, the loop ends after the first
        // name.
        if (!m_lruModel->MultiOpen())
            break;
    }
    if (QWidget* backstage = BackstageOfWorkspace())
        TSingleShotTimer::CallLater(backstage, "_Hide", kDelayQueued);
}

void TBackstageOpenPage::_OnlyShowRecentlyWrittenFiles(bool state)
{
    ShowOnlyWrittenLruFiles(*m_lruItems, *m_lruModel, state);
}

// The buttons are updated before the message appears, so they already match the shortened list
// behind it. Focus goes back to the list afterwards because the message box takes it.
void TBackstageOpenPage::_RemoveNonExisting()
{
    const int removed = m_lruModel->RemoveNonExisting();
    _OnUpdatedSelectionModel();
    // The text is translated in the "QFile" context, not in that of this class, so it must be kept
    // there in the translations.
    ShowInformationMessage(QCoreApplication::translate("QFile", "Number of removed files: %1").arg(removed));
    m_lruItems->setFocus();
}

void TBackstageOpenPage::_RemoveSelected()
{
    // selectedRows() returns one index per fully selected row, so no row is handed over twice.
    const QModelIndexList selected = m_lruItems->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    m_lruModel->RemoveEntries(selected, &m_lruItems->m_viewHelper);
    _OnUpdatedSelectionModel();
}

// Derives all button states from the current view and model, so it can be called after a change of
// any kind. The selection can be null while the view has no model.
void TBackstageOpenPage::_OnUpdatedSelectionModel()
{
    const QItemSelectionModel* selection = m_lruItems->selectionModel();
    m_removeSelected->setEnabled(selection && selection->hasSelection());
    m_removeNonExisting->setEnabled(m_lruItems->model() && m_lruItems->model()->rowCount() > 0);
    if (QPushButton* open = m_buttonBox->button(QDialogButtonBox::Open))
        open->setEnabled(m_lruModel && CanOpenLruSelection(selection, *m_lruModel));
}

// Copies a change of the selection into the check marks. Mirroring can change the selection again
// and call this slot recursively; the nested call finds a depth of 1 and returns, and the outer
// call refreshes the buttons once.
void TBackstageOpenPage::_OnSelection(const QItemSelection& selected, const QItemSelection& deselected)
{
    if (m_selectionDepth != 0)
        return;
    ++m_selectionDepth;
    MirrorSelectionIntoChecks(*m_lruItems, selected, deselected);
    _OnUpdatedSelectionModel();
    --m_selectionDepth;
}
