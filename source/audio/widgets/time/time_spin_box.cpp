/*
 * Converts between a time held as a number of samples and the fields in which it is shown and
 * typed. The family, read from the effective format word, picks the branch in the mask, the text,
 * the parsing and the stepping, so a new kind of format needs a case in all four. UpdateEditMask
 * lays down the fields and their ids in m_sectionKinds, and the other three rely on that list, so
 * after a change of format the mask has to be rebuilt before the text. When the sample rate
 * changes, _SetTimeFormat rescales the value, the range and the default together.
 */
#include "audio/widgets/time/time_spin_box.h"

#include "audio/values/memorized_times.h"
#include "audio/values/time_format_supplier.h"
#include "base/texts/number_format.h"
#include "base/texts/time_texts.h"
#include "qtx/commands/action.h"
#include "qtx/menus/menu.h"
#include "qtx/menus/menu_entries.h"

#include <QAction>
#include <QLineEdit>

#include <cmath>

namespace {

using namespace TimeFlags;

constexpr TTimeFlags kClockSeconds = kClockToSeconds;
constexpr TTimeFlags kClockWithSamples = kClockToMilliseconds | kSamples;
constexpr TTimeFlags kTimecodeMillisecondFrames = kTimecode | FrameRate(EFrameRate::Fps1000);
constexpr TTimeFlags kTimecodeCdFrames = kTimecode | FrameRate(EFrameRate::Fps75);
// An optional sign and at least one digit, for the families whose number has no fixed width and so
// no digit mask.
constexpr char kFreeTextPattern[] = "^[+-]?[0-9]+$";
constexpr char kPastePositionName[] = "actPasteAudioPosition";
constexpr char kPasteRangeName[] = "actPasteAudioRange";

/// The metrics that the clock formats chosen by name count in.
TTimeContext ClockMetrics(double sampleRate)
{
    TTimeContext metrics;
    metrics.sampleRate = sampleRate;
    return metrics;
}

// Compares exactly: the smallest difference in a rate or the tempo counts as new metrics and makes
// _SetTimeFormat rescale and rebuild.
bool SameMetrics(const TTimeContext& a, const TTimeContext& b)
{
    return a.sampleRate == b.sampleRate && a.exactFrameRate == b.exactFrameRate && a.options == b.options &&
           a.tempo.beatsPerMinute == b.tempo.beatsPerMinute && a.tempo.ticksPerBeat == b.tempo.ticksPerBeat &&
           a.tempo.beatsPerMeasure == b.tempo.beatsPerMeasure && a.tempo.beatWidth == b.tempo.beatWidth;
}

// Halves go away from zero, 2.5 to 3 and -2.5 to -3, so a step down undoes a step up of the same
// size.
double RoundHalfAway(double value)
{
    return std::round(value);
}

} // namespace

TTimeSpinBox::TTimeSpinBox(QWidget* parent) : TAbstractNumericSpinBox(parent)
{
    // At 1000 samples per second a sample is a millisecond, so the maximum below is 24 hours.
    m_metrics = ClockMetrics(1000);
    min = 0;
    max = 86'400'000;
    UpdateEditMask();
}

TTimeSpinBox::~TTimeSpinBox() = default;

// The position form counts bars and beats from 1, which TextToValue takes back by testing
// kMusicalPosition; the other two forms count from 0.
TTimeFlags TTimeSpinBox::BarsFormatOf(ETimeContext context)
{
    switch (context) {
    case k_audioPosition: return kTicks | kMusicalPosition | kMusical;
    case k_timeRange: return kTicks | kMusicalDuration | kMusical;
    case k_generic: break;
    }
    return kTicks | kMusical;
}

// The order of the tests matters: a clock format may carry kSamples as its last field, so kClock
// has to be tested before kSamples. Absolute frames count only within timecode.
TTimeSpinBox::EFamily TTimeSpinBox::Family() const
{
    if (m_effectiveFormat & kTimecode)
        return m_effectiveFormat & kAbsoluteFrames ? kAbsoluteFramesFamily : kTimecodeFamily;
    if (m_effectiveFormat & kClock)
        return kClockFamily;
    if (m_effectiveFormat & kSamples)
        return kSampleFamily;
    if (m_effectiveFormat & kMusical)
        return kBarsFamily;
    return kNoFamily;
}

