/*
 * Keeps two lists of document entries, recent and favourite, and turns them into menus, list items
 * and file names. LoadHistory fills both from the history file, addRecentFile and notifyViewedFile
 * update the recent one while documents are opened and closed, and SaveHistory writes both back,
 * which it refuses to do before a load. PruneHistory bounds the recent list by the limits in
 * HistorySettings, which are shared by the whole process together with the recent folders and are
 * stored with the general settings instead. Document kinds are looked up through the manager's
 * factories, so entries of unknown kinds are not listed.
 */
#include "qtx/documents/file_historian.h"

#include "base/core/exception.h"
#include "base/file_names/file_name_list.h"
#include "base/files/file.h"
#include "base/logging/log.h"
#include "base/logging/log_scope.h"
#include "base/settings/auto_setting.h"
#include "base/settings/config.h"
#include "base/settings/config_key.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/application/gui_application.h"
#include "qtx/application/run_modes.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/document.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/style/icons/themed_icons.h"
#include "qtx/tool/desktop/app_folders.h"

#include <QMenu>
#include <QThread>

#include <algorithm>

namespace {

/// The limits of the history and the recent folders, stored in the chunk "FileHistory" of the general settings.
struct TFileHistorySettings {
    // Applies to each kind separately: a menu with three submenus can list up to 30 files at the
    // default.
    int menuLimit = 10;
    // Applies to each group title separately and counts only entries that are not open.
    int keepLimit = 100;
    int folderLimit = 20;
    TFileNameList recentFolders;
};

// A function-local static is built on first use, so the settings exist even if another global
// object asks for them during static initialization.
TFileHistorySettings& HistorySettings()
{
    static TFileHistorySettings settings;
    return settings;
}

// Reads and writes the shared settings under the same tags in the same order. A tag changed in
// only one of the two methods would no longer match what the other one stores.
class TAutoSetting_FileHistory : public TAutoSetting {
public:
    TAutoSetting_FileHistory() : TAutoSetting(102, "FileHistory") {}

protected:
    void ReadFromStream(TTaggedInputStream& stream) override
    {
        TFileHistorySettings& settings = HistorySettings();
        stream.Field(settings.menuLimit, "lruMax");
        stream.Field(settings.keepLimit, "lruMaxEx");
        stream.Field(settings.folderLimit, "nRecentFolders");
        settings.recentFolders.ReadObjects(stream, nullptr, "RecentFolders");
    }
    void WriteToStream(TTaggedOutputStream& stream) override
    {
        TFileHistorySettings& settings = HistorySettings();
        stream.Field(settings.menuLimit, "lruMax");
        stream.Field(settings.keepLimit, "lruMaxEx");
        stream.Field(settings.folderLimit, "nRecentFolders");
        settings.recentFolders.WriteObjects(stream, nullptr, "RecentFolders");
    }
};

TAutoSetting_FileHistory gFileHistorySetting;

// Dynamic property that marks the actions created here, so that refilling a menu removes only
// those and leaves the menu's other commands alone.
constexpr char kHistoryMark[] = "_cm_HistoryCommand";

// Used for logging only. The return after the switch covers values outside the enumerators, which
// a cast integer could produce.
const char* ContextName(TFileHistorian::EContext context)
{
    switch (context) {
    case TFileHistorian::EContext::Startup: return "Startup";
    case TFileHistorian::EContext::ViewingFile: return "ViewingFile";
    case TFileHistorian::EContext::ClosingFile: return "ClosingFile";
    }
    return "";
}

// Without an application object there is no main thread to compare with and no event loop to post
// to, so the calling thread counts as the main one.
bool OnMainThread()
{
    return !QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread();
}

// File identity is case-sensitive: a.wav and A.wav are two entries.
bool SameText(const TWString& a, const TWString& b)
{
    return a == b;
}

// Both 0 and 2147483647 stand for no date and give an invalid QDateTime. Other values are
// milliseconds since 1970 in UTC, so 1000 becomes 1970-01-01 00:00:01.
QDateTime DateFromMs(qint64 ms)
{
    return ms == 0 || ms == 2147483647 ? QDateTime() : QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

// Counterpart of DateFromMs: an invalid date is stored as 0 and reads back as invalid.
qint64 MsFromDate(const QDateTime& date)
{
    return date.isValid() ? date.toMSecsSinceEpoch() : 0;
}

bool IsHistoryCommand(QAction* action)
{
    return action->property(kHistoryMark).toBool();
}

/// Removes and deletes the file commands that an earlier filling added.
void RemoveHistoryCommands(QMenu* menu)
{
    // The loop runs over the copy of the list that actions() returns, so removing actions from the
    // menu does not disturb the iteration.
    for (QAction* action : menu->actions()) {
        if (IsHistoryCommand(action)) {
            menu->removeAction(action);
            delete action;
        }
    }
}

} // namespace

// An entry never closed but saved counts as saved last. Equal dates do not: saved 10:05 and closed
// 10:00 gives true, both at 10:00 gives false.
bool TFileHistorian::TEntry::IsSavedLast() const
{
    return savedDate.isValid() && (!closedDate.isValid() || closedDate < savedDate);
}

TFileHistorian::TFileHistorian(TDocManager* owner) : m_manager(owner)
{
    // A queued connection copies its arguments into an event, and Qt can only do that for types it
    // knows by name. The registration therefore comes before the connection.
    qRegisterMetaType<TFileHistorian::EContext>("TFileHistorian::EContext");
    // The signal is how addRecentFile calls itself again from another thread. The queued slot runs
    // in the event loop of the thread this object lives in, so the object must live in the main
    // thread.
    connect(this, &TFileHistorian::signalAddRecentFile, this, &TFileHistorian::addRecentFile, Qt::QueuedConnection);
}

TFileHistorian::~TFileHistorian() = default;

TFileName TFileHistorian::GetHistoryFile()
{
    return GetAppFolderFile(QStringLiteral("Cache/lru.txt"), kActiveSettingsFolder);
}

TDocFactory* TFileHistorian::FindFactory(const QByteArray& kindName) const
{
    return m_manager ? m_manager->GetFactory(kindName) : nullptr;
}

// Off the main thread the call only posts itself and returns, so the entry is not in the list yet
// when the caller continues. On the main thread a startup call just appends, while the other
// contexts put the entry first, prune, mark the history as modified and emit the update signal.
void TFileHistorian::addRecentFile(const TWString& multiFileName, const QByteArray& id,
                                   const QDateTime& closingDateTime, const QDateTime& savedDateTime, EContext context)
{
    const bool startup = context == EContext::Startup;
    const TLogScope scope(LogCategoryPaths(), "addRecentFile");
    if (!startup)
        qCInfo(LogCategoryPaths).noquote() << id << multiFileName.ToQString() << ContextName(context);
    if (!OnMainThread()) {
        emit signalAddRecentFile(multiFileName, id, closingDateTime, savedDateTime, context);
        return;
    }
    if (!multiFileName.IsEmpty()) {
        TFileNameList files;
        files.SetFromText(multiFileName);
        // An entry of several files is all or nothing: if one of them is missing, the call ends
        // and the history stays as it was.
        for (const TFileName& file : files)
            if (!TFile::Exists(file))
                return;
        TDocFactory* factory = FindFactory(id);
        // Unknown and hidden kinds get no entry. Outside startup the call still goes on to the
        // pruning and the signal below.
        if (factory && !factory->flags.hiddenKind) {
            auto entry = std::make_unique<TEntry>();
            entry->fileText = multiFileName;
            entry->kindName = id;
            entry->groupTitle = factory->recentFilesTitle;
            // The group title and order are copied from the factory, so pruning and sorting need
            // no lookup. A kind without a title gets order -1.
            entry->kindOrder = entry->groupTitle.isEmpty() ? -1 : factory->displayOrder;
            entry->closedDate = closingDateTime;
            entry->savedDate = savedDateTime;
            // A file has at most one recent entry, whatever its kind. The dates of the old entry
            // are not carried over, so the caller has to pass both.
            const auto old = std::find_if(m_recent.begin(), m_recent.end(),
                                          [&](const auto& e) { return SameText(e->fileText, multiFileName); });
            if (old != m_recent.end()) {
                if (!startup)
                    qCInfo(LogCategoryPaths) << "delete old";
                m_recent.erase(old);
            }
            // The stored list is already in its final order, so loading appends where the other
            // contexts insert at the front. It also returns before the pruning, the modified mark
            // and the signal, because LoadHistory prunes once at the end and reading is no change
            // to save.
            if (startup) {
                m_recent.push_back(std::move(entry));
                return;
            }
            entry->open = context == EContext::ViewingFile;
            m_recent.insert(m_recent.begin(), std::move(entry));
            qCInfo(LogCategoryPaths) << "added at start";
        } else if (startup) {
            return;
        }
    } else if (startup) {
        return;
    }
    PruneHistory(false);
    m_modified = true;
    emit signalUpdatedFileHistory();
}

// Looks the file up by its text alone; the id matters only when a new entry has to be made.
void TFileHistorian::notifyViewedFile(const TWString& fileName, const QByteArray& id)
{
    const TLogScope scope(LogCategoryPaths(), "notifyViewedFile");
    const auto found =
        std::find_if(m_recent.begin(), m_recent.end(), [&](const auto& e) { return SameText(e->fileText, fileName); });
    if (found == m_recent.end()) {
        // The current time serves as the closing date of the new entry. The saved date stays
        // invalid, so IsSavedLast is false for it.
        addRecentFile(fileName, id, QDateTime::currentDateTime(), {}, EContext::ViewingFile);
        return;
    }
    (*found)->open = true;
    // The open flag is set in either case, which hides the entry from the lists and menus. Only a
    // move to the front changes the order and so needs the modified mark and the signal.
    auto* application = TGuiApplication::GetInstance();
    if (application && application->State().moveViewedFilesToFront) {
        // The entry is moved out before its slot is erased, since erasing a slot that still owned
        // it would destroy it. Erasing also invalidates the iterator, so the insertion starts
        // again from begin().
        std::unique_ptr<TEntry> entry = std::move(*found);
        m_recent.erase(found);
        qCInfo(LogCategoryPaths).noquote() << "Moved at start:" << entry->kindName << entry->fileText.ToQString();
        m_recent.insert(m_recent.begin(), std::move(entry));
        m_modified = true;
        emit signalUpdatedFileHistory();
    }
}

// Walks from the front and keeps the first keepLimit entries of each group title, so the entries
// nearest the end go first. With a limit of 100, the 101st closed entry of a group is removed.
// Open entries are neither counted nor removed. Kinds with the same title, including an empty one,
// share one count.
void TFileHistorian::PruneHistory(bool silent)
{
    QHash<QByteArray, int> counts;
    const int limit = HistorySettings().keepLimit;
    const auto removed = std::remove_if(m_recent.begin(), m_recent.end(), [&](const std::unique_ptr<TEntry>& entry) {
        if (entry->open)
            return false;
        int& count = counts[entry->groupTitle];
        if (count < limit) {
            ++count;
            return false;
        }
        qCInfo(LogCategoryPaths).noquote() << "removed from history: " + entry->fileText.ToQString();
        return true;
    });
    // Must be evaluated before the erase, which invalidates the iterator.
    const bool pruned = removed != m_recent.end();
    m_recent.erase(removed, m_recent.end());
    if (pruned && !silent)
        emit signalUpdatedFileHistory();
}

// Reads the recent files through addRecentFile and the favourites through AddFavourite, so the
// checks made there apply. Recent files that no longer exist or whose kind is unknown are dropped
// here and will be absent from the next save.
void TFileHistorian::LoadHistory()
{
    // Set even when the file has no lists yet, because SaveHistory does nothing until this is
    // true.
    m_loaded = true;
    TConfig config("lru", GetHistoryFile());
    auto readList = [&config](const char* listName, auto add) {
        TConfigKey* list = config.Root().FindSection(listName);
        if (!list)
            return;
        // Items are named Item, Item1, Item2 and so on. Reading stops at the first missing name,
        // so a gap in the numbering would hide everything after it.
        for (int n = 0;; ++n) {
            const QByteArray name = n == 0 ? QByteArray("Item") : "Item" + QByteArray::number(n);
            TConfigKey* item = list->FindSection(name.constData());
            if (!item)
                return;
            config.SetCurrent(*item);
            add(config.GetWideString({}, "File"), config.GetString({}, "Id").ToQString().toLatin1(),
                DateFromMs(config.GetInt64(0, "ClosedDate")), DateFromMs(config.GetInt64(0, "SavedDate")));
        }
    };
    readList("FileHistory",
             [this](const TWString& file, const QByteArray& id, const QDateTime& closed, const QDateTime& saved) {
                 addRecentFile(file, id, closed, saved, EContext::Startup);
             });
    // The saved date of a favourite is ignored, as AddFavourite has no place for it. The call is
    // silent so that loading does not mark the history as modified.
    readList("FavouriteFiles", [this](const TWString& file, const QByteArray& id, const QDateTime& closed,
                                      const QDateTime&) { AddFavourite(file, id, closed, true); });
    PruneHistory(false);
}

// Clears the modified mark, prunes, and then builds a new configuration from both lists, so
// nothing of the earlier file content is merged in. The silent argument only suppresses the signal
// that pruning may emit.
void TFileHistorian::SaveHistory(bool silent)
{
    // Before a load the lists do not hold the stored history, and writing them would replace the
    // file with too little.
    if (!m_loaded)
        return;
    m_modified = false;
    if (!RunsWithUserInterface())
        return;
    PruneHistory(silent);
    try {
        TConfig config("lru");
        auto writeList = [&config](const char* listName, const std::vector<std::unique_ptr<TEntry>>& entries) {
            config.SetCurrent(config.Root());
            TConfigKey& list = config.GetKey(listName);
            // Advances only for entries that are written. Skipped ones must leave no gap, because
            // LoadHistory stops at the first missing number.
            int n = 0;
            for (const auto& entry : entries) {
                // Entries with an empty text or a text starting with '$' stay in memory but are
                // not stored.
                if (entry->fileText.IsEmpty() || entry->fileText.ToQString().startsWith('$'))
                    continue;
                // Each item is created relative to the list, so the position has to go back there
                // after the previous item.
                config.SetCurrent(list);
                config.GetKey("Item", n++);
                config.SetWideString(entry->fileText, "File");
                config.SetString(TAString(entry->kindName.constData()), "Id");
                config.SetInt64(MsFromDate(entry->closedDate), "ClosedDate");
                config.SetInt64(MsFromDate(entry->savedDate), "SavedDate");
            }
        };
        writeList("FileHistory", m_recent);
        writeList("FavouriteFiles", m_favourites);
        config.Save(GetHistoryFile());
    } catch (...) {
        // The configuration file has told the user already.
    }
}

// Checks neither that the file exists nor that its kind is known. An empty name is ignored.
void TFileHistorian::AddFavourite(const TWString& file, const QByteArray& id, const QDateTime& date, bool silent)
{
    if (file.IsEmpty())
        return;
    auto entry = std::make_unique<TEntry>();
    entry->fileText = file;
    entry->kindName = id;
    entry->closedDate = date;
    // Adding a file again replaces its entry and moves it to the end, so the favourites keep the
    // order in which they were last added. The new entry already has its own copy of the text at
    // this point.
    std::erase_if(m_favourites, [&](const auto& e) { return SameText(e->fileText, file); });
    m_favourites.push_back(std::move(entry));
    if (!silent) {
        m_modified = true;
        emit signalUpdatedFavouriteList();
    }
}

// Returns true only if nothing is missing; after a removal the answer is still false, because the
// entry cannot be opened. One missing file out of several is enough to affect the whole entry. If
// the user declines, both lists stay unchanged.
bool TFileHistorian::CheckEntryFiles(const TFileName& entryFile, bool ask)
{
    TFileNameList files;
    files.SetFromText(entryFile);
    QStringList missing;
    for (const TFileName& file : files)
        if (!TFile::Exists(file))
            missing << file.ToQString();
    if (missing.isEmpty())
        return true;
    if (ask &&
        AskQuestion(QObject::tr("The following file cannot be found. Do you want to remove it from the list?\n\n%1")
                        .arg(missing.join('\n')),
                    QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) != QMessageBox::Ok)
        return false;
    // The same test runs over both lists, so an entry that is recent and also a favourite
    // disappears from both. It compares file names with TFileName's own equality, not with
    // SameText.
    const auto matches = [&entryFile](const auto& e) { return TFileName(e->fileText) == entryFile; };
    const size_t removed = std::erase_if(m_recent, matches) + std::erase_if(m_favourites, matches);
    if (removed > 0)
        m_modified = true;
    return false;
}

// Entries of the kind survive only if their text is in the keep list, so an empty list removes the
// whole kind. Entries of other kinds are not touched, and nothing is marked or signalled if
// nothing was removed.
void TFileHistorian::RemoveEntriesOfKind(bool favourites, const QVector<TListItem>& keep, int kindId)
{
    const QByteArray kindName = m_manager ? m_manager->GetKindName(kindId) : QByteArray();
    auto& entries = favourites ? m_favourites : m_recent;
    const size_t removed = std::erase_if(entries, [&](const auto& e) {
        return e->kindName == kindName && std::none_of(keep.begin(), keep.end(), [&](const TListItem& item) {
                   return item.fileText == e->fileText.ToQString();
               });
    });
    // Without the mark the removal would be lost at the next save.
    if (removed == 0)
        return;
    m_modified = true;
    if (favourites)
        emit signalUpdatedFavouriteList();
    else
        emit signalUpdatedFileHistory();
}

// Shows the later event: the saved date with a marked icon if the entry was saved last, otherwise
// the closed date with the plain icon. An unknown kind gives an empty icon.
TFileHistorian::TListItem TFileHistorian::MakeListItem(const TEntry& entry) const
{
    TListItem item;
    item.fileText = entry.fileText.ToQString();
    TDocFactory* factory = FindFactory(entry.kindName);
    const QIcon icon = factory ? factory->GetIcon(nullptr) : QIcon();
    if (entry.IsSavedLast()) {
        item.date = entry.savedDate;
        item.icon = MakeSaveHintIcon(icon, nullptr);
        item.saved = true;
    } else {
        item.date = entry.closedDate;
        item.icon = icon;
    }
    return item;
}

// Keeps the order of the underlying list.
QVector<TFileHistorian::TListItem> TFileHistorian::GetEntries(bool favourites, int kindId) const
{
    const QByteArray kindName = kindId && m_manager ? m_manager->GetKindName(kindId) : QByteArray();
    QVector<TListItem> items;
    for (const auto& entry : favourites ? m_favourites : m_recent) {
        // Open entries are left out because these lists offer files to open. Without a manager no
        // factory is found, and the result is empty.
        if (entry->open || (kindId && entry->kindName != kindName) || !FindFactory(entry->kindName))
            continue;
        items.append(MakeListItem(*entry));
    }
    return items;
}

// A kind id of 0 makes GetEntries return all kinds, so a tag that the manager maps to 0 is not
// filtered at all.
QStringList TFileHistorian::GetRecentFileNames(bool favourites, const QByteArray& kindName, int maxCount) const
{
    const int kindId = m_manager ? m_manager->FindKindOfTag(kindName) : 0;
    QStringList names;
    for (const TListItem& item : GetEntries(favourites, kindId)) {
        if (names.size() >= maxCount)
            break;
        names << item.fileText;
    }
    return names;
}

// Builds one part per file, the name followed by its folder in parentheses, and joins the parts
// with " | ".
QString TFileHistorian::FormatEntryName(const TEntry& entry, bool flag) const
{
    TDocFactory* factory = FindFactory(entry.kindName);
    const bool keepExtension = !(factory && factory->flags.hideExtension);
    TFileNameList files;
    files.SetFromText(entry.fileText);
    QStringList parts;
    for (const TFileName& file : files) {
        QString folder;
        const QString name = file.FormatForDisplay(&folder, keepExtension);
        const QString shortFolder = TFileName::ShortenMiddle(TFileName(folder), 60).ToQString();
        // In a menu Qt sets the text after a tab in the column of the shortcuts, which aligns the
        // folders. With the flag a plain space keeps name and folder together.
        parts << name + (flag ? QStringLiteral(" ") : QStringLiteral("\t")) + '(' + shortFolder + ')';
    }
    // A single & in an action text marks a shortcut letter, so it is doubled: "R&D.wav" is passed
    // as "R&&D.wav" and shown as "R&D.wav".
    return parts.join(QStringLiteral(" | ")).replace('&', QStringLiteral("&&"));
}

// The factory must not be null. The action belongs to the menu and is deleted with it or by
// RemoveHistoryCommands.
QAction* TFileHistorian::MakeFileCommand(QMenu* menu, const TEntry& entry, TDocFactory* factory, bool flag)
{
    const QString text = FormatEntryName(entry, flag);
    auto* action = new QAction(MakeListItem(entry).icon, text, menu);
    const QString tip = tr("Open file: %1").arg(text);
    action->setWhatsThis(tip);
    action->setStatusTip(tip);
    action->setProperty(kHistoryMark, true);
    // The visible text has shortened folders and doubled ampersands, so the exact file text
    // travels in the action's data.
    action->setData(entry.fileText.ToQString());
    // TODO(qtx): bind the command in the command registry to the kind's open command key.
    const int kindId = factory->GetKindId();
    TDocManager* manager = m_manager;
    // With the action as context the connection ends when the action is deleted, so the captured
    // pointer to it stays valid whenever the lambda runs.
    connect(action, &QAction::triggered, action,
            [manager, action, kindId] { manager->OpenRecentAction(action, kindId); });
    menu->addAction(action);
    return action;
}

// Mode 1 adds the selection command regardless of the count. In other modes the command appears
// only when the list has reached its limit.
void TFileHistorian::AddMoreCommand(QMenu* menu, TDocFactory* factory, int mode, bool full)
{
    QString text;
    if (mode == 1) {
        // The separator carries the mark too; otherwise each refill would leave another one
        // behind.
        menu->addSeparator()->setProperty(kHistoryMark, true);
        text = tr("Select Multiple...");
    } else if (full) {
        text = tr("More Recent Files...");
    } else {
        return;
    }
    auto* action = new QAction(GetNamedIcon(QStringLiteral("list 16")), text, menu);
    action->setProperty(kHistoryMark, true);
    // The command keeps the plain factory pointer, so the factory has to live as long as the menu
    // entry.
    connect(action, &QAction::triggered, this, [this, factory, mode] { OpenMoreRecentFiles(factory, mode); });
    menu->addAction(action);
}

// Fills one menu with the files of one kind, in list order. The result counts only file commands,
// not the separator or the extra command.
int TFileHistorian::FillRecentFilesMenu(TActionRegistry*, QMenu* menu, const QByteArray& kindName, int multiMode,
                                        bool flag)
{
    if (!menu)
        return 0;
    // Comes before the factory lookup, so an unknown kind leaves the menu without outdated files.
    RemoveHistoryCommands(menu);
    TDocFactory* factory = FindFactory(kindName);
    if (!factory)
        return 0;
    const int limit = HistorySettings().menuLimit;
    int added = 0;
    for (const auto& entry : m_recent) {
        if (added >= limit)
            break;
        if (entry->open || entry->kindName != kindName)
            continue;
        MakeFileCommand(menu, *entry, factory, flag);
        ++added;
    }
    // With one file or none there is nothing to choose from, so no extra command is added. The
    // list counts as full once it reaches the limit: 10 files at a limit of 10 are enough.
    if (added > 1) {
        const int mode = multiMode == -1 ? (factory->flags.multipleSelection ? 1 : 0) : multiMode;
        AddMoreCommand(menu, factory, mode, added >= limit);
    }
    return added;
}

// Builds one submenu per kind whose id shares a bit with the mask; -1 covers all kinds and 0
// covers none. A mask for a single kind fills the menu directly, without submenus.
int TFileHistorian::FillRecentFilesMenuAllKinds(TActionRegistry* registry, QMenu* menu, int kindMask, int multiMode,
                                                bool flag)
{
    if (!menu)
        return 0;
    // A number with one bit set shares no bit with its predecessor: 4 & 3 is 0, so 4 is a single
    // kind, while 6 & 5 is 4, so 6 is a mixture.
    if (kindMask != 0 && kindMask != -1 && (kindMask & (kindMask - 1)) == 0 && m_manager)
        return FillRecentFilesMenu(registry, menu, m_manager->GetKindName(kindMask), multiMode, flag);
    RemoveHistoryCommands(menu);
    // Submenus of an earlier filling carry their own property, as RemoveHistoryCommands looks only
    // at the file commands. Deleting a submenu also deletes its menu action and the commands it
    // owns.
    for (QAction* action : menu->actions()) {
        if (QMenu* sub = action->menu(); sub && sub->property("_cm_ContingentMenu").toBool()) {
            menu->removeAction(action);
            delete sub;
        }
    }
    int position = 0;
    // Records the present order of the closed entries, so the sort below can restore it within
    // each kind order.
    for (const auto& entry : m_recent)
        if (!entry->open)
            entry->position = position++;
    // Reorders m_recent itself, not a copy. The submenus then come in the display order of their
    // kinds, and a later save writes the list in this order.
    std::stable_sort(m_recent.begin(), m_recent.end(), [](const auto& a, const auto& b) {
        return a->kindOrder != b->kindOrder ? a->kindOrder < b->kindOrder : a->position < b->position;
    });

    const int limit = HistorySettings().menuLimit;
    QHash<QByteArray, QMenu*> subMenus;
    QHash<QByteArray, int> counts;
    int total = 0;
    for (const auto& entry : m_recent) {
        TDocFactory* factory = FindFactory(entry->kindName);
        if (entry->open || !factory || !(factory->GetKindId() & kindMask))
            continue;
        QMenu* sub = subMenus.value(entry->kindName);
        if (!sub) {
            // A kind without an open command gets no submenu, and its files are skipped.
            if (factory->openCommandKey.IsEmpty())
                continue;
            sub = new QMenu(QCoreApplication::translate("Command", entry->groupTitle.constData()), menu);
            sub->setObjectName("SubMenuOpen" + QString::fromLatin1(entry->kindName));
            sub->setProperty("_cm_ContingentMenu", true);
            const QIcon icon = factory->GetIcon(nullptr);
            // The submenu is created at the first entry listed for its kind, so that entry decides
            // whether the icon shows the save mark.
            sub->setIcon(entry->IsSavedLast() ? MakeSaveHintIcon(icon, nullptr) : icon);
            menu->addMenu(sub);
            subMenus.insert(entry->kindName, sub);
        }
        int& count = counts[entry->kindName];
        if (count >= limit)
            continue;
        MakeFileCommand(sub, *entry, factory, flag);
        ++count;
        ++total;
    }
    // The extra commands wait until all files are in, since only now is the final count of each
    // submenu known.
    for (auto it = subMenus.begin(); it != subMenus.end(); ++it) {
        const int count = counts.value(it.key());
        if (count <= 1)
            continue;
        TDocFactory* factory = FindFactory(it.key());
        const int mode = multiMode == -1 ? (factory->flags.multipleSelection ? 1 : 0) : multiMode;
        AddMoreCommand(it.value(), factory, mode, count >= limit);
    }
    return total;
}

// exec blocks until the menu closes, so the menu can live on the stack.
void TFileHistorian::ShowRecentFilesMenu(QWidget* parent, const QPoint& position)
{
    QMenu menu(parent);
    FillRecentFilesMenuAllKinds(nullptr, &menu, -1, -1, false);
    menu.exec(position);
}

void TFileHistorian::OpenMoreRecentFiles(TDocFactory* factory, int mode)
{
    auto* application = TGuiApplication::GetInstance();
    if (!application || !factory || !m_manager)
        return;
    const TFileNameList files =
        application->ChooseFiles(application->GetMainWindow(), false, factory->GetKindName(), mode == 1 ? 1 : 0);
    if (!files.IsEmpty())
        m_manager->OpenFiles(application->GetMainWindow(), files, factory, false, true, 1, nullptr,
                             TDocViewPlacement::Ordinary());
}

// For a file its folder is recorded. Anything that does not end up as an existing folder is
// ignored.
void TFileHistorian::AddRecentFolder(const TFileName& fileOrFolder, bool isFolder)
{
    TFileName folder = fileOrFolder;
    if (!isFolder && TFile::Exists(folder))
        folder.RemoveFileName();
    if (!TFile::IsFolder(folder))
        return;
    qCInfo(LogCategoryPaths).noquote() << "AddRecentFolder" << folder.ToQString();
    QString text = folder.ToQString();
    // Trailing slashes are cut so that "D:/music/" and "D:/music" are the same entry. A path of
    // slashes only becomes empty and is not recorded.
    while (text.endsWith('/'))
        text.chop(1);
    if (text.isEmpty())
        return;
    folder = TFileName(text);
    TFileHistorySettings& settings = HistorySettings();
    QVector<TFileName> folders = settings.recentFolders.ToVector();
    folders.removeOne(folder);
    // Counted without the folder itself. With a limit of 20 and 20 other folders, the list grows
    // to 21 and loses the last one; if the folder was already among 20, the count is 19 and
    // nothing is lost.
    const int before = folders.size();
    folders.prepend(folder);
    if (before >= settings.folderLimit && !folders.isEmpty())
        folders.removeLast();
    settings.recentFolders.Assign(folders);
    if (auto* application = TGuiApplication::GetInstance())
        emit application->signalNewRecentFolder();
}

TFileHistorian::TLimits TFileHistorian::GetLimits()
{
    const TFileHistorySettings& settings = HistorySettings();
    return {settings.menuLimit, settings.keepLimit, settings.folderLimit};
}

// Changes the numbers only. Surplus history entries remain until the next PruneHistory, and menus
// already filled stay as they are.
void TFileHistorian::SetLimits(const TLimits& limits)
{
    TFileHistorySettings& settings = HistorySettings();
    settings.menuLimit = limits.menuLimit;
    settings.keepLimit = limits.keepLimit;
    settings.folderLimit = limits.folderLimit;
}

QVector<TFileName> TFileHistorian::GetRecentFolders()
{
    return HistorySettings().recentFolders.ToVector();
}
