/*
 * Drives the codec modules for FLAC, MP3, Ogg Vorbis, MP2, AAC and ALAC through their plugin
 * records and compares them with independent programs. Files made by other encoders are decoded by
 * the modules, and files the modules write are decoded elsewhere; lossless formats must match
 * exactly, lossy ones in length, tone and level. Settings travel as raw bytes in the properties'
 * encoderBlock, from the dialogs to the encoder. A dialog test must arm its timer before the call
 * that opens the dialog.
 */
#include "audio/files/registry/fio_plugin.h"
#include "audio/formats/aac/aac_encoding_dialog.h"
#include "audio/formats/aac/aac_format.h"
#include "audio/formats/alac/alac_format.h"
#include "audio/formats/flac/flac_format.h"
#include "audio/formats/module_streamer.h"
#include "audio/formats/mp2/mp2_encoding_dialog.h"
#include "audio/formats/mp2/mp2_format.h"
#include "audio/formats/mp3/mp3_encoding_dialog.h"
#include "audio/formats/mp3/mp3_format.h"
#include "audio/formats/vorbis/ogg_vorbis_format.h"
#include "audio/formats/vorbis/vorbis_comments.h"
#include "base/file_names/file_name.h"
#include "base/files/file.h"
#include "base/strings/tag_string_list.h"
#include "support/environment.h"
#include "support/file_faults.h"
#include "support/tools.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSlider>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Asks a module for its single record: index 0 fills it and returns 1, index 1 returns 0. The
// checks are EXPECT because gtest's ASSERT macros can only be used in functions that return void.
FIO_TPluginInfo MakeRecord(TFioInitFunction init)
{
    FIO_TPluginInfo record;
    EXPECT_EQ(init(0, &GetFioHostInfo(), &record), 1);
    EXPECT_EQ(init(1, &GetFioHostInfo(), &record), 0);
    return record;
}

/// What a module decoded: the properties and the samples as doubles, interleaved.
struct TDecoded {
    // Starts as a failure. DecodeWith replaces it with what GetFileProperties returned, where 0
    // means that the module accepted the file.
    int32_t result = -1;
    TFIO_FileProperties properties;
    std::vector<double> samples;
    // Set when no decoder could be made or a block returned a negative count. Samples decoded
    // before that stay in the list.
    bool failed = false;
};

// Runs the whole reading sequence on one file: properties, decoder, blocks of 4096 frames, end.
// The module's flags decide whether it gets the file by name or as an open TFile, and they do so
// separately for the properties and for the decoder. A refused file returns early with its
// non-zero result and no samples.
TDecoded DecodeWith(const FIO_TPluginInfo& module, const QString& path)
{
    TDecoded decoded;
    const QByteArray utf8 = path.toUtf8();
    TFile file(TFileName(path), kFileRead | kFileShareDefault);
    const bool byName = module.flags & kFioPropertiesByName;
    const TFIO_ReadRequest request;
    decoded.result = byName ? module.GetFileProperties(utf8.constData(), &decoded.properties, &request)
                            : module.GetFileProperties(&file, &decoded.properties, &request);
    if (decoded.result != 0)
        return decoded;
    const TFIO_FileProperties& properties = decoded.properties;
    void* decoder = module.flags & kFioDecodeByName
                        ? module.InitDecoding(utf8.constData(), &properties, EFioDecodeMode::File, nullptr)
                        : module.InitDecoding(&file, &properties, EFioDecodeMode::File, &file);
    if (!decoder) {
        decoded.failed = true;
        return decoded;
    }
    const int bits = properties.bits;
    // Negative bits mean 32-bit float samples. Other depths are rounded up to whole bytes, so 24
    // bits take (24 + 7) / 8 = 3.
    const int sampleBytes = bits < 0 ? 4 : (bits + 7) / 8;
    std::vector<char> block(size_t(4096) * properties.channels * sampleBytes);
    for (;;) {
        double progress = 0;
        // A positive count is the number of frames delivered, 0 is the end and a negative count an
        // error. Both of the latter leave the loop, so EndDecoding is still reached and releases
        // the decoder.
        const int32_t frames = module.Decode(decoder, block.data(), 4096, &progress, INT_MAX);
        if (frames < 0)
            decoded.failed = true;
        if (frames <= 0)
            break;
        const char* in = block.data();
        for (int i = 0; i < frames * properties.channels; ++i, in += sampleBytes) {
            double value = 0;
            if (bits < 0) {
                float sample;
                std::memcpy(&sample, in, 4);
                value = sample;
            } else if (bits == 8) {
                // 8-bit samples are unsigned with silence at 128: byte 0 becomes -1.0 and byte 255
                // becomes 127 / 128.
                value = (uint8_t(in[0]) - 128) / 128.0;
            } else if (bits == 16) {
                int16_t sample;
                std::memcpy(&sample, in, 2);
                value = sample / 32768.0;
            } else if (bits == 24) {
                // The three little-endian bytes are put into the top of the word, and the shift
                // back by 8 brings the sign down. FF FF FF becomes 0xFFFFFF00 and then -1, not
                // 16777215.
                const int32_t sample = int32_t(uint32_t(uint8_t(in[0])) << 8 | uint32_t(uint8_t(in[1])) << 16 |
                                               uint32_t(uint8_t(in[2])) << 24) >>
                                       8;
                value = sample / 8388608.0;
            }
            decoded.samples.push_back(value);
        }
    }
    EXPECT_EQ(module.EndDecoding(decoder), 0);
    return decoded;
}

/// Interleaved samples of a sine for each channel, a little lower in each following channel.
std::vector<float> Sine(int channels, int rate, int frames, double frequency)
{
    // The first channel peaks at 0.5 and the second at 0.4. The level checks of the MP2 and AAC
    // tests rely on that 0.5.
    std::vector<float> samples(size_t(frames) * channels);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[size_t(i) * channels + c] = float((0.5 - 0.1 * c) * std::sin(2 * M_PI * frequency * i / rate));
    return samples;
}

/// Upward swings of the first channel, per second; the threshold keeps the noise of a codec's silence out.
/// A decoder may add the encoder's delay and padding; `seconds` then names the length of the tone.
double Frequency(const std::vector<double>& samples, int channels, int rate, double seconds = 0)
{
    // A swing counts once the signal has been below -0.05 and then rises above 0.05. Noise around
    // zero never passes both marks, so it adds nothing, however often it changes sign.
    constexpr double kThreshold = 0.05;
    int swings = 0;
    bool low = false;
    const size_t frames = samples.size() / channels;
    for (size_t i = 0; i < frames; ++i) {
        const double value = samples[i * channels];
        if (value < -kThreshold)
            low = true;
        else if (low && value > kThreshold) {
            low = false;
            ++swings;
        }
    }
    // With a known tone length the swings are divided by it: 220 swings in a tone of 1.0 s give
    // 220 Hz, even if the decoder added silent frames that would lower the rate measured over the
    // whole output.
    if (seconds > 0)
        return swings / seconds;
    // Otherwise the length is the number of decoded frames over the rate; empty input gives 0 and
    // no division by zero.
    return frames ? swings * double(rate) / double(frames) : 0;
}

/// The samples that sox reads from a file, as doubles.
std::vector<double> SoxSamples(const QString& path)
{
    // -D turns dithering off, so that integer samples come out as exact fractions and can be
    // compared with ==.
    const TToolResult decoded = RunTool("sox", {"-D", path, "-t", "f64", "-"});
    EXPECT_EQ(decoded.exitCode, 0) << decoded.errors.constData();
    std::vector<double> samples(size_t(decoded.output.size()) / sizeof(double));
    std::memcpy(samples.data(), decoded.output.constData(), samples.size() * sizeof(double));
    return samples;
}

