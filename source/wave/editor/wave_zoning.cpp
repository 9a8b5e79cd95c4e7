/*
 * Splits the height of a wave display among the channels that are not hidden and finds the area,
 * channel set or zone at a point. layoutChannels turns the flags and the rectangle into areas and
 * two index maps; the queries only read these, so it has to run again after either changes.
 * yMiddleWaveArea, channelGroupAt and, from three areas on, channelMaskAt start from
 * findChannelIndex, and hitZone builds on yMiddleWaveArea. Areas are numbered without the hidden
 * channels, so the two maps translate between area and channel numbers.
 */
#include "wave/editor/wave_zoning.h"

#include "audio/values/channels/channel_layouts.h"
#include "base/logging/log.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"

#include <algorithm>
#include <cmath>

void TSmallIndexMap::insert(int8_t key, int8_t value)
{
    // The entries stay sorted by signed key, with one entry for each key; the binary search in
    // value depends on it.
    auto at = std::lower_bound(m_entries.begin(), m_entries.end(), key,
                               [](const auto& entry, int8_t k) { return entry.first < k; });
    if (at != m_entries.end() && at->first == key)
        at->second = value;
    else
        m_entries.insert(at, {key, value});
}

// Stored bytes come back as 0 to 255, so the hidden marker, held as -1, reads as 255. The default
// fallback of -1 therefore cannot be mistaken for a stored value.
int TSmallIndexMap::value(int8_t key, int fallback) const
{
    if (m_entries.size() <= 64) {
        for (const auto& [k, v] : m_entries)
            if (k == key)
                return uint8_t(v);
        return fallback;
    }
    auto at = std::lower_bound(m_entries.begin(), m_entries.end(), key,
                               [](const auto& entry, int8_t k) { return entry.first < k; });
    return at != m_entries.end() && at->first == key ? uint8_t(at->second) : fallback;
}

int TWaveZoning::AreaTop(int i) const
{
    return i == 0 ? top : areas[i - 1].bottom + 1;
}

// The last area runs to the zoning's end whatever its own bottom says. Three channels in rows 0 to
// 100 are 33 high, which puts the last bottom at 99, yet row 100 still belongs to the last area.
int TWaveZoning::AreaLastRow(int i) const
{
    return i == AreaCount() - 1 ? bottom - 1 : areas[i].bottom;
}

void TWaveZoning::layoutChannels(const TChannelFlags& flags, int margin)
{
    int folded = 0, normal = 0, shown = 0;
    for (char flag : flags) {
        if (!(flag & kChannelHidden)) {
            ++shown;
            if (flag & kChannelFolded)
                ++folded;
            else
                ++normal;
        }
    }
    // The same 20 is taken off below for each folded channel. With top 0, bottom 200 and one
    // folded channel among three, the other two get (200 - 20) / 2 = 90 rows each.
    foldedHeight = 20;
    // An owner that passes no unfolded channel gets no usable areas.
    channelHeight = int16_t(normal > 0 ? (bottom - top - 20 * folded) / normal : 0);
    areas.resize(shown);
    areaToChannel.clear();
    channelToArea.clear();
    int y = top;
    int i = 0;
    for (int j = 0; j < flags.size(); ++j) {
        if (flags[j] & kChannelHidden) {
            channelToArea.insert(int8_t(j), int8_t(255));
            continue;
        }
        const bool isFolded = flags[j] & kChannelFolded;
        const int m = isFolded ? 1 : margin;
        TChannelArea& area = areas[i];
        area.height = isFolded ? foldedHeight : channelHeight;
        area.innerHeight = int16_t(area.height - 2 * m);
        area.innerTop = int16_t(y + m);
        area.quarterY = int16_t(area.innerTop + area.innerHeight / 4);
        area.middleY = int16_t(area.innerTop + area.innerHeight / 2);
        area.threeQuarterY = int16_t(area.middleY + area.innerHeight / 4);
        area.innerBottom = int16_t(area.innerTop + area.innerHeight - 1);
        area.bottom = int16_t(y + area.height);
        y += area.height;
        areaToChannel.insert(int8_t(i), int8_t(j));
        channelToArea.insert(int8_t(j), int8_t(i));
        ++i;
    }
}

// Returns an area index, not a channel number. Without clamp a miss gives -1; with clamp the point
// is first moved into the rectangle and a remaining miss gives 0, so clamped callers never see -1.
int8_t TWaveZoning::findChannelIndex(QPoint point, bool clamp) const
{
    int x = point.x(), y = point.y();
    if (clamp) {
        x = std::clamp(x, left, std::max(left, right - 1));
        y = std::clamp(y, top, std::max(top, bottom - 1));
    }
    if (x >= left && x < right) {
        for (int i = 0; i < AreaCount(); ++i)
            if (y >= AreaTop(i) && y <= AreaLastRow(i))
                return int8_t(i);
    }
    if (!clamp)
        return -1;
    // The atomic flag goes from 0 to 1 only once, so the loop body logs a single time per run of
    // the program.
    for (static QBasicAtomicInt reported = Q_BASIC_ATOMIC_INITIALIZER(0); reported.testAndSetRelaxed(0, 1);)
        qCCritical(LogCategoryAssert).noquote() << FormatCodeLocation("findChannelIndex", 31);
    return 0;
}

