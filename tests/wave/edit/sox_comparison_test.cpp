/*
 * Runs wave edits and the matching SoX effects on the same input and requires identical 16-bit
 * samples from both. SoX makes the input, the test opens it as a wave, applies one edit and saves
 * a copy, and SoX then decodes that copy to raw samples for the comparison. A single undo followed
 * by another saved copy must give back the samples of the input. The sox program has to be
 * runnable, since it produces the input as well as the expected output.
 */
#include "audio/files/registry/audio_file_format_config.h"
#include "qtx/documents/document.h"
#include "support/environment.h"
#include "support/tools.h"
#include "wave/document/saving/save_wave_file.h"
#include "wave/document/wave.h"
#include "wave/edit/clipboard_edits.h"
#include "wave/edit/sample_edits.h"

#include <QApplication>
#include <QClipboard>

#include <functional>

namespace {

// Two channels that differ, so that a swap or a lost channel shows.
QString MakeInput(const TScratchFolder& folder)
{
    const QString path = folder.Path("in.wav");
    // Half a second at 8000 Hz gives 4000 frames, enough for the cut at 1000 to 1999. The gain of
    // -1 dB keeps the peaks below full scale, so flipping the sign cannot overflow 16 bits. The -D
    // option turns off dither, which would add noise to the samples.
    const TToolResult made = RunTool("sox", {"-D", "-n", "-r", "8000", "-c", "2", "-b", "16", path, "synth", "0.5",
                                             "sine", "440", "sine", "1250", "gain", "-1"});
    // EXPECT is used because the ASSERT macros return without a value and so do not compile in a
    // function that returns one.
    EXPECT_EQ(made.exitCode, 0) << made.errors.data();
    return path;
}

QByteArray Sox(const QStringList& arguments)
{
    const TToolResult result = RunTool("sox", arguments);
    EXPECT_EQ(result.exitCode, 0) << result.errors.data();
    return result.output;
}

QByteArray SamplesOf(const QString& path)
{
    // Headerless output on stdout leaves just sample data, so differences in WAV headers cannot
    // affect the comparison.
    return Sox({"-D", path, "-t", "s16", "-"});
}

void SaveCopy(TWave& wave, const QString& path)
{
    TSaveRequest request{TSaveRequest::kSaveCopy, {}};
    ASSERT_TRUE(SaveWaveFile(wave, nullptr, std::make_shared<TAudioFileFormatConfig>(), TFileName(path), request, {},
                             nullptr, false, true, nullptr));
}

struct TSoxCase {
    const char* name;
    std::function<void(TWave&)> edit;
    QStringList effect;
};

} // namespace

TEST(WaveEditsAgainstSox, EditThenSaveEqualsSoxAndUndoGivesBackTheInput)
{
    const TScratchFolder folder;
    const QString input = MakeInput(folder);
    const TSoxCase cases[] = {
        {"cut",
         [](TWave& wave) {
             // Both ends are included, so this selects 1000 frames, and mask 3 takes both
             // channels.
             wave.SetSelectedRange(1000, 1999, 3, true);
             CutWaveSelection(wave);
         },
         {"trim", "0", "1000s", "=2000s", "-0"}},
        {"reverse",
         [](TWave& wave) {
             ReverseAudio(nullptr, wave, {0, wave.GetLength() - 1, 3});
         },
         {"reverse"}},
        {"invert",
         [](TWave& wave) {
             InvertPhase(nullptr, wave, 0, {0, wave.GetLength() - 1, 3});
         },
         {"vol", "-1"}},
        {"swap",
         [](TWave& wave) {
             SwapStereoChannels(wave, {0, wave.GetLength() - 1, 3});
         },
         {"remix", "2", "1"}},
    };
    for (const TSoxCase& test : cases) {
        SCOPED_TRACE(test.name);
        const TRef<TWave> wave = TWave::OpenAudioFile(TFileName(input), 0, nullptr, false);
        // Counted after opening, so that the check below measures what the edit alone adds.
        // Exactly one new entry means the single Undo further down takes back the whole edit.
        const int entries = wave->VersionControl().Repository().Count();
        test.edit(*wave);
        ASSERT_EQ(wave->VersionControl().Repository().Count(), entries + 1) << "one undoable version";
        const QString edited = folder.Path(QString("%1.wav").arg(test.name));
        SaveCopy(*wave, edited);
        QByteArray expected;
        if (QString(test.name) == "cut") {
            // Frames 1000 to 1999 out: what comes before, then what follows.
            expected = Sox({"-D", input, "-t", "s16", "-", "trim", "0", "1000s"}) +
                       Sox({"-D", input, "-t", "s16", "-", "trim", "2000s"});
        } else {
            expected = Sox(QStringList{"-D", input, "-t", "s16", "-"} + test.effect);
        }
        EXPECT_EQ(SamplesOf(edited), expected);
        if (QString(test.name) == "cut") {
            // The cut also fills the clipboard; its text must name the source file and the first
            // frame of the region.
            const QString text = QApplication::clipboard()->text();
            EXPECT_TRUE(text.contains(input)) << "the copy describes its region of the file to other programs";
            EXPECT_TRUE(text.contains("1000")) << text.toStdString();
        }

        ASSERT_TRUE(wave->MutableVersionControl().Repository().Undo());
        const QString undone = folder.Path(QString("%1-undone.wav").arg(test.name));
        SaveCopy(*wave, undone);
        EXPECT_EQ(SamplesOf(undone), SamplesOf(input));
    }
}
