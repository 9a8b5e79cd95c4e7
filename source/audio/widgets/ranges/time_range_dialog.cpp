/*
 * Lets the user describe a time range by its two edges, hear it and apply it to a document.
 * PresetToUi shows m_preset in the controls and UiToPreset reads them back; playback then resolves
 * the preset with GetRange, and Apply passes it to ApplyTimeRange. The constructor adapts the
 * preset to the document's rate and selection, prepares the controls and connects them before
 * showing values. A play slot goes through Play, which starts a poll timer; m_playTimer and
 * m_stopButton together tell which button currently means Stop.
 */
#include "audio/widgets/ranges/time_range_dialog.h"

#include "audio/values/sample_pattern.h"
#include "audio/widgets/frequency/frequency_spin_box.h"
#include "audio/widgets/time/time_spin_box.h"
#include "audio_io/playback/playback_control.h"
#include "base/settings/auto_setting.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "documents/audio_object.h"
#include "processing/marker_dialogs/marker_kind_selectors.h"
#include "qtx/application/gui_application.h"
#include "qtx/dialogs/dialog_proxy.h"
#include "qtx/dialogs/form.h"
#include "qtx/presets/preset_box.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/tool/widgets/combo_boxes.h"
#include "qtx/tool/widgets/radio_group.h"
#include "qtx/tool/widgets/widget_texts.h"
#include "wave/document/wave.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>
#include <climits>

namespace {

// Milliseconds, like gPlayDuration; EdgePlayLength divides by 1000 to get frames.
constexpr int kDefaultPlayDuration = 2000;
constexpr int kPlayPollMilliseconds = 100;
constexpr int kLoopKind = 9;
// One hour in milliseconds; an edge can be offset by that much either way.
constexpr double kLargestOffsetMs = 3600000;

// Shared by the dialogs of the program and kept outside the preset: PresetToUi shows it,
// UiToPreset stores it, and callers reach it through PlayDuration.
int gPlayDuration = kDefaultPlayDuration;

// One generic lambda serves loading and saving. The if constexpr discards the branch that does not
// fit the stream's type, so ReadInt32 is not required of an output stream, nor WriteInt32 of an
// input stream. Both branches have to use the same name, or a saved value would not be found
// again.
const TAutoSetting gTimeRangeSetting(200, "TimeRange", [](auto& stream) {
    if constexpr (std::is_same_v<std::decay_t<decltype(stream)>, TTaggedInputStream>)
        gPlayDuration = stream.ReadInt32(kDefaultPlayDuration, "PlayDuration");
    else
        stream.WriteInt32(gPlayDuration, "PlayDuration");
});

QString DialogText(const char* text)
{
    return QCoreApplication::translate("TTimeRangeDialog", text);
}

int MarkerKinds()
{
    return -1;
}

} // namespace

