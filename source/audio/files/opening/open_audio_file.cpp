/*
 * Turns a path into an audio file object that can be read, either straight from the disk file or
 * from a temporary file that the audio is decoded into. OpenAudioFile settles the format first,
 * then picks the route from the flags of the format's module and from the format chunk. The
 * helpers signal failure by throwing or by returning null, and OpenAudioFile turns both into null,
 * so an exception without text is the silent form of a failure. FindOrOpenAudioFile and
 * ReopenWrittenAudioFile only fix some of the options and go through the same function.
 */
#include "audio/files/opening/open_audio_file.h"

#include "audio/files/objects/audio_file.h"
#include "audio/files/opening/decode_to_temporary.h"
#include "audio/files/opening/format_detection.h"
#include "audio/files/peaks/peak_file_scheduler.h"
#include "audio/files/registry/fio_plugin.h"
#include "audio/files/registry/fio_registry.h"
#include "audio/files/registry/wave_format_ex.h"
#include "audio/formats/wav/wave_format.h"
#include "base/core/exception.h"
#include "base/files/file.h"
#include "qtx/application/application.h"
#include "qtx/application/log/product_log_categories.h"

#include <QCoreApplication>

#include <cstring>

namespace {

/// How the file is opened for reading in place.
constexpr unsigned kReadInPlaceFlags = kFileRead | kFileShareDefault | kFileLocked | kFileReadCache;

QString Translate(const char* text)
{
    return QCoreApplication::translate("AudioFile", text);
}

void Report(const TException& exception)
{
    // An empty message marks a failure that was thrown without text on purpose, so no dialog
    // appears for it.
    if (exception.message.isEmpty())
        return;
    if (TApplication* application = TApplication::GetInstance())
        application->WarnUser(exception);
}

std::shared_ptr<TAudioFile> ReadInPlace(std::shared_ptr<TAudioFile> file, const TFileName& path,
                                        const TOpenAudioFileOptions& options)
{
    TFileName diskPath = path;
    // The samples of a raw recording are read from the file beside it whose name ends in ".$$$",
    // while the format was read from `path` itself.
    if (file->format.encoding == EFileType::RawRecording)
        diskPath.SetFileName(path.GetFileName(false) + TWString(u".$$$"));
    unsigned flags = kReadInPlaceFlags;
    if (options.openMode & kOpenTemporary)
        flags |= kFileTemporary;
    // The handle comes before the registration, so an exception from opening leaves no object in
    // the registry without a disk file.
    file->OpenFileHandle(options.ownerTag, diskPath, flags, false);
    file->Register();
    if (!options.peakFileName.IsEmpty()) {
        // The peak file that was written with the audio; a missing or stale one is built when a view asks for it.
        try {
            // An int thrown here costs only the prepared peak file and the open still succeeds. An
            // exception of another type would travel on to OpenAudioFile and make the whole open
            // fail.
            SchedulePeakFile(file, options.parent, 0, EPeakScheduleMode::Now, &options.peakFileName, nullptr,
                             (options.openMode & kOpenTemporary) != 0);
        } catch (int) {
        }
    }
    return file;
}

/// Decodes the data chunk of a WAV file through the module of its encoding into a temporary file.
std::shared_ptr<TAudioFile> DecodeWaveData(const TAudioFile& encoded, const TFileName& path,
                                           const TOpenAudioFileOptions& options, EFileType encoding)
{
    // The module must be able to report the file's properties, because the probe below takes its
    // channels, sample rate and length from them.
    const FIO_TPluginInfo* module = FindBuiltInFioPlugin(encoding);
    if (!module || !module->GetFileProperties) {
        if (options.warn)
            throw TException(FormatNotRecognizedMessage(path));
        throw TException();
    }
    // The module may read the codec's extra words, which a short chunk does not have.
    QByteArray format = encoded.formatChunk;
    // Only this local copy is padded: a chunk of 18 bytes gets 46 zero bytes, while `probe` keeps
    // the chunk as it was read. The padding has to come before `request` takes the data pointer,
    // since appending may move the bytes, and `format` must live until GetFileProperties has
    // returned.
    if (format.size() < 64)
        format.append(QByteArray(64 - format.size(), '\0'));
    TFIO_ReadRequest request;
    request.start = encoded.dataOffset;
    request.length = encoded.length;
    // A declared length counts as a frame count only when it differs from the data length. With a
    // length of 8192, a declared 44100 is passed on, but a declared 8192 becomes 0.
    request.knownFrames = encoded.declaredLength != encoded.length ? encoded.declaredLength : 0;
    request.waveFormat = reinterpret_cast<const TWaveFormatEx*>(format.constData());
    TAudioFile probe;
    probe.formatChunk = encoded.formatChunk;
    probe.headerChunks = encoded.headerChunks;
    probe.format.fileType = EFileType::Wav;
    probe.format.encoding = encoding;
    probe.format.module = module;
    {
        // The inner scope ends the use of `disk` before the same path goes to
        // DecodeToTemporaryFile.
        TFile disk(path, kFileRead | kFileShareDefault);
        if (module->GetFileProperties(&disk, &probe.format.properties, &request) != 0)
            throw TException(options.warn ? FormatNotRecognizedMessage(path) : QString());
    }
    const TFIO_FileProperties& properties = probe.format.properties;
    // From here on the probe describes the decoded audio: 16-bit integer samples with the channels
    // and the rate that the module reported.
    probe.pattern.sampleFormat = TSampleFormat(kFormatInt16);
    probe.pattern.channels.SetCount(properties.channels, false);
    probe.pattern.channels.UpdateLayout(false);
    probe.pattern.sampleRate = properties.sampleRate;
    // A zero `exactLength` means that the module gave none, and its plain `length` is used.
    probe.length = properties.exactLength ? properties.exactLength : properties.length;
    return DecodeToTemporaryFile(options.parent, probe, path, options.ownerTag);
}

/// The audio of a WAV or AVI file whose format chunk we cannot read ourselves.
std::shared_ptr<TAudioFile> DecodeCompressed(const TAudioFile& encoded, const TFileName& path,
                                             const TOpenAudioFileOptions& options)
{
    // Null without an exception, so nothing is shown even when `warn` is set.
    if (options.noDecoding)
        return nullptr;
    // The text is given whatever `warn` says, as OpenAudioFile drops the exception when warnings
    // are off.
    if (encoded.length <= 0)
        throw TException(Translate("Unknown error. The decoding could not be performed."));
    // The cast needs a chunk of at least the size of TWaveFormatEx. OpenAudioFile sends only such
    // chunks here, because shorter ones count as readable.
    const auto* header = reinterpret_cast<const TWaveFormatEx*>(encoded.formatChunk.constData());
    uint16_t layer = 0;
    if (header->formatTag == kWaveFormatMpeg) {
        // The layer is the 16-bit word at byte 18, directly behind the basic wave format header,
        // so the chunk must have 20 bytes. A shorter one leaves `layer` at 0, which the next test
        // rejects. The copy avoids a read from a possibly unaligned address.
        if (encoded.formatChunk.size() >= 20)
            std::memcpy(&layer, encoded.formatChunk.constData() + 18, 2);
        if (layer != kWaveMpegLayer1 && layer != kWaveMpegLayer2 && layer != kWaveMpegLayer3) {
            if (options.warn)
                throw TException(Translate(
                    "You have tried to open a MPEG Layer-2 Audio File. However, $APP_NAME$ could not find a compatible "
                    "driver on your system.\nEither there is no MPEG driver installed at all, or the driver is not "
                    "capable of decoding this particular format."));
            throw TException();
        }
    }
    switch (header->formatTag) {
    case kWaveFormatOkiAdpcm:
    case kWaveFormatMsAdpcm:
        return DecodeWaveData(encoded, path, options,
                              header->formatTag == kWaveFormatMsAdpcm ? EFileType::MsAdpcm : EFileType::DialogicVox);
    case kWaveFormatMpeg:
        // Layers 1 and 2 share one module. Layer 3 is treated like the tag that names it directly.
        if (layer != kWaveMpegLayer3)
            return DecodeWaveData(encoded, path, options, EFileType::Mp2);
        [[fallthrough]];
    case kWaveFormatMpegLayer3:
    case kWaveFormatHeAac:
        // TODO(audio): decode the MPEG Layer-3 and AAC data of WAV files once their decoders take a data chunk.
        return nullptr;
    default:
        if (options.warn)
            throw TException(FormatNotRecognizedMessage(path));
        throw TException();
    }
}

} // namespace

