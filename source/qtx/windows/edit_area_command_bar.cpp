/*
 * Fills the quick access bar of the ribbon with file and history commands plus the file search
 * box, and opens the matching backstage pages. SetupCommandBar ends in AddSearchBox, which creates
 * the box even when there is no bar to hold it. Typed text passes through SearchTextEdited, which
 * waits for a pause, while the callbacks of the box go straight to SearchFileTab. These methods
 * share the pending text, a mark that a search was already confirmed, and the item to return to
 * when the text is cleared.
 */
#include "qtx/application/gui_application.h"
#include "qtx/backstage/backstage_view.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_germs.h"
#include "qtx/commands/action_registry.h"
#include "qtx/commands/keyword_combo_box.h"
#include "qtx/commands/registry_helpers.h"
#include "qtx/docking/file_tab_group.h"
#include "qtx/docking/tab_group_bar.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_view.h"
#include "qtx/documents/document.h"
#include "qtx/menus/menu.h"
#include "qtx/ribbon/quick_access_bar.h"
#include "qtx/ribbon/ribbon.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/tool/widgets/widget_filters.h"
#include "qtx/tool/window_activation.h"
#include "qtx/windows/app_main_window.h"
#include "qtx/windows/edit_area.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>

namespace {

constexpr int kSearchDelayMs = 400;
// Gives the event loop a turn, so that focus changes queued by an activation can run before the
// search box takes the focus back.
constexpr int kRefocusDelayMs = 10;

/// A command of the main workspace that the bar shows as it is.
struct TBarCommand {
    const char* entryKey;
    const char* commandKey;
    bool separatorBefore;
};

// The order here is the order in the bar. The separators make undo and redo one block and the two
// navigation commands another.
constexpr TBarCommand kHistoryCommands[] = {
    {"QuickUndo", "ActUndo2", true},
    {"QuickRedo", "ActRedo2", false},
    {"QuickBackwards", "ActNavigateBackwards2", true},
    {"QuickForwards", "ActNavigateForwards2", false},
};

bool Contains(const QString& name, const QString& text)
{
    return name.contains(text, Qt::CaseInsensitive);
}

/// The file items of every file group whose name holds the text, in project order.
QList<const TFileItem*> MatchingItems(const TProject& project, const QString& text)
{
    // Items without an open document are included, unlike in FirstOpenMatch, so stepping through
    // the matches can reach files that are not open yet.
    QList<const TFileItem*> items;
    for (const auto& group : project.FileGroups())
        for (const auto& item : group->Items())
            if (Contains(item->Caption(), text))
                items.append(item.get());
    return items;
}

/// The first item of the group whose document is open and whose name holds the text.
const TFileItem* FirstOpenMatch(const TFileGroup& group, const QString& text)
{
    for (const auto& item : group.Items())
        if (item->HasOpenDocument() && Contains(item->Caption(), text))
            return item.get();
    return nullptr;
}

} // namespace

