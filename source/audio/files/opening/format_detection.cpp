/*
 * Decides what format an audio file has and fills a TAudioFile with what its header says.
 * Detection looks at the first bytes, then at the extensions of headerless telephony files, then
 * asks the registered modules, and last considers raw audio. ReadFormat picks a reader from that
 * answer and, when none succeeds, goes on to raw reading, a dialog or an exception. The readers
 * write straight into the object, so a failed one can leave it partly filled. The probing
 * functions at the end therefore run on a fresh object and turn exceptions into null or -1.
 */
#include "audio/files/opening/format_detection.h"

#include "audio/files/raw/special_audio_file_config.h"
#include "audio/files/raw/special_audio_file_dialog.h"

#include "audio/files/objects/audio_file.h"
#include "audio/files/registry/fio_registry.h"
#include "audio/formats/aiff/aiff_reader.h"
#include "audio/formats/au/au_header.h"
#include "audio/formats/riff/chunk_lookups.h"
#include "audio/formats/riff/riff_chunk_list.h"
#include "audio/formats/wav/wave_file_info.h"
#include "audio/formats/wav/wave_reader.h"
#include "audio/metadata/id3_metadata_text.h"
#include "base/core/exception.h"
#include "base/files/file.h"
#include "base/threads/call_stack_tag_scope.h"
#include "base/threads/tag_types.h"
#include "qtx/application/run_modes.h"

#include <QCoreApplication>
#include <QUuid>

#include <cstring>

