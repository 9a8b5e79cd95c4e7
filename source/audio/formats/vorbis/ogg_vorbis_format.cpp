/*
 * Decodes and encodes Ogg Vorbis through libvorbisfile, libvorbis and libogg, with the host doing
 * the file access. For reading, OpenStream ties the host's file to libvorbisfile by the callbacks
 * over TOggInput, and Decode pulls 16-bit samples from it. For writing, InitEncoding sets up the
 * encoder and writes the header pages; Encode feeds it and passes finished pages to WritePage, and
 * a last Encode call has to close the stream before EndEncoding. The settings travel as the raw
 * bytes of a TOggEncodingSettings in encoderBlock, which EncodingSettings fills in or lets the
 * user edit.
 */
#include "audio/formats/vorbis/ogg_vorbis_format.h"

#include "audio/files/registry/fio_plugin.h"
#include "audio/formats/vorbis/vorbis_comments.h"
#include "qtx/dialogs/form.h"
#include "qtx/tool/widgets/radio_group.h"
#include "qtx/tool/widgets/widget_texts.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>

#include <algorithm>
#include <climits>
#include <cstring>
#include <ctime>
#include <iterator>
#include <memory>
#include <random>

namespace {

constexpr uint32_t kOggFlags = kFioCanRead | kFioCanWrite | kFioModuleFlag1 | kFioCompressed;
// Limit shared by EncoderCan, which lowers a count to it, and InitEncoding, which refuses a higher
// one.
constexpr int kMaximumChannels = 64;
constexpr int32_t kEncoderRates[] = {16000, 22050, 24000, 32000, 44100, 48000};
constexpr int32_t kDefaultRate = 44100;

QString Translate(const char* text)
{
    return QCoreApplication::translate("OggVorbisFormat", text);
}

/// The host's file as libvorbisfile reads it.
struct TOggInput {
    IFile* file = nullptr;
    int64_t position = 0;
    int64_t size = 0;
    // Set by a failed host read and never reset. ReadInput returns 0 for a failure as well as for
    // the end of the file, and this tells Decode which one it was.
    bool failed = false;
};

// Follows fread: the result counts items, not bytes. The request is cut to what is left of the
// file and to what the host's 32-bit count can hold.
size_t ReadInput(void* buffer, size_t size, size_t count, void* source)
{
    auto* input = static_cast<TOggInput*>(source);
    const int64_t left = std::max<int64_t>(0, input->size - input->position);
    const auto n = int32_t(std::min<int64_t>({int64_t(size * count), left, INT_MAX}));
    // Also keeps a zero item size away from the division at the end.
    if (n == 0 || size == 0)
        return 0;
    if (GetFioHostInfo().ReadFile(input->file, input->position, static_cast<char*>(buffer), n) != 0) {
        input->failed = true;
        return 0;
    }
    input->position += n;
    return size_t(n) / size;
}

// Follows fseek, with 0 for success. A target equal to the size is allowed, because libvorbisfile
// seeks to the end to learn how long the file is; one beyond it fails and leaves the position
// alone.
int SeekInput(void* source, ogg_int64_t offset, int whence)
{
    auto* input = static_cast<TOggInput*>(source);
    const int64_t base = whence == SEEK_CUR ? input->position : whence == SEEK_END ? input->size : 0;
    const int64_t target = base + offset;
    if (target < 0 || target > input->size)
        return -1;
    input->position = target;
    return 0;
}

long TellInput(void* source)
{
    return long(static_cast<TOggInput*>(source)->position);
}

// The null entry is the close callback: ov_clear then leaves the file open, and it stays the
// host's.
constexpr ov_callbacks kCallbacks = {ReadInput, SeekInput, nullptr, TellInput};

// libvorbisfile keeps the address of input, so the state lives on the heap and must not be copied
// or moved while it is open.
struct TOggDecodeState {
    TOggInput input;
    OggVorbis_File file{};
    // Tells the destructor that ov_clear is due; it stays false when opening fails.
    bool open = false;
    bool ended = false;
    int32_t channels = 0;
    int section = -1; ///< The logical stream that is decoded; a chained file's later streams are not.

