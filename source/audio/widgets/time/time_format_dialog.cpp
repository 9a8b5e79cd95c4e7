/*
 * Edits a copy of a time ruler format in a tabbed dialog for timecode, clock, bars and beats, and
 * offset. The constructor builds the widgets, loads them from m_format and only then connects the
 * handlers. UiToPreset is the way back: it reads the controls into m_format, and the frame rate
 * and timecode handlers call it before they redraw the examples, because the examples are rendered
 * with m_format.timeBase. The offset page takes part only when the caller passes a cursor position
 * of zero or more; otherwise the offset in m_format stays as it came.
 */
#include "audio/widgets/time/time_format_dialog.h"

#include "audio/widgets/time/time_signature_edit_box.h"
#include "audio/widgets/time/time_spin_box.h"
#include "base/texts/time_texts.h"
#include "base/time/time_context_stream.h"
#include "qtx/controls/numeric/numeric_spin_box.h"
#include "qtx/dialogs/form.h"
#include "qtx/tool/widgets/radio_group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>

#include <cmath>

namespace {

// Item data of the frame rate box. For plain rates it is the rate times 100, which
// SelectedFrameRate divides back. kRateOther, kRateDvdAudio and kRate29_97Drop are mere tags with
// their own cases there; 2998 sets drop-frame apart from 2997 and does not mean 29.98. A new plain
// rate needs only a value here and an item in FillFrameRates.
enum EFrameRateItem : int {
    kRateOther = 0,
    kRateDvdAudio = 1102,
    kRate23_98 = 2398,
    kRate24 = 2400,
    kRate24_98 = 2498,
    kRate25 = 2500,
    kRate29_97 = 2997,
    kRate29_97Drop = 2998,
    kRate30 = 3000,
    kRate50 = 5000,
    kRate59_94 = 5994,
    kRate60 = 6000,
    kRate75 = 7500,
};

// Page indexes, which must match the order of the pages in setupUi. The offset page has to stay
// last: the constructor may remove it, and the indexes before it then remain valid.
enum ETab : int { kTabTimecode = 0, kTabClock = 1, kTabBarsAndBeats = 2, kTabOffset = 3 };

// 3930.5 s is 1 h 5 min 30.5 s, so the examples have a non-zero value for hours, minutes, seconds
// and the fraction.
constexpr double kExampleSeconds = 3930.5;

/// The tab that shows a unit's options; -1 for units without one.
int TabOfUnit(int unit)
{
    switch (unit) {
    case TTimeRulerFormat::kUnitBarsAndBeats: return kTabBarsAndBeats;
    case TTimeRulerFormat::kUnitTimecode: return kTabTimecode;
    case TTimeRulerFormat::kUnitClock: return kTabClock;
    default: return -1;
    }
}

/// One frame of DVD-Audio is 40 samples at single, 80 at double and 160 at quadruple rates.
double DvdAudioFrameRate(double sampleRate)
{
    // Only the comparison uses the whole number; the division keeps the full rate. 44100 gives
    // 1102.5, while 48000, 96000 and 192000 all give 1200. Any rate outside the four tested here
    // is divided by 40.
    const int rate = int(sampleRate);
    if (rate == 88200 || rate == 96000)
        return sampleRate / 80;
    if (rate == 176400 || rate == 192000)
        return sampleRate / 160;
    return sampleRate / 40;
}

} // namespace

