/*
 * Creates the widgets of the transport bar and lines them up in one horizontal row; what the
 * buttons do is connected elsewhere. Build runs the other steps, and because they append to the
 * same layout, their order is the order on screen: preset box, option and play mode panels, extend
 * button, main buttons, displays. Buttons come from CreateButton, and many take their texts from
 * the matching command. The initial visibility is read from the stored settings that the bar's
 * commands change later. After Build, show and style events only refresh the layout and the extend
 * icon.
 */
#include "shell/transport/transport_bar_ui.h"

#include "audio/widgets/meters/processing_load_bar.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_germs.h"
#include "qtx/commands/action_registry.h"
#include "qtx/controls/buttons/tool_button_group.h"
#include "qtx/presets/preset_box.h"
#include "qtx/style/fonts/fonts.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/style/icons/skin_pixmaps.h"
#include "qtx/style/painting/label_with_pixmap_background.h"
#include "shell/transport/transport_config.h"
#include "shell/transport/transport_widgets.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QSignalBlocker>

namespace {

// Free functions have no tr() of their own. The fixed context also has to match the one in the
// translation files, or the texts stay untranslated.
QString Tr(const char* text)
{
    return QCoreApplication::translate("TransportBar", text);
}

// Produces text for a tool tip and sets no shortcut. For Key_0 it gives the label, three no-break
// spaces and 0, with the key name in the platform's notation.
QString ShortcutLine(int key)
{
    return Tr("Shortcut:") + QString(3, QChar(0x00A0)) + QKeySequence(key).toString(QKeySequence::NativeText);
}

// The button takes the tool tip and the help text of the command, and its name when it has none.
void DressFromCommand(QAbstractButton* button, const char* key)
{
    // An unknown command leaves the button untouched, without tool tip or object name.
    const TAction::TGerm* germ = GetActionGerm(TActionKey(key));
    if (!germ)
        return;
    button->setToolTip(germ->toolTip.isEmpty() ? germ->text : germ->toolTip);
    button->setWhatsThis(germ->description);
    // A name set earlier wins. Otherwise it is made from the key, so ActLoop gives m_ActLoop.
    if (button->objectName().isEmpty())
        button->setObjectName(QStringLiteral("m_") + QString::fromLatin1(key));
}

TToolButtonGroup* MakeGroup(QWidget* panel)
{
    // Passing the panel to the constructor installs the group as the panel's layout, and the panel
    // then owns it.
    auto* group = new TToolButtonGroup(panel);
    group->setContentsMargins(0, 0, 0, 0);
    group->setSpacing(0);
    group->m_groupStyle = 1;
    group->m_split = false;
    return group;
}

} // namespace

// Measures a sample text in the bold title font, so the width follows the font settings. The
// preset box and the time display use it as it is, the load bar takes two thirds of it.
int Ui_TransportBar::TimeDisplayWidth()
{
    return TAutoSetting_Fonts::GetFontMetrics(EFontId::Title, EFontVariant::Bold)
        .horizontalAdvance(QStringLiteral("00shs00smns00sss000sms"));
}

// Sizes come from members, so they must have their final values before Build runs. The colour code
// is a dynamic property, which lets _PlayStopEvent recolour the play button later.
TTransportToolButton* Ui_TransportBar::CreateButton(const QIcon& icon, int colourCode)
{
    auto* button = new TTransportToolButton(this);
    button->setIcon(icon);
    button->setIconSize(QSize(m_iconSize, m_iconSize));
    button->setFixedSize(m_buttonWidth, m_buttonHeight);
    button->setProperty("_cm_GroupColor", colourCode);
    return button;
}