void Ui::TimeRange::setupUi(QWidget* form)
{
    using namespace Form;
    const auto radio = [](QRadioButton*& member, const char* name, const QString& text, const QString& help) {
        return Make(member, name).Text(text).WhatsThis(help);
    };
    const auto playButton = [](QPushButton*& member, const char* name, const QString& text, const char* icon,
                               const QString& help) {
        return Make(member, name).Text(text).Icon(icon).WhatsThis(help);
    };
    const auto offsetBox = [](TTimeSpinBox*& member, const char* name) {
        return Make(member, name)
            .MinSize(100)
            .Set("ShowPlusSign", true)
            .Set("minMilliseconds", -kLargestOffsetMs)
            .Set("maxMilliseconds", kLargestOffsetMs)
            .WhatsThis(tr("This allows you to specify an offset for the selected position (e.g. from zero, from the "
                          "cursor position, from the Start of Selection)."));
    };
    // The list starts disabled because a marker matters in marker mode alone; ConnectControls
    // enables it together with its radio button.
    const auto markerList = [](QComboBox*& member, const char* name) {
        return Make(member, name)
            .Disabled()
            .MinSize(150)
            .Set("maxVisibleItems", 30)
            .WhatsThis(tr("Select a marker as a reference position."));
    };
    const QString playToHelp = tr("The range before the set position is played back.");
    const QString playFromHelp = tr("The range after the set position is played back.");
    const QString lengthFromHelp =
        tr("The position is relative to the end position and defined by the \"Specific Length\" value.");
    const QString lengthToHelp =
        tr("The position is relative to the start position and defined by the \"Specific Length\" value.");

    // A value that belongs to one radio button is indented beneath it and starts disabled. The
    // length is shared by the two relative modes, so it stands among the options instead of in the
    // start or end group. The offset serves the modes other than custom.
    Build(
        form,
        {.name = "TimeRange",
         .title = tr("Range Selection"),
         .size = {765, 461},
         .sizeGrip = true,
         .whatsThisButton = "topRight"},
        Grid{
            {CONTROL(m_fromGroup)
                 .Text(tr("Start"))
                 .MinSize(290)
                 .Holds(Column{
                     radio(m_fromZero, "m_fromZero", tr("Zero"), tr("Selection will begin at start of file.")),
                     radio(m_fromCursor, "m_fromCursor", tr("Cursor"), tr("Selection will begin at cursor.")),
                     radio(m_fromLength, "m_fromLength", tr("End Position Minus Length"), lengthFromHelp),
                     radio(m_fromStartSel, "m_fromStartSel", tr("Start of Selection"),
                           tr("Start of selection will not change.")),
                     radio(m_fromEndSel, "m_fromEndSel", tr("End of Selection"),
                           tr("Selection will begin where it currently ends.")),
                     radio(m_fromMarker, "m_fromMarker", tr("Marker (with Name)"),
                           tr("Selection will begin at the marker selected below.")),
                     Indent(20, markerList(m_fromMarkerEx, "m_fromMarkerEx")),
                     Row{CONTROL(m_labelOffsetFrom).Text(tr("Offset (+/-)")).Buddy(m_offsetFrom),
                         offsetBox(m_offsetFrom, "m_offsetFrom")},
                     radio(m_fromCustom, "m_fromCustom", tr("Custom"),
                           tr("If this is activated, you can set a specific time start for the selection.")),
                     Indent(20,
                            CONTROL(m_fromCustomEx).Disabled().WhatsThis(tr("Specific time start for the selection."))),
                     Stretch(),
                 })
                 .At(0, 0),
             CONTROL(m_toGroup)
                 .Text(tr("End"))
                 .MinSize(290)
                 .Holds(Column{
                     radio(m_toEnd, "m_toEnd", tr("End of File"), tr("Selection will end at end of file.")),
                     radio(m_toCursor, "m_toCursor", tr("Cursor"), tr("Selection will end at cursor.")),
                     radio(m_toLength, "m_toLength", tr("Start Position Plus Length"), lengthToHelp),
                     radio(m_toStartSel, "m_toStartSel", tr("Start of Selection"),
                           tr("Selection will end at the start of the current selection.")),
                     radio(m_toEndSel, "m_toEndSel", tr("End of Selection"), tr("End of selection will not change.")),
                     radio(m_toMarker, "m_toMarker", tr("Marker (with Name)"),
                           tr("Selection will end at the marker selected below.")),
                     Indent(20, markerList(m_toMarkerEx, "m_toMarkerEx")),
                     Row{CONTROL(m_labelOffsetTo).Text(tr("Offset (+/-)")).Buddy(m_offsetTo),
                         offsetBox(m_offsetTo, "m_offsetTo")},
                     radio(m_toCustom, "m_toCustom", tr("Custom"),
                           tr("If this is activated, you can set a specific time end for the selection.")),
                     Indent(20, CONTROL(m_toCustomEx).Disabled().WhatsThis(tr("Specific time end for the selection."))),
                     Stretch(),
                 })
                 .At(0, 1),
             Column{
                 CONTROL(m_options)
                     .Text(tr("Options"))
                     .Holds(Column{
                         CONTROL(m_lengthGroup)
                             .Text(tr("Specific Length"))
                             .Holds(Column{
                                 CONTROL(m_lengthEx)
                                     .MinSize(150)
                                     .WhatsThis(tr("The length you want to give to the selection.")),
                                 CONTROL(m_useSelectionSize)
                                     .Text(tr("Set as Selection Length"))
                                     .WhatsThis(tr("Clicking this causes the new selection to keep the length of "
                                                   "the current selection. This is useful if you simply want to "
                                                   "move the selection to another position.")),
                             }),
                         CONTROL(m_roundDown)
                             .Text(tr("Round Down Length"))
                             .WhatsThis(tr("If this is activated, the selection length will be rounded down to "
                                           "the length specified in the next field.")),
                         Indent(20, CONTROL(m_roundDownLen)
                                        .Disabled()
                                        .EnabledBy(m_roundDown)
                                        .WhatsThis(tr("The duration you want the selection length to be rounded "
                                                      "to."))),
                         CONTROL(m_snapZero)
                             .Text(tr("Snap to Zero-Crossing"))
                             .WhatsThis(tr("If this is activated, the start and end of the selected range will "
                                           "snap to a zero-crossing point of the waveform.")),
                         Row{CONTROL(m_labelChannels).Text(tr("Channels")).Buddy(m_channels),
                             CONTROL(m_channels)
                                 .WhatsThis(tr("Select whether the highlighted audio range will be on the left "
                                               "channel, right channel or both."))
                                 .Grow()},
                     }),
                 CONTROL(m_freqRange)
                     .Text(tr("Frequency Range"))
                     .Holds(Fields{
                         {CONTROL(m_labelprgTop).Text(tr("Top")),
                          CONTROL(m_topFreq)
                              .MinSize(100)
                              .Set("min", 10)
                              .Set("max", 192000)
                              .WhatsThis(tr("Specify the high-frequency cutoff for the selected frame. This option "
                                            "is only available when editing the audio spectrum."))},
                         {CONTROL(m_labelprgBot).Text(tr("Bottom")),
                          CONTROL(m_botFreq)
                              .MinSize(100)
                              .Set("min", 10)
                              .Set("max", 192000)
                              .WhatsThis(tr("Specify the low-frequency cutoff for the selected frame. This option "
                                            "is only available when editing the audio spectrum."))},
                     }),
                 Stretch(),
             }
                 .At(0, 2)
                 .Span(1, 2)},
            {Row{playButton(m_playLeftTo, "m_playLeftTo", tr("Play to"), "play_till 16", playToHelp),
                 playButton(m_playFromLeft, "m_playFromLeft", tr("Play from"), "play_from 16", playFromHelp)}
                 .At(1, 0),
             Row{playButton(m_playToRight, "m_playToRight", tr("Play to"), "play_till 16", playToHelp),
                 playButton(m_playFromRight, "m_playFromRight", tr("Play from"), "play_from 16", playFromHelp)}
                 .At(1, 1)},
            {CONTROL(m_labelCurrentSettings).Set("textFormat", Qt::RichText).At(2, 0).Span(3)},
            {Row{playButton(m_playOnce, "m_playOnce", tr("Play Once"), "play 16", tr("Play the selection once.")),
                 playButton(m_playLooped, "m_playLooped", tr("Play Looped"), "play_looped 16",
                            tr("Play the selection in loop.")),
                 Stretch(),
                 CONTROL(m_2000)
                     .Text(tr("Play Duration"))
                     .TextAlign(Qt::AlignRight | Qt::AlignVCenter)
                     .Buddy(m_playTime),
                 CONTROL(m_playTime)
                     .MinSize(100)
                     .Set("minMilliseconds", 100)
                     .Set("maxMilliseconds", 20000)
                     .WhatsThis(tr("Set to the desired playback length. Note that this overrides the set \"From\" "
                                   "or \"To\" selection range. For example, if the audio range is set to play to "
                                   "\"End of selection\" and this is 4 seconds long and the Play duration is set to "
                                   "2 seconds, only the last 2 seconds before the end will play back."))}
                 .At(3, 0)
                 .Span(3)},
            {Row{CONTROL(m_presetBox).MinSize(260), Stretch(),
                 CONTROL(m_buttonBox, QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply |
                                          QDialogButtonBox::Help)
                     .Set("centerButtons", false)}
                 .At(4, 0)
                 .Span(3)},
        });
}