// Declares the whole widget tree as one nested expression, in which the nesting gives the layout.
// The order of the pages is the order of ETab. Texts with a %1 are templates that SetupOffset
// completes. The offset field reaches 82,800,000 ms, or 23 hours, to either side of zero and
// starts disabled, as it belongs to the custom offset button.
void Ui::TimeFormat::setupUi(QWidget* form)
{
    using namespace Form;
    const QString unused = tr("<i>The time ruler is currently not using this format</i>");
    const QString unitsHelp =
        tr("If this is activated, a legend is added to the display (e.g. for hours, minutes, seconds...).");
    // Takes the label pointer by reference, so that the member itself can be set when the label is
    // made.
    const auto rightLabel = [](QLabel*& member, const char* name, const QString& text) {
        return Make(member, name).Text(text).TextAlign(Qt::AlignRight | Qt::AlignVCenter);
    };
    Build(
        form, {.name = "TimeFormat", .title = tr("Time Format"), .size = {463, 303}, .whatsThisButton = "topRight"},
        Column{
            CONTROL(m_tabs).Pages({
                Page(tr("Timecode"),
                     Column{
                         CONTROL(m_framePerSec)
                             .Text(tr("Frames per Second"))
                             .Holds(Row{
                                 CONTROL(m_frameRate)
                                     .Set("maxVisibleItems", 20)
                                     .WhatsThis(tr("List of standard frame rates.")),
                                 CONTROL(m_customFrameRate)
                                     .Set("min", 2)
                                     .Set("max", 1000)
                                     .WhatsThis(tr("Enter here a custom frame rate.")),
                             }),
                         CONTROL(m_2001)
                             .Text(tr("Options"))
                             .Set("alignment", int(Qt::AlignHCenter))
                             .Holds(Grid{
                                 {CONTROL(m_showAbsFrames)
                                      .Text(tr("Show Absolute Frames"))
                                      .WhatsThis(tr("Display will be a number of frames, without any other time "
                                                    "element like minutes."))
                                      .At(0, 0),
                                  CONTROL(m_showQuarter)
                                      .Text(tr("Show Quarter Frames"))
                                      .WhatsThis(tr("For increased accuracy, the number of quarters of a frame will "
                                                    "be added to the display."))
                                      .At(0, 1)},
                                 {CONTROL(m_showUnits).Text(tr("Show Units")).WhatsThis(unitsHelp).At(1, 0),
                                  CONTROL(m_showHundredth)
                                      .Text(tr("Show Hundredth Frames"))
                                      .WhatsThis(tr("For increased accuracy, the number of hundredths of a frame "
                                                    "will be added to the display."))
                                      .At(1, 1)},
                                 {CONTROL(m_timeCodeExample).Text(tr("Example")).At(2, 0).Span(2)},
                             }),
                         CONTROL(m_timeCodeUnused).Text(unused),
                         Stretch(),
                     })
                    .Named("tab"),
                Page(tr("Clock"),
                     Column{
                         CONTROL(m_clockOptions)
                             .Text(tr("Options"))
                             .Holds(Column{
                                 CONTROL(m_showClockUnits).Text(tr("Show Units")).WhatsThis(unitsHelp),
                                 CONTROL(m_compactClock)
                                     .Text(tr("Compact"))
                                     .WhatsThis(tr("If this is activated, no white space is inserted to make the "
                                                   "display more readable.")),
                                 CONTROL(m_clockExample).Text(tr("Example")).MinSize(140),
                             }),
                         CONTROL(m_clockUnused).Text(unused),
                         Stretch(),
                     })
                    .Named("tab_3"),
                Page(tr("Bars and Beats"),
                     Column{
                         CONTROL(groupBox_2)
                             .Text(tr("Music settings"))
                             .Holds(Grid{
                                 {rightLabel(m_2004, "m_2004", tr("Time Signature")).Buddy(m_timeSignature).At(0, 0),
                                  CONTROL(m_timeSignature)
                                      .WhatsThis(tr("Edit the time signature used to display the time represented "
                                                    "as a musical notation."))
                                      .At(0, 1)},
                                 {rightLabel(m_2003, "m_2003", tr("Tempo")).Buddy(m_tempo).At(1, 0),
                                  CONTROL(m_tempo)
                                      .Set("min", 10)
                                      .Set("max", 300)
                                      .Set("NumDecimals", 4)
                                      .Set("suffix", tr("bpm"))
                                      .WhatsThis(tr("Edit the tempo used to display the time represented as a "
                                                    "musical notation."))
                                      .At(1, 1)},
                                 {rightLabel(m_2002, "m_2002", tr("Ticks per Quarter Note"))
                                      .Buddy(m_sequencerResolution)
                                      .At(2, 0),
                                  CONTROL(m_sequencerResolution)
                                      .Set("min", 64)
                                      .Set("max", 20000)
                                      .WhatsThis(tr("Edit the number of ticks per quarter note used to display "
                                                    "times compatible with your sequencer."))
                                      .At(2, 1)},
                                 {CONTROL(m_showTicks)
                                      .Text(tr("Show Ticks"))
                                      .WhatsThis(tr("If this option is activated, the ticks are displayed on the "
                                                    "time ruler after the bar and beat values and in other areas "
                                                    "where a position is displayed."))
                                      .At(3, 1)},
                             }),
                         CONTROL(m_meterUnused).Text(unused),
                         Stretch(),
                     })
                    .Named("tab_4"),
                Page(tr("Offset"),
                     Column{
                         CONTROL(m_offsetGroup)
                             .Text(tr("Time ruler offset"))
                             .Holds(Column{
                                 CONTROL(m_offsetZero)
                                     .Text(tr("Zero (Default)"))
                                     .WhatsThis(tr("Activate this if you do not want any time offset in the ruler.")),
                                 CONTROL(m_zeroAtCursor)
                                     .Text(tr("Set Zero-Point at Cursor Position (%1)"))
                                     .WhatsThis(tr("Sets the current cursor position to be the ruler's zero origin.")),
                                 CONTROL(m_zeroAtBwfTimeRef)
                                     .Text(tr("Set Zero-Point at BWF Time Reference"))
                                     .WhatsThis(tr("If the file contains BWF meta-data, the corresponding \"Time "
                                                   "Reference\" value is used as offset.")),
                                 CONTROL(m_customOffset)
                                     .Text(tr("Set Time of First Sample"))
                                     .WhatsThis(tr("Specify the time that corresponds to the ruler's zero origin.")),
                                 CONTROL(m_offset)
                                     .Set("enabled", false)
                                     .Set("minMilliseconds", -82'800'000.0)
                                     .Set("maxMilliseconds", 82'800'000.0),
                                 CONTROL(m_currentOffset).Text(tr("Current Offset: %1")),
                             }),
                         Stretch(),
                     })
                    .Named("tab_2"),
            }),
            CONTROL(m_buttonBox, QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help),
        });
}