// Gives the y at which hitZone parts upper from lower. An area outside a group of two is parted at
// its middle. In a pair, position 1 gives its top and the other its bottom: if position 1 is the
// lower one and the bottoms are 100 and 200, the line is at 101 or 100, their common edge.
int TWaveZoning::yMiddleWaveArea(QPoint point, bool clamp) const
{
    const int a = findChannelIndex(point, clamp);
    if (a < 0) {
        for (static QBasicAtomicInt reported = Q_BASIC_ATOMIC_INITIALIZER(0); reported.testAndSetRelaxed(0, 1);)
            qCWarning(LogCategoryNoGoZone).noquote() << FormatCodeLocation("yMiddleWaveArea", 348);
        return -1;
    }
    const int spanTop = AreaTop(a);
    const int spanBottom = a == AreaCount() - 1 ? bottom : areas[a].bottom;
    if (AreaCount() > 1) {
        const int channel = areaToChannel.value(int8_t(a), a);
        if (const auto info = GetLayoutChannelInfo(channel, Layout()); info && info->groupSize == 2)
            return info->positionInGroup == 1 ? spanTop : spanBottom;
    }
    return spanTop + (spanBottom - spanTop) / 2;
}

int8_t TWaveZoning::channelGroupAt(QPoint point, bool clamp) const
{
    const int a = findChannelIndex(point, clamp);
    if (a < 0)
        return -1;
    const auto info = GetLayoutChannelInfo(a, Layout());
    return info ? int8_t(info->group) : int8_t(-1);
}

uint64_t TWaveZoning::channelMaskAt(QPoint point, int count, bool exact, int cursorMode) const
{
    const int x = point.x(), y = point.y();
    const bool inside = x >= left && x < right;
    const int n = AreaCount();
    if (n < 3) {
        const int b0 = n == 2 ? areas[0].bottom : bottom;
        // With two areas, top 0, b0 100 and bottom 200, a query that is not exact gives the first
        // channel alone up to row 49, both for rows 50 to 99 and 101 to 150, and the second alone
        // from 151.
        if (inside && y >= top && y < b0)
            return exact ? 1 : (y < top + (b0 - top) / 2 ? 1 : 3);
        if (n == 2 && inside && y >= b0 + 1 && y < bottom)
            return exact ? 2 : (y < bottom - (bottom - b0 - 1) / 2 ? 3 : 2);
        return ~uint64_t(0);
    }
    if (cursorMode == 1)
        return ~uint64_t(0);
    const int d = findChannelIndex(point, true);
    uint64_t mask = 0;
    if (count >= 2) {
        int set = 0;
        for (int i = d; i < std::min(d + count, n) && i < 64; ++i, ++set)
            mask |= uint64_t(1) << i;
        // Areas above d fill up the count when those from d downward run out: with 6 areas, d = 5
        // and count = 3, bits 5, 4 and 3 are set.
        for (int i = d - 1; set < count && i >= 0; --i, ++set)
            mask |= uint64_t(1) << i;
        return mask;
    }
    const auto info = GetLayoutChannelInfo(d, Layout());
    if (info && info->groupSize == 1)
        return d < 64 ? uint64_t(1) << d : 0;
    const int areaTop = AreaTop(d);
    mask = d < 64 ? uint64_t(1) << d : 0;
    if (inside && y >= areaTop && y < areaTop + areas[d].height / 2)
        return mask;
    const auto next = GetLayoutChannelInfo(d + 1, Layout());
    const int groupD = info ? info->group : -1;
    const int groupNext = next ? next->group : -1;
    if (groupD == groupNext && d + 1 < 64)
        mask |= uint64_t(1) << (d + 1);
    return mask;
}

// The first match wins, so the order of the tests is part of the result: the label covers the
// bands, the bands cover the side zones, and left goes before right. Points outside the rectangle
// can still end in kZoneUpper or kZoneLower.
int TWaveZoning::hitZone(QPoint point, bool testLabel) const
{
    const int x = point.x(), y = point.y();
    const bool inside = x >= left && x < right;
    if (testLabel && x >= labelLeft && x < labelRight && y >= labelTop && y < labelBottom)
        return kZoneLabel;
    const int bandTop = rulerHeight != 0 ? top - rulerHeight : top;
    const int bandEnd = rulerHeight != 0 ? top - 1 : top + bandHeight - 1;
    if (inside && y >= bandTop && y <= bandEnd)
        return kZoneTopBand;
    if (inside && y >= bottom - bandHeight && y < bottom)
        return kZoneBottomBand;
    const int m = yMiddleWaveArea(point, true);
    if (x >= left && x < left + leftZoneWidth) {
        if (y >= top && y < m)
            return kZoneLeftUpper;
        if (y >= m && y < bottom)
            return kZoneLeftLower;
    }
    if (x >= right - rightZoneWidth && x < right) {
        if (y >= top && y < m)
            return kZoneRightUpper;
        if (y >= m && y < bottom)
            return kZoneRightLower;
    }
    return y < m ? kZoneUpper : kZoneLower;
}

