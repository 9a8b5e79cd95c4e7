/*
 * Builds a menu of pickable files from the project, the history, the checked tabs, the clipboard
 * and the file selector, and turns a choice into a TPickedStuff. Entries carry a key or an index
 * as action data; the pick slots read it through sender() and look the target up again, since it
 * may have changed after the menu was filled. Deliver then posts the result to the receiver's
 * function. A receiver can resolve the stuff with CollectPickedFileNames, which opens nothing, or
 * with CollectPickedDocuments, which opens what is closed.
 */
#include "qtx/menus/file_picker_menu.h"

#include "base/file_names/file_name_list.h"
#include "base/files/file.h"
#include "qtx/application/application.h"
#include "qtx/commands/action.h"
#include "qtx/documents/dialogs/open_file_selection.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_view_placement.h"
#include "qtx/documents/document.h"
#include "qtx/documents/file_historian.h"
#include "qtx/project/project.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/tool/deferred/delay_code.h"
#include "qtx/windows/app_main_window.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QMimeData>
#include <QSet>
#include <QUrl>

#include <algorithm>

namespace {

// Counts the groups looked at, including those without a file of the menu's kind.
constexpr int kMaxFileGroups = 15;
constexpr int kMaxGroupEntries = 25;
// The history loop stops one short of this, so a sub-menu lists at most 20 entries.
constexpr int kMaxHistoryEntries = 21;

QString Text(const char* text)
{
    return QCoreApplication::translate("TFilePickerMenu", text);
}

TProject* Project()
{
    return TProject::GetInstance();
}

/// The names of a history entry: one path, or several joined by "|".
QVector<TFileName> NamesOfEntry(const QString& fileText)
{
    // Empty parts are skipped, so "a.txt||b.txt" gives two names and an empty text gives none.
    QVector<TFileName> names;
    for (const QString& path : fileText.split('|', Qt::SkipEmptyParts))
        names.append(TFileName(path));
    return names;
}

// An item with several files shows the path of the first one. Both values go into a single arg
// call, so a "%1" or "%2" inside a caption is not replaced.
QString ItemText(const TFileItem& item)
{
    const TFileName file = item.fileNames.GetFileName(0);
    return QString("%1 (%2)").arg(item.Caption(), file.ToQString());
}

} // namespace

TPickedStuff::TPickedStuff(const TFileNameList& names)
{
    for (const TFileName& name : names)
        files.append(name);
}

void TPickedStuffDelivery::Execute()
{
    if (m_function)
        m_function(m_stuff);
}

// Posting lets the slot that made the pick return before the function runs. The posted object
// holds copies, so it depends on neither the menu nor the caller's stuff. Without an application
// instance the pick is dropped.
void DeliverPickedStuff(const TPickedStuffFunction& function, const TPickedStuff& stuff)
{
    if (!function)
        return;
    if (TApplication* application = TApplication::GetInstance())
        application->PostAsynchroExecution(std::make_unique<TPickedStuffDelivery>(function, stuff), kDelay0ms);
}

// Gathers names from the files, then the items, then the documents, and keeps the first of equal
// ones. Names are compared by their exact text, so two that differ in case both stay. The output
// list is assigned even when nothing was found.
void CollectPickedFileNames(const TPickedStuff& picked, TFileNameList* out)
{
    if (!out)
        return;
    QVector<TFileName> names;
    QSet<QString> seen;
    const auto add = [&](const TFileName& name) {
        if (!name.IsEmpty() && !seen.contains(name.ToQString())) {
            seen.insert(name.ToQString());
            names.append(name);
        }
    };
    for (const TFileName& name : picked.files)
        add(name);
    // A key whose item has left the project since the pick is passed over.
    for (const QUuid& key : picked.items)
        if (const TFileItem* item = Project() ? Project()->FindFileItem(key) : nullptr)
            for (const TFileName& name : item->fileNames.ToVector())
                add(name);
    // Untitled documents are left out, as are those without file names.
    for (const TRef<TDocument>& document : picked.documents)
        if (document && document->HasFileNames() && !document->IsUntitled())
            for (const TFileName& name : document->GetFileNames())
                add(name);
    out->Assign(names);
}

