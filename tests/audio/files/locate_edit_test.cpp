/*
 * Opens a generated two-channel tone as a wave, collects the segment ids at the cursor and looks
 * up the version in the history that brought them.
 */
#include "audio/files/history/locate_edit.h"
#include "audio/files/opening/open_audio_file.h"
#include "support/environment.h"
#include "support/tools.h"
#include "wave/document/wave.h"

namespace {

TEST(LocateEdit, TheAudioAtTheCursorCameWithTheFirstVersion)
{
    const TScratchFolder folder;
    const QString path = folder.Path("tone.wav");
    ASSERT_EQ(RunTool("sox", {"-n", "-r", "8000", "-c", "2", path, "synth", "0.1", "sine", "440"}).exitCode, 0);
    const TRef<TWave> wave =
        TWave::CreateFromAudioFile(OpenAudioFile(TFileName(path), {}), TFileName(path), nullptr, false, nullptr);
    ASSERT_TRUE(wave);

    const std::vector<uint64_t> ids = CollectLocateIds(*wave);
    ASSERT_EQ(ids.size(), 2u) << "one segment per channel at the cursor";
    EXPECT_EQ(ids[0], wave->Content().segmentLists[0]->First()->id);
    // The result is an index into the history: 0 for the first version if the repository holds
    // any, otherwise -1.
    EXPECT_EQ(LocateEditInHistory(*wave, ids), wave->VersionControl().Repository().Count() > 0 ? 0 : -1);
    // An empty list matches nothing, and neither does an id far from those in use.
    EXPECT_EQ(LocateEditInHistory(*wave, {}), -1);
    EXPECT_EQ(LocateEditInHistory(*wave, {ids[0] + 1000000}), -1);
}

} // namespace