namespace {

constexpr int kRawRecordingHeaderSize = 1024;

QString Translate(const char* text)
{
    return QCoreApplication::translate("AudioFile", text);
}

// Lower case, so that "MP3" and "mp3" compare equal in the tests below.
QByteArray ExtensionOf(const TFileName& path)
{
    TWString extension;
    path.GetFileName(true, &extension);
    return extension.ToQString().toLower().toUtf8();
}

// Each byte passes through uint8_t first: where char is signed, a byte of 0x80 or more would
// otherwise extend its sign over the higher bits.
uint32_t BigEndian32(const char* bytes)
{
    return uint32_t(uint8_t(bytes[0])) << 24 | uint32_t(uint8_t(bytes[1])) << 16 | uint32_t(uint8_t(bytes[2])) << 8 |
           uint32_t(uint8_t(bytes[3]));
}

// Copies the bytes in host order, so it relies on a little-endian host. memcpy allows any
// alignment of `bytes`.
int32_t LittleEndian32(const char* bytes)
{
    int32_t value;
    std::memcpy(&value, bytes, 4);
    return value;
}

// Expects a `head` that reaches past the fixed offsets read here; the caller passes a zero-filled
// buffer of at least 32768 bytes. Signatures come before extensions, so a WAV file named "x.ulaw"
// is still a WAV file.
EFileType DetectFromBytes(const TFileName& path, const QByteArray& extension, const QByteArray& head,
                          const FIO_TPluginInfo** descriptor)
{
    const char* bytes = head.constData();
    if (head.startsWith(".snd")) {
        // Another encoding ends the detection from bytes with None, and the modules are not asked.
        const uint32_t encoding = BigEndian32(bytes + 12);
        return encoding == 1 || encoding == 3 || encoding == 4 ? EFileType::Au : EFileType::None;
    }
    if (head.startsWith("RIFF"))
        return head.mid(8, 4) == "AVI " ? EFileType::Avi : EFileType::Wav;
    if (head.startsWith(RawRecordingIdentifier()))
        return EFileType::RawRecording;
    if (head.startsWith("RF64"))
        return EFileType::Wav;
    // Other formats also begin with FORM, so the form type at byte 8 has to match as well.
    if (head.startsWith("FORM") && (head.mid(8, 4) == "AIFF" || head.mid(8, 4) == "AIFC"))
        return EFileType::Aiff;
    // These files have no signature, which leaves the extension as the only clue.
    if (extension == "ulaw")
        return EFileType::MuLaw;
    if (extension == "alaw")
        return EFileType::ALaw;
    // The first module that accepts the file wins, so the order of the registry matters when two
    // could read it.
    for (const FIO_TPluginInfo* module : GetFioPlugins()) {
        if (!(module->flags & kFioCanRead) || !module->Probe)
            continue;
        const QByteArray utf8Path = path.ToQString().toUtf8();
        // The lambda opens the file only for modules that want an open one, and closes it before
        // the result is used. An exception from here makes DetectAudioFileType return None.
        const bool accepted =
            module->flags & kFioPropertiesByName
                ? module->Probe(utf8Path.constData(), bytes, int32_t(head.size()), extension.constData()) != 0
                : [&] {
                      TFile file(path, kFileRead | kFileShareDefault);
                      return module->Probe(&file, bytes, int32_t(head.size()), extension.constData()) != 0;
                  }();
        if (accepted) {
            if (descriptor)
                *descriptor = module;
            return module->typeId;
        }
    }
    return EFileType::None;
}

/// The sample-format word for the depth code and byte order that a module reports.
uint32_t FormatWordForDepth(int bits, bool bigEndian)
{
    // Negative depth codes mean floating point: -64 is 64-bit, any other is treated as 32-bit.
    if (bits < 0) {
        const uint32_t word = bits == -64 ? kFormatFloat64 : kFormatFloat32;
        return bigEndian ? BigEndianSampleFormat(word) : word;
    }
    // A single byte has no byte order, so here the flag chooses the sign instead: signed for
    // big-endian, unsigned for little-endian.
    if (bits < 9)
        return bigEndian ? kFormatInt8 : kFormatUInt8;
    // Depths in between go up to the next size: 12 bits give the 16-bit word, 18 the 20-bit one
    // and 24 the 24-bit one.
    const uint32_t word = bits < 17    ? kFormatInt16
                          : bits < 21  ? kFormatInt20
                          : bits <= 24 ? kFormatInt24
                                       : kFormatInt32;
    return bigEndian ? BigEndianSampleFormat(word) : word;
}

// Carries the pattern over into the properties that modules use. Call it after the pattern and
// format.encoding are set, because the encoding decides both the depth and the unsigned flag. Old
// byte-order and sign flags are cleared, and only 8-bit WAV data gets the unsigned flag back.
void FillInformationFromPattern(TAudioFile& file)
{
    TFIO_FileProperties& properties = file.format.properties;
    properties.channels = file.pattern.channels.count;
    properties.sampleRate = file.pattern.sampleRate;
    const EFileType encoding = file.format.encoding;
    properties.bits = encoding == EFileType::MuLaw || encoding == EFileType::ALaw ? 8 : file.pattern.DepthCode();
    properties.flags &= ~(kFioBigEndian | kFioUnsigned8);
    if (encoding == EFileType::Wav && properties.bits == 8)
        properties.flags |= kFioUnsigned8;
}

// The file type keeps the container while the encoding tells how the samples are stored, so an
// A-law WAV file ends up with its container type and the encoding ALaw.
void ReadWaveHeader(TAudioFile& file, const TFileName& path, const TReadFormatOptions& options)
{
    TWaveFileInfo info;
    TWaveReadOptions read;
    read.rejectUnsupported = options.wavReaderFlag;
    read.formatOut = options.formatChunk;
    ReadWaveInfo(info, path, read);
    file.pattern = info.pattern;
    file.format.fileType = info.containerType;
    file.format.encoding = info.encodingType;
    file.dataOffset = info.dataOffset;
    file.length = info.frameCount;
    // The fact count is only what the file claims. The playable length stays the frame count found
    // by the reader, which also stands in when there is no fact count.
    file.declaredLength = info.factSampleCount > 0 ? info.factSampleCount : info.frameCount;
    file.dataSizeFieldPosition = info.dataSizePosition;
    file.sampleAttributes = info.sampler;
    file.headerChunks = info.metadata;
    FillInformationFromPattern(file);
    if (file.pattern.sampleFormat.format == kFormatALaw)
        file.format.encoding = EFileType::ALaw;
    else if (file.pattern.sampleFormat.format == kFormatMuLaw)
        file.format.encoding = EFileType::MuLaw;
}

// One channel of one byte per sample makes the byte size the length: 8000 bytes are 8000 frames.
// The file names no sample rate, so the one already in the object's pattern is kept.
void ReadTelephony(TAudioFile& file, int64_t size, EFileType type)
{
    file.pattern.channels = kMonoChannels;
    file.pattern.channels.UpdateLayout();
    file.pattern.sampleFormat = TSampleFormat(type == EFileType::MuLaw ? kFormatMuLaw : kFormatALaw);
    file.dataOffset = 0;
    file.length = size;
    file.format.properties.channels = 1;
    file.format.properties.sampleRate = file.pattern.sampleRate;
    file.format.properties.bits = 8;
    file.format.properties.flags |= kFioUnsigned8;
    file.format.fileType = file.format.encoding = type;
}

/// A raw sample file with the extension "$$$", described by a header file of 1024 bytes beside it.
bool ReadRawHeaderFile(TAudioFile& file, const TFileName& path)
{
    // `path` is the header file; the samples lie beside it under the same base name.
    const QByteArray header = TFile::LoadBytes(path);
    if (header.size() != kRawRecordingHeaderSize || !header.startsWith(RawRecordingIdentifier()))
        return false;
    TFileName samples = path;
    samples.SetFileName(path.GetFileName(false) + TWString(u".$$$"));
    if (!TFile::Exists(samples))
        return false;
    const int64_t size = TFile::GetFileSize(samples);
    // The 16-byte identifier is followed by the channel count at 16, the sample rate at 20 and the
    // format word at 24. The count is checked before it is used to set up the channels.
    const int channels = LittleEndian32(header.constData() + 16);
    if (size < 0 || channels < 1 || channels > 64)
        return false;
    file.pattern.channels.SetCount(channels, false);
    file.pattern.channels.layout = channels == 1   ? EChannelLayout::Mono
                                   : channels == 2 ? EChannelLayout::Stereo
                                                   : MultiMonoLayout(channels);
    file.pattern.sampleRate = LittleEndian32(header.constData() + 20);
    file.pattern.sampleFormat = TSampleFormat(uint32_t(LittleEndian32(header.constData() + 24)));
    file.format.fileType = file.format.encoding = EFileType::RawRecording;
    file.dataOffset = 0;
    // A format word without a size would make every frame empty.
    const int frame = file.FrameSize();
    if (frame <= 0)
        return false;
    // An incomplete last frame is dropped: 1003 bytes of 4-byte frames give 250 frames.
    file.length = size / frame;
    FillInformationFromPattern(file);
    return true;
}

/// Returns false when the module cannot read the file.
bool ReadWithDescriptor(TAudioFile& file, const TFileName& path, const FIO_TPluginInfo* module)
{
    // Set before the module is asked, so these stay in the object even when false is returned.
    file.format.module = module;
    file.format.fileType = file.format.encoding = module->typeId;
    if (!module->GetFileProperties)
        return false;
    TFIO_FileProperties& properties = file.format.properties;
    const TFIO_ReadRequest request;
    int32_t result;
    // Only a TException counts as "cannot read"; other exceptions pass on to the caller.
    try {
        if (module->flags & kFioPropertiesByName) {
            const QByteArray utf8Path = path.ToQString().toUtf8();
            result = module->GetFileProperties(utf8Path.constData(), &properties, &request);
        } else {
            TFile disk(path, kFileRead | kFileShareDefault);
            result = module->GetFileProperties(&disk, &properties, &request);
        }
    } catch (const TException&) {
        return false;
    }
    if (result != 0)
        return false;
    const bool bigEndian = properties.flags & kFioBigEndian;
    file.pattern.sampleFormat = TSampleFormat(FormatWordForDepth(properties.bits, bigEndian));
    file.pattern.channels.SetCount(properties.channels, true);
    file.pattern.sampleRate = properties.sampleRate;
    // An exact length of 0 means that the module gave none, and its ordinary length is used.
    file.length = properties.exactLength ? properties.exactLength : properties.length;
    file.declaredLength = file.length;
    file.dataOffset = properties.dataOffset;
    // FormatWordForDepth ties the sign of 8-bit samples to the byte order. For a PCM container the
    // module's own unsigned flag is passed along too, and this word replaces the first.
    if (module->FlagsFor(properties) & kFioPcmContainer)
        file.pattern.sampleFormat =
            TSampleFormat(GetSampleFormatFromDescription(properties.bits, bigEndian, properties.flags & kFioUnsigned8));
    return true;
}

// The divisor 4 must match the frame size of kDefaultSamplePattern: 176400 bytes give 44100
// frames. Leftover bytes are ignored.
bool ReadAsCdImage(TAudioFile& file, int64_t size)
{
    file.pattern = kDefaultSamplePattern;
    file.dataOffset = 0;
    file.length = size / 4;
    file.format.fileType = file.format.encoding = EFileType::RawLittleEndian;
    FillInformationFromPattern(file);
    return true;
}

// The exception carries a message only when the caller asked for warnings and the user did not
// cancel; otherwise it is empty, so that nothing needs to be shown. `failed` is set in both cases.
[[noreturn]] void Fail(const TFileName& path, const TReadFormatOptions& options, bool cancelled)
{
    if (options.failed)
        *options.failed = true;
    if (options.warn && !cancelled)
        throw TException(Translate("The file cannot be opened. The format is unknown or $APP_NAME$ could not find a "
                                   "suitable decoder on your system.\n(%1)")
                             .arg(path.GetDisplayName()));
    throw TException();
}

} // namespace

