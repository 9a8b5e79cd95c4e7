/*
 * Lets the user edit the folders used for documents, temporary files, companion files and the
 * cache. CollectEntries copies the settings into m_entries, one entry for each list row, and the
 * rows share one set of controls: a change of row first stores the controls in the old entry, then
 * loads the new one. OnAccepted writes the entries back to the document kinds and the application,
 * so cancelling changes nothing there. List rows and m_entries must keep the same order and count,
 * since a row number is used as the index.
 */
#include "qtx/dialogs/files/folder_preferences.h"

#include "base/files/file.h"
#include "qtx/application/application.h"
#include "qtx/controls/edits/file_path_edit_box.h"
#include "qtx/controls/numeric/numeric_spin_box.h"
#include "qtx/dialogs/dialog_helpers.h"
#include "qtx/dialogs/dialog_proxy.h"
#include "qtx/dialogs/form.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/style/icons/icon_tools.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/style/theme/color_theme.h"
#include "qtx/tool/deferred/single_shot_timer.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>

namespace {

// These keys share one name space with the document kinds. OnAccepted looks for a kind first, so
// no kind may be named like one of them.
const QByteArray kTempFolderKey = "TempFolder";
const QByteArray kPeakFolderKey = "PeakFolder";
const QByteArray kCacheFolderKey = "CacheFolder";
// Limits of the spin box for the age of cached files, in days.
constexpr int kMinCacheDays = 1;
constexpr int kMaxCacheDays = 1000;

// Options for a folder that is just a path. plainFolder hides the check boxes for the rules, so
// the values set here cannot be changed by the user.
TFilePathOptions PlainSaveOptions()
{
    TFilePathOptions options;
    options.kind = EPathUse::Save;
    options.plainFolder = true;
    options.keepLastUsed = true;
    options.changeWithOther = true;
    return options;
}

// Makes an entry for a folder that belongs to the application and not to a document kind. It
// carries its own icon name, because FillList finds no kind to ask for an icon.
TFilePathEntry SpecialEntry(const QByteArray& key, TFilePathOptions options, const TFileName& folder,
                            const QString& title, const char* iconName)
{
    TFilePathEntry entry(key, options, folder);
    entry.title = title;
    entry.iconName = iconName;
    return entry;
}

/// A kind that only imports files, such as edit lists and cue sheets, keeps no folders of its own.
bool IsSecondaryKind(const TDocFactory& kind)
{
    return kind.flags.hiddenKind;
}

// Decides whether a kind gets a second row for saving. Either flag alone is enough to rule that
// out.
bool HasSaveFolder(const TDocFactory& kind)
{
    return !kind.flags.neverSaved && !kind.flags.openFolderOnly;
}

// Copies one side of a kind, open or save, into an entry. StoreInKind is the exact counterpart: an
// option added to one must be added to the other, or edits are lost.
TFilePathEntry KindEntry(TDocFactory& kind, EPathUse use, bool hasOpposite)
{
    const TDocKindFlags& flags = kind.flags;
    const bool open = use == EPathUse::Open;
    TFilePathOptions options;
    options.kind = use;
    options.hasOpposite = hasOpposite;
    options.keepLastUsed = open ? flags.keepLastOpenFolder : flags.keepLastSaveFolder;
    // The flag is named from the side that changes: the open row takes changeOpenFolderWithSave,
    // the save row changeSaveFolderWithOpen.
    options.changeWithOther = open ? flags.changeOpenFolderWithSave : flags.changeSaveFolderWithOpen;
    options.resetWhenAppOpens = open ? flags.resetOpenFolder : flags.resetSaveFolder;
    options.useForFileBrowser = open ? flags.openFolderFollowsFileBrowser : flags.saveFolderFollowsFileBrowser;
    // The last used folder comes before the initial one. Both are file names, so the compiler
    // would not notice if they were swapped.
    TFilePathEntry entry(kind.GetKindName(), options, open ? kind.lastOpenFolder : kind.lastSaveFolder,
                         open ? kind.initialOpenFolder : kind.initialSaveFolder, kind.displayOrder);
    entry.title = kind.displayName;
    return entry;
}

// Writes back only the side that the entry stands for. A kind with two rows is therefore stored in
// two calls, and neither overwrites the other's flags.
void StoreInKind(TDocFactory& kind, const TFilePathEntry& entry)
{
    TDocKindFlags& flags = kind.flags;
    const TFilePathOptions& options = entry.options;
    if (options.kind == EPathUse::Open) {
        flags.keepLastOpenFolder = options.keepLastUsed;
        flags.changeOpenFolderWithSave = options.changeWithOther;
        flags.resetOpenFolder = options.resetWhenAppOpens;
        flags.openFolderFollowsFileBrowser = options.useForFileBrowser;
        kind.initialOpenFolder = entry.initialFolder;
        kind.lastOpenFolder = entry.lastUsedFolder;
    } else {
        flags.keepLastSaveFolder = options.keepLastUsed;
        flags.changeSaveFolderWithOpen = options.changeWithOther;
        flags.resetSaveFolder = options.resetWhenAppOpens;
        flags.saveFolderFollowsFileBrowser = options.useForFileBrowser;
        kind.initialSaveFolder = entry.initialFolder;
        kind.lastSaveFolder = entry.lastUsedFolder;
    }
}

// Returns null for the special keys and when there is no document manager, so callers also use it
// to test whether an entry is a document kind. The result points to the manager's own object, so
// changes made through it take effect directly.
TDocFactory* FindKind(const QByteArray& key)
{
    TDocManager* manager = TDocManager::GetInstance();
    if (!manager)
        return nullptr;
    for (TDocFactory* kind : manager->GetFactories()) {
        if (kind->GetKindName() == key)
            return kind;
    }
    return nullptr;
}

} // namespace