// Takes the documents as they are, then opens the picked files in one call, then resolves the
// items one by one. Documents are compared by address, so one reached both directly and through
// its item appears once. The returned references keep the documents alive for the caller.
QList<TRef<TDocument>> CollectPickedDocuments(const TPickedStuff& picked, TDocFactory* factory)
{
    QList<TRef<TDocument>> documents;
    const auto add = [&](TDocument* document) {
        if (document && std::none_of(documents.begin(), documents.end(),
                                     [document](const TRef<TDocument>& d) { return d.get() == document; }))
            documents.append(TRef<TDocument>(document));
    };
    for (const TRef<TDocument>& document : picked.documents)
        add(document.get());
    if (!picked.files.isEmpty()) {
        TFileNameList files;
        files.Assign(picked.files);
        for (const TRef<TDocument>& document :
             TDocManager::GetInstance()->OpenFiles(TAppMainWindow::GetInstance(), files, factory, false, false, 0,
                                                   nullptr, TDocViewPlacement::Ordinary()))
            add(document.get());
    }
    for (const QUuid& key : picked.items) {
        const TFileItem* item = Project() ? Project()->FindFileItem(key) : nullptr;
        if (!item)
            continue;
        // An item that is already open gives its document directly, without going through
        // OpenFiles.
        if (TDocument* open = item->Document()) {
            add(open);
            continue;
        }
        // A closed item opens again from its files.
        TFileNameList files;
        files.Assign(item->fileNames.ToVector());
        for (const TRef<TDocument>& document :
             TDocManager::GetInstance()->OpenFiles(TAppMainWindow::GetInstance(), files, factory, false, false, 0,
                                                   nullptr, TDocViewPlacement::Ordinary()))
            add(document.get());
    }
    return documents;
}

// The constructor is private, so callers get a menu made with new and handed to its Qt parent.
TFilePickerMenu* TFilePickerMenu::Create(QWidget* parent, const QByteArray& kind, int selectionMode, int options,
                                         TPickedStuffFunction delivery)
{
    return new TFilePickerMenu(parent, kind, selectionMode, options, std::move(delivery));
}

// The factory is looked up once and may be null for an unknown kind. The menu then has no icon, no
// file groups and no history, and browsing does nothing.
TFilePickerMenu::TFilePickerMenu(QWidget* parent, const QByteArray& kind, int selectionMode, int options,
                                 TPickedStuffFunction delivery)
    : TMenu(TMenuLook::kOrdinaryMenu, parent), m_kind(kind), m_selectionMode(selectionMode),
      m_factory(TDocManager::GetInstance()->GetFactory(kind)), m_delivery(std::move(delivery)), m_options(options)
{
    // Without a factory the kind itself serves as the name. The plural is used when several files
    // may be picked and the factory has one.
    const QString name = !m_factory                                                      ? QString::fromLatin1(kind)
                         : selectionMode == 1 && !m_factory->pluralDisplayName.isEmpty() ? m_factory->pluralDisplayName
                                                                                         : m_factory->displayName;
    if (m_factory)
        setIcon(m_factory->GetIcon(this));
    // Insert wins when both title options are set: options 6 with the name "Picture" gives "Insert
    // Picture".
    setTitle(options & kInsertTitle    ? Text("Insert %1").arg(name)
             : options & kReplaceTitle ? Text("Replace with")
                                       : name);
    // A sub-menu needs an entry before its first fill.
    addAction(new QAction(QStringLiteral("fake"), parent));
}

// Refilling on each opening keeps the groups, the history and the enabled states current. With
// kFillOnce they stay as they were at the first opening, though the slots still look up project
// items at the time of the pick.
void TFilePickerMenu::_AboutToShow()
{
    TMenu::_AboutToShow();
    if ((m_options & kFillOnce) && m_filled)
        return;
    clear();
    Fill();
    m_filled = true;
}

void TFilePickerMenu::Fill()
{
    // Has to be emptied before AddFileGroups, which appends the group keys that the search field
    // receives at the end.
    m_entryData.clear();
    AddFileGroups();
    if (m_factory) {
        // Recent files come first, then favourites. AddHistory uses the factory without a test,
        // hence the condition around both calls.
        AddHistory(false);
        AddHistory(true);
    }
    addSeparator();
    // TODO(app): the application's extra picker menu.
    if (m_factory && m_factory->flags.checkableTabs && m_selectionMode == 1) {
        auto* tabs = addAction(GetNamedIcon("check_box 16"), Text("Tab Selection"), this,
                               &TFilePickerMenu::_PickCurrentTabSelection);
        tabs->setWhatsThis(Text("Use the files whose tabs have been checked."));
        TAppMainWindow* main = TAppMainWindow::GetInstance();
        // The entry stays visible but disabled while no tab is checked or there is no edit area.
        tabs->setEnabled(main && main->EditArea() && !main->EditArea()->GetTabSelection().isEmpty());
    }
    // TODO(qtx): "List of File Names..." once the text file selector exists.
    auto* clipboard =
        addAction(GetNamedIcon("paste 16"), Text("Files From Clipboard"), this, &TFilePickerMenu::_PickClipboard);
    clipboard->setWhatsThis(
        m_selectionMode == 1 ? Text("Use the files that were previously copied in the clipboard, from $theExplorer$.")
                             : Text("Use the file that was previously copied in the clipboard, from $theExplorer$."));
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // URLs of any sort enable the entry. Whether they are local and match the factory's filter is
    // tested in _PickClipboard, so a pick can come out empty.
    clipboard->setEnabled(data && data->hasUrls());
    AddBrowse();
    // Comes last because it is given the first action of the filled menu and the keys gathered on
    // the way.
    AddSearchField({}, m_entryData, actions().value(0), false);
}

