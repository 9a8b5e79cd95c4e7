/*
 * Hosts the preference editors inside a backstage page, one at a time. Each navigator entry is
 * bound to a handler that commits and deletes the current editor through CloseEditor, then puts a
 * new one into the content pane through Embed, with m_currentEditor as the state that both share.
 * Showing the page selects the entry that is checked, or "Global" if there is none, and hiding it
 * closes the editor, so leaving the page commits the edits. Other code can open an entry by its id
 * through SelectSubPage. The Shortcuts entry gets a command tree that is built from the action
 * registries each time it opens.
 */
#include "shell/backstage/backstage_options_page.h"

#include "audio/variables/dialogs/variables_and_snippets_dialog.h"
#include "audio_io/connections/audio_device_mediator.h"
#include "audio_io/connections/dialogs/audio_connections_dialog.h"
#include "qtx/backstage/backstage_view.h"
#include "qtx/backstage/navigator_button.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_descriptor.h"
#include "qtx/commands/action_informer.h"
#include "qtx/commands/action_keys.h"
#include "qtx/commands/action_registry.h"
#include "qtx/commands/command_tree.h"
#include "qtx/commands/customize_command_dialog.h"
#include "qtx/dialogs/dialog.h"
#include "qtx/dialogs/dialog_helpers.h"
#include "qtx/dialogs/files/folder_preferences.h"
#include "qtx/dialogs/form.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_types.h"
#include "qtx/menus/menu.h"
#include "qtx/menus/menu_entries.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/tool/deferred/single_shot_timer.h"
#include "qtx/tool/windows/anti_flicker.h"
#include "qtx/windows/app_main_window.h"
#include "shell/preferences/main_preferences_dialog.h"
#include "wave/panels/wave_preferences_dialog.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QTabWidget>

namespace {

// The navigator's look for the preference areas: no indicator, a frame when checked.
const TGroupSpec kEntryLook{0, 0, 45, 0};

// The tab of the global preferences that option 1 of SelectSubPage opens.
constexpr int kExternalApplicationsTab = 6;

// The icon of the kind's factory; a kind that has none yet shows its named icon.
QIcon KindIcon(int kind, const QObject* requester)
{
    TDocManager* manager = TDocManager::GetInstance();
    TDocFactory* factory = manager ? manager->GetFactory(kind) : nullptr;
    QIcon icon = factory ? factory->GetIcon(requester) : QIcon();
    // The named icon is tried only for a factory that exists and has an iconName; an iconName of
    // "abc" looks up "abc 16". In all other cases the caller may get a null icon.
    if (icon.isNull() && factory && !factory->iconName.isEmpty())
        icon = GetNamedIcon(QString::fromLatin1(factory->iconName) + QStringLiteral(" 16"));
    return icon;
}

/// Commands that take no shortcut of their own: a fixed shortcut that is off, and the base of commands that need an
/// argument.
bool OffersShortcut(const TActionKey& key, const TActionDescriptor& descriptor)
{
    const uint64_t flags = descriptor.flags;
    // Comparing the masked flags with one bit means that InactiveDefaultShortcut must be set and
    // ArgumentInText clear. With both set the comparison fails, and the command is judged by the
    // argument rule below.
    if ((flags & (EActionFlag::InactiveDefaultShortcut | EActionFlag::ArgumentInText)) ==
            EActionFlag::InactiveDefaultShortcut &&
        descriptor.shortcut[0] == 0)
        return false;
    return !(flags & EActionFlag::WithArgument) || HasActionKeyArgument(key);
}

// Picks the heading in steps: a registry with its own shortcut scope puts all its commands under
// its own name and icon; otherwise the group name counts, then the context title, then "Other
// Commands".
QString CategoryName(const TActionRegistry& registry, const TActionDescriptor& descriptor, QIcon& icon)
{
    if (registry.Flags() & TActionRegistry::OwnShortcutScope) {
        icon = registry.Icon();
        return registry.Name().ToQString();
    }
    // The framework's informer names the groups when the application installed none of its own.
    static TActionInformer framework;
    TActionInformer* informer = GetApplicationActionInformer();
    if (!informer)
        informer = &framework;
    QString name = informer->GroupName(descriptor.group, descriptor.subGroup);
    // Called even when the group already has a name, because on this path it is the only call that
    // is handed the icon.
    const QString context = informer->ContextTitle(descriptor.context, &icon);
    if (name.isEmpty())
        name = context;
    return name.isEmpty() ? TBackstageOptionsPage::tr("Other Commands") : name;
}

/// Every command of every registry, under the headings of their groups, sorted.
TCommandTreeItem* BuildShortcutsTree()
{
    auto* root = new TCommandTreeItem();
    QMap<QString, TCommandTreeItem*> categories;
    for (TActionRegistry* registry : TActionRegistry::RegistryList()) {
        const QHash<TActionKey, TAction*>& actions = registry->Actions();
        for (auto it = actions.constBegin(); it != actions.constEnd(); ++it) {
            TAction* action = it.value();
            const TActionKey& key = it.key();
            const TActionDescriptor* descriptor = action ? action->Descriptor() : nullptr;
            // Filtering before the category lookup keeps out headings that would have no commands
            // beneath them.
            if (!descriptor || key.IsEmpty() || !OffersShortcut(key, *descriptor))
                continue;
            QIcon icon;
            const QString name = CategoryName(*registry, *descriptor, icon);
            // The reference points into the map, where a new name starts as null, so the
            // assignment below also registers the category. Registries that yield the same name
            // share one heading, which keeps the icon of the first command that created it.
            TCommandTreeItem*& category = categories[name];
            if (!category) {
                category = AddCommandTreeChild(root, new TCommandTreeItem(TActionKey(), root, 0, false, nullptr));
                category->text = name;
                category->icon = icon;
            }
            const bool numbered = descriptor->flags & EActionFlag::ArgumentInText;
            auto* node =
                new TCommandTreeItem(key, category, TCommandTreeItem::kEditableTriggers, !numbered, registry, numbered);
            if (descriptor->flags & EActionFlag::IconFromAction)
                node->icon = action->icon();
            AddCommandTreeChild(category, node);
        }
    }
    // The action hash is iterated in no fixed order, so these sorts give the tree its order: first
    // the commands within each heading, then the headings themselves.
    for (TCommandTreeItem* category : root->children)
        SortCommandTreeChildren(category);
    SortCommandTreeChildren(root);
    return root;
}

} // namespace

