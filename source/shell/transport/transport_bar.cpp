// Building the transport bar: its menus, actions and connections, and the refresh of every control from the active
// transport configuration.

#include "shell/transport/transport_bar.h"

#include "audio/widgets/meters/processing_load_bar.h"
#include "audio_io/connections/audio_device_mediator.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"
#include "qtx/menus/menu.h"
#include "qtx/presets/preset_box.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/style/painting/label_with_pixmap_background.h"
#include "qtx/windows/edit_area.h"
#include "shell/transport/transport_bar_ui.h"
#include "shell/transport/transport_helpers.h"
#include "shell/transport/transport_widgets.h"
#include "wave/document/wave.h"
#include "wave/document/wave_notification_center.h"

#include <QActionGroup>
#include <QEvent>
#include <QPainter>
#include <QSignalBlocker>

namespace {

// Holds the bar without owning it. A QPointer turns null by itself once the bar is destroyed, so
// Instance() can return null and its callers have to test for that.
QPointer<TTransportBar> gInstance;

// Looked up on each call instead of being kept. The result can be null, and every caller here
// tests it before use.
TActionRegistry* Registry()
{
    return TActionRegistry::MainWindowRegistry();
}

// Adds a registry command to an option menu and its exclusive group; a missing command adds nothing.
void AddCommandToMenu(TMenu* menu, QActionGroup* group, const char* key)
{
    TActionRegistry* registry = Registry();
    TAction* action = registry ? registry->FindAction(TActionKey(key)) : nullptr;
    if (!action)
        return;
    // The flag belongs to the action, not to this menu, so it goes with the action into any other
    // menu that shows it.
    action->setIconVisibleInMenu(false);
    menu->addAction(action);
    // An action is in one QActionGroup at a time, so joining a second group takes it out of the
    // first. The two anchor menus are built from the same keys, which leaves shared commands in
    // the group of the menu built last. They move together, so they still exclude each other.
    if (group)
        group->addAction(action);
}

// Asks the registry to bring the named commands up to date. Without a registry nothing happens, so
// this can be called at any stage of building the bar.
void RefreshCommands(std::initializer_list<const char*> keys)
{
    if (TActionRegistry* registry = Registry())
        for (const char* key : keys)
            registry->UpdateAction(TActionKey(key));
}

// The loop icon with the number of plays drawn into its corner.
QIcon CountedIcon(const QString& name, int count)
{
    const QIcon base = TNamedIconCache::GetIcon(name);
    // Zero is the count of the "Play Continuously" entry, which has no number to show, so the
    // plain icon is returned.
    if (count == 0)
        return base;
    QPixmap pixmap = base.pixmap(16, 16);
    QPainter painter(&pixmap);
    QFont font = painter.font();
    font.setPixelSize(8);
    font.setBold(true);
    painter.setFont(font);
    // The bold 8 pixel digit sits in the lower right of the 16 by 16 image. A count of 3 draws "3"
    // there and leaves the rest of the loop symbol visible.
    painter.drawText(pixmap.rect(), Qt::AlignRight | Qt::AlignBottom, QString::number(count));
    return QIcon(pixmap);
}

} // namespace

// Either settings pointer may be null. ConfigureForDocType then falls back to the bar's own
// default configuration, and SetUpPresetBox leaves the preset root unset if the wave configuration
// is missing.
TTransportBar::TTransportBar(QWidget* parent)
    : QFrame(parent), m_waveConfig(TransportSettings::WaveConfig()), m_montageConfig(TransportSettings::MontageConfig())
{
    // Gives the handlers a valid configuration before any document has the focus. Code in this
    // file uses m_config without a null test, so whatever is assigned to it must point to a live
    // object.
    m_config = &m_defaultConfig;
    // Publishes the bar for Instance() and for TTransportEditScope. A bar created later would take
    // the place of this one.
    gInstance = this;
    setObjectName("TransportBar");
    setProperty("_cm_StopLayoutPropagation", true);
    TWaveNotificationCenter& waves = TWaveNotificationCenter::Instance();
    // Forwards a cursor move if the user made it, or if the play anchor is 0. With another anchor,
    // moves made by the program are dropped. The configuration is read when the signal arrives, so
    // the test follows the document type active at that moment.
    connect(&waves, &TWaveNotificationCenter::signalNewWaveCursorPosition, this,
            [this](TWave* wave, BUserAction userAction) {
                if (userAction || m_config->m_playAnchor == 0)
                    OnCursorMoved(wave);
            });
    // Passing the bar as context object ends the connection when the bar is destroyed, so the
    // captured pointer is not used after that.
    connect(&waves, &TWaveNotificationCenter::signalWaveSelectionChanged, this,
            [this](TWave*, BUserAction) { _BroadcastPlaybackRange(); });
    // TODO(montage): the cursor, selection, active-clip and moved-clip notices of the montage notification centre.
    // TODO(app): the application's list of periodic update callbacks; until it exists the bar runs its own timer.
    m_timeTimer = startTimer(50);
}

TTransportBar::~TTransportBar()
{
    // The loop goes over the addresses of the ids so that it can also reset them. An id of 0 means
    // that no timer is running, as startTimer returns 0 only on failure.
    for (int* timer : {&m_windTimer, &m_replayTimer, &m_restoreTimer, &m_timeTimer}) {
        if (*timer)
            killTimer(*timer);
        *timer = 0;
    }
}

TTransportBar* TTransportBar::Instance()
{
    return gInstance.data();
}