// Gives write access to the shared duration in milliseconds. An open dialog shows a change when
// PresetToUi next runs, and UiToPreset overwrites it with the value of the box.
int& TTimeRangeDialog::PlayDuration()
{
    return gPlayDuration;
}

// The order of the steps carries weight. The preset is adapted before the controls show it; the
// radio groups, lists and formats are ready before PresetToUi selects in them; and the signals are
// connected before PresetToUi too, so that the toggled handlers enable the custom and marker boxes
// for the first modes shown. m_initialPreset keeps the caller's preset as it was before the
// adaptation.
TTimeRangeDialog::TTimeRangeDialog(QWidget* parent, TAudioObject* document, TActionRegistry* shortcutOwner,
                                   const TAString& menuContext, const TTimeRulerFormat& format,
                                   const TTimeRangeConfig& preset, bool channelsFixed, bool showFrequencyRange)
    : TDialog(parent, kStandardDialogFlags), m_preset(preset), m_initialPreset(preset), m_document(document),
      m_format(format), m_channelsFixed(channelsFixed), m_showFrequencyRange(showFrequencyRange)
{
    // The caller's preset is what the dialog starts from, not the last-used one.
    m_loadLastPreset = false;
    setupUi(this);
    ShareWhatsThisWithBuddies(this, false);
    InitButtonBox(m_buttonBox);
    Ui::TimeRange::m_presetBox->SetPreset(this, &m_preset, true);

    TGuiApplication* application = TGuiApplication::GetInstance();
    if (application && application->Features().presetShortcuts) {
        TCustomActionHelper& helper = Ui::TimeRange::m_presetBox->shortcutHelper;
        helper.commandKey = TActionKey("ActExplicitAudioRange");
        helper.registry = shortcutOwner;
        helper.commandBarKeys = TActionKey(menuContext.c_str());
        helper.kind = TCustomActionHelper::kAppliesPreset;
    }

    AdaptToDocument();

    // Ties a mode number to each button. PresetToUi and UiToPreset translate through these
    // numbers, so the place of a button on the form does not matter.
    TRadioGroupHelper::Create(m_fromGroup, TTimeRangeConfig::kModeZero)
        ->AddButton(m_fromZero, TTimeRangeConfig::kModeZero)
        ->AddButton(m_fromCursor, TTimeRangeConfig::kModeCursor)
        ->AddButton(m_fromStartSel, TTimeRangeConfig::kModeSelectionStart)
        ->AddButton(m_fromEndSel, TTimeRangeConfig::kModeSelectionEnd)
        ->AddButton(m_fromMarker, TTimeRangeConfig::kModeMarker)
        ->AddButton(m_fromCustom, TTimeRangeConfig::kModeCustom)
        ->AddButton(m_fromLength, TTimeRangeConfig::kModeLength);
    TRadioGroupHelper::Create(m_toGroup, TTimeRangeConfig::kModeEndOfFile)
        ->AddButton(m_toEnd, TTimeRangeConfig::kModeEndOfFile)
        ->AddButton(m_toCursor, TTimeRangeConfig::kModeCursor)
        ->AddButton(m_toStartSel, TTimeRangeConfig::kModeSelectionStart)
        ->AddButton(m_toEndSel, TTimeRangeConfig::kModeSelectionEnd)
        ->AddButton(m_toMarker, TTimeRangeConfig::kModeMarker)
        ->AddButton(m_toCustom, TTimeRangeConfig::kModeCustom)
        ->AddButton(m_toLength, TTimeRangeConfig::kModeLength);

    FillChannels();
    const TTimeContext& metrics = m_format.timeBase;
    FillMarkerCombo(m_fromMarkerEx, m_document, metrics, MarkerKinds(), true);
    FillMarkerCombo(m_toMarkerEx, m_document, metrics, MarkerKinds(), true);
    SetFormats();
    m_freqRange->setVisible(m_showFrequencyRange);
    ResetPlayButtons();
    ConnectControls();
    PresetToUi();
    // Deferred to the event loop, so it runs after the constructor has returned; with the dialog
    // as context it is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, this, [this] { _AdjustHeight(0); });
}