// Lays out two columns, the menu at the left and the editor pane at the right. The stretch factors
// 0 and 1 give the extra width to m_container.
void Ui::Backstage_Options::setupUi(QWidget* form)
{
    using namespace Form;
    Build(form, {.name = "Backstage_Options", .title = tr("New"), .size = {785, 625}},
          Grid{{
                   CONTROL(m_menuParentWidget)
                       .MinSize(100)
                       .Holds(Grid{{CONTROL(m_menuPlaceHolder).At(0, 0)}}.Named("_2").Margins(13, -1, -1, -1))
                       .At(0, 0),
                   CONTROL(m_container).Policy(QSizePolicy::Expanding, QSizePolicy::Expanding).At(0, 1),
               }}
              .Named("gridLayout")
              .Margins(0)
              .ColumnStretch({0, 1}));
    form->setMinimumSize(637, 445);
}

TBackstageOptionsPage::TBackstageOptionsPage(QWidget* view) : TBackstagePage(view, true)
{
    // Must come first, since it creates m_container and m_menuPlaceHolder, which the steps below
    // use. The window title is set after it, so that "Preferences" replaces the title given in the
    // form.
    setupUi(this);
    setWindowTitle(tr("Preferences"));
    SetIcon(GetNamedIcon(QStringLiteral("settings 16")));
    m_contentLayout = new QGridLayout(m_container);
    m_contentLayout->setSpacing(0);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    setupNavigatorMenu();
    connect(&TAudioDeviceMediator::Instance(), &TAudioDeviceMediator::signalPlaybackStartOrStopped, this,
            &TBackstageOptionsPage::_PlaybackStartedOrStopped);
}

TBackstageOptionsPage::~TBackstageOptionsPage() = default;

// Registers an entry under two names: the key, by which the navigator selects it, and the id, by
// which SelectSubPage finds its action in m_entries. Ids must be unique, as a second insert with
// the same id would replace the first action.
void TBackstageOptionsPage::AddEntry(const QByteArray& key, const QIcon& icon, const QString& text, int id,
                                     void (TBackstageOptionsPage::*slot)())
{
    QAction* action =
        Navigator().AddEntry(key, icon, text, kEntryLook, [this, slot](const QByteArray&) { (this->*slot)(); });
    m_entries.insert(id, action);
}