// Loads the format into the controls. The handlers are connected near the end, since most of them
// call UiToPreset, which would copy half-loaded controls over m_format. A negative cursor position
// means that there is none, and turns off everything about the offset.
TTimeFormatDialog::TTimeFormatDialog(QWidget* parent, QObject* document, const TTimeRulerFormat& format,
                                     int64_t cursorPosition, int tab)
    : TDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint), m_document(document),
      m_format(format), m_cursorPosition(cursorPosition), m_hasPosition(cursorPosition >= 0)
{
    setupUi(this);
    InitButtonBox(m_buttonBox);
    m_tabs->setCurrentIndex(kTabTimecode);
    // Without a cursor position there is no zero point to offer. SetupOffset is then skipped as
    // well, and UiToPreset leaves the offset alone.
    if (!m_hasPosition)
        m_tabs->removeTab(kTabOffset);

    // With -1 the caller leaves the choice to the ruler's unit. A unit without a page gives -1
    // again, and the first page stays current.
    if (tab == -1)
        tab = TabOfUnit(m_format.unit);
    if (tab >= 0) {
        m_tabs->setCurrentIndex(tab);
        m_noTabRestore = true;
    }
    // Each page carries a note that the ruler does not use its format; it is hidden on the page of
    // the unit in use.
    m_timeCodeUnused->setVisible(m_format.unit != TTimeRulerFormat::kUnitTimecode);
    m_clockUnused->setVisible(m_format.unit != TTimeRulerFormat::kUnitClock);
    m_meterUnused->setVisible(m_format.unit != TTimeRulerFormat::kUnitBarsAndBeats);
    FixSize();

    // Must come before the frame rate box is read below to decide whether the custom field
    // applies.
    FillFrameRates();
    const int flags = m_format.timecodeFlags;
    m_showAbsFrames->setChecked(flags & TimeFlags::kAbsoluteFrames);
    m_showQuarter->setChecked(flags & TimeFlags::kQuarterFrames);
    m_showHundredth->setChecked(flags & TimeFlags::kHundredthFrames);
    m_showUnits->setChecked(flags & TimeFlags::kUnits);
    // Absolute frames are a bare count without units, so the two options exclude each other.
    // _ShowAbsoluteFrames keeps the same rule after a click.
    m_showUnits->setEnabled(!(flags & TimeFlags::kAbsoluteFrames));
    const bool other = m_frameRate->currentData().toInt() == kRateOther;
    // The custom field shows the format's own rate only when no listed item matched it. Otherwise
    // it starts at 1000, the upper limit set in setupUi.
    m_customFrameRate->SetValue(other ? m_format.timeBase.exactFrameRate : 1000);
    TrackChanges(
        {m_frameRate, m_showAbsFrames, m_showQuarter, m_showHundredth, m_showUnits, m_showTicks, m_customFrameRate});

    // The two clock styles are radio buttons whose values are the flags themselves, so the stored
    // flags pick the button and the selected value can be stored back unchanged.
    TRadioGroupHelper::Create(m_clockOptions, m_format.clockFlags)
        ->AddButton(m_showClockUnits, TTimeRulerFormat::kClockWithUnits)
        ->AddButton(m_compactClock, TTimeRulerFormat::kClockCompact);

    const TMusicalTempo& tempo = m_format.timeBase.tempo;
    m_timeSignature->SetSignature(tempo.beatsPerMeasure, tempo.beatWidth);
    m_tempo->SetValue(tempo.beatsPerMinute);
    m_sequencerResolution->SetValue(tempo.ticksPerBeat);
    // The top bit of the flags stands for the ticks. The literal is unsigned and then cast,
    // because 0x80000000 is beyond the largest positive int.
    m_showTicks->setChecked(m_format.barsAndBeatsFlags & int(0x80000000u));

    if (m_hasPosition)
        SetupOffset();

    // The box reports changes made by code as well as by the user, so it is connected after it has
    // been filled. The buttons use clicked, which setChecked does not emit; that lets the handlers
    // below uncheck one another's boxes without setting each other off.
    connect(m_frameRate, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TTimeFormatDialog::_NewSelectedFrameRate);
    connect(m_showAbsFrames, &QCheckBox::clicked, this, &TTimeFormatDialog::_ShowAbsoluteFrames);
    connect(m_showQuarter, &QCheckBox::clicked, this, &TTimeFormatDialog::_ShowQuaterFrames);
    connect(m_showHundredth, &QCheckBox::clicked, this, &TTimeFormatDialog::_ShowHundredthFrames);
    connect(m_showUnits, &QCheckBox::clicked, this, &TTimeFormatDialog::_ShowUnits);
    connect(m_showClockUnits, &QRadioButton::clicked, this, &TTimeFormatDialog::_UpdateClockExample);
    connect(m_compactClock, &QRadioButton::clicked, this, &TTimeFormatDialog::_UpdateClockExample);

    m_customFrameRate->setEnabled(other);
    _UpdateClockExample();
    // The tab may have come from the unit above, so a ruler in bars and beats also opens with the
    // tempo ready for typing.
    if (tab == kTabBarsAndBeats)
        SetFocusLater(m_tempo);
}

