/*
 * Checks what a wave decides around saving: whether the marker file alone is enough, whether the
 * save runs synchronously, which names and format it proposes, and how it reverts or restores its
 * state. The tests create short tones with sox in a scratch folder, open them as waves, edit them
 * and compare flags, lengths and file bytes. Audio counts as saved only while the segments still
 * cover the file and the current history entry is the saved one. The preferences are a global
 * object, so tests that change them must put them back.
 */
#include "audio/files/registry/audio_file_format_config.h"
#include "audio/files/registry/file_types.h"
#include "audio/markers/marker.h"
#include "audio/markers/marker_sequence.h"
#include "audio/values/wave_preferences.h"
#include "support/environment.h"
#include "support/tools.h"
#include "wave/document/marker_side_file.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"
#include "wave/document/wave_marker_operations.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

namespace {

// The tone lasts 0.05 s at 8000 Hz, which makes 400 frames in each of two channels; the lengths
// expected below rest on that. If sox fails, the path is still returned, and its error text shows
// up here first.
QString MakeTone(const TScratchFolder& folder, const QString& name)
{
    const QString path = folder.Path(name);
    const TToolResult made =
        RunTool("sox", {"-D", "-n", "-r", "8000", "-c", "2", "-b", "16", path, "synth", "0.05", "sine", "440"});
    EXPECT_EQ(made.exitCode, 0) << made.errors.data();
    return path;
}

// gtest runs TearDown() even when an ASSERT ends a test early, so a preference switched in one
// test cannot reach the next, and the tests on this fixture need no reset of their own.
class WaveSaving : public ::testing::Test {
protected:
    void TearDown() override { gWavePreferences = TWavePreferences(); }
};

TEST_F(WaveSaving, MarkersAloneOnlyWhileTheAudioIsWhatWasSaved)
{
    const TScratchFolder folder;
    const TRef<TWave> wav = TWave::OpenAudioFile(TFileName(MakeTone(folder, "take.wav")), 0, nullptr, false);
    EXPECT_TRUE(wav->IsAudioUnchangedSinceSave());
    EXPECT_FALSE(wav->CanSaveMarkersOnly()) << "a WAV file carries its markers in chunks";
    gWavePreferences.writeRiffMarkers = false;
    gWavePreferences.writeBwfMarkers = false;
    EXPECT_TRUE(wav->CanSaveMarkersOnly());

    AddWaveMarker(*wav, 10, EMarkerType::kLoopStart, nullptr, {}, {});
    EXPECT_FALSE(wav->CanSaveMarkersOnly()) << "loop markers go into the file";

    // The audio changes while the files stay as they are.
    const TRef<TWave> edited = TWave::OpenAudioFile(TFileName(MakeTone(folder, "edit.wav")), 0, nullptr, false);
    // Both channels lose frames 0 to 9 and so stay equally long. The marker preferences are still
    // off, which leaves the changed audio as the reason for the refusal.
    for (int channel = 0; channel < 2; ++channel)
        TAudioSegmentList::RemoveRange(edited->GetChannelSegmentListForEdit(channel), 0, 9);
    EXPECT_FALSE(edited->IsAudioUnchangedSinceSave());
    EXPECT_FALSE(edited->CanSaveMarkersOnly());
}

TEST_F(WaveSaving, AnUndoneEditIsNotTheSavedAudio)
{
    const TScratchFolder folder;
    gWavePreferences.writeRiffMarkers = false;
    gWavePreferences.writeBwfMarkers = false;
    const TRef<TWave> wave = TWave::OpenAudioFile(TFileName(MakeTone(folder, "take.wav")), 0, nullptr, false);
    {
        TScopedWaveTransaction transaction(*wave, kAudioSilencedKind);
        for (int channel = 0; channel < 2; ++channel)
            TAudioSegmentList::RemoveRange(wave->GetChannelSegmentListForEdit(channel), 0, 9);
    }
    // As after a save of the edit: its entry is the saved one.
    TWaveVersionControl& versions = wave->MutableVersionControl();
    // Only the saved id moves; nothing is written, so take.wav keeps its 400 frames. The two
    // conditions now disagree in both directions: after Undo() the segments match the file but the
    // entry is not the saved one, after Redo() the entry is the saved one but 10 frames are
    // missing. Both must count as changed.
    versions.SetSavedEntryId(versions.CurrentEntryId());
    ASSERT_TRUE(versions.Repository().Undo());

    // The undone audio covers the whole file again, but the file holds the edit: only a full save is right.
    EXPECT_FALSE(wave->IsAudioUnchangedSinceSave());
    EXPECT_FALSE(wave->CanSaveMarkersOnly());
    ASSERT_TRUE(versions.Repository().Redo());
    EXPECT_FALSE(wave->IsAudioUnchangedSinceSave()) << "the files still hold the audio before the edit";
}

TEST_F(WaveSaving, SynchronousUnlessSavingInTheBackground)
{
    const TRef<TWave> wave = TWave::CreateTemporary({}, 0, 100, 2, 44100, 16);
    EXPECT_TRUE(wave->DefaultSaveFlag());
    gWavePreferences.backgroundFileSaving = true;
    EXPECT_FALSE(wave->DefaultSaveFlag());
}

} // namespace