    ~TOggDecodeState()
    {
        if (open)
            ov_clear(&file);
    }
};

/// Opens the stream of the host's file; null when it is not Ogg Vorbis.
std::unique_ptr<TOggDecodeState> OpenStream(IFile* file)
{
    auto state = std::make_unique<TOggDecodeState>();
    state->input.file = file;
    state->input.size = GetFioHostInfo().GetFileSize(file);
    // An empty file, or one whose size is reported as negative, is turned away before
    // libvorbisfile sees it.
    if (state->input.size <= 0 || ov_open_callbacks(&state->input, &state->file, nullptr, 0, kCallbacks) != 0)
        return nullptr;
    // Set before the checks that follow, so that a return from them still clears the opened file.
    state->open = true;
    const vorbis_info* info = ov_info(&state->file, -1);
    // At least one channel is guaranteed from here on, which Decode relies on when it divides by
    // the frame size.
    if (!info || info->channels < 1 || info->rate < 1)
        return nullptr;
    state->channels = info->channels;
    return state;
}

// Only the extension is compared, in upper or lower case; the content is tested when the stream is
// opened.
int32_t Probe(TFioSource, const char*, int32_t, const char* extension)
{
    return extension && QString::fromUtf8(extension).compare(QLatin1String("ogg"), Qt::CaseInsensitive) == 0;
}

int32_t GetFileProperties(TFioSource source, TFIO_FileProperties* properties, const TFIO_ReadRequest*)
{
    if (!source.file || !properties)
        return -1;
    const std::unique_ptr<TOggDecodeState> state = OpenStream(source.file);
    if (!state)
        return -1;
    const vorbis_info* info = ov_info(&state->file, -1);
    properties->metadataBlock.clear();
    properties->channels = info->channels;
    properties->sampleRate = int32_t(info->rate);
    properties->bitRate = int32_t(info->bitrate_upper);
    // Matches the two-byte samples that Decode asks ov_read for.
    properties->bits = 16;
    properties->flags = 0;
    // Asks for the first logical stream only, in line with Decode, which stops where a second one
    // begins. A failure gives a negative number and leaves the lengths as they were.
    const ogg_int64_t total = ov_pcm_total(&state->file, 0);
    if (total > 0) {
        properties->length = total;
        properties->sourceLength = total;
    }
    // The entries are copied by their stored lengths, and the copies outlive the stream, which
    // closes on return.
    if (const vorbis_comment* block = ov_comment(&state->file, -1)) {
        QByteArrayList comments;
        for (int i = 0; i < block->comments; ++i)
            if (block->user_comments[i] && block->comment_lengths[i] >= 0)
                comments.append(QByteArray(block->user_comments[i], block->comment_lengths[i]));
        VorbisCommentsToTagStrings(properties, comments);
    }
    return 0;
}

void* InitDecoding(TFioSource source, const TFIO_FileProperties*, EFioDecodeMode, IFile*)
{
    if (!source.file)
        return nullptr;
    return OpenStream(source.file).release();
}

int32_t Decode(void* handle, char* buffer, int32_t frames, double* progress, int32_t)
{
    auto* state = static_cast<TOggDecodeState*>(handle);
    if (!state || frames < 0)
        return -1;
    const int frameBytes = state->channels * 2;
    // Computed in 64 bits, since a large frame count times the frame size can exceed 32.
    const int64_t wanted = int64_t(frames) * frameBytes;
    int64_t filled = 0;
    // ov_read usually delivers less than asked, so it is called until the buffer is full. A
    // request for 1024 stereo frames wants 4096 bytes and may take several rounds.
    while (filled < wanted && !state->ended) {
        int section = 0;
        // The trailing arguments ask for little-endian, two-byte, signed samples. Each request is
        // capped at 1048576 bytes because the parameter is an int.
        const long bytes =
            ov_read(&state->file, buffer + filled, int(std::min<int64_t>(wanted - filled, 1 << 20)), 0, 2, 1, &section);
        // A hole reports a gap in the data, not the end; decoding carries on behind it.
        if (bytes == OV_HOLE)
            continue;
        // Samples decoded before a failed read are still delivered. As the failed flag stays set,
        // the next call finds nothing filled and returns -1.
        if (bytes < 0 || state->input.failed) {
            if (filled == 0)
                return -1;
            break;
        }
        // The first bytes decide which section is kept. A later stream may have another rate or
        // channel count, which the properties already given to the host would not describe.
        if (bytes == 0 || (state->section >= 0 && section != state->section)) {
            // The bytes of a following stream are dropped with it.
            state->ended = true;
            break;
        }
        state->section = section;
        filled += bytes;
    }
    // This is the read position in the compressed file, which runs ahead of the samples because
    // libvorbisfile buffers its input.
    if (progress && state->input.size > 0)
        *progress = double(state->input.position) / double(state->input.size);
    return int32_t(filled / frameBytes);
}

int32_t EndDecoding(void* handle)
{
    delete static_cast<TOggDecodeState*>(handle);
    return 0;
}

// The libraries' structures refer to each other by address, dsp to info and block to dsp, so the
// state stays in one place. The three ready flags record how far InitEncoding got, which lets the
// destructor clean up after a failure at any step.
struct TOggEncodeState {
    IAudioFileStreamer* stream = nullptr;
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state ogg{};
    bool infoReady = false;
    bool analysing = false;
    bool streamReady = false;
    // Set once the page marked as the last has been written; no page is taken from the stream
    // after it.
    bool endOfStream = false;
    int32_t channels = 0;
    int64_t writePosition = 0;

