/*
 * Checks the wrapper around LAME at three levels: the table of encoder functions, the list of
 * output formats, and the encoding itself. An encoder is opened, given options and a bit rate,
 * finalised, fed blocks until the end is flushed, and then closed. The last test goes through the
 * configuration record instead and asks LAME directly which settings arrived.
 */
#include "audio/formats/mp3/lame_encoder.h"
#include "audio/formats/mp3/mp3_encoder_library.h"

#include <lame/lame.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Returns an encoder that is configured but not yet finalised; the caller finalises and closes it.
// A vbrQuality of 0 selects a constant 128000 bits per second, and other values leave the constant
// rate at 0.
TLameEncoder* OpenStereo(int32_t channelMode, int32_t vbrQuality)
{
    TLameEncoder* encoder = LameEnc_Open(44100, 2, 0, 0, "test");
    TLameOptions* options = LameEnc_GetOptions(encoder);
    LameEnc_SetOptions(encoder, options, 0);
    const TLameRateParams rate{.sampleRate = 44100,
                               .channelMode = channelMode,
                               .constantBitRate = vbrQuality ? 0 : 128000,
                               .vbrQuality = vbrQuality};
    LameEnc_SetBitRate(encoder, &rate);
    return encoder;
}

} // namespace

TEST(LameEncoder, BothChoicesAreBoundToLame)
{
    ASSERT_TRUE(LoadMp3Encoders());
    for (const int32_t choice : {0, 1}) {
        const TMp3EncoderOps* ops = Mp3EncoderOps(choice);
        ASSERT_NE(ops, nullptr);
        EXPECT_EQ(ops->open, &LameEnc_Open);
    }
    // Just 0 and 1 are valid choices; others give null, not a default.
    EXPECT_EQ(Mp3EncoderOps(2), nullptr);
    char version[128] = {};
    // Starts non-empty, so the empty string checked below proves that the call wrote to it.
    char date[128] = {'x'};
    LameEnc_GetVersion(version, date);
    EXPECT_STRNE(version, "");
    EXPECT_STREQ(date, "");
}

TEST(LameEncoder, FormatListKeepsRowsThatTheSourceCanFill)
{
    struct TCase {
        int32_t rate, channels, rows;
    };
    // There are 14 rows for each sample rate and channel mode. Five MPEG rates reach up to 22050,
    // and mono input allows one mode: 5 * 14 = 70. Eight rates reach 44100 and nine reach 48000,
    // with three modes each: 336 and 378. 7999 is below the lowest rate, 8000.
    for (const TCase& c : {TCase{22050, 1, 70}, TCase{44100, 2, 8 * 3 * 14}, TCase{48000, 2, 378}, TCase{7999, 2, 0}}) {
        TLameEncoder* encoder = LameEnc_Open(c.rate, c.channels, 0, 1, "");
        const TMp3FormatList* list = LameEnc_GetFormatList(encoder, 1, 1);
        EXPECT_EQ(list->count, c.rows) << c.rate;
        EXPECT_EQ(int32_t(list->rows.size()), list->count);
        for (const TMp3FormatRow& row : list->rows) {
            EXPECT_LE(row.sampleRate, c.rate);
            EXPECT_TRUE(c.channels > 1 || row.channelMode == 1);
            EXPECT_EQ(row.formatTag, 2);
        }
        // Asking again returns the same list object, not a new one.
        EXPECT_EQ(LameEnc_GetFormatList(encoder, 1, 1), list);
        LameEnc_Close(encoder);
    }
}

