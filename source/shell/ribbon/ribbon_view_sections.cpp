// The View tab's section for audio files: navigation, zoom, cursor, scrolling, playback scrolling, view snapshots and
// peaks. The buttons are the wave editor's registered commands.

#include "shell/ribbon/ribbon_control.h"

#include "base/streams/tagged_input_stream.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"
#include "qtx/commands/registry_helpers.h"
#include "qtx/menus/menu.h"
#include "qtx/menus/menu_entries.h"
#include "qtx/ribbon/ribbon_panel.h"
#include "qtx/ribbon/ribbon_panel_layout.h"
#include "qtx/ribbon/ribbon_section.h"
#include "qtx/style/icons/named_icons.h"

#include <QKeySequence>
#include <QToolButton>

namespace {

// Builds the panels of the audio file view section by handing command keys to them, so that most
// buttons only show actions registered elsewhere. SetupWaveViewSection creates the section and
// passes it to one creator per panel, and each creator attaches its panel to the section before
// filling it. Creators that take a document kind branch on it where audio files (1) and montages
// (2) need different keys or members. The snapshots panel makes its own actions and keeps them in
// a button group member, which its signal handlers use after setup has returned.
constexpr int kIcon16 = 0;
// The values are size codes for the panel calls, not pixel counts, so 24 cannot stand in for
// kIcon24.
constexpr int kIcon24 = 1;
constexpr int kIcon32 = 2;

// The panel is the parent because adding an action to a Qt widget does not hand over ownership;
// without it the separator would never be deleted.
void AddPanelSeparator(TRibbonPanel* panel)
{
    auto* separator = new QAction(panel);
    separator->setSeparator(true);
    panel->addAction(separator);
}

/// Adds the keys to the panel as buttons of one size and style; a null key is a separator.
void AddKeys(TRibbonPanel* panel, std::initializer_list<const char*> keys, int iconSize, int style)
{
    for (const char* key : keys) {
        // Every null adds a separator, with no check for a neighbouring one. A list may therefore
        // start with null to set its keys apart from those of an earlier call, as the cursor panel
        // does.
        if (key)
            panel->AddActionKey(key, iconSize, style);
        else
            AddPanelSeparator(panel);
    }
}

/// Adds the registered actions of the keys to a menu; a null key is a separator that is never doubled.
void AddMenuKeys(QMenu* menu, std::initializer_list<const char*> keys)
{
    TActionRegistry* registry = TActionRegistry::MainWindowRegistry();
    // A key without a registered action is left out, so the menu shows just the commands that
    // exist. Without a registry only separators can be added.
    for (const char* key : keys) {
        if (!key)
            AddSeparatorAction(menu);
        else if (QAction* action = registry ? registry->FindAction(key) : nullptr)
            menu->addAction(action);
    }
}

// Finds the button that was created last, for panel calls that return a menu instead of its
// button. It relies on Qt listing children in the order they were added. Only direct children
// count, so a button nested in another child widget is not picked up, and a panel without buttons
// gives null.
QToolButton* LastToolButton(TRibbonPanel* panel)
{
    const QList<QToolButton*> buttons = panel->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
    return buttons.isEmpty() ? nullptr : buttons.last();
}

// Adds an icon-only menu button and returns its empty menu for the caller to fill. The button has
// to be looked up directly after AddMenuButton, because one added in between would get the
// property instead.
TMenu* AddZoomMenu(TRibbonPanel* panel, const char* icon, const QString& title, const QString& help)
{
    TMenu* menu = panel->AddMenuButton(GetNamedIcon(icon), title, Qt::ToolButtonIconOnly);
    if (QToolButton* button = LastToolButton(panel))
        button->setProperty("_cm_ForceNoPopupMenuArrow", true);
    menu->menuAction()->setWhatsThis(help);
    return menu;
}

} // namespace

// The 1 passed to three of the creators picks their audio file variant; the other panels have no
// variants.
void TRibbonControl::SetupWaveViewSection()
{
    TRibbonSection* section = CreateBuilderSection(3, 0);
    CreateNavigatePanel(section);
    CreateZoomPanel(section, 1);
    CreateCursorPanel(section, 1);
    CreateScrollPanel(section);
    CreatePlaybackPanel(section);
    CreateSnapshotsPanel(section, 1);
    CreatePeaksPanel(section);
}

void TRibbonControl::CreateNavigatePanel(TRibbonSection* section)
{
    auto* panel = new TRibbonPanel(nullptr, TRibbonSection::tr("Navigate"), kRibbonDistributedColumns);
    section->AddPanel(-1, panel);
    AddKeys(panel, {"ActNavigateBackwards", "ActNavigateForwards"}, kIcon32, Qt::ToolButtonTextUnderIcon);
}