namespace {

TEST(WaveTitles, DisplayNameAndQuestion)
{
    const TScratchFolder folder;
    const TRef<TWave> wave = TWave::OpenAudioFile(TFileName(MakeTone(folder, "take.wav")), 0, nullptr, false);
    EXPECT_EQ(wave->GetDisplayName(0), "take");
    EXPECT_EQ(wave->GetDisplayName(0x07), "take.wav");
    wave->SetModifiedFlag(true);
    EXPECT_EQ(wave->GetDisplayName(0x07), "take.wav *");
    // The modified flag set above stays on, so the missing star can only come from the clipboard
    // state.
    wave->SetClipboard(true);
    EXPECT_EQ(wave->GetDisplayName(0x07), "take.wav") << "the clipboard shows no modification";
    EXPECT_TRUE(wave->GetSaveQuestion(0).startsWith("\"take.wav ("));
    EXPECT_TRUE(wave->GetSaveQuestion(0).endsWith("\nDo you want to save this Audio File before closing it?"));
    EXPECT_TRUE(wave->GetFileInformation(false).contains("Microsoft Wave"));
}

} // namespace

namespace {

TEST(WaveDocument, MementoRestoresSelectionChannelsAndCursor)
{
    const TRef<TWave> wave = TWave::CreateTemporary({}, 0, 1000, 2, 44100, 16);
    // The mask 2 has only bit 1 set and so stands for the second channel. The other wave starts
    // with a different mask, which is why the first restore has to emit the channel signal once.
    wave->SetSelectedRange(10, 20, 2, true);
    wave->SetCursorPosition(15, 0);
    const std::shared_ptr<TDocMemento> memento = wave->SaveState();

    const TRef<TWave> other = TWave::CreateTemporary({}, 0, 1000, 2, 44100, 16);
    QSignalSpy channels(other.get(), &TWave::signalNewCursorChannel);
    ASSERT_TRUE(other->RestoreState(memento));
    EXPECT_EQ(other->GetSelectedRange(), TFrameRange(10, 20));
    EXPECT_EQ(other->GetEffectiveChannelMask(), 2u);
    EXPECT_EQ(other->GetCursorPosition(), 15);
    EXPECT_EQ(channels.count(), 1);
    ASSERT_TRUE(other->RestoreState(memento));
    EXPECT_EQ(channels.count(), 1) << "the same mask again is no change";
    EXPECT_FALSE(other->RestoreState(nullptr));
}

TEST(WaveDocument, RevertReloadsTheFiles)
{
    const TScratchFolder folder;
    const TRef<TWave> wave = TWave::OpenAudioFile(TFileName(MakeTone(folder, "take.wav")), 0, nullptr, false);
    wave->Revert(false);
    EXPECT_EQ(wave->GetLength(), 400) << "nothing to revert: nothing asked, nothing changed";
    {
        // The range includes both ends, so 100 of the 400 frames go and 300 are left. A plain undo
        // would also bring back 400; the history check below tells a reload from that.
        TScopedWaveTransaction transaction(*wave, kCutKind);
        for (int channel = 0; channel < 2; ++channel)
            TAudioSegmentList::RemoveRange(wave->GetChannelSegmentListForEdit(channel), 0, 99);
    }
    ASSERT_TRUE(wave->IsModified());
    wave->Revert(true);
    EXPECT_EQ(wave->GetLength(), 400);
    EXPECT_FALSE(wave->IsModified());
    // One entry means that the history starts anew with the loaded files, without the cut.
    EXPECT_EQ(wave->VersionControl().Repository().Count(), 1);
    EXPECT_TRUE(wave->HasFileName(TFileName(folder.Path("take.wav"))));
    EXPECT_FALSE(wave->HasFileName(TFileName(folder.Path("Take.wav"))));
}

} // namespace