/// The duration in seconds that ffprobe reads from a file's headers.
double ProbedDuration(const QString& path)
{
    // The csv writer with p=0 prints the bare number. Output that is not a number converts to 0,
    // which then fails the caller's comparison.
    const TToolResult probed =
        RunTool("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path});
    EXPECT_EQ(probed.exitCode, 0) << probed.errors.constData();
    return probed.output.trimmed().toDouble();
}

/// The nominal bit rate of the file's first audio stream, from its header.
int ProbedBitRate(const QString& path)
{
    // Only the first audio stream is asked for, so one number is printed. It is the rate the
    // stream declares, not an average measured from the file size.
    const TToolResult probed = RunTool("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                                   "stream=bit_rate", "-of", "csv=p=0", path});
    EXPECT_EQ(probed.exitCode, 0) << probed.errors.constData();
    return probed.output.trimmed().toInt();
}

// Gives each test its own scratch folder and a way to make source tones. gtest builds a new
// fixture for each test, so file names need to be distinct only within one test; loops reuse a
// name and overwrite the earlier file.
class CodecFormats : public testing::Test {
protected:
    QString MakeWave(const QString& name, int channels, int bits, int rate = 44100, double seconds = 1.0)
    {
        const QString path = folder.Path(name);
        // The tone is lowered by 3 dB, so its peak is about 0.708 of full scale; the AAC test uses
        // that as its reference. Without dither the file holds just the rounded sine.
        const TToolResult made = RunTool("sox", {"-D", "-n", "-r", QString::number(rate), "-c",
                                                 QString::number(channels), "-b", QString::number(bits), path, "synth",
                                                 QString::number(seconds), "sine", "440", "gain", "-3"});
        EXPECT_EQ(made.exitCode, 0) << made.errors.constData();
        return path;
    }

    TScratchFolder folder;
};

TEST_F(CodecFormats, FlacFilesOfTheEncoderDecodeSampleExact)
{
    const FIO_TPluginInfo flac = MakeRecord(Flac_InitPlugin);
    for (int bits : {8, 16, 24}) {
        for (int channels : {1, 2, 6}) {
            const QString wave = MakeWave("source.wav", channels, bits, 48000, 0.3);
            const QString encoded = folder.Path("theirs.flac");
            ASSERT_EQ(RunTool("flac", {"-s", "-f", "-o", encoded, wave}).exitCode, 0);
            const TDecoded ours = DecodeWith(flac, encoded);
            ASSERT_EQ(ours.result, 0) << bits << ' ' << channels;
            EXPECT_FALSE(ours.failed);
            EXPECT_EQ(ours.properties.channels, channels);
            EXPECT_EQ(ours.properties.sampleRate, 48000);
            EXPECT_EQ(ours.properties.bits, bits);
            // 0.3 s at 48000 Hz. The exact length is known because FLAC stores the total number of
            // samples in its stream information.
            EXPECT_EQ(ours.properties.exactLength, 14400);
            // Doubles can be compared exactly here: both sides are integers divided by a power of
            // two, which a double holds without rounding.
            EXPECT_EQ(ours.samples, SoxSamples(wave)) << bits << ' ' << channels;
        }
    }
}

TEST_F(CodecFormats, FlacFilesThatWeWriteDecodeSampleExactInTheirDecoder)
{
    const FIO_TPluginInfo flac = MakeRecord(Flac_InitPlugin);
    for (int bits : {16, 24}) {
        const int channels = 2;
        const int frames = 10000;
        TFIO_FileProperties properties;
        properties.channels = channels;
        properties.sampleRate = 44100;
        properties.bits = bits;
        properties.sourceLength = frames;
        // 44 bytes is the size of a valid FLAC settings block. All zeros select compression level
        // 0, since the level is the first field.
        properties.encoderBlock = QByteArray(44, '\0');
        const QString path = folder.Path("ours.flac");
        const QByteArray utf8 = path.toUtf8();
        QString error;
        void* encoder = flac.InitEncoding(utf8.constData(), &properties, &error, nullptr);
        ASSERT_TRUE(encoder);
        std::vector<int32_t> samples(size_t(frames) * channels);
        // The encoder takes 24-bit samples in the low bits of 32-bit words, whatever depth the
        // file gets. The mask clears the upper byte, so -1 is passed as 0x00FFFFFF.
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = int32_t(std::lround(6000000 * std::sin(double(i) / 7.0))) & 0xFFFFFF;
        int32_t taken = 0;
        // The samples go in as two calls to show that a block need not match the codec's own block
        // size. The first asks how many frames were taken.
        ASSERT_EQ(flac.Encode(encoder, samples.data(), 6000, &taken, nullptr, &error), 0);
        EXPECT_EQ(taken, 6000);
        // The data is interleaved, so the pointer moves by 6000 frames times the number of
        // channels. The last call passes no counter.
        ASSERT_EQ(flac.Encode(encoder, samples.data() + 6000 * channels, frames - 6000, nullptr, nullptr, &error), 0);
        int64_t bytes = 0;
        ASSERT_EQ(flac.EndEncoding(encoder, frames, &bytes, &error), 0);
        // The byte count is reported only after the encoder has finished the file, so it must
        // equal the size on disk.
        EXPECT_EQ(bytes, QFile(path).size());

        // The test mode of flac decodes the whole file and checks it against the stored MD5 sum of
        // the audio.
        ASSERT_EQ(RunTool("flac", {"-s", "-t", path}).exitCode, 0);
        const std::vector<double> theirs = SoxSamples(path);
        ASSERT_EQ(theirs.size(), samples.size());
        const int shift = 24 - bits;
        for (size_t i = 0; i < samples.size(); ++i) {
            // Undoes the mask by moving the sign bit to the top and back, then drops the bits that
            // the file does not store. For 16 bits 0x123456 becomes 0x1234, and 0xFFFFFF becomes
            // -1.
            const int32_t expected = (int32_t(uint32_t(samples[i]) << 8) >> 8) >> shift;
            ASSERT_EQ(std::lround(theirs[i] * double(1 << (bits - 1))), expected) << i;
        }
        EXPECT_EQ(DecodeWith(flac, path).samples, theirs);
    }
}

TEST_F(CodecFormats, FlacRecordAnswersAsDocumented)
{
    const FIO_TPluginInfo flac = MakeRecord(Flac_InitPlugin);
    EXPECT_EQ(flac.typeId, EFileType::Flac);
    // Either the extension, in any case, or the signature is enough. Three bytes of the signature
    // are too few to count as a match.
    EXPECT_TRUE(flac.Probe(static_cast<const char*>(nullptr), "abcd", 4, "FLAC"));
    EXPECT_TRUE(flac.Probe(static_cast<const char*>(nullptr), "fLaC", 4, "wav"));
    EXPECT_FALSE(flac.Probe(static_cast<const char*>(nullptr), "fLa", 3, "wav"));
    TFIO_FileProperties properties;
    properties.bits = 24;
    // The flags depend on the sample format: at 24 bits the bit 0x80 is set, and for float
    // samples, which have a depth of -32, it is not.
    EXPECT_EQ(flac.GetFlags(&properties), 0x2C9Fu);
    properties.bits = -32;
    EXPECT_EQ(flac.GetFlags(&properties), 0x2C1Fu);
    // The estimated ratio of 0.55 needs a settings block of the right size. With 40 bytes instead
    // of 44 the answer is 0.
    properties.encoderBlock = QByteArray(44, '\0');
    EXPECT_DOUBLE_EQ(flac.GetValue(EFioValue::CompressionRatio, &properties), 0.55);
    properties.encoderBlock = QByteArray(40, '\0');
    EXPECT_DOUBLE_EQ(flac.GetValue(EFioValue::CompressionRatio, &properties), 0.0);
    int32_t rate = 96000, channels = 12;
    // 0 means that the request had to be changed: the 12 channels are lowered to 8, the most a
    // FLAC stream can hold. With 2 channels nothing changes and the answer is 1.
    EXPECT_EQ(flac.EncoderCan(&rate, &channels), 0);
    EXPECT_EQ(channels, 8);
    channels = 2;
    EXPECT_EQ(flac.EncoderCan(&rate, &channels), 1);
    EXPECT_EQ(rate, 96000);
}

/// Accepts the next modal dialog once it has been changed by the step.
template <class Dialog>
void AcceptNextDialog(std::function<void(Dialog&)> step)
{
    // The timer is armed before the dialog exists and fires in the event loop that the modal
    // dialog runs. The step is captured by value because this function has returned by then.
    QTimer::singleShot(0, [step] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<Dialog*>(widget); dialog && dialog->isVisible()) {
                // The step comes before the picture, so the saved image shows the changed dialog.
                // It goes to the folder named by the environment variable or, if that is unset, to
                // the temporary folder.
                step(*dialog);
                dialog->grab().save(qEnvironmentVariable("SONARIX_SCREENSHOTS", QDir::tempPath()) + "/" +
                                    dialog->objectName() + ".png");
                // Accepting ends the modal loop and lets the waiting EditEncoding call store the
                // settings and return.
                dialog->accept();
            }
    });
}

TEST_F(CodecFormats, FlacSettingsComeFromTheirDialogAndReachTheFile)
{
    const FIO_TPluginInfo flac = MakeRecord(Flac_InitPlugin);
    TFIO_FileProperties properties;
    QString text = "unchanged";
    // Without a settings block there is nothing to describe; the call succeeds and leaves the text
    // as it was.
    EXPECT_EQ(flac.EditEncoding(0, &properties, EFioEncodingAction::Describe, &text), 0);
    EXPECT_EQ(text, "unchanged");
    // One byte short of the required 44, so the block counts as invalid and is replaced as a whole
    // by the defaults, not padded.
    properties.encoderBlock = QByteArray(43, '\x01');
    EXPECT_EQ(flac.EditEncoding(0, &properties, EFioEncodingAction::EnsureValid, nullptr), 0);
    TFlacEncodingSettings defaults;
    EXPECT_EQ(properties.encoderBlock, QByteArray(reinterpret_cast<const char*>(&defaults), 44));
    // The level is stored first as a little-endian 32-bit number, and its default is 5.
    EXPECT_EQ(properties.encoderBlock.left(4), QByteArray("\x05\0\0\0", 4));

    // The reserved bytes travel through the ensuring call and the dialog untouched.
    TFlacEncodingSettings stored;
    stored.compressionLevel = 8;
    // The last byte of the block: 4 bytes of level plus index 39 make offset 43, the position
    // checked from here on.
    stored.reserved[39] = 'r';
    properties.encoderBlock = QByteArray(reinterpret_cast<const char*>(&stored), 44);
    EXPECT_EQ(flac.EditEncoding(0, &properties, EFioEncodingAction::EnsureValid, nullptr), 0);
    EXPECT_EQ(properties.encoderBlock[43], 'r');
    EXPECT_EQ(flac.EditEncoding(0, &properties, EFioEncodingAction::Describe, &text), 0);
    EXPECT_EQ(text, "Level: 8");

    // The slider's top is the most compression.
    {
        TFlacEncodingDialog dialog(nullptr, stored);
        EXPECT_EQ(dialog.objectName(), "FlacEncodingDialog");
        EXPECT_EQ(dialog.windowTitle(), "FLAC Encoding");
        EXPECT_EQ(dialog.m_encodingLevel->value(), 8);
        EXPECT_EQ(dialog.m_encodingLevel->maximum(), 8);
        EXPECT_EQ(dialog.m_encodingLevel->orientation(), Qt::Vertical);
    }
    // Armed like the accepting helper but closes the dialog with a rejection. The call must then
    // return -1 and leave the stored block alone.
    QTimer::singleShot(0, [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<TFlacEncodingDialog*>(widget); dialog && dialog->isVisible())
                dialog->reject();
    });
    EXPECT_EQ(flac.EditEncoding(0, &properties, EFioEncodingAction::ShowDialog, nullptr), -1);
    EXPECT_EQ(properties.encoderBlock, QByteArray(reinterpret_cast<const char*>(&stored), 44));

    // Small blocks at the fastest levels, large ones from level 3 on: the stream info shows the level.
    for (const int level : {0, 8}) {
        // The level is captured by value, as the lambda runs later, inside the next EditEncoding
        // call.
        AcceptNextDialog<TFlacEncodingDialog>(
            [level](TFlacEncodingDialog& dialog) { dialog.m_encodingLevel->setValue(level); });
        ASSERT_EQ(flac.EditEncoding(0, &properties, EFioEncodingAction::ShowDialog, nullptr), 0);
        ASSERT_EQ(properties.encoderBlock.size(), 44);
        // The level fills just the first byte of its 4-byte field, and the reserved byte set at
        // the beginning has to survive each pass through the dialog.
        EXPECT_EQ(properties.encoderBlock.left(4), QByteArray(1, char(level)) + QByteArray(3, '\0'));
        EXPECT_EQ(properties.encoderBlock[43], 'r');

        properties.channels = 1;
        properties.sampleRate = 44100;
        properties.bits = 16;
        properties.sourceLength = 44100;
        const QString path = folder.Path("level.flac");
        const QByteArray utf8 = path.toUtf8();
        QString error;
        void* encoder = flac.InitEncoding(utf8.constData(), &properties, &error, nullptr);
        ASSERT_TRUE(encoder);
        std::vector<int32_t> samples(44100);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = int32_t(std::lround(2000000 * std::sin(double(i) / 9.0))) & 0xFFFFFF;
        ASSERT_EQ(flac.Encode(encoder, samples.data(), int32_t(samples.size()), nullptr, nullptr, &error), 0);
        ASSERT_EQ(flac.EndEncoding(encoder, int64_t(samples.size()), nullptr, &error), 0);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray head = file.read(12);
        // The stream information starts after 4 bytes of signature and 4 of block header, and its
        // first field is the smallest block size, big-endian. 0x0480 is 1152 samples and 0x1000 is
        // 4096.
        EXPECT_EQ(head.mid(8, 2), level < 3 ? QByteArray("\x04\x80", 2) : QByteArray("\x10\x00", 2)) << level;
    }
}

