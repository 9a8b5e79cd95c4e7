/*
 * Connects the host to libwavpack, which works on one 32-bit integer per sample, while the host
 * uses containers of 8 to 32 bits. For reading, OpenInput gives the library a QFile through the
 * callbacks in gReader, and WAVPACK_Decode packs its integers into the container. For writing,
 * samples are widened where needed and finished blocks come back through WAVPACK_WriteBlock. The
 * total length is unknown at the start, so the first block is kept and written again at the end.
 * Each open file has its own state, created by an Init function and freed by the matching End
 * function; the compression level travels in the encoderBlock of the properties.
 */
#include "audio/formats/wavpack/wavpack_format.h"

#include "audio/files/registry/fio_plugin.h"
#include "base/containers/buffer.h"
#include "qtx/dialogs/form.h"
#include "qtx/tool/widgets/widget_texts.h"

#include <wavpack/wavpack.h>

#include <QDialogButtonBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSlider>

#include <cstring>
#include <memory>

namespace {

constexpr uint32_t kWavPackFlags = kFioCanRead | kFioCanWrite | kFioDecodeByName | kFioOwnContainer |
                                   kFioPropertiesByName | kFioLossless | kFioModuleFlag1 | kFioCompressed;
// Used where no level is stored yet. LevelOf falls back to 0 instead, so a host that wants this
// default has to ask for EnsureValid before encoding.
constexpr int32_t kDefaultLevel = 1;
constexpr int kOpenFlags = OPEN_WVC | OPEN_WRAPPER;

// The library holds a pointer to this object as the id for WAVPACK_WriteBlock, so it must stay at
// one address while the context is open. The properties are a reference: the host's record has to
// outlive the encoder.
struct TWavPackEncodeState {
    explicit TWavPackEncodeState(TFIO_FileProperties& owner) : properties(owner) {}

    TFIO_FileProperties& properties;
    TBuffer<int> samples;
    // Copy of the first block as it went to the file, needed to enter the final length.
    QByteArray firstBlock;
    WavpackContext* context = nullptr;
    std::unique_ptr<QFile> file;
    // Remembers a failed block write until the stream is finished.
    bool writeFailed = false;

    // The body runs before the members are destroyed, so the context is closed while the file
    // object still exists.
    ~TWavPackEncodeState()
    {
        if (context)
            WavpackCloseFile(context);
    }
};

// The context reads through a raw pointer to the file, so both live here and the destructor closes
// the context first.
struct TWavPackDecodeState {
    std::unique_ptr<QFile> file;
    WavpackContext* context = nullptr;
    int32_t frameBytes = 0;
    int32_t channels = 0;
    int32_t bits = 0;
    /// Moves samples of an odd depth, such as 12 or 20 bits, to the top of their container.
    int32_t shift = 0;
    uint32_t totalFrames = 0;
    // Serves only the progress value; the position in the stream is asked from the library.
    int64_t framesDelivered = 0;
    TBuffer<int> samples;