TTimeRangeDialog::~TTimeRangeDialog()
{
    if (m_playTimer)
        killTimer(m_playTimer);
}

// presetOut is written on acceptance alone, so after a cancel it holds what the caller had in it.
// The preset is copied out while the dialog still exists, and the inner block destroys the dialog
// before the result is returned.
bool TTimeRangeDialog::Edit(QWidget* parent, TAudioObject* document, TActionRegistry* shortcutOwner,
                            const TAString& menuContext, const TTimeRulerFormat& format,
                            const TTimeRangeConfig& presetIn, TTimeRangeConfig& presetOut, bool channelsFixed,
                            bool showFrequencyRange)
{
    bool accepted = false;
    {
        TTimeRangeDialog dialog(parent, document, shortcutOwner, menuContext, format, presetIn, channelsFixed,
                                showFrequencyRange);
        accepted = dialog.Exec() == QDialog::Accepted;
        if (accepted)
            presetOut = dialog.EditedPreset();
    }
    return accepted;
}

// Sample counts in the preset belong to the rate stored with it, so they are rescaled to the
// document's rate: a length of 44100 saved at 44100 Hz becomes 48000 in a 48000 Hz document. The
// modes of the caller's preset are replaced: a selection becomes a custom range, no selection
// becomes the whole file. With no document the preset stays as given.
void TTimeRangeDialog::AdaptToDocument()
{
    if (!m_document)
        return;
    // Read before the rate is overwritten below, since convert needs the old one.
    const double storedRate = m_preset.sampleRate;
    const double rate = m_document->GetSamplePattern().sampleRate;
    m_preset.sampleRate = int(rate);
    const auto convert = [storedRate, rate](int64_t count) { return ConvertSampleCount(count, storedRate, rate); };
    // TODO(components): the bounds and channels of the spectral selection while a wave shows its spectral display.
    const TFrameRange& selection = m_document->GetSelectedRange();
    // The edges of a selection are already in document frames, so they skip the conversion that
    // the preset's own edges need. The custom end lies one past the last selected frame: a
    // selection of 100 to 199 gives 100 and 200.
    if (!selection.IsEmpty()) {
        m_preset.startMode = TTimeRangeConfig::kModeCustom;
        m_preset.endMode = TTimeRangeConfig::kModeCustom;
        m_preset.customStart = selection.start;
        m_preset.customEnd = selection.end + 1;
        const auto* wave = qobject_cast<const TWave*>(m_document);
        m_preset.channelMask = wave ? int64_t(wave->GetSelectedChannels()) : 0;
    } else {
        m_preset.startMode = TTimeRangeConfig::kModeZero;
        m_preset.endMode = TTimeRangeConfig::kModeEndOfFile;
        m_preset.customStart = convert(m_preset.customStart);
        m_preset.customEnd = convert(m_preset.customEnd);
    }
    m_preset.specificLength = convert(m_preset.specificLength);
    m_preset.roundDownLength = int(convert(m_preset.roundDownLength));
    m_preset.startOffset = int(convert(m_preset.startOffset));
    m_preset.endOffset = int(convert(m_preset.endOffset));
}