// Places the buttons on a grid of columns 0 to 5 and rows 0 to 2. Two cells depend on the kind: an
// audio file fills (5, 1) and leaves (1, 2) empty, a montage does the reverse. Cells (2, 0) and
// (4, 0) stay empty for both.
void TRibbonControl::CreateZoomPanel(TRibbonSection* section, int docKind)
{
    auto* panel = new TRibbonPanel(nullptr, TRibbonSection::tr("Zoom"), kRibbonGrid);
    section->AddPanel(-1, panel);
    // SetGridCell chooses the place of the button added next, so the two calls belong together and
    // in this order.
    auto cell = [panel](int column, int row, const char* key, int iconSize) {
        panel->SetGridCell(column, row);
        panel->AddActionKey(key, iconSize, Qt::ToolButtonIconOnly);
    };
    cell(0, 0, "ActZoomSelection", kIcon16);
    cell(0, 1, docKind == 1 ? "ActWaveToolZoom" : "ActMontageToolZoom", kIcon16);
    // The zoom menu adds its own button, so the cell is set by hand instead of through the lambda.
    panel->SetGridCell(0, 2);
    TMenu* time = AddZoomMenu(panel, "zoom_horizontal 24", TRibbonPanel::tr("Time"),
                              TRibbonPanel::tr("Zoom to display a predefined time range"));
    AddMenuKeys(time, {"ActZoom_20MIN", "ActZoom_4MIN", "ActZoom_1MIN", nullptr, "ActZoom_30SEC", "ActZoom_10SEC",
                       "ActZoom_2SEC", nullptr, "ActZoom_500MS", "ActZoom_100MS", "ActZoom_20MS", nullptr, "ActZoom1_1",
                       "ActZoomCustom"});
    cell(1, 0, "ActZoomMicroscope", kIcon16);
    cell(1, 1, "ActZoomForOverview", kIcon16);
    if (docKind == 2)
        cell(1, 2, "ActZoomClip", kIcon16);
    cell(2, 1, "ActZoomOutAudio", kIcon24);
    cell(2, 2, "ActZoomOutAudio10", kIcon16);
    cell(3, 0, "ActZoomInVertical", kIcon24);
    panel->SetGridCell(3, 1);
    // The emblem sits at (3, 1), in the middle of the four larger zoom buttons at (2, 1), (4, 1),
    // (3, 0) and (3, 2). The pointer starts as null and is tested after the call that fills it.
    QToolButton* emblemButton = nullptr;
    panel->AddNewAction(GetNamedIcon("zoom_ribbon 16"), QString(), Qt::ToolButtonIconOnly, nullptr,
                        QToolButton::MenuButtonPopup, &emblemButton);
    // The emblem is decoration: with this attribute mouse events pass through it, so it cannot be
    // pressed.
    if (emblemButton)
        emblemButton->setAttribute(Qt::WA_TransparentForMouseEvents);
    cell(3, 2, "ActZoomOutVertical", kIcon24);
    cell(4, 1, "ActZoomInAudio", kIcon24);
    cell(4, 2, "ActZoomInAudio10", kIcon16);
    cell(5, 0, "ActZoomResetVertical", kIcon16);
    if (docKind == 1)
        cell(5, 1, "ActZoomOptimizeVertical", kIcon16);
    panel->SetGridCell(5, 2);
    TMenu* level = AddZoomMenu(panel, "zoom_vertical 24", TRibbonSection::tr("Level"),
                               TRibbonPanel::tr("Predefined decibel values to zoom to"));
    // The reset command also has its own button at (5, 0). Menu and button look up the same key,
    // so they share one command.
    AddMenuKeys(
        level, {"ActZoomResetVertical", "ActZoom_6dB", "ActZoom_12dB", "ActZoom_24dB", "ActZoom_48dB", "ActZoom_96dB"});
}

void TRibbonControl::CreateCursorPanel(TRibbonSection* section, int docKind)
{
    auto* panel = new TRibbonPanel(nullptr, TRibbonSection::tr("Cursor"), kRibbonGroupsInRows);
    section->AddPanel(-1, panel);
    AddKeys(panel,
            {"ActMoveCursorToStart", "ActMoveCursorToEnd", nullptr, "ActMoveCursorToStartSel", "ActMoveCursorToEndSel",
             "ActMoveCursorCustom", nullptr, "ActMoveCursorToPrevMarker", "ActMoveCursorToNextMarker", nullptr,
             "ActMoveCursorToPrevRegionEdge", "ActMoveCursorToNextRegionEdge"},
            kIcon16, Qt::ToolButtonIconOnly);
    // The leading null separates these extra keys from the common ones above. A kind other than 1
    // or 2 gets the common keys alone.
    if (docKind == 1)
        AddKeys(panel, {nullptr, "ActSnapCursor"}, kIcon16, Qt::ToolButtonIconOnly);
    else if (docKind == 2)
        AddKeys(panel, {nullptr, "ActMoveCursorToPrevClip", "ActMoveCursorToNextClip"}, kIcon16,
                Qt::ToolButtonIconOnly);
}

void TRibbonControl::CreateScrollPanel(TRibbonSection* section)
{
    auto* panel = new TRibbonPanel(nullptr, tr("Scroll"), kRibbonGroupsInRows);
    section->AddPanel(-1, panel);
    AddKeys(panel,
            {"ActScrollToStart", "ActScrollToEnd", nullptr, "ActScrollToSelectionStart", "ActScrollToSelectionEnd",
             nullptr, "ActScrollToCursor"},
            kIcon16, Qt::ToolButtonIconOnly);
}

