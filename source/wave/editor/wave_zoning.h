#pragma once

#include "audio/values/channels/channel_layout.h"

#include <QByteArray>
#include <QPoint>
#include <QVarLengthArray>

#include <cstdint>
#include <utility>

class TTaggedInputStream;
class TTaggedOutputStream;

/// One horizontal band of a wave display; all values are y coordinates or heights in pixels.
struct TChannelArea {
    int16_t height = 0;
    int16_t innerHeight = 0;
    int16_t innerTop = 0;
    int16_t quarterY = 0;
    int16_t middleY = 0;
    int16_t threeQuarterY = 0;
    int16_t innerBottom = 0;
    int16_t bottom = 0; ///< The next area's top.
};

/// A byte for each channel: bit 0 folded (a thin strip), bit 1 hidden (no area).
using TChannelFlags = QByteArray;
inline constexpr char kChannelFolded = 1;
inline constexpr char kChannelHidden = 2;

/// A sorted map of small indices, searched linearly up to 64 entries, without heap up to 64.
class TSmallIndexMap {
public:
    void clear() { m_entries.clear(); }
    void insert(int8_t key, int8_t value);
    /// -1 when absent.
    int value(int8_t key, int fallback = -1) const;
    int size() const { return int(m_entries.size()); }

private:
    QVarLengthArray<std::pair<int8_t, int8_t>, 64> m_entries;
};

/// The vertical layout of a wave display into channel areas, with its point queries. The wave scene, the montage's
/// clip painting and the envelope editor own one each; the wave scene leaves the label rectangle, the edges and the
/// bands at zero. A plain value; main thread.
struct TWaveZoning {
    int32_t layoutId = -1;
    int32_t left = 0, top = 0, right = 0, bottom = 0; ///< right and bottom exclusive; top lies below the ruler band.
    int32_t labelLeft = 0, labelTop = 0, labelRight = 0, labelBottom = 0;
    int16_t rulerHeight = 0;
    int16_t rulerLineHeight = 0;
    int16_t startEdgeX = -1, endEdgeX = -1;
    int16_t foldedHeight = 20;
    int16_t channelHeight = 20;
    int16_t bandHeight = 0;
    int16_t secondBandHeight = 0;
    int16_t leftZoneWidth = 0, rightZoneWidth = 0;
    QVarLengthArray<TChannelArea, 64> areas;
    TSmallIndexMap areaToChannel;
    TSmallIndexMap channelToArea; ///< 255 for a hidden channel.

    /// Zones of hitZone.
    enum EZone : int {
        kZoneTopBand = 2,
        kZoneBottomBand = 4,
        kZoneLeftUpper = 8,
        kZoneLeftLower = 16,
        kZoneRightUpper = 32,
        kZoneRightLower = 64,
        kZoneUpper = 128,
        kZoneLower = 256,
        kZoneLabel = 512
    };

    int AreaCount() const { return int(areas.size()); }
    EChannelLayout Layout() const { return EChannelLayout(layoutId); }
    /// The first row of area i: the zoning top for the first, else the previous bottom plus 1.
    int AreaTop(int i) const;
    /// The last row that the hit tests give area i: its bottom, or the zoning's bottom − 1 for the last.
    int AreaLastRow(int i) const;

    void layoutChannels(const TChannelFlags& flags, int margin);
    int8_t findChannelIndex(QPoint point, bool clamp) const;
    int yMiddleWaveArea(QPoint point, bool clamp) const;
    int8_t channelGroupAt(QPoint point, bool clamp) const;
    uint64_t channelMaskAt(QPoint point, int count, bool exact, int cursorMode) const;
    int hitZone(QPoint point, bool testLabel) const;
    /// (first y, last y) of the areas of the mask, adjacent areas merged.
    QVarLengthArray<std::pair<int, int>, 8> channelSpans(uint64_t mask) const;
    static TWaveZoning scaledCopy(const TWaveZoning& other, double factor);
};

TChannelFlags makeChannelFlags(int count);
TChannelFlags makeChannelFlagsForMask(int count, uint64_t mask);
/// Zeros in place of flags whose number differs from the channel count.
void fitChannelFlags(TChannelFlags& flags, int channelCount);
/// Block "Sta" inside the caller's block, only when there are flags.
void writeChannelFlags(const TChannelFlags& flags, TTaggedOutputStream& stream, const char* blockName = "Sta");
void readChannelFlags(TChannelFlags& flags, TTaggedInputStream& stream);
