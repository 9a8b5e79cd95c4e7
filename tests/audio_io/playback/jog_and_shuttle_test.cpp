/*
 * The tests read blocks straight from the jog object, on a two-second stereo file whose samples
 * reveal the read position. Begin puts the object into the state of a fresh action, a test then
 * sets the mouse, speed or key fields under the object's lock, and Read fetches one block. A stop
 * takes one more block for its fade-out, so tests that go through several cases call stopOutput
 * and Read before the next Begin. The last test checks the resampling stage alone, without a file.
 */
#include "audio_io/playback/jog_and_shuttle.h"
#include "audio_io/playback/playback_control.h"
#include "support/environment.h"
#include "support/tools.h"
#include "wave/document/wave.h"
#include "wave/document/wave_jog_and_shuttle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

/// A file whose left channel rises in steps of 2/32768 and starts again, so that the read position shows.
QString MakeRamp(const TScratchFolder& folder, const QString& name, int channels, double seconds)
{
    const QString path = folder.Path(name);
    // A frequency of 44100/32768 makes one period last 32768 frames, so a rise of 2 over a period
    // gives the step of 2/32768. The first option turns off dither, which would disturb the steps.
    const TToolResult made =
        RunTool("sox", {"-D", "-n", "-r", "44100", "-c", QString::number(channels), "-b", "16", path, "synth",
                        QString::number(seconds), "sawtooth", QString::number(44100 / 32768.0)});
    EXPECT_EQ(made.exitCode, 0) << made.errors.data();
    return path;
}

class JogAndShuttleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        wave = TWave::OpenAudioFile(TFileName(MakeRamp(folder, "ramp.wav", 2, 2.0)), 0, nullptr, false);
        ASSERT_TRUE(wave);
        jog = std::make_unique<TWaveJogAndShuttle>(*wave);
        jog->createStreamer();
        // The buffer holds one full block for two channels, which is as much as Read asks for.
        out.SetSize(2, jog->BlockFrames(), EBufferClear::All);
    }

    void TearDown() override
    {
        // The jog object was built on a reference to the wave, so it has to go first.
        jog.reset();
        wave.reset();
    }

    /// What an action's begin does: the jog object starts afresh at the position and its reader wakes.
    void Begin(qint64 position, bool jogMode)
    {
        // The whole state changes under one lock, so a reader cannot meet a mixture of two
        // actions. The lock is free again on return, and tests take it once more to set their own
        // fields.
        const std::lock_guard lock(jog->Lock());
        jog->position = position;
        jog->EmptyRing();
        jog->outputTotal = 0;
        jog->idleProductions = 0;
        jog->ended = false;
        jog->outputState = 0;
        jog->reset();
        jog->jogMode = jogMode;
        // The view is 1000 wide and shows 44100 frames, so a mouse position of 500 is its centre
        // and frame 22050 lies there when the view starts at 0.
        jog->viewWidth = 1000;
        jog->visibleFrames = 44100;
        jog->ActiveEvent().Set();
    }

    qint32 Read() { return jog->read(out.Channels(), jog->BlockFrames(), &control); }

    TScratchFolder folder;
    TRef<TWave> wave;
    std::unique_ptr<TWaveJogAndShuttle> jog;
    TChannelBuffers<double> out;
    TPlaybackControl control;
};

TEST_F(JogAndShuttleTest, BlocksAndFadesFollowTheChannelsAndTheRate)
{
    // Two channels of 2048 frames and one channel of 4096 come to the same number of samples. The
    // fade of 441 frames is 10 ms at 44100.
    EXPECT_EQ(jog->BlockFrames(), 2048);
    EXPECT_EQ(jog->FadeFrames(), 441);
    EXPECT_EQ(JogBlockFrames(1), 4096);
    // Between actions nothing is delivered.
    EXPECT_EQ(Read(), TAbstractJogAndShuttle::kNoAction);
}

TEST_F(JogAndShuttleTest, TheMouseSetsTheShuttleSpeedAndAnExplicitSpeedOverridesIt)
{
    // The edges of the view give -4 and 4, the centre 0. An explicit speed of 0 counts as none;
    // any other in the table wins, as in the fourth case, where the mouse alone would give -4.
    const struct {
        qint32 x;
        double explicitSpeed;
        double speed;
    } cases[] = {{0, 0, -4.0}, {1000, 0, 4.0}, {500, 0, 0.0}, {0, 0.5, 0.5}, {1000, -1.5, -1.5}};
    for (const auto& c : cases) {
        Begin(44100, false);
        {
            const std::lock_guard lock(jog->Lock());
            jog->mouseX = c.x;
            jog->explicitSpeed = c.explicitSpeed;
        }
        const qint32 read = Read();
        if (c.speed != 0)
            EXPECT_GT(read, 0) << c.x;
        else
            EXPECT_EQ(read, TAbstractJogAndShuttle::kNoAction) << "standing still produces nothing";
        EXPECT_NEAR(jog->ShuttleSpeed(), c.speed, 1e-6) << c.x << " " << c.explicitSpeed;
        // At -1.5 the advance is 2048 * -1.5 = -3072, so the position goes from 44100 to 41028.
        // Even a speed of 4 moves only 8192 frames, so no case reaches an end of the file.
        if (c.speed != 0)
            EXPECT_EQ(jog->position, 44100 + qint64(2048 * c.speed)) << "the position moves by one block's advance";
        jog->stopOutput();
        Read();
    }
}