// Creates an option owned by the bar and leaves the connecting to the caller. Callers connect to
// triggered, which Qt emits when the user activates an action but not on setChecked. This lets
// UpdateUiFromConfig set check marks without running the option slots.
QAction* TTransportBar::MakeOption(const QString& text, const QString& help, bool checkable)
{
    auto* action = new QAction(text, this);
    action->setCheckable(checkable);
    action->setWhatsThis(help);
    action->setStatusTip(help);
    return action;
}

// Builds everything once, in an order that matters. The controls come first, then the options
// shared by several menus, then the menus that insert them, and UpdateUiFromConfig last, because
// it writes to actions from nearly all of the builders without testing them for null.
void TTransportBar::SetUp(TEditArea* editArea)
{
    // From here on m_ui is set. Methods that can run before SetUp test this pointer and return
    // early while it is null.
    m_ui = new Ui_TransportBar(this);
    m_ui->Build();

    m_actSpaceBarPlaysFromAnchor = MakeOption(
        tr("Space Bar Triggers \"Play from Anchor\""),
        tr("If this option is activated and you press the Space Bar to start playback, the selected \"Play from "
           "Anchor\" setting is taken into account. If the selected anchor is not available, playback starts from "
           "the default playback position."),
        true);
    // Writes the new state straight into the active configuration. The title is refreshed
    // afterwards so that the preset box sees the changed value.
    connect(m_actSpaceBarPlaysFromAnchor, &QAction::triggered, this, [this](bool on) {
        m_config->m_spaceBarPlaysFromAnchor = on;
        RefreshPresetTitle();
    });
    m_actPrecedencePlaySelectedTimeRange = MakeOption(
        tr("Play from Start of New Time Selection"),
        tr("If this option is activated when you select a range with the mouse dragging from <b>left to right</b> "
           "and start playback, playback starts from the <b>beginning</b> of the selection. If you stop and start "
           "playback again or move the edit cursor, playback starts from the edit cursor position. If this option "
           "is deactivated, playback always starts from the edit cursor position."),
        true);
    connect(m_actPrecedencePlaySelectedTimeRange, &QAction::triggered, this,
            &TTransportBar::_PrecedencePlaySelectedTimeRange);
    m_actAutoPlaySelected = MakeOption(
        tr("Auto Replay While Editing"),
        tr("If this option is activated, the following applies:\nIf you trigger playback for an anchor or a range "
           "using one of the shortcuts, playback will restart automatically when you adjust the length of the range "
           "or the anchor position while holding the mouse button pressed."),
        true);
    connect(m_actAutoPlaySelected, &QAction::triggered, this, &TTransportBar::_AutoPlaySelected);
    m_actAutoSoloSelected = MakeOption(
        tr("Solo Track When Editing"),
        tr("If this option is activated and you are editing an anchor or range with the mouse, the guided playback "
           "functions only apply to the corresponding <b>Audio Montage</b> track."),
        true);
    connect(m_actAutoSoloSelected, &QAction::triggered, this, &TTransportBar::_AutoSoloSelected);

    ConnectButtons();
    BuildPlayAndStopMenus();
    // Must come before the anchor menus are built. If the registry or the command is missing, the
    // pointer is null and BuildAnchorMenu leaves out both the entry and the separator below it.
    if (TActionRegistry* registry = Registry())
        m_actAutoSelectAnchor = registry->FindAction(TActionKey("ActAutoSelectAnchor"));
    // The slot is passed as text, so both names must match declared slots of the bar exactly. A
    // misspelt or renamed slot still compiles and only fails to connect at run time.
    BuildAnchorMenu(tr("Play from Anchor"), m_ui->m_playFromAnchorButton, SLOT(_PlayFromAnchorClicked()));
    BuildAnchorMenu(tr("Play until Anchor"), m_ui->m_playTillAnchorButton, SLOT(_PlayTillAnchorClicked()));
    BuildRangeMenu();
    SetUpPresetBox();
    BuildNavigationMenu();
    BuildLoopMenu();
    BuildRollMenus();
    connect(m_ui->m_skipModeButton, &QAbstractButton::clicked, this, &TTransportBar::SetSkipMode);
    BuildSpeedMenu();
    connect(m_ui->m_speedButton, &QAbstractButton::clicked, this, &TTransportBar::_SpeedClicked);
    connect(m_ui->m_jogAndShuttleButton, &QAbstractButton::clicked, this, &TTransportBar::_JogAndShuttle);
    if (TActionRegistry* registry = Registry())
        registry->UpdateWidgetActions(this);

    auto* layout = new TTransportLayout(this, 1, 2, 0);
    layout->addWidget(m_ui);
    // Brings the new controls in line with the configuration already chosen, which covers a
    // ConfigureForDocType call made before the controls existed.
    UpdateUiFromConfig();

    // UniqueConnection keeps a repeated connect to the same edit area from delivering each focus
    // change twice. Qt supports it for member function slots like this one, but not for lambdas.
    if (editArea)
        connect(editArea, &TEditArea::signalNewFocusedDocument, this, &TTransportBar::_OnNewFocusedDocument,
                Qt::UniqueConnection);
    // Events of the time display pass through the bar's eventFilter before the display handles
    // them.
    m_ui->m_timeDisplay->installEventFilter(this);
    // A first attempt that has no effect while there is no device mediator. RefreshTimeDisplay
    // repeats it later.
    ConnectMediator();
    // TODO(montage): the recording notice of the device mediator, once montage recording exists.
}