// Fills the frame rate box and selects the item that matches the format. The order of the items is
// free, as they are found by their data and not by index.
void TTimeFormatDialog::FillFrameRates()
{
    // The first item added to an empty box becomes current and would emit a change, as would the
    // selection at the end.
    const QSignalBlocker blocker(m_frameRate);
    const struct {
        QString text;
        int data;
    } items[] = {
        {tr("24 (SMPTE Film)"), kRate24},
        {tr("25 (SMPTE EBU)"), kRate25},
        {tr("29.97 (SMPTE Non-Drop)"), kRate29_97},
        {tr("29.97 (SMPTE Drop-frame)"), kRate29_97Drop},
        {tr("30 (SMPTE Non-Drop)"), kRate30},
        {"23.98", kRate23_98},
        {"24.98", kRate24_98},
        {"59.94", kRate59_94},
        {"50", kRate50},
        {"60", kRate60},
        {tr("75 (CD Resolution)"), kRate75},
        {tr("DVD-Audio (Sample Rate Dependent)"), kRateDvdAudio},
        {tr("Other"), kRateOther},
    };
    for (const auto& item : items)
        m_frameRate->addItem(item.text, item.data);

    const TTimeContext& base = m_format.timeBase;
    // Rounding to hundredths lets exact fractional rates meet their items: 30000/1001 is about
    // 29.97003 and gives 2997, 24000/1001 is about 23.976 and gives 2398.
    int rate = int(std::lround(base.exactFrameRate * 100));
    // Both 29.97 items have the same rate, so only the drop-frame option can tell them apart.
    if (rate == kRate29_97 && (base.options & TTimeContext::kDropFrame))
        rate = kRate29_97Drop;
    // A DVD-Audio rate depends on the sample rate, so it is recognised by that rather than by its hundredths.
    if (base.exactFrameRate == DvdAudioFrameRate(base.sampleRate))
        rate = kRateDvdAudio;
    // A rate without an item is not found and falls back to Other. For example, 48 frames per
    // second gives 4800, which is not in the list, and the constructor then puts 48 into the
    // custom field.
    int index = m_frameRate->findData(rate);
    if (index < 0 || rate == kRateOther)
        index = m_frameRate->findData(int(kRateOther));
    m_frameRate->setCurrentIndex(index);
}