void TBackstageOptionsPage::setupNavigatorMenu()
{
    QWidget* menu = InstallNavigator(&Navigator(), m_menuPlaceHolder, 202);
    // From here on the returned menu stands in for the placeholder, which must not be used again.
    m_menuPlaceHolder = nullptr;
    AddEntry("Global", GetIconFromSpec("Sonarix"), tr("Global"), kGlobal,
             &TBackstageOptionsPage::_LetUserEditGeneralPreferences);
    AddEntry("PXNAudioConnections", GetNamedIcon(QStringLiteral("speaker 16")), tr("Audio Connections"),
             kAudioConnections, &TBackstageOptionsPage::_LetUserEditAudioConnections);
    AddEntry("Shortcuts", GetNamedIcon(QStringLiteral("shortcut 16")), tr("Shortcuts"), kShortcuts,
             &TBackstageOptionsPage::_LetUserEditShorcuts);
    // TODO(plugins): the "PlugIns" entry (15), once the plug-in settings dialog exists.
    // TODO(integration): the "Remote" entry (16), once the remote device dialog exists.
    AddEntry("Folders", GetNamedIcon(QStringLiteral("folder 16")), tr("Folders"), kFolders,
             &TBackstageOptionsPage::_LetUserEditFolders);
    AddEntry("Variables", GetNamedIcon(QStringLiteral("label 16")), tr("Variables"), kVariables,
             &TBackstageOptionsPage::_LetUserEditVariables);
    AddSeparatorAction(Navigator().Menu());
    AddEntry("Wave", KindIcon(kDocWave, this), tr("Audio Files"), kAudioFiles,
             &TBackstageOptionsPage::_LetUserEditWavePreferences);
    // TODO(montage): the "AudioMontage" entry (21), once the montage preferences exist.
    menu->setMinimumWidth(std::max(menu->sizeHint().width(), menu->minimumWidth()));
    // The menu's minimum is by now the larger of its size hint and its earlier minimum. With a
    // hint of 230 and a minimum of 202, the menu gets 230 and its parent 246.
    m_menuParentWidget->setMinimumWidth(menu->minimumWidth() + 16);
}

QWidget* TBackstageOptionsPage::CurrentEditor() const
{
    return m_currentEditor ? m_currentEditor->GetDialog() : nullptr;
}

