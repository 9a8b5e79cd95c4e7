/*
 * Drives the WavPack module through the function table it registers, as a host would, and compares
 * the results with the ffmpeg, sox and wavpack programs. Encoding goes through InitEncoding,
 * Encode and EndEncoding; decoding first fills the file properties, then passes that same
 * structure to InitDecoding, repeats Decode until nothing comes, and ends with EndDecoding. The
 * bit depth in the properties is negative for floating point, so sizes are computed from its
 * absolute value. Further tests cover damaged files, the stored compression level and its dialog.
 */
#include "audio/files/registry/fio_plugin.h"
#include "audio/formats/wavpack/wavpack_format.h"
#include "base/files/file.h"
#include "support/environment.h"
#include "support/tools.h"

#include <QDir>
#include <QRandomGenerator>
#include <QSlider>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// A module is asked for its formats by index: 1 means the record was filled, 0 that there is no
// format at that index. The second call gets the same record, which must remain usable afterwards.
FIO_TPluginInfo WavPackModule()
{
    FIO_TPluginInfo record;
    EXPECT_EQ(WAVPACK_InitPlugin(0, &GetFioHostInfo(), &record), 1);
    EXPECT_EQ(WAVPACK_InitPlugin(1, &GetFioHostInfo(), &record), 0);
    return record;
}

/// What the module decodes of a file, as its bytes.
QByteArray DecodeFile(const FIO_TPluginInfo& module, const QString& path, TFIO_FileProperties& properties)
{
    // Named so that the bytes behind constData stay alive for both calls below.
    const QByteArray utf8 = path.toUtf8();
    const TFIO_ReadRequest request;
    EXPECT_EQ(module.GetFileProperties(utf8.constData(), &properties, &request), 0);
    void* decoder = module.InitDecoding(utf8.constData(), &properties, EFioDecodeMode::File, nullptr);
    // A fatal assertion cannot be used in a function that returns a value, so the missing decoder
    // is reported here and handled by the early return.
    EXPECT_TRUE(decoder);
    if (!decoder)
        return {};
    // A decoded frame is packed: 24-bit mono takes 3 bytes, and 32-bit float stereo, given as -32,
    // takes 2 * 32 / 8 = 8.
    const int frameBytes = properties.channels * std::abs(properties.bits) / 8;
    QByteArray all;
    QByteArray block(4096 * frameBytes, '\0');
    double progress = 0;
    for (;;) {
        const int32_t got = module.Decode(decoder, block.data(), 4096, &progress, INT32_MAX);
        // Zero is the end and a negative value an error. Both stop the loop, and the progress
        // check below then tells whether the end was reached.
        if (got <= 0)
            break;
        all.append(block.constData(), got * frameBytes);
    }
    EXPECT_DOUBLE_EQ(progress, 1.0);
    module.EndDecoding(decoder);
    return all;
}

