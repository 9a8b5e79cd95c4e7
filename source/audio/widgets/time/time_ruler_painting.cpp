/*
 * Paints a time ruler and the ranges and marks on it. The pixel width of a label becomes a least
 * spacing in samples, that becomes a round step in the unit of the scale, and the ticks then walk
 * the multiples of that step, converted back to samples and to pixels. Clock and timecode step in
 * 1e-10 s, bars and beats in quarter notes or ticks, other kinds in samples. Lines and labels are
 * gathered in a cache before they are drawn. Painting the ranges is a separate call that uses the
 * same conversion from samples to pixels.
 */
#include "audio/widgets/time/time_ruler_painting.h"

#include "audio/widgets/time/time_ruler_format.h"
#include "base/texts/number_format.h"
#include "base/texts/time_texts.h"
#include "qtx/style/fonts/fonts.h"
#include "qtx/style/icons/skin_pixmaps.h"
#include "qtx/style/theme/color_theme.h"
#include "qtx/style/wave/wave_style.h"
#include "qtx/tool/painting/paint_cache.h"
#include "shell/transport/transport_config.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Times are whole counts of this unit, so adding steps causes no drift; 64 bits hold about 29
// years of it.
constexpr int64_t kUnitsPerSecond = 10'000'000'000LL; // 1e-10 s
constexpr int64_t kMillisecond = kUnitsPerSecond / 1000;
constexpr int64_t kMinute = 60 * kUnitsPerSecond;
constexpr int64_t kHour = 60 * kMinute;

// Kinds of a ruler beyond those of the time-format dialog.
constexpr int kUnitSamples = 3;
// Steps in samples, as kUnitSamples does; only LabelText turns them into bytes, through bpf.
constexpr int kUnitFileSize = 5;

// The bit by which kBarsAndBeatsWithTicks differs from kBarsAndBeats. It is the sign bit of the
// int that stores the flags, hence the casts to TTimeFlags before testing.
constexpr TTimeFlags kTicksFlag = 0x80000000u;
constexpr TTimeFlags kAbsoluteFramesFlag = 0x1000000u;
// Equals kClockWithUnits (961) with the bit 1024 added.
constexpr TTimeFlags kClockWithMicroseconds = 1985;

// Steps that look round on a clock, from 10 h down to 1000 units, which is 0.1 µs. Entries must be
// added in descending order, because Lookup relies on it.
std::vector<int64_t> MakeTimeSeries()
{
    std::vector<int64_t> series;
    for (int h = 10; h >= 1; --h)
        series.push_back(h * kHour);
    for (int m : {30, 20, 10, 5, 2, 1})
        series.push_back(m * kMinute);
    for (int s : {30, 20, 10, 5, 3, 2, 1})
        series.push_back(s * kUnitsPerSecond);
    for (int64_t decade = 100 * kMillisecond; decade >= 1000; decade /= 10)
        for (int f : {5, 3, 2, 1})
            series.push_back(f * decade);
    return series;
}

