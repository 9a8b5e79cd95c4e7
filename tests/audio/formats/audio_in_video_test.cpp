/*
 * Checks the module that opens the sound of a video file as audio. ffmpeg makes one-second clips
 * from generated pictures and tones, and the module is driven through its plugin record in the
 * order probe, properties, decoder, blocks, end. One clip is also opened through OpenAudioFile and
 * compared with what ffmpeg decodes. Clips without video, without sound or with damaged media data
 * must be declined or decoded within bounds.
 */
#include "audio/files/objects/audio_file.h"
#include "audio/files/opening/open_audio_file.h"
#include "audio/files/registry/fio_plugin.h"
#include "audio/files/registry/fio_registry.h"
#include "audio/formats/video/audio_in_video_format.h"
#include "base/files/file.h"
#include "support/environment.h"
#include "support/tools.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

FIO_TPluginInfo AivModule()
{
    // A module is asked for its records by index: 1 means that the record was filled, 0 that there
    // are no more. So exactly one record is expected here.
    FIO_TPluginInfo record;
    EXPECT_EQ(Aiv_InitPlugin(0, &GetFioHostInfo(), &record), 1);
    EXPECT_EQ(Aiv_InitPlugin(1, &GetFioHostInfo(), &record), 0);
    return record;
}

QString Make(const TScratchFolder& folder, const QString& name, const QStringList& inputs, const QStringList& codecs)
{
    const QString path = folder.Path(name);
    // Each input is a lavfi source with its own -f and -i. The codecs and the limit of one second
    // come after them, since ffmpeg applies options to the next file named.
    QStringList arguments{"-v", "error"};
    for (const QString& input : inputs)
        arguments << "-f"
                  << "lavfi"
                  << "-i" << input;
    arguments << codecs << "-t"
              << "1"
              << "-y" << path;
    const TToolResult made = RunTool("ffmpeg", arguments);
    EXPECT_EQ(made.exitCode, 0) << made.errors.data();
    return path;
}

TEST(AudioInVideo, TheSoundOfAVideoOpensAsAudio)
{
    const TScratchFolder folder;
    InitFioPlugins();
    const FIO_TPluginInfo module = AivModule();
    EXPECT_EQ(module.flags, 0x2015u);
    // The container is forced to mov in spite of the name, so that the sound can be stored as
    // plain 16-bit PCM and compared bit for bit later.
    const QString video =
        Make(folder, "clip.mp4", {"testsrc=size=64x48:rate=10", "sine=frequency=441:sample_rate=44100"},
             {"-c:v", "mpeg4", "-c:a", "pcm_s16le", "-ac", "2", "-f", "mov"});
    const QByteArray utf8 = video.toUtf8();
    EXPECT_NE(module.Probe(utf8.constData(), nullptr, 0, "mp4"), 0);
    TFIO_FileProperties properties;
    const TFIO_ReadRequest request;
    ASSERT_EQ(module.GetFileProperties(utf8.constData(), &properties, &request), 0);
    EXPECT_EQ(properties.channels, 2);
    EXPECT_EQ(properties.sampleRate, 44100);
    EXPECT_EQ(properties.bits, 16);
    EXPECT_NEAR(double(properties.length), 44100.0, 1100.0);

    const std::shared_ptr<TAudioFile> opened = OpenAudioFile(TFileName(video), {});
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->format.encoding, EFileType::AudioInVideo);
    EXPECT_EQ(opened->length, properties.length);
    // The opened object's own file holds the decoded samples without a header, which is why its
    // bytes can be taken directly as 16-bit values.
    const QByteArray bytes = TFile::LoadBytes(opened->GetFileName());
    std::vector<int16_t> samples(size_t(bytes.size() / 2));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * 2);
    const TToolResult theirs = RunTool("ffmpeg", {"-v", "error", "-i", video, "-f", "s16le", "-"});
    ASSERT_EQ(theirs.exitCode, 0);
    // ffmpeg may decode a little more than the module does, so only the common start is compared.
    ASSERT_GE(theirs.output.size(), bytes.size());
    EXPECT_EQ(theirs.output.left(bytes.size()), bytes) << "the decoded sound is what another decoder gives";
    int crossings = 0;
    // Every second value is the first channel. One second of a 441 Hz tone rises through zero
    // about 441 times.
    for (size_t i = 2; i < samples.size(); i += 2)
        crossings += samples[i - 2] < 0 && samples[i] >= 0;
    EXPECT_NEAR(crossings, 441, 3);
}