// Builds the list beside the path controls and a stack of two pages. m_mainPage serves all rows
// but the cache one, which has m_cachePage. The columns share extra width 1 to 2.
void Ui::FolderPreferencesDialog::setupUi(QWidget* form)
{
    using namespace Form;
    // Set on the whole page stack. m_useCache has no help text of its own, and Qt passes a What's
    // This request up to the parent widgets until one has a text.
    const QString cacheHelp =
        tr("When $APP_NAME$ opens an encoded file (e.g. MP3), it decodes the whole file into an editable format. This "
           "can take some time. If you often work with the same encoded files, it is recommended to activate this "
           "option. In that case, $APP_NAME$ does not erase the decoded file when closing the encoded file. This "
           "dramatically increases re-opening speed of encoded files.\n\nIf $APP_NAME$ detects that the original "
           "encoded file has changed location, size or date, the file is decoded again when opening it.");
    Build(form, {.name = "FolderPreferencesDialog", .title = tr("Folders"), .size = {846, 242}, .sizeGrip = true},
          TItem(Grid{
                    {CONTROL(m_list)
                         .Span(1, 3)
                         .Policy(QSizePolicy::MinimumExpanding, QSizePolicy::Expanding)
                         .WhatsThis(tr("List of the folders that can be edited.")),
                     TItem(Column{
                               CONTROL(m_labelCurrentPath),
                               CONTROL(m_currentPath)
                                   .Set("m_useShortcuts", true)
                                   .Set("m_fileOutputContext", false)
                                   .WhatsThis(tr("Specify a folder to use for Saving or Opening documents of the "
                                                 "selected type.")),
                           })
                         .Spacing(4)},
                    {CONTROL(m_stackedWidget)
                         .WhatsThis(cacheHelp)
                         .Pages({
                             TItem(m_mainPage = new QWidget)
                                 .Named("m_mainPage")
                                 .Holds(Column{
                                     CONTROL(m_keepLastUsed, tr("Keep Last Used"))
                                         .WhatsThis(tr("Remembers the last folder you used for saving or opening "
                                                       "documents of the selected type.")),
                                     CONTROL(m_changeWithOther)
                                         .WhatsThis(tr("Activate this if you want the folder to be redefined if the "
                                                       "opposite operation is performed (open vs. save). If you set "
                                                       "this option both for the Open and Save folders, then these "
                                                       "folders will always be the same.")),
                                     CONTROL(m_useForFileBrowser, tr("Use for File Browser"))
                                         .WhatsThis(tr("If this option is activated, the file browser path changes "
                                                       "to the file type's path, when you select the file type from "
                                                       "the file browser filter menu.")),
                                     CONTROL(m_mustResetOnOpenApp,
                                             tr("On Reopening the Application, Revert to This Folder"))
                                         .WhatsThis(tr("If you want to reset the folder to a specific one each time "
                                                       "you open the application, you can specify its path here.")),
                                     Indent(20, CONTROL(m_pathToReset)
                                                    .Disabled()
                                                    .Set("m_fileOutputContext", false)
                                                    .WhatsThis(tr("The path to use if the above option is "
                                                                  "activated."))),
                                     Stretch(),
                                 }),
                             TItem(m_cachePage = new QWidget)
                                 .Named("m_cachePage")
                                 .Holds(Column{
                                     CONTROL(m_useCache, tr("Use Cache Folder for Decoded Files")),
                                     Row{
                                         CONTROL(m_labCacheDelay)
                                             .Text(tr("Delete Files Older Than"))
                                             .TextAlign(Qt::AlignRight | Qt::AlignVCenter)
                                             .Buddy(m_cacheDelay),
                                         CONTROL(m_cacheDelay)
                                             .Set("min", kMinCacheDays)
                                             .Set("max", kMaxCacheDays)
                                             .Set("suffix", tr("Days"))
                                             .WhatsThis(tr("To prevent the cache folder to grow indefinitly, "
                                                           "$APP_NAME$ checks the date of each file in this folder, "
                                                           "and files which were created before this number of "
                                                           "days, are deleted.\n\nThis procedure is excuted only "
                                                           "when $APP_NAME$ needs to write a new file in the cache "
                                                           "folder, and only once per session.")),
                                         Stretch(),
                                     },
                                     Stretch(),
                                 }),
                         })},
                    {CONTROL(m_buttonBox, QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help)
                         .Set("WhatsThisButton", "bottomLeft")},
                })
              .ColumnStretch({1, 2}));
    // Each row is one line of text with an icon, so the view may take one size for all of them and
    // need not measure each.
    m_list->setSpacing(1);
    m_list->setUniformItemSizes(true);
    // The reset path can only be edited while its check box is on. The signal comes only when the
    // state changes, so _NewSelectedItem also sets this directly.
    QObject::connect(m_mustResetOnOpenApp, &QCheckBox::toggled, m_pathToReset, &QWidget::setEnabled);
}