// Adds one sub-menu for each group that has files of this kind, with opened and closed files in
// separate sections. The lists are capped while the totals count on, and the comparison of the two
// decides whether "Select All" is offered.
void TFilePickerMenu::AddFileGroups()
{
    TProject* project = Project();
    if (!project || !m_factory)
        return;
    const int kind = m_factory->GetKindId();
    int count = 0;
    for (const auto& group : project->FileGroups()) {
        // The sixteenth group ends the loop.
        if (++count > kMaxFileGroups)
            break;
        QList<const TFileItem*> opened, closed;
        int openTotal = 0, closedTotal = 0;
        for (const auto& item : group->Items()) {
            if (item->docType != kind)
                continue;
            if (item->HasOpenDocument()) {
                ++openTotal;
                if (opened.size() < kMaxGroupEntries)
                    opened.append(item.get());
            } else {
                ++closedTotal;
                // Closed files fill up to 24 entries together with the opened ones met so far; the
                // 25th place goes to a closed file when fewer than two are listed. So 30 closed
                // files alone give 24 entries, while 24 opened files followed by closed ones give
                // one closed entry.
                if (opened.size() + closed.size() < kMaxGroupEntries - 1 || closed.size() < 2)
                    if (opened.size() + closed.size() < kMaxGroupEntries)
                        closed.append(item.get());
            }
        }
        // A group without a file of this kind gets no sub-menu.
        if (opened.isEmpty() && closed.isEmpty())
            continue;
        TMenu* sub = new TMenu(TMenuLook::kOrdinaryMenu, this);
        sub->setTitle(group->Name());
        sub->setIcon(GetNamedIcon("file_group 16"));
        // The entries store the key and not a pointer, so a group removed before the click is
        // noticed by the lookup in the slot.
        const QUuid groupKey = group->Key();
        // The list is taken by value, so sorting leaves the caller's order alone. The parameter
        // "more" says that the list was cut short.
        const auto addSection = [&](const QString& title, QList<const TFileItem*> items, bool more,
                                    void (TFilePickerMenu::*selectAll)()) {
            if (items.isEmpty())
                return;
            sub->addSection(title);
            std::sort(items.begin(), items.end(), [](const TFileItem* a, const TFileItem* b) {
                return a->Caption().compare(b->Caption(), Qt::CaseInsensitive) < 0;
            });
            for (const TFileItem* item : items) {
                QAction* entry = sub->addAction(ItemText(*item), this, &TFilePickerMenu::_PickFileGroupFileItem);
                entry->setData(item->key);
            }
            // Left out for a shortened list, because the slot takes the whole group and would pick
            // files that the menu does not show. With 30 opened files, 25 are listed and the entry
            // is missing.
            if (items.size() >= 2 && m_selectionMode == 1 && !more) {
                QAction* all = sub->addAction(GetNamedIcon("all 16"), Text("Select All"), this, selectAll);
                all->setData(groupKey);
                m_entryData.append(groupKey.toByteArray());
            }
            // TODO(documents): "Select Multiple..." and "More Opened Files..." through the project files dialog.
        };
        addSection(Text("Opened Files"), opened, openTotal > opened.size(),
                   &TFilePickerMenu::_SelectAllOpenFilesInGroup);
        addSection(Text("Closed Files"), closed, closedTotal > closed.size(),
                   &TFilePickerMenu::_SelectAllClosedFilesInGroup);
        // Needs both sections complete, but not two files in either: one opened and one closed
        // file give this entry although neither section has its own "Select All".
        if (m_selectionMode == 1 && !opened.isEmpty() && !closed.isEmpty() && openTotal == opened.size() &&
            closedTotal == closed.size()) {
            sub->addSection(Text("Opened and Closed Files"));
            QAction* all = sub->addAction(GetNamedIcon("all 16"), Text("Select All"), this,
                                          &TFilePickerMenu::_SelectAllFilesIGroup);
            all->setData(groupKey);
            m_entryData.append(groupKey.toByteArray());
        }
        QAction* entry = addMenu(sub);
        // The active group is marked when there is more than one group to tell it from.
        if (project->FileGroups().size() > 1 && groupKey == project->ActiveFileGroupKey()) {
            entry->setCheckable(true);
            entry->setChecked(true);
        }
    }
}

