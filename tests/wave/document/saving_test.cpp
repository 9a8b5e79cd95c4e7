/*
 * Runs whole saves of waves, in the foreground and on the saving thread, and compares the written
 * files with what sox or ffprobe makes of them. A typical test creates a tone, works out the
 * expected samples, cuts the wave, saves it through a helper and then checks files, modified flag,
 * sources and history. Others inject file faults, suspend or cancel the background task, or swap
 * the plugin table. Warnings, plugins and the task list belong to the whole process, so tests
 * restore them or wait until they are idle.
 */
#include "audio/files/objects/audio_file.h"
#include "audio/files/registry/audio_file_format_config.h"
#include "audio/files/registry/fio_plugin.h"
#include "audio/files/registry/fio_registry.h"
#include "audio/markers/marker_types.h"
#include "base/files/file.h"
#include "base/threads/vital_messages.h"
#include "qtx/application/application.h"
#include "qtx/application/gui_application.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"
#include "qtx/documents/document.h"
#include "qtx/tool/background_tasks/background_task_window.h"
#include "qtx/tool/background_tasks/thread_controller_model.h"
#include "support/environment.h"
#include "support/file_faults.h"
#include "support/tools.h"
#include "support/waiting.h"
#include "wave/document/opening/open_wave.h"
#include "wave/document/saving/audio_file_saving_thread.h"
#include "wave/document/saving/save_wave_file.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"
#include "wave/document/wave_marker_operations.h"

#include <QDir>
#include <QSignalSpy>
#include <QTableView>