TEST(WavPack, WrittenFilesDecodeExactlyInOursAndInFfmpeg)
{
    const TScratchFolder folder;
    const FIO_TPluginInfo module = WavPackModule();
    EXPECT_EQ(module.flags, 0x289Fu);
    struct TCase {
        int bits;
        int channels;
        int level;
        // The raw format ffmpeg is asked for. It has 24-bit audio in 32-bit words, hence s32le for
        // that row.
        const char* ffmpegFormat;
    };
    for (const TCase test : {TCase{16, 2, 2, "s16le"}, TCase{24, 1, 0, "s32le"}, TCase{-32, 2, 1, "f32le"}}) {
        TFIO_FileProperties properties;
        properties.channels = test.channels;
        properties.sampleRate = 48000;
        properties.bits = test.bits;
        const int32_t level = test.level;
        // The module's settings travel as an opaque block, here the four bytes of the level.
        properties.encoderBlock = QByteArray(reinterpret_cast<const char*>(&level), 4);
        const QString path = folder.Path(QString("out%1.wv").arg(test.bits));
        const QByteArray utf8 = path.toUtf8();
        QString error;
        void* encoder = module.InitEncoding(utf8.constData(), &properties, &error, nullptr);
        ASSERT_TRUE(encoder);
        const int frames = 10000;
        // The same sine is kept in three forms, since the encoder takes 16-bit samples as int16,
        // 24-bit samples in an int32 each, and floats as they are.
        std::vector<int32_t> wide(size_t(frames * test.channels));
        std::vector<int16_t> narrow(wide.size());
        std::vector<float> floats(wide.size());
        for (size_t i = 0; i < wide.size(); ++i) {
            const double value = std::sin(double(i) * 0.01) * 0.7;
            narrow[i] = int16_t(std::lround(value * 32767));
            wide[i] = int32_t(std::lround(value * 8388607));
            floats[i] = float(value);
        }
        const void* samples = test.bits == 16   ? static_cast<const void*>(narrow.data())
                              : test.bits == 24 ? static_cast<const void*>(wide.data())
                                                : static_cast<const void*>(floats.data());
        // This is the size of an input frame. A 24-bit sample takes 4 bytes going in and 3 coming
        // out, so it cannot be shared with the decoding side.
        const int frameBytes = test.bits == 16 ? 2 * test.channels : 4 * test.channels;
        int32_t taken = 0;
        // Two calls of unequal length check that the encoder carries on where the first one ended.
        // The second passes null for the count, which is optional.
        ASSERT_EQ(module.Encode(encoder, samples, 6000, &taken, nullptr, &error), 0);
        EXPECT_EQ(taken, 6000);
        ASSERT_EQ(module.Encode(encoder, static_cast<const char*>(samples) + 6000 * frameBytes, 4000, nullptr, nullptr,
                                &error),
                  0);
        EXPECT_EQ(module.EndEncoding(encoder, frames, nullptr, &error), 0);

        TFIO_FileProperties read;
        const QByteArray decoded = DecodeFile(module, path, read);
        EXPECT_EQ(read.exactLength, frames) << "the first block carries the total count";
        EXPECT_EQ(read.bits, test.bits);
        EXPECT_EQ(read.channels, test.channels);
        const TToolResult theirs = RunTool("ffmpeg", {"-v", "error", "-i", path, "-f", test.ffmpegFormat, "-"});
        ASSERT_EQ(theirs.exitCode, 0) << theirs.errors.data();
        if (test.bits == 16) {
            EXPECT_EQ(decoded, QByteArray(reinterpret_cast<const char*>(narrow.data()), int(narrow.size() * 2)));
            EXPECT_EQ(theirs.output, decoded);
        } else if (test.bits == 24) {
            ASSERT_EQ(decoded.size(), frames * 3);
            // Samples are spot-checked at every 997th frame, eleven of them from 0 to 9970. The
            // frame number can serve as the sample index because this case is mono.
            for (int i = 0; i < frames; i += 997) {
                // The three bytes go into the upper part of a word, and the shift back down copies
                // the sign bit. FF FF FF becomes 0xFFFFFF00 and then -1; without the detour it
                // would be 16777215.
                const int32_t ours =
                    int32_t(uint32_t(uint8_t(decoded[3 * i])) << 8 | uint32_t(uint8_t(decoded[3 * i + 1])) << 16 |
                            uint32_t(uint8_t(decoded[3 * i + 2])) << 24) >>
                    8;
                int32_t reference;
                std::memcpy(&reference, theirs.output.constData() + 4 * i, 4);
                EXPECT_EQ(ours, wide[size_t(i)]);
                // ffmpeg puts the 24 bits at the top of its 32-bit word, so the lowest eight are
                // shifted out before comparing.
                EXPECT_EQ(reference >> 8, wide[size_t(i)]);
            }
        } else {
            EXPECT_EQ(decoded, QByteArray(reinterpret_cast<const char*>(floats.data()), int(floats.size() * 4)));
            EXPECT_EQ(theirs.output, decoded);
        }
    }
}

TEST(WavPack, AFileThatCannotBeCreatedGivesNoEncoder)
{
    const TScratchFolder folder;
    const FIO_TPluginInfo module = WavPackModule();
    TFIO_FileProperties properties;
    properties.channels = 1;
    properties.sampleRate = 8000;
    properties.bits = 16;
    QString error;
    // The parent folder does not exist, and the encoder must report this with a null pointer.
    const QByteArray path = folder.Path("missing/folder/out.wv").toUtf8();
    EXPECT_EQ(module.InitEncoding(path.constData(), &properties, &error, nullptr), nullptr);
}

