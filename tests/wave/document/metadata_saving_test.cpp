/*
 * Follows edited metadata from the open wave through undo and redo into the saved file. A block
 * with a title, an artist and a bext text is set within a transaction, then the wave is saved over
 * the file it came from. The result is read twice, by ffprobe and by opening the file as a new
 * wave.
 */
#include "audio/files/registry/audio_file_format_config.h"
#include "audio/formats/riff/riff_chunk_list.h"
#include "support/environment.h"
#include "support/tools.h"
#include "wave/document/saving/save_wave_file.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"

#include <gtest/gtest.h>

namespace {

QByteArray TitledMetaData(const QByteArray& title)
{
    TInfoMap info{{"INAM", title}, {"IART", "The Band"}};
    QByteArray bext = NewBextFixedPart();
    // The text is 11 bytes long and replaces 11, so the fixed part keeps its size and the fields
    // after it stay in place.
    bext.replace(0, 11, "Bext words.");
    return MakeRiffChunk(MakeInfoListData(info), "LIST", "INFO") + MakeRiffChunk(MakeBextChunkData(bext, {}), "bext");
}

QString ProbedTag(const QString& path, const QString& tag)
{
    // These options print the bare value, without section lines or the key; a missing tag gives an
    // empty string.
    const TToolResult probed = RunTool("ffprobe", {"-v", "error", "-show_entries", "format_tags=" + tag, "-of",
                                                   "default=noprint_wrappers=1:nokey=1", path});
    return QString::fromUtf8(probed.output).trimmed();
}

TEST(WaveMetaDataSaving, EditedMetaDataIsOneUndoStepAndReachesTheSavedFile)
{
    const TScratchFolder folder;
    const QString path = folder.Path("tone.wav");
    ASSERT_EQ(
        RunTool("sox", {"-D", "-n", "-r", "8000", "-c", "1", "-b", "16", path, "synth", "0.5", "sine", "440"}).exitCode,
        0);
    const TRef<TWave> wave = TWave::OpenAudioFile(TFileName(path), 0, nullptr, false);
    ASSERT_TRUE(wave);
    EXPECT_TRUE(wave->Content().fileFormat.properties.metadataBlock.isEmpty());
    {
        // The change becomes an undo entry when the transaction leaves the scope, so the history
        // is checked after it.
        const TScopedWaveTransaction transaction(*wave, kMetadataChangedKind);
        TMetaDataProcessFlags switches;
        wave->SetFileMetaData(TitledMetaData("Edited Title"), switches);
    }
    EXPECT_TRUE(wave->IsModified());
    EXPECT_EQ(wave->VersionControl().Repository().Entries().back().label, "Metadata Changed");
    wave->MutableVersionControl().Repository().Undo();
    EXPECT_TRUE(FindRiffChunk(wave->Content().fileFormat.properties.metadataBlock, "LIST", "INFO").isEmpty());
    // Without the redo the save would write the state before the edit.
    wave->MutableVersionControl().Repository().Redo();

    TSaveRequest request{TSaveRequest::kSaveInPlace, {}};
    ASSERT_TRUE(SaveWaveFile(*wave, nullptr, std::make_shared<TAudioFileFormatConfig>(), TFileName(path), request, {},
                             nullptr, false, true, nullptr));
    EXPECT_EQ(ProbedTag(path, "title"), "Edited Title");
    EXPECT_EQ(ProbedTag(path, "artist"), "The Band");
    // 0.5 s at 8000 Hz are 4000 frames: the new chunks have not changed the audio's length.
    EXPECT_EQ(RunTool("sox", {"--i", "-s", path}).output.trimmed(), "4000");

    const TRef<TWave> reopened = TWave::OpenAudioFile(TFileName(path), 0, nullptr, false);
    ASSERT_TRUE(reopened);
    const QByteArray& read = reopened->Content().fileFormat.properties.metadataBlock;
    TInfoMap info;
    ParseInfoListData(FindRiffChunk(read, "LIST", "INFO"), info);
    EXPECT_EQ(info["INAM"], "Edited Title");
    EXPECT_TRUE(FindRiffChunk(read, "bext").startsWith("Bext words."));
}

} // namespace
