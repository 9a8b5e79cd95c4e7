/*
 * Turns a number of samples into text as a timecode, a clock time, a sample count or bars and
 * beats. The exported functions build a TTimeWriter, let its Write choose the mode from the flags,
 * and copy the result out. Clock and timecode split the magnitude into whole fields, after adding
 * the rounding so that it carries upwards, and then decide which fields appear. The modes append
 * to m_text, and m_wroteField tells whether a separator is due, so a writer serves one time only.
 */
#include "base/texts/time_texts.h"

#include "base/logging/log.h"
#include "base/texts/formatted_text.h"

#include <array>
#include <cmath>

using namespace TimeFlags;

namespace {

constexpr double kFallbackSampleRate = 44100;

/// Rounding adds a little less than half a unit, so that an exact half stays in the unit it lies in.
constexpr double kAlmostOne = 0.9999;

// A rate below 1, zero and NaN included, fails the test and is replaced, so that the divisions by
// the rate stay defined.
double WholeSampleRate(const TTimeContext& context)
{
    if (context.sampleRate >= 1)
        return std::trunc(context.sampleRate);
    LOG_NO_GO_ZONE_ONCE();
    return kFallbackSampleRate;
}

/// Takes the whole units out of `rest` and returns their number.
qint64 TakeUnits(double& rest, double unit)
{
    const double count = std::floor(rest / unit);
    // A rest of 100000 with a unit of 44100 gives 2 and leaves 11800. The clamp stops a
    // floating-point error from handing a negative rest to the next smaller unit.
    rest = std::max(0.0, rest - count * unit);
    return TruncateToInt64(count);
}

/// How many frame numbers a drop-frame timecode has skipped by this frame: two every minute, except every tenth.
qint64 DroppedFrameNumbers(qint64 frame)
{
    constexpr qint64 kFullMinute = 1800;
    constexpr qint64 kShortMinute = kFullMinute - 2;
    constexpr qint64 kTenMinutes = kFullMinute + 9 * kShortMinute;

    const qint64 rest = frame % kTenMinutes;
    // Frame 1800 begins the first short minute: 0 / 1798 + 1 = 1, so two numbers are skipped and
    // it is labelled 1802. Frame 17982 has skipped 18 and becomes 18000, exactly ten minutes at 30
    // per second.
    const qint64 shortMinutesBegun = rest < kFullMinute ? 0 : (rest - kFullMinute) / kShortMinute + 1;
    return 2 * (9 * (frame / kTenMinutes) + shortMinutesBegun);
}

struct TClockTime {
    // SplitClock's structured binding, kFieldFlags and the layouts in WriteClock rely on this
    // order and must change with it.
    enum EField { Hours, Minutes, Seconds, Milliseconds, Microseconds, Samples, FieldCount };

    std::array<qint64, FieldCount> values{};
    std::array<bool, FieldCount> shown{};
    int visibleCount = 0; ///< The fields shown on their own account, not those that fill a gap.
};

struct TTimecode {
    qint64 hours = 0;
    qint64 minutes = 0;
    qint64 seconds = 0;
    qint64 frames = 0;
    qint64 subFrames = 0;
};

/// Writes one time in the mode that its flags choose.
class TTimeWriter {
public:
    TTimeWriter(TTimeFlags flags, const TTimeContext& context, TNumberFormat format)
        : m_flags(flags), m_context(context), m_format(format), m_rate(WholeSampleRate(context))
    {
    }

    TFormattedText Write(double samples);

private:
    bool Has(TTimeFlags flags) const { return m_flags & flags; }
    bool ShowsTimecodeHours() const { return !Has(kNoHours) || Has(kHours); }

    void WriteSign(double samples);
    void WriteField(qint64 value, int digits);

    TClockTime SplitClock(double samples) const;
    void ChooseClockFields(TClockTime& time) const;
    void WriteClock(double samples);

    TTimecode SplitTimecode(double samples, TFrameRates rates) const;
    void WriteTimecode(double samples);