namespace {

// Half a second at 8000 Hz gives 4000 frames per channel, the length from which the cuts and byte
// counts below start. Tests with several tones pass different frequencies, so that mixed-up
// contents show.
QString MakeTone(const TScratchFolder& folder, const QString& name, const QString& frequency, int channels)
{
    const QString path = folder.Path(name);
    const TToolResult made = RunTool("sox", {"-D", "-n", "-r", "8000", "-c", QString::number(channels), "-b", "16",
                                             path, "synth", "0.5", "sine", frequency});
    EXPECT_EQ(made.exitCode, 0) << made.errors.data();
    return path;
}

// The samples of a file as sox reads them, as 16-bit integers.
QByteArray SoxSamples(const QString& path)
{
    const TToolResult result = RunTool("sox", {"-D", path, "-t", "s16", "-"});
    EXPECT_EQ(result.exitCode, 0) << result.errors.data();
    return result.output;
}

// What sox makes of the file with the frames from..to of every channel cut out.
QByteArray SoxCut(const QString& path, int from, int to)
{
    // trim copies from 0, stops after "from" samples and goes on at the absolute position to + 1.
    // For 1000 and 1999 that keeps samples 0 to 999 and 2000 to 3999, 3000 in all, so the
    // reference is made without the code under test.
    const TToolResult result = RunTool(
        "sox", {"-D", path, "-t", "s16", "-", "trim", "0", QString("%1s").arg(from), QString("=%1s").arg(to + 1)});
    EXPECT_EQ(result.exitCode, 0) << result.errors.data();
    return result.output;
}

// Both ends are included: 1000 to 1999 removes 1000 frames from each channel. The transaction ends
// with the function, so the caller finds a modified wave with the cut as one undo step.
void CutFrames(TWave& wave, int64_t from, int64_t to)
{
    const TScopedWaveTransaction transaction(wave, kCutKind);
    for (int channel = 0; channel < wave.GetChannelCount(); ++channel)
        TAudioSegmentList::RemoveRange(wave.GetChannelSegmentListForEdit(channel), from, to);
}

std::shared_ptr<const TAudioFileFormatConfig> WavFormat()
{
    return std::make_shared<TAudioFileFormatConfig>();
}

bool SaveInForeground(TWave& wave, const TFileName& target, int kind)
{
    TSaveRequest request{kind, {}};
    return SaveWaveFile(wave, nullptr, WavFormat(), target, request, {}, nullptr, false, true, nullptr);
}

// Waits for the thread, so that the caller can check files and wave at once, as after a foreground
// save.
bool SaveInBackground(TWave& wave, const TFileName& target, int kind)
{
    if (!TAudioFileSavingThread::StartSave(wave, WavFormat(), target, TSaveRequest{kind, {}}))
        return false;
    return TAudioFileSavingThread::WaitForSaves(wave);
}

// The two files as the channels of one wave, as a multi-file open makes it.
TRef<TWave> OpenDualMonoWave(const TFileName& left, const TFileName& right)
{
    // The Begin and End calls bracket both opens, and the second has to hand back the wave of the
    // first with a channel added. Otherwise the result is null, which callers must check.
    BeginMultiFileWaveOpen();
    const TRef<TWave> first = OpenWaveFromAudioFile(nullptr, left, 0, false, nullptr, false);
    const TRef<TWave> merged = OpenWaveFromAudioFile(nullptr, right, 0, false, nullptr, true);
    EndMultiFileWaveOpen();
    return merged == first && merged->GetChannelCount() == 2 ? merged : TRef<TWave>();
}

using TSave = bool (*)(TWave&, const TFileName&, int);

// Keeps the warnings out of message boxes: the tests read them from the signal.
class TQuietWarnings {
public:
    TQuietWarnings()
    {
        TApplication* application = TApplication::GetInstance();
        QObject::disconnect(application, &TApplication::signalWarnUser, application, &TApplication::_WarnUser);
    }
    // Makes the connection again, as a queued one. Two guards alive at once would each do so, and
    // a warning would then be shown twice, so use one at a time.
    ~TQuietWarnings()
    {
        TApplication* application = TApplication::GetInstance();
        QObject::connect(application, &TApplication::signalWarnUser, application, &TApplication::_WarnUser,
                         Qt::QueuedConnection);
    }
    TQuietWarnings(const TQuietWarnings&) = delete;
    TQuietWarnings& operator=(const TQuietWarnings&) = delete;
};

// The parameter true selects the background save, false the foreground one. gtest makes a new
// fixture object for each test, so m_quiet covers exactly one test. Save() returns a function
// pointer, hence the double parentheses in the calls.
class WaveFileSaving : public ::testing::TestWithParam<bool> {
protected:
    const TQuietWarnings m_quiet;
    TSave Save() const { return GetParam() ? SaveInBackground : SaveInForeground; }
};

TEST_P(WaveFileSaving, SavingInPlaceWritesTheEditAndBecomesTheSavedVersion)
{
    const TScratchFolder folder;
    const QString path = MakeTone(folder, "tone.wav", "440", 2);
    const QByteArray expected = SoxCut(path, 1000, 1999);
    const TRef<TWave> wave = TWave::OpenAudioFile(TFileName(path), 0, nullptr, false);
    CutFrames(*wave, 1000, 1999);
    ASSERT_TRUE(wave->IsModified());

    QSignalSpy done(wave.get(), &TWave::signalOperationDone);
    ASSERT_TRUE(Save()(*wave, TFileName(path), TSaveRequest::kSaveInPlace));
    EXPECT_EQ(SoxSamples(path), expected);
    EXPECT_FALSE(wave->IsModified());
    ASSERT_FALSE(done.isEmpty());
    EXPECT_TRUE(done.first().first().toString().startsWith("File saved in "));
    const TVersionRepository& history = wave->VersionControl().Repository();
    // The save adds a history entry of its own on top of the cut. Two undos are therefore needed
    // below: the first goes back behind the save, the second behind the cut, and 3000 frames
    // become 4000 again.
    EXPECT_EQ(history.Entries().back().label, "Audio File Rewritten");
    EXPECT_EQ(wave->GetSourceFiles().first()->GetFileName(), TFileName(path));

    // The history still plays the audio that the file held before.
    wave->MutableVersionControl().Repository().Undo();
    wave->MutableVersionControl().Repository().Undo();
    EXPECT_EQ(wave->GetLength(), 4000);
    EXPECT_TRUE(wave->IsModified());
    ASSERT_TRUE(Save()(*wave, TFileName(path), TSaveRequest::kSaveInPlace));
    EXPECT_EQ(SoxSamples(path).size(), 4000 * 2 * 2) << "the undone audio is what was saved";
}

// The three lambdas prepare a round, save, and check the outcome. Each round starts from a fresh
// copy, because an earlier one may have replaced tone.wav. The target may hold the old bytes or
// the complete new audio but no mixture, and the wave counts as saved only if the save reports
// success.
TEST_P(WaveFileSaving, EveryFailingFileOperationLeavesTheTargetWhole)
{
    const TScratchFolder folder;
    const QString original = MakeTone(folder, "original.wav", "330", 2);
    const QString path = folder.Path("tone.wav");
    const QByteArray oldBytes = TFile::LoadBytes(TFileName(original));
    const QByteArray newSamples = SoxCut(original, 500, 1499);
    TRef<TWave> wave;
    QSignalSpy* warnings = nullptr;
    std::unique_ptr<QSignalSpy> spy;

    const int faults = ForEachFileFault(
        {},
        [&] {
            wave.reset();
            TFile::Remove(TFileName(path), false);
            TFile::Copy(TFileName(original), TFileName(path), false, true);
            wave = TWave::OpenAudioFile(TFileName(path), 0, nullptr, false);
            CutFrames(*wave, 500, 1499);
            spy = std::make_unique<QSignalSpy>(TApplication::GetInstance(), &TApplication::signalWarnUser);
            warnings = spy.get();
        },
        [&] { return Save()(*wave, TFileName(path), TSaveRequest::kSaveInPlace); },
        [&](bool succeeded) {
            const QByteArray bytes = TFile::LoadBytes(TFileName(path));
            if (succeeded) {
                EXPECT_EQ(SoxSamples(path), newSamples);
                EXPECT_FALSE(wave->IsModified());
            } else {
                // Once the new file is in place, a failure to read it back still leaves it whole.
                EXPECT_TRUE(bytes == oldBytes || SoxSamples(path) == newSamples) << "wholly old or wholly new";
                EXPECT_TRUE(wave->IsModified());
                EXPECT_FALSE(warnings->isEmpty()) << "a failure is told";
                EXPECT_EQ(wave->GetLength(), 3000) << "the wave keeps its edit";
            }
            // What the history kept of the old file goes with the wave.
            wave.reset();
            // Objects released with deleteLater() go only when this event is delivered. Without
            // the call, files that depend on them could still be in the folder when it is listed.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            const QStringList left = QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden);
            // The two are original.wav and tone.wav. QDir::Hidden makes the count include
            // leftovers whose names start with a dot.
            EXPECT_EQ(left.size(), 2) << left.join(", ").toStdString();
        });
    // Guards against a run in which hardly a fault was injected and the failure branch was hardly
    // tried.
    EXPECT_GT(faults, 5);
}

// The save is given only the left name but has to write both source files. A fault between the two
// replacements must not leave a new left channel beside an old right one, so the two comparisons
// with the old bytes have to agree.
TEST_P(WaveFileSaving, SplitMonoChannelsAreReplacedTogether)
{
    const TScratchFolder folder;
    const QString leftOriginal = MakeTone(folder, "orig.L.wav", "330", 1);
    const QString rightOriginal = MakeTone(folder, "orig.R.wav", "550", 1);
    const QString left = folder.Path("take.L.wav");
    const QString right = folder.Path("take.R.wav");
    const QByteArray oldLeft = TFile::LoadBytes(TFileName(leftOriginal));
    const QByteArray oldRight = TFile::LoadBytes(TFileName(rightOriginal));
    const QByteArray newLeft = SoxCut(leftOriginal, 100, 199);
    const QByteArray newRight = SoxCut(rightOriginal, 100, 199);
    TRef<TWave> wave;

    ForEachFileFault(
        {},
        [&] {
            wave.reset();
            for (const auto& [from, to] : {std::pair(leftOriginal, left), std::pair(rightOriginal, right)}) {
                TFile::Remove(TFileName(to), false);
                TFile::Copy(TFileName(from), TFileName(to), false, true);
            }
            wave = OpenDualMonoWave(TFileName(left), TFileName(right));
            ASSERT_TRUE(wave);
            CutFrames(*wave, 100, 199);
        },
        [&] { return Save()(*wave, TFileName(left), TSaveRequest::kSaveInPlace); },
        [&](bool succeeded) {
            const bool leftOld = TFile::LoadBytes(TFileName(left)) == oldLeft;
            const bool rightOld = TFile::LoadBytes(TFileName(right)) == oldRight;
            EXPECT_EQ(leftOld, rightOld) << "both files or neither";
            if (succeeded) {
                EXPECT_FALSE(leftOld);
                EXPECT_EQ(SoxSamples(left), newLeft);
                EXPECT_EQ(SoxSamples(right), newRight);
            }
            EXPECT_EQ(wave->IsModified(), !succeeded);
        });
}

TEST_P(WaveFileSaving, SavingUnderANameThatDiffersOnlyInCaseKeepsBoth)
{
    const TScratchFolder folder;
    // On a case-sensitive file system these are two files, told apart by 440 and 660 Hz. A name
    // comparison that ignored case would take the new target for the wave's own source.
    const QString lower = MakeTone(folder, "a.wav", "440", 1);
    const QString upper = MakeTone(folder, "A.wav", "660", 1);
    const QByteArray upperBefore = SoxSamples(upper);
    const TRef<TWave> wave = TWave::OpenAudioFile(TFileName(upper), 0, nullptr, false);
    ASSERT_TRUE(Save()(*wave, TFileName(lower), TSaveRequest::kSaveNew));
    EXPECT_EQ(SoxSamples(lower), upperBefore);
    EXPECT_EQ(SoxSamples(upper), upperBefore);
}

TEST_P(WaveFileSaving, MarkersGoToTheMarkerFileOfTheWrittenFile)
{
    const TScratchFolder folder;
    const QString path = MakeTone(folder, "tone.wav", "440", 1);
    const TRef<TWave> wave = TWave::OpenAudioFile(TFileName(path), 0, nullptr, false);
    {
        const TScopedWaveTransaction transaction(*wave, kNewMarkerKind);
        AddWaveMarker(*wave, 1234, EMarkerType::kGeneric, nullptr, "Chorus", {});
    }
    const TFileName copy(folder.Path("copy.wav"));
    // kSaveCopy writes the file without tying the document to it, so the wave stays modified and
    // keeps tone.wav as its source. The marker file follows the written name: copy.wav gives
    // copy.mrk.
    ASSERT_TRUE(Save()(*wave, copy, TSaveRequest::kSaveCopy));
    EXPECT_TRUE(wave->IsModified()) << "a copy leaves the document as it was";
    EXPECT_EQ(wave->GetSourceFiles().first()->GetFileName(), TFileName(path));
    const QByteArray markers = TFile::LoadBytes(TFileName(folder.Path("copy.mrk")));
    EXPECT_TRUE(markers.contains("Chorus")) << markers.data();
    EXPECT_TRUE(markers.contains("Pos=1234")) << markers.data();
}

TEST_P(WaveFileSaving, WriteProtectedTargetIsRefused)
{
    const TScratchFolder folder;
    const QString path = MakeTone(folder, "locked.wav", "440", 1);
    const QByteArray before = TFile::LoadBytes(TFileName(path));
    const TRef<TWave> wave = TWave::OpenAudioFile(TFileName(path), 0, nullptr, false);
    CutFrames(*wave, 0, 99);
    // Despite the method's name, the call with true puts the protection on: the save after it is
    // expected to be refused as write-protected.
    TFile::SetWritable(TFileName(path), true);
    QSignalSpy warnings(TApplication::GetInstance(), &TApplication::signalWarnUser);
    EXPECT_FALSE(Save()(*wave, TFileName(path), TSaveRequest::kSaveInPlace));
    ASSERT_FALSE(warnings.isEmpty());
    EXPECT_TRUE(warnings.first().first().toString().contains("is write-protected"));
    EXPECT_EQ(TFile::LoadBytes(TFileName(path)), before);
    EXPECT_TRUE(wave->IsModified());
    TFile::SetWritable(TFileName(path));
}

// A bits value of 0 fixes no depth and turns followBits on, as for MP3 and Ogg Vorbis below; 16 or
// 24 turns it off. Reset() comes first so that it cannot take these fields back, Resolve() last so
// that it sees the final values.
std::shared_ptr<TAudioFileFormatConfig> FormatOf(EFileType type, int bits = 0)
{
    if (GetFioPlugins().empty())
        InitFioPlugins();
    auto format = std::make_shared<TAudioFileFormatConfig>();
    format->Reset(type);
    format->bits = bits;
    format->followBits = bits == 0;
    format->Resolve();
    return format;
}

bool SaveAs(TWave& wave, const std::shared_ptr<TAudioFileFormatConfig>& format, const TFileName& target,
            bool background)
{
    const TSaveRequest request{TSaveRequest::kSaveNew, {}};
    if (background) {
        return TAudioFileSavingThread::StartSave(wave, format, target, request) &&
               TAudioFileSavingThread::WaitForSaves(wave);
    }
    TSaveRequest options = request;
    return SaveWaveFile(wave, nullptr, format, target, options, {}, nullptr, false, true, nullptr);
}

// Channels, rate and frames as ffprobe reads them from the headers.
QString Probe(const QString& path)
{
    // With p=0 the csv output holds just the values, and ffprobe prints them in its own order, not
    // in that of the request: a stereo tone gives "8000,2", rate first.
    const TToolResult probe = RunTool("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                                  "stream=channels,sample_rate", "-of", "csv=p=0", path});
    return QString::fromUtf8(probe.output.trimmed());
}

TEST_P(WaveFileSaving, SavingAsAnotherFormatWritesIt)
{
    // exact marks formats whose samples must come back unchanged. That includes 24-bit WAV: a
    // 16-bit sample gains eight zero bits, which sox drops again with dithering off. MP3 and Ogg
    // Vorbis are lossy, so their samples are not compared.
    struct TRow {
        EFileType type;
        int bits;
        const char* name;
        bool exact;
    };
    const TRow rows[] = {{EFileType::Flac, 16, "tone.flac", true},
                         {EFileType::Mp3, 0, "tone.mp3", false},
                         {EFileType::OggVorbis, 0, "tone.ogg", false},
                         {EFileType::Wav, 24, "tone24.wav", true},
                         {EFileType::Aiff, 16, "tone.aif", true}};
    for (const TRow& row : rows) {
        const TScratchFolder folder;
        const QString path = MakeTone(folder, "tone.wav", "440", 2);
        const QByteArray expected = SoxCut(path, 1000, 1999);
        const TRef<TWave> wave = TWave::OpenAudioFile(TFileName(path), 0, nullptr, false);
        CutFrames(*wave, 1000, 1999);
        const TFileName target(folder.Path(row.name));
        ASSERT_TRUE(SaveAs(*wave, FormatOf(row.type, row.bits), target, GetParam())) << row.name;
        EXPECT_EQ(Probe(target.ToQString()), "8000,2") << row.name;
        if (row.exact)
            EXPECT_EQ(SoxSamples(target.ToQString()), expected) << row.name;
        // The wave reads a PCM file that it wrote; an encoded one leaves it its own audio for further editing.
        const bool pcm = row.type == EFileType::Wav || row.type == EFileType::Aiff;
        ASSERT_EQ(wave->GetSourceFiles().size(), 1);
        EXPECT_EQ(wave->GetSourceFiles().first()->GetFileName(), pcm ? target : TFileName(path)) << row.name;
        if (pcm || GetParam())
            EXPECT_FALSE(wave->IsModified()) << row.name;
        EXPECT_EQ(wave->GetLength(), 3000) << row.name;
        EXPECT_NE(SoxSamples(path), expected) << "the source stays as it was";
    }
}

TEST_P(WaveFileSaving, SavingAsDualMonoWritesAFileForEachChannel)
{
    const TScratchFolder folder;
    const QString path = MakeTone(folder, "tone.wav", "440", 2);
    const TRef<TWave> wave = TWave::OpenAudioFile(TFileName(path), 0, nullptr, false);
    const auto format = FormatOf(EFileType::Wav, 16);
    // The explicit choice goes together with followChannels switched off. One target name then
    // yields two files, split-L.wav and split-R.wav for split.wav, and both become sources of the
    // wave.
    format->channelChoice = EChannelChoice::DualMono;
    format->followChannels = false;
    ASSERT_TRUE(SaveAs(*wave, format, TFileName(folder.Path("split.wav")), GetParam()));
    const QString left = folder.Path("split-L.wav");
    const QString right = folder.Path("split-R.wav");
    EXPECT_EQ(Probe(left), "8000,1");
    EXPECT_EQ(Probe(right), "8000,1");
    const TToolResult leftOfSource = RunTool("sox", {"-D", path, "-t", "s16", "-", "remix", "1"});
    const TToolResult rightOfSource = RunTool("sox", {"-D", path, "-t", "s16", "-", "remix", "2"});
    EXPECT_EQ(SoxSamples(left), leftOfSource.output);
    EXPECT_EQ(SoxSamples(right), rightOfSource.output);
    EXPECT_EQ(wave->GetSourceFiles().size(), 2);
    EXPECT_EQ(wave->GetChannelCount(), 2);
}

TEST_P(WaveFileSaving, AFailedEncodedSaveLeavesTheTargetAndTheDocumentModified)
{
    const TScratchFolder folder;
    const QString path = MakeTone(folder, "tone.wav", "440", 2);
    const QString target = folder.Write("old.flac", "old content");
    const TRef<TWave> wave = TWave::OpenAudioFile(TFileName(path), 0, nullptr, false);
    CutFrames(*wave, 0, 99);
    QSignalSpy warnings(TApplication::GetInstance(), &TApplication::signalWarnUser);
    {
        // From the third write on, writing fails for names that match .old. The target old.flac
        // has no dot in front, so the fault is aimed at another file that the save writes on the
        // way. The listing at the end includes dot files and shows that nothing of it is left.
        const TScopedFileFault fault({.nth = 3, .only = EFileOperation::Write, .path = ".old", .lasting = true});
        EXPECT_FALSE(SaveAs(*wave, FormatOf(EFileType::Flac, 16), TFileName(target), GetParam()));
        EXPECT_TRUE(fault.HasStruck());
    }
    EXPECT_EQ(warnings.size(), 1);
    EXPECT_EQ(TFile::LoadBytes(TFileName(target)), "old content");
    EXPECT_TRUE(wave->IsModified());
    EXPECT_EQ(wave->GetFileNames(), QVector<TFileName>{TFileName(path)});
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"old.flac", "tone.wav"}));
}