    // Takes things down in reverse order of their setup. The block goes before the dsp it belongs
    // to, and info comes last because clearing the dsp still reads it.
    ~TOggEncodeState()
    {
        if (streamReady)
            ogg_stream_clear(&ogg);
        if (analysing) {
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        if (infoReady) {
            vorbis_comment_clear(&comment);
            vorbis_info_clear(&info);
        }
    }
};

// A page comes as two separate pieces, which are written one behind the other. The position moves
// only past what was written.
bool WritePage(TOggEncodeState& state, const ogg_page& page)
{
    const FIO_THostInfo& host = GetFioHostInfo();
    if (host.StreamWrite(state.stream, state.writePosition, page.header, int32_t(page.header_len)) != 0)
        return false;
    state.writePosition += page.header_len;
    if (host.StreamWrite(state.stream, state.writePosition, page.body, int32_t(page.body_len)) != 0)
        return false;
    state.writePosition += page.body_len;
    return true;
}

// Gives the default settings when the block is missing or its size does not match. A change to the
// size of TOggEncodingSettings therefore turns blocks stored earlier into defaults; a change that
// keeps the size goes unnoticed.
TOggEncodingSettings SettingsOf(const TFIO_FileProperties& properties)
{
    TOggEncodingSettings settings;
    if (properties.encoderBlock.size() == int(sizeof(TOggEncodingSettings)))
        std::memcpy(&settings, properties.encoderBlock.constData(), sizeof settings);
    return settings;
}

void* InitEncoding(TFioTarget target, TFIO_FileProperties* properties, QString* error, IAudioFileStreamer*)
{
    // A null settings block is refused here, so the EnsureValid action of EncodingSettings has to
    // run first for fresh properties.
    if (!target.stream || !properties || properties->encoderBlock.isNull() || properties->channels < 1 ||
        properties->channels > kMaximumChannels || properties->sampleRate < 1)
        return nullptr;
    auto state = std::make_unique<TOggEncodeState>();
    state->stream = target.stream;
    state->channels = properties->channels;
    const TOggEncodingSettings settings = SettingsOf(*properties);
    vorbis_info_init(&state->info);
    vorbis_comment_init(&state->comment);
    // Set before the encoder is configured, so that both structures are cleared if the
    // configuration is refused.
    state->infoReady = true;
    // Quality is stored in thousandths, so 400 becomes 0.4 for libvorbis. In the other mode the
    // bit rate is the nominal one, and -1 on either side leaves maximum and minimum unset.
    const int result =
        settings.mode == 1
            ? vorbis_encode_init_vbr(&state->info, properties->channels, properties->sampleRate,
                                     float(settings.quality) * 0.001f)
            : vorbis_encode_init(&state->info, properties->channels, properties->sampleRate, -1, settings.bitRate, -1);
    if (result != 0) {
        if (error)
            *error = Translate("The encoding settings are not compatible with the sample rate and number of channels.");
        return nullptr;
    }
    // The comments have to be complete before the header packets are made, since the second packet
    // contains them.
    for (const QByteArray& comment : TagStringsToVorbisComments(*properties))
        vorbis_comment_add(&state->comment, comment.constData());
    vorbis_analysis_init(&state->dsp, &state->info);
    vorbis_block_init(&state->dsp, &state->block);
    state->analysing = true;
    std::random_device seed;
    // A random serial number keeps streams apart when files are chained. The mask keeps it from
    // being negative.
    ogg_stream_init(&state->ogg, int(seed() & 0x7fffffff));
    state->streamReady = true;

    ogg_packet identification, comments, codebooks;
    vorbis_analysis_headerout(&state->dsp, &state->comment, &identification, &comments, &codebooks);
    // The format fixes this order of the three header packets.
    ogg_stream_packetin(&state->ogg, &identification);
    ogg_stream_packetin(&state->ogg, &comments);
    ogg_stream_packetin(&state->ogg, &codebooks);
    // The headers end on a page of their own, so that the audio starts on a fresh page as the format asks.
    ogg_page page;
    // Flushing forces out pages that are not full. The codebooks may need more than one page, so
    // it repeats until nothing is left.
    while (ogg_stream_flush(&state->ogg, &page) != 0)
        if (!WritePage(*state, page))
            return nullptr;
    return state.release();
}

// Hands the samples to libvorbis and writes the pages that become complete; the rest waits inside
// the libraries for later calls. A null framesTaken marks the last call.
int32_t Encode(void* handle, const void* samples, int32_t frames, int32_t* framesTaken, int64_t*, QString*)
{
    auto* state = static_cast<TOggEncodeState*>(handle);
    if (!state || frames < 0)
        return -1;
    if (frames > 0) {
        float** buffer = vorbis_analysis_buffer(&state->dsp, frames);
        const auto* const* channels = static_cast<const float* const*>(samples);
        // Planes that already are the encoder's own buffer need no copy, and memcpy must not be
        // given overlapping ranges.
        for (int32_t c = 0; c < state->channels; ++c)
            if (buffer[c] != channels[c])
                std::memcpy(buffer[c], channels[c], size_t(frames) * sizeof(float));
    }
    // To libvorbis a count of 0 means the end of the input. A call without frames therefore ends
    // the stream as well, and must not be made while more samples are to come.
    vorbis_analysis_wrote(&state->dsp, frames);
    if (!framesTaken)
        vorbis_analysis_wrote(&state->dsp, 0);
    else
        *framesTaken = frames;
    // Each block passes through analysis and the bit rate management before it gives packets. The
    // packet argument of vorbis_analysis is null because the packets are fetched from the bit rate
    // management instead.
    while (vorbis_analysis_blockout(&state->dsp, &state->block) == 1) {
        vorbis_analysis(&state->block, nullptr);
        vorbis_bitrate_addblock(&state->block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&state->dsp, &packet) == 1) {
            ogg_stream_packetin(&state->ogg, &packet);
            ogg_page page;
            // Unlike the flush of the headers, this yields a page only when enough data has
            // gathered or the last packet is in.
            while (!state->endOfStream && ogg_stream_pageout(&state->ogg, &page) != 0) {
                if (!WritePage(*state, page))
                    return -1;
                if (ogg_page_eos(&page))
                    state->endOfStream = true;
            }
        }
    }
    return 0;
}

// Reports and frees, but writes nothing more. As writePosition starts at 0 and moves past each
// written piece, it equals the size of the output.
int32_t EndEncoding(void* handle, int64_t, int64_t* bytesWritten, QString*)
{
    auto* state = static_cast<TOggEncodeState*>(handle);
    if (state && bytesWritten)
        *bytesWritten = state->writePosition;
    delete state;
    return 0;
}

// Adjusts the values in place and answers 0 if it changed one: 96000 Hz becomes 44100, and 80
// channels become 64. A null pointer leaves that value out of the test.
int32_t EncoderCan(int32_t* sampleRate, int32_t* channels)
{
    bool changed = false;
    if (channels && *channels > kMaximumChannels) {
        *channels = kMaximumChannels;
        changed = true;
    }
    if (sampleRate &&
        std::find(std::begin(kEncoderRates), std::end(kEncoderRates), *sampleRate) == std::end(kEncoderRates)) {
        *sampleRate = kDefaultRate;
        changed = true;
    }
    return changed ? 0 : 1;
}

double GetValue(EFioValue what, const TFIO_FileProperties* properties)
{
    if (what != EFioValue::CompressionRatio || !properties ||
        properties->encoderBlock.size() != int(sizeof(TOggEncodingSettings)) || properties->sampleRate == 0 ||
        properties->channels == 0)
        return 0.0;
    // Compressed bytes per second over those of 16-bit samples: 128000 bit/s for stereo at 44100
    // gives 16000 / 176400, about 0.09.
    return SettingsOf(*properties).bitRate * 0.125 / (double(properties->sampleRate) * properties->channels * 2.0);
}

int32_t EncodingSettings(uint64_t parentWindowId, TFIO_FileProperties* properties, EFioEncodingAction action,
                         QString* text)
{
    if (!properties)
        return -1;
    const bool stored = properties->encoderBlock.size() == int(sizeof(TOggEncodingSettings));
    TOggEncodingSettings settings = SettingsOf(*properties);
    switch (action) {
    // Fills in the defaults only where no block of the right size exists, so settings already
    // chosen survive.
    case EFioEncodingAction::EnsureValid:
        if (!stored)
            properties->encoderBlock = QByteArray(reinterpret_cast<const char*>(&settings), sizeof settings);
        return 0;
    // Leaves the text alone when no settings are stored. A bit rate of 128000 reads as CBR 128
    // kbps.
    case EFioEncodingAction::Describe:
        if (stored && text)
            *text =
                settings.mode != 0 ? QStringLiteral("VBR") : QStringLiteral("CBR %1 kbps").arg(settings.bitRate / 1000);
        return 0;
    case EFioEncodingAction::ShowDialog: break;
    }
    // The dialog runs its own event loop, during which a closing parent can delete it. The
    // QPointer then turns null, which counts as not accepted, and the delete below does nothing.
    const QPointer<TOggEncodingDialog> dialog = new TOggEncodingDialog(QWidget::find(WId(parentWindowId)), settings);
    const bool accepted = dialog->Exec() == QDialog::Accepted && dialog;
    delete dialog.data();
    // On cancel the stored block stays as it was.
    if (!accepted)
        return -1;
    properties->encoderBlock = QByteArray(reinterpret_cast<const char*>(&settings), sizeof settings);
    return 0;
}

/// The item whose data is the value, or none.
void SelectByData(QComboBox* box, int value)
{
    box->setCurrentIndex(box->findData(value));
}

// Gives 0 when nothing is selected, which is the case after SelectByData found no match.
int32_t SelectedData(const QComboBox* box)
{
    return box->currentIndex() < 0 ? 0 : box->currentData().toInt();
}

} // namespace