QVarLengthArray<std::pair<int, int>, 8> TWaveZoning::channelSpans(uint64_t mask) const
{
    QVarLengthArray<std::pair<int, int>, 8> spans;
    const int n = AreaCount();
    if ((n == 1 || n == 2) && (mask == 1 || mask == 3)) {
        spans.append({top, n == 2 && mask == 1 ? int(areas[0].bottom) : bottom});
        return spans;
    }
    // Tells whether the last span grows or a new one starts. With top 0 and three areas whose
    // bottoms are 100, 200 and 300, mask 5 gives (0, 100) and (201, 299).
    bool previous = false;
    for (int i = 0; i < n && i < 64; ++i) {
        const bool in = mask & (uint64_t(1) << i);
        if (in) {
            const int first = AreaTop(i);
            const int last = i == n - 1 ? bottom - 1 : areas[i].bottom;
            if (previous)
                spans.back().second = last;
            else
                spans.append({first, last});
        }
        previous = in;
    }
    return spans;
}

// Each value is rounded by itself, so sums may be off by a pixel: at factor 1.5 two heights of 33
// become 50 each, while the bottom 66 becomes 99.
TWaveZoning TWaveZoning::scaledCopy(const TWaveZoning& other, double factor)
{
    TWaveZoning copy = other;
    if (factor == 1.0)
        return copy;
    auto scale32 = [factor](int32_t& v) {
        if (v != 0)
            v = int32_t(std::lround(v * factor));
    };
    auto scale16 = [factor](int16_t& v) {
        if (v != 0)
            v = int16_t(std::lround(v * factor));
    };
    scale32(copy.left);
    scale32(copy.top);
    scale32(copy.right);
    scale32(copy.bottom);
    for (int16_t* v :
         {&copy.rulerHeight, &copy.rulerLineHeight, &copy.startEdgeX, &copy.endEdgeX, &copy.foldedHeight,
          &copy.channelHeight, &copy.bandHeight, &copy.secondBandHeight, &copy.leftZoneWidth, &copy.rightZoneWidth})
        scale16(*v);
    for (TChannelArea& area : copy.areas)
        for (int16_t* v : {&area.height, &area.innerHeight, &area.innerTop, &area.quarterY, &area.middleY,
                           &area.threeQuarterY, &area.innerBottom, &area.bottom})
            scale16(*v);
    return copy;
}

TChannelFlags makeChannelFlags(int count)
{
    return TChannelFlags(std::max(0, count), '\0');
}

TChannelFlags makeChannelFlagsForMask(int count, uint64_t mask)
{
    TChannelFlags flags = makeChannelFlags(count);
    // The test for 64 has to come first, since shifting a 64-bit value by 64 or more is undefined.
    for (int i = 0; i < flags.size(); ++i)
        if (i >= 64 || !(mask & (uint64_t(1) << i)))
            flags[i] = kChannelHidden;
    return flags;
}

void fitChannelFlags(TChannelFlags& flags, int channelCount)
{
    if (flags.size() != channelCount)
        flags = makeChannelFlags(channelCount);
}

void writeChannelFlags(const TChannelFlags& flags, TTaggedOutputStream& stream, const char* blockName)
{
    if (flags.isEmpty())
        return;
    const auto chunk = stream.Chunk(blockName);
    stream.WriteInt32(int32_t(flags.size()), "cnt");
    for (int i = 0; i < flags.size(); ++i)
        stream.WriteInt8(int8_t(flags[i]), "itm", i);
}

void readChannelFlags(TChannelFlags& flags, TTaggedInputStream& stream)
{
    flags.clear();
    if (!stream.EnterChunk("Sta"))
        return;
    const char* element = "itm";
    int count = stream.ReadInt32(0, "cnt");
    // A zero or absent cnt leads to the second pair of names, Siz and E. If Siz gives 0 as well,
    // the flags stay empty.
    if (count == 0) {
        count = stream.ReadInt32(0, "Siz");
        element = "E";
    }
    // A negative or absurd count is damage: read nothing rather than allocate.
    if (count > 0 && count <= 4096) {
        flags.resize(count);
        for (int i = 0; i < count; ++i)
            flags[i] = char(stream.ReadInt8(0, element, i));
    }
    stream.LeaveChunk();
}