TEST(WavPack, FilesOfTheWavPackProgramAndDamagedOnes)
{
    const TScratchFolder folder;
    const FIO_TPluginInfo module = WavPackModule();
    const QString wav = folder.Path("in.wav");
    ASSERT_EQ(RunTool("sox", {"-n", "-r", "22050", "-c", "2", "-b", "8", "-e", "unsigned-integer", wav, "synth", "0.3",
                              "sine", "300"})
                  .exitCode,
              0);
    const QString packed = folder.Path("in.wv");
    const TToolResult made = RunTool("wavpack", {"-q", "-y", wav, "-o", packed});
    ASSERT_EQ(made.exitCode, 0) << made.errors.data();
    TFIO_FileProperties properties;
    const QByteArray decoded = DecodeFile(module, packed, properties);
    EXPECT_EQ(properties.bits, 8);
    // The flag accompanies the 8-bit depth so that a host knows the samples are centred on 128 and
    // not on 0.
    EXPECT_EQ(properties.flags, uint32_t(kFioUnsigned8));
    const TToolResult raw = RunTool("sox", {wav, "-t", "u8", "-"});
    EXPECT_EQ(decoded, raw.output) << "8-bit samples come back unsigned";
    EXPECT_NE(module.Probe(packed.toUtf8().constData(), "wvpk", 4, "wv"), 0);

    const QByteArray good = TFile::LoadBytes(TFileName(packed));
    // Seeded with a constant, so the same 60 damaged files are made in each run.
    QRandomGenerator random(5);
    for (int round = 0; round < 60; ++round) {
        // The first 20 rounds cut the file at a random length. The other 40 keep the length and
        // overwrite up to six bytes among the first 400, where the block header lies.
        QByteArray bad = round < 20 ? good.left(int(random.bounded(good.size()))) : good;
        for (int flips = 0; round >= 20 && flips < 6; ++flips)
            bad[int(random.bounded(std::min(bad.size(), 400)))] = char(random.bounded(256));
        const QString path = folder.Write("bad.wv", bad);
        TFIO_FileProperties damaged;
        const TFIO_ReadRequest request;
        // Refusal at any stage is a valid outcome; the rounds check that the module neither
        // crashes nor hangs.
        if (module.GetFileProperties(path.toUtf8().constData(), &damaged, &request) != 0)
            continue;
        void* decoder = module.InitDecoding(path.toUtf8().constData(), &damaged, EFioDecodeMode::File, nullptr);
        if (!decoder)
            continue;
        // With 1024 frames asked for per call, the 32768 bytes have room for 32 bytes a frame,
        // such as eight channels of four bytes.
        QByteArray block(4096 * 8, '\0');
        double progress = 0;
        // The limit of 1000 calls ends the round even if a damaged file keeps yielding frames.
        for (int calls = 0; calls < 1000 && module.Decode(decoder, block.data(), 1024, &progress, 0) > 0; ++calls) {
        }
        module.EndDecoding(decoder);
    }
}

TEST(WavPack, SettingsAndTheirDialog)
{
    const FIO_TPluginInfo module = WavPackModule();
    TFIO_FileProperties properties;
    QString text = "unchanged";
    // With no settings stored yet, Describe succeeds but leaves the text as it was.
    EXPECT_EQ(module.EditEncoding(0, &properties, EFioEncodingAction::Describe, &text), 0);
    EXPECT_EQ(text, "unchanged");
    EXPECT_EQ(module.EditEncoding(0, &properties, EFioEncodingAction::EnsureValid, nullptr), 0);
    // EnsureValid stores the default level. The stored number starts at 0 and the text at 1, so a
    // stored 1 reads as level 2.
    EXPECT_EQ(properties.encoderBlock, QByteArray("\x01\0\0\0", 4));
    EXPECT_EQ(module.EditEncoding(0, &properties, EFioEncodingAction::Describe, &text), 0);
    EXPECT_EQ(text, "level: 2");
    properties.encoderBlock = QByteArray("\x07\0\0\0", 4);
    EXPECT_EQ(module.EditEncoding(0, &properties, EFioEncodingAction::Describe, &text), 0);
    EXPECT_EQ(text, "level: 1") << "an unknown level counts as the fastest";

    int level = 1;
    TWavPackEncodingDialog dialog(nullptr, level);
    EXPECT_EQ(dialog.objectName(), "WavPackEncodingDialog");
    EXPECT_EQ(dialog.windowTitle(), "WavPack encoding");
    EXPECT_EQ(dialog.m_encodingLevel->value(), 1);
    dialog.show();
    dialog.grab().save(qEnvironmentVariable("SONARIX_SCREENSHOTS", QDir::tempPath()) + "/wavpack_dialog.png");
    dialog.m_encodingLevel->setValue(2);
    // The zero timer fires once Exec runs its event loop. Without it the modal dialog would wait
    // for a user and the test would not end.
    QTimer::singleShot(0, &dialog, &QDialog::accept);
    EXPECT_EQ(dialog.Exec(), QDialog::Accepted);
    // The dialog was given the variable itself, so the accepted slider value must appear in it.
    EXPECT_EQ(level, 2);
}

} // namespace