TEST_F(CodecFormats, FlacFailureAtTheEndIsReported)
{
    // Finishing rewrites the stream information at the start; a disk that fails then must not pass for success.
    const FIO_TPluginInfo flac = MakeRecord(Flac_InitPlugin);
    const QString path = folder.Path("failing.flac");
    const QByteArray utf8 = path.toUtf8();
    TFIO_FileProperties properties;
    properties.channels = 1;
    properties.sampleRate = 8000;
    properties.bits = 16;
    properties.encoderBlock = QByteArray(44, '\0');
    QString error;
    void* encoder = flac.InitEncoding(utf8.constData(), &properties, &error, nullptr);
    ASSERT_TRUE(encoder);
    // 100 samples are far fewer than one FLAC block holds, so finishing has both audio and header
    // left to write.
    const std::vector<int32_t> samples(100, 1000);
    ASSERT_EQ(flac.Encode(encoder, samples.data(), 100, nullptr, nullptr, &error), 0);
    int64_t bytes = 0;
    {
        // The fault covers just the finishing call. It strikes at the first write and lasts, so a
        // second attempt to write cannot succeed either.
        TScopedFileFault fault({.nth = 1, .only = EFileOperation::Write, .lasting = true});
        EXPECT_EQ(flac.EndEncoding(encoder, 100, &bytes, &error), -1);
        // Confirms that a write was really attempted and refused; otherwise the -1 could have had
        // some other cause.
        EXPECT_TRUE(fault.HasStruck());
    }
    EXPECT_FALSE(error.isEmpty());
    // The unfinished file is removed, so no half-written FLAC file stays behind under the chosen
    // name.
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(CodecFormats, Mp3FilesOfTheEncoderDecodeWithRateLengthAndTone)
{
    const FIO_TPluginInfo mp3 = MakeRecord(Mp3_InitPlugin);
    struct TRow {
        int rate;
        int channels;
        QStringList options;
    };
    // The rows cover constant, variable and average bit rate, and 22050 Hz adds the lower sampling
    // rates of MPEG-2, whose frames are shorter.
    const TRow rows[] = {{44100, 2, {"-b", "192"}}, {48000, 1, {"-V", "2"}}, {22050, 2, {"--abr", "64"}}};
    for (const TRow& row : rows) {
        const QString wave = MakeWave("source.wav", row.channels, 16, row.rate);
        const QString encoded = folder.Path("theirs.mp3");
        ASSERT_EQ(RunTool("lame", QStringList{"--quiet"} + row.options + QStringList{wave, encoded}).exitCode, 0);
        const TDecoded ours = DecodeWith(mp3, encoded);
        ASSERT_EQ(ours.result, 0) << row.rate;
        EXPECT_FALSE(ours.failed);
        EXPECT_EQ(ours.properties.channels, row.channels);
        EXPECT_EQ(ours.properties.sampleRate, row.rate);
        // The MP3 module delivers 32-bit float samples, for which the bits are given as -32.
        EXPECT_EQ(ours.properties.bits, -32);
        const int64_t frames = int64_t(ours.samples.size()) / row.channels;
        // An MP3 encoder adds delay at the start and fills the last frame, so the length may
        // differ from one second by up to two frames of 1152 samples.
        EXPECT_NEAR(double(ours.properties.length), row.rate, 1152 * 2) << row.rate;
        // The length announced beforehand may miss the number of frames really decoded by no more
        // than one MP3 frame.
        EXPECT_NEAR(double(frames), double(ours.properties.length), 1152) << row.rate;
        EXPECT_NEAR(Frequency(ours.samples, row.channels, row.rate), 440, 10) << row.rate;
    }
}

struct TEncodeRun {
    std::unique_ptr<TFileStreamer> stream;
    int32_t result = -1;
};

/// Encodes a second of a sine through a module that writes through the host.
void EncodeThroughHost(const FIO_TPluginInfo& module, TFIO_FileProperties& properties, TFileStreamer& stream,
                       bool planar, int32_t* endResult)
{
    // The order is fixed: create the encoder, feed blocks until one fails, end the encoder, close
    // the stream. The properties are not const because a module may fill them in while it starts,
    // as the MP2 module does with its bit rate.
    QString error;
    void* encoder = module.InitEncoding(&stream, &properties, &error, nullptr);
    // On failure this leaves just this helper and does not touch endResult, so callers preset it
    // with a value that their own check will reject.
    ASSERT_TRUE(encoder) << error.toStdString();
    const int channels = properties.channels;
    const int frames = properties.sampleRate;
    const std::vector<float> samples = Sine(channels, properties.sampleRate, frames, 220.0);
    // The same tone a second time, with one array per channel, for modules that take planar input.
    std::vector<std::vector<float>> planes(channels, std::vector<float>(size_t(frames)));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            planes[c][size_t(i)] = samples[size_t(i) * channels + c];
    constexpr int kBlock = 4000;
    int32_t result = 0;
    // 44100 frames go in as 11 blocks of 4000 and a last one of 100. A failed block stops the
    // loop.
    for (int start = 0; start < frames && result == 0; start += kBlock) {
        const int n = std::min(kBlock, frames - start);
        // Planar input is an array with one pointer per channel, each moved to the start of the
        // block. It has to be rebuilt for each block and must live until Encode returns.
        std::vector<const float*> pointers;
        for (int c = 0; c < channels; ++c)
            pointers.push_back(planes[c].data() + start);
        const void* block = planar ? static_cast<const void*>(pointers.data())
                                   : static_cast<const void*>(samples.data() + size_t(start) * channels);
        int32_t taken = 0;
        // The last block passes a null counter, the earlier ones a real one. Both forms are part
        // of what a module has to accept.
        result = module.Encode(encoder, block, n, start + n < frames ? &taken : nullptr, nullptr, &error);
    }
    int64_t bytes = 0;
    // Ending comes after a failed block too, since the encoder has to be released. The earlier
    // error is then the one reported.
    const int32_t ended = module.EndEncoding(encoder, frames, &bytes, &error);
    *endResult = result != 0 ? result : ended;
    // Closing comes before the caller opens the file with another program, so that the data is all
    // on disk.
    stream.CloseFile();
}

TEST_F(CodecFormats, Mp3FilesThatWeWriteShowTheirDurationAndDecodeElsewhere)
{
    const FIO_TPluginInfo mp3 = MakeRecord(Mp3_InitPlugin);
    // Both encoders, each with constant and variable bit rate, in mono and stereo, make eight
    // files.
    for (const int32_t encoder : {0, 1}) {
        for (bool constant : {true, false}) {
            for (int channels : {1, 2}) {
                TMp3Settings settings;
                settings.encoder = encoder;
                settings.constantBitRate = constant;
                settings.vbrQuality = 60;
                TFIO_FileProperties properties;
                properties.channels = channels;
                properties.sampleRate = 44100;
                properties.encoderBlock = QByteArray(reinterpret_cast<const char*>(&settings), sizeof settings);
                const QString path = folder.Path("ours.mp3");
                TFileStreamer stream(path);
                int32_t result = -1;
                EncodeThroughHost(mp3, properties, stream, false, &result);
                ASSERT_EQ(result, 0);
                // Without the final VBR header a variable-rate file shows a wrong duration.
                EXPECT_NEAR(ProbedDuration(path), 1.0, 0.06) << encoder << ' ' << constant << ' ' << channels;
                const std::vector<double> theirs = SoxSamples(path);
                // The length of the tone is passed because sox also decodes the silence that the
                // encoder added around it.
                EXPECT_NEAR(Frequency(theirs, channels, 44100, 1.0), 220, 3);
                const TDecoded ours = DecodeWith(mp3, path);
                ASSERT_EQ(ours.result, 0);
                EXPECT_EQ(ours.properties.channels, channels);
                EXPECT_NEAR(Frequency(ours.samples, channels, 44100, 1.0), 220, 3);
            }
        }
    }
}

TEST_F(CodecFormats, Mp3StreamsAreReadFromWhereTheRequestStarts)
{
    // As in a WAV file whose data chunk holds MPEG audio.
    const FIO_TPluginInfo mp3 = MakeRecord(Mp3_InitPlugin);
    const QString wave = MakeWave("source.wav", 1, 16, 32000, 0.5);
    ASSERT_EQ(RunTool("lame", {"--quiet", wave, folder.Path("plain.mp3")}).exitCode, 0);
    const QByteArray stream = folder.Read("plain.mp3");
    // The MPEG data lies between 1000 foreign bytes before and 500 after it. A reader that ignored
    // the request would begin in the wrong place or run on into the trailing bytes.
    const QString path = folder.Write("wrapped.mp3", QByteArray(1000, 'W') + stream + QByteArray(500, 'T'));
    TFile file(TFileName(path), kFileRead | kFileShareDefault);
    TFIO_ReadRequest request;
    // Start and length limit the module to the embedded stream, and the start comes back as the
    // data offset.
    request.start = 1000;
    request.length = stream.size();
    TFIO_FileProperties properties;
    ASSERT_EQ(mp3.GetFileProperties(&file, &properties, &request), 0);
    EXPECT_EQ(properties.sampleRate, 32000);
    EXPECT_EQ(properties.dataOffset, 1000);
    void* decoder = mp3.InitDecoding(&file, &properties, EFioDecodeMode::File, &file);
    ASSERT_TRUE(decoder);
    // One float per frame, since the source is mono.
    std::vector<float> block(4096);
    int64_t frames = 0;
    for (int32_t n; (n = mp3.Decode(decoder, reinterpret_cast<char*>(block.data()), 4096, nullptr, INT_MAX)) > 0;)
        frames += n;
    mp3.EndDecoding(decoder);
    // 0.5 s at 32000 Hz gives 16000 frames, with one MP3 frame of tolerance.
    EXPECT_NEAR(double(frames), 16000, 1152);
}

TEST_F(CodecFormats, Mp3WriteFailureIsReported)
{
    const FIO_TPluginInfo mp3 = MakeRecord(Mp3_InitPlugin);
    TFIO_FileProperties properties;
    properties.channels = 2;
    properties.sampleRate = 44100;
    TFileStreamer stream(folder.Path("failing.mp3"));
    stream.failWrites = true;
    // Starts at success, unlike elsewhere, so that the -1 expected below can come only from the
    // encoding itself. No settings block is given, and this module starts without one.
    int32_t result = 0;
    EncodeThroughHost(mp3, properties, stream, false, &result);
    EXPECT_EQ(result, -1);
}

TEST_F(CodecFormats, Mp3RecordAnswersAsDocumented)
{
    const FIO_TPluginInfo mp3 = MakeRecord(Mp3_InitPlugin);
    // No data is passed, so the extension alone decides, whatever its case.
    EXPECT_TRUE(mp3.Probe(static_cast<const char*>(nullptr), "", 0, "MP3"));
    EXPECT_TRUE(mp3.Probe(static_cast<const char*>(nullptr), "", 0, "Mp3"));
    EXPECT_FALSE(mp3.Probe(static_cast<const char*>(nullptr), "", 0, "mp2"));
    int32_t rate = 96000, channels = 4;
    // Both values are changed to what the encoder can do, 96000 Hz to 44100 and four channels to
    // two, and the answer is therefore 0.
    EXPECT_EQ(mp3.EncoderCan(&rate, &channels), 0);
    EXPECT_EQ(rate, 44100);
    EXPECT_EQ(channels, 2);
    TFIO_FileProperties properties;
    properties.sampleRate = 44100;
    properties.channels = 2;
    properties.bits = 16;
    ASSERT_EQ(mp3.EditEncoding(0, &properties, EFioEncodingAction::EnsureValid, nullptr), 0);
    EXPECT_EQ(properties.encoderBlock.size(), 44);
    // 128000 bits per second against 44100 * 2 * 16 = 1411200 for the uncompressed source is about
    // 0.0907.
    EXPECT_NEAR(mp3.GetValue(EFioValue::CompressionRatio, &properties), 0.0907, 0.0001);
    QString text;
    mp3.EditEncoding(0, &properties, EFioEncodingAction::Describe, &text);
    EXPECT_EQ(text, "Fraunhofer - CBR 128 kbps");
}

TSamplePattern Source(int rate, int channels)
{
    TSamplePattern source;
    source.sampleRate = rate;
    source.channels.count = channels;
    return source;
}

TEST_F(CodecFormats, Mp3DialogShowsTheSettingsAndTheLameFormats)
{
    TMp3Settings settings;
    // A value other than the default, to see which quality button the dialog maps it to.
    settings.method = 1;
    {
        TMp3EncodingDialog dialog(nullptr, Source(44100, 2), &settings);
        EXPECT_EQ(dialog.windowTitle(), "MP3 Encoding");
        EXPECT_EQ(dialog.m_cboEncoder->currentText(), "Fraunhofer");
        EXPECT_TRUE(dialog.m_cbr->isChecked());
        EXPECT_TRUE(dialog.m_cbrType->isEnabled());
        EXPECT_FALSE(dialog.m_vbrType->isEnabled());
        // With the first encoder the list holds plain bit rates. For LAME it is refilled with
        // whole formats, which combine bit rate, sampling rate and channel mode.
        EXPECT_EQ(dialog.m_cbrType->count(), 19);
        EXPECT_EQ(dialog.m_cbrType->currentText(), "128 kbps");
        EXPECT_EQ(dialog.m_vbrType->currentText(), "Highest Quality");
        EXPECT_TRUE(dialog.m_qualityTop->isChecked()) << "a method of 1 counts as the highest quality";
        EXPECT_TRUE(dialog.m_vbrHeader->isChecked() && dialog.m_sizeCompensation->isChecked());
        EXPECT_TRUE(dialog.m_intCoding->isChecked());
        EXPECT_FALSE(dialog.m_longFrames->isChecked() || dialog.m_original->isChecked());
        EXPECT_FALSE(dialog.m_longFrames->isEnabled()) << "LAME's boxes are off for the other encoder";
        EXPECT_TRUE(dialog.m_vbrHeader->isEnabled());

        // Selecting by text makes the test independent of the order of the encoders. The change of
        // index refills the list and switches the boxes that belong to one encoder.
        dialog.m_cboEncoder->setCurrentIndex(dialog.m_cboEncoder->findText("Lame"));
        EXPECT_FALSE(dialog.m_vbrHeader->isEnabled());
        EXPECT_TRUE(dialog.m_longFrames->isEnabled());
        ASSERT_EQ(dialog.m_cbrType->count(), 336);
        EXPECT_EQ(dialog.m_cbrType->itemText(0), "320 kbps -- 44100 Hz -- Dual Mono");
        EXPECT_EQ(dialog.m_cbrType->itemText(335), "8 kbps -- 8000 Hz -- Mono");
        // After the refill the selection still stands for the stored 128 kbps and is now matched
        // with the rate and channels of the source.
        EXPECT_EQ(dialog.m_cbrType->currentText(), "128 kbps -- 44100 Hz -- Stereo");
        dialog.show();
        dialog.grab().save(qEnvironmentVariable("SONARIX_SCREENSHOTS", QDir::tempPath()) + "/Mp3EncodingMethod.png");
    }
    struct TPickCase {
        int32_t bitRate, sampleRate;
        const char* expected;
    };
    // MPEG-2 Layer III ends at 160 kbps, so 192 kbps at 22050 Hz falls back to that. No format has
    // 96000 Hz, so the second case ends at the first item of the list.
    const TPickCase picks[] = {{192000, 22050, "160 kbps -- 22050 Hz -- Stereo"},
                               {128000, 96000, "320 kbps -- 44100 Hz -- Dual Mono"}};
    for (const TPickCase& pick : picks) {
        TMp3Settings lame;
        lame.encoder = 1;
        lame.bitRate = pick.bitRate;
        lame.sampleRate = pick.sampleRate;
        TMp3EncodingDialog dialog(nullptr, Source(44100, 2), &lame);
        EXPECT_EQ(dialog.m_cbrType->currentText(), pick.expected);
    }
}

TEST_F(CodecFormats, Mp3SettingsComeFromTheirDialogAndReachTheFile)
{
    const FIO_TPluginInfo mp3 = MakeRecord(Mp3_InitPlugin);
    TFIO_FileProperties properties;
    properties.channels = 2;
    properties.sampleRate = 44100;
    // A copy of the settings accepted last, which the module keeps between calls, to show that a
    // rejected dialog leaves them alone.
    const TMp3Settings before = LastAcceptedMp3Settings();
    QTimer::singleShot(0, [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<TMp3EncodingDialog*>(widget); dialog && dialog->isVisible())
                dialog->reject();
    });
    EXPECT_EQ(mp3.EditEncoding(0, &properties, EFioEncodingAction::ShowDialog, nullptr), -1);
    EXPECT_TRUE(properties.encoderBlock.isEmpty());
    EXPECT_EQ(std::memcmp(&before, &LastAcceptedMp3Settings(), 43), 0);

    // The LAME encoder at 192 kbit/s with long frames and the copyright flag.
    AcceptNextDialog<TMp3EncodingDialog>([](TMp3EncodingDialog& dialog) {
        dialog.m_cboEncoder->setCurrentIndex(dialog.m_cboEncoder->findText("Lame"));
        dialog.m_cbrType->setCurrentIndex(dialog.m_cbrType->findText("192 kbps -- 44100 Hz -- Stereo"));
        dialog.m_longFrames->setChecked(true);
        dialog.m_copyright->setChecked(true);
        // Brings the second page to the front for the picture that the helper takes after this
        // step.
        dialog.m_tabs->setCurrentIndex(1);
    });
    ASSERT_EQ(mp3.EditEncoding(0, &properties, EFioEncodingAction::ShowDialog, nullptr), 0);
    ASSERT_EQ(properties.encoderBlock.size(), 44);
    TMp3Settings chosen;
    std::memcpy(&chosen, properties.encoderBlock.constData(), sizeof chosen);
    EXPECT_EQ(chosen.encoder, 1);
    EXPECT_EQ(chosen.bitRate, 192000);
    EXPECT_EQ(chosen.sampleRate, 44100);
    EXPECT_EQ(chosen.channelMode, 2);
    EXPECT_EQ(chosen.constantBitRate, 1);
    // The field has the opposite sense of the box: checked long frames are stored as 0.
    EXPECT_EQ(chosen.noLongFrames, 0);
    EXPECT_EQ(chosen.copyright, 1);
    // Accepting stores the settings in two places, the properties and the shared last accepted
    // ones.
    EXPECT_EQ(std::memcmp(&chosen, &LastAcceptedMp3Settings(), 43), 0);

    const QString path = folder.Path("chosen.mp3");
    {
        TFileStreamer stream(path);
        int32_t result = -1;
        EncodeThroughHost(mp3, properties, stream, false, &result);
        ASSERT_EQ(result, 0);
    }
    // Shows that the rate chosen in the dialog went through the settings block into the stream
    // that was written.
    EXPECT_EQ(ProbedBitRate(path), 192000);

    // Without settings the dialog starts from the last accepted ones.
    properties.encoderBlock.clear();
    // The checks inside the step see the dialog before it is changed, so they prove that it opened
    // with the LAME choices from the previous round.
    AcceptNextDialog<TMp3EncodingDialog>([](TMp3EncodingDialog& dialog) {
        EXPECT_EQ(dialog.m_cboEncoder->currentText(), "Lame");
        EXPECT_TRUE(dialog.m_longFrames->isChecked());
        dialog.m_longFrames->setChecked(false);
        dialog.m_vbr->setChecked(true);
        dialog.m_vbrType->setCurrentIndex(2);
    });
    ASSERT_EQ(mp3.EditEncoding(0, &properties, EFioEncodingAction::ShowDialog, nullptr), 0);
    std::memcpy(&chosen, properties.encoderBlock.constData(), sizeof chosen);
    EXPECT_EQ(chosen.noLongFrames, 1);
    EXPECT_EQ(chosen.constantBitRate, 0);
    // The third item of the variable-rate list stands for a quality of 60.
    EXPECT_EQ(chosen.vbrQuality, 60);
    QString text;
    EXPECT_EQ(mp3.EditEncoding(0, &properties, EFioEncodingAction::Describe, &text), 0);
    EXPECT_EQ(text, "Lame Encoder - VBR");
    // Puts the shared settings back to their defaults, because other tests in the same process
    // would otherwise find the LAME choices of this one.
    LastAcceptedMp3Settings() = TMp3Settings();
}