// Only clock formats lose units, and only hours, minutes and seconds. With a rate of 1000 and a
// range of 0 to 90,000, the hours go, as 90,000 / 3,600,000 truncates to 0, and the minutes stay,
// as 90,000 / 60,000 truncates to 1.
TTimeFlags TTimeSpinBox::PrunedFormat() const
{
    TTimeFlags format = m_timeFormat;
    if ((format & kTimecode) || !(format & kClock))
        return format;
    // The larger magnitude of the two limits counts, so a range of -2 hours to 0 keeps its hours.
    const double reach = std::trunc(qMax(std::fabs(min), max));
    const double rate = m_metrics.sampleRate;
    if (std::trunc(reach / (rate * 3600)) == 0)
        format &= ~TTimeFlags(kHours);
    if (std::trunc(reach / (rate * 60)) == 0)
        format &= ~TTimeFlags(kMinutes);
    if (std::trunc(reach / rate) == 0)
        format &= ~TTimeFlags(kSeconds);
    return format;
}

// Uses the exact frame rate: 48,000 samples at 25 frames per second give 1920. Without a frame
// rate the result is 0, which makes frame fields add nothing instead of dividing by zero.
double TTimeSpinBox::SamplesPerFrame() const
{
    const TFrameRates rates = TimecodeFrameRates(m_effectiveFormat, m_metrics);
    return rates.exact > 0 ? m_metrics.sampleRate / rates.exact : 0.0;
}

// The tempo's ticksPerBeat belongs to a quarter note, so it is scaled to the beat of the measure:
// 960 ticks with eighth-note beats give 4 * 960 / 8 = 480.
double TTimeSpinBox::TicksPerBeat() const
{
    const TMusicalTempo& tempo = m_metrics.tempo;
    return tempo.beatWidth > 0 ? 4.0 * tempo.ticksPerBeat / tempo.beatWidth : 0.0;
}

// At 120 beats per minute, 960 ticks per beat and 48,000 samples per second, a tick lasts 60 / 120
// / 960 * 48,000 = 25 samples.
double TTimeSpinBox::SamplesPerTick() const
{
    const TMusicalTempo& tempo = m_metrics.tempo;
    if (tempo.beatsPerMinute <= 0 || tempo.ticksPerBeat <= 0)
        return 0.0;
    return 60.0 / tempo.beatsPerMinute / tempo.ticksPerBeat * m_metrics.sampleRate;
}

// Mask and id are added together, since the position of an id in m_sectionKinds is the section
// number that StepSection and TextToValue look up.
void TTimeSpinBox::AddField(const QString& mask, int id, const QString& separator)
{
    m_editMask += mask;
    m_sectionKinds.push_back(id);
    if (!separator.isEmpty())
        AddMaskLiteral(separator);
}

