/*
 * Encodes synthetic signals to MPEG Layer II and checks the stream from outside, through its frame
 * headers, its last bytes and ffmpeg's decoding, as well as two inner steps directly. The encode
 * helper goes through the whole life of an encoder: create, feed blocks, drain with null input,
 * destroy. It then walks the finished stream from header to header to find the frame sizes. The
 * tone and measure helpers belong together, since one makes a sine of known level and pitch per
 * channel and the other finds both again in decoded samples.
 */
#include "components/dsp/layer2/layer2_decoder.h"
#include "components/dsp/layer2/layer2_encoder.h"
#include "support/tools.h"
#include "test_signals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Quillmark::Mp2;

namespace {

struct Encoded {
    QByteArray stream;
    std::vector<int> frameSizes;
};

/// Feeds interleaved samples in blocks of an odd size, then finishes, as the file format does.
Encoded encode(const std::vector<float>& samples, int channels, int rate, const TMp2EncoderSettings& settings)
{
    Encoded result;
    auto encoder = std::make_unique<TMp2Encoder>();
    EXPECT_TRUE(Mp2EncoderCreate(*encoder, channels, rate, settings));
    std::vector<uint8_t> output(18432);
    const int32_t total = int32_t(samples.size() * 4);
    int32_t offset = 0;
    while (offset < total) {
        // Sizes are in bytes here. A block has at most 1000 sample frames, while an encoded frame
        // holds 1152, so frames are put together from several calls.
        const int32_t block = std::min<int32_t>(total - offset, 1000 * 4 * channels);
        int32_t taken = 0;
        const uint32_t bytes = Mp2EncoderEncode(*encoder, samples.data() + offset / 4, block, &taken, output.data(),
                                                int32_t(output.size()));
        result.stream.append(reinterpret_cast<const char*>(output.data()), int(bytes));
        // The encoder reports how many bytes it took, which may be fewer than offered. The rest is
        // offered again in the next round.
        offset += taken;
    }
    // Null input tells the encoder to finish. It has to be called until it returns 0 bytes, or the
    // end of the signal would be missing from the stream.
    for (;;) {
        int32_t taken = 0;
        const uint32_t bytes = Mp2EncoderEncode(*encoder, nullptr, 0, &taken, output.data(), int32_t(output.size()));
        if (bytes == 0)
            break;
        result.stream.append(reinterpret_cast<const char*>(output.data()), int(bytes));
    }
    Mp2EncoderDestroy(*encoder);
    // Each length comes from the header alone and leads to the next one. A wrong padding bit or
    // rate would make the walk land on a byte other than FF and end early, which then shows in the
    // number of frames.
    for (int at = 0; at + 4 <= result.stream.size();) {
        TMp2FrameHeader header;
        const auto* b = reinterpret_cast<const uint8_t*>(result.stream.constData() + at);
        header.ID = (b[1] >> 3) & 1;
        header.layer = 2;
        header.bitrate_index = b[2] >> 4;
        header.sampling_frequency = (b[2] >> 2) & 3;
        header.padding_bit = (b[2] >> 1) & 1;
        const int length = mp2FrameLength(header);
        if (b[0] != 0xFF || length <= 0)
            break;
        result.frameSizes.push_back(length);
        at += length;
    }
    return result;
}

std::vector<float> tone(int frames, int channels, int rate, double level)
{
    const auto left = Sine<float>(size_t(frames), 1000.0 / rate, level);
    const auto right = Sine<float>(size_t(frames), 3000.0 / rate, level);
    std::vector<float> samples(size_t(frames * channels));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[size_t(i * channels + c)] = c == 0 ? left[size_t(i)] : right[size_t(i)];
    return samples;
}

/// The level in dB relative to the amplitude 1, and the frequency by zero crossings, of one channel.
void measure(const std::vector<float>& samples, int channels, int channel, int rate, double& level, double& frequency)
{
    const size_t frames = samples.size() / size_t(channels);
    // Uses the middle half, which leaves out the start and end, where the filters settle and the
    // last frame is filled up with silence.
    const size_t from = frames / 4;
    const size_t to = frames - frames / 4;
    double power = 0;
    int crossings = 0;
    for (size_t i = from; i < to; ++i) {
        const float x = samples[i * size_t(channels) + size_t(channel)];
        power += double(x) * x;
        // Counts upward crossings, one per period. The test for i > from keeps the look back
        // inside the measured range.
        if (i > from && samples[(i - 1) * size_t(channels) + size_t(channel)] < 0 && x >= 0)
            ++crossings;
    }
    // The mean square of a sine is half its squared amplitude, hence the factor 2. An amplitude of
    // 0.5 gives 10 * log10(0.25) = -6.02 dB.
    level = 10 * std::log10(2 * power / double(to - from));
    frequency = crossings * double(rate) / double(to - from);
}

} // namespace