std::shared_ptr<TAudioFile> OpenAudioFile(const TFileName& path, const TOpenAudioFileOptions& options)
{
    try {
        auto file = std::make_shared<TAudioFile>(options.rawPattern);
        file->cachedCopy = options.openMode & kOpenCachedCopy;
        if (file->cachedCopy)
            qCInfo(LogCategoryAudioFileFormat).noquote() << "Cached file:" << path.ToQString();
        // With a given pattern nothing is detected: the data starts at byte 0 and the length is
        // the caller's. The flag without a pattern has no effect, and ReadFormat runs as usual.
        if (options.useGivenPattern && options.rawPattern) {
            file->pattern = *options.rawPattern;
            file->format.fileType = file->format.encoding = EFileType::None;
            file->dataOffset = 0;
            file->length = options.frameCount;
            file->declaredLength = options.frameCount;
            file->ResetFormatInfo();
        } else {
            ReadFormat(*file, path,
                       {.parent = options.parent,
                        .interactive = options.interactive,
                        .warn = options.warn,
                        .formatChunk = &file->formatChunk,
                        .rawPattern = options.rawPattern,
                        .rawConfig = options.rawConfig,
                        .forceDescriptor = options.forceDescriptor});
        }

        // The flags are asked for the bit depth found in this file, since one module may hold
        // plain samples or encoded ones. A plain container goes on to the format chunk test below;
        // other content is decoded, unless decoding is off or there are more than 64 channels.
        if (const FIO_TPluginInfo* module = file->format.module) {
            TFIO_FileProperties query;
            query.bits = file->format.properties.bits;
            if (!(module->FlagsFor(query) & kFioPcmContainer)) {
                if (options.noDecoding || file->pattern.channels.count > 64)
                    return nullptr;
                return DecodeToTemporaryFile(options.parent, *file, path, options.ownerTag);
            }
        }
        // TODO(audio): open a shadow copy of a file that a sequencer exchanges, once the iXML reader is there.

        const bool readable = file->formatChunk.size() < int(sizeof(TWaveFormatEx)) ||
                              (file->format.fileType != EFileType::Avi && IsSupportedWaveFormat(file->formatChunk));
        if (!readable)
            return DecodeCompressed(*file, path, options);
        return ReadInPlace(std::move(file), path, options);
    } catch (const TException& exception) {
        // Without `warn` the exception ends here, and the caller sees only the null.
        if (options.warn)
            Report(exception);
    } catch (...) {
    }
    return nullptr;
}