// The item data is the channel mask that UiToPreset stores: -1 for the whole, 1 for left, 2 for
// right. PresetToUi looks the entries up by these numbers, so they have to match the masks kept in
// presets.
void TTimeRangeDialog::FillChannels()
{
    m_channels->clear();
    if (m_document && m_document->GetSamplePattern().channels.count == 1) {
        m_channels->addItem(DialogText("Mono"), -1);
    } else if (m_document) {
        m_channels->addItem(DialogText("All Channels"), -1);
        m_channels->addItem(DialogText("Left Channel"), 1);
        m_channels->addItem(DialogText("Right Channel"), 2);
    } else {
        m_channels->addItem(DialogText("All Channels"), -1);
    }
}

// Runs before PresetToUi, so that the limits suit the document when the values arrive. The maxima
// are in samples: the document's length for the custom and length boxes, and one hour for the
// rounding box, which at 48000 Hz is 172800000. Without a document INT_MAX serves for both.
void TTimeRangeDialog::SetFormats()
{
    const TTimeFlags word = TTimeFlags(m_format.formatFlags);
    const double length = m_document ? double(m_document->GetLength()) : double(INT_MAX);
    const double hour = m_document ? 3600.0 * m_document->GetSamplePattern().sampleRate : double(INT_MAX);
    for (TTimeSpinBox* box : {m_offsetFrom, m_fromCustomEx, m_offsetTo, m_toCustomEx, m_lengthEx, m_roundDownLen}) {
        box->SetPredefinedFormat(TTimeSpinBox::k_notPredefined);
        box->_SetTimeFormat(word, m_format.timeBase);
    }
    for (TTimeSpinBox* box : {m_fromCustomEx, m_toCustomEx, m_lengthEx})
        if (box->GetMax() != length)
            box->SetMax(length);
    if (m_roundDownLen->GetMax() != hour)
        m_roundDownLen->SetMax(hour);
    // The play duration keeps a format of its own: its samples are milliseconds.
    TTimeContext milliseconds;
    milliseconds.sampleRate = 1000;
    m_playTime->_SetTimeFormat(TimeFlags::kClockToMilliseconds, milliseconds);
}

void TTimeRangeDialog::ConnectControls()
{
    const QRadioButton* const radios[] = {m_fromZero,   m_fromCursor, m_fromLength, m_fromStartSel, m_fromEndSel,
                                          m_fromMarker, m_fromCustom, m_toEnd,      m_toCursor,     m_toLength,
                                          m_toStartSel, m_toEndSel,   m_toMarker,   m_toCustom};
    // toggled also fires on setChecked, so the length group follows changes made by the program as
    // well. clicked does not, so showing a preset through the buttons is not reported as an edit.
    for (const QRadioButton* radio : radios) {
        connect(radio, &QRadioButton::toggled, this, [this] { UpdateLengthGroup(); });
        connect(radio, &QRadioButton::clicked, GetProxy(), &TDialogProxy::_ChangedPreset);
    }
    // The two relative modes cannot both hold.
    connect(m_fromLength, &QRadioButton::toggled, this, [this](bool checked) {
        // With both edges relative, each would be computed from the other and neither would be
        // fixed. Choosing "End Position Minus Length" while the end is "Start Position Plus
        // Length" moves the end to the end of the file; the handler below does the reverse for the
        // start. The switch unchecks the other button, whose handler ignores false, so the two do
        // not chase each other.
        if (checked && m_toLength->isChecked())
            m_toEnd->setChecked(true);
    });
    connect(m_toLength, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked && m_fromLength->isChecked())
            m_fromZero->setChecked(true);
    });
    // The returned lambda outlives this call, so it copies the pointers. A custom edge is given
    // outright, so its offset and label are disabled while the custom box is enabled.
    const auto customToggled = [](QWidget* box, QWidget* offset, QWidget* label) {
        return [box, offset, label](bool checked) {
            box->setEnabled(checked);
            offset->setEnabled(!checked);
            label->setEnabled(!checked);
        };
    };
    connect(m_fromCustom, &QRadioButton::toggled, this, customToggled(m_fromCustomEx, m_offsetFrom, m_labelOffsetFrom));
    connect(m_toCustom, &QRadioButton::toggled, this, customToggled(m_toCustomEx, m_offsetTo, m_labelOffsetTo));
    connect(m_fromMarker, &QRadioButton::toggled, m_fromMarkerEx, &QWidget::setEnabled);
    connect(m_toMarker, &QRadioButton::toggled, m_toMarkerEx, &QWidget::setEnabled);
    // The length then comes from the current selection, so the box for typing one is disabled.
    connect(m_useSelectionSize, &QCheckBox::toggled, this, [this](bool checked) { m_lengthEx->setEnabled(!checked); });

    for (QCheckBox* box : {m_roundDown, m_snapZero, m_useSelectionSize})
        connect(box, &QCheckBox::clicked, GetProxy(), &TDialogProxy::_ChangedPreset);
    for (QComboBox* list : {m_fromMarkerEx, m_toMarkerEx, m_channels})
        connect(list, qOverload<int>(&QComboBox::currentIndexChanged), GetProxy(), &TDialogProxy::_ChangedPreset);
    // The element type is spelled out because the list mixes time and frequency boxes, from which
    // no common type could be deduced. m_playTime is not in the list; its value is not part of the
    // preset.
    for (TAbstractNumericSpinBox* box : std::initializer_list<TAbstractNumericSpinBox*>{
             m_offsetFrom, m_offsetTo, m_fromCustomEx, m_toCustomEx, m_lengthEx, m_roundDownLen, m_topFreq, m_botFreq})
        connect(box, &TAbstractNumericSpinBox::signalNewValue, GetProxy(), &TDialogProxy::_ChangedPreset);

    connect(m_playOnce, &QPushButton::clicked, this, &TTimeRangeDialog::_PlayOnce);
    connect(m_playLooped, &QPushButton::clicked, this, &TTimeRangeDialog::_PlayLoop);
    connect(m_playLeftTo, &QPushButton::clicked, this, &TTimeRangeDialog::_PlayL_to);
    connect(m_playFromLeft, &QPushButton::clicked, this, &TTimeRangeDialog::_PlayL_from);
    connect(m_playToRight, &QPushButton::clicked, this, &TTimeRangeDialog::_PlayR_to);
    connect(m_playFromRight, &QPushButton::clicked, this, &TTimeRangeDialog::_PlayR_from);
}