void TTransportBar::ConnectButtons()
{
    Ui_TransportBar* ui = m_ui;
    connect(ui->m_extendButton, &QAbstractButton::clicked, this, &TTransportBar::_ShowTransportExtension);
    connect(ui->m_toStartButton, &QAbstractButton::clicked, this, &TTransportBar::_GotoStart);
    connect(ui->m_toEndButton, &QAbstractButton::clicked, this, &TTransportBar::_GotoEnd);
    // Winding is tied to holding the button, so it uses pressed and released instead of clicked.
    // Both wind buttons end in the same slot on release.
    connect(ui->m_rewindButton, &QAbstractButton::pressed, this, &TTransportBar::_StartRewind);
    connect(ui->m_rewindButton, &QAbstractButton::released, this, &TTransportBar::_AfterRewindOrForward);
    connect(ui->m_forwardButton, &QAbstractButton::pressed, this, &TTransportBar::_StartForward);
    connect(ui->m_forwardButton, &QAbstractButton::released, this, &TTransportBar::_AfterRewindOrForward);
    // TODO(audio_io): recording, once the recorder and its dialog exist; until then the record button is disabled.
    ui->m_recordButton->setEnabled(false);
    connect(ui->m_recordButton, &QAbstractButton::clicked, this, &TTransportBar::_Record);
}

void TTransportBar::BuildPlayAndStopMenus()
{
    m_playButtonMenu = new TMenu(4, this);
    m_playButtonMenu->setTitle(tr("Lead Sequence"));
    AddCommandToMenu(m_playButtonMenu, nullptr, "ActStartLeadSequence");
    AddCommandToMenu(m_playButtonMenu, nullptr, "ActResumeLeadSequence");
    // The state of both commands can change while the menu is closed, so it is updated just before
    // the menu is shown.
    connect(m_playButtonMenu, &TMenu::signalAboutToShowModalMenu, this, [] {
        RefreshCommands({"ActStartLeadSequence", "ActResumeLeadSequence"});
    });
    // If the registry supplied neither command, the menu is empty and the play button gets none.
    // ConfigureForDocType makes the same test when it puts the menu back.
    if (!m_playButtonMenu->actions().isEmpty())
        m_ui->m_playButton->setMenu(m_playButtonMenu);
    connect(m_ui->m_playButton, &QAbstractButton::clicked, this, &TTransportBar::_Play);

    m_stopButtonMenu = new TMenu(4, this);
    m_stopButtonMenu->setTitle(tr("Move Cursor Back to Start Position"));
    AddCommandToMenu(m_stopButtonMenu, nullptr, "ActMoveCursorBack");
    m_actMoveCursorBack = MakeOption(
        tr("After Automated Playback"),
        tr("If this option is activated, the cursor jumps back to the start position when any of these playback "
           "functions is stopped: \"Playback To\", \"Playback From\", and \"Playback Range\"."),
        true);
    m_stopButtonMenu->addAction(m_actMoveCursorBack);
    connect(m_actMoveCursorBack, &QAction::triggered, this, &TTransportBar::_MoveCursorBackForLocalPlayback);
    // Needs no test for an empty menu, because the local option was added above even if the
    // registry command is missing.
    m_ui->m_stopButton->setMenu(m_stopButtonMenu);
    connect(m_ui->m_stopButton, &QAbstractButton::clicked, this, &TTransportBar::_Stop);
}

// Called once for each anchor button. It relies on SetUp having created the three shared options
// and looked up the automatic anchor command. The menu is owned by the bar and the group by the
// menu.
void TTransportBar::BuildAnchorMenu(const QString& title, TTransportToolButton* button, const char* slot)
{
    auto* menu = new TMenu(4, this);
    menu->setTitle(title);
    auto* group = new QActionGroup(menu);
    if (m_actAutoSelectAnchor) {
        menu->addAction(m_actAutoSelectAnchor);
        menu->addSeparator();
    }
    for (const char* key :
         {"ActTranspAnchCursor", "ActTranspAnchStartOfFile", "ActTranspAnchSelStart", "ActTranspAnchSelEnd",
          "ActTranspAnchAnyMarker", "ActTranspAnchRegionStart", "ActTranspAnchRegionEnd", "ActTranspAnchClipStart",
          "ActTranspAnchClipEnd", "ActTranspAnchEnvPoint"})
        AddCommandToMenu(menu, group, key);
    menu->addSeparator();
    // These are the same action objects in both anchor menus, and two of them are in the range
    // menu as well. One setChecked call therefore updates the mark wherever the option appears.
    menu->addActions({m_actSpaceBarPlaysFromAnchor, m_actAutoPlaySelected, m_actAutoSoloSelected});
    connect(menu, &TMenu::signalAboutToShowModalMenu, this, [] { UpdateAnchorCommands(); });
    button->setMenu(menu);
    button->setProperty("_cm_DynamicToolTip", true);
    // The string form of connect is needed because the slot arrives as text. Both sides must use
    // it, hence SIGNAL and not a member pointer.
    connect(button, SIGNAL(clicked()), this, slot);
}

void TTransportBar::BuildRangeMenu()
{
    auto* menu = new TMenu(4, this);
    menu->setTitle(tr("Play Audio Range"));
    // Added without a group, so it stays independent of the range commands below, of which only
    // one can be checked at a time.
    AddCommandToMenu(menu, nullptr, "ActAutoSelectRange");
    menu->addSeparator();
    auto* group = new QActionGroup(menu);
    for (const char* key : {"ActTranspRangeSel", "ActTranspRangeMarkers", "ActTranspRangeClip", "ActTranspRangeXFade",
                            "ActTranspRangeFadeIn", "ActTranspRangeFadeOut"})
        AddCommandToMenu(menu, group, key);
    menu->addSeparator();
    menu->addActions({m_actPrecedencePlaySelectedTimeRange, m_actAutoPlaySelected, m_actAutoSoloSelected});
    connect(menu, &TMenu::signalAboutToShowModalMenu, this, [] { UpdatePlayRangeCommands(); });
    m_ui->m_playRangeButton->setMenu(menu);
    m_ui->m_playRangeButton->setProperty("_cm_DynamicToolTip", true);
    connect(m_ui->m_playRangeButton, &QAbstractButton::clicked, this, &TTransportBar::_PlayRangeClicked);
}