// Does no more than refresh the view when nothing is embedded, so it may be called repeatedly.
// Handlers call it before Embed, which overwrites m_currentEditor without deleting the previous
// adapter.
void TBackstageOptionsPage::CloseEditor()
{
    // The commit comes before the deletions because the adapter's dialog must still exist while
    // its values are applied.
    if (m_currentEditor)
        m_currentEditor->Commit();
    // takeAt hands over the layout item without deleting it or its widget, so both are deleted
    // here. The adapter goes separately below, since it is a child of the page and not of the
    // dialog.
    if (QLayoutItem* item = m_contentLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    delete m_currentEditor.data();
    if (TBackstageView* view = View())
        view->update();
}

// Takes ownership of the adapter by making it a child of the page, while the layout makes the
// dialog a child of m_container. A null adapter leaves the pane empty and m_currentEditor null.
void TBackstageOptionsPage::Embed(TDialogAdapter* adapter)
{
    m_currentEditor = adapter;
    if (!adapter)
        return;
    adapter->setParent(this);
    if (QDialog* dialog = adapter->GetDialog()) {
        m_contentLayout->addWidget(dialog, 0, 0);
        dialog->show();
    }
    if (TBackstageView* view = View())
        view->update();
    // The buttons that the new editor moved away from the mouse lose their hover look.
    if (TMenu* menu = Navigator().Menu())
        for (auto* button : menu->findChildren<TNavigatorButton*>())
            if (button->underMouse() && !button->rect().contains(button->mapFromGlobal(QCursor::pos())))
                button->update();
}

void TBackstageOptionsPage::_LetUserEditGeneralPreferences()
{
    // Declared before CloseEditor and alive until the handler returns, so that it spans both the
    // removal of the old editor and the insertion of the new one. The other handlers rely on the
    // same order.
    const TScopedAntiFlicker cover(kFreezeWindowUpdates, View(), nullptr, 100);
    CloseEditor();
    Embed(CreateGeneralPreferencesAdapter(m_container));
}

void TBackstageOptionsPage::_LetUserEditAudioConnections()
{
    // The check runs before anything is closed, so on refusal this handler embeds nothing and
    // passes on to "Global".
    if (!PrepareAudioConnectionsEditing()) {
        Navigator().Select("Global", false);
        return;
    }
    const TScopedAntiFlicker cover(kFreezeWindowUpdates, View(), nullptr, 100);
    CloseEditor();
    Embed(CreateAudioConnectionsPage(m_container));
    // Remembered so that _PlaybackStartedOrStopped can tell whether this editor is the one on
    // screen.
    m_audioConnectionsWidget = CurrentEditor();
}

void TBackstageOptionsPage::_LetUserEditFolders()
{
    const TScopedAntiFlicker cover(kFreezeWindowUpdates, View(), nullptr, 100);
    CloseEditor();
    Embed(CreateEmbeddedFolderPreferences(m_container, nullptr, true, true, true));
}

void TBackstageOptionsPage::_LetUserEditVariables()
{
    const TScopedAntiFlicker cover(kFreezeWindowUpdates, View(), nullptr, 100);
    CloseEditor();
    Embed(CreateVariablesDialogAdapter(m_container));
}

// The tree is built anew at each opening, so it lists the registries and actions that exist at
// that moment.
void TBackstageOptionsPage::_LetUserEditShorcuts()
{
    const TScopedAntiFlicker cover(kFreezeWindowUpdates, View(), nullptr, 100);
    CloseEditor();
    // TODO(audio_io): the recording and smart-bypass registries of the main window, so that their commands can be
    // given shortcuts while their windows are closed.
    // TODO(shell): the registry of the numeric-pad shortcuts.
    Embed(CreateCustomizeCommandsPage(m_container, tr("Shortcuts"), BuildShortcutsTree(), {},
                                      kCustomizeKeyShortcuts | kCustomizeKeywords | kCustomizeMidiTriggers, 1));
}

// Normally embeds the editor like the other handlers; with Ctrl held it runs the preferences as a
// separate modal dialog over the main window instead.
void TBackstageOptionsPage::_LetUserEditWavePreferences()
{
    if (QApplication::keyboardModifiers() & Qt::ControlModifier) {
        // The backstage hides first, which applies the editor that it showed.
        if (TBackstageView* view = View())
            TSingleShotTimer::CallLater(view, "_Hide", kDelayQueued);
        // The hide is only queued, so events must be processed for it to happen. Without this the
        // dialog would be constructed while the previous editor is still open and its values
        // uncommitted. User input is left out so that no click or key press is handled in between.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        TWavePreferencesDialog dialog(TAppMainWindow::GetInstance(), -1, false);
        dialog.Exec();
        return;
    }
    const TScopedAntiFlicker cover(kFreezeWindowUpdates, View(), nullptr, 100);
    CloseEditor();
    Embed(TWavePreferencesDialog::CreateEmbedded(m_container, -1));
}

// Reacts to starts and stops alike, but only while the Audio Connections editor is visible; a
// hidden page keeps its selected entry.
void TBackstageOptionsPage::_PlaybackStartedOrStopped()
{
    if (m_audioConnectionsWidget && m_audioConnectionsWidget->isVisible())
        Navigator().Select("Global", false);
}

// An unknown id does nothing. Option 1 has an effect only if the editor that opens is the global
// preferences dialog, because the cast yields null for the others.
void TBackstageOptionsPage::SelectSubPage(int entry, int option)
{
    QAction* action = m_entries.value(entry);
    if (!action)
        return;
    // Triggers the entry as a click would. The handler has to finish within this call, since
    // CurrentEditor() below is expected to return the newly embedded dialog.
    action->activate(QAction::Trigger);
    if (option == 1)
        if (auto* global = qobject_cast<TMainPreferencesDialog*>(CurrentEditor()))
            if (const int tab = global->FindPageIndex(kExternalApplicationsTab); tab >= 0)
                global->m_tabs->setCurrentIndex(tab);
}

void TBackstageOptionsPage::SetDocument(TDocument*)
{
    // TODO(montage): hand the document to the embedded montage preferences.
}

void TBackstageOptionsPage::showEvent(QShowEvent* event)
{
    // The entry's data holds its key. Selecting it again is needed even though it is already
    // checked, because hideEvent has deleted its editor.
    const QAction* checked = Navigator().CheckedEntry();
    QByteArray key = checked ? checked->data().toByteArray() : QByteArray();
    if (key.isEmpty())
        key = "Global";
    Navigator().Select(key, false);
    // TODO(qtx): show the backstage view's What's This and help buttons while this page is shown.
    TBackstagePage::showEvent(event);
}

void TBackstageOptionsPage::hideEvent(QHideEvent* event)
{
    CloseEditor();
    TBackstagePage::hideEvent(event);
}
