/*
 * Builds and runs the two popup menus of a file tab group. A tab's menu comes from ExecMenu(),
 * which passes on to ShowNewOpenMenu() when the click hit no tab. Both menus live on the stack
 * while exec() runs, and documents, items and groups can disappear in that time. The entries
 * therefore hold uuids or guarded pointers and look up their target again when they run. The state
 * that decides which entries appear or are enabled is read once, before the menu opens.
 */
#include "qtx/application/gui_application.h"
#include "qtx/commands/action.h"
#include "qtx/docking/file_tab_group.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_view.h"
#include "qtx/documents/document.h"
#include "qtx/documents/file_historian.h"
#include "qtx/menus/menu.h"
#include "qtx/project/project.h"
#include "qtx/project/selective_close_dialog.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/tool/windows/hover_popup.h"
#include "qtx/windows/app_main_window.h"

#include <QCoreApplication>
#include <QTabBar>

namespace {

// The texts are looked up in the translation context "TDocument", so they must match the source
// strings there exactly. A text without a translation comes back unchanged.
QString DocText(const char* text)
{
    return QCoreApplication::translate("TDocument", text);
}

// Climbs the QObject parents, starting with the bar itself. A null bar, or one outside a file tab
// group, gives null, and ExecMenu() then shows nothing.
TFileTabGroup* GroupOfBar(QTabBar* bar)
{
    for (QObject* o = bar; o; o = o->parent())
        if (auto* group = qobject_cast<TFileTabGroup*>(o))
            return group;
    return nullptr;
}

// Must be called before exec(), which returns only when the menu has closed.
void FollowMenu(TPopupWidgetHandler* popupHandler, QWidget* menu)
{
    if (popupHandler)
        popupHandler->AttachContextMenu(menu);
}

TDocFactory* FactoryOfItem(const TFileItem& item)
{
    return TDocManager::GetInstance()->GetFactory(item.docType);
}

/// The item has a file when its document is open and has been saved under a name.
TDocument* DocumentWithFile(const TFileItem& item)
{
    TDocument* document = item.Document();
    return document && document->HasFileNames() && !document->IsNeverSaved() ? document : nullptr;
}

/// Closes the items of the tabs, but the one to keep, after one question about the unsaved ones.
void CloseItems(const QVector<QUuid>& items, const QUuid& keep)
{
    // The file group is found through the first uuid that still belongs to an item, because items
    // may have gone since the list was made. The list is taken to come from a single group. If no
    // uuid resolves, nothing is closed. A found item implies a project, so the pointer is not
    // tested again.
    TProject* project = TProject::GetInstance();
    TFileItem* first = nullptr;
    for (const QUuid& uuid : items)
        if (!first && project)
            first = project->FindFileItem(uuid);
    TFileGroup* group = first ? project->FindFileGroup(first->groupKey) : nullptr;
    if (group)
        CloseFileGroupItemsExcept(TAppMainWindow::GetInstance(), group, items, keep);
}

// Keeps the order of the tab bar. Without a project the list is empty.
QVector<QUuid> TabsOfKind(TFileTabGroup& group, int kind)
{
    QVector<QUuid> uuids;
    TProject* project = TProject::GetInstance();
    for (const QUuid& uuid : group.TabBar()->TabUuids())
        if (const TFileItem* item = project ? project->FindFileItem(uuid) : nullptr; item && item->docType == kind)
            uuids.append(uuid);
    return uuids;
}

// The menu is the parent of the action, so the entry and whatever its handler captured go away
// with the menu.
TAction* AddEntry(QMenu& menu, const QIcon& icon, const QString& text, std::function<void()> run)
{
    auto* action = new TAction(icon, text, &menu);
    action->SetHandler([run](bool) { run(); });
    menu.addAction(action);
    return action;
}

void AddCopyEntries(TMenu& menu, TDocument* document)
{
    TMenu* copy = menu.AddSubMenu(GetNamedIcon("copy 16"), DocText("Copy to Clipboard"), "CopyToClipboard");
    const std::pair<const char*, int> forms[] = {{"Path and Name", TDocument::kFormPath},
                                                 {"Path", TDocument::kFormFolder},
                                                 {"Name", TDocument::kFormName},
                                                 {"Name Without Extension", TDocument::kFormBaseName}};
    QPointer<QObject> guard(document);
    // The form is copied into a capture of its own because a lambda cannot capture a structured
    // binding directly. The guard is a QPointer to QObject, hence the cast back to TDocument.
    for (const auto& [text, form] : forms)
        AddEntry(*copy, {}, DocText(text), [guard, form = form] {
            if (guard)
                static_cast<TDocument*>(guard.data())->CopyNamesToClipboard(form);
        });
    // The parent menu shows the sub-menu through its menuAction, so both are disabled when there
    // is no document with a file.
    copy->setEnabled(document != nullptr);
    copy->menuAction()->setEnabled(document != nullptr);
}

} // namespace

