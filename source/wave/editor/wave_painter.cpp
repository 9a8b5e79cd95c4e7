/*
 * Paints the channels of a wave with their backgrounds, selection and decorations, or, with
 * levelOutput set, reports how high the wave reaches instead of drawing it. paintWaveChannels
 * first fills a TPaintGeometry that the helpers share, then asks buildWavePhoto for peak columns.
 * The zoom picks the painter: PaintZoomedIn from two pixels per sample, PaintFewSamples up to
 * eight samples per pixel, PaintMinMax beyond that. The first two work in logical columns, the
 * last one in device columns, and the photo is requested to match. Decorations and the peak file
 * message come last, so they lie on top.
 */
#include "wave/editor/wave_painter.h"

#include "audio/values/wave_preferences.h"
#include "base/math/curves.h"
#include "qtx/style/fonts/fonts.h"
#include "qtx/style/wave/wave_style.h"
#include "wave/document/wave.h"
#include "wave/editor/wave_photo.h"
#include "wave/editor/wave_zoning.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPixmapCache>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Worked out once per paint, before any helper runs. Per-channel data is indexed by position among
// the shown channels; only the entries of `channels` are real channel numbers.
struct TPaintGeometry {
    QRect clip;
    QVarLengthArray<uint8_t, 64> channels; ///< Channel numbers in ascending order.
    // Indexed by position, with at least two entries even for a single channel.
    QVarLengthArray<float, 64> gains;
    // True when the photo has one column per logical pixel, false when it has one per device
    // pixel.
    bool sampleMode = false;
    int firstX = 0;
    int lastX = 0;
    // Device pixels per logical pixel.
    double ratio = 1;
    // An end before the start stands for no selection.
    int selFirst = 0, selLast = -1; ///< Logical, clamped.
    int64_t firstSample = 0;
    int64_t lastSample = -1;
    int64_t hatchFromX = -1; ///< First column beyond the end of the audio, or -1.
};

// An invalid QColor would otherwise paint as opaque black, so an unset style colour counts as
// nothing to draw.
bool Transparent(const QColor& colour)
{
    return !colour.isValid() || colour.alpha() == 0;
}

// Mode 1 applies pan and master gain, but pan only with a law of 0 or more and exactly two
// channels. Otherwise modes 1 and 2 apply the master gain alone, and other modes leave each gain
// at 1.
void ComputeGains(const TWavePaintRequest& r, TPaintGeometry& g)
{
    const int n = std::max(2, int(g.channels.size()));
    g.gains.resize(n);
    std::fill(g.gains.begin(), g.gains.end(), 1.0f);
    if (r.gainMode == 1 && r.panLaw >= 0 && g.channels.size() == 2) {
        const float p = r.panValue;
        float first = p, second = p;
        // A pan value of 1 is the centre and leaves both channels at 1 under every law.
        if (p != 1.0f) {
            // Maps pan 0, 1 and 2 to the angles 0, 45 and 90 degrees.
            const double angle = (p - 1) * kPi / 4 + kPi / 4;
            switch (r.panLaw) {
            // Lowers one side and never raises the other: pan 1.5 gives 1 and 0.5.
            case 0:
                first = std::min(p, 1.0f);
                second = p < 1 ? 1.0f : 2 - p;
                break;
            case 1:
                // The factor of root two brings the centre to 1; at pan 2 the first channel
                // reaches about 1.41 and the second 0.
                first = float(std::sqrt(2.0) * std::sin(angle));
                second = float(std::sqrt(2.0) * std::cos(angle));
                break;
            case 2:
                // Raises the favoured side by two thirds of the pan offset while the other falls
                // by all of it: pan 1.5 gives about 1.33 and 0.5.
                first = p > 1 ? (p - 1) * 0.6666667f + 1 : p;
                second = p < 1 ? (1 - p) * 0.6666667f + 1 : 2 - p;
                break;
            // The first gain stays at the pan value, so pan 1.5 gives 1.5 and 0.5.
            default: second = 2 - p; break;
            }
        }
        g.gains[0] = first * r.masterGain;
        g.gains[1] = second * r.masterGain;
        for (int i = 2; i < n; ++i)
            g.gains[i] *= r.masterGain;
    } else if (r.gainMode == 1 || r.gainMode == 2) {
        std::fill(g.gains.begin(), g.gains.end(), r.masterGain);
    }
}

// A non-negative fixed index gives all channels the same colours; otherwise the position picks the
// entry.
const TWaveChannelColors& Entry(const TWavePaintRequest& r, int position)
{
    return r.style->Channel(r.fixedStyleIndex < 0 ? position : r.fixedStyleIndex);
}