    ~TWavPackDecodeState()
    {
        if (context)
            WavpackCloseFile(context);
    }
};

QFile* FileOf(void* id)
{
    return static_cast<QFile*>(id);
}

// A result of -1 from QFile goes on to the library as it is; 0 means the end of the file.
int32_t ReadBytes(void* id, void* data, int32_t count)
{
    return int32_t(FileOf(id)->read(static_cast<char*>(data), count));
}

uint32_t GetPosition(void* id)
{
    return uint32_t(FileOf(id)->pos());
}

int SetPositionAbsolute(void* id, uint32_t position)
{
    return FileOf(id)->seek(position) ? 0 : -1;
}

// Computes the target in 64 bits and refuses one before the start. In a file of 1000 bytes, -128
// from the end leads to 872. An unknown mode gives the base -1 and fails as well.
int SetPositionRelative(void* id, int32_t delta, int mode)
{
    QFile* file = FileOf(id);
    const int64_t base = mode == SEEK_SET ? 0 : mode == SEEK_CUR ? file->pos() : mode == SEEK_END ? file->size() : -1;
    if (base < 0 || base + delta < 0)
        return -1;
    return file->seek(base + delta) ? 0 : -1;
}

int PushBackByte(void* id, int character)
{
    FileOf(id)->ungetChar(char(character));
    return 0;
}

uint32_t GetLength(void* id)
{
    return uint32_t(FileOf(id)->size());
}

int CanSeek(void*)
{
    return 1;
}

int32_t WriteBytes(void* id, void* data, int32_t count)
{
    return int32_t(FileOf(id)->write(static_cast<const char*>(data), count));
}

// The entries are matched by position, so their order has to follow the declaration of
// WavpackStreamReader. Encoded blocks do not pass through this table.
WavpackStreamReader gReader = {ReadBytes, GetPosition, SetPositionAbsolute, SetPositionRelative, PushBackByte,
                               GetLength, CanSeek,     WriteBytes};

/// The container in which decoded samples are handed over.
int ContainerBits(int bits)
{
    return bits <= 8 ? 8 : bits <= 16 ? 16 : bits <= 24 ? 24 : 32;
}

// The caller receives the file because the context goes on using it: it must be kept until
// WavpackCloseFile. The path is UTF-8. Null stands for a file that cannot be opened or that the
// library rejects.
WavpackContext* OpenInput(const char* path, std::unique_ptr<QFile>& file)
{
    file = std::make_unique<QFile>(QString::fromUtf8(path));
    if (!file->open(QIODevice::ReadOnly))
        return nullptr;
    char error[80] = {};
    return WavpackOpenFileInputEx(&gReader, file.get(), nullptr, error, kOpenFlags, 0);
}

int32_t WAVPACK_Detect(TFioSource, const char* header, int32_t headerBytes, const char*)
{
    return headerBytes >= 4 && std::memcmp(header, "wvpk", 4) == 0;
}

// Opens the file only to query it. The bits reported are those of the container, so a 12-bit file
// appears as 16 bits and floating point as -32; WAVPACK_InitDecoding relies on this.
int32_t WAVPACK_GetFileProperties(TFioSource source, TFIO_FileProperties* properties, const TFIO_ReadRequest*)
{
    if (!source.path || !properties)
        return -1;
    std::unique_ptr<QFile> file;
    WavpackContext* context = OpenInput(source.path, file);
    if (!context)
        return -1;
    properties->channels = WavpackGetNumChannels(context);
    properties->sampleRate = int32_t(WavpackGetSampleRate(context));
    properties->exactLength = properties->length = int64_t(uint32_t(WavpackGetNumSamples(context)));
    const int bits = WavpackGetBitsPerSample(context);
    const bool floating = WavpackGetMode(context) & MODE_FLOAT;
    // Everything needed has been read by now, and closing before the checks keeps the error path
    // from leaking the context.
    WavpackCloseFile(context);
    if (properties->channels < 1 || properties->sampleRate < 1 || bits < 1 || bits > 32)
        return -1;
    properties->bits = floating ? -32 : ContainerBits(bits);
    properties->flags = properties->bits == 8 ? kFioUnsigned8 : 0;
    return 0;
}

// Expects the properties as WAVPACK_GetFileProperties fills them. The state it returns belongs to
// the caller until WAVPACK_EndDecoding.
void* WAVPACK_InitDecoding(TFioSource source, const TFIO_FileProperties* properties, EFioDecodeMode, IFile*)
{
    if (!source.path || !properties || properties->channels < 1)
        return nullptr;
    auto state = std::make_unique<TWavPackDecodeState>();
    state->channels = properties->channels;
    state->bits = properties->bits;
    state->frameBytes = properties->channels * std::abs(properties->bits) / 8;
    state->totalFrames = uint32_t(properties->exactLength ? properties->exactLength : properties->length);
    state->context = OpenInput(source.path, state->file);
    // WAVPACK_Decode sizes its buffer by this channel count, while the library writes as many
    // values as the file has channels. A mismatch would overrun the buffer.
    if (!state->context || WavpackGetNumChannels(state->context) != state->channels)
        return nullptr;
    // 20-bit samples in a 24-bit container give 24 - 20 = 4. Floating-point values keep a shift of
    // 0, since moving their bits would destroy them. A negative result means that the container is
    // too narrow, and the file is refused.
    if (state->bits > 0)
        state->shift = state->bits - WavpackGetBitsPerSample(state->context);
    if (state->shift < 0)
        return nullptr;
    return state.release();
}

// Delivers up to the requested number of interleaved frames and returns how many there were, 0 at
// the end. The output must have room for that many frames in the container size.
int32_t WAVPACK_Decode(void* handle, char* out, int32_t frames, double* progress, int32_t)
{
    auto* state = static_cast<TWavPackDecodeState*>(handle);
    if (!state || frames < 0)
        return -1;
    const uint32_t index = WavpackGetSampleIndex(state->context);
    // Cuts the request at the known length: with 1000 frames in total and 900 read, a request for
    // 256 becomes 100. The sum is formed in 64 bits because it could wrap in 32.
    if (uint64_t(index) + uint32_t(frames) > state->totalFrames)
        frames = index >= state->totalFrames ? 0 : int32_t(state->totalFrames - index);
    const int count = frames * state->channels;
    // The buffer only grows, so calls of equal size allocate once.
    if (state->samples.Count() < count)
        state->samples.Resize(count);
    // The library may deliver fewer frames than requested, so everything below counts with n.
    const auto n = int32_t(WavpackUnpackSamples(state->context, state->samples.Data(), uint32_t(frames)));
    const int values = n * state->channels;
    const int* in = state->samples.Data();
    for (int i = 0; i < values; ++i) {
        // Shifted as unsigned, which keeps the bit pattern of negative samples well defined.
        const auto value = uint32_t(in[i]) << state->shift;
        switch (state->bits) {
        // The library delivers signed values, but 8-bit samples are handed over unsigned: -128
        // becomes 0 and 0 becomes 128.
        case 8: *out++ = char(uint8_t(value) ^ 0x80); break;
        case 16:
            *out++ = char(value);
            *out++ = char(value >> 8);
            break;
        case 24:
            *out++ = char(value);
            *out++ = char(value >> 8);
            *out++ = char(value >> 16);
            break;
        default:
            // Covers 32-bit integers and floating point alike; the latter arrives as a bit pattern
            // in the integer and is copied unchanged.
            std::memcpy(out, &value, 4);
            out += 4;
            break;
        }
    }
    state->framesDelivered += n;
    if (progress && state->totalFrames > 0)
        *progress = double(state->framesDelivered) / double(state->totalFrames);
    return n;
}

int32_t WAVPACK_EndDecoding(void* handle)
{
    delete static_cast<TWavPackDecodeState*>(handle);
    return 0;
}

// The block starts with the level as an int32_t in native byte order. A short block or a value
// outside 0 to 2 counts as 0, the fastest mode.
int LevelOf(const TFIO_FileProperties& properties)
{
    int32_t level = 0;
    if (properties.encoderBlock.size() >= 4)
        std::memcpy(&level, properties.encoderBlock.constData(), 4);
    return level >= 0 && level <= 2 ? level : 0;
}

// The very high mode is an addition to the high mode, so level 2 needs both flags.
int LevelFlags(int level)
{
    return level == 2 ? CONFIG_HIGH_FLAG | CONFIG_VERY_HIGH_FLAG : level == 1 ? CONFIG_HIGH_FLAG : CONFIG_FAST_FLAG;
}

// Called by the library for each finished block; 1 means success and 0 failure. The failure is
// also noted in the state, so that the end of the stream reports it.
int WAVPACK_WriteBlock(void* id, void* data, int32_t count)
{
    auto* state = static_cast<TWavPackEncodeState*>(id);
    if (state->file->write(static_cast<const char*>(data), count) != count) {
        state->writeFailed = true;
        return 0;
    }
    if (state->firstBlock.isEmpty())
        state->firstBlock = QByteArray(static_cast<const char*>(data), count);
    return 1;
}

// Creates or empties the file and prepares the library. On any failure the unique_ptr closes
// context and file; on success the state passes to the caller, who ends it with
// WAVPACK_EndEncoding.
void* WAVPACK_InitEncoding(TFioTarget target, TFIO_FileProperties* properties, QString*, IAudioFileStreamer*)
{
    if (!target.path || !properties || properties->channels < 1)
        return nullptr;
    auto state = std::make_unique<TWavPackEncodeState>(*properties);
    state->file = std::make_unique<QFile>(QString::fromUtf8(target.path));
    if (!state->file->open(QIODevice::ReadWrite | QIODevice::Truncate))
        return nullptr;
    state->context = WavpackOpenFileOutput(WAVPACK_WriteBlock, state.get(), nullptr);
    if (!state->context)
        return nullptr;
    WavpackConfig config;
    std::memset(&config, 0, sizeof config);
    const int bits = std::abs(properties->bits);
    config.flags = LevelFlags(LevelOf(*properties));
    // 127 tells the library that the samples are floating point with a nominal range of -1.0 to
    // 1.0.
    if (properties->bits < 0)
        config.float_norm_exp = 127;
    config.sample_rate = properties->sampleRate;
    config.num_channels = properties->channels;
    config.bits_per_sample = bits;
    // Rounded up to whole bytes: 20 bits need (20 + 7) / 8 = 3.
    config.bytes_per_sample = (bits + 7) / 8;
    // Gives 4, the front centre speaker, for mono and 3, front left and right, for stereo. With
    // more channels the mask stays 0.
    if (properties->channels <= 2)
        config.channel_mask = 5 - properties->channels;
    // -1 declares the length as unknown; the end of WAVPACK_Encode supplies it.
    WavpackSetConfiguration(state->context, &config, uint32_t(-1));
    if (!WavpackPackInit(state->context))
        return nullptr;
    return state.release();
}

// Packs the frames and, when framesTaken is null, also finishes the file. That last call may still
// bring frames or come with 0.
int32_t WAVPACK_Encode(void* handle, const void* samples, int32_t frames, int32_t* framesTaken, int64_t*, QString*)
{
    auto* state = static_cast<TWavPackEncodeState*>(handle);
    if (!state || frames < 0)
        return -1;
    const int count = frames * state->properties.channels;
    if (state->samples.Count() < count)
        state->samples.Resize(count);
    int32_t* buffer = state->samples.Data();
    switch (state->properties.bits) {
    // 8-bit and 16-bit samples are widened with their sign into the buffer of the state.
    case 8:
        for (int i = 0; i < count; ++i)
            buffer[i] = static_cast<const int8_t*>(samples)[i];
        break;
    case 16:
        for (int i = 0; i < count; ++i)
            buffer[i] = static_cast<const int16_t*>(samples)[i];
        break;
    case 20:
    case 24:
    case 32:
    // These depths already arrive as one 32-bit value per sample and are passed on without a copy.
    // The cast is needed because the library takes a non-const pointer.
    case -32: buffer = static_cast<int32_t*>(const_cast<void*>(samples)); break;
    default: break;
    }
    const bool packed = frames == 0 || WavpackPackSamples(state->context, buffer, uint32_t(frames));
    if (framesTaken) {
        *framesTaken = frames;
        return packed ? 0 : -1;
    }
    // The end of the stream: a failure to write the last blocks or the length is a failure of the file.
    bool finished = packed && WavpackFlushSamples(state->context) && state->file->flush() && !state->writeFailed;
    // The flush comes first because it writes the remaining blocks and settles the number of
    // samples. The library then enters that number in the kept block, which has the same size as
    // before and overwrites the start of the file in place. Without any audio there is no block to
    // update.
    if (finished && !state->firstBlock.isEmpty()) {
        WavpackUpdateNumSamples(state->context, state->firstBlock.data());
        finished = state->file->seek(0) && state->file->write(state->firstBlock) == state->firstBlock.size() &&
                   state->file->flush();
    }
    return finished ? 0 : -1;
}

// Frees the state on every path. A negative frame count stands for an abandoned encoding: the file
// is deleted and the answer is 0.
int32_t WAVPACK_EndEncoding(void* handle, int64_t framesWritten, int64_t* bytesWritten, QString*)
{
    std::unique_ptr<TWavPackEncodeState> state(static_cast<TWavPackEncodeState*>(handle));
    if (!state)
        return 0;
    const bool flushed = state->file->flush();
    if (bytesWritten)
        *bytesWritten = state->file->size();
    state->file->close();
    // Asked after closing, since closing can fail on its own.
    const bool closed = state->file->error() == QFileDevice::NoError;
    if (framesWritten < 0) {
        state->file->remove();
        return 0;
    }
    return flushed && closed ? 0 : -1;
}

// Handles three requests on the level: store the default if none is there, describe the stored
// one, or let the user choose. Cancelling the dialog answers -1 and leaves the properties
// unchanged.
int32_t WAVPACK_EncodingOptions(uint64_t parentWindowId, TFIO_FileProperties* properties, EFioEncodingAction action,
                                QString* text)
{
    if (!properties)
        return -1;
    const bool stored = properties->encoderBlock.size() == 4;
    int level = stored ? LevelOf(*properties) : kDefaultLevel;
    switch (action) {
    case EFioEncodingAction::EnsureValid:
        if (!stored)
            properties->encoderBlock = QByteArray(reinterpret_cast<const char*>(&level), 4);
        return 0;
    case EFioEncodingAction::Describe:
        // Users see the levels 0 to 2 as 1 to 3. Without a stored level the text stays as it was.
        if (stored && text)
            *text = QCoreApplication::translate("WavPackEncodingDialog", "level: %1").arg(level + 1);
        return 0;
    case EFioEncodingAction::ShowDialog: break;
    }
    // The dialog can be destroyed together with its parent while it is open. The QPointer then
    // turns null, which counts as cancelled, and deleting null does nothing.
    const QPointer<TWavPackEncodingDialog> dialog =
        new TWavPackEncodingDialog(QWidget::find(WId(parentWindowId)), level);
    const bool accepted = dialog->Exec() == QDialog::Accepted && dialog;
    delete dialog.data();
    if (!accepted)
        return -1;
    const auto value = int32_t(level);
    properties->encoderBlock = QByteArray(reinterpret_cast<const char*>(&value), 4);
    return 0;
}

double WAVPACK_Query(EFioValue, const TFIO_FileProperties*)
{
    return 0.0;
}

int32_t WAVPACK_EncoderCan(int32_t*, int32_t*)
{
    return 1;
}

} // namespace