bool ReadAsRawAudio(TAudioFile& file, const TFileName& path, const TSpecialAudioFileConfig& config)
{
    const int64_t frames = config.FramesIn(TFile::GetFileSize(path));
    if (frames <= 0)
        return false;
    file.pattern = config.ToSamplePattern();
    file.dataOffset = config.headerSize;
    file.length = frames;
    file.declaredLength = frames;
    // Byte order gives the type first; A-law and mu-law then replace it, as their one-byte samples
    // have no order.
    EFileType type = config.samples.littleEndian ? EFileType::RawLittleEndian : EFileType::RawBigEndian;
    if (config.samples.sampleFormat == ERawSampleFormat::ALaw)
        type = EFileType::ALaw;
    else if (config.samples.sampleFormat == ERawSampleFormat::MuLaw)
        type = EFileType::MuLaw;
    // A module that failed in ReadWithDescriptor may still be set here. Without this, ReadFormat
    // would take the format key from it.
    file.format.module = nullptr;
    file.format.fileType = file.format.encoding = type;
    FillInformationFromPattern(file);
    return true;
}

const QByteArray& RawRecordingIdentifier()
{
    // Built once, on the first call, which C++ makes thread-safe for local statics. The returned
    // reference stays valid until the program ends.
    static const QByteArray identifier = QUuid("{146b968e-45ff-46b3-995f-780183df0e49}").toRfc4122();
    return identifier;
}