TEST_F(CodecFormats, VorbisFilesOfTheEncoderDecodeWithRateLengthAndTone)
{
    const FIO_TPluginInfo ogg = MakeRecord(Ogg_InitPlugin);
    for (int channels : {1, 2, 6}) {
        const QString wave = MakeWave("source.wav", channels, 16, 48000);
        const QString encoded = folder.Path("theirs.ogg");
        ASSERT_EQ(RunTool("oggenc", {"-Q", "-q", "4", "-o", encoded, wave}).exitCode, 0);
        const TDecoded ours = DecodeWith(ogg, encoded);
        ASSERT_EQ(ours.result, 0);
        EXPECT_FALSE(ours.failed);
        EXPECT_EQ(ours.properties.channels, channels);
        EXPECT_EQ(ours.properties.sampleRate, 48000);
        EXPECT_EQ(ours.properties.bits, 16);
        // Exact, unlike MP3: the last Ogg page records the final sample position, so a decoder can
        // cut off the padding.
        EXPECT_EQ(int64_t(ours.samples.size()) / channels, 48000);
        EXPECT_EQ(ours.properties.length, 48000);
        EXPECT_NEAR(Frequency(ours.samples, channels, 48000), 440, 5);
    }
}

TEST_F(CodecFormats, VorbisFilesThatWeWriteDecodeElsewhere)
{
    const FIO_TPluginInfo ogg = MakeRecord(Ogg_InitPlugin);
    // Mode 1 encodes with a quality and mode 0 with an average bit rate.
    for (int mode : {1, 0}) {
        for (int channels : {1, 2}) {
            TOggEncodingSettings settings;
            settings.mode = mode;
            TFIO_FileProperties properties;
            properties.channels = channels;
            properties.sampleRate = 44100;
            properties.encoderBlock = QByteArray(reinterpret_cast<const char*>(&settings), sizeof settings);
            const QString path = folder.Path("ours.ogg");
            TFileStreamer stream(path);
            int32_t result = -1;
            // The Vorbis module takes planar input, so the helper hands it one pointer per
            // channel.
            EncodeThroughHost(ogg, properties, stream, true, &result);
            ASSERT_EQ(result, 0);
            EXPECT_NEAR(ProbedDuration(path), 1.0, 0.001) << mode << ' ' << channels;
            const std::vector<double> theirs = SoxSamples(path);
            EXPECT_EQ(theirs.size(), size_t(44100 * channels));
            EXPECT_NEAR(Frequency(theirs, channels, 44100), 220, 5);
            EXPECT_EQ(DecodeWith(ogg, path).samples.size(), theirs.size());
        }
    }
    TFIO_FileProperties properties;
    properties.channels = 2;
    properties.sampleRate = 44100;
    // An empty block is refused by this module, which creates no encoder, and a null error pointer
    // must be accepted while doing so.
    properties.encoderBlock = QByteArray();
    TFileStreamer stream(folder.Path("unset.ogg"));
    EXPECT_FALSE(ogg.InitEncoding(&stream, &properties, nullptr, nullptr));
    int32_t rate = 96000, channels = 2;
    // The rate is lowered to 44100 and the answer is 0, although the two channels were fine.
    EXPECT_EQ(ogg.EncoderCan(&rate, &channels), 0);
    EXPECT_EQ(rate, 44100);
    const TOggEncodingSettings settings;
    properties.encoderBlock = QByteArray(reinterpret_cast<const char*>(&settings), sizeof settings);
    EXPECT_NEAR(ogg.GetValue(EFioValue::CompressionRatio, &properties), 0.0907, 0.0001);
}