void TEditArea::SetupCommandBar()
{
    auto* ribbon = qobject_cast<TRibbon*>(m_ribbon);
    TQuickAccessBar* bar = ribbon ? ribbon->QuickAccessBar() : nullptr;
    // The search box is still created without a bar, because other methods work through
    // m_searchBox; AddSearchBox then keeps it hidden.
    if (!bar) {
        AddSearchBox(nullptr);
        return;
    }
    // The customize button has no name to look for, so it is recognised by the menu it carries.
    for (QToolButton* button : bar->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
        if (button->menu() == bar->CustomizeMenu()) {
            button->setToolTip(tr("Customize Command Bar"));
            button->setWhatsThis(tr("Define what buttons should be visible in the command bar."));
        }
    TActionRegistry* registry = m_mainWorkspace ? m_mainWorkspace->Registry() : nullptr;
    const auto addCommand = [&](const char* entryKey, const char* commandKey, bool separatorBefore) -> TAction* {
        const TActionKey key(commandKey);
        // A command that has no descriptor, or a workspace without a registry, gives null. The
        // entry is then left out of the bar and the caller must check the result before using it.
        TAction* command = registry && FindActionDescriptor(key) ? registry->CreateAction(key) : nullptr;
        if (command)
            bar->AddQuickAction(command, entryKey, separatorBefore);
        return command;
    };

    auto* newAction = new TAction(GetNamedIcon("new 16"), tr("New"), this);
    newAction->setWhatsThis(tr("Create new file."));
    bar->AddQuickAction(newAction, "QuickNew");
    auto* openAction = new TAction(GetNamedIcon("open 16"), tr("Open"), this);
    openAction->setWhatsThis(tr("Open an existing file."));
    bar->AddQuickAction(openAction, "QuickOpen");
    const std::pair<QAction*, TMenu*> menus[] = {
        {newAction, m_mainWorkspace ? m_mainWorkspace->GetNewFileMenu() : nullptr},
        {openAction, m_mainWorkspace ? m_mainWorkspace->GetOpenFileMenu() : nullptr}};
    // The tool buttons exist only once AddQuickAction has run, so the menus are attached in a
    // second pass. An action without a button is skipped.
    for (const auto& [action, menu] : menus)
        if (QToolButton* button = FindToolButtonForAction(bar, action)) {
            // New and Open have no triggered handler here: a click opens the menu at once, and the
            // menu entries do the work.
            button->setPopupMode(QToolButton::InstantPopup);
            button->setProperty("_cm_ForceNoPopupMenuArrow", true);
            if (menu)
                button->setMenu(menu);
            if (action == newAction)
                button->setObjectName("qsdfg");
        }

    if (TAction* save = addCommand("QuickSave", "ActSave", true))
        save->setWhatsThis(tr("Save active file."));
    auto* saveAs = new TAction(GetNamedIcon("save_as 16"), tr("Save As"), this);
    saveAs->setWhatsThis(tr("Save the active file under a new name."));
    connect(saveAs, &QAction::triggered, this, &TEditArea::_QuickSaveAs);
    bar->AddQuickAction(saveAs, "QuickSaveAs");
    // TODO(app): leave the sequencer update out when the start-up option "NoExchange" is on.
    addCommand("TriggerSequencerUpdate", "ActTriggerSequencerEventUpdate", true);
    for (const TBarCommand& command : kHistoryCommands)
        addCommand(command.entryKey, command.commandKey, command.separatorBefore);
    AddSearchBox(bar);
}

void TEditArea::AddSearchBox(TQuickAccessBar* bar)
{
    m_searchBox = CreateKeywordComboBox(
        this,
        [this](const QString& text) {
            m_searchConfirmed = true;
            SearchFileTab(text, 0);
        },
        [this](const QString& text) { SearchFileTab(text, 1); },
        [this](const QString& text) { SearchFileTab(text, -1); });
    m_searchBox->setObjectName("FileSearch");
    const QString title = tr("File Search and Keywords");
    m_searchBox->setToolTip(title);
    m_searchBox->setWhatsThis(
        tr("Two functions:<ul><li>Select a tab by typing some letters of its name.</li><li>Type a command defined by "
           "a keyword. The keyword must be preceded by a period '.' character</li></ul>"));
    // The callback notes which tab was current when the box got the focus; clearing the text later
    // leads back to that item. Without an active tab group the id is null and there is nothing to
    // return to.
    m_searchBox->installEventFilter(new TFocusCatcher(m_searchBox, [this] {
        m_searchConfirmed = false;
        TFileTabGroup* group = GetActiveTabGroup();
        m_searchStartItem = group ? group->CurrentTabUuid() : TFileItemId();
    }));
    // Qt emits textEdited for input by the user but not for setText, so text set by the program
    // starts no search.
    if (QLineEdit* edit = m_searchBox->lineEdit())
        connect(edit, &QLineEdit::textEdited, this, &TEditArea::SearchTextEdited);
    if (bar) {
        auto* action = new QWidgetAction(this);
        action->setText(title);
        // QWidgetAction takes ownership of its default widget, so from here on the box lives and
        // dies with the action.
        action->setDefaultWidget(m_searchBox);
        bar->AddQuickAction(action, "QuickKeywords");
    } else {
        m_searchBox->hide();
    }
}

void TEditArea::SearchTextEdited(const QString& text)
{
    m_pendingSearchText = text;
    // Only the timer of the last keystroke searches; when Return has already searched for that text, it only
    // clears the mark, whichever earlier timers fired in between.
    QTimer::singleShot(kSearchDelayMs, this, [this, text] {
        // Typing "a" and then "ab" within 400 ms starts two timers. The first compares its "a"
        // with the pending "ab" and gives up; the second finds its own text and searches.
        if (m_pendingSearchText != text)
            return;
        if (m_searchConfirmed) {
            m_searchConfirmed = false;
            return;
        }
        SearchFileTab(text, 0);
    });
}

// A step of 0 searches afresh, while 1 and -1 go to the next and previous match. Stepping needs a
// current item that matches the text already; otherwise it falls back to the plain search, which
// tries the active tab group, then the active file group, then the other file groups.
void TEditArea::SearchFileTab(const QString& text, int step)
{
    // A leading period marks a keyword command, which is no tab name and must not move the
    // selection.
    if (text.startsWith('.'))
        return;
    TProject* project = TProject::GetInstance();
    // Clearing the text goes back to the item that was current before the search. Stepping with no
    // text has no matches to walk through and leaves the focus alone as well.
    if (text.isEmpty()) {
        if (step == 0 && project && !m_searchStartItem.isNull())
            project->ActivateFileItem(m_searchStartItem, true);
        if (step != 0)
            return;
    } else if (TFileTabGroup* group = GetActiveTabGroup(); group && project) {
        // Activating an item can move the focus and so make the focus callback record a new start
        // item. The copy is put back after the search.
        const TFileItemId startItem = m_searchStartItem;
        bool done = false;
        if (step != 0) {
            const TFileGroup* active = project->ActiveFileGroup();
            const TFileItem* current = active ? project->FindFileItem(active->CurrentItem()) : nullptr;
            if (current && Contains(current->Caption(), text)) {
                const QList<const TFileItem*> items = MatchingItems(*project, text);
                const int count = int(items.size());
                const int at = int(items.indexOf(current));
                if (count > 0 && at >= 0) {
                    // Adding count before the second remainder keeps the index from going
                    // negative. With 3 matches, stepping back from 0 gives -1, then 2; stepping
                    // forward from 2 gives 3, then 0.
                    project->ActivateFileItem(items[((at + step) % count + count) % count]->key, true);
                    done = true;
                }
            }
        }
        if (!done && !group->TabBar()->SelectTabByText(text)) {
            const TFileItem* match =
                project->ActiveFileGroup() ? FirstOpenMatch(*project->ActiveFileGroup(), text) : nullptr;
            // The active file group was searched just above, so it is skipped here, and the loop
            // stops at the first match.
            for (size_t i = 0; !match && i < project->FileGroups().size(); ++i)
                if (project->FileGroups()[i]->Key() != project->ActiveFileGroupKey())
                    match = FirstOpenMatch(*project->FileGroups()[i], text);
            if (match)
                project->ActivateFileItem(match->key, true);
        }
        m_searchStartItem = startItem;
    }
    if (m_searchBox && !m_searchBox->hasFocus()) {
        // Setting the focus runs the focus callback, which would record the match just found as
        // the start item. The value is therefore captured now and restored after setFocus.
        const TFileItemId startItem = m_searchStartItem;
        QTimer::singleShot(kRefocusDelayMs, this, [this, startItem] {
            if (!m_searchBox)
                return;
            m_searchBox->setFocus(Qt::OtherFocusReason);
            m_searchStartItem = startItem;
        });
    }
}

void TEditArea::FocusFileSearch()
{
    // A modal dialog blocks input to this window, so moving the focus behind it would be of no
    // use.
    if (QApplication::activeModalWidget() || !m_searchBox)
        return;
    // Qt gives a widget the keyboard focus only in the active window, so the window is activated
    // first.
    ActivateWindowOf(this);
    m_searchBox->setFocus(Qt::OtherFocusReason);
    if (QLineEdit* edit = m_searchBox->lineEdit())
        edit->selectAll();
}

TDocument* TEditArea::BackstageDocument(int* kind) const
{
    TGuiApplication* application = TGuiApplication::GetInstance();
    TDocView* view = application ? application->GetActiveView() : nullptr;
    TDocument* document = view ? view->GetDocument() : nullptr;
    auto* backstage = m_mainWorkspace ? qobject_cast<TBackstageView*>(m_mainWorkspace->GetBackstageView()) : nullptr;
    // Kind 2 is the fallback when the document, its factory or the backstage view is missing.
    // Callers that do not need the kind may pass null.
    if (kind)
        *kind = document && document->GetFactory() && backstage
                    ? backstage->GetDocKindOfFactory(unsigned(document->GetFactory()->GetKindId()))
                    : 2;
    return document;
}

void TEditArea::ShowBackstagePage(int page, int kind)
{
    // The method is called by name, so its name and its three int parameters must match the
    // invokable method exactly; the compiler does not check this.
    if (QWidget* backstage = m_mainWorkspace ? m_mainWorkspace->GetBackstageView() : nullptr)
        QMetaObject::invokeMethod(backstage, "ShowBackstage", Q_ARG(int, page), Q_ARG(int, kind), Q_ARG(int, 0));
}

void TEditArea::_OpenBackstageNewPage()
{
    int kind = 2;
    // The returned document is ignored, since a new file can be made without an active one; the
    // kind is then 2.
    BackstageDocument(&kind);
    ShowBackstagePage(0, kind);
}

void TEditArea::_OpenBackstageOpenPage()
{
    int kind = 0;
    if (BackstageDocument(&kind))
        ShowBackstagePage(1, kind);
}

void TEditArea::_QuickSaveAs()
{
    int kind = 0;
    if (BackstageDocument(&kind))
        ShowBackstagePage(3, kind);
}