// The specific length has a meaning in the two relative modes alone. m_useSelectionSize also
// governs m_lengthEx inside the group, so that box can be used when both permit it.
void TTimeRangeDialog::UpdateLengthGroup()
{
    const bool relative = m_fromLength->isChecked() || m_toLength->isChecked();
    m_lengthGroup->setEnabled(relative);
    m_useSelectionSize->setEnabled(relative);
}

// Fills the controls under an update lock, since many of them report changes through signals
// connected earlier. Availability is settled here too: Play Once and Play Looped need a document,
// the selection modes are disabled for a document without a selection, and the channel controls
// are locked when the caller fixed the channels.
void TTimeRangeDialog::PresetToUi()
{
    const TUpdateLock lock(this);
    TRadioGroupHelper::SetSelectedVariant(m_fromGroup, m_preset.startMode);
    TRadioGroupHelper::SetSelectedVariant(m_toGroup, m_preset.endMode);
    m_fromCustomEx->SetValue(double(m_preset.customStart));
    m_toCustomEx->SetValue(double(m_preset.customEnd));
    m_lengthEx->SetValue(double(m_preset.specificLength));
    m_useSelectionSize->setChecked(m_preset.keepSelectionLength);
    m_botFreq->SetValue(m_preset.bottomFrequency);
    m_topFreq->SetValue(m_preset.topFrequency);
    m_roundDown->setChecked(m_preset.roundDown);
    m_roundDownLen->SetValue(m_preset.roundDownLength);
    m_offsetFrom->SetValue(m_preset.startOffset);
    m_offsetTo->SetValue(m_preset.endOffset);
    m_snapZero->setChecked(m_preset.snapToZeroCrossing);
    // An empty name leaves the list on its present marker.
    if (!m_preset.startMarkerName.isEmpty())
        SetComboCurrentText(m_fromMarkerEx, m_preset.startMarkerName);
    if (!m_preset.endMarkerName.isEmpty())
        SetComboCurrentText(m_toMarkerEx, m_preset.endMarkerName);

    // Mask 3, left and right together, is shown by "All Channels", whose data is -1; the single
    // entry of a mono document has that value too. A mask without an entry gives index -1, which
    // clears the box.
    const bool mono = m_document && m_document->GetSamplePattern().channels.count == 1;
    const int64_t mask = mono || m_preset.channelMask == 3 ? -1 : m_preset.channelMask;
    m_channels->setCurrentIndex(m_channels->findData(int(mask)));

    m_playTime->SetValue(gPlayDuration);
    UpdateSummary();

    m_playOnce->setEnabled(m_document != nullptr);
    m_playLooped->setEnabled(m_document != nullptr);
    const bool selection = !m_document || !m_document->GetSelectedRange().IsEmpty();
    for (QRadioButton* button : {m_fromStartSel, m_fromEndSel, m_toStartSel, m_toEndSel})
        button->setEnabled(selection);
    m_labelChannels->setEnabled(!m_channelsFixed);
    m_channels->setEnabled(!m_channelsFixed);
    // Called directly because toggled stays silent when the modes of the preset were already
    // checked.
    UpdateLengthGroup();
    if (TPresetBox* box = Ui::TimeRange::m_presetBox)
        box->RefreshTitle();
}