// The range of the slider is the range LevelOf accepts. A vertical slider has its maximum at the
// top, so the label for the slowest mode stands above it and the one for the fastest below.
void Ui::WavPackEncodingDialog::setupUi(QWidget* form)
{
    using namespace Form;
    Build(form,
          {.name = "WavPackEncodingDialog", .title = tr("WavPack encoding"), .size = {256, 298}, .sizeGrip = true},
          Grid{
              {Column{
                   CONTROL(label_2).Text(tr("Slowest mode, highest compression")).TextAlign(Qt::AlignCenter),
                   CONTROL(widget).Holds(Row{
                       Stretch(),
                       CONTROL(m_encodingLevel, Qt::Vertical).Range(0, 2).Set("tickPosition", QSlider::TicksBothSides),
                       Stretch()}),
                   CONTROL(label).Text(tr("Fastest mode, lowest compression")).TextAlign(Qt::AlignCenter),
                   Stretch(),
                   CONTROL(label_3).Text(tr("<b>Degree of compression</b>")).TextAlign(Qt::AlignCenter),
               }
                   .At(0, 0)
                   .Span(2, 1),
               Stretch().At(0, 1), Stretch().At(0, 2)},
              {CONTROL(m_buttonBox, QDialogButtonBox::Ok | QDialogButtonBox::Cancel)
                   .Set("orientation", Qt::Vertical)
                   .At(1, 2)},
          });
}

