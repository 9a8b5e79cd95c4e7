// The commands and menus that create and open documents: the file pages of the backstage view by kind, files that a
// menu entry names, and new empty file groups.

#include "shell/workspace/main_workspace.h"

#include "base/file_names/file_name_list.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"
#include "qtx/documents/dialogs/create_from_template_dialog.h"
#include "qtx/documents/dialogs/open_file_selection.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_view.h"
#include "qtx/documents/doc_view_placement.h"
#include "qtx/documents/document.h"
#include "qtx/documents/file_historian.h"
#include "qtx/menus/menu.h"
#include "qtx/project/project.h"
#include "qtx/tool/desktop/system_queries.h"

#include <QCoreApplication>

namespace {

// The pages and document kinds of the backstage view.
enum EBackstagePage : int { kPageNew = 0, kPageOpen = 1, kPageImport = 2, kPageSaveAs = 3, kPageExport = 5 };
// ShowBackstagePage passes these values to the backstage view as plain ints, so a changed number
// changes which kind the view is asked for.
enum EBackstageKind : int {
    kKindNone = 0,
    kKindWave = 1,
    kKindMontage = 2,
    kKindBatch = 3,
    kKindProject = 5,
    kKindDvdAudio = 7,
    kKindScript = 8,
    kKindPodcast = 9,
};

// The document kind of each backstage kind, for opening its files when there are no file pages.
int DocKindOfBackstageKind(int kind)
{
    // Numbers without a case, kKindNone among them, give 0, which FactoryOf turns into null. Kind
    // 5 leads to the project factory, for example, while kind 4 leads to none.
    switch (kind) {
    case kKindWave: return kDocWave;
    case kKindMontage: return kDocAudioMontage;
    case kKindBatch: return kDocBatch;
    case kKindProject: return kDocProject;
    case kKindDvdAudio: return kDocDvdAudio;
    case kKindScript: return kDocScript;
    case kKindPodcast: return kDocPodcast;
    default: return 0;
    }
}

// Null covers a missing manager, document kind 0 and a kind that GetFactory answers with null, so
// callers need one test to decide whether a command can run.
TDocFactory* FactoryOf(int docKind)
{
    TDocManager* manager = TDocManager::GetInstance();
    return manager && docKind ? manager->GetFactory(docKind) : nullptr;
}

// Files of one kind chosen in the file dialog; empty when the user cancelled.
TFileNameList ChooseFilesToOpen(QWidget* parent, TDocFactory& factory)
{
    // The dialog fills this list, so callers recognise a cancel by an empty result. The parent may
    // be null, as CreateOpenByKindMenu passes null for a menu without a parent.
    TFileNameList files;
    SelectFilesToOpen(parent, &factory, QCoreApplication::translate("UI", "Open"), 1, &files, 0, nullptr, nullptr);
    return files;
}

} // namespace

// While the registry refreshes an action, this reports whether the command can run; otherwise it
// shows the page or falls back to the file dialog. The refresh branch must return first, or
// updating a menu would open the view or the dialog.
void TMainWorkspace::ShowBackstagePage(int page, int kind)
{
    QWidget* backstage = GetBackstageView();
    TActionRegistry* registry = Registry();
    if (registry && registry->GetActionToUpdate()) {
        // Opening files of a kind needs the kind; without file pages the file dialog stands in for the Open page.
        registry->answered = true;
        const bool kindOpens = FactoryOf(DocKindOfBackstageKind(kind)) != nullptr;
        // Open with kKindWave is enabled whenever a wave factory exists, even without a backstage
        // view. Open with kKindNone, and the other pages with any kind, depend on the page itself.
        const bool possible = page == kPageOpen && kind != kKindNone ? kindOpens : HasBackstagePage(page);
        registry->GetActionToUpdate()->SetState(nullptr, nullptr, possible);
        return;
    }
    if (backstage && HasBackstagePage(page)) {
        // The view is held as a plain QWidget, so its method is found by name at run time and must
        // stay invokable with two ints. After a rename this would still compile, but the call
        // would fail and the return below would skip the file dialog.
        QMetaObject::invokeMethod(backstage, "ShowBackstage", Q_ARG(int, page), Q_ARG(int, kind));
        return;
    }
    // For pages other than Open, or for Open without a kind, the factory is null and the command
    // ends without a dialog.
    TDocFactory* factory = page == kPageOpen ? FactoryOf(DocKindOfBackstageKind(kind)) : nullptr;
    if (!factory)
        return;
    const TFileNameList files = ChooseFilesToOpen(this, *factory);
    if (files.IsEmpty())
        return;
    const QVector<TRef<TDocument>> opened = OpenDocuments(files, factory);
    // Of several opened files, the first document's first view is activated. An empty result or a
    // document without a view activates nothing.
    if (!opened.isEmpty() && opened.first()->GetFirstView())
        opened.first()->GetFirstView()->ActivateView(false);
}