void Ui_TransportBar::UpdateExtendIcon()
{
    // A style change can arrive before Build has created the button.
    if (!m_extendButton)
        return;
    QIcon icon;
    // The icon holds one pixmap per check state, so the arrow turns with the button without
    // further code. The pixmaps belong to the skin and must be fetched again when the style
    // changes.
    icon.addPixmap(GetSkinPixmapByName("extend_left 16"), QIcon::Normal, QIcon::On);
    icon.addPixmap(GetSkinPixmapByName("extend_right 16"), QIcon::Normal, QIcon::Off);
    m_extendButton->setIcon(icon);
}

void Ui_TransportBar::Build()
{
    const bool extension = TransportSettings::ShowTransportExtension();
    m_mainLayout = new QHBoxLayout(this);
    m_mainLayout->setSpacing(0);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);

    m_presetBox = new TPresetBox(this);
    m_presetBox->setObjectName("m_presetBox");
    m_presetBox->look = 1;
    m_presetBox->factorySubmenuAllowed = false;
    m_presetBox->openUpward = true;
    m_presetBox->setFixedSize(TimeDisplayWidth(), m_buttonHeight);
    m_mainLayout->addWidget(m_presetBox);
    m_mainLayout->addSpacerItem(new QSpacerItem(10, 1, QSizePolicy::Fixed, QSizePolicy::Fixed));
    m_presetBox->setVisible(extension);

    BuildOptionsPanels();

    if (TActionRegistry* registry = TActionRegistry::MainWindowRegistry()) {
        if (TAction* action = registry->FindAction(TActionKey("ActToggleTransportExtension"))) {
            // Brings the command's check mark in line with the stored setting. Its signals are
            // blocked so that this does not count as the user toggling the extension.
            const QSignalBlocker blocker(action);
            action->setChecked(extension);
        }
    }

    m_extendButton = CreateButton(QIcon(), 1);
    m_extendButton->setObjectName("ExtendTransportBarButton");
    UpdateExtendIcon();
    m_extendButton->setAutoRaise(true);
    // Replaces the normal width given by CreateButton; the height stays.
    m_extendButton->setFixedWidth(m_narrowButtonWidth);
    m_extendButton->setCheckable(true);
    m_extendButton->setChecked(extension);
    m_extendButton->setToolTip(Tr("Extend Transport Bar"));
    m_extendButton->setProperty("CheckStateWithIcon", true);
    m_mainLayout->addWidget(m_extendButton);

    BuildMainGroup();
    BuildDisplays();

    // Must stay last, as it reaches just those tool buttons that exist by now, including those
    // inside the panels and the preset box.
    for (QToolButton* button : findChildren<QToolButton*>())
        button->setProperty("_cm_HoverOnlyPopupMenuArrow", true);
}