// The order matters: the entries are collected first, setupUi makes the widgets, the signals are
// connected, and the list is filled before a row is chosen. Choosing the row then loads the
// controls through _NewSelectedItem.
TFolderPreferences::TFolderPreferences(QWidget* parent, const char* contexts, bool withTempFolders,
                                       bool withCompanionFolder, bool withCacheFolder, bool embedded)
    : TDialog(parent, embedded ? kEmbeddedDialogFlags : kStandardDialogFlags)
{
    m_keepPosition = embedded;
    CollectEntries(contexts, withTempFolders, withCompanionFolder, withCacheFolder);
    setupUi(this);
    // An embedded dialog has no buttons of its own to accept or cancel with, so its surroundings
    // have to do that.
    if (embedded) {
        m_buttonBox->hide();
        setSizeGripEnabled(false);
    } else {
        InitButtonBox(m_buttonBox);
    }
    connect(m_list, &QListWidget::currentRowChanged, this, &TFolderPreferences::_NewSelectedItem);
    // clicked comes only from the user, not from setChecked, which is why _NewSelectedItem calls
    // _UseCacheFolder itself after loading the box.
    connect(m_useCache, &QCheckBox::clicked, this, &TFolderPreferences::_UseCacheFolder);
    FillList();

    // Starts at the first row whose key is the first context. For a kind with two rows that is the
    // open folder; with no match it is row 0.
    int initialRow = 0;
    for (size_t row = 0; row < m_entries.size(); ++row) {
        if (m_entries[row].key == m_initialContext) {
            initialRow = int(row);
            break;
        }
    }
    // An empty list sends no currentRowChanged, so the controls have to be hidden by a direct
    // call.
    if (!m_entries.empty())
        m_list->setCurrentRow(initialRow);
    else
        _NewSelectedItem(-1);
    SetFocusLater(m_currentPath);
    _UseCacheFolder();
    // Queued, so that the size is adjusted after the constructor has returned.
    if (!embedded)
        TSingleShotTimer::CallLater(GetProxy(), "_adjustSize", kDelayQueued);
}