TEST_F(JogAndShuttleTest, ShuttleAtNormalSpeedPlaysTheFileForwards)
{
    Begin(20000, false);
    {
        const std::lock_guard lock(jog->Lock());
        jog->explicitSpeed = 1.0;
    }
    std::vector<double> played;
    while (played.size() < 20000) {
        const qint32 n = Read();
        ASSERT_GT(n, 0);
        played.insert(played.end(), out[0], out[0] + n);
    }
    EXPECT_EQ(jog->SpeedFactor(), 1.0f);
    // The ramp rises by 2/32768 a frame up to its wrap at file frame 32768: after the converter's delay, one output
    // frame is one file frame.
    int rising = 0;
    // Playback starts at file frame 20000, so the last output frame compared, 11000, lies at about
    // file frame 31000, before the wrap. The first 3000 frames are left out for the converter's
    // delay and the fade-in.
    for (size_t i = 3000; i < 11000; ++i)
        if (std::abs(played[i + 1] - played[i] - 2.0 / 32768) < 1e-4)
            ++rising;
    EXPECT_EQ(rising, 8000);
}

TEST_F(JogAndShuttleTest, ShuttlePastTheEndOrBeforeTheStartFallsSilent)
{
    const qint64 length = wave->GetLength();
    Begin(length - 100, false);
    {
        const std::lock_guard lock(jog->Lock());
        jog->explicitSpeed = 1.0;
    }
    ASSERT_GT(Read(), 0);
    // Past the end the read start stays at the last block, and the ring holds silence.
    for (int i = 0; i < 3; ++i)
        ASSERT_GT(Read(), 0);
    // Only the fourth block is checked, because earlier ones can still carry audio from before the
    // end.
    EXPECT_EQ(*std::max_element(out[0], out[0] + 2048), 0.0);
    EXPECT_EQ(*std::min_element(out[0], out[0] + 2048), 0.0);
    jog->stopOutput();
    Read();

    Begin(0, false);
    {
        const std::lock_guard lock(jog->Lock());
        jog->explicitSpeed = -1.0;
    }
    for (int i = 0; i < 3; ++i)
        ASSERT_GT(Read(), 0);
    // Going backwards from 0 does not make the position negative, and blocks are still delivered.
    EXPECT_EQ(jog->position, 0);
    EXPECT_EQ(*std::max_element(out[0], out[0] + 2048), 0.0);
}

TEST_F(JogAndShuttleTest, MouseJogStepsAThirdOfTheDistanceAndRestsWhenClose)
{
    // The third is cut towards zero: 4 / 3 gives 1, -4 / 3 gives -1 and 2 / 3 gives 0. For -30000
    // a third would be -10000, but one step is limited to the block's 2048 frames.
    const struct {
        qint64 distance;
        qint64 moved;
    } cases[] = {{4, 1}, {-4, -1}, {2, 0}, {3000, 1000}, {-30000, -2048}};
    for (const auto& c : cases) {
        // The target is the centre of a view of 44100 frames that starts at 0: frame 22050.
        Begin(22050 - c.distance, true);
        ASSERT_GT(Read(), 0) << c.distance;
        EXPECT_EQ(jog->position, 22050 - c.distance + c.moved) << c.distance;
        jog->stopOutput();
        Read();
    }
}

TEST_F(JogAndShuttleTest, DraggingMovesTheTargetAgainstTheMouse)
{
    // The view started at 10000 when the action began; its centre was frame 32050.
    Begin(32050, true);
    {
        const std::lock_guard lock(jog->Lock());
        jog->viewStartAtPress = 10000;
        // The drag takes the target from 32050 to 29050. The distance is then -3000, and a third
        // of it moves the position by -1000.
        jog->dragPixels = 10;
        jog->dragFrames = 3000;
    }
    ASSERT_GT(Read(), 0);
    EXPECT_EQ(jog->position, 32050 - 1000) << "dragging right moves towards earlier audio";
}