// Fills one history sub-menu and, in step with it, the vector that its slot reads. The vector and
// the slot are both chosen by the same flag and must stay paired, since an action holds nothing
// but an index. Requires a factory.
void TFilePickerMenu::AddHistory(bool favourites)
{
    TFileHistorian& historian = TDocManager::GetInstance()->GetHistorian();
    const auto items = historian.GetEntries(favourites, m_factory->GetKindId());
    QVector<QVector<TFileName>>& entries = favourites ? m_favouriteEntries : m_recentEntries;
    entries.clear();
    TMenu* sub = AddSubMenu(GetNamedIcon(favourites ? "favorite 16" : "history 16"),
                            favourites ? Text("Favorite Files") : Text("Recent Files"),
                            favourites ? "FavoriteFiles" : "RecentFiles");
    for (const TFileHistorian::TListItem& item : items) {
        if (entries.size() >= kMaxHistoryEntries - 1)
            break;
        // Appended before the index is stored, so the first entry gets 0, the position of its own
        // names.
        entries.append(NamesOfEntry(item.fileText));
        // An entry of several files is one action: "a.txt|b.txt" shows as "a.txt, b.txt".
        QAction* entry =
            sub->addAction(item.fileText.split('|').join(QStringLiteral(", ")), this,
                           favourites ? &TFilePickerMenu::_PickFavoriteFile : &TFilePickerMenu::_PickRecentFile);
        entry->setData(int(entries.size() - 1));
    }
    // TODO(app): "More Recent Files..." and "Select Multiple..." through the file history dialog.
    sub->menuAction()->setEnabled(!entries.isEmpty());
}

// With no recent folder a plain entry is enough; otherwise a sub-menu offers the selector without
// a folder first and then the folders to start from.
void TFilePickerMenu::AddBrowse()
{
    const QVector<TFileName> folders = TFileHistorian::GetRecentFolders();
    if (folders.isEmpty()) {
        // The slot has two overloads; the empty qOverload picks the one without a folder.
        addAction(GetNamedIcon("explore 16"), Text("Browse..."), this, qOverload<>(&TFilePickerMenu::_Browse));
        return;
    }
    TMenu* browse = AddSubMenu(GetNamedIcon("explore 16"), Text("Browse"), "Browse");
    browse->addAction(GetNamedIcon("explore 16"), Text("Open File Selector..."), this,
                      qOverload<>(&TFilePickerMenu::_Browse));
    browse->addSection(Text("From Recent Folder"));
    for (const TFileName& folder : folders) {
        const QString path = folder.ToQString();
        QAction* entry = browse->addAction(path);
        entry->setWhatsThis(Text("Select a file located in this folder."));
        entry->setStatusTip(entry->whatsThis());
        entry->setData(path);
        // The path is captured by value because the loop variable is gone when the action fires.
        // Naming the menu as context ends the connection together with it.
        connect(entry, &QAction::triggered, this, [this, path] { _Browse(TFileName(path)); });
    }
}

// The pick slots all hand over through here, so the receiver's function does not run inside a slot
// of the menu.
void TFilePickerMenu::Deliver(const TPickedStuff& stuff) const
{
    DeliverPickedStuff(m_delivery, stuff);
}

// Reads the group as it is at the click, not as it was when the menu was filled. An item with an
// open document is taken if "open" is set, another one if "closed" is; both flags take the kind's
// whole group. An unknown group, or no project or factory, gives an empty list.
QList<QUuid> TFilePickerMenu::GroupItems(const QUuid& key, bool open, bool closed) const
{
    QList<QUuid> items;
    const TFileGroup* group = Project() && m_factory ? Project()->FindFileGroup(key) : nullptr;
    for (size_t i = 0; group && i < group->Items().size(); ++i) {
        const TFileItem& item = *group->Items()[i];
        if (item.docType == m_factory->GetKindId() && (item.HasOpenDocument() ? open : closed))
            items.append(item.key);
    }
    return items;
}