// The selection bits are tested by position, not by channel number. The limit of 64 comes before
// the shift, which is undefined for wider distances.
bool Selected(const TWavePaintRequest& r, const TPaintGeometry& g, int position)
{
    return g.selLast >= g.selFirst && position < 64 && (r.selectedChannels & (uint64_t(1) << position));
}

// The bottom row is left out of the rectangle, since the separator runs there; the last channel
// reaches down to z.bottom.
QRect ChannelRect(const TWaveZoning& z, int position, const QRect& clip)
{
    const int top = z.AreaTop(position);
    const int bottom = position == z.AreaCount() - 1 ? z.bottom : int(z.areas[position].bottom);
    return QRect(clip.left(), top, clip.width(), bottom - top);
}

void PaintSeparators(const TWavePaintRequest& r, const TPaintGeometry& g)
{
    const TWaveZoning& z = *r.zoning;
    // Areas of 32 pixels or less get no separators; PaintAxes has the same limit for its lines.
    if (z.bottom - z.top <= 32 || Transparent(r.style->ccs))
        return;
    QPainter& p = *r.painter;
    p.setPen(
        QPen(r.style->ccs, r.hostKind == kHostMontageClip ? 1 : g.ratio, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    for (int i = 0; i + 1 < int(g.channels.size()) && i < z.AreaCount(); ++i) {
        const int y = z.areas[i].bottom;
        // z.right is exclusive, so the wave editor's line fills the full width; other hosts leave
        // one column free at each side.
        if (r.hostKind == kHostWaveEditor)
            p.drawLine(z.left, y, z.right - 1, y);
        else
            p.drawLine(z.left + 1, y, z.right - 2, y);
    }
}

void FillGradient(QPainter& p, const QRect& rect, const QColor& top, const QColor& bottom)
{
    if (rect.isEmpty())
        return;
    // Equal ends give the same picture as a plain fill, without building a gradient.
    if (top == bottom) {
        p.fillRect(rect, top);
        return;
    }
    QLinearGradient gradient(0, rect.top(), 0, rect.bottom());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    p.fillRect(rect, gradient);
}

void PaintBackgrounds(const TWavePaintRequest& r, const TPaintGeometry& g)
{
    const TWaveZoning& z = *r.zoning;
    QPainter& p = *r.painter;
    for (int i = 0; i < int(g.channels.size()) && i < z.AreaCount(); ++i) {
        const TWaveChannelColors& c = Entry(r, i);
        // Starts one row below the previous area's bottom and stops short of its own. The
        // separators are already painted when the backgrounds come, and this keeps their rows
        // uncovered.
        const int top = i == 0 ? z.top : z.areas[i - 1].bottom + 1;
        const int bottom = i == z.AreaCount() - 1 ? z.bottom : int(z.areas[i].bottom);
        const QRect rect(g.clip.left(), top, g.clip.width(), bottom - top);
        if (Selected(r, g, i)) {
            // The selected channel is filled in three slices, each cut to the channel's rectangle;
            // a slice of zero width draws nothing.
            const QRect before(rect.left(), top, g.selFirst - rect.left(), rect.height());
            const QRect inside(g.selFirst, top, g.selLast - g.selFirst + 1, rect.height());
            const QRect after(g.selLast + 1, top, rect.right() - g.selLast, rect.height());
            FillGradient(p, before & rect, c.bac.nor, c.bab.nor);
            FillGradient(p, inside & rect, c.bac.sel, c.bab.sel);
            FillGradient(p, after & rect, c.bac.nor, c.bab.nor);
        } else {
            FillGradient(p, rect, c.bac.nor, c.bab.nor);
        }
    }
}

void PaintCentredText(const TWavePaintRequest& r)
{
    if (r.noText || r.centredText.isEmpty())
        return;
    const TWaveZoning& z = *r.zoning;
    QPainter& p = *r.painter;
    p.setPen(r.style->cna.darker(130));
    p.setFont(TAutoSetting_Fonts::GetFont(EFontId::Default));
    // With several channels the text is centred in the first one only, so it does not sit across a
    // separator.
    const int bottom = z.AreaCount() > 1 ? int(z.areas[0].bottom) : z.bottom;
    p.drawText(QRect(z.left, z.top, z.right - z.left, bottom - z.top), Qt::AlignCenter | Qt::TextSingleLine,
               r.centredText);
}

void PaintAxes(const TWavePaintRequest& r, const TWaveChannelColors& c, int position, int centre)
{
    const TWaveZoning& z = *r.zoning;
    if (z.bottom - z.top <= 32)
        return;
    QPainter& p = *r.painter;
    if (!Transparent(c.cax)) {
        // Bit 4 widens the line to 3 pixels, here and in the flags for the half-height lines,
        // where bit 2 turns the lines on.
        p.setPen(QPen(c.cax, (c.sax & 4) ? 3 : 1));
        p.drawLine(z.left + 1, centre, z.right - 2, centre);
    }
    if ((c.shx & 2) && !Transparent(c.chx)) {
        const TChannelArea& a = z.areas[position];
        p.setPen(QPen(c.chx, (c.shx & 4) ? 3 : 1));
        // The distance from the middle grows with the vertical zoom, as the wave does, while the
        // offset is already in `centre`. With the middle at 100, the quarter at 75 and zoom 2, the
        // upper line lies 50 pixels above the centre.
        for (int y : {centre + int(std::lround((a.quarterY - a.middleY) * r.verticalZoom)),
                      centre + int(std::lround((a.threeQuarterY - a.middleY) * r.verticalZoom))})
            p.drawLine(z.left + 1, y, z.right - 2, y);
    }
}

struct TChannelPens {
    QPen wave, outline, selWave, selOutline;
    bool drawOutline = false;
};

// The columns of one channel, repeating the last one past the end of the photo.
struct TColumnSource {
    const TPeakColumn* columns = nullptr;
    int count = 0;
    // Needs at least one column: with a count of 0 the index still becomes 0 and that column is
    // read.
    TPeakPair At(int i) const { return ReadPeakColumn(columns[std::clamp(i, 0, std::max(0, count - 1))]); }
};

// A polyline drawn in one pen outside the selection and in another inside it; each run carries the next point so
// that the runs join.
template <typename TPoint>
class TSplitPolyline {
public:
    TSplitPolyline(QPainter& painter, const QPen& outside, const QPen& inside)
        : m_painter(painter), m_outsidePen(outside), m_insidePen(inside)
    {
    }
    // The runs still open are drawn only here, so the object must be destroyed while the painter
    // still has the clip and hints meant for the line.
    ~TSplitPolyline()
    {
        Flush(m_outside, m_outsidePen);
        Flush(m_inside, m_insidePen);
    }

    // When the side changes, the new point first ends the other run and then starts its own. For A
    // and B outside and C inside, the outside pen draws A-B-C and the inside run begins at C, so a
    // crossing segment takes the pen of the side it leaves.
    void Add(const TPoint& point, bool inside)
    {
        QVector<TPoint>& other = inside ? m_outside : m_inside;
        if (!other.isEmpty()) {
            other << point;
            Flush(other, inside ? m_outsidePen : m_insidePen);
        }
        (inside ? m_inside : m_outside) << point;
    }

private:
    void Flush(QVector<TPoint>& part, const QPen& pen)
    {
        // A run of a single point has no segment to draw and is dropped, as is one with a fully
        // transparent pen.
        if (part.size() > 1 && pen.color().alpha() > 0) {
            m_painter.setPen(pen);
            m_painter.drawPolyline(part.constData(), int(part.size()));
        }
        part.clear();
    }

    QPainter& m_painter;
    QPen m_outsidePen, m_insidePen;
    QVector<TPoint> m_outside, m_inside;
};

// Dots are kept in the global pixmap cache, since one paint may need the same one for many
// samples.
QPixmap Dot(int diameter, const QColor& colour, int variant)
{
    // Diameter, colour and variant each add eight hex digits, lowest first. The fixed width keeps
    // different combinations from running into the same key.
    QString key = QStringLiteral("SmpBullet");
    for (uint32_t value : {uint32_t(diameter), uint32_t(colour.rgba()), uint32_t(variant)})
        for (int digit = 0; digit < 8; ++digit)
            key += QChar("0123456789abcdef"[(value >> (4 * digit)) & 15]);
    QPixmap dot;
    if (QPixmapCache::find(key, &dot))
        return dot;
    dot = QPixmap(diameter, diameter);
    dot.fill(Qt::transparent);
    QPainter p(&dot);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QColor fill = colour;
    // The dot is always drawn with alpha 150, whatever alpha the colour has.
    fill.setAlpha(150);
    p.setBrush(fill);
    p.drawEllipse(QRect(0, 0, diameter - 1, diameter - 1));
    // The painter has to let go of the pixmap before it is copied into the cache.
    p.end();
    QPixmapCache::insert(key, dot);
    return dot;
}

// Draws up to three layers: a staircase of the sample values, a smooth curve through them and a
// dot per sample. Each sample fills pixelsPerSample columns, so that value must not be 0 here.
void PaintZoomedIn(const TWavePaintRequest& r, const TPaintGeometry& g, const TColumnSource& source, int position,
                   int centre, double k, const TChannelPens& pens)
{
    QPainter& p = *r.painter;
    const TWaveZoning& z = *r.zoning;
    const int pps = r.zoom.pixelsPerSample;
    const bool selected = Selected(r, g, position);
    const bool curve = gWavePreferences.interpolatedWaveZoomedCurve;
    QVector<QPoint> stairs;
    QVector<QPointF> knots;
    QVector<QPoint> centres;
    // Heights are held to 100 pixels beyond the area, so strong zoom or gain gives no extreme
    // coordinates; the channel's clip hides what lies outside.
    const int low = z.top - 100, high = z.bottom + 100;
    int previous = 0;
    // Without a wave there is no end to respect.
    const int64_t audioEnd = r.wave ? r.wave->GetLength() : INT64_MAX;
    for (int x = g.firstX, i = 0; x <= g.lastX; ++x, ++i) {
        const int y = std::clamp(centre - int(source.At(i).max * k), low, high);
        // Repeating the old height at the new column makes the step vertical instead of slanted.
        if (i > 0)
            stairs << QPoint(x, previous);
        stairs << QPoint(x, y);
        previous = y;
        // The first column lies on a sample boundary, so each multiple of pps starts a new sample:
        // at 4 pixels per sample, columns 0, 4 and 8 start samples 0, 1 and 2.
        if (i % pps == 0) {
            const int64_t sample = g.firstSample + i / pps;
            // Columns past the audio repeat the last value or hold none of its samples, so they
            // get no dot and no curve knot.
            if (sample < audioEnd) {
                centres << QPoint(x + pps / 2, y);
                knots << QPointF(x + pps / 2, y);
            }
        }
    }
    p.setRenderHint(QPainter::Antialiasing, true);
    // Takes the selection bounds as arguments because the staircase and the curve place a sample
    // at different columns.
    auto drawSplit = [&](const auto& points, double bound0, double bound1, double width) {
        using TPoint = typename std::decay_t<decltype(points)>::value_type;
        QPen outlinePen = pens.outline, selectedPen = pens.selWave;
        outlinePen.setWidthF(width);
        selectedPen.setWidthF(width);
        TSplitPolyline<TPoint> line(p, outlinePen, selectedPen);
        for (const TPoint& point : points)
            line.Add(point, selected && point.x() >= bound0 && point.x() <= bound1);
    };
    // With the curve on, the staircase appears only above 10 pixels per sample, and thinner, so
    // that the curve stands out.
    if (!curve || pps > 10)
        drawSplit(stairs, g.selFirst, g.selLast, curve ? 0.7 : 1.0);
    if (curve && knots.size() >= 2) {
        TCubicSpline spline;
        spline.Build(knots);
        QVector<QPointF> points;
        // Asks for one point per pixel from the first knot to the last, both included: knots from
        // 2 to 10 give 9 points.
        spline.Evaluate(int(knots.back().x() - knots.front().x()) + 1, points);
        const double width = pps < 8 ? 1.0 : pps < 16 ? 1.5 : 2.0;
        // The knots lie half a sample right of the sample's first column, so the bounds move
        // along, by 5 columns at 8 pixels per sample.
        drawSplit(points, g.selFirst + pps / 2 + 1, g.selLast + pps / 2 + 1, width);
    }
    if (curve && pps > 2) {
        // Steps with the zoom: 4 pixels wide for 3 to 5 pixels per sample, 6 up to 11, 8 up to 19
        // and 10 from 20.
        const int diameter = pps > 19 ? 10 : pps > 11 ? 8 : pps > 5 ? 6 : 4;
        const TWaveChannelColors& c = Entry(r, position);
        const QPixmap normal = Dot(diameter, r.highlight ? c.wao.hil : c.wao.nor, 0);
        const QPixmap inSelection = Dot(diameter, c.wav.sel, 1);
        for (const QPoint& point : centres) {
            // The dot's left edge, not its centre, is compared with the selection.
            const int left = point.x() - diameter / 2;
            const bool in = selected && left >= g.selFirst && left <= g.selLast;
            p.drawPixmap(left, point.y() - diameter / 2, in ? inSelection : normal);
        }
    }
}

// Joins the columns into one zigzag line, each column giving its maximum and then its minimum.
void PaintFewSamples(const TWavePaintRequest& r, const TPaintGeometry& g, const TColumnSource& source, int position,
                     int centre, double k, const TChannelPens& pens)
{
    QPainter& p = *r.painter;
    const TWaveZoning& z = *r.zoning;
    // At one sample per pixel maximum and minimum are the same value, so one point per column is
    // enough.
    const bool single = r.zoom.wholeSamplesPerPixel <= 1;
    const bool selected = Selected(r, g, position);
    p.setRenderHint(QPainter::Antialiasing, r.zoom.wholeSamplesPerPixel <= 2);
    const int low = z.top - 100, high = z.bottom + 100;
    QPen outlinePen = pens.outline, selectedPen = pens.selWave;
    outlinePen.setWidthF(1.0);
    selectedPen.setWidthF(1.0);
    TSplitPolyline<QPoint> line(p, outlinePen, selectedPen);
    QPoint last;
    // Runs one column past the end and repeats the last height there, so the line reaches the
    // right edge.
    for (int x = g.firstX, i = 0; x <= g.lastX + 1; ++x, ++i) {
        QVarLengthArray<QPoint, 2> points;
        if (x > g.lastX) {
            points << QPoint(x, last.y());
        } else {
            const TPeakPair v = source.At(i);
            points << QPoint(x, std::clamp(centre - int(v.max * k), low, high));
            if (!single)
                points << QPoint(x, std::clamp(centre - int(v.min * k), low, high));
        }
        const bool in = selected && x >= g.selFirst && x <= g.selLast;
        for (const QPoint& point : points) {
            line.Add(point, in);
            last = point;
        }
    }
}

// Draws one vertical line per device column from maximum to minimum. Here x counts device pixels
// while y stays logical, so the painter is scaled horizontally only.
void PaintMinMax(const TWavePaintRequest& r, const TPaintGeometry& g, const TColumnSource& source, int position,
                 int centre, double k, const TChannelPens& pens, const QRect& channelRect)
{
    QPainter& p = *r.painter;
    const TWaveZoning& z = *r.zoning;
    const int low = z.top - 100, high = z.bottom + 100;
    // At ratio 2, logical columns 10 to 19 become device columns 20 to 39; rounding the exclusive
    // end first and then taking 1 off keeps the second half of the last column.
    const int deviceFirst = int(std::lround(g.firstX * g.ratio));
    const int deviceLast = int(std::lround((g.lastX + 1) * g.ratio)) - 1;
    const bool selected = Selected(r, g, position);
    const int selFirst = selected ? int(std::lround(g.selFirst * g.ratio)) : INT_MAX;
    const int selLast = selected ? int(std::lround((g.selLast + 1) * g.ratio)) - 1 : INT_MIN;
    const int count = std::max(0, deviceLast - deviceFirst + 1);
    std::vector<TVerticalLine> lines(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const TPeakPair v = source.At(i);
        const int y1 = std::clamp(centre - int(v.max * k), low, high);
        const int y2 = std::clamp(centre - int(v.min * k), low, high);
        // An inverted wave has a negative k, which puts the maximum below the minimum. Sorting
        // restores y1 <= y2, without which fillVerticalLines would drop the line.
        lines[size_t(i)] = {deviceFirst + i, std::min(y1, y2), 0, std::max(y1, y2)};
    }
    // The three runs: before, inside and after the selection.
    const int begin1 = std::clamp(selFirst - deviceFirst, 0, count);
    const int end1 = std::clamp(selLast - deviceFirst + 1, begin1, count);
    struct TRun {
        int from, to;
        const QPen* wave;
        const QPen* outline;
    };
    // The end of a run is exclusive. With deviceFirst 20, count 20 and device columns 25 to 29
    // selected, the runs are 0 to 5, 5 to 10 and 10 to 20.
    const TRun runs[3] = {{0, begin1, &pens.wave, &pens.outline},
                          {begin1, end1, &pens.selWave, &pens.selOutline},
                          {end1, count, &pens.wave, &pens.outline}};
    // In low areas a non-negative value makes fillVerticalLines leave out lines one row high, so
    // silence shows no line there; -1 keeps them.
    const int skip = z.bottom - z.top < 33 ? centre : -1;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // Undoes the device ratio horizontally, so that whole x values address single device columns.
    p.scale(1.0 / g.ratio, 1.0);
    for (const TRun& run : runs) {
        if (run.to <= run.from)
            continue;
        const QColor colour = run.wave->color();
        if (!Transparent(colour)) {
            if (r.targetImage) {
                // Writes straight into the image, where the painter's clip has no effect, so the
                // channel's rectangle goes along.
                fillVerticalLines(*r.targetImage, channelRect, lines.data() + run.from, run.to - run.from, colour,
                                  skip);
            } else {
                p.setPen(QPen(colour, 1));
                for (int i = run.from; i < run.to; ++i)
                    p.drawLine(lines[size_t(i)].x, lines[size_t(i)].y1, lines[size_t(i)].x, lines[size_t(i)].y2);
            }
        }
        if (pens.drawOutline && !Transparent(run.outline->color())) {
            QVector<QPoint> top, bottom;
            // Starts one column early, so the outline joins the run before it.
            for (int i = std::max(0, run.from - 1); i < run.to; ++i) {
                top << QPoint(lines[size_t(i)].x, lines[size_t(i)].y1);
                bottom << QPoint(lines[size_t(i)].x, lines[size_t(i)].y2);
            }
            // A polyline needs two points, so the only column of the view is doubled.
            if (top.size() == 1) {
                top << top[0];
                bottom << bottom[0];
            }
            p.setPen(QPen(run.outline->color(), 1));
            p.drawPolyline(top.constData(), int(top.size()));
            p.drawPolyline(bottom.constData(), int(bottom.size()));
        }
    }
    p.restore();
}

// The result is a share of half the channel height: with half 50, a scaled peak of 25 gives 0.5.
// Only the maximum of each column is looked at, and a height of 0 gives 0.
float MeasureLevel(const TPaintGeometry& g, const TColumnSource& source, double k, int halfHeight)
{
    float peak = 0;
    for (int x = g.firstX, i = 0; x <= g.lastX; ++x, ++i)
        peak = std::max(peak, float(std::abs(source.At(i).max * k)));
    return halfHeight > 0 ? peak / halfHeight : 0;
}

void PaintPeakFileState(const TWavePaintRequest& r, int state)
{
    const TWaveZoning& z = *r.zoning;
    const int minimum = r.labelIcon.isNull() ? 20 : 37;
    // Peaks that are ready need no message, and a view too narrow for a label gets none either.
    if (state == kPhotoReady || !r.wave || z.right - z.left < minimum)
        return;
    // Any state other than ready or building is reported as a failure, with a progress of 0 and so
    // no bar.
    const QString text = state == kPhotoBuildingPeaks ? QCoreApplication::translate("QFile", "Creating peak file")
                                                      : QCoreApplication::translate("QFile", "Cannot create peak file");
    const double progress = state == kPhotoBuildingPeaks ? r.wave->GetPeakProgress() : 0;
    QPainter& p = *r.painter;
    p.save();
    p.setFont(TAutoSetting_Fonts::GetFont(EFontId::Default));
    const QSize textSize = p.fontMetrics().size(Qt::TextSingleLine, text);
    QRect box(0, 0, textSize.width() + 30, textSize.height() + 10);
    box.moveCenter(QRect(z.left, z.top, z.right - z.left, z.bottom - z.top).center());
    // TODO(qtx): the shared progress message of the style once it exists.
    p.fillRect(box, QColor(40, 40, 40, 220));
    // The bar grows from the left behind the text; limiting the progress to 0 to 1 keeps it inside
    // the box.
    p.fillRect(QRect(box.left(), box.top(), int(box.width() * std::clamp(progress, 0.0, 1.0)), box.height()),
               QColor(60, 120, 200, 220));
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, text);
    p.restore();
}

void PaintDecorations(const TWavePaintRequest& r, const TPaintGeometry& g)
{
    const TWaveZoning& z = *r.zoning;
    QPainter& p = *r.painter;
    if (r.wave && !r.levelOutput)
        paintWaveOverlay(r, z.right - z.left < 20);
    // Shades the part of the view after the last frame, from the column paintWaveChannels worked
    // out.
    if (g.hatchFromX >= 0 && !r.levelOutput) {
        QBrush hatch(QColor(0, 0, 0, 0x32), Qt::DiagCrossPattern);
        p.fillRect(QRect(int(g.hatchFromX), z.top, z.right - int(g.hatchFromX), z.bottom - z.top), hatch);
    }
    const int minimum = r.labelIcon.isNull() ? 20 : 37;
    if (!r.levelOutput && z.right - z.left >= minimum && !r.labelText.isEmpty()) {
        int x = z.labelLeft, y = z.labelTop;
        // Without other text the label is centred vertically by halving the free height. For an
        // area from 0 to 100 and a label from 2 to 16 that is (2 + 84) / 2 = 43.
        if (r.noText)
            y = z.top + (z.labelTop - z.top + z.bottom - z.labelBottom) / 2;
        if (!r.labelIcon.isNull())
            p.drawPixmap(x - 17, y - 1, r.labelIcon);
        p.setFont(TAutoSetting_Fonts::GetFont(EFontId::Default));
        const QFontMetrics metrics = p.fontMetrics();
        if (!Transparent(r.style->cnb) || r.emphasis)
            p.fillRect(QRect(x, y, metrics.horizontalAdvance(r.labelText) + 4, metrics.height()), r.style->cnb);
        p.setPen(QPen(r.style->cna, g.ratio));
        p.drawText(x + 2, y + metrics.ascent() - 1, r.labelText);
    }
    // TODO(montage): the clip envelopes and their point markers, which only montage clips pass.
    if (r.overlay && !r.overlay->isEmpty()) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(Qt::black, 2 * g.ratio, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(r.overlay->constData(), int(r.overlay->size()));
        p.setRenderHint(QPainter::Antialiasing, false);
    }
    if (r.targetImage && r.playing) {
        p.setPen(QPen(Qt::black, 3 * g.ratio));
        const int x = (z.left + z.right) / 2;
        p.drawLine(x, z.top, x, z.bottom);
    }
}

} // namespace