void Ui::OggEncoding::setupUi(QWidget* form)
{
    using namespace Form;
    // The texts of the rates are looked up in the "Audio" context, not in that of this form.
    const auto rate = [](const char* text, int value) {
        return TChoice{QCoreApplication::translate("Audio", text), value};
    };
    // The data is the shown quality times 100, the thousandths that InitEncoding scales down to
    // the range from 0 to 1.
    std::initializer_list<TChoice> qualities = {{"10", 1000}, {"9", 900}, {"8", 800}, {"7", 700},
                                                {"6", 600},   {"5", 500}, {"4", 400}, {"3", 300},
                                                {"2", 200},   {"1", 100}, {"0", 0}};
    Build(form, {.name = "OggEncoding", .title = tr("Ogg Vorbis"), .size = {274, 167}},
          Grid{
              {CONTROL(m_groupBox)
                   .Holds(Grid{
                       {CONTROL(m_abr)
                            .Text(tr("Average Bit Rate"))
                            .Checked()
                            .WhatsThis(tr("When activated, the average bit rate in the file remains constant during "
                                          "encoding, whatever the complexity of the material. Since the file size is "
                                          "proportional to time, the localization of a given point is made easier, "
                                          "but it can result in a lower quality for a given file size compared to the "
                                          "variable bit rate option."))},
                       {CONTROL(m_bitRate)
                            .Choices({rate("96 kbps", 96000), rate("128 kbps", 128000), rate("160 kbps", 160000),
                                      rate("192 kbps", 192000), rate("256 kbps", 256000), rate("350 kbps", 350000)})
                            .WhatsThis(tr("The bit rate is related to the quantity of data used to encode the audio "
                                          "signal. The higher the value, the better the quality, but the larger the "
                                          "output file."))
                            .EnabledBy(m_abr)},
                       {CONTROL(m_vbr)
                            .Text(tr("Variable Bit Rate"))
                            .WhatsThis(tr("When activated, the bit rate in the file will vary during the encoding, "
                                          "depending on the complexity of the material. This can give a better "
                                          "quality/size ratio in the resulting file."))},
                       {Row{CONTROL(m_labeloggQuality)
                                .Text(tr("Quality"))
                                .TextAlign(Qt::AlignRight | Qt::AlignVCenter)
                                .Buddy(m_quality)
                                .EnabledBy(m_vbr),
                            CONTROL(m_quality)
                                .Choices(qualities)
                                .Set("maxVisibleItems", 20)
                                .WhatsThis(tr("When Variable Bit Rate is active, you use this pop-up menu to select "
                                              "the preferred quality. Lower quality settings result in smaller "
                                              "files."))
                                .EnabledBy(m_vbr),
                            Stretch()}},
                   })
                   .At(0, 0)
                   .Span(2, 1)},
              {Stretch().At(1, 1)},
              {Stretch().At(2, 0),
               CONTROL(m_buttonBox, QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help).At(2, 1)},
          });
}