// Keeps a reference to the level, so the caller's variable must outlive the dialog. The controls
// are null until setupUi has run, which is why it comes first.
TWavPackEncodingDialog::TWavPackEncodingDialog(QWidget* parent, int& level)
    : TDialog(parent, kStandardDialogFlags), m_level(level)
{
    setupUi(this);
    ShareWhatsThisWithBuddies(this);
    InitButtonBox(m_buttonBox);
    m_encodingLevel->setValue(level);
}

void TWavPackEncodingDialog::UiToPreset()
{
    TDialog::UiToPreset();
    m_level = m_encodingLevel->value();
}

// The host functions are ignored because all access goes by path through QFile.
int WAVPACK_InitPlugin(int index, const FIO_THostInfo*, FIO_TPluginInfo* record)
{
    if (index > 0 || !record)
        return 0;
    record->flags = kWavPackFlags;
    record->bitDepths = kFioDepth8 | kFioDepth16 | kFioDepth24 | kFioDepthFloat32;
    // WAVPACK_Encode tells the sample layouts apart by the bits of the file's own properties, so
    // this setting and its switch belong together.
    record->encodeSampleType = EFioSampleType::OfFile;
    record->typeId = EFileType::WavPack;
    record->shortName = "WavPack";
    record->name = QStringLiteral("WavPack");
    record->shortDisplayName = QStringLiteral("WavPack");
    record->openExtensions = QStringLiteral("wv");
    record->saveExtensions = record->openExtensions;
    record->defaultExtension = QStringLiteral("wv");
    record->description = QStringLiteral("WavPack");
    record->openDescription = record->description;
    record->saveDescription = record->description;
    record->credit = QString::fromUtf8(WavpackGetLibraryVersionString());
    record->Probe = WAVPACK_Detect;
    record->GetFileProperties = WAVPACK_GetFileProperties;
    record->InitDecoding = WAVPACK_InitDecoding;
    record->Decode = WAVPACK_Decode;
    record->EndDecoding = WAVPACK_EndDecoding;
    record->InitEncoding = WAVPACK_InitEncoding;
    record->Encode = WAVPACK_Encode;
    record->EndEncoding = WAVPACK_EndEncoding;
    record->EditEncoding = WAVPACK_EncodingOptions;
    record->GetValue = WAVPACK_Query;
    record->EncoderCan = WAVPACK_EncoderCan;
    return 1;
}