// The clip and the y values are logical and scaled here, while x is already in device pixels.
// Images that are not 32 bits deep are left untouched.
void fillVerticalLines(QImage& image, const QRect& clip, const TVerticalLine* lines, int count, const QColor& color,
                       int skip)
{
    if (image.isNull() || image.depth() != 32)
        return;
    const double ratio = image.devicePixelRatio();
    // The pixels are written through a raw pointer, so the bounds are limited to the image itself
    // as well as to the clip.
    const int left = std::clamp(int(clip.left() * ratio), 0, image.width() - 1);
    // Takes in the last device column of the last logical one: at ratio 2, logical column 9 ends
    // at device column 19.
    const int right = std::clamp(int((clip.right() + 1) * ratio) - 1, 0, image.width() - 1);
    const int top = std::clamp(int(clip.top() * ratio), 0, image.height() - 1);
    const int bottom = std::clamp(int(clip.bottom() * ratio), 0, image.height() - 1);
    // Alpha is forced to full: the colour replaces the pixels and is not blended.
    const uint32_t value = 0xff000000u | (color.rgb() & 0xffffffu);
    // Rows are stepped by the image's own row length in pixels, which need not equal its width.
    const int stride = int(image.bytesPerLine() / 4);
    // Written through the read-only access, so that the image is not detached from its painter.
    auto* pixels = const_cast<uint32_t*>(reinterpret_cast<const uint32_t*>(std::as_const(image).constBits()));
    for (int i = 0; i < count; ++i) {
        int y1 = int(lines[i].y1 * ratio), y2 = int(lines[i].y2 * ratio);
        if (y2 < top || y1 > bottom || y1 > y2)
            continue;
        y1 = std::max(y1, top);
        y2 = std::min(y2, bottom);
        // Tested after clipping, so a longer line of which only one row is left is dropped too.
        if (skip >= 0 && y1 == y2)
            continue;
        const int x = std::clamp(lines[i].x, left, right);
        uint32_t* pixel = pixels + size_t(y1) * stride + x;
        for (int y = y1; y <= y2; ++y, pixel += stride)
            *pixel = value;
    }
}