// The controls work on the copy m_working, so the caller's settings stay unchanged unless the
// dialog is accepted. The controls must exist before the values are selected in them. The button
// numbers 0 and 1 are the values of mode that InitEncoding tests, so they cannot be swapped
// freely.
TOggEncodingDialog::TOggEncodingDialog(QWidget* parent, TOggEncodingSettings& settings)
    : TDialog(parent, kStandardDialogFlags), m_working(settings), m_settings(settings)
{
    setupUi(this);
    ShareWhatsThisWithBuddies(this);
    InitButtonBox(m_buttonBox);
    setFixedHeight(std::max(minimumHeight(), sizeHint().height()));
    SelectByData(m_bitRate, m_working.bitRate);
    SelectByData(m_quality, m_working.quality);
    TRadioGroupHelper::Create(m_groupBox, m_working.mode)->AddButton(m_abr, 0)->AddButton(m_vbr, 1);
}

// Gathers the state of the controls into m_working only; OnAccepted passes it on.
void TOggEncodingDialog::UiToPreset()
{
    TDialog::UiToPreset();
    m_working.mode = TRadioGroupHelper::GetSelectedVariant(m_groupBox).toInt();
    m_working.bitRate = SelectedData(m_bitRate);
    m_working.quality = SelectedData(m_quality);
}