EFileType DetectAudioFileType(const TFileName& path, const FIO_TPluginInfo** descriptor,
                              const TSamplePattern* rawPattern)
{
    const QByteArray extension = ExtensionOf(path);
    // A file that cannot be opened or read gives None at once, without reaching the raw tests
    // below.
    try {
        TFile file(path, kFileRead | kFileShareDefault);
        const int64_t size = file.GetSize();
        // Shorter files skip signatures, telephony extensions and modules, and can only turn out
        // as raw audio or None.
        if (size >= 28) {
            // The buffer keeps its full size for short files: one of 1000 bytes leaves zeros from
            // byte 1000 on, and modules are told the full size.
            QByteArray head(extension == "mp3" ? 65536 : 32768, '\0');
            file.ReadSome(head.data(), std::min<int64_t>(size, head.size()));
            // Closed first, because modules may open the same file again while they probe it.
            file.Close();
            const EFileType type = DetectFromBytes(path, extension, head, descriptor);
            if (type != EFileType::None)
                return type;
        }
    } catch (...) {
        return EFileType::None;
    }
    // With a pattern from the caller any unrecognised file counts as raw, whatever its extension.
    if (rawPattern)
        return rawPattern->sampleFormat.format & kLittleEndian ? EFileType::RawLittleEndian : EFileType::RawBigEndian;
    if (extension == "raw" || extension == "pcm" || extension == "$$$" || extension == "bin")
        return EFileType::RawLittleEndian;
    return EFileType::None;
}

