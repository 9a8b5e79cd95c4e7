#pragma once

#include "audio/widgets/time/time_ruler_format.h"
#include "wave/editor/wave_zoning.h"

#include <cstdint>

class TTaggedInputStream;
class TTaggedOutputStream;

/// The view state of one wave scene: what it shows, where, how, and whether edit indicators are on. A copyable value.
struct TWaveSceneMemento {
    TTimeRulerFormat timeRulerFormat;
    double verticalZoom = 1.0;
    int64_t visibleRange[2] = {0, 44100};
    int32_t displayType = 0;
    TChannelFlags channelFlags;
    bool editIndicators = true;

    void Write(TTaggedOutputStream& stream, const char* name) const;
    /// False, with the record unchanged, when the chunk is missing.
    bool Read(TTaggedInputStream& stream, bool overview, const char* name);
};