void TTransportBar::BuildNavigationMenu()
{
    auto* menu = new TMenu(4, this);
    menu->setTitle(tr("Navigation Anchors"));
    auto* group = new QActionGroup(menu);
    // Each row holds the address of the member that receives the new action. The loop below can so
    // create, group and connect the entries in one place while other methods still reach them by
    // name.
    struct TRow {
        QAction** member;
        const char* text;
        const char* help;
        void (TTransportBar::*slot)();
    };
    // QT_TR_NOOP only marks the texts for translation. The lookup itself is the tr() call in the
    // loop, so a text added without the marker would not be collected for translation.
    const TRow rows[] = {
        {&m_actNavFree, QT_TR_NOOP("No Anchor (Free Move)"),
         QT_TR_NOOP("The button operates as a traditional fast forward/rewind button."), &TTransportBar::_NavFree},
        {&m_actNavTimeSel, QT_TR_NOOP("Time Selection Borders"),
         QT_TR_NOOP("Jump between the two borders of the selected time range."), &TTransportBar::_NavTimeSel},
        {&m_actNavMarkers, QT_TR_NOOP("All Markers"), QT_TR_NOOP("Navigate among markers regardless of their type."),
         &TTransportBar::_NavMarkers},
        {&m_actNavRegionStart, QT_TR_NOOP("Region Start"), QT_TR_NOOP("Navigate among start markers only."),
         &TTransportBar::_NavRegionStart},
        {&m_actNavRegionEnd, QT_TR_NOOP("Region End"), QT_TR_NOOP("Navigate among end markers only."),
         &TTransportBar::_NavRegionEnd},
        {&m_actNavRegionStartEnd, QT_TR_NOOP("Region Start/End"), QT_TR_NOOP("Navigate among start and end markers."),
         &TTransportBar::_NavRegionStartEnd},
        {&m_actNavPlaybackMarkers, QT_TR_NOOP("Playback Markers"), QT_TR_NOOP("Navigate among Playback markers."),
         &TTransportBar::_NavPlaybackMarkers},
        {&m_actNavClipStart, QT_TR_NOOP("Clip Start"), QT_TR_NOOP("Navigate among clip start positions."),
         &TTransportBar::_NavClipStart},
        {&m_actNavClipEnd, QT_TR_NOOP("Clip End"), QT_TR_NOOP("Navigate among clip end positions."),
         &TTransportBar::_NavClipEnd},
        {&m_actNavClipStartEnd, QT_TR_NOOP("Clip Start/End"),
         QT_TR_NOOP("Navigate among clip start and end positions."), &TTransportBar::_NavClipStartEnd},
    };
    for (const TRow& row : rows) {
        *row.member = MakeOption(tr(row.text), tr(row.help), true);
        // The group is exclusive by default, so picking one entry clears the one checked before.
        group->addAction(*row.member);
        menu->addAction(*row.member);
        connect(*row.member, &QAction::triggered, this, row.slot);
    }
    menu->addSeparator();
    m_actWrapAnchors = MakeOption(
        tr("Cycle"),
        tr("If this option is activated and you click \"Move to next anchor\", when the last anchor is reached, the "
           "cursor jumps to the first anchor. When the first anchor is selected and you click \"Move to previous "
           "anchor\", the cursor jumps to the last anchor."),
        true);
    menu->addAction(m_actWrapAnchors);
    connect(m_actWrapAnchors, &QAction::triggered, this, &TTransportBar::_WrapAnchorsSelected);
    // Enabled state and visibility are worked out each time the menu opens, because the navigation
    // anchors may have changed since. With 0, the free move, there is no anchor to cycle through,
    // so "Cycle" is disabled.
    connect(menu, &QMenu::aboutToShow, this, [this] {
        m_actWrapAnchors->setEnabled(m_config->m_navigationAnchors != 0);
        // TODO(montage): the clip entries are visible while a montage view has the focus.
        for (QAction* action : {m_actNavClipStart, m_actNavClipEnd, m_actNavClipStartEnd})
            action->setVisible(false);
    });
    // Both buttons show one menu, so its choice applies to either direction. Neither button owns
    // it, as its parent is the bar.
    m_ui->m_forwardButton->setMenu(menu);
    m_ui->m_rewindButton->setMenu(menu);
}

void TTransportBar::BuildLoopMenu()
{
    auto* menu = new TMenu(4, this);
    menu->setTitle(tr("Loop Mode"));
    auto* group = new QActionGroup(menu);
    struct TRow {
        QAction** member;
        const char* text;
        const char* help;
        void (TTransportBar::*slot)();
    };
    // The rows stand for the counts 0, 2, 3, 4 and 5, which SetLoopCount compares against. A new
    // entry needs its own slot and a matching line there, or its check mark will not follow the
    // configuration.
    const TRow rows[] = {
        {&m_actLoopForever, QT_TR_NOOP("Play Continuously"), QT_TR_NOOP("The loop is repeated continuously."),
         &TTransportBar::_PlayLoopForever},
        {&m_actPlayTwice, QT_TR_NOOP("Play Twice"), QT_TR_NOOP("The loop is played twice."),
         &TTransportBar::_PlayTwice},
        {&m_actPlay3Times, QT_TR_NOOP("Play 3 Times"), QT_TR_NOOP("The loop is played three times."),
         &TTransportBar::_Play3Times},
        {&m_actPlay4Times, QT_TR_NOOP("Play 4 Times"), QT_TR_NOOP("The loop is played four times."),
         &TTransportBar::_Play4Times},
        {&m_actPlay5Times, QT_TR_NOOP("Play 5 Times"), QT_TR_NOOP("The loop is played five times."),
         &TTransportBar::_Play5Times},
    };
    for (const TRow& row : rows) {
        *row.member = MakeOption(tr(row.text), tr(row.help), true);
        group->addAction(*row.member);
        menu->addAction(*row.member);
        connect(*row.member, &QAction::triggered, this, row.slot);
    }
    // Only a starting state. UpdateUiFromConfig, called at the end of SetUp, replaces it with the
    // configured count.
    m_actLoopForever->setChecked(true);
    m_ui->m_loopButton->setMenu(menu);
    connect(m_ui->m_loopButton, &QAbstractButton::clicked, this, &TTransportBar::_LoopModeSelected);
}