void TTimeSpinBox::UpdateEditMask()
{
    ClearEditMask();
    // Without the focus such a box gets no fields, which leaves room for the compact text. This
    // path does not refresh m_effectiveFormat, so callers must have set it to something usable.
    if (focusDependentDisplay && !hasFocus()) {
        FinishEditMask();
        return;
    }
    if (ShowPlusSign || min < 0 || max < 0)
        AddField("#", kSectionSign, " ");
    // Has to come before the switch, because Family reads the effective word.
    m_effectiveFormat = PrunedFormat();

    switch (Family()) {
    case kClockFamily: {
        static const struct {
            TTimeFlags flag;
            const char* mask;
            const char* separator;
        } kFields[] = {{kHours, "00", " h "},          {kMinutes, "00", " mn "},      {kSeconds, "00", " s "},
                       {kMilliseconds, "000", " ms "}, {kMicroseconds, "000", " us"}, {kSamples, "000", " smp"}};
        for (const auto& field : kFields) {
            if (m_effectiveFormat & field.flag)
                AddField(field.mask, int(field.flag), field.separator);
        }
        break;
    }
    case kTimecodeFamily: {
        AddField("99", kHours, ":");
        AddField("99", kMinutes, ":");
        AddField("99", kSeconds, ".");
        // At 1000 frames per second the frame number runs up to 999 and needs a third digit.
        const bool wideFrames = TimecodeFrameRates(m_effectiveFormat, m_metrics).exact >= 100;
        const bool subFrames = m_effectiveFormat & (kQuarterFrames | kHundredthFrames);
        AddField(wideFrames ? "999" : "99", int(kFrameRateMask), subFrames ? "." : "");
        if (m_effectiveFormat & kQuarterFrames)
            AddField("9", kQuarterFrames, "");
        else if (m_effectiveFormat & kHundredthFrames)
            AddField("99", kHundredthFrames, "");
        break;
    }
    case kAbsoluteFramesFamily:
        AddField("", int(kAbsoluteFrames), "");
        m_validatorPattern = kFreeTextPattern;
        break;
    case kSampleFamily:
        AddField("", kSamples, "");
        m_validatorPattern = kFreeTextPattern;
        break;
    case kBarsFamily: {
        const TMusicalTempo& tempo = m_metrics.tempo;
        const bool ticks = m_effectiveFormat & kTicks;
        AddField("000009", 1, ":");
        AddField(tempo.beatsPerMeasure < 11 ? "9" : "09", 2, ticks ? "." : "");
        if (ticks) {
            // Ticks count from 0, so the limits are inclusive: with 1000 ticks per quarter-note
            // beat the highest is 999, which still fits three digits.
            const int t = tempo.ticksPerBeat;
            AddField(t <= 100 ? "09" : t <= 1000 ? "009" : t <= 10000 ? "0009" : "00009", 3, "");
        }
        break;
    }
    case kNoFamily: break;
    }
    FinishEditMask();
}

// The full layout, with zero fields and padding, is what lines up with the mask; the compact one
// is for a box that shows its text differently without the focus.
QString TTimeSpinBox::ValueToText(double value)
{
    const bool fullLayout = hasFocus() || !focusDependentDisplay;
    const TNumberFormat plus = ShowPlusSign ? NumberFormat::kPlusSign : 0;
    constexpr TNumberFormat kFullLayout = NumberFormat::kShowZeroFields | NumberFormat::kBlankPadding;
    // Tells whether the current mask begins with a sign field, so the mask must already match the
    // format. The magnitude is then formatted without a sign, or a minus would appear twice.
    const bool signField = !m_sectionKinds.empty() && m_sectionKinds.front() == kSectionSign;
    if (fullLayout && signField && (Family() == kClockFamily || Family() == kBarsFamily)) {
        // The sign has a field of its own before the units, so the fields keep their width.
        const QString sign = value < 0 ? QStringLiteral("- ") : QStringLiteral("+ ");
        return sign + TimeToQString(m_effectiveFormat, m_metrics, kFullLayout, std::fabs(value));
    }
    switch (Family()) {
    case kClockFamily:
        return TimeToQString(m_effectiveFormat, m_metrics, (fullLayout ? kFullLayout : NumberFormat::kCompact) | plus,
                             value);
    case kTimecodeFamily:
    case kAbsoluteFramesFamily:
        return TimeToQString(m_effectiveFormat, m_metrics, NumberFormat::kCompact | plus, value);
    case kSampleFamily: {
        // Fractions are cut toward zero, so -0.5 shows as 0. A minus comes with the number itself,
        // and only a count above 0 gets the plus.
        const qint64 samples = qint64(std::trunc(value));
        QString text = QString::number(samples);
        if (ShowPlusSign && samples > 0)
            text.prepend('+');
        return text;
    }
    case kBarsFamily: return TimeToQString(m_effectiveFormat, m_metrics, (fullLayout ? kFullLayout : 0) | plus, value);
    case kNoFamily: break;
    }
    return {};
}