namespace {

TEST(WaveSavingFormat, TheWavesOwnFormatByDefault)
{
    const TScratchFolder folder;
    const TRef<TWave> wave = TWave::OpenAudioFile(TFileName(MakeTone(folder, "take.wav")), 0, nullptr, false);
    const auto format = std::dynamic_pointer_cast<TAudioFileFormatConfig>(wave->GetDefaultFileFormat({}, false));
    ASSERT_TRUE(format);
    EXPECT_EQ(format->fileType, EFileType::Wav);
    EXPECT_EQ(format->sampleRate, 8000);
    EXPECT_EQ(format->bits, 16);
    EXPECT_EQ(format->channelChoice, EChannelChoice::FollowSource);
    // AdjustFileName() changes its argument in place, so other.aif has to be a variable here.
    TFileName name(folder.Path("other.aif"));
    EXPECT_TRUE(wave->AdjustFileName(name, format));
    EXPECT_EQ(QFileInfo(name.ToQString()).fileName(), "other.wav");
}

} // namespace

namespace {

TEST(WaveSavingMarkers, OnlyTheMarkerFileWhenOnlyMarkersChanged)
{
    const TScratchFolder folder;
    gWavePreferences.writeRiffMarkers = false;
    gWavePreferences.writeBwfMarkers = false;
    const QString path = MakeTone(folder, "take.wav");
    const QByteArray audio = folder.Read("take.wav");
    const TRef<TWave> wave = TWave::OpenAudioFile(TFileName(path), 0, nullptr, false);
    {
        TScopedWaveTransaction transaction(*wave, kNewMarkerKind);
        // One marker lacks a name and has a two-line comment, the other is temporary, which covers
        // the * for an empty name, the escaping and the skipping. The transaction makes the wave
        // modified.
        wave->MutableMarkers().InsertMarker(MakeRef<TMarker>(QString(), "first\r\nsecond", 100, EMarkerType::kGeneric));
        wave->MutableMarkers().InsertMarker(MakeRef<TMarker>("temp", QString(), 200, EMarkerType::kTemporary));
    }
    ASSERT_TRUE(wave->IsModified());
    EXPECT_EQ(wave->Save(nullptr, {}, false, true, false), 0);
    EXPECT_FALSE(wave->IsModified());
    EXPECT_EQ(folder.Read("take.wav"), audio) << "the audio file stays as it was";
    const QByteArray markers = folder.Read("take.mrk");
    EXPECT_TRUE(markers.startsWith("Markers")) << markers.constData();
    EXPECT_TRUE(markers.contains("Name8=*"));
    EXPECT_TRUE(markers.contains("Pos=100"));
    EXPECT_TRUE(markers.contains("Comment8=first\\r\\nsecond")) << "one line, the breaks escaped";
    EXPECT_FALSE(markers.contains("Pos=200")) << "temporary markers are not written";
    // No fixture resets the preferences in this suite, so the test does it itself.
    gWavePreferences = TWavePreferences();
}

} // namespace