TEST(Layer2Encoder, AnotherDecoderReadsItsStreamsWithTheirLengthAndTone)
{
    struct Case {
        int rate;
        int channels;
        int bitRate;
        int mode;
        uint8_t crc;
    };
    const Case cases[] = {
        {44100, 2, 192, 0, 0}, {48000, 2, 256, 1, 1}, {32000, 1, 96, 3, 0},
        {44100, 2, 128, 2, 1}, {22050, 2, 64, 1, 0},  {24000, 1, 48, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels, " << c.bitRate << " kbit/s");
        // Two seconds and 100 sample frames are no multiple of 1152, so the last frame is partly
        // filled. At 44100 Hz, 88300 / 1152 = 76.6 makes 77 frames. The measured half then lasts
        // about a second, so one crossing more or less shifts the frequency by about 1 Hz.
        const int frames = c.rate * 2 + 100;
        TMp2EncoderSettings settings;
        settings.bitRate = c.bitRate;
        settings.mode = c.mode;
        settings.errorProtection = c.crc;
        const Encoded encoded = encode(tone(frames, c.channels, c.rate, 0.5), c.channels, c.rate, settings);
        EXPECT_EQ(int(encoded.frameSizes.size()), (frames + 1151) / 1152);
        const TToolResult decoded = RunTool(
            "ffmpeg", QString("-v error -f mp3 -c:a mp2float -i - -f f32le -ac %1 -").arg(c.channels).split(' '),
            encoded.stream);
        ASSERT_EQ(decoded.exitCode, 0) << decoded.errors.data();
        // With errors as the only log level, an empty log means that ffmpeg found nothing to
        // complain about.
        EXPECT_TRUE(decoded.errors.isEmpty()) << decoded.errors.data();
        std::vector<float> samples(size_t(decoded.output.size() / 4));
        std::memcpy(samples.data(), decoded.output.constData(), samples.size() * 4);
        // Its reader may take the first frame for junk before the stream.
        const size_t frameSamples = 1152 * size_t(c.channels);
        EXPECT_LE(samples.size(), encoded.frameSizes.size() * frameSamples);
        EXPECT_GE(samples.size(), (encoded.frameSizes.size() - 1) * frameSamples);
        for (int channel = 0; channel < c.channels; ++channel) {
            double level = 0;
            double frequency = 0;
            measure(samples, c.channels, channel, c.rate, level, frequency);
            EXPECT_NEAR(level, -6.02, 1.0) << "channel " << channel;
            EXPECT_NEAR(frequency, channel == 0 ? 1000 : 3000, 10) << "channel " << channel;
        }
    }
}

TEST(Layer2Encoder, PadsFramesToTheAverageLength)
{
    TMp2EncoderSettings settings;
    settings.bitRate = 32;
    const Encoded at44 = encode(tone(1152 * 4, 2, 44100, 0.1), 2, 44100, settings);
    // The exact length is 144 * 32000 / 44100 = 104.49 bytes. The running sums 104.49, 208.98,
    // 313.47 and 417.96 are met by 104, 209, 313 and 418, so the long frames are the second and
    // fourth.
    EXPECT_EQ(at44.frameSizes, (std::vector<int>{104, 105, 104, 105}));
    settings.bitRate = 128;
    const Encoded at48 = encode(tone(1152 * 3, 2, 48000, 0.1), 2, 48000, settings);
    // 144 * 128000 / 48000 is exactly 384, so no frame is padded.
    EXPECT_EQ(at48.frameSizes, (std::vector<int>{384, 384, 384}));
}

TEST(Layer2Encoder, EndsEveryFrameWithThePeaksAndCompletesTheLastWithSilence)
{
    TMp2EncoderSettings settings;
    // One sample frame more than an encoded frame holds, so a second one has to be completed with
    // 1151 silent ones.
    std::vector<float> samples(size_t(1153 * 2), 0.0f);
    samples[10] = 1.0f;  // left
    samples[13] = -0.5f; // right
    const Encoded encoded = encode(samples, 2, 48000, settings);
    ASSERT_EQ(encoded.frameSizes.size(), 2u);
    const auto* first = reinterpret_cast<const uint8_t*>(encoded.stream.constData()) + encoded.frameSizes[0] - 5;
    // The right peak comes first, then a zero byte, then the left peak. The sign is dropped and
    // the fraction cut: 0.5 * 32767 = 16383.5 becomes 3fff.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(first), 5).toHex(), QByteArray("3fff007fff"));

    settings.encodePeaks = 0;
    EXPECT_EQ(encode(std::vector<float>(100, 0.0f), 1, 32000, settings).frameSizes.size(), 1u);
}

TEST(Layer2Encoder, RefusesRatesThatTheFormatDoesNotHave)
{
    const auto refuses = [](int rate, int bitRate) {
        TMp2Encoder encoder;
        TMp2EncoderSettings settings;
        settings.bitRate = bitRate;
        const bool created = Mp2EncoderCreate(encoder, 2, rate, settings);
        // Destroy also runs after a failed creation, so it has to cope with an encoder that was
        // never fully set up.
        Mp2EncoderDestroy(encoder);
        return !created;
    };
    // 11025 Hz is no Layer II rate, 192 kbit/s is too much for the low sampling rates, and 8
    // kbit/s exists only for those. A bit rate of 0 is accepted at both kinds of rate.
    EXPECT_TRUE(refuses(11025, 128));
    EXPECT_TRUE(refuses(22050, 192));
    EXPECT_TRUE(refuses(44100, 8));
    EXPECT_FALSE(refuses(44100, 0));
    EXPECT_FALSE(refuses(16000, 0));
}

TEST(Layer2Encoder, ChoosesScaleFactorSelectionByTheDifferences)
{
    TMp2EncoderFrameInfo frame;
    TMp2FrameHeader header;
    header.ID = 1;
    header.bitrate_index = 10;
    // The frame keeps a pointer, so the header has to outlive the call.
    frame.header = &header;
    frame.channels = 1;
    frame.sblimit = 4;
    uint32_t indices[2][3][32] = {};
    uint32_t scfsi[2][32] = {};
    const uint32_t patterns[4][3] = {{10, 10, 10}, {10, 11, 13}, {13, 11, 10}, {10, 14, 10}};
    for (int sb = 0; sb < 4; ++sb)
        for (int part = 0; part < 3; ++part)
            indices[0][part][sb] = patterns[sb][part];
    // The indices are changed in place, one per third of a frame. A lower index means a larger
    // scale factor, so a shared one must be the lowest to avoid overload: 10, 11, 13 and 13, 11,
    // 10 both become 10 throughout, with selection 2 for a single transmitted factor. The jump 10,
    // 14, 10 is too large to share and keeps three factors, selection 0.
    Mp2EncChooseScfsi(indices, scfsi, frame);
    EXPECT_EQ(scfsi[0][0], 2u);
    EXPECT_EQ(scfsi[0][1], 2u);
    EXPECT_EQ(indices[0][2][1], 10u);
    EXPECT_EQ(scfsi[0][2], 2u);
    EXPECT_EQ(indices[0][0][2], 10u);
    EXPECT_EQ(scfsi[0][3], 0u);
    EXPECT_EQ(indices[0][1][3], 14u);
}

TEST(Layer2Encoder, AddsLevelsThroughItsTable)
{
    // Two equal levels double the power, which adds 10 * log10(2) = 3.0103 dB.
    EXPECT_NEAR(Mp2AddLevels(50, 50), 53.0103, 1e-3);
    // At 50 dB apart the true sum is only 0.00004 dB higher, and the function returns the larger
    // level unchanged, whichever argument it is.
    EXPECT_DOUBLE_EQ(Mp2AddLevels(100, 50), 100);
    EXPECT_DOUBLE_EQ(Mp2AddLevels(20, 70), 70);
}