int64_t TTimeFormatDialog::BwfTimeReference() const
{
    // TODO(wave): the time reference of the wave's "bext" chunk, once the wave keeps the metadata of its file.
    return -1;
}

// Writes a sample position with the ruler's own format flags, not with the timecode or clock
// options being edited, so the texts of the offset page do not follow those options.
QString TTimeFormatDialog::PositionText(int64_t samples) const
{
    return TimeToQString(TTimeFlags(m_format.formatFlags), m_format.timeBase, NumberFormat::kPlusSign, double(samples));
}

// Works out which offset choice produced the stored offset, which is kept only as a number of
// samples. It is to run once, because it replaces the %1 in the label texts.
void TTimeFormatDialog::SetupOffset()
{
    const int64_t reference = BwfTimeReference();
    int mode = kOffsetCustom;
    // The first match wins, so an offset of 0 counts as the default even when the cursor is at 0
    // too. With the cursor at 48000, an offset of -48000 sums to zero and selects the cursor
    // choice; once the cursor has moved to 50000, the same offset shows as a custom one.
    if (m_format.offset == 0)
        mode = kOffsetZero;
    else if (m_format.offset == reference)
        mode = kOffsetBwf;
    else if (m_format.offset + m_cursorPosition == 0)
        mode = kOffsetAtCursor;

    // The test goes by class name, so this code needs no definition of the wave class.
    const bool wave = m_document && m_document->inherits("TWave");
    TRadioGroupHelper* helper = TRadioGroupHelper::Create(m_offsetGroup, mode)
                                    ->AddButton(m_offsetZero, kOffsetZero)
                                    ->AddButton(m_zeroAtCursor, kOffsetAtCursor)
                                    ->AddButton(m_customOffset, kOffsetCustom);
    // Only a wave can have this choice, so for other documents the button is hidden and never
    // joins the group. For a wave, a negative reference means that there is none and leaves the
    // button visible but disabled.
    if (wave) {
        helper->AddButton(m_zeroAtBwfTimeRef, kOffsetBwf);
        m_zeroAtBwfTimeRef->setEnabled(reference >= 0);
    } else {
        m_zeroAtBwfTimeRef->hide();
    }
    // Follows the custom button both when it is selected and when it is left. The initial
    // selection was made before this connection, hence the explicit setEnabled below.
    connect(m_customOffset, &QRadioButton::toggled, m_offset, &QWidget::setEnabled);
    m_offset->_SetTimeFormat(TTimeFlags(m_format.formatFlags), m_format.timeBase);
    m_offset->SetValue(double(m_format.offset));
    m_offset->setEnabled(mode == kOffsetCustom);

    m_zeroAtCursor->setText(m_zeroAtCursor->text().arg(PositionText(m_cursorPosition)));
    if (wave && reference >= 0)
        m_zeroAtBwfTimeRef->setText(m_zeroAtBwfTimeRef->text() + " (" + PositionText(reference) + ")");
    m_currentOffset->setText(m_currentOffset->text().arg(PositionText(m_format.offset)));
}