    void WriteBarsAndBeats(double samples);

    const TTimeFlags m_flags;
    const TTimeContext& m_context;
    const TNumberFormat m_format;
    const double m_rate;
    TFormattedText m_text;
    bool m_wroteField = false;
};

TFormattedText TTimeWriter::Write(double samples)
{
    // The order decides when several flags are set: kSamples is also a field of the clock, so
    // kClock has to be tested before it.
    if (Has(kTimecode)) {
        WriteTimecode(samples);
    } else if (Has(kClock)) {
        WriteClock(samples);
    } else if (Has(kSamples)) {
        m_text.AppendDecimal(samples, m_format & NumberFormat::kPlusSign);
        if (Has(kUnits))
            m_text.Append(" smp");
    } else if (Has(kMusical)) {
        WriteBarsAndBeats(samples);
    } else {
        LOG_NO_GO_ZONE_ONCE();
    }
    return m_text;
}

void TTimeWriter::WriteSign(double samples)
{
    if (samples < 0)
        m_text.Append(u'-');
    else if (samples > 0 && (m_format & NumberFormat::kPlusSign))
        m_text.Append(u'+');
}

void TTimeWriter::WriteField(qint64 value, int digits)
{
    m_text.AppendInteger(value, digits, m_format & NumberFormat::kBlankPadding);
    m_wroteField = true;
}

TClockTime TTimeWriter::SplitClock(double samples) const
{
    double rest = std::abs(samples);
    if (!Has(kSamples)) {
        // Adding half of the smallest unit makes the floors in TakeUnits round to nearest. With
        // seconds as the smallest at 44100 Hz, 1.6 s is 70560 + 22047.8 samples and gives 2, while
        // 1.5 s stays just under 88200 and gives 1. With kSamples the rounding comes at the end
        // instead.
        const double smallestUnit = Has(kMicroseconds)   ? 1e-6
                                    : Has(kMilliseconds) ? 1e-3
                                    : Has(kSeconds)      ? 1
                                    : Has(kMinutes)      ? 60
                                                         : 3600;
        rest += smallestUnit / 2 * m_rate * kAlmostOne;
    }

    TClockTime time;
    auto& [hours, minutes, seconds, milliseconds, microseconds, sampleRest] = time.values;
    if (Has(kHours))
        hours = TakeUnits(rest, 3600 * m_rate);
    minutes = TakeUnits(rest, 60 * m_rate);
    seconds = TakeUnits(rest, m_rate);
    if (Has(kMilliseconds))
        milliseconds = TakeUnits(rest, m_rate / 1e3);
    // In floating point a rest just short of a second can count as 1000 ms, which is carried into
    // the seconds.
    if (milliseconds == 1000 && Has(kSeconds)) {
        milliseconds = 0;
        ++seconds;
    }
    if (Has(kMicroseconds))
        microseconds = TakeUnits(rest, m_rate / 1e6);
    sampleRest = TruncateToInt64(rest + 0.5);
    return time;
}

// Shows the flagged fields that have a value, or all flagged ones with kShowZeroFields, then fills
// the gaps between them. 3605 s has hours and seconds, so its zero minutes appear too unless
// kKeepGaps is set. If nothing has a value, the smallest flagged field is written as zero.
void TTimeWriter::ChooseClockFields(TClockTime& time) const
{
    static constexpr TTimeFlags kFieldFlags[] = {kHours, kMinutes, kSeconds, kMilliseconds, kMicroseconds, kSamples};

    int smallestOn = TClockTime::Hours;
    int firstVisible = TClockTime::FieldCount;
    int lastVisible = 0;
    for (int field = 0; field < TClockTime::FieldCount; ++field) {
        if (!Has(kFieldFlags[field]))
            continue;
        smallestOn = field;
        if (time.values[field] != 0 || (m_format & NumberFormat::kShowZeroFields)) {
            time.shown[field] = true;
            ++time.visibleCount;
            firstVisible = std::min(firstVisible, field);
            lastVisible = field;
        }
    }

    if (time.visibleCount == 0) {
        time.shown[smallestOn] = true;
    } else if (!(m_format & NumberFormat::kKeepGaps)) {
        for (int field = firstVisible; field < lastVisible; ++field)
            time.shown[field] = Has(kFieldFlags[field]);
    }
}

void TTimeWriter::WriteClock(double samples)
{
    if (samples == 0 && Has(kSeconds)) {
        m_text.Append("0 s");
        return;
    }

    TClockTime time = SplitClock(samples);
    ChooseClockFields(time);

    const bool padded = m_format & NumberFormat::kShowZeroFields;
    const bool colons = Has(kColonStyle);
    const bool marks = Has(kMarksStyle) && !colons;
    const char* gap = colons || (marks && !(m_format & NumberFormat::kBlanksBetweenMarks)) ? "" : " ";
    // A lone field keeps the blank before its unit, as in "5 s", while kCompact writes several
    // like "1mn 5s".
    const bool tightUnits = time.visibleCount > 1 && Has(kCompact);
    const auto unit = [tightUnits](std::string_view spaced) { return spaced.substr(tightUnits ? 1 : 0); };

    // Indexed by EField. 72 s come out as 1:12 in colon style, as 1'12" in marks style without
    // blanks, and as 1 mn 12 s with neither style.
    const struct {
        std::string_view separator;
        int digits;
        std::string_view suffix;
    } layouts[TClockTime::FieldCount] = {
        {"", padded ? 2 : 0, unit(" h")},
        {gap, padded ? 2 : 0,
         colons  ? ""
         : marks ? "'"
                 : unit(" mn")},
        {colons ? ":" : gap, padded || colons || marks ? 2 : 0,
         colons || (marks && Has(kNoSecondsMark)) ? ""
         : marks                                  ? "\""
                                                  : unit(" s")},
        {" ", padded ? 3 : 0, unit(" ms")},
        {" ", padded ? 3 : 0, unit(" \xB5s")},
        {" ", 0, unit(" smp")},
    };

    WriteSign(samples);
    for (int field = 0; field < TClockTime::FieldCount; ++field) {
        if (!time.shown[field])
            continue;
        if (m_wroteField)
            m_text.Append(layouts[field].separator);
        WriteField(time.values[field], layouts[field].digits);
        m_text.Append(layouts[field].suffix);
    }
}

TTimecode TTimeWriter::SplitTimecode(double samples, TFrameRates rates) const
{
    const int stepsPerFrame = Has(kQuarterFrames) ? 4 : Has(kHundredthFrames) ? 100 : 1;
    // Half of the smallest step is added for rounding: at 44100 Hz and 25 frames per second, half
    // a frame is 882 samples.
    double rest = std::abs(samples) + m_rate / (2 * stepsPerFrame * rates.exact) * kAlmostOne;

    // The true frame number plus the skipped ones is a label at 30 per second, turned back into
    // samples for the common split below. After 60.06 s, frame 1800 becomes 1802, which reads as
    // one minute and two frames. The tolerance admits both 29.97 and 30000/1001.
    if (std::abs(rates.exact - 29.97) <= 0.01 && (m_context.options & TTimeContext::kDropFrame)) {
        const double frames = rest * rates.exact / m_rate;
        rest = (frames + double(DroppedFrameNumbers(TruncateToInt64(frames)))) * m_rate / 30;
    } else if (rates.nominal != rates.exact) {
        // A timecode second lasts for the nominal number of frames: at 23.976, 1001 s hold 24000
        // frames and read as 1000 s.
        rest = rest * rates.exact / rates.nominal;
    }

    // Rounded before the split, so that 59.6 seconds carry into the minutes.
    if (Has(kNoFrames))
        rest = std::round(rest / m_rate) * m_rate;

    TTimecode time;
    if (ShowsTimecodeHours())
        time.hours = TakeUnits(rest, 3600 * m_rate);
    time.minutes = TakeUnits(rest, 60 * m_rate);
    time.seconds = TakeUnits(rest, m_rate);
    time.frames = TakeUnits(rest, m_rate / rates.exact);
    if (Has(kQuarterFrames | kHundredthFrames)) {
        const int count = Has(kHundredthFrames) ? 100 : 4;
        // The frame count is already fixed and cannot take a carry, so the cap ends quarters at 3
        // and hundredths at 99.
        time.subFrames = std::min<qint64>(TruncateToInt64(rest / (m_rate / (count * rates.exact)) + 0.5), count - 1);
    }
    return time;
}

void TTimeWriter::WriteTimecode(double samples)
{
    const TFrameRates rates = TimecodeFrameRates(m_flags, m_context);
    const TTimecode time = SplitTimecode(samples, rates);

    // Without units a zero field is needed as a place holder once a larger one has a value.
    bool largerFieldSet = false;
    const auto shows = [&](qint64 value) {
        const bool shown = !Has(kCompact) || value != 0 || (largerFieldSet && !Has(kUnits));
        largerFieldSet |= value != 0;
        return shown;
    };
    // These calls must go from the largest field to the smallest, since each records whether a
    // value was seen. With kCompact and no units, 1 h 0 mn 5 s keeps its zero minutes; with kUnits
    // they are left out.
    const bool hours = ShowsTimecodeHours() && shows(time.hours);
    const bool minutes = shows(time.minutes);
    const bool seconds = shows(time.seconds);
    const bool frames = !Has(kNoFrames) && shows(time.frames);
    const bool subFrames = Has(kQuarterFrames | kHundredthFrames) && shows(time.subFrames);

    const auto write = [&](const char* separator, qint64 value, int digits, const char* unit) {
        if (!Has(kUnits))
            m_text.Append(separator);
        WriteField(value, Has(kUnpadded) ? 0 : digits);
        if (Has(kUnits))
            m_text.Append(unit);
    };

    WriteSign(samples);
    // Folds the fields back into one frame number: at 25 frames per second, 1 mn 2 s and 3 frames
    // give 25 * 62 + 3 = 1553.
    if (Has(kAbsoluteFrames)) {
        const double wholeSeconds = 3600 * double(time.hours) + 60 * double(time.minutes) + double(time.seconds);
        if (frames)
            write("", time.frames + TruncateToInt64(rates.exact * wholeSeconds), 0, "fr ");
    } else {
        if (hours)
            write("", time.hours, 2, "h ");
        if (minutes)
            write(m_wroteField ? ":" : "", time.minutes, 2, "mn ");
        // The seconds step in when no field would be written, so that a compact zero still leaves
        // a text.
        if (seconds || !(hours || minutes || frames || subFrames))
            write(m_wroteField ? ":" : "", time.seconds, 2, "s ");
        if (frames) {
            // The highest frame number lies below the rate, hence the strict comparisons: a rate
            // of 1000 needs only three digits, for 999.
            const int digits = 1 + (rates.exact > 10) + (rates.exact > 100) + (rates.exact > 1e3) + (rates.exact > 1e4);
            write(Has(kColonBeforeFrames) ? ":" : ".", time.frames, digits, "fr ");
        }
    }
    if (subFrames)
        write(".", time.subFrames, Has(kHundredthFrames) ? 2 : 0, Has(kHundredthFrames) ? "hf" : "qf");
}

void TTimeWriter::WriteBarsAndBeats(double samples)
{
    const TMusicalTempo& tempo = m_context.tempo;
    const double wholeSamples = std::round(samples);
    const double ticksPerSecond = tempo.ticksPerBeat * tempo.beatsPerMinute / 60;
    // The tempo's own value counts for a quarter note, this one for the beat of the time
    // signature: 960 ticks with a beatWidth of 8 make 480.
    const double ticksPerBeat = 4.0 * tempo.ticksPerBeat / tempo.beatWidth;

    // Rounded to whole ticks before the split, so that a time just short of a bar carries into it.
    // At 120 beats per minute, 960 ticks and four quarter beats to a bar, 2 s are 3840 ticks: bar
    // 1, beat 0. Without kTicks a length reads 1:0, and a position, which counts from one, reads
    // 2.
    double rest = std::round(std::abs(wholeSamples) / m_rate * ticksPerSecond);
    const qint64 bar = TakeUnits(rest, tempo.beatsPerMeasure * ticksPerBeat);
    const qint64 beat = TakeUnits(rest, ticksPerBeat);
    const bool isPosition = Has(kMusicalPosition) && samples >= 0;
    const int origin = isPosition ? 1 : 0;

    WriteSign(wholeSamples);
    WriteField(bar + origin, 0);
    if (isPosition && beat == 0 && !Has(kTicks))
        return;
    m_text.Append(u':');
    WriteField(beat + origin, 0);
    if (Has(kTicks)) {
        const int digits =
            1 + (ticksPerBeat >= 10) + (ticksPerBeat >= 100) + (ticksPerBeat >= 1e3) + (ticksPerBeat >= 1e4);
        m_text.Append(u'.');
        WriteField(TruncateToInt64(std::round(rest)), ticksPerBeat < 1e5 ? digits : 0);
    }
}

} // namespace