// Bool() supplies false and true, so each TEST_P runs twice, with a readable word instead of an
// index in its name.
INSTANTIATE_TEST_SUITE_P(, WaveFileSaving, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Background" : "Foreground"; });

TEST(BackgroundWaveSaving, SecondSaveIsNotStarted)
{
    const TScratchFolder folder;
    const QString path = MakeTone(folder, "tone.wav", "440", 1);
    const TRef<TWave> wave = TWave::OpenAudioFile(TFileName(path), 0, nullptr, false);
    CutFrames(*wave, 0, 99);
    // A save needs the main thread for its first step, and the test does not return to the event
    // loop between the two calls, so the first save is still pending.
    ASSERT_TRUE(TAudioFileSavingThread::StartSave(*wave, WavFormat(), TFileName(path), {1, {}}));
    EXPECT_FALSE(TAudioFileSavingThread::StartSave(*wave, WavFormat(), TFileName(path), {1, {}}));
    EXPECT_TRUE(TAudioFileSavingThread::WaitForSaves(*wave));
    EXPECT_EQ(wave->GetContentState(), TWave::kContentReady);
}

TEST(BackgroundWaveSaving, TheMonitorSuspendsAndCancelsASaveThatThenLeavesTheDocumentModified)
{
    const TQuietWarnings quiet;
    const TScratchFolder folder;
    const QString path = MakeTone(folder, "tone.wav", "440", 1);
    const QByteArray before = SoxSamples(path);
    const TRef<TWave> wave = TWave::OpenAudioFile(TFileName(path), 0, nullptr, false);
    CutFrames(*wave, 0, 99);
    TThreadControllerModel& registry = *TGuiApplication::GetInstance()->GetThreadControllerModel();
    // Tasks of earlier saves leave the list on their own.
    ASSERT_TRUE(WaitUntil([&] { return registry.rowCount() == 0; }));
    TBackgroundTaskWindow window;
    window.show();

    // The save waits for the main thread's first step until the queue is let go.
    TMainThreadVitalMessages::Lock();
    ASSERT_TRUE(TAudioFileSavingThread::StartSave(*wave, WavFormat(), TFileName(path), {1, {}}));
    ASSERT_TRUE(WaitUntil([&] { return registry.rowCount() == 1; }));
    EXPECT_EQ(registry.data(registry.index(0, 0), Qt::DisplayRole).toString(), "Saving file");
    EXPECT_FALSE(TApplication::GetInstance()->CanQuit(false));

    window.GetView()->setCurrentIndex(registry.index(0, 0));
    TAction* pause = window.GetRegistry()->FindAction("ActPauseTask");
    pause->trigger();
    EXPECT_EQ(registry.data(registry.index(0, 1), Qt::DisplayRole).toString(), "Suspended");
    TMainThreadVitalMessages::PostUnlock();
    // The queue is open again, so a task that was not really suspended would have time to finish
    // in these 100 ms.
    QTest::qWait(100);
    EXPECT_TRUE(TAudioFileSavingThread::IsSaving(*wave));

    window.GetRegistry()->FindAction("ActCancelTask")->trigger();
    ASSERT_TRUE(registry.GetVisibleController(0)->IsCancelled());
    EXPECT_FALSE(TAudioFileSavingThread::WaitForSaves(*wave));
    EXPECT_TRUE(wave->IsModified());
    EXPECT_EQ(SoxSamples(path), before);
    ASSERT_TRUE(WaitUntil([&] { return registry.rowCount() == 0; }));
    EXPECT_TRUE(TApplication::GetInstance()->CanQuit(false));
}

TEST(BackgroundWaveSaving, WaitingForASuspendedSaveResumesIt)
{
    const TScratchFolder folder;
    const QString path = MakeTone(folder, "tone.wav", "440", 1);
    const TRef<TWave> wave = TWave::OpenAudioFile(TFileName(path), 0, nullptr, false);
    CutFrames(*wave, 0, 99);
    TThreadControllerModel& registry = *TGuiApplication::GetInstance()->GetThreadControllerModel();
    // Tasks of earlier saves leave the list on their own.
    ASSERT_TRUE(WaitUntil([&] { return registry.rowCount() == 0; }));
    TMainThreadVitalMessages::Lock();
    ASSERT_TRUE(TAudioFileSavingThread::StartSave(*wave, WavFormat(), TFileName(path), {1, {}}));
    ASSERT_TRUE(WaitUntil([&] { return registry.rowCount() == 1; }));
    // Suspending before the queue is opened ensures that the save is unfinished when the wait
    // begins. Nothing else in the test resumes it, so WaitForSaves() has to do that itself or it
    // would not return.
    registry.ChangeRunState(TThreadControllerModel::kSuspend, registry.GetVisibleController(0), false);
    TMainThreadVitalMessages::PostUnlock();

    // Closing and quitting wait here.
    EXPECT_TRUE(TAudioFileSavingThread::WaitForSaves(*wave));
    EXPECT_FALSE(wave->IsModified());
    ASSERT_TRUE(WaitUntil([&] { return registry.rowCount() == 0; }));
}

// Describes a single made-up plugin: index 0 fills the record and returns 1, a higher index
// returns 0 for no further entry. It claims the FLAC type but offers only 16 bits.
int InitSixteenBitFormat(int index, const FIO_THostInfo*, FIO_TPluginInfo* record)
{
    if (index > 0)
        return 0;
    record->typeId = EFileType::Flac;
    record->flags = kFioCanRead | kFioCanWrite;
    record->bitDepths = kFioDepth16;
    record->name = record->defaultExtension = record->shortName = "sixteen";
    record->openExtensions = record->saveExtensions = "six";
    return 1;
}

TEST(WaveSavingResolution, AnEncoderRefusesADepthThatItDoesNotWrite)
{
    // The plugin table is shared by the process, so its state is noted here and restored at the
    // end. The inner block destroys the wave and the format before the plugins are released.
    const bool wasFilled = !GetFioPlugins().empty();
    ReleaseAllFioPlugins();
    RegisterFioPlugin(InitSixteenBitFormat);
    {
        const TQuietWarnings quiet;
        const TScratchFolder folder;
        const QString path = MakeTone(folder, "tone.wav", "440", 1);
        const TRef<TWave> wave = TWave::OpenAudioFile(TFileName(path), 0, nullptr, false);
        auto format = std::make_shared<TAudioFileFormatConfig>();
        format->fileType = format->encoding = EFileType::Flac;
        format->bits = 24;
        format->Resolve();
        QSignalSpy warnings(TApplication::GetInstance(), &TApplication::signalWarnUser);
        // Both rounds fail because 24 bits are asked of a 16-bit plugin, but only the first, with
        // report set, may warn. Each round builds its own request, so neither affects the other.
        for (const bool report : {true, false}) {
            TSaveRequest request{TSaveRequest::kSaveNew, {}};
            EXPECT_FALSE(SaveWaveFile(*wave, nullptr, format, TFileName(folder.Path("tone.six")), request, {}, nullptr,
                                      false, report, nullptr));
        }
        ASSERT_EQ(warnings.size(), 1) << "only the reported refusal is shown";
        EXPECT_EQ(warnings.first().first().toString().trimmed(),
                  "The file format \"sixteen\" does not support this resolution (\"16 bit\")");
        EXPECT_FALSE(TFile::Exists(TFileName(folder.Path("tone.six"))));
    }
    EndFioPlugins();
    ReleaseAllFioPlugins();
    if (wasFilled)
        InitFioPlugins();
}

TEST(WaveSavingTexts, SavedInTexts)
{
    // The time is in milliseconds, and 0 is raised to 1 ms. From a minute on, the text lists whole
    // units: 3725000 ms are 3725 s, which is 3600 + 2 * 60 + 5, hence 1 h 2 mn 5 s.
    EXPECT_EQ(SavedInText(0), "File saved in 1 ms");
    EXPECT_EQ(SavedInText(42), "File saved in 42 ms");
    EXPECT_EQ(SavedInText(1500), "File saved in 1.5 s");
    EXPECT_EQ(SavedInText(65000), "File saved in 1 mn 5 s");
    EXPECT_EQ(SavedInText(3725000), "File saved in 1 h 2 mn 5 s");
}

} // namespace