TEST_F(JogAndShuttleTest, KeyJogSlowsDownInAShortView)
{
    // The first view shows half a second and the second ten minutes. At the same key speed the
    // first block advances 512 frames in the short view and 1024 in the long one.
    const struct {
        qint64 visible;
        qint32 advance;
    } cases[] = {{22050, qint32(2048 * 0.25)}, {44100 * 600, 2048 / 2}};
    for (const auto& c : cases) {
        Begin(50000, true);
        {
            const std::lock_guard lock(jog->Lock());
            jog->keyDriven = true;
            jog->keySpeed = 1.0;
            // Both cases start from rest, so that the speed reached in the first does not carry
            // over into the second.
            jog->smoothedKeySpeed = 0;
            jog->visibleFrames = c.visible;
        }
        ASSERT_GT(Read(), 0);
        EXPECT_EQ(jog->Advance(), c.advance) << c.visible;
        jog->stopOutput();
        Read();
    }
}

TEST_F(JogAndShuttleTest, TheFirstBlockFadesInAndTheStopFadesTheTailOut)
{
    Begin(40000, false);
    {
        const std::lock_guard lock(jog->Lock());
        jog->explicitSpeed = 1.0;
    }
    // The converter's delay leaves the very first frames silent; a later action shows the fade on audio.
    for (int i = 0; i < 3; ++i)
        ASSERT_GT(Read(), 0);
    // The last sample of the third block is kept, because the fade-out has to continue from it
    // without a jump.
    const double last = out[0][2047];
    ASSERT_NE(last, 0.0);
    jog->stopOutput();
    ASSERT_EQ(Read(), 2048);
    EXPECT_NEAR(out[0][0], last, 1e-12) << "the fade-out starts from the last sample handed out";
    // Frame 440 is the last of the 441 fade frames, so the level has reached exactly 0 there. The
    // rest of the block is silence, and the read after it reports that no action runs.
    EXPECT_EQ(out[0][440], 0.0);
    EXPECT_EQ(out[0][2047], 0.0);
    EXPECT_EQ(Read(), TAbstractJogAndShuttle::kNoAction);

    Begin(40000, false);
    {
        const std::lock_guard lock(jog->Lock());
        jog->explicitSpeed = 1.0;
    }
    ASSERT_GT(Read(), 0);
    EXPECT_EQ(out[0][0], 0.0) << "the first block fades in from silence";
}

TEST_F(JogAndShuttleTest, ProductionsWithoutOutputEndTheWaitAndShutdownAborts)
{
    Begin(40000, false);
    // At the centre the shuttle stands still: each block produces nothing, and after 200 of them the reader rests.
    {
        const std::lock_guard lock(jog->Lock());
        jog->mouseX = 500;
    }
    // Begin has set the count of empty productions to 0, so these 199 reads stop one short of the
    // limit and the event is still set.
    for (int i = 0; i < 199; ++i)
        ASSERT_EQ(Read(), TAbstractJogAndShuttle::kNoAction);
    EXPECT_TRUE(jog->ActiveEvent().IsSet());
    EXPECT_EQ(Read(), TAbstractJogAndShuttle::kNoAction);
    EXPECT_FALSE(jog->ActiveEvent().IsSet()) << "the 200th empty production ends the wait";
    EXPECT_EQ(jog->position, 40000);

    Begin(40000, false);
    jog->shutdown();
    // After a shutdown the result differs from the one for a missing action, so a caller can tell
    // an abort from a pause.
    EXPECT_EQ(Read(), TAbstractJogAndShuttle::kFailed);
}

TEST(JogResamplingStage, TheStepGlidesOverTenMilliseconds)
{
    // The stage is made and freed by a pair of functions, so the pointer carries the matching
    // function as its deleter.
    std::unique_ptr<TJogResamplingStage, void (*)(TJogResamplingStage*)> stage(MakeJogResamplingStage(2, 44100),
                                                                               FreeJogResamplingStage);
    stage->previousRatio = 1.0;
    stage->currentRatio = 2.0;
    stage->rampCount = 0;
    const float first = stage->NextStep();
    // The step is the inverse of a ratio that glides from the old to the new value over 441
    // frames. The first frame weighs the old one 440 times and the new one once: (440 + 2) / 441
    // is about 1.0023, and the step about 0.9977.
    EXPECT_FLOAT_EQ(first, float(1.0 / ((440.0 * 1.0 + 1.0 * 2.0) / 441.0)));
    for (int i = 1; i < 440; ++i)
        stage->NextStep();
    EXPECT_FLOAT_EQ(stage->NextStep(), 0.5f) << "from the 441st output frame on the new ratio holds";
    // With equal ratios the glide has no effect: 1 / 1.25 is 0.8 from the first frame on.
    stage->previousRatio = stage->currentRatio = 1.25;
    stage->rampCount = 0;
    EXPECT_FLOAT_EQ(stage->NextStep(), 0.8f);
    EXPECT_FLOAT_EQ(stage->NextStep(), 0.8f);
}

} // namespace