void TMainWorkspace::_ActNew()
{
    ShowBackstagePage(kPageNew, kKindNone);
}

// Without Ctrl the default template is tried first, and if that fails the New page is shown where
// it exists. With Ctrl the default is skipped, the New page comes first, and the template dialog
// serves when there is no such page.
void TMainWorkspace::NewDocumentOfKind(int kind)
{
    TDocFactory* factory = FactoryOf(DocKindOfBackstageKind(kind));
    // TODO(montage): the montage, batch, DVD-Audio and script kinds bring their factories.
    if (UpdateState(factory != nullptr) || !factory)
        return;
    // With Ctrl held the user picks how to start instead of taking the default template.
    const bool pick = QueryKeyboardModifiers() & Qt::ControlModifier;
    // The order of the test matters: with Ctrl held, Run is not called here, so the default
    // template is not applied before the user has picked.
    if (!pick && TCreateFromTemplateDialog::Run(this, *factory, true, nullptr, nullptr, false, 1, nullptr))
        return;
    if (HasBackstagePage(kPageNew)) {
        ShowBackstagePage(kPageNew, kind);
        return;
    }
    if (pick)
        TCreateFromTemplateDialog::Run(this, *factory, false, nullptr, nullptr, false, 1, nullptr);
}

void TMainWorkspace::_ActNewWave()
{
    NewDocumentOfKind(kKindWave);
}

void TMainWorkspace::_ActNewMontage()
{
    NewDocumentOfKind(kKindMontage);
}

void TMainWorkspace::_ActNewBatch()
{
    NewDocumentOfKind(kKindBatch);
}

void TMainWorkspace::_ActNewProject()
{
    NewDocumentOfKind(kKindProject);
}

void TMainWorkspace::_ActNewDvdAudio()
{
    NewDocumentOfKind(kKindDvdAudio);
}

void TMainWorkspace::_ActNewScript()
{
    NewDocumentOfKind(kKindScript);
}

void TMainWorkspace::_ActOpenWave()
{
    ShowBackstagePage(kPageOpen, kKindWave);
}

void TMainWorkspace::_ActOpenMontage()
{
    ShowBackstagePage(kPageOpen, kKindMontage);
}

void TMainWorkspace::_ActOpenBatch()
{
    ShowBackstagePage(kPageOpen, kKindBatch);
}

void TMainWorkspace::_ActOpenProject()
{
    ShowBackstagePage(kPageOpen, kKindProject);
}

void TMainWorkspace::_ActOpenDvdAudio()
{
    ShowBackstagePage(kPageOpen, kKindDvdAudio);
}

void TMainWorkspace::_ActOpenScript()
{
    ShowBackstagePage(kPageOpen, kKindScript);
}

// Feeds are opened as podcast documents, so without file pages this command depends on the podcast
// factory.
void TMainWorkspace::_ActOpenRssFeed()
{
    ShowBackstagePage(kPageOpen, kKindPodcast);
}

// Import has no file dialog to fall back on, so without its backstage page the action is disabled
// and a run does nothing.
void TMainWorkspace::_ActImportBk()
{
    ShowBackstagePage(kPageImport, kKindNone);
}

// This adds the need for an active view to ShowBackstagePage. It answers the refresh itself,
// because ShowBackstagePage would enable the action on the page alone.
void TMainWorkspace::ShowActiveDocumentPage(int page)
{
    TActionRegistry* registry = Registry();
    if (!registry)
        return;
    registry->answered = true;
    const bool enabled = ActiveView() && HasBackstagePage(page);
    if (TAction* action = registry->GetActionToUpdate()) {
        action->SetState(nullptr, nullptr, enabled);
        return;
    }
    if (enabled)
        ShowBackstagePage(page, kKindNone);
}