void TRibbonControl::CreatePlaybackPanel(TRibbonSection* section)
{
    auto* panel = new TRibbonPanel(nullptr, tr("Playback"), kRibbonColumnFlow);
    section->AddPanel(-1, panel);
    for (const char* key : {"ActImmobileView", "ActViewFollowsCursor", "ActScrollAudioAlways"})
        panel->AddRadioButtonForKey(key, false);
}

void TRibbonControl::CreatePeaksPanel(TRibbonSection* section)
{
    auto* panel = new TRibbonPanel(nullptr, tr("Peaks"), kRibbonDistributedColumns);
    section->AddPanel(-1, panel);
    panel->AddActionKey("ActRebuildPeakDisplay", kIcon16, Qt::ToolButtonTextBesideIcon);
}

// Builds four preset slots, the recorder toggle and the restore options. It should run once for
// each kind, because the slot actions are appended to the member's list without clearing it, while
// the loop below sets up entries 0 to 3.
void TRibbonControl::CreateSnapshotsPanel(TRibbonSection* section, int docKind)
{
    // The handlers below keep using this reference after the function returns, which works because
    // it names a member of the control and not a local object.
    TSnapshotButtonGroup& controls = docKind == 1 ? m_waveSnapshotButtons : m_montageSnapshotButtons;
    auto* panel = new TRibbonPanel(nullptr, tr("Snapshots"), kRibbonGroupsInRows);
    section->AddPanel(-1, panel);
    const char* const icons[] = {"number_round_1 16", "number_round_2 16", "number_round_3 16", "number_round_any 16"};
    for (const char* icon : icons)
        controls.slotActions.append(panel->AddNewAction(GetNamedIcon(icon), QString(), Qt::ToolButtonIconOnly));
    // Slots 0 to 2 belong to the active file; slot 3 is the global preset, shared by all documents
    // of the kind.
    for (int slot = 0; slot < 4; ++slot) {
        QAction* action = controls.slotActions[slot];
        action->setText(slot < 3 ? tr("Preset") : tr("Global Preset"));
        const QString description = slot < 3       ? tr("One of the three presets associated with the active file.")
                                    : docKind == 1 ? tr("This preset is shared among all Audio Files.")
                                                   : tr("This preset is shared among all Audio Montages.");
        // The digit key codes are consecutive, so slot 0 gives the key 1 and slot 3 the key 4.
        const int digit = Qt::Key_1 + slot;
        // Both are sequences of two strokes: slot 1 records with 2 and then Ctrl+I, and recalls
        // with 2 and then I. Here they only supply the tooltip text and are not assigned to the
        // action.
        const QKeySequence record(digit, int(Qt::ControlModifier) | Qt::Key_I);
        const QKeySequence recall(digit, Qt::Key_I);
        auto bold = [](const QKeySequence& sequence) {
            // The tooltip is rich text, so the key names are escaped before they are put between
            // tags.
            return "<b>" + sequence.toString(QKeySequence::NativeText).toHtmlEscaped() + "</b>";
        };
        action->setToolTip(description + "<br><br>" + QCoreApplication::translate("UI", "Record Shortcut:") + " " +
                           bold(record) + "<br>" + QCoreApplication::translate("UI", "Recall Shortcut:") + " " +
                           bold(recall));
        action->setEnabled(false);
    }
    AddPanelSeparator(panel);
    QToolButton* recorderButton = nullptr;
    controls.recordToggle = panel->AddNewAction(GetNamedIcon("snapshot_ribbon 16"), QString(), Qt::ToolButtonIconOnly,
                                                nullptr, QToolButton::MenuButtonPopup, &recorderButton);
    controls.recordToggle->setCheckable(true);
    controls.recordToggle->setToolTip(tr("Take Snapshot"));
    controls.recordToggle->setWhatsThis(tr("Activate/Deactivate the snapshot recorder. When activated, click on the "
                                           "desired preset button to store the snapshot."));
    if (recorderButton)
        recorderButton->setProperty("CheckStateWithIcon", true);
    // The snapshot document is read when the toggle changes and not when the panel is built, so
    // the update works on the document that is current at that time.
    connect(controls.recordToggle, &QAction::toggled, this,
            [this, &controls] { UpdateSnapshotButtons(m_snapshotDocument, controls); });
    AddPanelSeparator(panel);
    controls.options = panel->AddMenuButton(QIcon(), tr("Options"), Qt::ToolButtonTextOnly);
    controls.options->menuAction()->setWhatsThis(TRibbonPanel::tr("Set what parts are restored with the snapshot."));
    const int menuKind = docKind == 1 ? 1 : kMontageSnapshotMenu;
    // The restore menu is filled each time it is about to open, so it has no entries until then.
    connect(controls.options, &QMenu::aboutToShow, this,
            [&controls, menuKind] { BuildSnapshotRestoreMenu(controls, menuKind); });
}
