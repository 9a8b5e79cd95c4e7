/*
 * Checks inserting silence or a looped ambience file into a wave, together with the stored
 * settings and the dialog. Most tests build a short wave whose samples encode channel and frame,
 * apply one configuration with ApplySilence, and then look up which source frame ended at which
 * position. The edits are recorded in the version control of the wave, so undo and the number of
 * entries show whether a call changed anything. Selections include their last frame.
 */
#include "audio/markers/marker.h"
#include "audio/markers/marker_sequence.h"
#include "audio/markers/marker_types.h"
#include "audio/widgets/levels/audio_level_spin_box.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "processing/generators/silence.h"
#include "processing/generators/silence_dialog.h"
#include "processing/test_waves.h"
#include "qtx/presets/preset_commands.h"
#include "support/environment.h"
#include "support/framework/modal_answers.h"
#include "support/pictures.h"
#include "support/tools.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"

#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

/// Every frame says where it came from: channel c, frame i holds (c + 1) * 0.1 + i / 65536.
TRef<TWave> CountingWave(int frames, int channels = 2)
{
    return MakeWave(channels, frames, 1000, [](int c, int i) { return (c + 1) * 0.1 + i / 65536.0; });
}

float Counting(int channel, int frame)
{
    // Has to stay the same expression as in CountingWave, computed in double and rounded to float
    // once, since the tests compare with exact equality.
    return float((channel + 1) * 0.1 + frame / 65536.0);
}

// Fades are off unless requested, so that the frames beside the silence can be compared exactly.
TSilenceConfig TrueSilence(int destination, int64_t frames, bool fade = false, int fadeMs = 10)
{
    TSilenceConfig config;
    config.destination = destination;
    config.silenceLength = frames;
    config.canFade = fade;
    config.fadeTime = fadeMs;
    return config;
}

} // namespace

TEST(SilenceConfig, RoundTripsEveryFieldAndIsRegistered)
{
    TSilenceConfig config;
    // Larger than 32 bits can hold, so a length narrowed on its way through the stream would be
    // noticed.
    config.silenceLength = 1234567890123;
    config.asSelection = true;
    config.canFade = false;
    config.fadeTime = 7;
    config.silenceType = k_ambienceFile;
    config.noiseFileName = TFileName(QStringLiteral("/tmp/room tone.wav"));
    config.gain = 0.5f;
    config.destination = k_untilCursor;
    TTaggedOutputStream out(ETaggedEncoding::Binary, "test");
    config.ap_writeContents(out, 0, "pre");
    TSilenceConfig read;
    TTaggedInputStream in(ETaggedEncoding::Binary, out.ToByteArray());
    ASSERT_TRUE(read.ap_readContents(in, 0, "pre"));
    EXPECT_EQ(read.ap_compare(config), TAbstractPreset::kSame);
    EXPECT_EQ(read.noiseFileName.ToQString(), "/tmp/room tone.wav");
    // Makes sure that the comparison can also report a difference; otherwise the check for
    // equality above would prove nothing.
    EXPECT_NE(TSilenceConfig().ap_compare(config), TAbstractPreset::kSame);

    const TPresetCommand command = FindPresetCommand("ActSilence");
    EXPECT_EQ(command.explicitKey, TActionKey("ActExplicitSilence"));
}

TEST(SilenceInsertion, AtTheCursorMovesTheFollowingAudioAndMarkersAndUndoes)
{
    TRef<TWave> wave = CountingWave(100);
    {
        // The markers get a transaction of their own, closed before the silence is applied, so
        // that the undo below takes back the silence and leaves the markers in place.
        TScopedWaveTransaction transaction(*wave, kNewMarkerKind);
        for (int64_t position : {40, 60})
            wave->MutableMarkers().InsertMarker(
                MakeRef<TMarker>(QString(), QString(), position, EMarkerType::kGeneric));
    }
    wave->SetCursorPosition(40, 0);
    ApplySilence(nullptr, wave.get(), TrueSilence(k_insertAtCursor, 30), false, 0);
    ASSERT_EQ(wave->GetLength(), 130);
    for (int c = 0; c < 2; ++c) {
        const std::vector<float> samples = ChannelSamples(*wave, c);
        EXPECT_EQ(samples[39], Counting(c, 39));
        for (int i = 40; i < 70; ++i)
            ASSERT_EQ(samples[i], 0.0f) << i;
        // Frame 40 was the first one after the cursor and now follows the 30 silent frames, at 40
        // + 30 = 70.
        EXPECT_EQ(samples[70], Counting(c, 40));
    }
    EXPECT_EQ(wave->GetMarkers().At(0).Position(), 40) << "a marker at the insertion point stays";
    // The marker moves with its audio, 60 + 30 = 90, and undo has to bring it back along with the
    // samples.
    EXPECT_EQ(wave->GetMarkers().At(1).Position(), 90);
    EXPECT_EQ(wave->VersionControl().Repository().Entries().back().label, "Audio Silenced");
    ASSERT_TRUE(wave->MutableVersionControl().Repository().Undo());
    EXPECT_EQ(wave->GetLength(), 100);
    EXPECT_EQ(ChannelSamples(*wave, 1)[50], Counting(1, 50));
    EXPECT_EQ(wave->GetMarkers().At(1).Position(), 60);
}