void TTransportBar::BuildRollMenus()
{
    // A single action that both roll menus share, so it has to exist before either of them is
    // filled.
    m_actEditRollTimes =
        MakeOption(tr("Edit Pre-Roll and Post-Roll Times..."), tr("Edit pre-roll and post-roll times."), false);
    m_actEditRollTimes->setIcon(GetNamedIcon("settings 16"));
    connect(m_actEditRollTimes, &QAction::triggered, this, &TTransportBar::_EditRollTimes);
    // Adds an independent on/off option. Its slot takes a bool because triggered passes on the new
    // check state, and several of these can be on together.
    const auto useFor = [this](TMenu* menu, QAction** member, const QString& text, const QString& help,
                               void (TTransportBar::*slot)(bool)) {
        *member = MakeOption(text, help, true);
        menu->addAction(*member);
        connect(*member, &QAction::triggered, this, slot);
    };
    // Adds one of the mutually exclusive times. The slot takes no argument, since each entry has a
    // slot of its own and the check state would tell it nothing more.
    const auto time = [this](TMenu* menu, QActionGroup* group, QAction** member, const QString& text,
                             const QString& help, void (TTransportBar::*slot)()) {
        *member = MakeOption(text, help, true);
        group->addAction(*member);
        menu->addAction(*member);
        connect(*member, &QAction::triggered, this, slot);
    };
    auto* preMenu = new TMenu(4, this);
    preMenu->setTitle(tr("Pre-roll"));
    useFor(preMenu, &m_actPreRollForPlayRange, tr("Use for \"Play Audio Range\""),
           tr("If this option <b>and</b> the pre-roll button are activated, pre-roll is performed for the command "
              "\"Play Audio Range\"."),
           &TTransportBar::_PreRollForPlayRange);
    useFor(preMenu, &m_actPreRollForPlayFrom, tr("Use for \"Play From\""),
           tr("If this option <b>and</b> the pre-roll button are activated, pre-roll is performed for the command "
              "\"Play From\"."),
           &TTransportBar::_PreRollForPlayFrom);
    useFor(preMenu, &m_actPreRollForPlayTo, tr("Use for \"Play To\""),
           tr("If this option <b>and</b> the pre-roll button are activated, pre-roll is performed for the command "
              "\"Play To\"."),
           &TTransportBar::_PreRollForPlayTo);
    preMenu->addSeparator();
    // Pre-roll and post-roll each have a group of their own. With a common group, choosing a
    // pre-roll time would clear the post-roll time.
    auto* preGroup = new QActionGroup(preMenu);
    time(preMenu, preGroup, &m_actPreRollTime1, tr("Short Pre-Roll"),
         tr("If this option <b>and</b> the pre-roll button are activated, the <b>short</b> pre-roll time is used."),
         &TTransportBar::_PreRollTime1);
    time(preMenu, preGroup, &m_actPreRollTime2, tr("Medium Pre-Roll"),
         tr("If this option <b>and</b> the pre-roll button are activated, the <b>medium</b> pre-roll time is used."),
         &TTransportBar::_PreRollTime2);
    time(preMenu, preGroup, &m_actPreRollTime3, tr("Long Pre-Roll"),
         tr("If this option <b>and</b> the pre-roll button are activated, the <b>long</b> pre-roll time is used."),
         &TTransportBar::_PreRollTime3);
    preMenu->addSeparator();
    preMenu->addAction(m_actEditRollTimes);
    m_ui->m_preRollButton->setMenu(preMenu);
    connect(m_ui->m_preRollButton, &QAbstractButton::clicked, this, &TTransportBar::_PreRollSelected);

    auto* postMenu = new TMenu(4, this);
    postMenu->setTitle(tr("Post-roll"));
    useFor(postMenu, &m_actPostRollForPlayRange, tr("Use for \"Play Audio Range\""),
           tr("If this option <b>and</b> the post-roll button are activated, post-roll is performed for the command "
              "\"Play Audio Range\"."),
           &TTransportBar::_PostRollForPlayRange);
    useFor(postMenu, &m_actPostRollForPlayFrom, tr("Use for \"Play From\""),
           tr("If this option <b>and</b> the post-roll button are activated, post-roll is performed for the command "
              "\"Play From\"."),
           &TTransportBar::_PostRollForPlayFrom);
    useFor(postMenu, &m_actPostRollForPlayTo, tr("Use for \"Play To\""),
           tr("If this option <b>and</b> the post-roll button are activated, post-roll is performed for the command "
              "\"Play To\"."),
           &TTransportBar::_PostRollForPlayTo);
    postMenu->addSeparator();
    auto* postGroup = new QActionGroup(postMenu);
    time(postMenu, postGroup, &m_actPostRollTime1, tr("Short Post-Roll"),
         tr("If this option <b>and</b> the post-roll button are used, the <b>short</b> post-roll time is used."),
         &TTransportBar::_PostRollTime1);
    time(postMenu, postGroup, &m_actPostRollTime2, tr("Medium Post-Roll"),
         tr("If this option <b>and</b> the post-roll button are used, the <b>medium</b> post-roll time is used."),
         &TTransportBar::_PostRollTime2);
    time(postMenu, postGroup, &m_actPostRollTime3, tr("Long Post-Roll"),
         tr("If this option <b>and</b> the post-roll button are used, the <b>long</b> post-roll time is used."),
         &TTransportBar::_PostRollTime3);
    postMenu->addSeparator();
    postMenu->addAction(m_actEditRollTimes);
    m_ui->m_postRollButton->setMenu(postMenu);
    connect(m_ui->m_postRollButton, &QAbstractButton::clicked, this, &TTransportBar::_PostRollSelected);
}