void Ui_TransportBar::BuildOptionsPanels()
{
    const bool extension = TransportSettings::ShowTransportExtension();
    m_optionsPanel = new QWidget(this);
    m_playModePanel = new QWidget(this);
    m_optionsPanel->setVisible(extension);
    m_playModePanel->setVisible(extension);
    // Each group sits in a panel of its own, so showing or hiding the extension takes one call per
    // panel and not one per button.
    TToolButtonGroup* options = MakeGroup(m_optionsPanel);
    TToolButtonGroup* playModes = MakeGroup(m_playModePanel);
    m_mainLayout->addWidget(m_optionsPanel);
    m_mainLayout->addSpacerItem(new QSpacerItem(m_groupSpacing, 1, QSizePolicy::Fixed, QSizePolicy::Fixed));
    m_mainLayout->addWidget(m_playModePanel);
    m_mainLayout->addSpacerItem(new QSpacerItem(m_groupSpacing, 1, QSizePolicy::Fixed, QSizePolicy::Fixed));

    // Makes a narrow button. With a null key no command texts are applied and the caller sets its
    // own, as for the speed button.
    const auto narrow = [this](const QString& icon, int colour, bool checkable, const char* key) {
        TTransportToolButton* button = CreateButton(GetNamedIcon(icon), colour);
        button->setFixedWidth(m_narrowButtonWidth);
        button->setCheckable(checkable);
        if (key)
            DressFromCommand(button, key);
        return button;
    };
    m_jogAndShuttleButton = narrow("scrub_mode 16", 3, true, "ActJogAndShuttle");
    m_speedButton = narrow("clock 16", 5, true, nullptr);
    m_speedButton->setToolTip(QCoreApplication::translate("QObject", "Playback Speed"));
    m_speedButton->setWhatsThis(Tr("This button opens a menu from which you can select <b>speed</b> options. If the "
                                   "button is deselected, the playback speed is not altered."));
    m_skipModeButton = narrow("skip 16", 5, true, "ActSkipMode");
    m_preRollButton = narrow("play_pre_roll 16", 2, true, "ActTogglePreRoll");
    m_postRollButton = narrow("stop_post_roll 16", 2, true, "ActTogglePostRoll");
    for (QToolButton* button :
         {m_jogAndShuttleButton, m_speedButton, m_skipModeButton, m_preRollButton, m_postRollButton})
        options->AddButton(button);

    // The play buttons are not checkable. While one of them is playing, RunGuided shows this by
    // swapping the icon for a stop icon.
    m_playRangeButton = narrow("play_range 16", 1, false, "ActPlayRange2");
    m_playFromAnchorButton = narrow("play_from 16", 1, false, "ActPlayFromAnchor");
    m_playTillAnchorButton = narrow("play_till 16", 1, false, "ActPlayTillAnchor");
    for (QToolButton* button : {m_playRangeButton, m_playFromAnchorButton, m_playTillAnchorButton})
        playModes->AddButton(button);
}

void Ui_TransportBar::BuildMainGroup()
{
    // Created without a parent; addLayout takes ownership.
    auto* group = new TToolButtonGroup;
    group->setContentsMargins(0, 0, 0, 0);
    group->setSpacing(0);
    group->m_groupStyle = 1;
    group->m_split = false;
    m_mainLayout->addLayout(group);

    m_toStartButton = CreateButton(GetNamedIcon("back 16"), 1);
    m_toStartButton->setFixedWidth(m_narrowButtonWidth);
    DressFromCommand(m_toStartButton, "ActMoveCursorToStart");
    m_toEndButton = CreateButton(GetNamedIcon("next 16"), 1);
    m_toEndButton->setFixedWidth(m_narrowButtonWidth);
    DressFromCommand(m_toEndButton, "ActMoveCursorToEnd");
    m_rewindButton = CreateButton(GetNamedIcon("fast_rewind 16"), 1);
    DressFromCommand(m_rewindButton, "ActPrevAnchor");
    // Set after DressFromCommand, which would otherwise put the command's tool tip back. The
    // command's help text is kept.
    m_rewindButton->setToolTip(Tr("Move Playback Position Backwards"));
    m_forwardButton = CreateButton(TNamedIconCache::GetIcon(m_forwardIconName), 1);
    DressFromCommand(m_forwardButton, "ActNextAnchor");
    m_forwardButton->setToolTip(Tr("Move Playback Position Forwards"));
    // Holding one of these buttons down makes it fire again every 200 ms, so its handler has to
    // cope with repeated calls.
    for (QToolButton* button : {m_rewindButton, m_forwardButton}) {
        button->setAutoRepeat(true);
        button->setAutoRepeatInterval(200);
    }
    m_loopButton = CreateButton(TNamedIconCache::GetIcon(m_loopIconName), 2);
    m_loopButton->setCheckable(true);
    // The mode is stored as a number and must be a valid QToolButton popup mode, since the cast
    // does not check it.
    m_loopButton->setPopupMode(QToolButton::ToolButtonPopupMode(m_loopPopupMode));
    DressFromCommand(m_loopButton, "ActLoop");
    m_stopButton = CreateButton(GetNamedIcon("stop 16"), 1);
    m_stopButton->setToolTip(Tr("Stop Playback") + "\n" + ShortcutLine(Qt::Key_0));
    m_stopButton->setWhatsThis(
        Tr("Stop playback. If playback is already stopped, the edit cursor jumps to the previous start position."));
    // Colour 3 is also the value _PlayStopEvent goes back to, so both places have to change
    // together.
    m_playButton = CreateButton(TNamedIconCache::GetIcon(m_playIconName), 3);
    m_playButton->setCheckable(true);
    m_playButton->setToolTip(Tr("Start Playback from Edit Cursor") + "\n" + ShortcutLine(Qt::Key_Enter));
    m_playButton->setWhatsThis(Tr("Start playback from the edit cursor position."));
    m_recordButton = CreateButton(GetNamedIcon("record 16"), 4);
    m_recordButton->setCheckable(true);
    DressFromCommand(m_recordButton, "ActRecord");
    for (QToolButton* button : {m_toStartButton, m_toEndButton, m_rewindButton, m_forwardButton, m_loopButton,
                                m_stopButton, m_playButton, m_recordButton})
        group->AddButton(button);
}