TEST_F(CodecFormats, VorbisSettingsComeFromTheirDialogAndReachTheFile)
{
    const FIO_TPluginInfo ogg = MakeRecord(Ogg_InitPlugin);
    TFIO_FileProperties properties;
    QString text = "unchanged";
    EXPECT_EQ(ogg.EditEncoding(0, &properties, EFioEncodingAction::Describe, &text), 0);
    EXPECT_EQ(text, "unchanged");
    EXPECT_EQ(ogg.EditEncoding(0, &properties, EFioEncodingAction::EnsureValid, nullptr), 0);
    const QByteArray defaults = properties.encoderBlock;
    ASSERT_EQ(defaults.size(), 52);
    // Three little-endian fields: mode 1, bit rate 0x1F400 = 128000 and quality 0x258 = 600. The
    // dialog below shows them as VBR, 128 kbps and 6.
    EXPECT_EQ(defaults.left(12), QByteArray("\x01\0\0\0\x00\xF4\x01\0\x58\x02\0\0", 12));
    EXPECT_EQ(ogg.EditEncoding(0, &properties, EFioEncodingAction::Describe, &text), 0);
    EXPECT_EQ(text, "VBR");

    {
        TOggEncodingSettings settings;
        TOggEncodingDialog dialog(nullptr, settings);
        EXPECT_EQ(dialog.windowTitle(), "Ogg Vorbis");
        EXPECT_TRUE(dialog.m_vbr->isChecked());
        EXPECT_EQ(dialog.m_quality->currentText(), "6");
        EXPECT_EQ(dialog.m_bitRate->currentText(), "128 kbps");
        // Just the list that belongs to the chosen mode can be used; choosing the other button
        // swaps the two, together with the quality label.
        EXPECT_FALSE(dialog.m_bitRate->isEnabled());
        EXPECT_TRUE(dialog.m_quality->isEnabled());
        dialog.m_abr->setChecked(true);
        EXPECT_TRUE(dialog.m_bitRate->isEnabled());
        EXPECT_FALSE(dialog.m_quality->isEnabled());
        EXPECT_FALSE(dialog.m_labeloggQuality->isEnabled());
        EXPECT_EQ(dialog.m_labeloggQuality->whatsThis(), dialog.m_quality->whatsThis());
    }

    // A bit rate that no item offers leaves the box without a choice, which stores 0; the reserved fields stay.
    TOggEncodingSettings odd;
    odd.mode = 0;
    odd.bitRate = 112000;
    odd.reserved[9] = 77;
    properties.encoderBlock = QByteArray(reinterpret_cast<const char*>(&odd), sizeof odd);
    EXPECT_EQ(ogg.EditEncoding(0, &properties, EFioEncodingAction::Describe, &text), 0);
    EXPECT_EQ(text, "CBR 112 kbps");
    // The step changes nothing. Merely accepting is enough to replace the odd bit rate, because
    // the box has no current item to read a rate from.
    AcceptNextDialog<TOggEncodingDialog>(
        [](TOggEncodingDialog& dialog) { EXPECT_EQ(dialog.m_bitRate->currentIndex(), -1); });
    ASSERT_EQ(ogg.EditEncoding(0, &properties, EFioEncodingAction::ShowDialog, nullptr), 0);
    TOggEncodingSettings stored;
    std::memcpy(&stored, properties.encoderBlock.constData(), sizeof stored);
    EXPECT_EQ(stored.mode, 0);
    EXPECT_EQ(stored.bitRate, 0);
    // Fields the dialog does not show are carried over from the old block into the new one.
    EXPECT_EQ(stored.reserved[9], 77);

    // What the dialog chose is what the encoder writes: the nominal rate, and a quality that shows in the size.
    struct TChoiceCase {
        bool average;
        int item;
        int32_t mode, bitRate, quality;
    };
    // Both lists are addressed by index. Quality runs downwards, so item 0 is 10, stored as 1000,
    // and item 10 is 0. The field of the mode not chosen keeps its default, 600 or 128000.
    const TChoiceCase cases[] = {{true, 3, 0, 192000, 600}, {false, 0, 1, 128000, 1000}, {false, 10, 1, 128000, 0}};
    std::vector<int> rates;
    for (const TChoiceCase& choice : cases) {
        // Each case starts from the defaults again, since the dialog would otherwise carry over
        // the choice of the previous one.
        properties.encoderBlock = defaults;
        AcceptNextDialog<TOggEncodingDialog>([choice](TOggEncodingDialog& dialog) {
            (choice.average ? dialog.m_abr : dialog.m_vbr)->setChecked(true);
            (choice.average ? dialog.m_bitRate : dialog.m_quality)->setCurrentIndex(choice.item);
        });
        ASSERT_EQ(ogg.EditEncoding(0, &properties, EFioEncodingAction::ShowDialog, nullptr), 0);
        std::memcpy(&stored, properties.encoderBlock.constData(), sizeof stored);
        EXPECT_EQ(stored.mode, choice.mode);
        EXPECT_EQ(stored.bitRate, choice.bitRate);
        EXPECT_EQ(stored.quality, choice.quality);

        properties.channels = 2;
        properties.sampleRate = 44100;
        const QString path = folder.Path("chosen.ogg");
        TFileStreamer stream(path);
        int32_t result = -1;
        EncodeThroughHost(ogg, properties, stream, true, &result);
        ASSERT_EQ(result, 0);
        // The nominal rate in the header reflects the settings, and it is read once the stream has
        // been closed.
        rates.push_back(ProbedBitRate(path));
    }
    EXPECT_EQ(rates[0], 192000);
    EXPECT_GT(rates[1], 4 * rates[2]) << "quality 10 against quality 0";
}

TEST_F(CodecFormats, VorbisDecodesOnlyTheFirstStreamOfAChainedFile)
{
    const FIO_TPluginInfo ogg = MakeRecord(Ogg_InitPlugin);
    const QString wave = MakeWave("source.wav", 2, 16, 44100, 0.5);
    // The two files get different serial numbers because each logical stream in a chained Ogg file
    // needs its own.
    ASSERT_EQ(RunTool("oggenc", {"-Q", "-s", "1", "-o", folder.Path("first.ogg"), wave}).exitCode, 0);
    ASSERT_EQ(RunTool("oggenc", {"-Q", "-s", "2", "-o", folder.Path("second.ogg"), wave}).exitCode, 0);
    const QString chained = folder.Write("chained.ogg", folder.Read("first.ogg") + folder.Read("second.ogg"));
    const TDecoded decoded = DecodeWith(ogg, chained);
    ASSERT_EQ(decoded.result, 0);
    // 0.5 s at 44100 Hz is 22050 stereo frames. Decoding the second stream as well would double
    // that.
    EXPECT_EQ(decoded.samples.size(), size_t(22050 * 2));
    EXPECT_EQ(decoded.properties.length, 22050);
}

TEST_F(CodecFormats, TruncatedAndRandomFilesAreRefusedCleanly)
{
    const QString wave = MakeWave("source.wav", 2, 16);
    struct TRow {
        TFioInitFunction init;
        QString extension;
        QString program;
        QStringList arguments;
    };
    // The programs want their arguments in different orders: flac and oggenc take the output after
    // -o and then the source, lame and twolame the source and then the output. The rows and the
    // condition below put them together.
    const TRow rows[] = {
        {Flac_InitPlugin, "flac", "flac", {"-s", "-f", "-o"}},
        {Mp3_InitPlugin, "mp3", "lame", {"--quiet", "-b", "128", wave}},
        {Ogg_InitPlugin, "ogg", "oggenc", {"-Q", "-o"}},
        {Mp2_InitPlugin, "mp2", "twolame", {"--quiet", "-b", "192", wave}},
    };
    for (const TRow& row : rows) {
        const FIO_TPluginInfo module = MakeRecord(row.init);
        const QString encoded = folder.Path("whole." + row.extension);
        QStringList arguments = row.arguments;
        arguments << encoded;
        if (row.program != "lame" && row.program != "twolame")
            arguments << wave;
        ASSERT_EQ(RunTool(row.program, arguments).exitCode, 0);
        const QByteArray bytes = folder.Read("whole." + row.extension);
        const TDecoded whole = DecodeWith(module, encoded);
        ASSERT_EQ(whole.result, 0);

        // The lengths stop before, inside and just after the headers and in the middle of the
        // audio, and include an empty file.
        for (int keep : {0, 3, 40, 300, int(bytes.size() / 2)}) {
            const QString cut = folder.Write("cut." + row.extension, bytes.left(keep));
            const TDecoded decoded = DecodeWith(module, cut);
            // A cut file is refused, or gives no more than the start of the audio.
            if (decoded.result == 0)
                EXPECT_LT(decoded.samples.size(), whole.samples.size()) << row.extension.toStdString() << ' ' << keep;
        }
        QByteArray noise(100000, '\0');
        // The fixed seed makes the noise the same on each run. The 100000 bytes are filled as
        // 25000 words.
        QRandomGenerator generator(7);
        generator.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
        const TDecoded random = DecodeWith(module, folder.Write("noise." + row.extension, noise));
        // The extension still matches, so this checks the examination of the content and not the
        // choice of module.
        EXPECT_NE(random.result, 0) << row.extension.toStdString();
    }
}

TEST_F(CodecFormats, VorbisCommentsMapToTagStrings)
{
    TFIO_FileProperties properties;
    // Names are compared without regard to case: the second artist replaces the value but keeps
    // the first spelling. An empty value is dropped, and a comment without an equals sign is kept
    // with its text as value. Two tags remain.
    VorbisCommentsToTagStrings(&properties, {"artist=A", "ARTIST=B", "Title=", "FOO"});
    TTagStringList tags;
    // The block holds UTF-16 text, so its size in bytes is halved to get the number of characters.
    tags.SetFromMultiString(reinterpret_cast<const char16_t*>(properties.metadataBlock.constData()),
                            properties.metadataBlock.size() / 2);
    ASSERT_EQ(tags.tags.size(), 2u);
    EXPECT_EQ(tags.tags[0].name.ToQString(), "artist");
    EXPECT_EQ(tags.tags[0].value.ToQString(), "B");
    EXPECT_EQ(tags.tags[1].value.ToQString(), "FOO");

    QString text = "X";
    // Both names lead to the same tag: what is set as songWriter is read back as artist.
    EXPECT_EQ(VorbisCommentMetadataSettings(0, &properties, EFioAttributeAction::SetValue, "songWriter", &text), 0);
    text.clear();
    EXPECT_EQ(VorbisCommentMetadataSettings(0, &properties, EFioAttributeAction::GetValue, "artist", &text), 0);
    EXPECT_EQ(text, "X");
    // A tag that is not there gives -1. The empty Title was dropped above, so asking for it counts
    // as absent.
    EXPECT_EQ(VorbisCommentMetadataSettings(0, &properties, EFioAttributeAction::GetValue, "Title", &text), -1);
    // IsEmpty answers 1 for empty and 0 for filled, so here 0 does not mean success as it does for
    // the other actions.
    EXPECT_EQ(VorbisCommentMetadataSettings(0, &properties, EFioAttributeAction::IsEmpty, nullptr, nullptr), 0);
    TFIO_FileProperties blank;
    EXPECT_EQ(VorbisCommentMetadataSettings(0, &blank, EFioAttributeAction::IsEmpty, nullptr, nullptr), 1);
}

TEST_F(CodecFormats, TagsSurviveFlacAndVorbisFiles)
{
    const QString wave = MakeWave("source.wav", 2, 16, 44100, 0.2);
    const QString flacPath = folder.Path("theirs.flac");
    const QString oggPath = folder.Path("theirs.ogg");
    ASSERT_EQ(RunTool("flac", {"-s", "-T", "TITLE=Take", "-T", "GENRE=Jazz", "-o", flacPath, wave}).exitCode, 0);
    ASSERT_EQ(RunTool("oggenc", {"-Q", "-t", "Take", "-G", "Jazz", "-o", oggPath, wave}).exitCode, 0);
    for (const QString& path : {flacPath, oggPath}) {
        const FIO_TPluginInfo module = MakeRecord(path.endsWith("flac") ? Flac_InitPlugin : Ogg_InitPlugin);
        TDecoded theirs = DecodeWith(module, path);
        ASSERT_EQ(theirs.result, 0);
        QString text;
        // The file stores GENRE in capitals and the request is in small letters, so the lookup has
        // to ignore case.
        EXPECT_EQ(module.EditAttributes(0, &theirs.properties, EFioAttributeAction::GetValue, "genre", &text), 0);
        EXPECT_EQ(text, "Jazz");
        module.EditAttributes(0, &theirs.properties, EFioAttributeAction::GetValue, "title", &text);
        EXPECT_EQ(text, "Take");

        // Ours: the title stands for the file's name.
        TFIO_FileProperties properties;
        properties.channels = 1;
        properties.sampleRate = 44100;
        properties.bits = 16;
        const TOggEncodingSettings oggSettings;
        properties.encoderBlock = path.endsWith("flac")
                                      ? QByteArray(44, '\0')
                                      : QByteArray(reinterpret_cast<const char*>(&oggSettings), sizeof oggSettings);
        // A placeholder, replaced during encoding by the file name without its extension: "Take
        // 3.flac" gives "Take 3". That is why fileName has to be set before InitEncoding.
        QString title = "%FileName1%";
        QString genre = "Jazz";
        module.EditAttributes(0, &properties, EFioAttributeAction::SetValue, "title", &title);
        module.EditAttributes(0, &properties, EFioAttributeAction::SetValue, "genre", &genre);
        const QString ours = folder.Path(path.endsWith("flac") ? "Take 3.flac" : "Take 3.ogg");
        properties.fileName = QFileInfo(ours).fileName();
        int32_t result = -1;
        // FLAC writes its file by name and takes integer samples, so it is driven directly. Vorbis
        // writes through the host's stream and can use the common helper.
        if (path.endsWith("flac")) {
            const QByteArray utf8 = ours.toUtf8();
            void* encoder = module.InitEncoding(utf8.constData(), &properties, nullptr, nullptr);
            ASSERT_TRUE(encoder);
            const std::vector<int32_t> samples(4410, 0);
            ASSERT_EQ(module.Encode(encoder, samples.data(), 4410, nullptr, nullptr, nullptr), 0);
            result = module.EndEncoding(encoder, 4410, nullptr, nullptr);
        } else {
            TFileStreamer stream(ours);
            EncodeThroughHost(module, properties, stream, true, &result);
        }
        ASSERT_EQ(result, 0);
        // Tags are asked for at both levels because ffprobe reports those of FLAC for the file and
        // those of Ogg for the stream.
        const TToolResult probed =
            RunTool("ffprobe", {"-v", "error", "-show_entries", "format_tags=title,genre:stream_tags=title,genre",
                                "-of", "default=nw=1:nk=1", ours});
        EXPECT_TRUE(probed.output.contains("Take 3")) << probed.output.constData();
        EXPECT_TRUE(probed.output.contains("Jazz")) << probed.output.constData();
    }
}

} // namespace