// Adds up the sections, each weighted by the samples its unit lasts. Bars and beats are summed in
// ticks first and turned into samples once at the end. The sign applies to the whole sum, not to
// the first field.
double TTimeSpinBox::TextToValue()
{
    const std::vector<double> values = GetSectionValues();
    const EFamily family = Family();
    const double rate = m_metrics.sampleRate;
    const double perFrame = SamplesPerFrame();
    // Timecode counts seconds in nominal frames, while a frame lasts as long as the exact rate
    // says. With nominal 30, exact 30000/1001 and 48,000 samples per second, a frame is 1601.6
    // samples and an hour field of 1 is 108,000 frames, or 172,972,800 samples.
    const double nominal = TimecodeFrameRates(m_effectiveFormat, m_metrics).nominal;
    const bool fromOne = m_effectiveFormat & kMusicalPosition;
    double sum = 0;
    double ticks = 0;
    bool negative = false;
    for (size_t i = 0; i < m_sectionKinds.size() && i < values.size(); ++i) {
        const int id = m_sectionKinds[i];
        const double v = values[i];
        if (id == kSectionSign) {
            negative = v == -1.0;
            continue;
        }
        switch (family) {
        case kClockFamily:
            switch (id) {
            case kSamples: sum += v; break;
            case kHours: sum += v * 3600 * rate; break;
            case kMinutes: sum += v * 60 * rate; break;
            case kSeconds: sum += v * rate; break;
            case kMilliseconds: sum += v * rate * 0.001; break;
            case kMicroseconds: sum += v * rate * 0.000001; break;
            default: break;
            }
            break;
        case kTimecodeFamily:
            switch (id) {
            case kHours: sum += v * 3600 * nominal * perFrame; break;
            case kMinutes: sum += v * 60 * nominal * perFrame; break;
            case kSeconds: sum += v * nominal * perFrame; break;
            case int(kFrameRateMask): sum += v * perFrame; break;
            case kQuarterFrames: sum += v * 0.25 * perFrame; break;
            case kHundredthFrames: sum += v * 0.01 * perFrame; break;
            default: break;
            }
            break;
        case kAbsoluteFramesFamily:
            if (id == int(kAbsoluteFrames))
                sum += v * perFrame;
            break;
        case kSampleFamily:
            if (id == kSamples)
                sum += v;
            break;
        case kBarsFamily: {
            // As a position in 4/4 with 960 ticks per beat, bar 3, beat 2, tick 0 is 2 * 3840 +
            // 960 = 8640 ticks. Read as a duration, the same fields would not lose their ones.
            double whole = std::trunc(v);
            if (fromOne && (id == 1 || id == 2))
                whole -= 1;
            if (id == 1)
                ticks += whole * m_metrics.tempo.beatsPerMeasure * TicksPerBeat();
            else if (id == 2)
                ticks += whole * TicksPerBeat();
            else if (id == 3)
                ticks += whole;
            break;
        }
        case kNoFamily: break;
        }
    }
    sum += ticks * SamplesPerTick();
    return negative ? -sum : sum;
}

// Moves the value by whole units of the section at the cursor instead of editing its digits, so a
// step carries over: 59 seconds plus one becomes a minute. A section number without a field is
// ignored.
void TTimeSpinBox::StepSection(int section, int steps)
{
    if (section < 0 || section >= int(m_sectionKinds.size()))
        return;
    const int id = m_sectionKinds[size_t(section)];
    const double n = steps;
    const double rate = m_metrics.sampleRate;
    const double perFrame = SamplesPerFrame();
    const double nominal = TimecodeFrameRates(m_effectiveFormat, m_metrics).nominal;
    double value = GetCurrentValue();
    switch (Family()) {
    case kClockFamily: {
        // Whole seconds and longer units step by a whole number of samples even at a fractional
        // rate; milliseconds and microseconds may leave a fraction.
        const double wholeRate = std::trunc(rate);
        switch (id) {
        case kSamples: value += n; break;
        case kHours: value += n * wholeRate * 3600; break;
        case kMinutes: value += n * wholeRate * 60; break;
        case kSeconds: value += n * wholeRate; break;
        case kMilliseconds: value += n * rate * 0.001; break;
        case kMicroseconds: value += n * rate * 0.000001; break;
        default: break;
        }
        break;
    }
    case kTimecodeFamily:
        switch (id) {
        case kHours: value += n * 3600 * nominal * perFrame; break;
        case kMinutes: value += n * 60 * nominal * perFrame; break;
        case kSeconds: value += n * nominal * perFrame; break;
        // The move is rounded as a whole, not per frame: at 1601.6 samples per frame, one step
        // adds 1602 and five steps in one call add 8008.
        case int(kFrameRateMask): value += RoundHalfAway(n * perFrame); break;
        case kQuarterFrames: value += RoundHalfAway(n * perFrame * 0.25); break;
        case kHundredthFrames: value += RoundHalfAway(n * perFrame * 0.01); break;
        default: break;
        }
        break;
    case kAbsoluteFramesFamily: value += n * perFrame; break;
    case kSampleFamily: value += n; break;
    case kBarsFamily: {
        double ticks = 0;
        if (id == 1)
            ticks = n * m_metrics.tempo.beatsPerMeasure * TicksPerBeat();
        else if (id == 2)
            ticks = n * TicksPerBeat();
        else if (id == 3)
            ticks = n;
        value += ticks * SamplesPerTick();
        break;
    }
    case kNoFamily: break;
    }
    ApplyValue(value);
}

