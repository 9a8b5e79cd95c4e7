/*
 * Checks two services that reach an open wave through the audio file object it shares: passing
 * peak progress on to the wave, and putting a newly rendered file in the place of the one the wave
 * reads. sox makes short tones in a scratch folder, OpenAudioFile turns one into the shared
 * object, and the wave created on it shows the effect.
 */
#include "audio/files/objects/audio_file.h"
#include "audio/files/opening/open_audio_file.h"
#include "audio/files/opening/wave_file_services.h"
#include "base/files/file.h"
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
    // No wave was created on this object, so the update finds nobody to tell and returns false.
    const TAudioFile other;
    EXPECT_FALSE(UpdatePeakFileProgress(other, true, 0.7f));
}

} // namespace

namespace {

TEST(WaveFileServices, ARenderedFileReplacesTheWavesFile)
{
    const TScratchFolder folder;
    const QString original = folder.Path("mix.wav");
    const QString rendered = folder.Path("render.wav");
    ASSERT_EQ(RunTool("sox", {"-n", "-r", "8000", "-c", "1", original, "synth", "0.1", "sine", "440"}).exitCode, 0);
    ASSERT_EQ(RunTool("sox", {"-n", "-r", "8000", "-c", "1", rendered, "synth", "0.25", "sine", "880"}).exitCode, 0);
    folder.Write("render.mrk", "markers");
    const QByteArray renderedBytes = folder.Read("render.wav");

    const std::shared_ptr<TAudioFile> file = OpenAudioFile(TFileName(original), {});
    const TRef<TWave> wave = TWave::CreateFromAudioFile(file, TFileName(original), nullptr, false, nullptr);
    ReplaceWaveAudioFile(*wave, TFileName(rendered));
    // The object opened before the replacement is updated in place: 0.25 s at 8000 Hz gives 2000
    // frames, where the first tone had 800.
    EXPECT_EQ(file->length, 2000);
    EXPECT_EQ(folder.Read("mix.wav"), renderedBytes);
    EXPECT_FALSE(TFile::Exists(TFileName(rendered)));
    EXPECT_EQ(folder.Read("mix.mrk"), "markers");

    ReplaceWaveAudioFile(*wave, TFileName(folder.Path("missing.wav")));
    EXPECT_EQ(file->length, 2000) << "nothing happens without a new file";
}

} // namespace