void TMainWorkspace::_ActSaveAsBk()
{
    ShowActiveDocumentPage(kPageSaveAs);
}

void TMainWorkspace::_ActExportBk()
{
    ShowActiveDocumentPage(kPageExport);
}

namespace {

// Opens the file that the sending menu entry names as a document of the kind.
void OpenSpecifiedFile(QWidget* parent, QObject* sender, int docKind)
{
    // The path travels in the data of the QAction that sent the signal. When the slot is called
    // directly there is no sender, the cast gives null and nothing opens.
    auto* action = qobject_cast<QAction*>(sender);
    TDocFactory* factory = FactoryOf(docKind);
    TDocManager* manager = TDocManager::GetInstance();
    if (!action || !factory || !manager)
        return;
    const QString path = action->data().toString();
    if (path.isEmpty())
        return;
    TFileNameList files;
    files.Append(TFileName(path));
    manager->OpenFiles(parent, files, factory, false, true, 1, nullptr, TDocViewPlacement::Ordinary());
}

} // namespace

// UpdateState comes first because a refresh also calls this slot and must not open a file. The
// sender is read here, inside the slot, since the free function cannot call the protected
// sender().
void TMainWorkspace::_ActOpenSpecifiedWave()
{
    if (UpdateState(FactoryOf(kDocWave) != nullptr))
        return;
    OpenSpecifiedFile(this, sender(), kDocWave);
}

void TMainWorkspace::_ActOpenSpecifiedMontage()
{
    if (UpdateState(FactoryOf(kDocAudioMontage) != nullptr))
        return;
    OpenSpecifiedFile(this, sender(), kDocAudioMontage);
}

void TMainWorkspace::_ActOpenSpecifiedDvda()
{
    if (UpdateState(FactoryOf(kDocDvdAudio) != nullptr))
        return;
    OpenSpecifiedFile(this, sender(), kDocDvdAudio);
}

void TMainWorkspace::_ActOpenSpecifiedRssFeed()
{
    if (UpdateState(FactoryOf(kDocPodcast) != nullptr))
        return;
    OpenSpecifiedFile(this, sender(), kDocPodcast);
}

void TMainWorkspace::_ActOpenSpecifiedScript()
{
    if (UpdateState(FactoryOf(kDocScript) != nullptr))
        return;
    OpenSpecifiedFile(this, sender(), kDocScript);
}

void TMainWorkspace::NewProject(int fileGroups)
{
    TProject* project = TProject::GetInstance();
    if (UpdateState(project && project->IsLoaded()) || !project)
        return;
    project->Create(fileGroups);
}

// TODO(qtx): "ActExplicitOpenTemplate" creates a document from the template that the sending entry names, once
// documents come from templates.

void TMainWorkspace::RefreshMenuActions(QMenu& menu)
{
    // A kind that this program cannot open is shown disabled.
    if (TActionRegistry* registry = Registry())
        for (QAction* entry : menu.actions())
            if (auto* action = qobject_cast<TAction*>(entry); action && action->registry == registry)
                registry->RefreshAction(action);
}

// The menu is built on the first call and kept. Actions that the registry cannot find at that
// moment stay missing from it, so the first call has to come after they are registered.
TMenu* TMainWorkspace::GetNewFileMenu()
{
    if (m_newFileMenu)
        return m_newFileMenu;
    m_newFileMenu = new TMenu(0, this);
    m_newFileMenu->addSection(tr("New File"));
    static const char* const keys[] = {"ActNewWave",    "ActNewMontage", "ActNewBatch",  "ActNewDvdAudio",
                                       "ActNewRssFeed", "ActNewScript",  "ActNewProject"};
    if (TActionRegistry* registry = Registry())
        for (const char* key : keys)
            if (TAction* action = registry->FindAction(TActionKey(key)))
                m_newFileMenu->addAction(action);
    TMenu* menu = m_newFileMenu;
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { RefreshMenuActions(*menu); });
    return m_newFileMenu;
}

