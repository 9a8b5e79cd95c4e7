// The Edit tab's section for audio files: mouse tools, time and channel selection, clipboard, cutting, nudging,
// snapping, edit history and the external editors.

#include "shell/preferences/main_preferences_dialog.h"
#include "shell/ribbon/ribbon_control.h"
#include "shell/workspace/main_workspace.h"

#include "audio/values/wave_preferences.h"
#include "base/files/file.h"
#include "base/streams/tagged_input_stream.h"
#include "documents/external_editor_setting.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"
#include "qtx/menus/menu.h"
#include "qtx/menus/menu_entries.h"
#include "qtx/ribbon/ribbon_panel.h"
#include "qtx/ribbon/ribbon_section.h"
#include "qtx/style/icons/named_icons.h"
#include "wave/document/wave.h"
#include "wave/document/wave_notification_center.h"

#include <QToolButton>

namespace {

// Builds the audio file edit section from registered commands and keeps a few of its buttons in
// step with the program's state. Commands are looked up by key, and the menus simply leave out
// those that are not found. Signal handlers then change the channels icon with the selection, the
// crossfade button with the chosen shape and the magnets menu with its checkbox command. The
// external editor entries take their name and enabled state from stored paths, through functions
// that can also be called outside the setup.
constexpr int kIcon16 = 0;
constexpr int kIcon32 = 2;

TActionRegistry* Registry()
{
    return TActionRegistry::MainWindowRegistry();
}

// Gives null when there is no registry, so callers test the result before they use it.
QAction* FindKey(const char* key)
{
    TActionRegistry* registry = Registry();
    return registry ? registry->FindAction(key) : nullptr;
}

// Adds the found actions in the given order; a null key asks for a separator and an unknown key is
// skipped.
void AddMenuKeys(QMenu* menu, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        if (!key)
            AddSeparatorAction(menu);
        else if (QAction* action = FindKey(key))
            menu->addAction(action);
    }
}

// The panel is already attached to the section when it is returned, so a caller can add a button
// to the result directly.
TRibbonPanel* NewPanel(TRibbonSection* section, const QString& title, int layout)
{
    auto* panel = new TRibbonPanel(nullptr, title, layout);
    section->AddPanel(-1, panel);
    return panel;
}

/// The icon of the channels menu for the channels that a wave's selection covers.
const char* ChannelsIcon(const TWave& wave)
{
    // The left and right icons make sense for two channels only; any other channel count shows the
    // mono icon.
    if (wave.GetChannelCount() != 2)
        return "envelope_mono 16";
    // Only the bits of the two channels are kept, bit 0 for left and bit 1 for right. A mask of 3
    // gives the stereo icon, 1 the left one and 2 the right one.
    const uint64_t mask = wave.GetEffectiveChannelMask() & 3;
    return mask == 3 ? "envelope_stereo 16" : mask & 1 ? "envelope_left 16" : "envelope_right 16";
}

} // namespace