// EncodingSettings stores the settings in the block after the dialog has closed, so they have to
// be handed over here.
void TOggEncodingDialog::OnAccepted()
{
    m_settings = m_working;
}

// The host argument is not needed, because the callbacks ask GetFioHostInfo each time they access
// a file.
int Ogg_InitPlugin(int index, const FIO_THostInfo*, FIO_TPluginInfo* record)
{
    if (index > 0 || !record)
        return 0;
    record->flags = kOggFlags;
    record->encodeSampleType = EFioSampleType::PlanarFloat32;
    record->typeId = EFileType::OggVorbis;
    record->shortName = "ogg";
    record->name = QStringLiteral("Ogg Vorbis");
    record->shortDisplayName = QStringLiteral("Ogg");
    record->openExtensions = QStringLiteral("ogg");
    record->saveExtensions = record->openExtensions;
    record->defaultExtension = QStringLiteral("ogg");
    record->description = QStringLiteral("Ogg Vorbis");
    record->openDescription = record->description;
    record->saveDescription = record->description;
    record->EncoderCan = EncoderCan;
    record->Probe = Probe;
    record->GetFileProperties = GetFileProperties;
    record->EditEncoding = EncodingSettings;
    record->GetValue = GetValue;
    record->EditAttributes = VorbisCommentMetadataSettings;
    record->InitDecoding = InitDecoding;
    record->Decode = Decode;
    record->EndDecoding = EndDecoding;
    record->InitEncoding = InitEncoding;
    record->Encode = Encode;
    record->EndEncoding = EndEncoding;
    return 1;
}