// Returns at once, with levelOutput untouched, if the painter, the zoning or the style is missing.
// Past that point levelOutput starts at 0 and the painter's state is restored at the end.
void paintWaveChannels(const TWavePaintRequest& r)
{
    if (!r.painter || !r.zoning || !r.style)
        return;
    QPainter& p = *r.painter;
    const TWaveZoning& z = *r.zoning;
    p.save();
    TPaintGeometry g;
    QRect area(z.left, z.top - z.rulerHeight, z.right - z.left, z.bottom - z.top + z.rulerHeight);
    // An invalid paint rectangle means the whole area, ruler included.
    g.clip = (r.paintRect.isValid() ? r.paintRect : area) & area;
    if (r.hostKind == kHostMontageClip)
        g.clip.adjust(1, 0, -1, 0);
    if (r.levelOutput)
        *r.levelOutput = 0;
    // Mask 5 gives channels 0 and 2 at positions 0 and 1. The list must be complete before
    // ComputeGains, which sizes its result by it.
    for (int bit = 0; bit < 64; ++bit)
        if (r.channelMask & (uint64_t(1) << bit))
            g.channels.append(uint8_t(bit));
    ComputeGains(r, g);

    g.firstSample = r.firstSample;
    g.lastSample = r.lastSample;
    int originShift = 0;
    // Zoomed in, drawing starts one sample earlier and one sample width further left. Line and
    // curve then enter from beyond the edge, and the visible samples keep their place: first
    // sample 100 at 8 pixels each becomes sample 99 at z.left - 8.
    if (r.zoom.pixelsPerSample >= 2 && g.firstSample > 0) {
        --g.firstSample;
        originShift = -r.zoom.pixelsPerSample;
    }
    if (r.wave) {
        const int64_t lastOfAudio = r.wave->GetLength() - 1;
        if (r.hatchBeyondEnd && g.lastSample > lastOfAudio) {
            g.lastSample = lastOfAudio;
            // Uses the requested first sample, not the shifted one, since the mapping counts from
            // z.left.
            const TWaveMapping mapping{r.firstSample, r.zoom};
            g.hatchFromX = z.left + std::max(0, mapping.XOfFrameEnd(lastOfAudio) + 1);
        }
    }

    p.setRenderHint(QPainter::Qt4CompatiblePainting, true);
    g.sampleMode = r.zoom.pixelsPerSample > 1 || (r.zoom.wholeSamplesPerPixel >= 1 && r.zoom.wholeSamplesPerPixel <= 8);
    g.firstX = z.left + (g.sampleMode ? originShift : 0);
    g.lastX = z.right - 1;
    g.ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    g.selFirst = std::max(r.selectionFirstX, g.firstX);
    g.selLast = std::min(r.selectionLastX, g.lastX);
    // With no channel selected the range is made empty, which Selected reads as no selection.
    if (r.selectedChannels == 0)
        g.selLast = g.selFirst - 1;

    if (!r.levelOutput)
        PaintSeparators(r, g);
    if (r.drawBackgrounds)
        PaintBackgrounds(r, g);
    PaintCentredText(r);

    int state = kPhotoReady;
    // If the view lies wholly after the audio, the last sample falls before the first and no photo
    // is built; the state stays ready, so no message appears.
    if (z.left < z.right && z.top < z.bottom && r.wave && r.photo && g.lastSample >= g.firstSample) {
        // Must match what the painters expect: logical columns in sample mode, device columns for
        // PaintMinMax.
        const TWaveZoom zoom = g.sampleMode ? r.zoom : r.zoom.ToDevice(g.ratio);
        TPhotoColumns columns;
        int capacity = 0;
        // The mid/side flag goes into bit 16 above the channel count, so two channels in that mode
        // give 0x10002.
        const int channelsAndKind = r.wave->GetChannelCount() | (r.midSide ? 0x10000 : 0);
        state =
            buildWavePhoto(*r.photo, *r.wave, channelsAndKind, zoom, g.firstSample, g.lastSample, columns, capacity);
        for (int position = 0; position < int(g.channels.size()) && position < z.AreaCount(); ++position) {
            const int channel = g.channels[position];
            // A masked channel that the photo does not hold is skipped, but it keeps its position
            // and area.
            if (channel >= columns.size() || !columns[channel])
                continue;
            const TColumnSource source{columns[channel], capacity};
            const QRect channelRect = ChannelRect(z, position, g.clip) & g.clip;
            p.save();
            // Keeps a zoomed or amplified wave out of the neighbouring channels.
            p.setClipRect(channelRect);
            const TWaveChannelColors& c = Entry(r, position);
            TChannelPens pens;
            pens.wave = QPen(r.highlight ? c.wav.hil : c.wav.nor);
            pens.outline = QPen(r.highlight ? c.wao.hil : c.wao.nor);
            pens.selWave = QPen(c.wav.sel);
            pens.selOutline = QPen(c.wao.sel);
            // An outline in the wave's own colour would not show, so it is drawn only if the two
            // normal colours differ.
            pens.drawOutline = c.wav.nor != c.wao.nor;
            const TChannelArea& a = z.areas[position];
            const int centre = a.middleY + r.verticalOffset;
            const int half = a.innerHeight / 2;
            // Pixels per photo unit, where 2048 units fill half the channel height. With an inner
            // height of 100 and zoom and gain at 1, k is 50 / 2048 and a value of 1024 rises 25
            // pixels. Inverting flips the sign.
            const double k = half * r.verticalZoom * g.gains[std::min(position, int(g.gains.size()) - 1)] *
                             (r.invert ? -1 : 1) / 2048.0;
            if (r.levelOutput) {
                // The level is the highest of all channels and is measured in sample mode only; at
                // wider zooms it stays 0.
                if (g.sampleMode)
                    *r.levelOutput = std::max(*r.levelOutput, MeasureLevel(g, source, k, half));
            } else {
                PaintAxes(r, c, position, centre);
                if (r.zoom.pixelsPerSample >= 2)
                    PaintZoomedIn(r, g, source, position, centre, k, pens);
                else if (g.sampleMode)
                    PaintFewSamples(r, g, source, position, centre, k, pens);
                else
                    PaintMinMax(r, g, source, position, centre, k, pens, channelRect);
            }
            p.restore();
        }
    }
    // Each channel's clip has been undone by now, so the decorations may cover the whole area and
    // the ruler.
    PaintDecorations(r, g);
    if (!r.levelOutput)
        PaintPeakFileState(r, state);
    p.restore();
}