// The new document takes its kind from the document in the group's current tab. A group without
// tabs still gets the menu, and "New" then falls back to the general one.
void ShowNewOpenMenu(TFileTabGroup* group, QWidget* owner, const QPoint& globalPos, TPopupWidgetHandler* popupHandler)
{
    if (!group)
        return;
    TMenu menu(TMenuLook::kOrdinaryMenu, owner);
    TDocView* view = group->DocViewAt(group->tg_currentIndex());
    QPointer<QObject> basis(view ? view->GetDocument() : nullptr);
    QPointer<TFileTabGroup> target(group);
    TAction* created = AddEntry(menu, GetNamedIcon("new 16"), DocText("New (Based on Active File)"), [basis, target] {
        auto* document = static_cast<TDocument*>(basis.data());
        TDocFactory* factory = document ? document->GetFactory() : nullptr;
        TAppMainWindow* main = TAppMainWindow::GetInstance();
        // Without a basis document, its factory or a living group there is no kind or place for
        // the new file. The main window's New menu opens at the cursor instead, if there is a main
        // window.
        if (!factory || !main || !target) {
            if (main)
                main->PopupNewMenu(QCursor::pos());
            return;
        }
        // TODO(wave): hand the sample format of the basis document to the new one.
        const TRef<TDocument> fresh = factory->NewDocument(main, nullptr, false, 0);
        if (!fresh)
            return;
        // Names the group explicitly, so the document goes to the group whose menu was used, even
        // if another one is active by now. No tab position is asked for.
        TDocViewPlacement placement;
        placement.kind = TDocViewPlacement::kInTabGroup;
        placement.fileGroupId = target->FileGroupId();
        placement.tabGroupKey = target->m_key;
        placement.index = TDocViewPlacement::kIndexNone;
        if (TProject* project = TProject::GetInstance())
            project->InsertDoc(fresh.get(), 2, placement, true);
    });
    TAction* open = AddEntry(menu, GetNamedIcon("open 16"), DocText("Open..."), [] {
        if (TAppMainWindow* main = TAppMainWindow::GetInstance())
            main->_ActOpen();
    });
    if (auto* document = static_cast<TDocument*>(basis.data()); document && document->GetFactory())
        for (TAction* entry : {created, open})
            entry->setProperty("_cm_BackstageSubPage", document->GetFactory()->GetKindName());
    menu.addSeparator();
    // A kind mask of -1 has all bits set and means no restriction. It is replaced by the kinds
    // that can be opened.
    TDocManager::GetInstance()->GetHistorian().FillRecentFilesMenuAllKinds(
        nullptr, &menu, group->KindMask() == -1 ? TDocManager::GetInstance()->GetOpenableKinds() : group->KindMask(),
        -1, false);
    FollowMenu(popupHandler, &menu);
    menu.exec(globalPos, nullptr, true);
}