TEST(LameEncoder, BlocksAreCutIntoChunksAndADownmixCountsTheStereoInput)
{
    TLameEncoder* encoder = OpenStereo(1, 0);
    const int32_t room = LameEnc_FinalizeInit(encoder);
    ASSERT_GT(room, 0);
    // Finalising twice is allowed and reports the same buffer size.
    EXPECT_EQ(LameEnc_FinalizeInit(encoder), room);
    std::vector<unsigned char> out(size_t(room) * 2);
    // 4000 stereo frames, more than one chunk can take.
    std::vector<short> block(2 * 4000);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = short((i * 37) % 2000 - 1000);

    // 100 stereo frames fit in the first chunk: all taken, nothing written yet.
    int32_t consumed = -1;
    // Sizes are in bytes of the stereo input, four per frame: two channels of two bytes.
    EXPECT_EQ(LameEnc_Encode(encoder, block.data(), 100 * 4, &consumed, out.data()), 0);
    EXPECT_EQ(consumed, 100 * 4);
    // A larger block is taken only up to a full mono chunk of 1152 samples.
    EXPECT_GE(LameEnc_Encode(encoder, block.data(), 4000 * 4, &consumed, out.data()), 0);
    // 100 frames were already waiting, so 1052 more fill the chunk: 4208 bytes. The caller has to
    // offer the rest again.
    EXPECT_EQ(consumed, (1152 - 100) * 4);
    // The end hands out the rest once, then nothing.
    consumed = -1;
    // A null block of zero bytes means the end of the input.
    EXPECT_GT(LameEnc_Encode(encoder, nullptr, 0, &consumed, out.data()), 0);
    EXPECT_EQ(consumed, 0);
    // The marker 77 shows that a second flush returns before it touches the count.
    consumed = 77;
    EXPECT_EQ(LameEnc_Encode(encoder, nullptr, 0, &consumed, out.data()), 0);
    EXPECT_EQ(consumed, 77);
    // Constant bit rate leaves no VBR header.
    EXPECT_EQ(LameEnc_GetVbrHeader(encoder, out.data(), int32_t(out.size())), 0);
    EXPECT_EQ(LameEnc_Close(encoder), 1);
}

TEST(LameEncoder, TheConfigurationRecordSetsUpLame)
{
    struct TCase {
        int32_t channelMode;
        bool variable;
        int expectedMode, channels;
    };
    // Mode 2 also ends up as plain stereo, and just mode 3 lowers the channel count to one.
    for (const TCase& c : {TCase{0, false, STEREO, 2}, TCase{1, true, JOINT_STEREO, 2}, TCase{2, false, STEREO, 2},
                           TCase{3, true, MONO, 1}}) {
        TLameConfig config;
        config.kind = 256;
        config.version = 1;
        config.size = sizeof config;
        config.inputRate = 44100;
        config.outputRate = 44100;
        config.channelMode = c.channelMode;
        // With a variable rate this field becomes the lower limit, checked as 64 below; otherwise
        // it is the constant rate.
        config.bitRate = c.variable ? 64 : 192;
        config.maximumBitRate = 320;
        config.variableBitRate = c.variable;
        config.writeVbrHeader = c.variable;
        config.vbrQuality = 6;
        config.disableReservoir = 1;
        uint32_t samples = 0, bytes = 0;
        void* stream = nullptr;
        ASSERT_EQ(beInitStream(&config, &samples, &bytes, &stream), 0);
        // The stream handle is LAME's own object, so its getters can be used on it.
        auto* lame = static_cast<lame_global_flags*>(stream);
        EXPECT_EQ(lame_get_mode(lame), c.expectedMode) << c.channelMode;
        EXPECT_EQ(lame_get_num_channels(lame), c.channels);
        // The count covers all channels: 2304 for stereo, 1152 for mono. The buffer size does not
        // depend on the channels: 1152 * 1.25 + 7200 = 8640.
        EXPECT_EQ(samples, 1152u * uint32_t(c.channels));
        EXPECT_EQ(bytes, uint32_t(1152 * 1.25 + 7200));
        EXPECT_EQ(lame_get_VBR(lame), c.variable ? vbr_default : vbr_off);
        EXPECT_EQ(lame_get_bWriteVbrTag(lame), c.variable ? 1 : 0);
        EXPECT_EQ(lame_get_VBR_max_bitrate_kbps(lame), 320);
        if (c.variable) {
            EXPECT_EQ(lame_get_VBR_q(lame), 6);
            EXPECT_EQ(lame_get_VBR_min_bitrate_kbps(lame), 64);
        } else {
            EXPECT_EQ(lame_get_brate(lame), 192);
        }
        // The test owns the stream and frees it through LAME itself.
        lame_close(lame);
    }
}