// The effective word is pruned anew here, because _SetTimeFormat stores it unpruned and
// UpdateEditMask leaves it so while a focus-dependent box lacks the focus. Otherwise the hint
// would reserve room for units out of reach.
QString TTimeSpinBox::GetSizeHintText() const
{
    auto* self = const_cast<TTimeSpinBox*>(this);
    self->m_effectiveFormat = PrunedFormat();
    return TAbstractNumericSpinBox::GetSizeHintText();
}

void TTimeSpinBox::_SetTimeFormat(TTimeFlags format, const TTimeContext& metrics)
{
    // The effective word lacks the units that the range cannot reach, so the configured word tells a repeat.
    if (SameMetrics(metrics, m_metrics) && (format == m_timeFormat || format == m_effectiveFormat))
        return;
    // Read before the metrics change, as it is still in samples of the old rate.
    const double value = GetCurrentValue();
    // Going from 1000 to 48,000 samples per second gives 48, so half a second moves from 500 to
    // 24,000. The factor has to be taken before the assignment below, since SetPredefinedFormat
    // may pass m_metrics itself as the new metrics.
    const double k = m_metrics.sampleRate > 0 ? metrics.sampleRate / m_metrics.sampleRate : 1.0;
    m_metrics = metrics;
    if ((format & kFrameRateMask) == FrameRate(EFrameRate::Fps1000)) {
        m_metrics.exactFrameRate = 1000;
        m_metrics.nominalFrameRate = 1000;
    }
    // The limits move before SetValue, so that value and range are in samples of the same rate
    // when it runs.
    max *= k;
    min *= k;
    defaultValue *= k;
    // A purely musical word is replaced by the form for this box's context, so a box for durations
    // counts from 0 even when the window shows positions.
    if (format & kMusical && !(format & (kClock | kTimecode | kSamples)))
        format = BarsFormatOf(m_timeContext);
    m_timeFormat = format;
    m_effectiveFormat = format;
    UpdateEditMask();
    SetValue(value * k);
    InvalidateSizeHints();
    updateGeometry();
}

// The clock formats go through _SetTimeFormat and so rescale to their own rate; the others set the
// words directly and rely on the refresh at the end. k_notPredefined only records the choice and
// leaves the present format alone.
void TTimeSpinBox::SetPredefinedFormat(EFormat format)
{
    m_predefinedFormat = format;
    switch (format) {
    case k_notPredefined: return;
    // With a rate of 1 the value is in seconds, so 1.5 stands for one and a half seconds.
    case k_clock_sec: _SetTimeFormat(kClockSeconds, ClockMetrics(1)); break;
    case k_clock_sec_ms: _SetTimeFormat(kClockToMilliseconds, ClockMetrics(1)); break;
    // Keeps the current metrics, because its last field counts samples of the real rate.
    case k_clock_sec_ms_smp: _SetTimeFormat(kClockWithSamples, m_metrics); break;
    case k_timeCode:
        m_metrics.exactFrameRate = 1000;
        m_metrics.nominalFrameRate = 1000;
        m_timeFormat = m_effectiveFormat = kTimecodeMillisecondFrames;
        break;
    case k_timeCodeCd:
        // 44,100 samples over 75 frames make 588 samples per frame, a whole number, so stepping by
        // frames needs no rounding.
        m_metrics.sampleRate = 44100;
        m_metrics.exactFrameRate = 75;
        m_metrics.nominalFrameRate = 75;
        m_timeFormat = m_effectiveFormat = kTimecodeCdFrames;
        break;
    case k_samples: m_timeFormat = m_effectiveFormat = kSamples; break;
    case k_bars: m_timeFormat = m_effectiveFormat = BarsFormatOf(m_timeContext); break;
    case k_clock_ms:
    default: _SetTimeFormat(kClockToMilliseconds, ClockMetrics(1000)); break;
    }
    // Mask first, then text: ValueToText looks at the sections that the mask has just set up.
    UpdateEditMask();
    SetEditText(ValueToText(GetCurrentValue()));
}