namespace {

TEST(WaveSavingMarkers, TheMarkerFileReadsBack)
{
    const TScratchFolder folder;
    const QString path = MakeTone(folder, "take.wav");
    TMarkerSequence markers;
    const TRef<TMarker> start = markers.InsertMarker(MakeRef<TMarker>("", "a\r\nb", 10, EMarkerType::kRegionStart));
    const TRef<TMarker> end = markers.InsertMarker(MakeRef<TMarker>("*", QString(), 90, EMarkerType::kRegionEnd));
    // The region ends refer to each other by id, so the links can be set only after both markers
    // have been inserted.
    start->Detach().rightId = end->Id();
    end->Detach().leftId = start->Id();
    // The shift binds tighter than the |, so this joins the 63 low bits with bit 63 and sets all
    // 64: the largest mask that the file has to carry.
    start->Detach().channelMask = ~uint64_t(0) >> 1 | (uint64_t(1) << 63);
    ASSERT_TRUE(WriteMarkerFile(&markers, TFileName(path)));

    const TRef<TWave> wave = TWave::OpenAudioFile(TFileName(path), 0, nullptr, false);
    ASSERT_TRUE(ReadMarkerFile(*wave));
    const TMarkerSequence& read = wave->GetMarkers();
    ASSERT_EQ(read.Count(), 2);
    EXPECT_EQ(read.At(0).Position(), 10);
    EXPECT_EQ(read.At(0).Name(), "");
    EXPECT_EQ(read.At(0).Data().comment, "a\r\nb");
    EXPECT_EQ(read.At(0).Data().channelMask, ~uint64_t(0)) << "the top bit survives";
    EXPECT_EQ(read.At(0).Data().rightId, end->Id());
    EXPECT_EQ(read.At(1).Name(), "") << "a name of one \"*\" reads back empty";
    EXPECT_EQ(read.At(1).Data().leftId, start->Id());

    // take.mrk still exists from the first write, so its absence at the end shows that
    // WriteMarkerFile() deleted it, and it reports that as success.
    TMarkerSequence temporary;
    temporary.InsertMarker(MakeRef<TMarker>("t", QString(), 5, EMarkerType::kTemporary));
    ASSERT_TRUE(WriteMarkerFile(&temporary, TFileName(path)));
    EXPECT_FALSE(QFile::exists(folder.Path("take.mrk"))) << "nothing to write removes the file";
}

} // namespace

namespace {

TEST(WaveDocument, RenameExtensionsAreThoseOfTheFileType)
{
    InitAudioFileFormat();
    const TScratchFolder folder;
    const TRef<TWave> wave = TWave::OpenAudioFile(TFileName(MakeTone(folder, "take.wav")), 0, nullptr, false);
    QList<QByteArray> extensions;
    ASSERT_TRUE(wave->GetRenameExtensions(extensions, false));
    EXPECT_TRUE(extensions.contains("wav"));
    EXPECT_FALSE(extensions.contains("aif"));
    QList<QByteArray> none;
    EXPECT_FALSE(TWave::CreateTemporary({}, 0, 10, 1, 8000, 16)->GetRenameExtensions(none, false));
}

} // namespace

namespace {

// Raw 16-bit output has no header, so its size is frames times channels times 2 bytes, and files
// with different chunks but the same audio compare equal.
QByteArray SoxSamples(const QString& path)
{
    const TToolResult result = RunTool("sox", {"-D", path, "-t", "s16", "-"});
    EXPECT_EQ(result.exitCode, 0) << result.errors.data();
    return result.output;
}

// After the undo the segments cover the whole old audio again while take.wav already holds the cut
// one. Taking the markers-only path at that point would leave 300 frames in the file although the
// wave shows 400.
TEST_F(WaveSaving, SavingAfterAnUndoWritesTheUndoneAudio)
{
    const TScratchFolder folder;
    // Without chunk markers the markers-only shortcut is open, as for AIFF files.
    gWavePreferences.writeRiffMarkers = false;
    gWavePreferences.writeBwfMarkers = false;
    const QString path = MakeTone(folder, "take.wav");
    const QByteArray original = SoxSamples(path);
    const TRef<TWave> wave = TWave::OpenAudioFile(TFileName(path), 0, nullptr, false);
    {
        TScopedWaveTransaction transaction(*wave, kCutKind);
        for (int channel = 0; channel < 2; ++channel)
            TAudioSegmentList::RemoveRange(wave->GetChannelSegmentListForEdit(channel), 0, 99);
    }
    ASSERT_EQ(wave->Save(nullptr, {}, false, true, false), 0);
    ASSERT_EQ(SoxSamples(path).size(), 300 * 2 * 2);

    // Back before the cut: the save is a step of its own, so it takes two undos.
    TVersionRepository& history = wave->MutableVersionControl().Repository();
    // The loop does not depend on how many steps a save adds. Reaching 400 frames again requires
    // the old audio to outlive the overwriting of its file.
    while (history.CanUndo())
        ASSERT_TRUE(history.Undo());
    ASSERT_EQ(wave->GetLength(), 400);
    ASSERT_TRUE(wave->IsModified());
    ASSERT_EQ(wave->Save(nullptr, {}, false, true, false), 0);
    EXPECT_EQ(SoxSamples(path), original) << "the undone audio is in the file again";
    EXPECT_FALSE(wave->IsModified());
}

} // namespace