// Works through sender(), so it must be reached by an action's signal and not by a direct call.
void TFilePickerMenu::_SelectAllOpenFilesInGroup()
{
    if (auto* entry = qobject_cast<QAction*>(sender()); entry && m_factory) {
        TPickedStuff stuff;
        stuff.items = GroupItems(entry->data().toUuid(), true, false);
        // A vanished group delivers nothing. A group that still exists but has no open file left
        // delivers an empty stuff, which the receiver has to accept.
        if (Project()->FindFileGroup(entry->data().toUuid()))
            Deliver(stuff);
    }
}

void TFilePickerMenu::_SelectAllClosedFilesInGroup()
{
    if (auto* entry = qobject_cast<QAction*>(sender()); entry && m_factory) {
        TPickedStuff stuff;
        stuff.items = GroupItems(entry->data().toUuid(), false, true);
        if (Project()->FindFileGroup(entry->data().toUuid()))
            Deliver(stuff);
    }
}

// Serves the combined section, so both flags are set and the open state does not matter.
void TFilePickerMenu::_SelectAllFilesIGroup()
{
    if (auto* entry = qobject_cast<QAction*>(sender()); entry && m_factory) {
        TPickedStuff stuff;
        stuff.items = GroupItems(entry->data().toUuid(), true, true);
        if (Project()->FindFileGroup(entry->data().toUuid()))
            Deliver(stuff);
    }
}

// Delivers the item's key, not its document, so a closed file is not opened by the pick itself.
void TFilePickerMenu::_PickFileGroupFileItem()
{
    auto* entry = qobject_cast<QAction*>(sender());
    if (!entry || !Project() || !Project()->FindFileItem(entry->data().toUuid()))
        return;
    TPickedStuff stuff;
    stuff.items = {entry->data().toUuid()};
    Deliver(stuff);
}

// The index belongs to the vector of the latest fill and is checked against its size. An entry of
// several files is delivered whole, even when the selection mode is 0.
void TFilePickerMenu::_PickRecentFile()
{
    if (auto* entry = qobject_cast<QAction*>(sender()); entry && entry->data().toInt() < m_recentEntries.size()) {
        TPickedStuff stuff;
        stuff.files = m_recentEntries.value(entry->data().toInt());
        Deliver(stuff);
    }
}

void TFilePickerMenu::_PickFavoriteFile()
{
    if (auto* entry = qobject_cast<QAction*>(sender()); entry && entry->data().toInt() < m_favouriteEntries.size()) {
        TPickedStuff stuff;
        stuff.files = m_favouriteEntries.value(entry->data().toInt());
        Deliver(stuff);
    }
}

// Reads the checked tabs again at the click. The keys go into the items, so they are later
// resolved as file items of the project.
void TFilePickerMenu::_PickCurrentTabSelection()
{
    TAppMainWindow* main = TAppMainWindow::GetInstance();
    TPickedStuff stuff;
    if (main && main->EditArea())
        for (const QUuid& key : main->EditArea()->GetTabSelection())
            stuff.items.append(key);
    Deliver(stuff);
}

// Keeps local files that pass the factory's filter, in clipboard order. With a web link, a file of
// another kind and two matching files, mode 0 delivers the first match and mode 1 both. Without a
// factory no filter applies, and a pick without a match is delivered empty.
void TFilePickerMenu::_PickClipboard()
{
    TPickedStuff stuff;
    const QMimeData* data = QApplication::clipboard()->mimeData();
    for (const QUrl& url : data ? data->urls() : QList<QUrl>()) {
        if (!url.isLocalFile())
            continue;
        const TFileName file(url.toLocalFile());
        if (m_factory && !m_factory->MatchesFilter(file))
            continue;
        stuff.files.append(file);
        if (m_selectionMode == 0)
            break;
    }
    Deliver(stuff);
}

void TFilePickerMenu::_Browse(const TFileName& in_defPath)
{
    if (!m_factory)
        return;
    // A recent folder may have been deleted since it was recorded; the selector then gets no start
    // folder, just as for a plain browse.
    const bool folder = !in_defPath.IsEmpty() && TFile::Exists(in_defPath, EPathKind::Folder);
    const QString caption = m_selectionMode == 1 ? Text("Select one or more files") : Text("Select a file");
    TFileNameList chosen;
    // A false result, as when nothing was chosen, ends the pick without a delivery.
    if (SelectFilesToOpen(QApplication::activeWindow(), m_factory, caption, m_selectionMode, &chosen, 0, nullptr,
                          folder ? &in_defPath : nullptr))
        Deliver(TPickedStuff(chosen));
}