void TTransportBar::SetUpPresetBox()
{
    TPresetBox* box = m_ui->m_presetBox;
    if (m_waveConfig)
        box->SetRootPath(m_waveConfig->ap_presetFolder());
    // The provider ignores the file name and returns whichever configuration is active at the time
    // of the call. Changing the document type therefore needs no new provider.
    box->SetPresetProvider(
        nullptr, [this](const TFileName&) -> TAbstractPreset* { return m_config; }, false);
    // TODO(qtx): the shortcut helper of "ActApplyTransportPreset", once preset boxes take one.
    // TODO(shell): the four factory presets under ":/Presets/Transport/", once the resource packs carry presets.
    connect(box, &TPresetBox::signalLoadedPreset, this, [this] { _PresetUpdated(); });
    connect(box, &TPresetBox::signalAboutToLoadPreset, this, [this] { _AboutToLoadPreset(); });
}

// Chooses the configuration for the focused document and adapts the controls to it. Kinds 1 and 2
// get the full bar, kinds 4, 16 and 32 keep an enabled bar without navigation, loop and extension,
// and any other kind only loses the extension parts.
void TTransportBar::ConfigureForDocType(int kind)
{
    m_docKind = kind;
    // A missing configuration falls through to the default one. Kind 2 with a null montage
    // configuration gives m_defaultConfig, while the buttons below still follow kind 2.
    m_config = kind == 2 && m_montageConfig ? m_montageConfig
               : kind == 1 && m_waveConfig  ? m_waveConfig
                                            : &m_defaultConfig;
    // The kind and the configuration are already stored at this point, so a call made before SetUp
    // still decides what its UpdateUiFromConfig shows.
    if (!m_ui)
        return;
    // Solo is offered for kind 2 and disabled for kind 1. Other kinds leave the option as it was.
    if (kind == 1)
        m_actAutoSoloSelected->setEnabled(false);
    else if (kind == 2)
        m_actAutoSoloSelected->setEnabled(true);
    for (QAction* action : {m_actNavClipStart, m_actNavClipEnd, m_actNavClipStartEnd})
        action->setEnabled(kind == 2);
    Ui_TransportBar* ui = m_ui;
    // Stays false for every kind except 1 and 2, where the saved user setting decides. This is
    // what hides the three panels below for the other kinds.
    bool extension = false;
    const QList<QAbstractButton*> buttons = {ui->m_forwardButton, ui->m_rewindButton, ui->m_toEndButton,
                                             ui->m_toStartButton, ui->m_loopButton};
    if (kind == 1 || kind == 2) {
        for (QAbstractButton* button : buttons)
            button->setEnabled(true);
        ui->m_extendButton->show();
        extension = TransportSettings::ShowTransportExtension();
        // Puts back the menus that the branch for kinds 4, 16 and 32 takes off. The bar keeps the
        // menu objects, so they survive being detached.
        ui->m_stopButton->setMenu(m_stopButtonMenu);
        if (!m_playButtonMenu->actions().isEmpty())
            ui->m_playButton->setMenu(m_playButtonMenu);
        // Enabling a parent widget in Qt does not enable children that were disabled explicitly.
        // The record button, disabled in ConnectButtons, stays that way.
        ui->setEnabled(true);
    } else if (kind == 4 || kind == 16 || kind == 32) {
        ui->m_extendButton->hide();
        ui->m_stopButton->setMenu(nullptr);
        ui->m_playButton->setMenu(nullptr);
        ui->setEnabled(true);
        // These buttons are disabled one by one, so the enabled panel does not bring them back.
        // They stay disabled until a document of kind 1 or 2 takes the focus.
        for (QAbstractButton* button : buttons)
            button->setEnabled(false);
    } else {
        // Enabled states and menus are left as the previous kind set them.
        ui->m_extendButton->hide();
    }
    ui->m_optionsPanel->setVisible(extension);
    ui->m_playModePanel->setVisible(extension);
    ui->m_presetBox->setVisible(extension);
    UpdateUiFromConfig();
}