// Turns the four boxes into one flags value: a base style plus at most one fraction. The order of
// the tests matters, because two rival boxes can be checked for a moment while a click handler
// runs. Absolute frames then win over units, and hundredths over quarters.
int TTimeFormatDialog::ComposeTimecodeFlags() const
{
    int flags = TTimeRulerFormat::kTimecode;
    if (m_showAbsFrames->isChecked())
        flags = TTimeRulerFormat::kTimecodeAbsoluteFrames;
    else if (m_showUnits->isChecked())
        flags = TTimeRulerFormat::kTimecodeWithUnits;
    if (m_showHundredth->isChecked())
        flags |= TTimeRulerFormat::kAddHundredthFrames;
    else if (m_showQuarter->isChecked())
        flags |= TTimeRulerFormat::kAddQuarterFrames;
    return flags;
}

double TTimeFormatDialog::SelectedFrameRate() const
{
    // The tags need their own cases: dividing 2998 by 100 would give 29.98 for drop-frame. A plain
    // item such as 2398 becomes 23.98, and the DVD-Audio rate is computed from the sample rate of
    // the format.
    switch (m_frameRate->currentData().toInt()) {
    case kRateDvdAudio: return DvdAudioFrameRate(m_format.timeBase.sampleRate);
    case kRateOther: return m_customFrameRate->GetIntValue();
    case kRate29_97Drop: return 29.97;
    default: return m_frameRate->currentData().toInt() / 100.0;
    }
}

// Renders the same moment in the timecode and the clock style. Positions are in samples, so at
// 48000 Hz the 3930.5 seconds become 188,664,000. A newly chosen frame rate shows up only after
// UiToPreset has stored it in the time base.
void TTimeFormatDialog::_UpdateClockExample()
{
    const double samples = m_format.timeBase.sampleRate * kExampleSeconds;
    const QString example = tr("Example: ");
    // The flags come from the boxes as they are now, not from m_format, because some handlers
    // clear a rival box after UiToPreset has run.
    m_timeCodeExample->setText(example +
                               TimeToQString(TTimeFlags(ComposeTimecodeFlags()), m_format.timeBase, 0, samples));
    // Read from the radio group itself, which is why the clock buttons can call this method
    // without UiToPreset.
    const int clock = TRadioGroupHelper::GetSelectedVariant(m_clockOptions).toInt();
    m_clockExample->setText(example + TimeToQString(TTimeFlags(clock), m_format.timeBase, 0, samples));
}