namespace {

/// Upward zero crossings of the first channel per second, over the middle half, where no codec delay or padding
/// reaches.
double MiddleFrequency(const std::vector<double>& samples, int channels, int rate)
{
    // Counting pairs of neighbours from a quarter to three quarters leaves the edges out. With
    // 48000 frames there are 36000 - 12000 - 1 = 23999 pairs, and the divisor counts the same
    // pairs, so about 220 crossings give 440 Hz.
    const size_t frames = samples.size() / size_t(channels);
    int crossings = 0;
    for (size_t i = frames / 4 + 1; i < frames * 3 / 4; ++i)
        if (samples[(i - 1) * size_t(channels)] < 0 && samples[i * size_t(channels)] >= 0)
            ++crossings;
    return frames ? crossings * double(rate) / double(frames * 3 / 4 - frames / 4 - 1) : 0;
}

// The settings travel as the plain bytes of the structure, so a block can be compared with == and
// copied back with memcpy.
QByteArray Mp2Block(const TMp2Settings& settings)
{
    return QByteArray(reinterpret_cast<const char*>(&settings), sizeof settings);
}

} // namespace

TEST_F(CodecFormats, Mp2FilesOfOtherEncodersDecodeWithRateLengthAndTone)
{
    const FIO_TPluginInfo mp2 = MakeRecord(Mp2_InitPlugin);
    struct TRow {
        int rate;
        int channels;
        QString program;
        QStringList options;
    };
    const TRow rows[] = {
        {44100, 2, "ffmpeg", {"-c:a", "mp2", "-b:a", "192k"}},
        {48000, 1, "ffmpeg", {"-c:a", "mp2", "-b:a", "96k"}},
        {32000, 2, "twolame", {"--quiet", "-b", "128", "-m", "j"}},
    };
    for (const TRow& row : rows) {
        const QString wave = MakeWave("source.wav", row.channels, 16, row.rate);
        const QString encoded = folder.Path("theirs.mp2");
        // ffmpeg wants the source before the output options, twolame its options before the
        // source. Both end with the output path.
        QStringList arguments = row.program == "ffmpeg" ? QStringList{"-v", "error", "-y", "-i", wave} + row.options
                                                        : row.options + QStringList{wave};
        arguments << encoded;
        ASSERT_EQ(RunTool(row.program, arguments).exitCode, 0) << row.program.toStdString();
        const TDecoded ours = DecodeWith(mp2, encoded);
        ASSERT_EQ(ours.result, 0) << row.rate;
        EXPECT_FALSE(ours.failed);
        EXPECT_EQ(ours.properties.channels, row.channels);
        EXPECT_EQ(ours.properties.sampleRate, row.rate);
        EXPECT_EQ(ours.properties.bits, 16);
        const int64_t frames = int64_t(ours.samples.size()) / row.channels;
        // Exact, because the length announced for an MP2 file is the number of frames that
        // decoding will give, padding included.
        EXPECT_EQ(frames, ours.properties.length) << row.rate;
        EXPECT_NEAR(double(frames), row.rate, 1152 * 2) << row.rate;
        EXPECT_NEAR(MiddleFrequency(ours.samples, row.channels, row.rate), 440, 3) << row.rate;
    }
}

TEST_F(CodecFormats, Mp2FilesThatWeWriteDecodeElsewhereWithTheirLengthAndTone)
{
    const FIO_TPluginInfo mp2 = MakeRecord(Mp2_InitPlugin);
    struct TRow {
        int rate;
        int channels;
        int bitRate;
        int mode;
        uint8_t checksum;
    };
    // The rows cover plain stereo, joint stereo with a checksum and a single channel, each at
    // another sampling rate.
    const TRow rows[] = {{44100, 2, 192, 0, 0}, {48000, 2, 128, 1, 1}, {32000, 1, 64, 3, 0}};
    for (const TRow& row : rows) {
        TMp2Settings settings;
        settings.bitRate = row.bitRate;
        settings.channelMode = row.mode;
        settings.checksum = row.checksum;
        TFIO_FileProperties properties;
        properties.channels = row.channels;
        properties.sampleRate = row.rate;
        properties.encoderBlock = Mp2Block(settings);
        const QString path = folder.Path("ours.mp2");
        {
            TFileStreamer stream(path);
            int32_t result = -1;
            EncodeThroughHost(mp2, properties, stream, false, &result);
            ASSERT_EQ(result, 0);
        }
        // The encoder writes the rate into the properties, in bits per second, while the settings
        // hold it in thousands.
        EXPECT_EQ(properties.bitRate, row.bitRate * 1000);
        const TToolResult checked = RunTool("ffmpeg", {"-v", "error", "-i", path, "-f", "null", "-"});
        EXPECT_EQ(checked.exitCode, 0);
        // ffmpeg can report broken frames and still exit with 0, so its error output has to be
        // empty as well.
        EXPECT_TRUE(checked.errors.isEmpty()) << checked.errors.constData();
        EXPECT_NEAR(ProbedDuration(path), 1.0, 0.06) << row.rate;
        EXPECT_EQ(ProbedBitRate(path), row.bitRate * 1000);
        const TToolResult theirs = RunTool("ffmpeg", {"-v", "error", "-i", path, "-f", "f64le", "-"});
        std::vector<double> samples(size_t(theirs.output.size()) / sizeof(double));
        std::memcpy(samples.data(), theirs.output.constData(), samples.size() * sizeof(double));
        EXPECT_NEAR(MiddleFrequency(samples, row.channels, row.rate), 220, 3) << row.rate;
        // The level of the sine comes through within a decibel.
        double peak = 0;
        for (size_t i = samples.size() / 4; i < samples.size() * 3 / 4; i += size_t(row.channels))
            peak = std::max(peak, std::abs(samples[i]));
        // 0.5 is the amplitude of the helper's first channel, so the peak has to lie between about
        // 0.446 and 0.561.
        EXPECT_NEAR(20 * std::log10(peak / 0.5), 0.0, 1.0) << row.rate;

        const TDecoded ours = DecodeWith(mp2, path);
        ASSERT_EQ(ours.result, 0);
        EXPECT_EQ(ours.properties.channels, row.channels);
        // The last MP2 frame is filled up, so lengths are multiples of 1152: 44100 frames need 39
        // of them and become 44928.
        EXPECT_EQ(ours.properties.length, (row.rate + 1151) / 1152 * 1152);
        EXPECT_NEAR(MiddleFrequency(ours.samples, row.channels, row.rate), 220, 3);
    }
}

TEST_F(CodecFormats, Mp2RecordAnswersAsDocumented)
{
    const FIO_TPluginInfo mp2 = MakeRecord(Mp2_InitPlugin);
    EXPECT_EQ(mp2.typeId, EFileType::Mp2);
    EXPECT_EQ(mp2.flags, 0x2C03u);
    const char* none = nullptr;
    // The stray byte before the frame header shows that the sync word may come a little later in
    // the data. The next array starts with a Layer III header.
    const char sync[] = "\x00\xFF\xFD\x90";
    const char layer3[] = "\xFF\xFB\x90\x00";
    EXPECT_TRUE(mp2.Probe(none, sync, 4, "MP2"));
    // The extension is weighed together with the data: the same bytes are accepted as mp2 and
    // refused as mp3, and an ID3 tag counts for mp2 but not for mpa.
    EXPECT_FALSE(mp2.Probe(none, sync, 4, "mp3"));
    EXPECT_TRUE(mp2.Probe(none, "ID3\x04", 4, "mp2"));
    EXPECT_FALSE(mp2.Probe(none, "ID3\x04", 4, "mpa"));
    EXPECT_FALSE(mp2.Probe(none, layer3, 4, "mpa"));
    EXPECT_TRUE(mp2.Probe(none, "\xE3\xC5MUSICAM\xFF\xFD", 11, "dat"));

    TFIO_FileProperties properties;
    properties.channels = 2;
    properties.sampleRate = 44100;
    properties.bits = 16;
    // Without a settings block there is no bit rate to compare with, so the ratio is 0.
    EXPECT_EQ(mp2.GetValue(EFioValue::CompressionRatio, &properties), 0.0);
    QString text = "unchanged";
    EXPECT_EQ(mp2.EditEncoding(0, &properties, EFioEncodingAction::Describe, &text), 0);
    EXPECT_EQ(text, "unchanged");
    EXPECT_EQ(mp2.EditEncoding(0, &properties, EFioEncodingAction::EnsureValid, nullptr), 0);
    EXPECT_EQ(properties.encoderBlock, Mp2Block(TMp2Settings()));
    // 0xC0 is the default bit rate of 192, which comes first in the block.
    EXPECT_EQ(properties.encoderBlock.left(8), QByteArray("\xC0\0\0\0\x01\0\0\0", 8));
    EXPECT_EQ(mp2.EditEncoding(0, &properties, EFioEncodingAction::Describe, &text), 0);
    EXPECT_EQ(text, "192 kbps");
    // 192 kbps are 192 * 125 = 24000 bytes per second, and the source has 44100 * 2 * 2 = 176400.
    // At 24 bits the source grows to 264600.
    EXPECT_DOUBLE_EQ(mp2.GetValue(EFioValue::CompressionRatio, &properties), 192 * 125 / 176400.0);
    properties.bits = 24;
    EXPECT_DOUBLE_EQ(mp2.GetValue(EFioValue::CompressionRatio, &properties), 192 * 125 / 264600.0);

    // Reads a field by its offset in the record. The value starts at zero so that a 2-byte field
    // leaves the upper half clear on a little-endian machine.
    const auto word = [](const TWaveFormatEx* record, int offset, int size) {
        uint32_t value = 0;
        std::memcpy(&value, reinterpret_cast<const char*>(record) + offset, size_t(size));
        return value;
    };
    // The caller owns the record and has to give it back with FioFree, so it is freed before the
    // next one is requested.
    TWaveFormatEx* record = mp2.GetWaveFormat(&properties);
    EXPECT_EQ(word(record, 0, 2), 0x50u);
    EXPECT_EQ(word(record, 8, 4), 24000u);
    // The size of a Layer II frame: 144 * 192000 / 44100 = 626.9, rounded down.
    EXPECT_EQ(word(record, 12, 2), 626u);
    EXPECT_EQ(word(record, 20, 4), 192000u);
    EXPECT_EQ(word(record, 24, 2), 1u);
    EXPECT_EQ(word(record, 30, 2), 0x10u);
    FioFree(record);
    TMp2Settings joint;
    joint.channelMode = 1;
    joint.checksum = 1;
    properties.encoderBlock = Mp2Block(joint);
    record = mp2.GetWaveFormat(&properties);
    // Joint stereo is 2 in the record though 1 in the settings, and the checksum adds the bit 0x08
    // to the flags, turning 0x10 into 0x18.
    EXPECT_EQ(word(record, 24, 2), 2u);
    EXPECT_EQ(word(record, 26, 2), 15u);
    EXPECT_EQ(word(record, 30, 2), 0x18u);
    FioFree(record);

    int32_t rate = 22050, channels = 6;
    // The rate goes up to 44100 and the six channels down to two. A request of 48000 Hz in mono
    // passes unchanged and gives 1.
    EXPECT_EQ(mp2.EncoderCan(&rate, &channels), 0);
    EXPECT_EQ(rate, 44100);
    EXPECT_EQ(channels, 2);
    rate = 48000;
    channels = 1;
    EXPECT_EQ(mp2.EncoderCan(&rate, &channels), 1);
}