TEST(AudioInVideo, FilesWithoutVideoOrWithoutSound)
{
    const TScratchFolder folder;
    const FIO_TPluginInfo module = AivModule();
    const QString audioOnly = Make(folder, "sound.mp4", {"sine"}, {"-c:a", "aac"});
    EXPECT_EQ(module.Probe(audioOnly.toUtf8().constData(), nullptr, 0, "mp4"), 0) << "left to the audio formats";

    const QString silent = Make(folder, "silent.mp4", {"testsrc=size=64x48:rate=10"}, {"-c:v", "mpeg4"});
    TSamplePattern pattern;
    pattern.channels.SetCount(2, false);
    EXPECT_TRUE(ProbeVideoFile(TFileName(silent), pattern));
    // The pattern came in with two channels; the probe sets the count to 0 to report a video
    // without sound.
    EXPECT_EQ(pattern.channels.count, 0);
    EXPECT_EQ(module.Probe(silent.toUtf8().constData(), nullptr, 0, "mp4"), 0);
    TFIO_FileProperties properties;
    const TFIO_ReadRequest request;
    EXPECT_EQ(module.GetFileProperties(silent.toUtf8().constData(), &properties, &request), -1);
    const QString text = folder.Write("junk.mov", QByteArray(5000, 'x'));
    EXPECT_FALSE(ProbeVideoFile(TFileName(text), pattern));
}

TEST(AudioInVideo, AVideoWithDamagedMediaDataDecodesSafely)
{
    // The decoder once copied from an empty queue when the damaged packets gave no sound at all.
    const TScratchFolder folder;
    const FIO_TPluginInfo module = AivModule();
    const QString clip = Make(folder, "clip.mp4", {"testsrc=size=16x16:rate=10", "sine=sample_rate=8000"},
                              {"-c:v", "mpeg4", "-c:a", "aac", "-ac", "2"});
    QByteArray bytes = TFile::LoadBytes(TFileName(clip));
    const int mdat = bytes.indexOf("mdat");
    ASSERT_GT(mdat, 4);
    // An MP4 box starts with its size in 4 big-endian bytes, followed by its type. The size counts
    // both, so the box ends at mdat - 4 + size.
    const auto size = int(qFromBigEndian<uint32_t>(bytes.constData() + mdat - 4));
    // More data must follow the media box; the noise leaves that part and the box header intact,
    // so the damage hits the packets alone.
    ASSERT_LT(mdat + size, bytes.size());
    uint32_t noise = 12345;
    for (int i = mdat + 4; i < mdat - 4 + size; ++i) {
        noise = noise * 1103515245u + 12345u;
        // The top byte of the generator is taken because its low bits repeat after short periods.
        bytes[i] = char(noise >> 24);
    }
    const QString damaged = folder.Write("damaged.mp4", bytes);
    const QByteArray utf8 = damaged.toUtf8();
    TFIO_FileProperties properties;
    const TFIO_ReadRequest request;
    // Refusing the damaged file is a valid result; the checks below apply once it has been
    // accepted.
    if (module.GetFileProperties(utf8.constData(), &properties, &request) != 0)
        return;
    void* decoder = module.InitDecoding(utf8.constData(), &properties, EFioDecodeMode::File, nullptr);
    ASSERT_TRUE(decoder);
    // Room for 4096 frames with up to 8 bytes per sample.
    std::vector<char> buffer(size_t(4096) * size_t(properties.channels) * 8);
    int64_t frames = 0;
    // The number of calls is limited so that a decoder that never reports its end cannot hang the
    // test.
    for (int call = 0; call < 100; ++call) {
        double progress = 0;
        const int32_t got = module.Decode(decoder, buffer.data(), 4096, &progress, 1 << 20);
        if (got <= 0)
            break;
        frames += got;
    }
    EXPECT_LE(frames, properties.length + 4096);
    EXPECT_EQ(module.EndDecoding(decoder), 0);
}

} // namespace