TFolderPreferences::~TFolderPreferences() = default;

// Puts the special folders first, in a fixed order, and the document kinds after them. The three
// switches govern the special folders alone; contexts restricts only the kinds.
void TFolderPreferences::CollectEntries(const char* contexts, bool withTempFolders, bool withCompanionFolder,
                                        bool withCacheFolder)
{
    TApplication& application = *TApplication::GetInstance();
    if (withTempFolders) {
        const int count = application.GetTempFolderCount();
        for (int slot = 0; slot < count; ++slot) {
            TFilePathOptions options = PlainSaveOptions();
            options.hasOpposite = true;
            // All temporary folders have the same key, so this number is what tells OnAccepted
            // which one to set. It counts from 0 while the title counts from 1: slot 1 of two is
            // shown as "#2".
            options.folderNumber = slot;
            QString title = QFile::tr("Folder for Temporary Files");
            if (count > 1)
                title += " #" + QString::number(slot + 1);
            m_entries.push_back(
                SpecialEntry(kTempFolderKey, options, application.GetTempFolder(slot), title, "clock 16"));
        }
    }
    if (withCompanionFolder)
        m_entries.push_back(SpecialEntry(kPeakFolderKey, PlainSaveOptions(), application.GetCompanionPath(),
                                         QFile::tr("Companion Files"), "customize 16"));
    if (withCacheFolder) {
        TFilePathEntry cache = SpecialEntry(kCacheFolderKey, PlainSaveOptions(), application.GetCacheFolder(),
                                            QFile::tr("Cache Folder"), "import 16");
        // use and days only have a meaning in this entry.
        cache.use = application.GetUseCache();
        cache.days = application.GetCacheDays();
        m_entries.push_back(cache);
    }

    // A null pointer lists all kinds that pass the flags. With "A|B" only the kinds A and B are
    // listed, and the dialog starts on A.
    const QByteArrayList keys = contexts ? QByteArray(contexts).split('|') : QByteArrayList();
    m_initialContext = keys.value(0);
    std::vector<TFilePathEntry> kinds;
    if (TDocManager* manager = TDocManager::GetInstance()) {
        for (TDocFactory* kind : manager->GetFactories()) {
            if (!kind->flags.listedInFolderPreferences || IsSecondaryKind(*kind) ||
                (contexts && !keys.contains(kind->GetKindName())))
                continue;
            // The open row is added in any case. Without a save row it is told that it has no
            // opposite, which keeps the suffix off its title and hides the box for following the
            // other folder.
            const bool saves = HasSaveFolder(*kind);
            kinds.push_back(KindEntry(*kind, EPathUse::Open, saves));
            if (saves)
                kinds.push_back(KindEntry(*kind, EPathUse::Save, true));
        }
    }
    // The two rows of a kind have the same order and title, so only a stable sort is sure to keep
    // open before save.
    std::stable_sort(kinds.begin(), kinds.end(), [](const TFilePathEntry& a, const TFilePathEntry& b) {
        return a.order != b.order ? a.order < b.order : a.title < b.title;
    });
    // Appended after sorting, so the special folders keep their place at the top.
    m_entries.insert(m_entries.end(), kinds.begin(), kinds.end());
}

