/*
 * Presents the first sound track of a video file as a read-only audio format, leaving demuxing and
 * decoding to TVideoEngineAccess. RecogniseFile and GetFileProperties each probe the path afresh
 * and keep nothing. InitDecoding opens the media once more and keeps it together with its stream
 * in a TAivDecodeState, from which Decode pulls frames in sequence until EndDecoding releases
 * both. The source is found by its path, so the calls fail when that is null.
 */
#include "audio/formats/video/audio_in_video_format.h"

#include "audio/files/registry/fio_plugin.h"
#include "base/file_names/file_name.h"
#include "integration/video/video_engine_access.h"

#include <algorithm>
#include <memory>

namespace {

constexpr uint32_t kAivFlags = kFioCanRead | kFioDecodeByName | kFioPropertiesByName | kFioCompressed;

FIO_THostInfo gHost;

struct TAivDecodeState {
    std::shared_ptr<IVideoAudioStream> stream;
    std::shared_ptr<TVideoMedia> media;
    // Announced length in frames; 0 means that Decode does not limit its count.
    int64_t length = 0;
    // Frames read from the stream so far, including those beyond the announced length.
    int64_t delivered = 0;
};

uint32_t GetFlags(const TFIO_FileProperties*)
{
    return kAivFlags;
}

// ProbeVideoFile also accepts a silent video, so the channel count is tested as well to make sure
// that there is sound.
int32_t RecogniseFile(TFioSource source, const char*, int32_t, const char*)
{
    if (!source.path)
        return 0;
    TSamplePattern pattern;
    return ProbeVideoFile(TFileName(QString::fromUtf8(source.path)), pattern) && pattern.channels.count != 0;
}

int32_t GetFileProperties(TFioSource source, TFIO_FileProperties* properties, const TFIO_ReadRequest*)
{
    if (!source.path || !properties)
        return -1;
    const TVideoProbeResult probe = TVideoEngineAccess::Instance().ProbeMedia(QByteArray(source.path));
    const TSamplePattern& pattern = probe.audioPattern;
    // Only sound is required here; the test for a video stream belongs to RecogniseFile.
    if (probe.audioStreams <= 0 || pattern.channels.count < 1)
        return -1;
    properties->channels = pattern.channels.count;
    properties->sampleRate = pattern.sampleRate;
    properties->bits = pattern.DepthCode();
    properties->exactLength = properties->length = probe.audioLength;
    // The flag is cleared first because properties may arrive with it set. Samples of size 8 or
    // less never set it, since a single byte has no order.
    properties->flags &= ~uint32_t(kFioBigEndian);
    if (!(pattern.sampleFormat.format & kLittleEndian) && pattern.sampleFormat.size > 8)
        properties->flags |= kFioBigEndian;
    if (pattern.sampleFormat.format & kUnsigned)
        properties->flags |= kFioUnsigned8;
    return 0;
}

void* InitDecoding(TFioSource source, const TFIO_FileProperties*, EFioDecodeMode, IFile*)
{
    if (!source.path)
        return nullptr;
    // The path is passed on as the UTF-8 bytes it arrives in, without a detour through QString.
    const std::shared_ptr<TVideoMedia> media = TVideoEngineAccess::Instance().OpenMedia(QByteArray(source.path));
    if (!media)
        return nullptr;
    std::shared_ptr<IVideoAudioStream> stream = media->AudioStream(0);
    if (!stream)
        return nullptr;
    auto* state = new TAivDecodeState;
    state->stream = std::move(stream);
    state->media = media;
    state->length = media->Length();
    return state;
}

int32_t Decode(void* handle, char* buffer, int32_t frames, double* progress, int32_t)
{
    auto* state = static_cast<TAivDecodeState*>(handle);
    if (!state || frames < 0)
        return 0;
    const int32_t read = state->stream->Read(frames, buffer);
    const int64_t before = state->delivered;
    state->delivered += read;
    // Frames beyond the announced length are not counted.
    int64_t result = read;
    // With a length of 1000 and 900 frames delivered, a read of 200 counts as 100. The next read
    // starts at 1100, where the difference is negative and clamps to 0, which ends the sound.
    if (state->length > 0)
        result = std::clamp<int64_t>(state->length - before, 0, read);
    // The delivered count can pass the length, so the quotient is held at 1.
    if (progress && state->length > 0)
        *progress = std::clamp(double(state->delivered) / double(state->length), 0.0, 1.0);
    return int32_t(result);
}

int32_t EndDecoding(void* handle)
{
    auto* state = static_cast<TAivDecodeState*>(handle);
    if (state) {
        // The media reference goes before the stream reference. Plain deletion would keep the same
        // order, as members are destroyed in reverse of their declaration; reordering the fields
        // would not affect these lines.
        state->media.reset();
        state->stream.reset();
        delete state;
    }
    return 0;
}

} // namespace

bool ProbeVideoFile(const TFileName& fileName, TSamplePattern& pattern)
{
    // Emptied before the probe, so that a caller reusing a pattern does not see old channels when
    // there is no sound.
    pattern.channels = TChannelConfig();
    const TVideoProbeResult probe = TVideoEngineAccess::Instance().ProbeMedia(fileName.ToQString().toUtf8());
    if (probe.videoStreams > 0 && probe.audioStreams > 0)
        pattern = probe.audioPattern;
    // Sound plays no part in the answer; callers that need it look at the channel count.
    return probe.videoStreams > 0;
}

int Aiv_InitPlugin(int index, const FIO_THostInfo* host, FIO_TPluginInfo* record)
{
    // The record has no encoding callbacks, in keeping with flags that only announce reading.
    if (index > 0 || !record)
        return 0;
    gHost = host ? *host : GetFioHostInfo();
    record->flags = kAivFlags;
    record->encodeSampleType = EFioSampleType::Float32;
    record->typeId = EFileType::AudioInVideo;
    record->shortName = "aiv";
    record->name = QStringLiteral("Audio in Video");
    record->shortDisplayName = QStringLiteral("Audio");
    record->openExtensions = QStringLiteral("avi|qt|mov|mpg|mpeg|m1v|wmv|vob|asf|mp4");
    record->saveExtensions = record->openExtensions;
    record->defaultExtension = QStringLiteral("mp4");
    record->description = QStringLiteral("Audio in Video");
    record->openDescription = record->description;
    record->saveDescription = record->description;
    record->GetFlags = GetFlags;
    record->Probe = RecogniseFile;
    record->GetFileProperties = GetFileProperties;
    record->InitDecoding = InitDecoding;
    record->Decode = Decode;
    record->EndDecoding = EndDecoding;
    return 1;
}