void ReadFormat(TAudioFile& file, const TFileName& path, const TReadFormatOptions& requested)
{
    // A run without windows has nobody to ask.
    TReadFormatOptions options = requested;
    options.interactive = requested.interactive && RunsWithUserInterface();
    // Both flags are reset up front, so that they are also valid after a success.
    if (options.cancelled)
        *options.cancelled = false;
    if (options.failed)
        *options.failed = false;
    const TSpecialAudioFileConfig* raw = options.rawConfig;

    const FIO_TPluginInfo* descriptor = nullptr;
    // Stays false when no reader succeeded, which leads to the fallbacks further down.
    bool done = false;
    // Detection is skipped altogether here, so even a proper WAV file is read as raw bytes.
    if (raw && raw->usage == ESpecialFileUsage::Always) {
        done = ReadAsRawAudio(file, path, *raw);
    } else if (options.forceDescriptor) {
        const FIO_TPluginInfo* video = FindFioPluginById(EFileType::AudioInVideo);
        done = video && ReadWithDescriptor(file, path, video);
    } else {
        const EFileType type = DetectAudioFileType(path, &descriptor, options.rawPattern);
        switch (type) {
        case EFileType::RawLittleEndian:
        case EFileType::RawBigEndian:
            // Without a pattern a raw type says too little to read the samples, so `done` stays
            // false and the fallbacks decide. A "take.pcm" then needs a raw setting or the dialog.
            if (options.rawPattern) {
                file.pattern = *options.rawPattern;
                file.format.fileType = file.format.encoding = EFileType::None;
                file.dataOffset = 0;
                const int frame = file.FrameSize();
                file.length = frame > 0 ? TFile::GetFileSize(path) / frame : 0;
                done = true;
            }
            break;
        case EFileType::Wav:
            // This reader and those for AIFF and AU have no result to test: they can stop the
            // opening only by throwing, and the raw fallbacks are not tried then.
            ReadWaveHeader(file, path, options);
            done = true;
            break;
        case EFileType::Aiff:
            ReadAiffInfo(file, path);
            FillInformationFromPattern(file);
            done = true;
            break;
        case EFileType::Au:
            ReadAuHeader(file, path, true);
            FillInformationFromPattern(file);
            done = true;
            break;
        case EFileType::MuLaw:
        case EFileType::ALaw:
            ReadTelephony(file, TFile::GetFileSize(path), type);
            done = true;
            break;
        case EFileType::RawRecording: done = ReadRawHeaderFile(file, path); break;
        case EFileType::None: break;
        // Types recognised by a module. AVI also arrives here, but from its signature and without
        // a descriptor, so it goes on to the fallbacks.
        default: done = descriptor && ReadWithDescriptor(file, path, descriptor); break;
        }
    }

    if (!done) {
        // While this tag is active on the call stack, neither the raw setting nor the dialog is
        // used: only a file named image.dat, in any case, is accepted, as a CD image.
        if (IsCallStackTagActive<kEditMissingMontageFiles_tag>()) {
            if (path.GetFileName().ToQString().toLower() != "image.dat")
                Fail(path, options, false);
            ReadAsCdImage(file, TFile::GetFileSize(path));
        } else if (raw && raw->usage == ESpecialFileUsage::IfUnknown) {
            if (!ReadAsRawAudio(file, path, *raw))
                Fail(path, options, false);
        } else if (raw && raw->usage == ESpecialFileUsage::Always) {
            // The raw attempt with this setting has already failed above, so asking the user is
            // skipped.
            Fail(path, options, false);
        } else if (options.interactive) {
            TSpecialAudioFileConfig chosen;
            if (!ShowOpenSpecialAudioFileDialog(options.parent, raw, chosen)) {
                if (options.cancelled)
                    *options.cancelled = true;
                // Passed as cancelled, so the exception has no message even when warnings are on.
                Fail(path, options, true);
            }
            if (!ReadAsRawAudio(file, path, chosen))
                throw TException(
                    Translate("The file is too short to hold audio of this format.\n(%1)").arg(path.GetDisplayName()));
        } else {
            Fail(path, options, false);
        }
    }
    // Done after the fallbacks, since raw reading may have cleared the module. Built-in readers
    // leave the key empty.
    file.format.key = file.format.module ? file.format.module->shortName : TAString();
}