// Adds exactly one item for each entry, in the same order. The list must not be sorted or filtered
// later, because the row number is the index into m_entries. The list takes ownership of the
// items.
void TFolderPreferences::FillList()
{
    const QColor tint = GetColorTheme().iconColors.itemViewIconLightPart;
    for (const TFilePathEntry& entry : m_entries) {
        QString text = entry.title;
        // The temporary folders have hasOpposite set as well, so plainFolder must be tested too,
        // or they would get the suffix.
        if (!entry.options.plainFolder && entry.options.hasOpposite)
            text = (entry.options.kind == EPathUse::Open ? tr("%1 - Open Folder") : tr("%1 - Save Folder"))
                       .arg(entry.title);
        QIcon icon;
        // A document kind supplies its own icon; only the named icons are tinted to suit the
        // theme.
        if (TDocFactory* kind = FindKind(entry.key))
            icon = kind->GetIcon(this);
        else if (!entry.iconName.isEmpty())
            icon = ColorizeIcon(GetNamedIcon(entry.iconName), tint);
        m_list->addItem(new QListWidgetItem(icon, text));
    }
}

// Moves the controls from one entry to another. It also accepts -1, or any other row outside the
// list, and then hides the controls that have nothing to show.
void TFolderPreferences::_NewSelectedItem(int iRow)
{
    // Must come before m_currentRow changes, since it stores the controls in the entry of that
    // row. Otherwise the edits would land in the newly selected entry and the old one would lose
    // them.
    UiToPreset();
    // From here until the controls are loaded they still show the old row, so UiToPreset must not
    // be called in between.
    m_currentRow = iRow;
    const bool valid = iRow >= 0 && iRow < int(m_entries.size());
    m_labelCurrentPath->setVisible(valid);
    m_currentPath->setVisible(valid);
    if (!valid) {
        for (QWidget* widget : std::initializer_list<QWidget*>{m_keepLastUsed, m_changeWithOther, m_useForFileBrowser,
                                                               m_mustResetOnOpenApp, m_pathToReset})
            widget->hide();
        return;
    }
    const TFilePathEntry& entry = m_entries[size_t(iRow)];
    const TFilePathOptions& options = entry.options;
    const bool isCache = entry.key == kCacheFolderKey;
    // The cache row has rules of a different sort, so it gets a page of its own; the path above
    // the stack is shared by both pages.
    m_stackedWidget->setCurrentWidget(isCache ? m_cachePage : m_mainPage);
    if (isCache) {
        // Loaded for the cache row alone. On other rows these two controls keep what they held,
        // and UiToPreset copies that into entries where nobody reads it.
        m_useCache->setChecked(entry.use);
        m_cacheDelay->SetValue(entry.days);
    }

    m_labelCurrentPath->setText(options.plainFolder ? tr("Folder") : tr("Current Folder"));
    // The text names the other side: an open row reads "Change When Save Folder Changes".
    if (!options.plainFolder)
        m_changeWithOther->setText(options.kind == EPathUse::Open ? tr("Change When Save Folder Changes")
                                                                  : tr("Change When Open Folder Changes"));
    const bool rules = !options.plainFolder;
    m_keepLastUsed->setVisible(rules);
    m_useForFileBrowser->setVisible(rules);
    m_mustResetOnOpenApp->setVisible(rules);
    m_pathToReset->setVisible(rules);
    // Following the other folder makes no sense for a kind that has only an open folder, so this
    // box needs an opposite as well.
    m_changeWithOther->setVisible(rules && options.hasOpposite);

    // The boxes are loaded even where they are hidden, as UiToPreset reads them all back. Without
    // this a plain folder would take over the options of the row shown before it.
    m_currentPath->SetFolderPath(entry.lastUsedFolder);
    m_pathToReset->SetFolderPath(entry.initialFolder);
    m_keepLastUsed->setChecked(options.keepLastUsed);
    m_useForFileBrowser->setChecked(options.useForFileBrowser);
    m_changeWithOther->setChecked(options.changeWithOther);
    m_mustResetOnOpenApp->setChecked(options.resetWhenAppOpens);
    m_pathToReset->setEnabled(options.resetWhenAppOpens);
    // Has to come after the cache box is loaded, because it reads the box to decide what is
    // enabled.
    _UseCacheFolder();
}