// `opened` is written only when a new object was made. A registered object or a failure leaves it
// as it was, so the caller should set it to false beforehand.
std::shared_ptr<TAudioFile> FindOrOpenAudioFile(const TFileName& path, TOpenAudioFileOptions options, bool* opened,
                                                bool skipLookup)
{
    if (!skipLookup) {
        if (std::shared_ptr<TAudioFile> open = FindOpenAudioFile(path))
            return open;
    }
    // `options` is the function's own copy. These fields are overwritten whatever the caller put
    // in them; the others, such as `warn` and the raw settings, stay in force.
    options.peakFileName = {};
    options.frameCount = 0;
    options.openMode = 0;
    options.useGivenPattern = false;
    options.checkExchange = true;
    std::shared_ptr<TAudioFile> file = OpenAudioFile(path, options);
    if (opened && file)
        *opened = true;
    return file;
}

std::shared_ptr<TAudioFile> ReopenWrittenAudioFile(const TFileName& path, const TFileName& peakFileName,
                                                   const TSamplePattern* rawPattern, int64_t frameCount,
                                                   unsigned openMode,
                                                   const std::shared_ptr<const TSamplerMetaData>& sampleAttributes)
{
    if (path.IsEmpty())
        return nullptr;
    // The options not named here keep their defaults. `warn` is therefore off and a failure shows
    // up only as null.
    std::shared_ptr<TAudioFile> file = OpenAudioFile(path, {.peakFileName = peakFileName,
                                                            .rawPattern = rawPattern,
                                                            .frameCount = frameCount,
                                                            .openMode = openMode,
                                                            .keep = true,
                                                            .checkExchange = true});
    if (file)
        file->sampleAttributes = sampleAttributes;
    return file;
}