TFrameRates TimecodeFrameRates(TTimeFlags flags, const TTimeContext& context)
{
    const auto whole = [](double rate) { return TFrameRates{rate, rate}; };
    // For 30 this gives about 29.97 real frames, while the timecode still counts 30 to its second.
    const auto pulledDown = [](double nominal) { return TFrameRates{nominal * 1000 / 1001, nominal}; };

    switch (FrameRateOf(flags)) {
    case EFrameRate::Fps1: return whole(1);
    case EFrameRate::Fps23_976: return pulledDown(24);
    case EFrameRate::Fps24: return whole(24);
    case EFrameRate::Fps24_975: return pulledDown(25);
    case EFrameRate::Fps25: return whole(25);
    case EFrameRate::Fps29_97: return pulledDown(30);
    case EFrameRate::Fps30: return whole(30);
    case EFrameRate::Fps50: return whole(50);
    case EFrameRate::Fps59_94: return pulledDown(60);
    case EFrameRate::Fps60: return whole(60);
    case EFrameRate::Fps75: return whole(75);
    case EFrameRate::Fps1000: return whole(1000);
    case EFrameRate::DvdAudio: {
        const double rate = WholeSampleRate(context);
        // The divisor grows with the rate, so that related rates share one frame rate: 48000 / 40,
        // 96000 / 80 and 192000 / 160 are all 1200.
        return whole(rate / (rate == 88200 || rate == 96000 ? 80 : rate == 176400 || rate == 192000 ? 160 : 40));
    }
    case EFrameRate::Custom: break;
    }

    if (context.exactFrameRate > 0)
        return {context.exactFrameRate,
                context.nominalFrameRate > 0 ? context.nominalFrameRate : context.exactFrameRate};
    LOG_NO_GO_ZONE_ONCE();
    // The default rates of 25 keep SplitTimecode from dividing by zero.
    return {};
}

template <class Char>
void TimeToString(Char* buffer, TTimeFlags flags, const TTimeContext& context, TNumberFormat format, double samples)
{
    TTimeWriter(flags, context, format).Write(samples).CopyTo(buffer);
}

// The template is defined here and not in the header, so a further character type needs its own
// instantiation.
template void TimeToString(char*, TTimeFlags, const TTimeContext&, TNumberFormat, double);
template void TimeToString(char16_t*, TTimeFlags, const TTimeContext&, TNumberFormat, double);

QString TimeToQString(TTimeFlags flags, const TTimeContext& context, TNumberFormat format, double samples)
{
    return TTimeWriter(flags, context, format).Write(samples).ToQString();
}
