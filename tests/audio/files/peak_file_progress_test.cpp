/*
 * Opens a short generated tone, makes a wave from it and checks that progress reported for the
 * audio file arrives at that wave.
 */
#include "audio/files/objects/audio_file.h"
#include "audio/files/opening/open_audio_file.h"
#include "audio/files/opening/peak_file_progress.h"
#include "support/environment.h"
#include "support/tools.h"
#include "wave/document/wave.h"

namespace {

TEST(PeakFileProgress, ReachesTheWaveThatReadsTheFile)
{
    const TScratchFolder folder;
    const QString path = folder.Path("tone.wav");
    ASSERT_EQ(RunTool("sox", {"-n", "-r", "8000", "-c", "1", path, "synth", "0.1", "sine", "440"}).exitCode, 0);
    const std::shared_ptr<TAudioFile> file = OpenAudioFile(TFileName(path), {});
    const TRef<TWave> wave = TWave::CreateFromAudioFile(file, TFileName(path), nullptr, false, nullptr);
    ASSERT_TRUE(wave);
    EXPECT_TRUE(UpdatePeakFileProgress(*file, true, 0.5f));
    EXPECT_EQ(wave->GetPeakProgress(), 0.5f);
    // No wave was made from this object, so there is nothing to update and the call returns false.
    const TAudioFile other;
    EXPECT_FALSE(UpdatePeakFileProgress(other, true, 0.7f));
}

} // namespace
