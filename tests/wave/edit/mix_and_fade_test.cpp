/*
 * Checks mixing, fades, smooth deletion, crossfade pasting and the fade icons. The waves hold
 * constant values in a floating-point format, so an expected sample follows from a gain and one or
 * two constants, and reading a channel back shows just where an edit begins and ends. Mixing and
 * fading run inside a transaction opened by the test, whereas the smooth removal and the crossfade
 * paste are called without one and still leave a labelled step.
 */
#include "audio/files/creating/create_audio_file.h"
#include "audio/values/wave_preferences.h"
#include "components/dsp/buffers/channel_buffers.h"
#include "components/dsp/conversion/sample_format.h"
#include "processing/passes/process_blocks.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"
#include "wave/edit/fades.h"
#include "wave/edit/remove_range.h"
#include "wave/edit/sample_edits.h"

#include <QImage>
#include <QPixmap>

#include <vector>

namespace {

// Every channel holds the value of its number plus one, in steps of 1 / 64.
TRef<TWave> ConstantWave(int frames, EChannelLayout layout, int rate = 8000)
{
    TSamplePattern pattern = kDefaultSamplePattern;
    pattern.sampleFormat = TSampleFormat(kFormatFloat64);
    pattern.sampleRate = rate;
    pattern.channels.AssignLayout(layout);
    TChannelBuffers<double> buffer(pattern.channels.count, frames);
    // Multiples of 1/64 are exact in float and double, which allows equality checks after the
    // samples have passed through both.
    for (int c = 0; c < pattern.channels.count; ++c) {
        for (int i = 0; i < frames; ++i)
            buffer[c][i] = (c + 1) / 64.0;
    }
    return TRef<TWave>(new TWave(CreateAudioFileFromBuffer(buffer, -1, pattern), {}));
}

std::vector<float> Channel(const TWave& wave, int channel)
{
    TChannelBuffers<float> buffer;
    // The range end is inclusive, hence length - 1. The mask has a single bit, so the channel read
    // arrives as buffer channel 0 whatever its number in the wave.
    const int64_t length = wave.Content().segmentLists.value(channel)->GetLength();
    EXPECT_TRUE(TWave::ReadRangeIntoBuffer(wave.VersionControl().CurrentHandle(),
                                           {0, length - 1, uint64_t(1) << channel}, buffer));
    return std::vector<float>(buffer[0], buffer[0] + length);
}

} // namespace

TEST(WaveMix, EveryChannelOfTheMaskGetsTheSourceAndTheWaveGrows)
{
    const TRef<TWave> mono = ConstantWave(1000, EChannelLayout::Mono);
    const TRef<TWave> wave = ConstantWave(1000, EChannelLayout(3003));
    ASSERT_EQ(wave->GetChannelCount(), 4);
    {
        // The transaction is closed by the end of the block, before the samples and the selection
        // are read.
        const TScopedWaveTransaction transaction(*wave, kAudioMixedInKind);
        // The wave keeps gain 1 and the source gets -1. From 900 to 999 channel 2 holds 3/64 -
        // 1/64 = 2/64; from 1000 on there is no old audio and -1/64 remains. The length becomes
        // 900 + 1000 = 1900.
        MixIntoWave(nullptr, *wave, 900, 0xF, mono->VersionControl().CurrentHandle(), true, 1.0f, -1.0f, 0, 999, 1);
    }
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        const std::vector<float> values = Channel(*wave, c);
        ASSERT_EQ(values.size(), 1900u);
        EXPECT_EQ(values[899], (c + 1) / 64.0f);
        EXPECT_EQ(values[900], c / 64.0f) << "the wave minus the source";
        EXPECT_EQ(values[1899], -1 / 64.0f) << "past the old end only the source";
    }
    EXPECT_EQ(wave->GetSelectedRange(), (TFrameRange{900, 1899}));
}

