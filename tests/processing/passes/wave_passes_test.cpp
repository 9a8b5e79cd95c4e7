/*
 * Streams a short stereo file through the wave pass driver and compares what the callback receives
 * with the samples that sox decodes from the same file. The fixture makes the file, its raw
 * samples and the wave anew for each test. The collector stores samples in the second pass only,
 * so its vectors also show that a repeated pass starts again at the beginning of the range,
 * margins included.
 */
#include "audio/files/objects/audio_file.h"
#include "audio/files/opening/open_audio_file.h"
#include "processing/passes/wave_passes.h"
#include "support/environment.h"
#include "support/tools.h"
#include "wave/document/wave.h"

#include <QString>

namespace {

/// Keeps the frames that it is given; the first pass asks for a second one.
struct TCollector {
    std::vector<double> first, second;
    std::vector<EBlockCall> calls;
    int passes = 0;

    static int32_t Function(void* context, const TProcessInput& input, TProcessBlock&, EBlockCall call)
    {
        auto& self = *static_cast<TCollector*>(context);
        self.calls.push_back(call);
        if (call == EBlockCall::End)
            return ++self.passes == 2 ? kBlockDone : kBlockNextPass;
        // passes goes up at End, so it is 1 exactly during the second pass; storing in both would
        // double the vectors.
        if (self.passes == 1) {
            for (int i = 0; i < input.frames; ++i) {
                self.first.push_back(input.channels[0][i]);
                // The last channel is taken, so a block with a single channel fills both vectors
                // alike.
                self.second.push_back(input.channels[input.channelCount - 1][i]);
            }
        }
        return kBlockContinue;
    }
};

class WavePasses : public testing::Test {
protected:
    WavePasses()
    {
        const QString path = m_folder.Path("tone.wav");
        // -D turns dithering off, so both sox runs give reproducible samples. 0.1 s at 44100 Hz
        // makes 4410 frames.
        const TToolResult made = RunTool("sox", {"-D", "-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth", "0.1",
                                                 "sine", "440", "sine", "1000"});
        EXPECT_EQ(made.exitCode, 0) << made.errors.data();
        m_raw = RunTool("sox", {"-D", path, "-t", "f64", "-"}).output;
        m_wave =
            TWave::CreateFromAudioFile(OpenAudioFile(TFileName(path), {}), TFileName(path), nullptr, false, nullptr);
    }

    double Raw(int64_t frame, int channel) const
    {
        // The raw data is interleaved stereo: frame 1005 of channel 1 is value 2011.
        return reinterpret_cast<const double*>(m_raw.constData())[2 * frame + channel];
    }

    // Declared first and so destroyed last: the folder outlives the wave that was opened from it.
    TScratchFolder m_folder;
    QByteArray m_raw;
    TRef<TWave> m_wave;
    const ProgressFunction m_progress = [](void*, double, int64_t, int64_t) { return true; };
};

TEST_F(WavePasses, MarginsAreZerosAndAPassCanAskForAnother)
{
    ASSERT_EQ(m_wave->GetLength(), 4410);
    TCollector collector;
    const QString text = "Scan";
    ASSERT_TRUE(ProcessWaveInPasses(nullptr, *m_wave, 100, &TCollector::Function, &collector, EChannelMode::LeftRight,
                                    0, 4409, 0x3, &text, &m_progress, nullptr));
    EXPECT_EQ(collector.passes, 2);
    ASSERT_EQ(collector.first.size(), 4410u + 200u);
    EXPECT_EQ(collector.first[99], 0.0);
    EXPECT_EQ(collector.first[100], Raw(0, 0));
    // The 100 zeros in front shift the last frame, 4409, to index 4509; the zeros behind begin at
    // 4510.
    EXPECT_EQ(collector.second[100 + 4409], Raw(4409, 1));
    EXPECT_EQ(collector.second[100 + 4410], 0.0);
    const std::vector<EBlockCall> onePass = {EBlockCall::Input, EBlockCall::Input, EBlockCall::End};
    EXPECT_EQ(std::vector(collector.calls.begin(), collector.calls.begin() + 3), onePass);
}

TEST_F(WavePasses, OneChannelInMidSideModeIsTheSideInBoth)
{
    TCollector collector;
    // Both ends of the range count, so 1000 to 1099 gives 100 frames.
    ASSERT_TRUE(ProcessWaveInPasses(nullptr, *m_wave, 0, &TCollector::Function, &collector, EChannelMode::MidSide, 1000,
                                    1099, 0x2, nullptr, &m_progress, nullptr));
    ASSERT_EQ(collector.first.size(), 100u);
    EXPECT_DOUBLE_EQ(collector.first[5], (Raw(1005, 0) - Raw(1005, 1)) * 0.5);
    EXPECT_EQ(collector.second[5], collector.first[5]);

    TCollector outside;
    // The wave ends at frame 4409, so this range lies wholly behind it.
    EXPECT_FALSE(ProcessWaveInPasses(nullptr, *m_wave, 0, &TCollector::Function, &outside, EChannelMode::LeftRight,
                                     5000, 6000, 0x1, nullptr, &m_progress, nullptr));
    EXPECT_TRUE(outside.calls.empty()) << "nothing to read: no call";
}

} // namespace