TEST_F(CodecFormats, Mp2ShortEncodingGivesOnePaddedFrameAndItsSizeOnlyWithFrames)
{
    const FIO_TPluginInfo mp2 = MakeRecord(Mp2_InitPlugin);
    TFIO_FileProperties properties;
    properties.channels = 2;
    properties.sampleRate = 48000;
    properties.encoderBlock = QByteArray(10, '\0'); // counts as no block: the defaults apply
    const QString path = folder.Path("short.mp2");
    TFileStreamer stream(path);
    QString error;
    void* encoder = mp2.InitEncoding(&stream, &properties, &error, nullptr);
    ASSERT_TRUE(encoder);
    const std::vector<float> samples = Sine(2, 48000, 500, 440);
    // 500 frames do not fill an MP2 frame of 1152, so nothing is complete until the encoder is
    // ended.
    ASSERT_EQ(mp2.Encode(encoder, samples.data(), 500, nullptr, nullptr, &error), 0);
    int64_t bytes = -1;
    // The final count of 0 frames makes the call report 0 bytes, although the file does get the
    // filled-up frame.
    ASSERT_EQ(mp2.EndEncoding(encoder, 0, &bytes, &error), 0);
    EXPECT_EQ(bytes, 0);
    stream.CloseFile();
    // One frame of 192 kbps at 48000 Hz: 144 * 192000 / 48000 = 576 bytes. It decodes to 1152
    // stereo frames.
    EXPECT_EQ(QFileInfo(path).size(), 576);
    EXPECT_EQ(DecodeWith(mp2, path).samples.size(), 1152u * 2);

    // An empty block is refused, whereas the 10 bytes above were merely replaced by the defaults.
    properties.encoderBlock = QByteArray();
    EXPECT_EQ(mp2.InitEncoding(&stream, &properties, &error, nullptr), nullptr);
}

TEST_F(CodecFormats, Mp2SettingsComeFromTheirDialog)
{
    const FIO_TPluginInfo mp2 = MakeRecord(Mp2_InitPlugin);
    {
        TMp2Settings block;
        TSamplePattern stereo;
        stereo.sampleRate = 44100;
        stereo.channels = TChannelConfig::OfCount(2);
        TMp2Export dialog(nullptr, stereo, block);
        EXPECT_TRUE(dialog.m_mp2StereoGroup->isEnabled());
        EXPECT_EQ(dialog.objectName(), "Mp2Encoding");
        EXPECT_EQ(dialog.windowTitle(), "MPEG-1 Layer 2 Encoding");
        EXPECT_EQ(dialog.m_bitRate->currentText(), "192 kbps");
        EXPECT_EQ(dialog.m_bitRate->count(), 14);
        EXPECT_TRUE(dialog.m_stereo1->isChecked());
        EXPECT_TRUE(dialog.m_peaks->isChecked());
        EXPECT_FALSE(dialog.m_original->isChecked() || dialog.m_private->isChecked() ||
                     dialog.m_copyright->isChecked() || dialog.m_checksum->isChecked());
    }
    TFIO_FileProperties properties;
    properties.channels = 2;
    properties.sampleRate = 44100;
    TMp2Settings stored;
    // Mode 2 selects the third stereo button, as the modes count from 0. The rate of 40 is one
    // that the list does not offer.
    stored.channelMode = 2;
    stored.bitRate = 40;
    // The last reserved byte serves as a mark: it must still be there after the dialog has rebuilt
    // the block.
    stored.reserved[123] = 'r';
    properties.encoderBlock = Mp2Block(stored);
    QTimer::singleShot(0, [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<TMp2Export*>(widget); dialog && dialog->isVisible())
                dialog->reject();
    });
    EXPECT_EQ(mp2.EditEncoding(0, &properties, EFioEncodingAction::ShowDialog, nullptr), -1);
    EXPECT_EQ(properties.encoderBlock, Mp2Block(stored));

    // A bit rate that the list lacks selects nothing and is stored as 0.
    AcceptNextDialog<TMp2Export>([](TMp2Export& dialog) {
        EXPECT_EQ(dialog.m_bitRate->currentIndex(), -1);
        EXPECT_TRUE(dialog.m_stereo3->isChecked());
        dialog.m_stereo2->setChecked(true);
        dialog.m_copyright->setChecked(true);
        dialog.m_checksum->setChecked(true);
    });
    ASSERT_EQ(mp2.EditEncoding(0, &properties, EFioEncodingAction::ShowDialog, nullptr), 0);
    TMp2Settings chosen;
    std::memcpy(&chosen, properties.encoderBlock.constData(), sizeof chosen);
    EXPECT_EQ(chosen.bitRate, 0);
    EXPECT_EQ(chosen.channelMode, 1);
    EXPECT_EQ(chosen.copyright, 1);
    EXPECT_EQ(chosen.checksum, 1);
    EXPECT_EQ(chosen.reserved[123], 'r');

    // A mono source has no stereo choice and always stores single channel; without a block the dialog starts from
    // the block accepted last.
    properties.channels = 1;
    properties.encoderBlock.clear();
    AcceptNextDialog<TMp2Export>([](TMp2Export& dialog) {
        EXPECT_FALSE(dialog.m_mp2StereoGroup->isEnabled());
        EXPECT_TRUE(dialog.m_copyright->isChecked());
        dialog.m_bitRate->setCurrentIndex(dialog.m_bitRate->findText("96 kbps"));
    });
    ASSERT_EQ(mp2.EditEncoding(0, &properties, EFioEncodingAction::ShowDialog, nullptr), 0);
    std::memcpy(&chosen, properties.encoderBlock.constData(), sizeof chosen);
    // Mode 3 stands for a single channel and is stored whatever the disabled stereo buttons show.
    EXPECT_EQ(chosen.channelMode, 3);
    EXPECT_EQ(chosen.bitRate, 96);
}

namespace {

/// Makes a file of a second of a 440 Hz sine with ffmpeg; the options follow the input.
QString MakeWithFfmpeg(const QString& wave, const QString& path, const QStringList& options)
{
    // The options stand between the input and the output, so ffmpeg applies them to the output.
    const TToolResult made =
        RunTool("ffmpeg", QStringList{"-v", "error", "-y", "-i", wave} + options + QStringList{path});
    EXPECT_EQ(made.exitCode, 0) << made.errors.constData();
    return path;
}

/// Decodes a file with ffmpeg to interleaved doubles.
std::vector<double> FfmpegSamples(const QString& path)
{
    const TToolResult decoded = RunTool("ffmpeg", {"-v", "error", "-i", path, "-f", "f64le", "-"});
    EXPECT_EQ(decoded.exitCode, 0) << decoded.errors.constData();
    // A damaged stream can be decoded with complaints and still give exit code 0, so silence is
    // required too.
    EXPECT_TRUE(decoded.errors.isEmpty()) << decoded.errors.constData();
    std::vector<double> samples(size_t(decoded.output.size()) / sizeof(double));
    std::memcpy(samples.data(), decoded.output.constData(), samples.size() * sizeof(double));
    return samples;
}

double MiddlePeakDecibels(const std::vector<double>& samples, int channels, double reference)
{
    double peak = 0;
    // The start is rounded down to a whole frame so that the steps stay on the first channel. Of
    // 94 stereo samples a quarter is 23, which becomes 22.
    for (size_t i = samples.size() / 4 / size_t(channels) * size_t(channels); i < samples.size() * 3 / 4;
         i += size_t(channels))
        peak = std::max(peak, std::abs(samples[i]));
    // A peak equal to the reference gives 0 dB, and silence gives minus infinity, which fails the
    // callers' tolerance.
    return 20 * std::log10(peak / reference);
}

} // namespace

TEST_F(CodecFormats, AacFilesOfTheEncoderDecodeWithRateLengthAndTone)
{
    const FIO_TPluginInfo aac = MakeRecord(Aac_InitPlugin);
    struct TRow {
        int rate;
        int channels;
        QString extension;
    };
    for (const TRow& row : {TRow{44100, 2, "m4a"}, TRow{48000, 1, "m4a"}, TRow{32000, 2, "aac"}}) {
        const QString wave = MakeWave("source.wav", row.channels, 16, row.rate);
        const QString path =
            MakeWithFfmpeg(wave, folder.Path("theirs." + row.extension), {"-c:a", "aac", "-b:a", "128k"});
        // The extension is not enough for this module: with neither a file nor data to examine, it
        // declines.
        EXPECT_TRUE(aac.Probe(static_cast<IFile*>(nullptr), nullptr, 0, "M4A") == 0);
        const TDecoded ours = DecodeWith(aac, path);
        ASSERT_EQ(ours.result, 0) << row.extension.toStdString();
        EXPECT_FALSE(ours.failed);
        EXPECT_EQ(ours.properties.channels, row.channels);
        EXPECT_EQ(ours.properties.sampleRate, row.rate);
        EXPECT_EQ(ours.properties.bits, -32);
        const int64_t frames = int64_t(ours.samples.size()) / row.channels;
        // AAC works in frames of 1024 samples, so the encoder's delay and the filled last frame
        // may add up to two of them.
        EXPECT_NEAR(double(frames), row.rate, 2048) << row.rate;
        // A raw AAC stream has no field for its total length, so the announced length is checked
        // for MP4 files alone.
        if (row.extension == "m4a")
            EXPECT_NEAR(double(ours.properties.length), row.rate, 1024) << row.rate;
        EXPECT_NEAR(MiddleFrequency(ours.samples, row.channels, row.rate), 440, 3) << row.rate;
        // The reference is the peak of the source tone, which was made 3 dB below full scale:
        // 10^(-3/20) is about 0.708.
        EXPECT_NEAR(MiddlePeakDecibels(ours.samples, row.channels, std::pow(10, -3 / 20.0)), 0.0, 1.0);
    }
}

TEST_F(CodecFormats, AacFilesThatWeWriteDecodeElsewhereWithTheirLengthAndTone)
{
    const FIO_TPluginInfo aac = MakeRecord(Aac_InitPlugin);
    for (const bool mp4 : {true, false}) {
        for (const int channels : {1, 2}) {
            TAacSettings settings;
            TFIO_FileProperties properties;
            properties.channels = channels;
            properties.sampleRate = 44100;
            if (mp4)
                properties.encoderBlock = QByteArray(reinterpret_cast<const char*>(&settings), sizeof settings);
            // The settings block decides the way of writing. With it the module makes an MP4 file
            // itself and is given a name; without it the module sends a raw AAC stream through the
            // host.
            EXPECT_EQ(bool(aac.FlagsFor(properties) & kFioOwnContainer), mp4);
            const QString path = folder.Path(mp4 ? "ours.m4a" : "ours.aac");
            QString error;
            const QByteArray utf8 = path.toUtf8();
            TFileStreamer stream(path);
            void* encoder = mp4 ? aac.InitEncoding(utf8.constData(), &properties, &error, nullptr)
                                : aac.InitEncoding(&stream, &properties, &error, nullptr);
            ASSERT_TRUE(encoder) << error.toStdString();
            const std::vector<float> samples = Sine(channels, 44100, 44100, 220.0);
            int32_t taken = 0;
            // 30000 and 14100 frames make up the second. Neither is a multiple of 1024, so the
            // module has to keep the rest of a block for the next call.
            ASSERT_EQ(aac.Encode(encoder, samples.data(), 30000, &taken, nullptr, &error), 0);
            EXPECT_EQ(taken, 30000);
            ASSERT_EQ(aac.Encode(encoder, samples.data() + 30000 * channels, 14100, nullptr, nullptr, &error), 0);
            int64_t bytes = 0;
            ASSERT_EQ(aac.EndEncoding(encoder, 44100, &bytes, &error), 0) << error.toStdString();
            stream.CloseFile();
            // The size is compared after the stream has been closed, when nothing is left in its
            // buffers.
            EXPECT_EQ(bytes, QFileInfo(path).size());

            const std::vector<double> theirs = FfmpegSamples(path);
            EXPECT_NEAR(double(theirs.size()) / channels, 44100, 2048) << mp4;
            // The duration is checked where the container states it; for a raw stream it would be
            // an estimate.
            if (mp4)
                EXPECT_NEAR(ProbedDuration(path), 1.0, 0.03);
            EXPECT_NEAR(MiddleFrequency(theirs, channels, 44100), 220, 3);
            EXPECT_NEAR(MiddlePeakDecibels(theirs, channels, 0.5), 0.0, 1.0);
            const TDecoded ours = DecodeWith(aac, path);
            ASSERT_EQ(ours.result, 0);
            EXPECT_NEAR(MiddleFrequency(ours.samples, channels, 44100), 220, 3);
        }
    }
}