// Copies the active configuration into the controls. The flag stops a nested call and silences
// RefreshPresetTitle, which the setters used here would otherwise trigger several times during one
// update.
void TTransportBar::UpdateUiFromConfig()
{
    if (m_updatingUi || !m_ui)
        return;
    m_updatingUi = true;
    // A reference to the live object, not a copy. The setters called below write into this same
    // configuration, but only the value just read from it, so it does not change.
    const TTransportConfig& config = *m_config;
    UpdatePlayRangeCommands();
    // setChecked on a button emits toggled but not clicked, so the slots connected in SetUp and
    // the menu builders do not run here.
    m_ui->m_speedButton->setChecked(config.m_speed != 0);
    UpdateAnchorCommands();
    SetPreRollTime(config.m_preRollTime);
    m_ui->m_preRollButton->setChecked(config.m_preRoll);
    m_ui->m_postRollButton->setChecked(config.m_postRoll);
    SetPostRollTime(config.m_postRollTime);
    m_ui->m_skipModeButton->setChecked(config.m_skipMode);
    SetLoopCount(config.m_loopCount);
    m_actMoveCursorBack->setChecked(config.m_moveCursorBackForLocalPlayback);
    RefreshCommands({"ActMoveCursorBack"});
    m_ui->m_loopButton->setChecked(config.m_loop);
    m_actPrecedencePlaySelectedTimeRange->setChecked(config.m_precedencePlaySelectedTimeRange);
    m_actSpaceBarPlaysFromAnchor->setChecked(config.m_spaceBarPlaysFromAnchor);
    m_actAutoPlaySelected->setChecked(config.m_autoPlay);
    m_actAutoSoloSelected->setChecked(config.m_autoSolo);
    UpdateWrapAnchors();
    UpdateNavigationChecks();
    m_actPreRollForPlayRange->setChecked(config.m_preRollForPlayRange);
    m_actPreRollForPlayFrom->setChecked(config.m_preRollForPlayFrom);
    m_actPreRollForPlayTo->setChecked(config.m_preRollForPlayTo);
    m_actPostRollForPlayRange->setChecked(config.m_postRollForPlayRange);
    m_actPostRollForPlayFrom->setChecked(config.m_postRollForPlayFrom);
    m_actPostRollForPlayTo->setChecked(config.m_postRollForPlayTo);
    _BroadcastPlaybackHints();
    // Must be cleared before the next line, because RefreshPresetTitle does nothing while the flag
    // is set. The whole update thus ends in a single title refresh.
    m_updatingUi = false;
    RefreshPresetTitle();
}

// Names the same six commands as BuildRangeMenu. A range command added there has to be added here
// too, or it will not be updated when the menu opens or the configuration changes.
void TTransportBar::UpdatePlayRangeCommands()
{
    RefreshCommands({"ActTranspRangeSel", "ActTranspRangeMarkers", "ActTranspRangeClip", "ActTranspRangeXFade",
                     "ActTranspRangeFadeIn", "ActTranspRangeFadeOut"});
}

// Covers the ten anchor commands that BuildAnchorMenu inserts, and the two lists have to stay in
// step. The order here does not matter.
void TTransportBar::UpdateAnchorCommands()
{
    RefreshCommands({"ActTranspAnchStartOfFile", "ActTranspAnchSelStart", "ActTranspAnchSelEnd",
                     "ActTranspAnchAnyMarker", "ActTranspAnchRegionStart", "ActTranspAnchRegionEnd",
                     "ActTranspAnchClipStart", "ActTranspAnchClipEnd", "ActTranspAnchEnvPoint", "ActTranspAnchCursor"});
}

// Stores the index and moves the check mark: 0 is short, 1 medium and 2 long. Any other index is
// stored as well but leaves the three entries unchecked.
void TTransportBar::SetPreRollTime(int index)
{
    // The three actions are created together, so testing the first is enough. Before the menus
    // exist the call returns without storing the index.
    if (!m_actPreRollTime1)
        return;
    m_config->m_preRollTime = index;
    m_actPreRollTime1->setChecked(index == 0);
    m_actPreRollTime2->setChecked(index == 1);
    m_actPreRollTime3->setChecked(index == 2);
    RefreshPresetTitle();
    _BroadcastPlaybackHints();
}

void TTransportBar::SetPostRollTime(int index)
{
    if (!m_actPostRollTime1)
        return;
    // Stored before the title refresh and the broadcast, so that both run with the new value in
    // place.
    m_config->m_postRollTime = index;
    m_actPostRollTime1->setChecked(index == 0);
    m_actPostRollTime2->setChecked(index == 1);
    m_actPostRollTime3->setChecked(index == 2);
    RefreshPresetTitle();
    _BroadcastPlaybackHints();
}

// Stores how often the loop plays, with 0 for continuous play. A count of 3 checks "Play 3 Times"
// and draws a 3 into the button icon. A count of 1 has no entry, so no entry is checked, yet the
// icon shows a 1.
void TTransportBar::SetLoopCount(int count)
{
    if (!m_actLoopForever)
        return;
    m_config->m_loopCount = count;
    m_actLoopForever->setChecked(count == 0);
    m_actPlayTwice->setChecked(count == 2);
    m_actPlay3Times->setChecked(count == 3);
    m_actPlay4Times->setChecked(count == 4);
    m_actPlay5Times->setChecked(count == 5);
    m_ui->m_loopButton->setIcon(CountedIcon(m_ui->m_loopIconName, count));
    RefreshPresetTitle();
}

void TTransportBar::UpdateWrapAnchors()
{
    if (!m_actWrapAnchors)
        return;
    m_actWrapAnchors->setChecked(m_config->m_wrapAnchors);
    // The looped icon needs both cycling and an anchor kind. With cycling on but free move (0)
    // chosen, the forward button keeps its normal icon.
    const bool looped = m_config->m_wrapAnchors && m_config->m_navigationAnchors != 0;
    m_ui->m_forwardButton->setIcon(TNamedIconCache::GetIcon(looped ? "next_looped 16" : m_ui->m_forwardIconName));
}

void TTransportBar::UpdateNavigationChecks()
{
    if (!m_actNavFree)
        return;
    // The combined entries are the sums of their single ones: 96 is 32 + 64 for the region
    // borders, and 384 is 128 + 256 for the clip borders.
    const std::pair<QAction*, int> codes[] = {
        {m_actNavFree, 0},
        {m_actNavTimeSel, 12},
        {m_actNavMarkers, 16},
        {m_actNavRegionStart, 32},
        {m_actNavRegionEnd, 64},
        {m_actNavRegionStartEnd, 96},
        {m_actNavPlaybackMarkers, 512},
        {m_actNavClipStart, 128},
        {m_actNavClipEnd, 256},
        {m_actNavClipStartEnd, 384},
    };
    // Compares for equality and does not test single bits, so 96 checks "Region Start/End" but
    // neither "Region Start" nor "Region End". A value that is not in the table leaves every entry
    // unchecked.
    for (const auto& [action, code] : codes)
        action->setChecked(code == m_config->m_navigationAnchors);
}