void TTimeFormatDialog::_NewSelectedFrameRate()
{
    m_customFrameRate->setEnabled(m_frameRate->currentData().toInt() == kRateOther);
    // Must precede the example, which reads the frame rate from m_format.timeBase.
    UiToPreset();
    _UpdateClockExample();
}

void TTimeFormatDialog::_ShowAbsoluteFrames()
{
    UiToPreset();
    // Checking absolute frames clears and locks the units. Unchecking only unlocks them; the
    // earlier choice of units is not brought back.
    if (m_showAbsFrames->isChecked())
        m_showUnits->setChecked(false);
    m_showUnits->setEnabled(!m_showAbsFrames->isChecked());
    _UpdateClockExample();
}

void TTimeFormatDialog::_ShowQuaterFrames()
{
    UiToPreset();
    // Quarter and hundredth frames exclude each other, but both may be off, so unchecking this box
    // leaves the other one as it is.
    if (m_showQuarter->isChecked())
        m_showHundredth->setChecked(false);
    _UpdateClockExample();
}

void TTimeFormatDialog::_ShowHundredthFrames()
{
    UiToPreset();
    // The counterpart of _ShowQuaterFrames. Clearing the other box by code emits no clicked
    // signal, so that handler does not run in return.
    if (m_showHundredth->isChecked())
        m_showQuarter->setChecked(false);
    _UpdateClockExample();
}

// No rival box needs clearing here, since this one is disabled while absolute frames are on.
void TTimeFormatDialog::_ShowUnits()
{
    UiToPreset();
    _UpdateClockExample();
}

// Copies the controls into m_format. It runs from the click handlers too, not just at the end, so
// it must stay repeatable and must not depend on which control has changed.
void TTimeFormatDialog::UiToPreset()
{
    TDialog::UiToPreset();
    TTimeContext& base = m_format.timeBase;
    const int item = m_frameRate->currentData().toInt();
    if (item == kRate29_97 || item == kRate29_97Drop) {
        // Cleared first and set again only for the drop-frame item, so that going from drop to
        // non-drop removes the option. FillFrameRates relies on it to select the right item next
        // time.
        base.options &= ~TTimeContext::kDropFrame;
        if (item == kRate29_97Drop)
            base.options |= TTimeContext::kDropFrame;
    }
    SetFrameRate(base, SelectedFrameRate());

    m_format.timecodeFlags = ComposeTimecodeFlags();
    m_format.clockFlags = TRadioGroupHelper::GetSelectedVariant(m_clockOptions).toInt();
    // Writes both parts of the signature directly into the tempo of the time base.
    m_timeSignature->GetSignature(base.tempo.beatsPerMeasure, base.tempo.beatWidth);
    base.tempo.beatsPerMinute = m_tempo->GetValue();
    base.tempo.ticksPerBeat = m_sequencerResolution->GetIntValue();
    // Replaces the whole value and not just the ticks bit that the constructor tests.
    m_format.barsAndBeatsFlags =
        m_showTicks->isChecked() ? TTimeRulerFormat::kBarsAndBeatsWithTicks : TTimeRulerFormat::kBarsAndBeats;

    // The offset group gets its buttons in SetupOffset, which runs under the same condition, so it
    // may be read only here.
    if (m_hasPosition) {
        switch (TRadioGroupHelper::GetSelectedVariant(m_offsetGroup).toInt()) {
        case kOffsetZero: m_format.offset = 0; break;
        // Negated so that the cursor's position plus the offset is zero: a cursor at 48000 stores
        // -48000, which SetupOffset recognizes by that sum.
        case kOffsetAtCursor: m_format.offset = -m_cursorPosition; break;
        case kOffsetBwf:
            if (m_document && m_document->inherits("TWave"))
                m_format.offset = BwfTimeReference();
            break;
        case kOffsetCustom: m_format.offset = m_offset->GetInt64Value(); break;
        default: break;
        }
    }
}