TEST_F(CodecFormats, AlacFilesOfTheEncoderDecodeSampleExactAndAacDeclinesThem)
{
    const FIO_TPluginInfo alac = MakeRecord(Alac_InitPlugin);
    const FIO_TPluginInfo aac = MakeRecord(Aac_InitPlugin);
    EXPECT_EQ(alac.flags, 0x3095u);
    struct TRow {
        int bits;
        int channels;
        bool moovFirst;
    };
    // The rows mix depth and channels with the place of the index: with faststart the moov box
    // comes before the media data, otherwise after it.
    for (const TRow& row : {TRow{16, 2, false}, TRow{24, 2, true}, TRow{16, 1, true}, TRow{24, 6, false}}) {
        SCOPED_TRACE(testing::Message() << row.bits << " bits, " << row.channels << " channels");
        const QString wave = MakeWave("source.wav", row.channels, row.bits, 48000, 0.7);
        QStringList options{"-c:a", "alac"};
        if (row.moovFirst)
            options << "-movflags"
                    << "+faststart";
        const QString path = MakeWithFfmpeg(wave, folder.Path("theirs.m4a"), options);
        const QByteArray utf8 = path.toUtf8();
        EXPECT_EQ(alac.Probe(utf8.constData(), nullptr, 0, "M4A"), 1);
        // The content is the same as in the line before, but the extension mp4 is not one this
        // module takes.
        EXPECT_EQ(alac.Probe(utf8.constData(), nullptr, 0, "mp4"), 0);
        const TDecoded ours = DecodeWith(alac, path);
        ASSERT_EQ(ours.result, 0);
        EXPECT_FALSE(ours.failed);
        EXPECT_EQ(ours.properties.channels, row.channels);
        EXPECT_EQ(ours.properties.sampleRate, 48000);
        EXPECT_EQ(ours.properties.bits, row.bits);
        // 0.7 s at 48000 Hz, without the encoder's padding.
        EXPECT_EQ(ours.properties.exactLength, 33600);
        EXPECT_EQ(ours.samples, SoxSamples(wave));

        TFile file(TFileName(path), kFileRead | kFileShareDefault);
        // The AAC module shares this extension, so it has to look at the track's codec to leave
        // the file to the other module.
        EXPECT_EQ(aac.Probe(&file, nullptr, 0, "m4a"), 0);
    }
    // An AAC track is not Apple Lossless.
    const QString lossy = MakeWithFfmpeg(MakeWave("source.wav", 2, 16), folder.Path("lossy.m4a"), {"-c:a", "aac"});
    // The extension is one that may hold either codec, so the refusal must come from the track
    // itself.
    EXPECT_EQ(alac.Probe(lossy.toUtf8().constData(), nullptr, 0, "m4p"), 0);
    EXPECT_NE(DecodeWith(alac, lossy).result, 0);

    // The sound of a video is left to the video module.
    const QString video = folder.Path("movie.mp4");
    ASSERT_EQ(RunTool("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=64x64:rate=10:duration=0.5", "-f",
                                 "lavfi", "-i", "sine=duration=0.5", "-c:a", "aac", "-shortest", video})
                  .exitCode,
              0);
    TFile movie(TFileName(video), kFileRead | kFileShareDefault);
    EXPECT_EQ(aac.Probe(&movie, nullptr, 0, "mp4"), 0);
}

TEST_F(CodecFormats, DamagedAacAndAlacFilesAreRefusedCleanly)
{
    const QString wave = MakeWave("source.wav", 2, 16);
    for (const bool lossless : {false, true}) {
        const FIO_TPluginInfo module = MakeRecord(lossless ? Alac_InitPlugin : Aac_InitPlugin);
        // With the index at the front, a file cut in the middle keeps its index and loses media
        // data, which takes the reader further than a file without an index.
        const QString whole = MakeWithFfmpeg(wave, folder.Path("whole.m4a"),
                                             {"-c:a", lossless ? "alac" : "aac", "-movflags", "+faststart"});
        const QByteArray bytes = folder.Read("whole.m4a");
        const TDecoded decoded = DecodeWith(module, whole);
        ASSERT_EQ(decoded.result, 0);
        for (int keep : {0, 3, 40, 300, int(bytes.size() / 2), int(bytes.size() - 10)}) {
            const TDecoded cut = DecodeWith(module, folder.Write("cut.m4a", bytes.left(keep)));
            // Equality is allowed here, because the last 10 bytes may hold nothing that changes
            // the number of samples.
            if (cut.result == 0)
                EXPECT_LE(cut.samples.size(), decoded.samples.size()) << lossless << ' ' << keep;
        }
        // Sizes and counts that claim more than the file holds.
        QByteArray damaged = bytes;
        // The damage adds up: each round keeps that of the rounds before. A box that the file does
        // not have is passed over.
        for (const char* box : {"stsz", "stts", "alac", "moov", "trak"}) {
            const int at = int(damaged.indexOf(box, 8));
            // The 4 bytes before a box type are its size, which now claims 4294967295 bytes.
            if (at >= 4)
                std::memset(damaged.data() + at - 4, 0xFF, 4);
            // In the stsz box the number of samples stands 12 bytes after the start of the type,
            // behind version and flags and the common sample size. It becomes 0x7F7F7F7F, more
            // than two billion.
            if (int count = int(damaged.indexOf("stsz")); count > 0)
                std::memset(damaged.data() + count + 12, 0x7F, 4);
            // The result is left open, since a refusal and a short decoding are both acceptable;
            // the call just has to come back.
            DecodeWith(module, folder.Write("damaged.m4a", damaged));
        }
        QByteArray noise(100000, '\0');
        QRandomGenerator generator(11);
        generator.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
        EXPECT_NE(DecodeWith(module, folder.Write("noise.m4a", noise)).result, 0);
    }
}

TEST_F(CodecFormats, AacSettingsComeFromTheirDialog)
{
    const FIO_TPluginInfo aac = MakeRecord(Aac_InitPlugin);
    TFIO_FileProperties properties;
    properties.channels = 2;
    properties.sampleRate = 44100;
    QString text = "unchanged";
    // Without a settings block the module writes through the host. Once there is one, the bit 0x08
    // is added and it makes its own container.
    EXPECT_EQ(aac.FlagsFor(properties), 0x2C03u);
    EXPECT_EQ(aac.EditEncoding(0, &properties, EFioEncodingAction::Describe, &text), 0);
    EXPECT_EQ(text, "unchanged");
    EXPECT_EQ(aac.EditEncoding(0, &properties, EFioEncodingAction::EnsureValid, nullptr), 0);
    EXPECT_EQ(aac.FlagsFor(properties), 0x2C0Bu);
    EXPECT_EQ(aac.EditEncoding(0, &properties, EFioEncodingAction::Describe, &text), 0);
    EXPECT_EQ(text, "MP4 AAC-LC CBR 128 kbps");
    EXPECT_EQ(aac.GetValue(EFioValue::CompressionRatio, &properties), 0.0);

    TAacSettings stored;
    stored.container = 6;
    // One below 128000, to show that the text divides without rounding and says 127, and that the
    // dialog gets a rate its list does not have.
    stored.bitRate = 127999;
    stored.vbrQuality = 1;
    properties.encoderBlock = QByteArray(reinterpret_cast<const char*>(&stored), sizeof stored);
    EXPECT_EQ(aac.EditEncoding(0, &properties, EFioEncodingAction::Describe, &text), 0);
    EXPECT_EQ(text, "MP4 AAC-LC CBR 127 kbps");
    TWaveFormatEx* record = aac.GetWaveFormat(&properties);
    uint16_t payload = 0;
    // Byte 18 is where the fields of the extended record begin, right after the 18 bytes of the
    // base structure.
    std::memcpy(&payload, reinterpret_cast<const char*>(record) + 18, 2);
    EXPECT_EQ(payload, 3);
    FioFree(record);

    // A rate that is not offered gives way to the last one offered; the container is always MP4.
    AcceptNextDialog<TAacEncodingDialog>([](TAacEncodingDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "AAC Encoding");
        EXPECT_EQ(dialog.m_containerFrame, nullptr);
        EXPECT_EQ(dialog.m_type->currentText(), "LC (iTunes Standard)");
        EXPECT_TRUE(dialog.m_cbr->isChecked());
        EXPECT_TRUE(dialog.m_cbrType->isEnabled());
        EXPECT_FALSE(dialog.m_vbrType->isEnabled());
        EXPECT_EQ(dialog.m_vbrType->count(), 4);
        EXPECT_EQ(dialog.m_cbrType->currentIndex(), dialog.m_cbrType->count() - 1);
    });
    ASSERT_EQ(aac.EditEncoding(0, &properties, EFioEncodingAction::ShowDialog, nullptr), 0);
    TAacSettings chosen;
    std::memcpy(&chosen, properties.encoderBlock.constData(), sizeof chosen);
    // The stored container of 6 has become 1, although the dialog has no control for it.
    EXPECT_EQ(chosen.container, 1);
    EXPECT_EQ(chosen.bitRate, PossibleBitRates(AacLowComplexity, 44100, 2).last());

    AcceptNextDialog<TAacEncodingDialog>([](TAacEncodingDialog& dialog) {
        // A real click also emits the clicked signal, which setting the button's state would not.
        dialog.m_vbr->click();
        EXPECT_TRUE(dialog.m_vbrType->isEnabled());
        dialog.m_vbrType->setCurrentIndex(2);
    });
    ASSERT_EQ(aac.EditEncoding(0, &properties, EFioEncodingAction::ShowDialog, nullptr), 0);
    std::memcpy(&chosen, properties.encoderBlock.constData(), sizeof chosen);
    // Mode 1 is variable bit rate, and the quality is the index in the list. The description then
    // leaves out the bit rate.
    EXPECT_EQ(chosen.bitRateMode, 1);
    EXPECT_EQ(chosen.vbrQuality, 2);
    EXPECT_EQ(aac.EditEncoding(0, &properties, EFioEncodingAction::Describe, &text), 0);
    EXPECT_EQ(text, "MP4 AAC-LC VBR");

    QTimer::singleShot(0, [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<TAacEncodingDialog*>(widget); dialog && dialog->isVisible())
                dialog->reject();
    });
    // Taken before the rejected dialog, because the block must come out of it byte for byte
    // unchanged.
    const QByteArray before = properties.encoderBlock;
    EXPECT_EQ(aac.EditEncoding(0, &properties, EFioEncodingAction::ShowDialog, nullptr), -1);
    EXPECT_EQ(properties.encoderBlock, before);
}