TEST(SilenceInsertion, ReplacingASelectionBringsItToTheSilenceLengthInItsMiddle)
{
    // The selection of 20 frames is once shortened and once extended: 100 - 20 + 10 = 90 and 100 -
    // 20 + 30 = 110.
    for (const auto& [length, fileLength] : {std::pair{10, 90}, {30, 110}}) {
        TRef<TWave> wave = CountingWave(100);
        wave->SetSelectedRange(20, 39, 3, false);
        ApplySilence(nullptr, wave.get(), TrueSilence(k_replaceSelection, length), false, 0);
        ASSERT_EQ(wave->GetLength(), fileLength) << length;
        const std::vector<float> samples = ChannelSamples(*wave, 0);
        EXPECT_EQ(samples[19], Counting(0, 19));
        for (int i = 20; i < 20 + length; ++i)
            ASSERT_EQ(samples[i], 0.0f) << i;
        // Frame 40, the first one after the selection, must directly follow the silence whatever
        // its length.
        EXPECT_EQ(samples[20 + length], Counting(0, 40));
    }
}

TEST(SilenceInsertion, CrossfadesTheEdgesWithTheAudioBesideThem)
{
    // 10 ms at 1000 Hz: ten frames of fade on each side of a replaced selection.
    TRef<TWave> wave = CountingWave(100);
    wave->SetSelectedRange(20, 59, 3, false);
    ApplySilence(nullptr, wave.get(), TrueSilence(k_replaceSelection, 40, true, 10), false, 0);
    ASSERT_EQ(wave->GetLength(), 100);
    const std::vector<float> samples = ChannelSamples(*wave, 0);
    // Frame k of the fade-out has the factor (9 - k) / 10, so it starts at 0.9 and reaches 0 on
    // its tenth frame.
    EXPECT_NEAR(samples[20], Counting(0, 20) * 9 / 10.0f, 1e-6) << "the left edge fades out";
    EXPECT_EQ(samples[29], 0.0f) << "down to exactly 0 at its last frame";
    EXPECT_EQ(samples[35], 0.0f);
    // Frame k of the fade-in has the factor (k + 1) / 10: 0.1 at frame 50 and 1 at frame 59, so it
    // joins the untouched frame 60 without a step.
    EXPECT_NEAR(samples[50], Counting(0, 50) / 10.0f, 1e-6) << "the right edge rises from 1/Rf";
    EXPECT_NEAR(samples[59], Counting(0, 59), 1e-6);
    EXPECT_EQ(samples[60], Counting(0, 60));

    // A range shorter than both fades shares it out: 100 frames with two 441-frame fades get 50 each.
    TRef<TWave> rated = MakeWave(1, 5000, 44100, [](int, int) { return 0.5; });
    rated->SetSelectedRange(1000, 1099, 1, false);
    ApplySilence(nullptr, rated.get(), TrueSilence(k_replaceSelection, 100, true, 10), false, 0);
    const std::vector<float> mono = ChannelSamples(*rated, 0);
    // No silent stretch is left between the fades: frame 1049 ends the fall at 0 and frame 1050
    // already rises with 1/50.
    EXPECT_NEAR(mono[1000], 0.5f * 49 / 50.0f, 1e-6);
    EXPECT_NEAR(mono[1049], 0.0f, 1e-7);
    EXPECT_NEAR(mono[1050], 0.5f / 50.0f, 1e-6);
}