TEST(WaveFades, ShapesStartAndEndWhereTheyShould)
{
    for (int shape = 0; shape <= 7; ++shape) {
        SCOPED_TRACE(shape);
        EXPECT_EQ(FadeShapeGain(EFadeShape(shape), 0.0), 0.0f);
        EXPECT_EQ(FadeShapeGain(EFadeShape(shape), 1.0), 1.0f);
    }
    EXPECT_FLOAT_EQ(FadeShapeGain(EFadeShape::Exponential, 0.5), 0.25f);
    EXPECT_FLOAT_EQ(FadeShapeGain(EFadeShape::Sinusoid, 0.5), 0.5f);
    // A number outside the eight known shapes falls back to the linear name instead of failing.
    EXPECT_EQ(FadeShapeName(EFadeShape(9)), "Linear");

    const TRef<TWave> wave = ConstantWave(100, EChannelLayout::Stereo);
    {
        const TScopedWaveTransaction transaction(*wave, kFadeInKind);
        // Over 64 frames the gain at frame i is i / 64, so frame 32 is at one half. Frame 64 lies
        // outside the range and keeps its full value. Mask 2 leaves the left channel alone.
        ASSERT_TRUE(FadeWaveRange(nullptr, *wave, false, int(EFadeShape::Linear), 0, {0, 63, 2}));
    }
    const std::vector<float> right = Channel(*wave, 1);
    EXPECT_EQ(right[0], 0.0f);
    EXPECT_EQ(right[32], 2 / 64.0f * 0.5f);
    EXPECT_EQ(right[64], 2 / 64.0f);
    EXPECT_EQ(Channel(*wave, 0)[0], 1 / 64.0f) << "the other channel keeps its audio";
}

TEST(WaveSmoothRemove, CrossfadesTheTwoSidesAndShortensByTheRest)
{
    const struct {
        int milliseconds, rate;
        int64_t frames;
    } lengths[] = {{10, 44100, 440}, {15, 48000, 720}, {1, 44100, 44}, {0, 44100, 0}};
    // 10 ms at 44100 Hz are 441 frames but give 440, so the result can be a little shorter than
    // the time asked for; 720 and 44 come out as expected.
    for (const auto& length : lengths)
        EXPECT_EQ(SmoothRemoveCrossfadeFrames(length.milliseconds, length.rate), length.frames);

    // Left counts up from 0 so that both sides of the crossfade show.
    TSamplePattern pattern = kMonoSamplePattern;
    pattern.sampleFormat = TSampleFormat(kFormatFloat64);
    pattern.sampleRate = 8000;
    TChannelBuffers<double> buffer(1, 1000);
    // The step from 0.25 to 0.5 lies inside the range removed below, so the two sides of the join
    // differ.
    for (int i = 0; i < 1000; ++i)
        buffer[0][i] = i < 500 ? 0.25 : 0.5;
    const TRef<TWave> wave(new TWave(CreateAudioFileFromBuffer(buffer, -1, pattern), {}));
    gWavePreferences.defFadeTimeAsMs = 10;
    gWavePreferences.defFadeShape = EFadeShape::Linear;
    // At 8000 Hz 10 ms are 80 frames. The 200 frames of the range give way to these 80, leaving
    // 880. Halfway, at 440, the value is 0.25 / 2 + 0.5 / 2 = 0.375, and frame 480 is the old
    // frame 600.
    SmoothRemoveWaveRange(*wave, 0, {400, 599, 1});
    EXPECT_EQ(wave->VersionControl().Repository().Entries().back().label, "Smooth Delete");
    const std::vector<float> values = Channel(*wave, 0);
    ASSERT_EQ(values.size(), 1000u - 200 + 80);
    EXPECT_EQ(values[399], 0.25f);
    EXPECT_EQ(values[400], 0.25f) << "the crossfade begins where the audio before it ends";
    EXPECT_FLOAT_EQ(values[440], 0.375f);
    EXPECT_EQ(values[480], 0.5f) << "then the audio after the range";

    // A range at the very start has no audio before it to fade from, so it is cut plainly: exactly
    // 10 frames go and the label is that of a normal deletion.
    SmoothRemoveWaveRange(*wave, 0, {0, 9, 1});
    EXPECT_EQ(wave->VersionControl().Repository().Entries().back().label, "Audio Range Deleted");
    EXPECT_EQ(Channel(*wave, 0).size(), values.size() - 10);
}

