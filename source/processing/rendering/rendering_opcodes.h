#pragma once

#include "base/core/ref_counted.h"

#include <QVariant>

#include <array>
#include <cstdint>

class TDocument;

/// The render job: what a rendering queue renders and how. Its starter fills it and hands it to the queue as a
/// shared pointer; the queue's elements read it on the queue thread. This holds what the source element reads.
class TRenderingOpcodes {
public:
    TRenderingOpcodes();
    virtual ~TRenderingOpcodes();

    /// 1 when the source is a montage, 0 for an audio file.
    int32_t m_sourceIsMontage = 0;
    TRef<TDocument> m_sourceDocument;
    /// The first and the last sample rendered; -1 to the end.
    int64_t m_rangeStart = 0;
    int64_t m_rangeEnd = -1;
    /// The active track of a montage render.
    QVariant m_activeTrack;
    uint64_t m_streamerWord = 0;
    std::array<uint8_t, 4> m_streamerFlags{7, 3, 3, 3};
    /// The "Mutes" option: the exclusion regions of the file are left out.
    bool m_skipExclusionRegions = false;
    /// The queue feeds the disc writer.
    bool m_discWriting = false;
};