// Gives the three guided play buttons their normal icons back. It does nothing during playback.
// Without a device mediator nothing can be playing, so that case goes on to the restore.
void TTransportBar::RestorePlayIcons()
{
    const TAudioDeviceMediator* mediator = TAudioDeviceMediator::Existing();
    if (!m_ui || (mediator && mediator->isPlaying()))
        return;
    const std::pair<QAbstractButton*, const char*> buttons[] = {{m_ui->m_playRangeButton, "play_range 16"},
                                                                {m_ui->m_playFromAnchorButton, "play_from 16"},
                                                                {m_ui->m_playTillAnchorButton, "play_till 16"}};
    for (const auto& [button, icon] : buttons) {
        // Only buttons marked as showing the stop icon are touched, and the mark is cleared with
        // the icon. On a button where the property was never set, the empty variant reads as
        // false.
        if (button->property("_cm_StopIcon").toBool()) {
            button->setIcon(GetNamedIcon(icon));
            button->setProperty("_cm_StopIcon", false);
        }
    }
}

void TTransportBar::RefreshPresetTitle()
{
    // Skipped during UpdateUiFromConfig, which refreshes the title itself once it has finished.
    if (!m_updatingUi && m_ui && m_ui->m_presetBox)
        m_ui->m_presetBox->RefreshTitle();
}

void TTransportBar::SetBackgroundMode(int mode)
{
    if (mode == m_backgroundMode)
        return;
    m_backgroundMode = mode;
    // Mode 0 leaves the background unfilled and any other mode fills it. Mode 1 also replaces the
    // background brush with the palette's Dark colour.
    setAutoFillBackground(mode != 0);
    if (mode == 1) {
        QPalette own = palette();
        own.setBrush(QPalette::All, backgroundRole(), QBrush(own.color(QPalette::Dark)));
        setPalette(own);
    }
}

bool TTransportBar::event(QEvent* event)
{
    // Qt sends Polish after construction and before the widget is first shown. The mode is applied
    // again here because the palette may have changed since SetBackgroundMode read its Dark
    // colour.
    if (event->type() == QEvent::Polish) {
        setAutoFillBackground(m_backgroundMode != 0);
        if (m_backgroundMode == 1) {
            QPalette own = palette();
            own.setBrush(QPalette::All, backgroundRole(), QBrush(own.color(QPalette::Dark)));
            setPalette(own);
        }
    }
    return QFrame::event(event);
}

// The device layer starts with the first playback; the bar listens from then on.
void TTransportBar::ConnectMediator()
{
    // Allows one connection only. RefreshTimeDisplay calls this again and again, and without the
    // flag each call would add another connection, making _PlayStopEvent run several times for one
    // signal.
    if (m_mediatorConnected)
        return;
    // Only asks for a mediator that already exists. The flag stays false if there is none, so a
    // later call tries again.
    TAudioDeviceMediator* mediator = TAudioDeviceMediator::Existing();
    if (!mediator)
        return;
    connect(mediator, &TAudioDeviceMediator::signalPlaybackStartOrStopped, this, &TTransportBar::_PlayStopEvent);
    m_mediatorConnected = true;
}

void TTransportBar::RefreshTimeDisplay()
{
    // Comes before the m_ui test, so the bar can start listening to the device layer even while it
    // has no controls.
    ConnectMediator();
    if (!m_ui)
        return;
    // isVisibleTo(this) asks whether the display would be visible if the bar were, so a hidden
    // display costs no text formatting.
    if (m_ui->m_timeDisplay->isVisibleTo(this)) {
        const QString text = GetTransportTimeText(m_config->m_timeUnit);
        // An empty text keeps the last time on screen, and an unchanged one is not set again,
        // which spares needless updates of the label.
        if (!text.isEmpty() && text != m_ui->m_timeDisplay->text())
            m_ui->m_timeDisplay->setText(text);
    }
    if (m_ui->m_loadBar->isVisibleTo(this))
        m_ui->m_loadBar->UpdateFromRing();
}

// Registers itself with the bar for the length of an edit, carrying the anchor and range kinds
// involved. The widget argument is not used. If there is no bar, the scope just holds its values.
TTransportEditScope::TTransportEditScope(QWidget*, qint32 anchorKinds, qint32 rangeKinds, qint32 otherRangeKinds)
    : m_transportBar(TTransportBar::Instance()), m_anchorKinds(anchorKinds), m_rangeKinds(rangeKinds),
      m_otherRangeKinds(otherRangeKinds)
{
    if (TTransportBar* bar = m_transportBar.data()) {
        if (bar->Config().m_autoPlay)
            bar->m_replayCommand = -1;
        // The bar keeps a plain pointer to the scope, so the destructor has to take it back. A
        // scope opened inside another one replaces it here.
        bar->m_editScope = this;
    }
}

TTransportEditScope::~TTransportEditScope()
{
    // Clears the pointer only if it still refers to this scope. If A is opened and then B,
    // destroying A leaves B registered. Destroying B first sets the pointer to null and does not
    // bring A back. The bar is tested again because it may have gone in the meantime.
    if (TTransportBar* bar = m_transportBar.data(); bar && bar->m_editScope == this)
        bar->m_editScope = nullptr;
}