TEST(SilenceInsertion, ExtendsTheFileUntilTheCursorAndRefusesWhatCannotApply)
{
    TRef<TWave> wave = CountingWave(100);
    wave->SetCursorPosition(150, 0);
    // The cursor may stand past the end of the file; the rest of this test depends on it not being
    // pulled back to 100.
    ASSERT_EQ(wave->GetCursorPosition(), 150);
    ApplySilence(nullptr, wave.get(), TrueSilence(k_untilCursor, 1), false, 0);
    // The configured length of 1 has no effect for this destination; the distance from the end of
    // the file to the cursor counts.
    EXPECT_EQ(wave->GetLength(), 150);
    EXPECT_EQ(ChannelSamples(*wave, 1)[99], Counting(1, 99));
    EXPECT_EQ(ChannelSamples(*wave, 1)[149], 0.0f);
    TRef<TWave> other = CountingWave(100);
    // A refused call must not leave an entry in the history either, so the number is taken before
    // the three attempts.
    const int entries = other->VersionControl().Repository().Count();
    other->SetCursorPosition(50, 0);
    // The cursor at 50 lies inside the file, so there is nothing to extend. The next call has no
    // selection to replace, and the last one a length of zero.
    ApplySilence(nullptr, other.get(), TrueSilence(k_untilCursor, 1), false, 0);
    ApplySilence(nullptr, other.get(), TrueSilence(k_replaceSelection, 10), true, 0);
    ApplySilence(nullptr, other.get(), TrueSilence(k_insertAtCursor, 0), false, 0);
    EXPECT_EQ(other->GetLength(), 100);
    EXPECT_EQ(other->VersionControl().Repository().Count(), entries);

    // InsertSilence is called directly here and works within a transaction opened by its caller.
    TScopedWaveTransaction transaction(*other, kAudioSilencedKind);
    EXPECT_FALSE(
        InsertSilence(nullptr, *other, TrueSilence(k_insertAtCursor, 10, true), k_insertAtCursor, 1, {10, 19, 3}))
        << "mid/side editing is refused";
}

TEST(SilenceInsertion, LoopsTheAmbienceFileAndRefusesOneOfAnotherRate)
{
    TScratchFolder folder;
    const QString path = folder.Path("room.wav");
    // 0.05 seconds at 1000 Hz are 50 frames in two channels. The option -D turns dithering off, so
    // the file and the raw copy below hold the same samples.
    ASSERT_EQ(RunTool("sox", {"-D", "-n", "-r", "1000", "-c", "2", "-b", "32", "-e", "floating-point", path, "synth",
                              "0.05", "sine", "100"})
                  .exitCode,
              0);
    const QByteArray raw = RunTool("sox", {"-D", path, "-t", "f32", "-"}).output;
    // Must stop the test on failure, because the loop below reads these 100 floats through a
    // pointer into the byte array.
    ASSERT_EQ(raw.size(), int(50 * 2 * sizeof(float)));
    const auto* tone = reinterpret_cast<const float*>(raw.constData());

    TRef<TWave> wave = CountingWave(100);
    // 120 frames take the 50-frame file twice and 20 frames of a third pass, so two restarts of
    // the loop are covered.
    TSilenceConfig config = TrueSilence(k_insertAtCursor, 120);
    config.silenceType = k_ambienceFile;
    config.noiseFileName = TFileName(path);
    config.gain = 0.5f;
    wave->SetCursorPosition(0, 0);
    ApplySilence(nullptr, wave.get(), config, false, 0);
    ASSERT_EQ(wave->GetLength(), 220);
    const std::vector<float> samples = ChannelSamples(*wave, 1);
    // Without fades the loop restarts at its first frame after the 50 frames of the file.
    for (int i = 0; i < 120; ++i)
        ASSERT_NEAR(samples[i], 0.5f * tone[2 * (i % 50) + 1], 1e-6) << i;
    // The whole original wave moves behind the ambience, so its first frame is found at 120.
    EXPECT_EQ(samples[120], Counting(1, 0));

    const QString other = folder.Path("other.wav");
    ASSERT_EQ(RunTool("sox", {"-D", "-n", "-r", "2000", "-c", "2", other, "synth", "0.05", "sine", "100"}).exitCode, 0);
    config.noiseFileName = TFileName(other);
    TModalAnswers user;
    // The answer has to be queued first, as the message box is modal and would otherwise wait
    // inside ApplySilence.
    user.Click(QMessageBox::Ok);
    ApplySilence(nullptr, wave.get(), config, false, 0);
    // Still the length after the first insertion; the refused file must not add its 120 frames.
    EXPECT_EQ(wave->GetLength(), 220);
    ASSERT_EQ(user.Texts().size(), 1);
    EXPECT_TRUE(user.Texts()[0].contains("same sample rate"));
}

TEST(SilenceDialog, EnablesOnlyTheDestinationsThatApply)
{
    TSilenceDialog dialog(nullptr, false);
    EXPECT_EQ(dialog.objectName(), "Silence");
    // Without a wave there is neither a selection nor a cursor to go by, so inserting is the one
    // destination left, and even that cannot be applied yet.
    EXPECT_FALSE(dialog.m_replaceSel->isEnabled());
    EXPECT_FALSE(dialog.m_untilCursor->isEnabled());
    EXPECT_TRUE(dialog.m_insert->isEnabled());
    EXPECT_FALSE(dialog.CanApply());
    dialog.show();
    SavePicture(dialog, "silence");
    dialog.m_gain->SetValue(0.0);
    // Moves the values of the controls into the configuration, where 0 dB is stored as the factor
    // 1.
    dialog.UiToPreset();
    EXPECT_EQ(dialog.Config().gain, 1.0f);
}
