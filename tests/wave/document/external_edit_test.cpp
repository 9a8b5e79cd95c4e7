/*
 * Checks the round trip of a wave's selection through an external program, along with writing a
 * frame range to a file and reloading a rendered file. sox makes the source tones and reads the
 * results back independently of the code under test. Tests that need a particular editor overwrite
 * a slot in the shared settings list and put the list back afterwards. Changes to a handed-out
 * file are noticed while the event loop runs, so tests that rewrite one wait with WaitUntil.
 */
#include "audio/files/objects/audio_file.h"
#include "base/files/file.h"
#include "components/dsp/conversion/sample_format.h"
#include "documents/external_editor_setting.h"
#include "support/environment.h"
#include "support/framework/modal_answers.h"
#include "support/tools.h"
#include "support/waiting.h"
#include "wave/document/saving/wave_file_writer.h"
#include "wave/document/wave.h"
#include "wave/document/wave_factory.h"

namespace {

// The tone lasts 0.125 s at 8000 Hz, which is 1000 frames; the selections and lengths in the tests
// rely on that. The option -D turns off dithering, which would add random noise and spoil exact
// comparisons.
QString MakeTone(const TScratchFolder& folder, const QString& name, const QString& frequency, int channels = 2)
{
    const QString path = folder.Path(name);
    const TToolResult made = RunTool("sox", {"-D", "-n", "-r", "8000", "-c", QString::number(channels), "-b", "16",
                                             path, "synth", "0.125", "sine", frequency});
    EXPECT_EQ(made.exitCode, 0) << made.errors.data();
    return path;
}

// Returns sox's raw standard output. Most callers ask for 32-bit floats, but one reads the
// encoding name this way.
QByteArray SoxFloats(const QStringList& arguments)
{
    const TToolResult result = RunTool("sox", arguments);
    EXPECT_EQ(result.exitCode, 0) << result.errors.data();
    return result.output;
}

TEST(WaveRangeWriter, WritesWhatSoxCutsOut)
{
    const TScratchFolder folder;
    const QString source = MakeTone(folder, "source.wav", "440");
    const TRef<TWave> wave = TWave::OpenAudioFile(TFileName(source), 0, nullptr, false);
    const TFileName written(folder.Path("range.wav"));
    int64_t frames = 0;
    // The range includes both ends, so 100 to 599 is 500 frames. Mask 0x2 is the second channel.
    ASSERT_TRUE(WriteWaveRangeToFile(nullptr, *wave, written, kFormatFloat32, frames, {100, 599}, 0x2));
    EXPECT_EQ(frames, 500);

    const QByteArray ours = SoxFloats({"-D", written.ToQString(), "-t", "f32", "-"});
    // sox takes a start and a length where the writer takes a first and last frame, and it counts
    // channels from 1, so "remix 2" matches mask 0x2.
    const QByteArray theirs = SoxFloats({"-D", source, "-t", "f32", "-", "trim", "100s", "500s", "remix", "2"});
    EXPECT_EQ(ours.size(), 500 * 4);
    EXPECT_EQ(ours, theirs);
    // Asked of the file itself, because the conversion to f32 above would hide a file written in
    // another sample format.
    EXPECT_EQ(SoxFloats({"--i", "-e", written.ToQString()}).trimmed(), "Floating Point PCM");
}

TEST(ExternalEdit, TheSavedResultComesBack)
{
    const TScratchFolder folder;
    const TRef<TWave> wave = TWave::OpenAudioFile(TFileName(MakeTone(folder, "take.wav", "440")), 0, nullptr, false);
    wave->SetSelectionStart(100);
    wave->SetSelectionEnd(599);
    ASSERT_EQ(wave->GetSelectedRange(), (TFrameRange{100, 599}));

    auto& editors = TAutoSetting_WaveExternalEditor::Instance().entries;
    const auto before = editors;
    // This program exits at once and leaves the file alone; the test itself plays the editor
    // further down.
    editors[0] = TFileName("/bin/true");
    wave->EditInExternalEditor(0);
    // Put back before the first ASSERT, which returns from the test on failure and would leave the
    // changed slot to later tests.
    editors = before;
    ASSERT_EQ(wave->GetEditedSegments().size(), 1u);
    const QString handedOut = wave->GetEditedSegments().front().tempFile;
    EXPECT_TRUE(QFileInfo(handedOut).fileName().startsWith("sonarix_take")) << handedOut.toStdString();
    // 500 frames of 2 channels at 4 bytes each, 4000 bytes in all.
    EXPECT_EQ(SoxFloats({"-D", handedOut, "-t", "f32", "-"}).size(), 500 * 2 * 4);
    EXPECT_FALSE(wave->IsModified());

    // The editor saves other audio of the same length over the file.
    const QString replacement = MakeTone(folder, "edited.wav", "1000");
    // sox writes to a neighbouring path first, so that the watched file receives a finished result
    // in a single write.
    const TToolResult cut = RunTool(
        "sox", {"-D", replacement, "-b", "32", "-e", "floating-point", handedOut + ".tmp.wav", "trim", "0s", "500s"});
    ASSERT_EQ(cut.exitCode, 0) << cut.errors.data();
    QFile target(handedOut);
    ASSERT_TRUE(target.open(QIODevice::WriteOnly | QIODevice::Truncate));
    target.write(TFile::LoadBytes(TFileName(handedOut + ".tmp.wav")));
    target.close();

    ASSERT_TRUE(WaitUntil([&] { return wave->IsModified(); }));
    // 500 new frames take the place of 500 old ones, so the length stays.
    EXPECT_EQ(wave->GetLength(), 1000);
    EXPECT_EQ(wave->GetEditedSegments().size(), 1u) << "watched again for the next save";
    EXPECT_EQ(wave->GetEditedFileMonitorCount(), 0);
    // Frame 300 lies inside the edited range of 100 to 599, so it has to play from a file other
    // than the first source file.
    const TAbstractAudioFileSegment* inside = wave->Content().segmentLists[0]->SegmentAt(300);
    ASSERT_TRUE(inside);
    EXPECT_NE(inside->file, std::static_pointer_cast<IAudioFile>(wave->GetSourceFiles()[0]));
}

TEST(ExternalEdit, NothingWithoutASelection)
{
    const TScratchFolder folder;
    const TRef<TWave> wave = TWave::OpenAudioFile(TFileName(MakeTone(folder, "plain.wav", "440")), 0, nullptr, false);
    TModalAnswers user;
    user.Click(QMessageBox::Ok);
    wave->EditInExternalEditor(0);
    EXPECT_TRUE(wave->GetEditedSegments().empty());
    ASSERT_FALSE(user.Texts().isEmpty());
    EXPECT_TRUE(user.Texts()[0].contains("First select the audio range"));
}

} // namespace