// Adds the panels one after the other. The menus of split buttons are filled before they are
// handed to the panel, and handlers are connected as soon as their actions exist.
void TRibbonControl::SetupWaveEditSection()
{
    TRibbonSection* section = CreateBuilderSection(6, 1);

    // TODO(integration): the "Source" panel with the companion workstations' "Edit Project" entries.

    TRibbonPanel* tools = NewPanel(section, tr("Tools"), kRibbonColumnFlow);
    for (const char* key : {"ActWaveToolTimeRangeSelection", "ActWaveToolPen", "ActWaveToolPlay"})
        tools->AddActionKey(key, kIcon16, Qt::ToolButtonIconOnly);

    TRibbonPanel* time = NewPanel(section, tr("Time Selection"), kRibbonColumnFlow);
    time->AddActionWithPresetMenu("ActEditWaveSelection", kIcon16, Qt::ToolButtonTextBesideIcon);
    TMenu* extend = time->AddMenuButton(GetNamedIcon("wave_selection_extend 16"), TRibbonPanel::tr("Extend"),
                                        Qt::ToolButtonTextBesideIcon);
    extend->menuAction()->setWhatsThis(TRibbonSection::tr("Various ways to create or extend the time selection."));
    AddMenuKeys(extend, {"ActExtendTimeSelectionTillStart", "ActExtendTimeSelectionTillEnd",
                         "ActExtendTimeSelectionTillPrevEdge", "ActExtendTimeSelectionTillNextEdge",
                         "ActExtendTimeSelectionTillCursor", nullptr, "ActSelectTimeRangeFromCursorTillStart",
                         "ActSelectTimeRangeFromCursorTillEnd", "ActSelectTimeRangeFromCursorTillPrevEdge",
                         "ActSelectTimeRangeFromCursorTillNextEdge", nullptr, "ActShiftTimeSelectionLeft",
                         "ActShiftTimeSelectionRight", nullptr, "ActSelectFromPlaybackHeadToEnd",
                         "ActSelectFromStartToPlaybackHead", nullptr, "ActDoubleSelectedTimeRange",
                         "ActHalveSelectedTimeRange"});
    time->AddActionKey("ActToggleWaveSelection", kIcon16, Qt::ToolButtonTextBesideIcon);
    time->AddActionKey("ActSelectAllWave", kIcon16, Qt::ToolButtonTextBesideIcon);
    TMenu* channels = time->AddMenuButton(GetNamedIcon("envelope_stereo 16"), QString(), Qt::ToolButtonTextBesideIcon);
    channels->menuAction()->setText(TWave::tr("Channels"));
    channels->menuAction()->setWhatsThis(TWave::tr("Allows you to specify on which channels the selection should be."));
    AddMenuKeys(channels, {"ActSelectAllWaveChannels", "ActSelectLeftChannelOnly", "ActSelectRightChannelOnly"});
    QAction* channelsAction = channels->menuAction();
    // The notification centre is shared and can outlive the ribbon. With the menu's action as the
    // context object, Qt drops the connection when that action is destroyed, so the captured
    // pointer is not used afterwards.
    connect(&TWaveNotificationCenter::Instance(), &TWaveNotificationCenter::signalNewWaveCursorChannel, channelsAction,
            [channelsAction](TWave* wave) {
                // A notification without a wave leaves the last icon in place.
                if (wave)
                    channelsAction->setIcon(GetNamedIcon(ChannelsIcon(*wave)));
            });
    TMenu* regions =
        time->AddMenuButton(GetNamedIcon("nil 16"), TRibbonPanel::tr("Regions"), Qt::ToolButtonTextBesideIcon);
    regions->menuAction()->setWhatsThis(
        TRibbonSection::tr("Select the marked region that is located at the mouse position."));
    AddMenuKeys(regions, {"ActSelectWaveCdTrack", "ActSelectWaveLoopRegion", "ActSelectWaveMuteRegion",
                          "ActSelectWaveGenericRegion"});

    TRibbonPanel* clipboard = NewPanel(section, tr("Clipboard"), kRibbonDistributedColumns);
    clipboard->AddActionKey("ActCutWave", kIcon16, Qt::ToolButtonTextBesideIcon);
    // The panel is the parent of the menu and so deletes it. The menu repeats the button's own
    // copy command as its first entry, followed by the two commands that copy a position or a
    // length.
    auto* copyMenu = new TMenu(0, clipboard);
    AddMenuKeys(copyMenu, {"ActCopyWave", nullptr, "ActCopyCursorPosition", "ActCopySelectionLength"});
    clipboard->AddActionKeyWithMenu("ActCopyWave", kIcon16, Qt::ToolButtonTextBesideIcon, copyMenu,
                                    QToolButton::MenuButtonPopup);
    auto* pasteMenu = new TMenu(0, clipboard);
    AddMenuKeys(pasteMenu,
                {"ActPasteOverwrite", "ActPasteAppend", "ActPastePrepend", "ActPasteMultipleCopies", "ActPasteMix"});
    clipboard->AddActionKeyWithMenu("ActPasteWave", kIcon32, Qt::ToolButtonTextUnderIcon, pasteMenu,
                                    QToolButton::MenuButtonPopup);
    auto* fadeMenu = new TMenu(0, clipboard);
    fadeMenu->setProperty("_cm_MenuIconSize", 32);
    // The shapes are wired only if the split button was created, since their handlers change its
    // action.
    if (QAction* crossfade = clipboard->AddActionKeyWithMenu("ActXFade", kIcon32, Qt::ToolButtonTextUnderIcon, fadeMenu,
                                                             QToolButton::MenuButtonPopup)) {
        // The button starts with the linear shape as its stored key, until a shape is chosen from
        // the menu.
        crossfade->setProperty("_cm_ActionKey", QByteArray("ActXFadeLinear"));
        for (const char* key : {"ActXFadeLinear", "ActXFadeSinus", "ActXFadeSquareRoot"}) {
            QAction* shape = FindKey(key);
            if (!shape)
                continue;
            fadeMenu->addAction(shape);
            // The key is captured as a bare pointer, which stays valid after the loop because it
            // points to a string literal.
            connect(shape, &QAction::triggered, shape, [shape, crossfade, key] {
                TActionRegistry* registry = Registry();
                // The registry is told that the trigger was handled before the test below, so this
                // also happens when the handler leaves early.
                if (registry)
                    registry->answered = true;
                // While the registry has an action to update, the trigger is not taken as a choice
                // of shape, and the button keeps its icon and key.
                if (registry && registry->GetActionToUpdate())
                    return;
                // The button takes over the chosen shape: after ActXFadeSinus it shows that
                // command's icon and stores that key, so the button and the last choice agree.
                crossfade->setIcon(shape->icon());
                crossfade->setProperty("_cm_ActionKey", QByteArray(key));
            });
        }
    }

    TRibbonPanel* cutting = NewPanel(section, tr("Cutting"), kRibbonColumnFlow);
    for (const char* key : {"ActTrimWave", "ActRemoveWaveRange", "ActSmoothRemoveWaveRange"})
        cutting->AddActionKey(key, kIcon16, Qt::ToolButtonTextBesideIcon);

    NewPanel(section, tr("Other"), kRibbonDistributedColumns)
        ->AddActionKey("ActSwapChannels", kIcon32, Qt::ToolButtonTextUnderIcon);

    TRibbonPanel* nudge = NewPanel(section, tr("Nudge"), kRibbonDistributedColumns);
    for (const char* key : {"ActWaveNudgeLeft", "ActWaveNudgeRight"})
        nudge->AddActionKey(key, kIcon16, Qt::ToolButtonIconOnly);

    TRibbonPanel* snapping = NewPanel(section, tr("Snapping"), kRibbonDistributedColumns);
    snapping->AddCheckBoxForKey("ActSnapToZeroCrossing", false);
    snapping->AddCheckBoxForKey("ActSnapToUserMagnets", false);
    TMenu* magnets =
        snapping->AddMenuButton(GetNamedIcon("magnet 16"), TRibbonPanel::tr("Magnets"), Qt::ToolButtonTextBesideIcon);
    magnets->menuAction()->setWhatsThis(TRibbonSection::tr("Set what bounds can be snapped to."));
    magnets->persistent = true;
    AddMenuKeys(magnets, {"ActMagnetizeStart", "ActMagnetizeEnd", "ActMagnetizeTime", "ActMagnetizeMarkers",
                          "ActMagnetizeEditMarks", "ActMagnetizeSelectionEdges", "ActMagnetizeCursor"});
    // The menu asks through this signal whether it may be enabled. The answer comes from the
    // preference for user magnets and is written to the pointer passed in.
    connect(magnets, &TMenu::signalAboutToBeAutoEnabled, magnets,
            [](bool* canEnable) { *canEnable = gWavePreferences.useWaveUserMagnets; });
    // The cast is unchecked, so the command registered under this key has to be a TAction.
    if (auto* userMagnets = static_cast<TAction*>(FindKey("ActSnapToUserMagnets"))) {
        QAction* menuAction = magnets->menuAction();
        // The menu button follows the check state of the command: it is enabled while snapping to
        // magnets is checked and disabled otherwise.
        connect(userMagnets, &TAction::signalUpdated, magnets,
                [menuAction, userMagnets] { menuAction->setEnabled(userMagnets->isChecked()); });
        // The refresh comes after the connection, so that an update it signals already reaches the
        // handler and sets the first state of the menu button.
        if (TActionRegistry* registry = Registry())
            registry->RefreshAction(userMagnets);
    }

    TRibbonPanel* history = NewPanel(section, TRibbonSection::tr("History"), kRibbonColumnFlow);
    auto* historyMenu = new TMenu(0, history);
    historyMenu->setProperty("_cm_ExtraItemHeight", 14);
    AddMenuKeys(historyMenu, {"ActRecoverCurrentEdit", "ActLocateEdit"});
    // The default entry is the same command as the button's own, so the menu marks what a plain
    // click does.
    if (QAction* recover = FindKey("ActRecoverCurrentEdit"))
        historyMenu->setDefaultAction(recover);
    history->AddActionKeyWithMenu("ActRecoverCurrentEdit", kIcon32, Qt::ToolButtonTextUnderIcon, historyMenu,
                                  QToolButton::MenuButtonPopup);

    TRibbonPanel* editors = NewPanel(section, TRibbonSection::tr("Editors"), kRibbonColumnFlow);
    editors->SetOptionAction(CreateEditEditorListAction(editors));
    auto* editorMenu = new TMenu(0, editors);
    editorMenu->setProperty("_cm_FixedIconColor", true);
    AddMenuKeys(editorMenu, {"ActCallExternalEditor1", "ActCallExternalEditor2", "ActCallExternalEditor3",
                             "ActCallExternalEditor4", "ActCallExternalEditor5"});
    // Gives the editor commands their names and enabled states before the split button is added.
    RefreshExternalEditorActions();
    editors->AddActionKeyWithMenu("ActCallExternalEditor", kIcon32, Qt::ToolButtonTextUnderIcon, editorMenu,
                                  QToolButton::MenuButtonPopup);
}