void TFileTabGroupContextMenuHandler::ExecMenu(QWidget* owner, QTabBar* tabBar, int index, const QPoint& globalPos,
                                               TPopupWidgetHandler* popupHandler)
{
    TFileTabGroup* group = GroupOfBar(tabBar);
    if (!group)
        return;
    if (index < 0) {
        ShowNewOpenMenu(group, owner, globalPos, popupHandler);
        return;
    }
    TProject* project = TProject::GetInstance();
    const QUuid uuid = group->TabUuid(index);
    TFileItem* item = project ? project->FindFileItem(uuid) : nullptr;
    // The tab can outlive its project item; without the item there is nothing the entries could
    // act on.
    if (!item)
        return;
    TDocFactory* factory = FactoryOfItem(*item);
    TDocument* document = item->Document();
    TDocument* withFile = DocumentWithFile(*item);
    QPointer<TFileTabGroup> target(group);
    // The plural name if the factory has one, otherwise the singular. It fills the %1 of "Close
    // All %1".
    const QString kindName = !factory                               ? QString()
                             : factory->pluralDisplayName.isEmpty() ? factory->displayName
                                                                    : factory->pluralDisplayName;

    TMenu menu(TMenuLook::kOrdinaryMenu, owner);
    // With the bar hidden the user cannot see which file is meant, so its title heads the menu.
    if (tabBar->isHidden()) {
        menu.addSection(tabBar->tabText(index));
        menu.addSeparator();
    }
    if (factory && factory->flags.checkableTabs) {
        const bool checked = group->Selection().contains(uuid);
        // The index is worked out from the uuid at the click, since tabs may have moved meanwhile.
        // ToggleTabCheck() ignores the negative index of a tab that is gone.
        TAction* check = AddEntry(menu, {}, DocText(checked ? "Uncheck Tab" : "Check Tab"), [target, uuid] {
            if (target)
                target->ToggleTabCheck(target->TabIndexOfUuid(uuid));
        });
        check->setWhatsThis(checked ? DocText("Remove the file from the selected file group.")
                                    : DocText("Add the file to the selected file group."));
    }
    menu.addSeparator();
    if (TGuiApplication* application = TGuiApplication::GetInstance())
        if (application->FillFileTabMenu(&menu, factory, document, {}))
            menu.addSeparator();
    AddEntry(menu, GetNamedIcon("cancel 16"), DocText("Close"), [uuid] {
        if (TProject* p = TProject::GetInstance())
            p->CloseFileItem(uuid);
    });
    // The list is fixed when the menu is built, so tabs that open later are not closed by the
    // entry.
    const QVector<QUuid> allTabs = tabBar->count() > 0 ? group->TabBar()->TabUuids() : QVector<QUuid>();
    AddEntry(menu, {}, DocText("Close All But This"), [allTabs, uuid] {
        CloseItems(allTabs, uuid);
    })->setEnabled(tabBar->count() > 1);
    // The uuid to keep is null here, so the clicked tab is closed too. With tabs of the kinds 1, 2
    // and 1, a click on the first closes the first and the third.
    const QVector<QUuid> sameKind = TabsOfKind(*group, item->docType);
    AddEntry(menu, {}, DocText("Close All %1").arg(kindName), [sameKind] { CloseItems(sameKind, {}); });
    menu.addSeparator();
    // The handler is empty because the toggled signal connected below does the work. The check
    // mark is the inverse of the item's temporary flag.
    TAction* keep = AddEntry(menu, {}, QCoreApplication::translate("TProject", "Keep in Project after Closing"), [] {});
    keep->setCheckable(true);
    keep->setChecked(!item->temporary);
    keep->setEnabled(withFile != nullptr);
    keep->setWhatsThis(QCoreApplication::translate(
        "TProject", "If this option is activated, the file remains part of the project even when it is closed."));
    // Connected after setChecked(), so that setting the initial state does not write to the item.
    QObject::connect(keep, &QAction::toggled, keep, [uuid](bool checked) {
        if (TProject* p = TProject::GetInstance())
            if (TFileItem* found = p->FindFileItem(uuid))
                found->temporary = !checked;
    });
    menu.addSeparator();
    // "Info" is for any open document, whereas the entries below are enabled only for one with a
    // saved file. When withFile is set, it is this same document.
    QPointer<QObject> doc(document);
    AddEntry(menu, GetNamedIcon("info 16"), DocText("Info"), [doc] {
        if (doc)
            static_cast<TDocument*>(doc.data())->ShowFileInformation(TAppMainWindow::GetInstance());
    });
    AddEntry(menu, GetNamedIcon("explore 16"), DocText("Reveal in $Explorer$"), [doc] {
        if (doc)
            static_cast<TDocument*>(doc.data())->RevealFile();
    })->setEnabled(withFile != nullptr);
    AddCopyEntries(menu, withFile);
    // TODO(qtx): show the help page of the document kind through the help assistant, and enable the entry.
    AddEntry(menu, GetNamedIcon("help 16"), DocText("Help"), [] {})->setEnabled(false);
    menu.addSeparator();
    if (factory) {
        TMenu* recent =
            menu.AddSubMenu(factory->GetIcon(group),
                            QCoreApplication::translate("Command", factory->displayName.toUtf8()), "RecentFilesOfKind");
        TDocManager::GetInstance()->GetHistorian().FillRecentFilesMenu(nullptr, recent, factory->GetKindName(), -1,
                                                                       false);
    }
    FollowMenu(popupHandler, &menu);
    // TODO(documents): set the project's menu context to this group's file group and the tab's item.
    menu.exec(globalPos, nullptr, true);
}