namespace {

TEST(ExternalEdit, AnEditorThatCannotStartIsReported)
{
    const TScratchFolder folder;
    const TRef<TWave> wave = TWave::OpenAudioFile(TFileName(MakeTone(folder, "take.wav", "440")), 0, nullptr, false);
    // Only the start is set, and that must already count as a selection: the message expected
    // below is about the editor, not about a missing range.
    wave->SetSelectionStart(0);
    auto& editors = TAutoSetting_WaveExternalEditor::Instance().entries;
    const auto before = editors;
    // The file exists but holds plain text, so the failure comes from starting it and not from a
    // missing path.
    editors[1] = TFileName(folder.Write("not-a-program", "text"));
    TModalAnswers user;
    user.Click(QMessageBox::Ok);
    wave->EditInExternalEditor(1);
    editors = before;
    ASSERT_FALSE(user.Texts().isEmpty());
    EXPECT_TRUE(user.Texts()[0].contains("could not be started")) << user.Texts()[0].toStdString();
}

} // namespace

namespace {

TEST(RenderedWaveFile, TheOpenWaveTakesTheNewFile)
{
    const TScratchFolder folder;
    const QString path = MakeTone(folder, "project.wav", "440");
    const TRef<TDocument> document =
        WaveFactory()->OpenDocument(nullptr, TFileName(path), nullptr, false, 0, false, nullptr, nullptr, false);
    auto* wave = qobject_cast<TWave*>(document.get());
    ASSERT_TRUE(wave);
    ASSERT_EQ(wave->GetLength(), 1000);

    // Writes 0.25 s over the same path while the wave is open: 2000 frames in place of 1000.
    ASSERT_EQ(RunTool("sox", {"-D", "-n", "-r", "8000", "-c", "2", "-b", "16", path, "synth", "0.25", "sine", "300"})
                  .exitCode,
              0);
    ReloadRenderedWaveFile(TFileName(path));
    EXPECT_EQ(wave->GetLength(), 2000);
    // No wave has this path open and no file lies there; the call just has to return.
    ReloadRenderedWaveFile(TFileName(folder.Path("other.wav")));
}

} // namespace

namespace {

TEST(ExternalEdit, TenMinutesAreAskedAbout)
{
    // At 1000 Hz, 600000 frames are exactly 600 seconds, and one frame less stays below the limit.
    // For the shorter wave no answer is queued, so a question would fail the test.
    for (const int64_t frames : {int64_t(600000), int64_t(599999)}) {
        const TRef<TWave> wave = TWave::CreateTemporary({}, 0, frames, 1, 1000, 16);
        wave->SetSelectionStart(0);
        TModalAnswers user;
        if (frames == 600000)
            user.Click(QMessageBox::Cancel);
        // Editor 5 names no program, so without the question nothing at all happens.
        wave->EditInExternalEditor(4);
        EXPECT_TRUE(wave->GetEditedSegments().empty());
        EXPECT_EQ(user.Texts().size(), frames == 600000 ? 1 : 0);
        if (!user.Texts().isEmpty())
            EXPECT_TRUE(user.Texts()[0].contains("more than 10 minutes"));
    }
}

} // namespace

namespace {

TEST(ExternalEdit, AResultThatCannotBeReadIsReported)
{
    const TScratchFolder folder;
    const TRef<TWave> wave = TWave::OpenAudioFile(TFileName(MakeTone(folder, "take.wav", "440")), 0, nullptr, false);
    wave->SetSelectionStart(0);
    auto& editors = TAutoSetting_WaveExternalEditor::Instance().entries;
    const auto before = editors;
    editors[0] = TFileName("/bin/true");
    wave->EditInExternalEditor(0);
    editors = before;
    ASSERT_EQ(wave->GetEditedSegments().size(), 1u);

    TModalAnswers user;
    user.Click(QMessageBox::Ok);
    QFile target(wave->GetEditedSegments().front().tempFile);
    ASSERT_TRUE(target.open(QIODevice::WriteOnly | QIODevice::Truncate));
    target.write("not audio");
    target.close();
    // The message is the event to wait for, since a result that cannot be read leaves the wave
    // unmodified.
    ASSERT_TRUE(WaitUntil([&] { return !user.Texts().isEmpty(); }));
    EXPECT_FALSE(wave->IsModified());
    // The entry is dropped here, whereas after a readable result it stays for the next save.
    EXPECT_TRUE(wave->GetEditedSegments().empty());
}

} // namespace