void TTimeSpinBox::SetTimeContext(ETimeContext context)
{
    m_timeContext = context;
    if (Family() == kBarsFamily)
        m_effectiveFormat = BarsFormatOf(context);
}

// Subscribes and then takes over the current format, so the box need not wait for the next change.
// When the supplier has no format to give, the box keeps its own.
void TTimeSpinBox::FollowTimeFormat(TAbstractTimeFormatSupplier* supplier)
{
    if (!supplier)
        return;
    connect(&supplier->TimeFormatNotifier(), &TTimeFormatNotifier::signalNewTimeFormat, this,
            &TTimeSpinBox::_SetTimeFormat);
    TTimeFlags format = m_timeFormat;
    TTimeContext metrics = m_metrics;
    if (supplier->GetTimeFormat(format, metrics))
        _SetTimeFormat(format, metrics);
}

// The limits are stored in samples only and converted on each call, so they stay right after a
// change of rate: 96,000 at 48,000 samples per second reads as 2000.
double TTimeSpinBox::GetMinMilliseconds() const
{
    return min * 1000 / m_metrics.sampleRate;
}

double TTimeSpinBox::GetMaxMilliseconds() const
{
    return max * 1000 / m_metrics.sampleRate;
}

double TTimeSpinBox::GetDefaultMilliseconds() const
{
    return defaultValue * 1000 / m_metrics.sampleRate;
}

// Converts with the rate in force now; a later _SetTimeFormat rescales the stored limit.
void TTimeSpinBox::SetMinMilliseconds(double milliseconds)
{
    SetMin(milliseconds * m_metrics.sampleRate * 0.001);
}

void TTimeSpinBox::SetMaxMilliseconds(double milliseconds)
{
    SetMax(milliseconds * m_metrics.sampleRate * 0.001);
}

void TTimeSpinBox::SetDefaultMilliseconds(double milliseconds)
{
    defaultValue = milliseconds * m_metrics.sampleRate * 0.001;
    hasDefault = true;
}

bool TTimeSpinBox::AddContextMenuEntries(TMenu* menu)
{
    if (m_timeContext == k_audioPosition) {
        AddNamedAction(menu, "paste 16", tr("Set Memorized Position"), kPastePositionName);
        return true;
    }
    if (m_timeContext == k_timeRange) {
        const TMemorizedTimes& times = MemorizedTimes();
        // The memorized range includes its last sample, so last == first is one sample long and
        // only last < first is empty.
        AddNamedAction(menu, "paste 16", tr("Set Memorized Duration"), kPasteRangeName)
            ->setEnabled(times.last >= times.first);
        return true;
    }
    return false;
}

// Finds the entries by the object names given in AddContextMenuEntries. The result says whether
// the action was one of them, so it is true even when nothing is memorized and the value stays.
bool TTimeSpinBox::HandleContextMenuAction(QAction* action)
{
    const TMemorizedTimes& times = MemorizedTimes();
    const qint64 rate = qint64(m_metrics.sampleRate);
    if (action->objectName() == kPastePositionName) {
        // Multiplies before dividing, since rate / positionSampleRate in integers would drop the
        // fraction: 44,100 at 44,100 becomes 48,000 at 48,000. The result is clamped, as the
        // memorized time may lie outside this box's range.
        if (times.positionSampleRate > 0)
            ApplyValue(Clamp(double(times.position * rate / qint64(times.positionSampleRate))));
        return true;
    }
    if (action->objectName() == kPasteRangeName) {
        if (times.rangeSampleRate > 0) {
            const qint64 first = times.first * rate / qint64(times.rangeSampleRate);
            const qint64 last = times.last * rate / qint64(times.rangeSampleRate);
            // Both ends count, hence the + 1: samples 0 to 47,999 at an unchanged rate give a
            // length of 48,000.
            if (last >= first)
                ApplyValue(Clamp(double(last - first + 1)));
        }
        return true;
    }
    return false;
}
