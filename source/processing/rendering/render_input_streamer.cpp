/*
 * Builds the streamer through which a rendering queue reads an audio file's samples.
 * CreateRenderInputStreamer takes the wave out of the job; CreateWaveStreamer gets its published
 * content, turns the job's range into a read map and gives both to the streamer. An empty pointer
 * comes back when there is no job or its document is not a wave.
 */
#include "processing/rendering/render_input_streamer.h"

#include "audio_io/streaming/read_map.h"
#include "base/threads/main_thread.h"
#include "processing/rendering/rendering_opcodes.h"
#include "wave/document/wave.h"
#include "wave/document/wave_input_streamer.h"

namespace {

/// What rendering reads with: blocks of 1 MiB, and the rendering flags of the file layer.
constexpr TAudioReadOptions kRenderReadOptions{1048576 | (uint64_t(69) << 32), 1 | (uint64_t(1000) << 32)};

std::shared_ptr<TAbstractAudioInputStreamer> CreateWaveStreamer(TWave& wave, const TRenderingOpcodes& job)
{
    const TRef<TWave> hold(&wave);
    TWaveVersionControl& versions = wave.MutableVersionControl();
    // Publishing is left to the main thread; on another thread the content published last is read.
    if (IsMainThread())
        versions.Publish();
    const TRef<TWaveReadContext> content = versions.GetPublishedContent();
    const TAudioSegmentListRef& first = content->segmentLists.value(0);
    const qint64 length = first ? first->GetLength() : 0;
    // A negative end means the last sample, and a later end is cut to it: with 1000 samples, both
    // -1 and 1999 give 999. An empty wave gives -1.
    const qint64 last = job.m_rangeEnd < 0 ? length - 1 : std::min<qint64>(job.m_rangeEnd, length - 1);
    const TFrameRange range{job.m_rangeStart, last};
    const TReadMapSystem map = MakeRenderReadMapSystem(range, &wave.GetMarkerIndex(), wave.GetMarkerKindMask(), length,
                                                       -1, -1, job.m_skipExclusionRegions);
    return std::make_shared<TWaveInputStreamer>(content, wave.GetSelectedChannels(), kRenderReadOptions, map);
}

} // namespace

std::shared_ptr<TAbstractAudioInputStreamer> CreateRenderInputStreamer(const std::shared_ptr<TRenderingOpcodes>& job,
                                                                       qint32 flags, qint64 extra)
{
    Q_UNUSED(flags);
    Q_UNUSED(extra);
    if (!job)
        return {};
    if (job->m_sourceIsMontage == 1) {
        // TODO(montage): build the render plan and the montage streamer over the job's range or its CD tracks.
        return {};
    }
    auto* wave = dynamic_cast<TWave*>(job->m_sourceDocument.get());
    if (!wave)
        return {};
    return CreateWaveStreamer(*wave, *job);
}