// Sets what can be edited in the current row. In the cache row the path and the age follow the
// check box; in any other row the path is enabled and the age controls are not.
void TFolderPreferences::_UseCacheFolder()
{
    if (m_currentRow < 0 || m_currentRow >= int(m_entries.size()))
        return;
    const bool isCache = m_entries[size_t(m_currentRow)].key == kCacheFolderKey;
    const bool enabled = !isCache || m_useCache->isChecked();
    m_currentPath->setEnabled(enabled);
    m_cacheDelay->setEnabled(isCache && enabled);
    m_labCacheDelay->setEnabled(isCache && enabled);
}

// Stores the controls in the entry of the current row and does nothing more when no valid row is
// current. It must only run when the controls really show that row.
void TFolderPreferences::UiToPreset()
{
    TDialog::UiToPreset();
    if (m_currentRow < 0 || m_currentRow >= int(m_entries.size()))
        return;
    TFilePathEntry& entry = m_entries[size_t(m_currentRow)];
    entry.lastUsedFolder = m_currentPath->GetFilePath();
    entry.initialFolder = m_pathToReset->GetFilePath();
    entry.options.keepLastUsed = m_keepLastUsed->isChecked();
    entry.options.useForFileBrowser = m_useForFileBrowser->isChecked();
    entry.options.changeWithOther = m_changeWithOther->isChecked();
    entry.options.resetWhenAppOpens = m_mustResetOnOpenApp->isChecked();
    entry.days = m_cacheDelay->GetIntValue();
    entry.use = m_useCache->isChecked();
}

// Reads m_entries alone and not the controls, so the edits of the current row must have been
// stored by UiToPreset before this. All entries are written, whether they were edited or not.
void TFolderPreferences::OnAccepted()
{
    TApplication& application = *TApplication::GetInstance();
    for (const TFilePathEntry& entry : m_entries) {
        // Tested first: an entry whose key names a document kind goes to that kind, and the
        // special keys are only compared when no kind was found.
        if (TDocFactory* kind = FindKind(entry.key)) {
            StoreInKind(*kind, entry);
        } else if (entry.key == kPeakFolderKey) {
            application.SetCompanionPath(entry.lastUsedFolder);
            // The companion folder is the only one for which this function itself calls
            // CreateFolder.
            TFile::CreateFolder(entry.lastUsedFolder, false);
        } else if (entry.key == kTempFolderKey) {
            application.SetTempFolder(entry.options.folderNumber, entry.lastUsedFolder);
        } else if (entry.key == kCacheFolderKey) {
            // The path is set even when the cache is switched off, so it is still there when the
            // user turns it on again.
            application.SetCacheFolder(entry.lastUsedFolder);
            application.SetUseCache(entry.use);
            application.SetCacheDays(entry.days);
        }
    }
}

// Runs the dialog and returns when it is closed. The result of Exec is not needed, since
// OnAccepted has already stored the settings if the user agreed.
void LetUserEditFolders(QWidget* parent, const char* contexts, bool withTempFolders, bool withCompanionFolder,
                        bool withCacheFolder)
{
    TFolderPreferences dialog(parent, contexts, withTempFolders, withCompanionFolder, withCacheFolder, false);
    dialog.Exec();
}

// Makes the same dialog without buttons or size grip, for use inside another one, and returns the
// adapter around it. Nothing is stored here: that is left to OnAccepted.
TDialogAdapter* CreateEmbeddedFolderPreferences(QWidget* parent, const char* contexts, bool withTempFolders,
                                                bool withCompanionFolder, bool withCacheFolder)
{
    auto* dialog =
        new TFolderPreferences(parent, contexts, withTempFolders, withCompanionFolder, withCacheFolder, true);
    auto* adapter = new TDialogAdapter(dialog);
    // Replaces all window flags, including the type, so that with a parent the dialog becomes an
    // ordinary child widget and not a window of its own. Qt hides a widget when its flags are set,
    // so it has to be shown after this.
    dialog->setWindowFlags(Qt::CustomizeWindowHint);
    return adapter;
}