std::vector<int64_t> MakeDecimalSeries()
{
    std::vector<int64_t> series{10'000'000'000'000'000LL};
    // Dividing by 10 last keeps the factor 7.5 in whole numbers: the decade 100 gives 750, 500,
    // 300, 200 and 100. The list after the loop goes on from 50.
    for (int64_t decade = 1'000'000'000'000'000LL; decade >= 100; decade /= 10)
        for (int64_t f : {75, 50, 30, 20, 10})
            series.push_back(f * decade / 10);
    for (int64_t v : {50, 30, 20, 10, 5, 3, 2, 1})
        series.push_back(v);
    return series;
}

/// The smallest entry of a descending series not below the wanted value; the largest when none is.
int64_t Lookup(const std::vector<int64_t>& series, int64_t wanted)
{
    wanted = std::max<int64_t>(wanted, 1);
    if (wanted > series.front())
        return series.front();
    // Later entries that are still large enough replace earlier ones, so the last match wins: 7
    // looked up in the frame series ends at 10, because 5 is too small.
    int64_t found = series.front();
    for (int64_t entry : series)
        if (entry >= wanted)
            found = entry;
    return found;
}

const std::vector<int64_t>& TimeSeries()
{
    // Built on first use and then kept; the language runs this initialisation once even if several
    // threads arrive together.
    static const std::vector<int64_t> series = MakeTimeSeries();
    return series;
}

const std::vector<int64_t>& DecimalSeries()
{
    static const std::vector<int64_t> series = MakeDecimalSeries();
    return series;
}

const std::vector<int64_t>& FrameSeries()
{
    static const std::vector<int64_t> series{1000, 500, 300, 200, 100, 50, 30, 20, 10, 5, 3, 2, 1};
    return series;
}

int64_t FloorDiv(int64_t a, int64_t b)
{
    // C++ division truncates toward zero, so a negative quotient with a remainder needs one less:
    // -7 / 10 gives 0 and becomes -1. Positions left of zero depend on this to land on the right
    // multiple.
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

int64_t CeilDiv(int64_t a, int64_t b)
{
    // Rounds up by flooring the negated value: 7 over 3 is -FloorDiv(-7, 3) = 3.
    return -FloorDiv(-a, b);
}

bool IsBarsAndBeats(const TTimeRulerFormat& scale)
{
    return scale.unit == TTimeRulerFormat::kUnitBarsAndBeats;
}

bool WithTicks(const TTimeRulerFormat& scale)
{
    return TTimeFlags(scale.formatFlags) & kTicksFlag;
}

int64_t Rate(const TTimeRulerFormat& scale)
{
    // Drops a fraction of the rate and never goes below 1, so it can be used as a divisor.
    return std::max<int64_t>(1, int64_t(scale.timeBase.sampleRate));
}

/// Musical units per second: ticks, or quarter notes.
double MusicalPerSecond(const TTimeRulerFormat& scale)
{
    // At 120 beats per minute and 480 ticks per beat this gives 960 with ticks and 2 without.
    const TMusicalTempo& tempo = scale.timeBase.tempo;
    return tempo.beatsPerMinute / 60.0 * (WithTicks(scale) ? tempo.ticksPerBeat : 1);
}

/// A displayed position in samples in the units that the kind steps in.
int64_t ToUnits(const TTimeRulerFormat& scale, int64_t samples)
{
    switch (scale.unit) {
    case TTimeRulerFormat::kUnitClock:
    case TTimeRulerFormat::kUnitTimecode:
        // The product is formed in double because samples times 1e10 would soon overflow 64 bits.
        // The result is truncated, whereas ToSamples rounds to the nearest sample.
        return int64_t(double(samples) * double(kUnitsPerSecond) / double(Rate(scale)));
    case TTimeRulerFormat::kUnitBarsAndBeats:
        return std::llround(double(samples) / scale.timeBase.sampleRate * MusicalPerSecond(scale));
    default: return samples;
    }
}

int64_t ToSamples(const TTimeRulerFormat& scale, int64_t units)
{
    switch (scale.unit) {
    case TTimeRulerFormat::kUnitClock:
    case TTimeRulerFormat::kUnitTimecode:
        // Rounding matters here, as a step is seldom a whole number of samples: 1 ms at 44100 Hz
        // is 44.1 samples and becomes 44.
        return int64_t(std::floor(double(units) * double(Rate(scale)) / double(kUnitsPerSecond) + 0.5));
    case TTimeRulerFormat::kUnitBarsAndBeats:
        return std::llround(double(units) / MusicalPerSecond(scale) * scale.timeBase.sampleRate);
    default: return units;
    }
}

int64_t TimecodeStep(const TTimeRulerFormat& scale, int64_t wanted)
{
    // Absolute frames take decimal steps instead of those of a clock with its minutes and hours.
    const bool decimal = TTimeFlags(scale.timecodeFlags) & kAbsoluteFramesFlag;
    int64_t step = Lookup(decimal ? DecimalSeries() : TimeSeries(), wanted);
    if (step < kUnitsPerSecond) {
        const TFrameRates rates = TimecodeFrameRates(TTimeFlags(scale.formatFlags), scale.timeBase);
        // The length of one frame in units, 400,000,000 at 25 frames per second. Steps below a
        // second are fitted to it so that ticks fall on frames or on their parts; longer steps
        // stay as looked up.
        const int64_t frame = std::max<int64_t>(1, std::llround(double(kUnitsPerSecond) / rates.exact));
        if (step < frame) {
            const TTimeFlags word = TTimeFlags(scale.formatFlags);
            const int64_t part = word & TimeFlags::kQuarterFrames     ? frame / 4
                                 : word & TimeFlags::kHundredthFrames ? frame / 100
                                                                      : 0;
            // Rounds up to whole quarters or hundredths of a frame. When neither is shown, a tick
            // closer than one frame would repeat a label, so a whole frame is the least step.
            step = part > 0 ? CeilDiv(step, part) * part : frame;
        } else {
            // Rounds up to a round count of frames: at 25 frames per second 300 ms is 7.5 frames,
            // hence 8, and the series makes that 10 frames or 400 ms.
            step = Lookup(FrameSeries(), CeilDiv(step, frame)) * frame;
        }
    }
    // Never finer than ten samples, expressed in units.
    return std::max(step, 10 * kUnitsPerSecond / Rate(scale));
}

TRulerStep MusicalStep(const TTimeRulerFormat& scale, int64_t spacing)
{
    const TMusicalTempo& tempo = scale.timeBase.tempo;
    TRulerStep result{.step = 1, .subTicks = 10, .labelFormat = scale.formatFlags};
    if (WithTicks(scale)) {
        // Ticks are counted per quarter note, so the beat width scales them: with 480 ticks in 6/8
        // a beat is 240 and a bar 1440.
        const int64_t beat = std::max(1, 4 * tempo.ticksPerBeat / std::max(1, tempo.beatWidth));
        const int64_t bar = std::max<int64_t>(1, tempo.beatsPerMeasure * beat);
        const int64_t wanted = std::max<int64_t>(1, std::llround(double(spacing) / scale.timeBase.sampleRate *
                                                                 tempo.ticksPerBeat * tempo.beatsPerMinute / 60.0));
        // Steps prefer musical borders. With a beat of 240 and a bar of 1440, a wanted 700 gives 3
        // beats (720), a wanted 220 is looked up as 300 but held to one beat (240), and a wanted
        // 2000 gives 2 bars (2880).
        if (bar >= wanted) {
            if (beat < wanted)
                result.step = Lookup(DecimalSeries(), CeilDiv(wanted, beat)) * beat;
            else
                result.step = std::min(beat, Lookup(DecimalSeries(), wanted));
        } else {
            result.step = Lookup(DecimalSeries(), CeilDiv(wanted, bar)) * bar;
        }
        return result;
    }
    const int64_t beats = std::max(1, tempo.beatsPerMeasure);
    const int64_t wanted =
        std::max<int64_t>(1, std::llround(double(spacing) * tempo.beatsPerMinute / (60.0 * scale.timeBase.sampleRate)));
    // Inside a bar only a step that divides it is used, so that bar lines always get a tick. In
    // 4/4 a wanted 2 stays 2, a wanted 3 becomes the whole bar of 4, and a wanted 5 becomes two
    // bars, 8.
    if (beats >= wanted)
        result.step = beats % wanted == 0 ? wanted : beats;
    else
        result.step = Lookup(DecimalSeries(), CeilDiv(wanted, beats)) * beats;
    return result;
}

QString FileSizeText(int64_t bytes)
{
    struct TUnit {
        int64_t size;
        const char* name;
    };
    // Goes from the largest unit down and returns at the first that fits, so 1536 bytes read "1.50
    // KB". Smaller values drop through to plain bytes.
    for (const TUnit unit : {TUnit{1LL << 30, "GB"}, TUnit{1LL << 20, "MB"}, TUnit{1024, "KB"}})
        if (bytes >= unit.size)
            return QString::asprintf("%.2lf %s", double(bytes) / double(unit.size), unit.name);
    return QString::asprintf("%.2lf %s", double(bytes), "B");
}

QString LabelText(const TTimeRulerFormat& scale, int64_t u, int labelFormat)
{
    // File sizes ignore the ruler's offset; the other kinds add it back to u, which counts from
    // the real start.
    if (scale.unit == kUnitFileSize)
        return u == 0 ? QStringLiteral("0") : FileSizeText(u * scale.bpf);
    // Bars are counted from one, so the origin of a musical ruler reads "1".
    if (u + scale.offset == 0)
        return IsBarsAndBeats(scale) ? QStringLiteral("1") : QStringLiteral("0");
    const TNumberFormat options = scale.unit == kUnitSamples ? NumberFormat::kGroupDigits : 0;
    return TimeToQString(TTimeFlags(labelFormat), scale.timeBase, options, double(u + scale.offset));
}

int XOf(const TRulerZoom& zoom, int64_t distance)
{
    // A positive pixelsPerSample means zoomed in; otherwise samplesPerPixel applies, held to at
    // least 1. That division truncates toward zero, so distances just left of the origin also give
    // 0.
    if (zoom.pixelsPerSample > 0)
        return int(distance * zoom.pixelsPerSample);
    return int(distance / std::max<int64_t>(1, zoom.samplesPerPixel));
}

} // namespace

int RulerLabelWidth(const QPainter& painter, int formatWord)
{
    // Measures a wide specimen text instead of real labels, so the step does not change while
    // scrolling. The width is that of the painter's current font, which must therefore be set
    // beforehand.
    const TTimeFlags word = TTimeFlags(formatWord);
    const char* sample = "24 h 24 mn 24 s 240 ms";
    if (word & TimeFlags::kTimecode) {
        if (word & TimeFlags::kUnits)
            sample = (word & (TimeFlags::kQuarterFrames | TimeFlags::kHundredthFrames)) ? "24h 24mn 24s 240fr 00hf"
                                                                                        : "24h 24mn 24s 240fr";
        else
            sample = "00.00.00.000.00";
    } else if (word & TimeFlags::kSamples) {
        sample = "8 000 000 000 smp";
    } else if (word & TimeFlags::kMusical) {
        sample = "000 000.000.0000";
    }
    return painter.fontMetrics().size(Qt::TextSingleLine, QString::fromLatin1(sample)).width();
}

TRulerStep ChooseRulerStep(const TTimeRulerFormat& scale, int64_t spacing)
{
    TRulerStep result{.step = 1, .subTicks = 10, .labelFormat = scale.formatFlags};
    switch (scale.unit) {
    case TTimeRulerFormat::kUnitClock:
    case TTimeRulerFormat::kUnitTimecode: {
        const int64_t wanted = int64_t(double(spacing) * double(kUnitsPerSecond) / double(Rate(scale)));
        if (scale.unit == TTimeRulerFormat::kUnitClock) {
            result.step = Lookup(TimeSeries(), wanted);
            // Below a millisecond the usual clock labels would repeat, so the finer format takes
            // over. The comparison is with the whole word, so a compact clock keeps its own
            // format.
            if (TTimeFlags(scale.formatFlags) == TTimeRulerFormat::kClockWithUnits && result.step < kMillisecond)
                result.labelFormat = int(kClockWithMicroseconds);
        } else {
            result.step = TimecodeStep(scale, wanted);
        }
        // One hour or one minute splits into six parts of 10 min or 10 s; other steps split into
        // ten.
        result.subTicks = result.step == kHour || result.step == kMinute ? 6 : 10;
        break;
    }
    case TTimeRulerFormat::kUnitBarsAndBeats: return MusicalStep(scale, spacing);
    default:
        result.step = Lookup(DecimalSeries(), spacing);
        // A step under ten samples gets one part per sample, since finer ticks would fall between
        // samples.
        result.subTicks = result.step < 10 ? int(result.step) : 10;
        break;
    }
    return result;
}

void PaintTimeRuler(const TTimeRulerDescription& description, QPainter& painter, int64_t firstSample, const QRect& rect,
                    const QRect* clip, std::vector<int>* tickPositions)
{
    // These early exits come before the painter is saved, so they need no restore; they also leave
    // tickPositions as it was.
    if (rect.isEmpty() || !description.scale || !description.zoom)
        return;
    if (clip && (clip->bottom() < rect.top() || clip->top() > rect.bottom()))
        return;
    painter.save();
    if (clip)
        painter.setClipRect(*clip, Qt::IntersectClip);
    // TODO(montage): add every major tick to the montage's magnet array as a snap point once the montage has one.
    if (tickPositions)
        tickPositions->clear();
    // The cache outlives this call, so what an earlier paint left in it must be cleared first.
    TThreadPaintCache& cache = GetThreadPaintCache();
    cache.lines.clear();
    cache.secondLines.clear();
    cache.labels.Clear();

    const TTimeRulerFormat& scale = *description.scale;
    const TRulerZoom& zoom = *description.zoom;
    const auto& colors = GetColorTheme().editArea;
    const bool themeBackground = (description.style & TTimeRulerDescription::kThemeBackground) &&
                                 !(description.style & TTimeRulerDescription::kOwnColors);
    if (themeBackground) {
        painter.fillRect(rect, colors.rulerBackground);
        painter.setPen(QApplication::palette().color(QPalette::Dark));
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    } else if (description.backgroundColor.alpha() != 0) {
        painter.fillRect(rect, description.backgroundColor);
    }

    // The font has to be set before the label width is measured, and the baseline below uses its
    // metrics too.
    painter.setFont(TAutoSetting_Fonts::GetFont(EFontId(description.fontId)));
    const int labelWidth = RulerLabelWidth(painter, scale.formatFlags);
    // Samples that one label covers, rounded up when zoomed in: 100 pixels at 8 pixels per sample
    // need 13 samples. At 256 samples per pixel they cover 25,600.
    int64_t spacing = zoom.pixelsPerSample > 0 ? (labelWidth + zoom.pixelsPerSample - 1) / zoom.pixelsPerSample
                                               : int64_t(labelWidth) * zoom.samplesPerPixel;
    spacing = std::max<int64_t>(spacing, 5);
    const TRulerStep step = ChooseRulerStep(scale, spacing);

    // Starts on a multiple of the step at least one step before the view, so the tick left of the
    // edge is included: with a step of 10 and a first position of 25 it starts at 10. Multiples
    // are taken with the offset applied, which keeps ticks on round displayed values.
    const int64_t startUnits = FloorDiv(ToUnits(scale, firstSample + scale.offset) - step.step, step.step) * step.step;
    const double stepPixels = zoom.pixelsPerSample > 0 ? double(ToSamples(scale, step.step)) * zoom.pixelsPerSample
                                                       : double(ToSamples(scale, step.step)) /
                                                             double(std::max<int64_t>(1, zoom.samplesPerPixel));
    const int h = description.height;
    const int b = rect.bottom();
    const bool twins = description.style & TTimeRulerDescription::kThemeBackground;
    // Lines end one pixel above the bottom, where the theme's border line runs.
    const auto addLine = [&](int x, int top) {
        cache.lines.emplace_back(x, top, x, b - 1);
        if (twins)
            cache.secondLines.emplace_back(x + 1, top, x + 1, b - 1);
    };

    int jump = 0;
    if (description.labelMode == 1)
        jump = description.fontId == int(EFontId::Large) ? -4 : -2;
    else if (description.fontId == int(EFontId::Large) || (description.fontId == int(EFontId::Medium) && h != 18))
        jump = -1;
    // Puts the foot of the text about two thirds down, above the minor ticks; a negative jump
    // lifts it further.
    const int baseline = rect.top() + h - h / 3 + jump - painter.fontMetrics().descent();

    bool havePrevious = false;
    int previousX = 0;
    int64_t previousU = 0;
    const int n = std::max(1, step.subTicks);
    // A label that starts left of the ruler still shows its tail.
    const double leftLimit = rect.left() - 1.5 * stepPixels;
    // The cap only guards against a degenerate zoom; a ruler has a few dozen ticks.
    for (int64_t units = startUnits, guard = 0; guard < 100'000; units += step.step, ++guard) {
        // Each tick is converted from its exact unit count, so the rounding to samples does not
        // build up along the ruler.
        const int64_t u = ToSamples(scale, units) - scale.offset;
        // Without an offset nothing exists before zero; with one, the ruler goes on into negative
        // positions.
        if (scale.offset == 0 && u < 0)
            continue;
        const int x = rect.left() + XOf(zoom, u - firstSample);
        if (!(x > leftLimit))
            continue;
        // A tick is drawn one round late, because its minor ticks need the position of the next
        // one.
        if (havePrevious) {
            addLine(previousX, b - h + 1);
            for (int j = 1; j < n; ++j) {
                // Interpolating between both ends spreads the remainder: 95 pixels in ten parts
                // give 9, 19, 28, 38 and so on, with no gap at the end.
                const int sx = previousX + j * (x - previousX) / n;
                // An even split has a taller tick halfway, the fifth of ten or the third of six.
                const bool middle = n % 2 == 0 && n >= 4 && j == n / 2;
                addLine(sx, middle ? b - h / 3 : b - h / 5);
            }
            if (tickPositions && previousX >= 0)
                tickPositions->push_back(previousX);
            if (previousX <= rect.right()) {
                const QString text = LabelText(scale, previousU, step.labelFormat);
                if (!text.isEmpty())
                    cache.labels.Append(QPoint(previousX + 3, baseline), text);
            }
            // Leaves only after the interval that crosses the right edge has been drawn, so its
            // visible part has minor ticks.
            if (x > rect.right())
                break;
        }
        havePrevious = true;
        previousX = x;
        previousU = u;
    }

    const bool own = description.style & TTimeRulerDescription::kOwnColors;
    painter.setPen(own ? description.tickColor : colors.rulerTicks);
    painter.drawLines(cache.lines.data(), int(cache.lines.size()));
    painter.setPen(own ? description.textColor : colors.rulerTicks);
    for (const TPaintLabelList::TLabel& label : cache.labels.Labels())
        painter.drawText(label.position, label.text);
    painter.restore();
}

void PaintRulerRanges(QPainter& painter, const TRulerRanges& ranges, int64_t firstVisible, int64_t lastVisible,
                      const TRulerZoom& zoom, const QRect& rect, const TWaveStyle& style)
{
    const auto& colors = GetColorTheme().editArea;
    // Positions before the view are held at x 0, so a result is never negative.
    const auto xOf = [&](int64_t sample) { return std::max(0, XOf(zoom, sample - firstVisible)); };
    const auto fill = [&](int64_t from, int64_t to, int top, int bottom, const QBrush& brush) {
        // Clipping in samples comes first, so a range wholly out of view ends up reversed and is
        // dropped. Equal ends still fill one pixel column, as both corners belong to the
        // rectangle.
        from = std::max(from, firstVisible);
        to = std::min(to, lastVisible);
        if (to < from)
            return;
        const int x0 = xOf(from), x1 = std::min(xOf(to), rect.right());
        painter.fillRect(QRect(QPoint(x0, top), QPoint(x1, bottom)), brush);
    };
    const bool rolls = TransportSettings::ShowPlaybackRollTimes();

    if (TransportSettings::ShowPlaybackRange() && ranges.playbackStart <= ranges.playbackEnd &&
        ranges.playbackEnd >= firstVisible && ranges.playbackStart <= lastVisible) {
        fill(ranges.playbackStart, ranges.playbackEnd, rect.top(), rect.bottom(), colors.rulerRange);
        if (rolls) {
            const QBrush dense(colors.rulerRange, Qt::Dense5Pattern);
            // A roll of zero is skipped here because fill would still paint one column for it.
            if (ranges.playbackPreRoll != 0)
                fill(ranges.playbackStart - ranges.playbackPreRoll, ranges.playbackStart, rect.top(), rect.bottom(),
                     dense);
            if (ranges.playbackPostRoll != 0)
                fill(ranges.playbackEnd, ranges.playbackEnd + ranges.playbackPostRoll, rect.top(), rect.bottom(),
                     dense);
        }
        painter.setPen(colors.rulerRangeSeparator);
        // Edges are drawn over the fills, and only when they are in view; otherwise a clipped
        // range would seem to end at the border.
        for (int64_t edge : {ranges.playbackStart, ranges.playbackEnd})
            if (edge >= firstVisible && edge <= lastVisible)
                painter.drawLine(xOf(edge), rect.top(), xOf(edge), rect.bottom());
    }

    // With no mark the value is -1, which no column from xOf can equal, so the comparison with x0
    // below holds.
    const int markX = ranges.positionMark >= 0 ? xOf(ranges.positionMark) : -1;
    if (ranges.secondStart <= ranges.secondEnd) {
        const int x0 = xOf(ranges.secondStart), x1 = std::min(xOf(ranges.secondEnd), rect.right());
        painter.fillRect(QRect(QPoint(x0, rect.top() + 1), QPoint(x1, rect.bottom())), colors.rulerCorrectionScanRange);
        painter.setPen(colors.rulerCorrectionScanRangeSeparator);
        painter.drawLine(x1, rect.top(), x1, rect.bottom());
        // The start line is left out where the mark stands, since a full line would close the gap
        // in the mark's own broken line.
        if (x0 != markX)
            painter.drawLine(x0, rect.top(), x0, rect.bottom());
    }

    if (ranges.positionMark >= 0) {
        painter.setPen(colors.rulerCorrectionScanRangeSeparator);
        // The mark is a vertical line with its middle third replaced by a tip pointing right. From
        // top 0 to bottom 19, t is 6: the line covers 1 to 7 and 12 to 18, and the tip lies 4.2
        // pixels to the right at height 9.
        const int t = (rect.bottom() - rect.top() - 1) / 3;
        const int upperEnd = rect.top() + 1 + t, lowerStart = rect.bottom() - 1 - t;
        painter.drawLine(markX, rect.top() + 1, markX, upperEnd);
        painter.drawLine(markX, lowerStart, markX, rect.bottom() - 1);
        const QPointF tip(markX + 0.7 * t, (rect.top() + rect.bottom()) / 2);
        painter.drawLine(tip, QPointF(markX, upperEnd));
        painter.drawLine(tip, QPointF(markX, lowerStart));
    }

    if (TransportSettings::ShowPlaybackAnchor() && ranges.playbackAnchor >= firstVisible &&
        ranges.playbackAnchor <= lastVisible) {
        const QPixmap anchor = GetSkinPixmapByName(QStringLiteral("anchor_hint 7"));
        if (rolls) {
            const QBrush dense(style.cpr, Qt::Dense5Pattern);
            // Anchor rolls lie in a strip beneath the ruler, as tall as the pixmap, so the painter
            // must be able to draw below rect.
            const int top = rect.bottom(), bottom = rect.bottom() + anchor.height();
            if (ranges.anchorPreRoll != 0)
                fill(ranges.playbackAnchor - ranges.anchorPreRoll, ranges.playbackAnchor, top, bottom, dense);
            if (ranges.anchorPostRoll != 0)
                fill(ranges.playbackAnchor, ranges.playbackAnchor + ranges.anchorPostRoll, top, bottom, dense);
        }
        const int x = xOf(ranges.playbackAnchor);
        // Centred on the anchor's column and hung from the ruler's bottom edge, over the rolls.
        painter.drawPixmap(x - anchor.width() / 2, rect.bottom(), anchor);
    }
}