TEST(WaveFades, BlockFunctionKeepsItsPositionAcrossBlocks)
{
    TFadeProcessContext context{8, 0, EFadeShape::Linear, 1};
    TChannelBuffers<double> in(1, 4);
    for (int i = 0; i < 4; ++i)
        in[0][i] = 1.0;
    TProcessInput input{4, 0, in.Channels(), 1};
    TProcessBlock output(1);
    EXPECT_EQ(ProcessFadeBlock(&context, input, output, EBlockCall::Input), kBlockTake);
    // The context carries the position from one call to the next. The second block starts at frame
    // 4 of 8, with gain 1 - 4/8 = 0.5, and ends at frame 7 with 1 - 7/8 = 0.125. Resetting it
    // between blocks would start the fade over.
    EXPECT_EQ(ProcessFadeBlock(&context, input, output, EBlockCall::Input), kBlockTake);
    EXPECT_EQ(output.Channels()[0][0], double(0.5f)) << "the fifth frame of eight, fading out";
    EXPECT_EQ(output.Channels()[0][3], double(0.125f));
    EXPECT_EQ(ProcessFadeBlock(&context, input, output, EBlockCall::End), kBlockDone);
}

TEST(WaveFades, CrossfadePasteJoinsTheSelectionToTheSource)
{
    const TRef<TWave> wave = ConstantWave(100, EChannelLayout::Mono);
    TSamplePattern pattern = kMonoSamplePattern;
    pattern.sampleFormat = TSampleFormat(kFormatFloat64);
    pattern.sampleRate = 8000;
    TChannelBuffers<double> buffer(1, 30);
    for (int i = 0; i < 30; ++i)
        buffer[0][i] = 0.5;
    const TRef<TWave> source(new TWave(CreateAudioFileFromBuffer(buffer, -1, pattern), {}));
    // The first 20 source frames are faded over the selection from 40 to 59, and the other 10 go
    // in after it, so 100 becomes 110. Frame 70 is then the old frame 60.
    CrossfadePaste(nullptr, *wave, int(EFadeShape::Linear), *source, 0, 29, 40, 59, 1, 0);
    EXPECT_EQ(wave->VersionControl().Repository().Entries().back().label, "Audio Cross-Faded");
    const std::vector<float> values = Channel(*wave, 0);
    ASSERT_EQ(values.size(), 110u) << "the ten source frames after the crossfade are inserted";
    EXPECT_EQ(values[40], 1 / 64.0f);
    EXPECT_FLOAT_EQ(values[50], 0.5f * 0.5f + 1 / 64.0f * 0.5f);
    EXPECT_EQ(values[60], 0.5f);
    EXPECT_EQ(values[70], 1 / 64.0f);

    const int entries = wave->VersionControl().Repository().Count();
    CrossfadePaste(nullptr, *wave, 0, *source, 0, 29, 40, 40, 1, 0);
    EXPECT_EQ(wave->VersionControl().Repository().Count(), entries) << "a one-frame selection changes nothing";
}

TEST(WaveFades, IconsDrawTheCurveOfTheirShape)
{
    // A QPixmap needs a running QGuiApplication. The pixmap is turned into an image because single
    // pixels can be read only there.
    const QImage in = PaintFadeShapeIcon("@fade_in_linear", 32).toImage();
    const QImage out = PaintFadeShapeIcon("@fade_out_unknown_ep", 32).toImage();
    ASSERT_EQ(in.size(), QSize(32, 32));
    EXPECT_GT(qAlpha(in.pixel(3, 29)), 0) << "a fade-in starts at the bottom left";
    EXPECT_EQ(qAlpha(in.pixel(3, 3)), 0);
    EXPECT_GT(qAlpha(out.pixel(3, 2)), 0) << "an unknown key fades out linearly from the top left";
    EXPECT_EQ(qAlpha(out.pixel(3, 29)), 0);
}