void Ui_TransportBar::DressDisplay(QLabel* display)
{
    display->setFont(TAutoSetting_Fonts::GetFont(EFontId::Title, EFontVariant::Bold));
    display->setFrameShape(QFrame::NoFrame);
    display->setContentsMargins(5, 5, 5, 5);
    display->setAlignment(Qt::AlignCenter);
    QPalette palette = display->palette();
    // Uses the palette's bright text colour for the label text in the active, inactive and
    // disabled state, as the displays have a dark background picture.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::WindowText, palette.color(group, QPalette::BrightText));
    display->setPalette(palette);
    display->setFixedHeight(m_buttonHeight);
}

void Ui_TransportBar::BuildDisplays()
{
    const TTransportBarSettings& settings = TTransportBarSettings::Get();
    m_mainLayout->addSpacerItem(new QSpacerItem(m_groupSpacing, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
    m_timeDisplay = new TLabelWithPixmapBackground(this);
    m_timeDisplay->setObjectName("m_timeDisplay");
    m_timeDisplay->SetBackground(GetImagePixmap("controls/label/background_dark"), QMargins(4, 4, 4, 4));
    DressDisplay(m_timeDisplay);
    // A fixed width keeps the row from shifting while the digits change.
    m_timeDisplay->setFixedWidth(TimeDisplayWidth());
    m_timeDisplay->setWhatsThis(
        Tr("This displays the edit cursor or playback position. Click to edit the time units."));
    m_timeDisplay->setVisible(settings.timeLabelVisible);
    m_mainLayout->addWidget(m_timeDisplay);

    m_mainLayout->addSpacerItem(new QSpacerItem(m_groupSpacing, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
    m_loadBar = new TAudioProcessingLoadBar(this);
    m_loadBar->setObjectName("m_loadBar");
    m_loadBar->SetBackground(GetImagePixmap("controls/label/background_dark"), QMargins(4, 4, 4, 4));
    DressDisplay(m_loadBar);
    // Multiplies before dividing, because this is integer arithmetic: a width of 200 gives 400 / 3
    // = 133, while 2 / 3 taken first would give 0.
    m_loadBar->setFixedWidth(2 * TimeDisplayWidth() / 3);
    m_loadBar->setToolTip(Tr("Audio-Processing Load"));
    m_loadBar->setWhatsThis(Tr("Displays the average audio-processing load of all active plug-ins. At 100% load, "
                               "dropouts are likely to happen.The red bar displays the load of the last processed "
                               "audio block."));
    m_loadBar->setVisible(settings.audioProcessingLoadBarVisible);
    m_mainLayout->addWidget(m_loadBar);
}

void Ui_TransportBar::showEvent(QShowEvent* event)
{
    // The layout is asked to arrange itself again on showing; it is still null if the widget is
    // shown before Build.
    QFrame::showEvent(event);
    if (m_mainLayout)
        m_mainLayout->update();
}

void Ui_TransportBar::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::StyleChange)
        UpdateExtendIcon();
}