// Reads disabled controls as well, so a custom time or a length survives while another mode is
// chosen. Edge times are cut to whole frames. The play duration goes to the shared setting and not
// to the preset, and the summary comes last because it describes the finished preset.
void TTimeRangeDialog::UiToPreset()
{
    TDialog::UiToPreset();
    m_preset.startMode = TRadioGroupHelper::GetSelectedVariant(m_fromGroup).toInt();
    m_preset.endMode = TRadioGroupHelper::GetSelectedVariant(m_toGroup).toInt();
    m_preset.customStart = int64_t(m_fromCustomEx->GetValue());
    m_preset.customEnd = int64_t(m_toCustomEx->GetValue());
    m_preset.specificLength = int64_t(m_lengthEx->GetValue());
    m_preset.keepSelectionLength = m_useSelectionSize->isChecked();
    m_preset.roundDown = m_roundDown->isChecked();
    m_preset.snapToZeroCrossing = m_snapZero->isChecked();
    m_preset.bottomFrequency = float(m_botFreq->GetValue());
    m_preset.topFrequency = float(m_topFreq->GetValue());
    m_preset.roundDownLength = int(m_roundDownLen->GetValue());
    m_preset.startOffset = int(m_offsetFrom->GetValue());
    m_preset.endOffset = int(m_offsetTo->GetValue());
    m_preset.startMarkerName = GetComboMarkerName(m_fromMarkerEx, m_document);
    m_preset.endMarkerName = GetComboMarkerName(m_toMarkerEx, m_document);
    // An empty choice is stored as 0. Unless the document is mono, PresetToUi finds no entry for 0
    // and shows an empty choice again.
    const QVariant channel = m_channels->currentData();
    m_preset.channelMask = channel.isValid() ? channel.toInt() : 0;
    gPlayDuration = int(m_playTime->GetValue());
    UpdateSummary();
}

void TTimeRangeDialog::UpdateSummary()
{
    if (m_document)
        m_labelCurrentSettings->setText(m_preset.GetDescription(*m_document, m_format));
}

// Reads the form first, so the range applied is the one on show. m_applied tells OnRejected that
// the document has been changed and has to be given the initial preset. Both _Apply and OnAccepted
// come here.
void TTimeRangeDialog::Apply()
{
    if (!m_document)
        return;
    UiToPreset();
    ApplyTimeRange(m_document, m_preset);
    m_applied = true;
}

void TTimeRangeDialog::_Apply()
{
    Apply();
}

void TTimeRangeDialog::OnAccepted()
{
    Apply();
}

// A cancel without an earlier Apply leaves the document's range alone; m_preset goes back to the
// initial preset in both cases.
void TTimeRangeDialog::OnRejected()
{
    if (!m_document)
        return;
    m_preset = m_initialPreset;
    // Cancel after Apply gives the range of the preset that the dialog was opened with.
    if (m_applied)
        ApplyTimeRange(m_document, m_preset);
}

// Turns the play duration into frames: 2000 ms at 48000 Hz gives 96000. It dereferences the
// document, so the slots check it first through TIME_RANGE_RESOLVE. At the box's limit of 20000
// ms, a rate of 192000 Hz gives 3840000, well within 32 bits.
int64_t TTimeRangeDialog::EdgePlayLength() const
{
    return int64_t(int32_t(m_document->GetSamplePattern().sampleRate * double(gPlayDuration) / 1000));
}

// Starts playback and shows Stop on next, the partner button, which m_stopButton remembers. When a
// later click arrives with that button as own, playback stops instead of starting. The test of
// m_playTimer limits this to playback begun from this dialog.
void TTimeRangeDialog::Play(QPushButton* own, QPushButton* next, int kind, int64_t start, int64_t length)
{
    if (!m_document)
        return;
    // Tested ahead of the length, so that Stop works even if the range has become empty in the
    // meantime.
    if (m_playTimer && m_document->IsPlaying() && m_stopButton == own) {
        StopPlayback();
        return;
    }
    // An empty stretch starts nothing: "Play to" with the start edge at frame 0 has no frames
    // before it, so its length is 0.
    if (length <= 0)
        return;
    TPlaybackRequest request;
    request.kind = kind;
    request.position = start;
    request.length = length;
    m_document->StartPlayback(request);
    ShowStopOn(next);
    // A restart during playback keeps the running timer; a second one would overwrite the id of
    // the first, which could then no longer be killed.
    if (!m_playTimer)
        m_playTimer = startTimer(kPlayPollMilliseconds, Qt::CoarseTimer);
}

namespace {

// Both ends belong to the range, so the default of 0 to -1 is empty: -1 - 0 + 1 = 0 frames.
struct TResolved {
    int64_t first = 0;
    int64_t last = -1;
};

} // namespace