TMenu* TMainWorkspace::GetOpenFileMenu()
{
    if (m_openFileMenu)
        return m_openFileMenu;
    m_openFileMenu = new TMenu(0, this);
    m_openFileMenu->addSection(tr("Open File"));
    static const char* const keys[] = {"ActOpenWave",    "ActOpenMontage", "ActOpenBatch",   "ActOpenDvdAudio",
                                       "ActOpenRssFeed", "ActOpenScript",  "ActOpenProject", "ActOpenClipboardFiles"};
    if (TActionRegistry* registry = Registry())
        for (const char* key : keys)
            if (TAction* action = registry->FindAction(TActionKey(key)))
                m_openFileMenu->addAction(action);
    // The recent files follow the fixed entries, read anew each time the menu opens.
    const int fixedEntries = m_openFileMenu->actions().size();
    TMenu* menu = m_openFileMenu;
    // The captured count marks where the recent files begin. The header and eight found commands
    // make 9, so entries from index 9 on are left from the last opening and go before new ones are
    // added; otherwise the list would grow with each opening.
    connect(menu, &QMenu::aboutToShow, this, [this, menu, fixedEntries] {
        RefreshMenuActions(*menu);
        // This list is a copy, so removing actions from the menu does not shift the indexes of the
        // loop.
        const QList<QAction*> entries = menu->actions();
        for (int i = fixedEntries; i < entries.size(); ++i) {
            // An action that the menu owns is deleted as well, or old entries would pile up as its
            // children. One with another parent is just taken out, because it belongs to that
            // parent.
            menu->removeAction(entries[i]);
            if (entries[i]->parent() == menu)
                delete entries[i];
        }
        if (TDocManager* manager = TDocManager::GetInstance())
            manager->GetHistorian().FillRecentFilesMenuAllKinds(Registry(), menu, -1, -1, false);
    });
    return m_openFileMenu;
}

void TMainWorkspace::PopupOpenMenu(const QPoint& globalPos)
{
    // There is no check for an empty menu here: the recent files are added during popup, so a
    // count taken before it would miss them.
    GetOpenFileMenu()->popup(globalPos);
}

void TMainWorkspace::PopupNewMenu(const QPoint& globalPos)
{
    // A menu with nothing but its header is not shown.
    TMenu* menu = GetNewFileMenu();
    // The header is itself an action, so a count of 1 means that no command was found.
    if (menu->actions().size() > 1)
        menu->popup(globalPos);
}

QMenu* TMainWorkspace::CreateDocumentKindMenu(QWidget* parent)
{
    return CreateOpenByKindMenu(parent, [this](const QVector<TFileName>& files, const QByteArray& kindName) {
        TDocManager* manager = TDocManager::GetInstance();
        // An empty list means that the user cancelled the file dialog.
        if (!manager || files.isEmpty())
            return;
        TFileNameList list;
        list.Assign(files);
        OpenDocuments(list, manager->GetFactory(kindName));
    });
}

// The result is never null; without a document manager the menu is empty. The callback also runs
// after a cancelled dialog, with an empty list, and must accept that.
TMenu* TMainWorkspace::CreateOpenByKindMenu(QWidget* parent, TOpenByKindCallback callback)
{
    TDocManager* manager = TDocManager::GetInstance();
    auto* menu = new TMenu(0, parent);
    if (!manager)
        return menu;
    static const char* const kinds[] = {"Project", "Wave", "AudioMontage", "Batch", "DvdAudio", "Podcast", "Script"};
    for (const char* kindName : kinds) {
        TDocFactory* factory = manager->GetFactory(QByteArray(kindName));
        // A kind without a factory gets no entry at all, unlike in the New and Open menus, where
        // its command is shown disabled.
        if (!factory)
            continue;
        QAction* entry = menu->addAction(factory->GetIcon(menu), factory->displayName + QStringLiteral("..."));
        // With the menu as context, the connection ends with the menu. The parent and factory are
        // captured as plain pointers, so both must live as long as the menu can be used.
        connect(entry, &QAction::triggered, menu, [parent, factory, callback] {
            const TFileNameList files = ChooseFilesToOpen(parent ? parent->window() : nullptr, *factory);
            callback(files.ToVector(), factory->GetKindName());
        });
    }
    return menu;
}
