/*
 * Connects the ALAC track reader to the host's format record as a set of callbacks. Probing and
 * reading the properties open the path on their own and keep nothing, while decoding runs on a
 * TAlacDecodeState that InitDecoding allocates and hands out as an opaque handle. Decode takes PCM
 * from the buffer in that state and has it refilled from the packets when it runs short.
 * EndDecoding destroys the state and with it the open file, so the handle must not be used
 * afterwards.
 */
#include "audio/formats/alac/alac_format.h"

#include "audio/files/registry/fio_plugin.h"
#include "audio/formats/alac/alac_track_reader.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr uint32_t kAlacFlags =
    kFioCanRead | kFioDecodeByName | kFioPropertiesByName | kFioLossless | kFioModuleFlag2 | kFioCompressed;
constexpr const char* kExtensions[] = {"m4a", "m4p", "alac"};

FIO_THostInfo gHost = [] {
    FIO_THostInfo host;
    host.language = 31;
    return host;
}();

std::unique_ptr<QFile> OpenFile(const char* path)
{
    auto file = std::make_unique<QFile>(QString::fromUtf8(path));
    if (!file->exists() || !file->open(QIODevice::ReadOnly))
        return nullptr;
    return file;
}

int32_t Probe(TFioSource source, const char*, int32_t, const char* extension)
{
    const QString given = QString::fromUtf8(extension ? extension : "");
    const bool known = std::any_of(std::begin(kExtensions), std::end(kExtensions), [&given](const char* name) {
        return given.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    });
    // The extension is tested first, so files with other names are not opened. The sample entry
    // then decides, because an m4a file may just as well hold AAC.
    if (!known || !source.path)
        return 0;
    const std::unique_ptr<QFile> file = OpenFile(source.path);
    if (!file)
        return 0;
    uint32_t entrySize = 0;
    return ReadFirstSampleEntry(*file, entrySize) == "alac" && entrySize != 0;
}

int32_t GetFileProperties(TFioSource source, TFIO_FileProperties* properties, const TFIO_ReadRequest*)
{
    if (!source.path || !properties)
        return -1;
    TAlacDecodeState state;
    const std::unique_ptr<QFile> file = OpenFile(source.path);
    // Reading the cookie also configures a decoder in the temporary state, so a file whose
    // configuration libavcodec refuses already fails here.
    if (!file || !ReadAlacCookie(state, *file))
        return -1;
    properties->channels = state.config.channels;
    properties->sampleRate = int32_t(state.config.sampleRate);
    properties->bits = state.config.bitDepth;
    properties->bitRate = int32_t(std::min<uint32_t>(state.config.averageBitRate, INT32_MAX));
    // The time table gives the exact length, which the host needs to lay the file out.
    if (LoadSampleTable(state, *file) && state.frames > 0)
        properties->length = properties->exactLength = properties->sourceLength = state.frames;
    // A missing table is no failure: the format fields are filled, and the length fields stay as
    // the caller passed them.
    return 0;
}

void* InitDecoding(TFioSource source, const TFIO_FileProperties*, EFioDecodeMode, IFile*)
{
    if (!source.path)
        return nullptr;
    auto state = std::make_unique<TAlacDecodeState>();
    state->file = OpenFile(source.path);
    // LoadSampleTable comes last because it leaves the file at the first media byte, from where
    // Decode reads on.
    if (!state->file || !ReadAlacCookie(*state, *state->file) || !LoadSampleTable(*state, *state->file))
        return nullptr;
    // The caller owns the state until it passes the handle to EndDecoding.
    return state.release();
}

int32_t Decode(void* handle, char* buffer, int32_t frames, double* progress, int32_t)
{
    auto* state = static_cast<TAlacDecodeState*>(handle);
    if (!state || frames < 0)
        return -1;
    const int frameBytes = state->FrameBytes();
    const int64_t wanted = int64_t(frames) * frameBytes;
    // A buffer that holds enough is served without reading. With 16-bit stereo and packets of 4096
    // frames, a first call for 1000 frames buffers 16384 bytes, hands out 4000 and keeps 12384 for
    // the next calls.
    if (state->pcm.size() < wanted)
        FillPcmBuffer(*state, *state->file, frames);
    // At the end of the track fewer bytes than wanted may be left, so the result can be short and
    // finally 0.
    const int64_t n = std::min<int64_t>(wanted, state->pcm.size()) / frameBytes * frameBytes;
    std::memcpy(buffer, state->pcm.constData(), size_t(n));
    state->pcm.remove(0, qsizetype(n));
    // Progress counts packets taken from the file, so it runs ahead of the frames handed out by
    // what is still buffered.
    if (progress)
        *progress = state->sampleSizes.empty() ? 1.0 : double(state->nextPacket) / double(state->sampleSizes.size());
    return int32_t(n / frameBytes);
}

int32_t EndDecoding(void* handle)
{
    delete static_cast<TAlacDecodeState*>(handle);
    return 0;
}

} // namespace

int Alac_InitPlugin(int index, const FIO_THostInfo* host, FIO_TPluginInfo* record)
{
    if (index > 0)
        return 0;
    if (!record)
        return -1;
    gHost = host ? *host : GetFioHostInfo();
    record->flags = kAlacFlags;
    record->bitDepths = 0;
    record->encodeSampleType = EFioSampleType::None;
    record->typeId = EFileType::Alac;
    record->shortName = "alac";
    record->name = QStringLiteral("Apple Lossless Audio Codec (ALAC)");
    record->shortDisplayName = QStringLiteral("ALAC");
    record->defaultExtension = QStringLiteral("m4a");
    record->description = QStringLiteral("Apple Lossless Audio Codec (ALAC)");
    record->openDescription = record->description;
    record->saveDescription = record->description;
    record->openExtensions = QStringLiteral("m4a|m4p|alac");
    record->saveExtensions = record->openExtensions;
    record->Probe = Probe;
    record->GetFileProperties = GetFileProperties;
    record->InitDecoding = InitDecoding;
    record->Decode = Decode;
    record->EndDecoding = EndDecoding;
    return 1;
}