// Brings all editor commands in line with the stored paths, so it has to run again after the paths
// change. The menu above lists its five keys by hand, so a higher editor count needs more keys
// there too.
void RefreshExternalEditorActions()
{
    for (int index = 0; index < TAutoSetting_WaveExternalEditor::kEditorCount; ++index) {
        // Slots count from 0 and command keys from 1: slot 0 belongs to ActCallExternalEditor1.
        const QByteArray key = "ActCallExternalEditor" + QByteArray::number(index + 1);
        if (QAction* action = FindKey(key.constData()))
            UpdateExternalEditorAction(index, action);
    }
}

// Shows one editor slot on an action. A null action or an index outside 0 to kEditorCount - 1 is
// ignored, which also guards the array access below.
void UpdateExternalEditorAction(int index, QAction* action)
{
    if (!action || index < 0 || index >= TAutoSetting_WaveExternalEditor::kEditorCount)
        return;
    const TFileName path = TAutoSetting_WaveExternalEditor::Instance().entries[size_t(index)];
    // This is null for a plain QAction; text and enabled state are still set then, and only the
    // flag is skipped.
    auto* command = qobject_cast<TAction*>(action);
    QString text;
    // A stored path counts only if it still leads to something, either an existing file or an
    // application bundle. A path whose program was removed is treated like an empty one.
    if (!path.IsEmpty() && (TFile::Exists(path) || TFile::IsBundle(path))) {
        text = path.GetFileName(false).ToQString();
        if (text.contains("Stratafold", Qt::CaseInsensitive))
            action->setIcon(GetNamedIcon("stratafold 16"));
        if (command)
            command->undefinedEditor = false;
        action->setEnabled(true);
    } else {
        text = QCoreApplication::translate("UI", "Undefined Editor");
        // The flag and the enabled state change together in both branches, so a command is never
        // enabled while it is marked as undefined.
        if (command)
            command->undefinedEditor = true;
        action->setEnabled(false);
    }
    action->setText(text);
}

// The parent owns the returned action. The action is also the context of its own handler, so the
// connection ends with it.
QAction* CreateEditEditorListAction(QWidget* parent)
{
    auto* action = new QAction(TRibbonSection::tr("Edit Editor List..."), parent);
    action->setWhatsThis(
        TRibbonSection::tr("Specify the external audio editors that you want to use with $APP_NAME$."));
    QObject::connect(action, &QAction::triggered, action, [] {
        // The preferences are opened first, because the dialog is looked up afterwards to switch
        // its page. If either is absent, that step is skipped.
        if (TMainWorkspace* workspace = TMainWorkspace::Instance())
            workspace->ShowGeneralPreferences();
        // The tab is found by the page's identifier and not by a fixed number, so the pages can be
        // reordered.
        if (TMainPreferencesDialog* dialog = TMainPreferencesDialog::Instance())
            dialog->m_tabs->setCurrentIndex(dialog->FindPageIndex(TMainPreferencesDialog::kExternalApplicationsPage));
    });
    return action;
}