// A macro and not a function, because it returns from the slot when there is no document and
// declares range for the lines after it. The form is read unless the click is on the button that
// now means Stop, since stopping needs no new values. sender() identifies the clicked button and
// works only inside a slot that a signal has called.
#define TIME_RANGE_RESOLVE()                                                                                           \
    if (!m_document)                                                                                                   \
        return;                                                                                                        \
    if (!(m_playTimer && m_document->IsPlaying() && m_stopButton == qobject_cast<QPushButton*>(sender())))             \
        UiToPreset();                                                                                                  \
    TResolved range;                                                                                                   \
    m_preset.GetRange(*m_document, range.first, range.last)

void TTimeRangeDialog::_PlayOnce()
{
    TIME_RANGE_RESOLVE();
    // The last frame belongs to the range, hence the + 1: 100 to 199 are 100 frames.
    Play(m_playOnce, m_playLooped, TPlaybackRequest::kRange, range.first, range.last - range.first + 1);
}

void TTimeRangeDialog::_PlayLoop()
{
    TIME_RANGE_RESOLVE();
    Play(m_playLooped, m_playOnce, kLoopKind, range.first, range.last - range.first + 1);
}

// Plays up to the start edge and ends just before range.first. With the edge at 240000 and a play
// length of 96000 frames it starts at 144000; with the edge at 48000 the start is held at 0 and
// the length shrinks to 48000.
void TTimeRangeDialog::_PlayL_to()
{
    TIME_RANGE_RESOLVE();
    const int64_t start = std::max<int64_t>(0, range.first - EdgePlayLength());
    Play(m_playLeftTo, m_playFromLeft, TPlaybackRequest::kRange, start, range.first - start);
}

// The length is the play duration alone, so playback runs past the end of a range that is shorter
// than that.
void TTimeRangeDialog::_PlayL_from()
{
    TIME_RANGE_RESOLVE();
    Play(m_playFromLeft, m_playLeftTo, TPlaybackRequest::kRange, range.first, EdgePlayLength());
}

void TTimeRangeDialog::_PlayR_to()
{
    TIME_RANGE_RESOLVE();
    // range.last + 1 is the end edge, so the last frame is still heard: with last at 199999 and
    // 96000 frames to play, the stretch is 104000 to 199999. The limit is frame 0 and not the
    // start of the range, so a short range is preceded by what lies before it.
    const int64_t start = std::max<int64_t>(0, range.last + 1 - EdgePlayLength());
    Play(m_playToRight, m_playFromRight, TPlaybackRequest::kRange, start, range.last + 1 - start);
}

void TTimeRangeDialog::_PlayR_from()
{
    TIME_RANGE_RESOLVE();
    Play(m_playFromRight, m_playToRight, TPlaybackRequest::kRange, range.last, EdgePlayLength());
}

#undef TIME_RANGE_RESOLVE

// Restores the texts and icons of setupUi, with the texts taken from the same translation context
// so that they match. m_stopButton is not touched here; ShowStopOn and timerEvent set it
// themselves.
void TTimeRangeDialog::ResetPlayButtons()
{
    m_playLooped->setText(Ui::TimeRange::tr("Play Looped"));
    m_playLooped->setIcon(GetNamedIcon(QStringLiteral("play_looped 16")));
    m_playOnce->setText(Ui::TimeRange::tr("Play Once"));
    m_playOnce->setIcon(GetNamedIcon(QStringLiteral("play 16")));
    for (QPushButton* button : {m_playLeftTo, m_playToRight}) {
        button->setText(Ui::TimeRange::tr("Play to"));
        button->setIcon(GetNamedIcon(QStringLiteral("play_till 16")));
    }
    for (QPushButton* button : {m_playFromLeft, m_playFromRight}) {
        button->setText(Ui::TimeRange::tr("Play from"));
        button->setIcon(GetNamedIcon(QStringLiteral("play_from 16")));
    }
}

void TTimeRangeDialog::ShowStopOn(QPushButton* button)
{
    // The reset comes first because another button may still show Stop from an earlier start.
    ResetPlayButtons();
    button->setText(DialogText("Stop"));
    button->setIcon(GetNamedIcon(QStringLiteral("pause 16")));
    m_stopButton = button;
}

void TTimeRangeDialog::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_playTimer || !m_playTimer) {
        TDialog::timerEvent(event);
        return;
    }
    // While playback lasts the timer just goes on polling. Once playback has ended, by itself or
    // through Stop, the next tick gives the buttons their normal look, about 100 ms later at most
    // in an idle event loop. Clearing m_playTimer and m_stopButton lets the next click start
    // afresh.
    if (m_document && m_document->IsPlaying())
        return;
    if (m_document)
        ResetPlayButtons();
    killTimer(m_playTimer);
    m_playTimer = 0;
    m_stopButton = nullptr;
}