std::shared_ptr<TAudioFile> FindOrProbeAudioFile(QWidget* parent, const TFileName& path, bool* created,
                                                 bool interactive, bool warn)
{
    // `created` is not touched on this path, so the caller has to set it to false beforehand.
    if (std::shared_ptr<TAudioFile> open = FindOpenAudioFile(path))
        return open;
    auto probe = std::make_shared<TAudioFile>();
    try {
        // The format chunk goes straight into the probe object. Any exception ends below as null
        // and its message is dropped.
        ReadFormat(*probe, path,
                   {.parent = parent,
                    .interactive = interactive,
                    .warn = warn,
                    .formatChunk = &probe->formatChunk,
                    .wavReaderFlag = !warn});
    } catch (...) {
        return nullptr;
    }
    if (created)
        *created = true;
    return probe;
}

int64_t GetAudioFileLengthAndRate(const TFileName& path, bool cdImage, int32_t* sampleRate)
{
    if (cdImage) {
        if (sampleRate)
            *sampleRate = 44100;
        // A size that is not a whole number of 4-byte frames is refused: 1764000 bytes give 441000
        // frames, 1764002 give -1.
        const int64_t size = TFile::GetFileSize(path, true);
        return size <= 0 || size % 4 != 0 ? -1 : size / 4;
    }
    TAudioFile probe;
    try {
        // The options leave `interactive` off, so no dialog can appear from here.
        ReadFormat(probe, path, {.wavReaderFlag = true});
    } catch (...) {
        return -1;
    }
    if (sampleRate)
        *sampleRate = probe.pattern.sampleRate;
    return probe.length;
}

QByteArray GetAudioFileMetadataText(const TAudioFile& file, const QByteArray& key)
{
    const FIO_TPluginInfo* module = file.format.module;
    // A module that can edit attributes has the last word: when it fails, the result is empty and
    // the header chunks are not searched. It works on a copy of the properties, because `file` is
    // const.
    if (module && module->EditAttributes) {
        TFIO_FileProperties properties = file.format.properties;
        QString text;
        if (module->EditAttributes(0, &properties, EFioAttributeAction::GetValue, key.constData(), &text) == 0)
            return text.toUtf8();
        return {};
    }
    if (file.format.fileType != EFileType::Wav || file.headerChunks.isEmpty())
        return {};
    if (key == "BwfDescr") {
        // The description fills the first 256 bytes of the chunk and need not end with a zero
        // byte, hence the bounded length.
        QByteArray description = FindRiffChunk(file.headerChunks, "bext").left(256);
        description.truncate(int(qstrnlen(description.constData(), size_t(description.size()))));
        description.replace('\r', ' ').replace('\n', ' ');
        QByteArray merged;
        // A CR LF, by now two spaces, becomes a single one.
        for (int i = 0; i < description.size(); ++i) {
            merged += description[i];
            if (description[i] == ' ' && i + 1 < description.size() && description[i + 1] == ' ')
                ++i;
        }
        // Trimmed before the cut, so that leading blanks do not use up the 64 bytes.
        return merged.trimmed().left(64);
    }
    static const std::pair<const char*, const char*> kInfoIds[] = {
        {"title", "INAM"},  {"genre", "IGNR"},      {"performer", "IART"}, {"message", "ICMT"},
        {"artist", "IART"}, {"songWriter", "IWRI"}, {"composer", "IMUS"},
    };
    // A missing or empty INFO entry does not end the search: the cart chunk is tried next, then
    // the ID3 data.
    for (const auto& [name, id] : kInfoIds) {
        if (key != name)
            continue;
        TInfoMap info;
        ParseInfoListData(FindRiffChunk(file.headerChunks, "LIST", "INFO"), info);
        const auto found = info.find(id);
        if (found != info.end() && !found->second.isEmpty())
            return found->second;
    }
    const QByteArray cart = FindRiffChunk(file.headerChunks, "cart");
    // The title takes bytes 4 to 67 and the artist 68 to 131, so the chunk needs at least 132
    // bytes for both.
    if (cart.size() >= 132 && (key == "title" || key == "artist")) {
        QByteArray value = cart.mid(key == "title" ? 4 : 68, 64);
        value.truncate(int(qstrnlen(value.constData(), size_t(value.size()))));
        if (!value.trimmed().isEmpty())
            return value.trimmed();
    }
    return GetCdTextFromId3(GetId3ChunkData(file.headerChunks), key);
}
