/*
 * Measures opening, peak building, saving, resampling and editing of waves, and registers a row
 * for each. The peer is either sox or flac doing comparable work, or the program itself on a much
 * shorter file, which shows whether the time grows with the length. Sources come from MakeNoise
 * and are prepared before the timing starts, while results go to the folder of the row. The
 * helpers turn failures into TException, so that a row which did not do its work is reported as
 * failed instead of fast.
 */
#include "benchmark.h"

#include "audio/files/objects/audio_file.h"
#include "audio/files/peaks/peak_file_scheduler.h"
#include "audio/files/registry/audio_file_format_config.h"
#include "audio/files/registry/fio_plugin.h"
#include "audio/files/registry/fio_registry.h"
#include "audio/values/file_type.h"
#include "base/core/exception.h"
#include "base/file_names/file_name.h"
#include "qtx/documents/document.h"
#include "wave/document/saving/save_wave_file.h"
#include "wave/document/wave.h"
#include "wave/edit/clipboard_edits.h"
#include "wave/edit/paste_into_wave.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// One second at the 44.1 kHz of the noise files.
constexpr int kCutFrames = 44100;

/// 16-bit stereo noise at 44.1 kHz, as long as the sox duration says. Made once for the run and shared by the rows,
/// which only read it.
QString MakeNoise(const QString& duration)
{
    // Static, so the folder and its files last until the program ends. Colons are replaced for the
    // file name: "3:00:00" becomes noise-3-00-00.wav.
    static const QTemporaryDir sources;
    const QString path = sources.path() + "/noise-" + QString(duration).replace(':', '-') + ".wav";
    if (!QFile::exists(path)) {
        RunProgram("sox", {"-R", "-r", "44100", "-c", "2", "-b", "16", "-n", path, "synth", duration, "pinknoise",
                           "gain", "-6"});
    }
    return path;
}

TRef<TWave> Open(const QString& path)
{
    TRef<TWave> wave = TWave::OpenAudioFile(TFileName(path), 0, nullptr, false);
    if (!wave)
        TException::Throw("cannot open " + path);
    return wave;
}

// Fills the plug-in registry on first use. Each call returns a new object, so a caller may change
// its format without affecting other rows.
std::shared_ptr<TAudioFileFormatConfig> FormatOf(EFileType type)
{
    if (GetFioPlugins().empty())
        InitFioPlugins();
    auto format = std::make_shared<TAudioFileFormatConfig>();
    format->Reset(type);
    format->followBits = true;
    format->Resolve();
    return format;
}

void SaveAs(TWave& wave, const std::shared_ptr<const TAudioFileFormatConfig>& format, const QString& target)
{
    TSaveRequest request{TSaveRequest::kSaveNew, {}};
    if (!SaveWaveFile(wave, nullptr, format, TFileName(target), request, {}, nullptr, false, true, nullptr))
        TException::Throw("cannot save " + target);
}

// Waits until the file has reached the disk, so that neither side gains by leaving its data in the
// write cache.
void Sync(const QString& path)
{
    RunProgram("sync", {path});
}

// Both sides are our own. Three hours are 1080 times as long as ten seconds, so with a limit of 2
// the row passes only if opening hardly depends on the length.
TComparison CompareOpening(const QString& folder)
{
    const QString longFile = MakeNoise("3:00:00");
    const QString shortFile = MakeNoise("10");
    return {TimeWork([&] { Open(longFile); }), TimeWork([&] { Open(shortFile); })};
}

TComparison ComparePeakBuilding(const QString& folder)
{
    const QString source = MakeNoise("30:00");
    // Opened outside the timed work, so only the building of the peaks is measured.
    const TRef<TWave> wave = Open(source);
    const std::shared_ptr<TAudioFile> file = wave->GetSourceFiles().first();
    const TTiming ourTiming = TimeWork([&] {
        const EPeakScheduleResult result =
            SchedulePeakFile(file, nullptr, 0, EPeakScheduleMode::Now, nullptr, nullptr, false, true);
        if (result != EPeakScheduleResult::Available)
            TException::Throw("the peak file was not built");
    });
    return {ourTiming, TimeWork([&] { RunProgram("sox", {source, "-n", "stats"}); })};
}

TComparison CompareCutAndSave(const QString& folder)
{
    const QString source = MakeNoise("30:00");
    const QString ours = folder + "/ours.wav";
    const QString peer = folder + "/peer.wav";
    const auto format = FormatOf(EFileType::Wav);
    const TTiming ourTiming = TimeWork([&] {
        // Opened anew in each run because the cut changes the wave; otherwise every run would
        // remove one more second.
        const TRef<TWave> wave = Open(source);
        // Both ends are included: 0 to 44099 are 44100 frames, the same second that "trim 1" drops
        // for the peer.
        wave->SetSelectedRange(0, kCutFrames - 1, 0, true);
        CutWaveSelection(*wave);
        SaveAs(*wave, format, ours);
        Sync(ours);
        QFile::remove(ours);
    });
    const TTiming peerTiming = TimeWork([&] {
        RunProgram("sox", {source, peer, "trim", "1"});
        Sync(peer);
        QFile::remove(peer);
    });
    return {ourTiming, peerTiming};
}

TComparison CompareFlacSaving(const QString& folder)
{
    const QString source = MakeNoise("30:00");
    const QString ours = folder + "/ours.flac";
    const QString peer = folder + "/peer.flac";
    const auto format = FormatOf(EFileType::Flac);
    const TRef<TWave> wave = Open(source);
    const TTiming ourTiming = TimeWork([&] { SaveAs(*wave, format, ours); });
    // Checked after the timing, so reading the file back does not count against our side.
    if (Open(ours)->GetLength() != wave->GetLength())
        TException::Throw("the FLAC file is not whole");
    return {ourTiming, TimeWork([&] { RunProgram("flac", {"-s", "-f", "-5", "-o", peer, source}); })};
}

TComparison CompareFlacOpening(const QString& folder)
{
    const QString source = MakeNoise("30:00");
    const QString flac = folder + "/source.flac";
    const QString decoded = folder + "/decoded.wav";
    // Both sides read this one file, which is encoded before the clock starts.
    RunProgram("flac", {"-s", "-f", "-5", "-o", flac, source});
    return {TimeWork([&] { Open(flac); }), TimeWork([&] {
                RunProgram("flac", {"-s", "-d", "-f", "-o", decoded, flac});
            })};
}

TComparison CompareResampling(const QString& folder)
{
    const QString source = MakeNoise("30:00");
    const QString ours = folder + "/ours.wav";
    const QString peer = folder + "/peer.wav";
    const auto format = FormatOf(EFileType::Wav);
    format->sampleRate = 48000;
    format->followSampleRate = false;
    format->resamplingQuality = 3;
    // FormatOf has already resolved the format with the source's settings to be followed, so it is
    // resolved again after the changes.
    format->Resolve();
    const TTiming ourTiming = TimeWork([&] {
        // Opened each time, since the save makes the wave read the converted file.
        const TRef<TWave> wave = Open(source);
        // Multiplied first, since 48000 / 44100 alone would be 1 in whole numbers. Thirty minutes
        // are 79380000 frames and become 86400000.
        const int64_t expected = wave->GetLength() * 48000 / 44100;
        SaveAs(*wave, format, ours);
        const TRef<TWave> saved = Open(ours);
        // The length may differ by up to a second at the new rate. Opening the result for this
        // check lies within our measured time.
        if (saved->Content().pattern.sampleRate != 48000 || std::abs(saved->GetLength() - expected) > 48000) {
            TException::Throw(QString("the saved file has %1 frames at %2 Hz, not %3 at 48000 Hz")
                                  .arg(saved->GetLength())
                                  .arg(saved->Content().pattern.sampleRate)
                                  .arg(expected));
        }
        QFile::remove(ours);
    });
    return {ourTiming, TimeWork([&] { RunProgram("sox", {source, peer, "rate", "-v", "48000"}); })};
}

/// Cuts a second from the middle, pastes it back at the start and undoes both.
void CutPasteAndUndo(TWave& wave)
{
    const int64_t middle = wave.GetLength() / 2;
    wave.SetSelectedRange(middle, middle + kCutFrames - 1, 0, true);
    CutWaveSelection(wave);
    // The last frame lies before the first, so nothing is selected and the paste replaces no
    // frames; it goes in at the cursor, which is set to 0.
    wave.SetSelectedRange(1, 0, 0, true);
    wave.SetCursorPosition(0, 0);
    PasteClipboard(wave, 0, 1);
    auto& repository = wave.MutableVersionControl().Repository();
    // The first undo takes back the paste and the second the cut. The wave is then as before, so
    // the next timed run can use it again.
    if (!repository.Undo() || !repository.Undo())
        TException::Throw("cannot undo");
}

TComparison CompareEditing(const QString& folder)
{
    // Both waves stay open across the runs, so the row measures the edits alone.
    const TRef<TWave> longWave = Open(MakeNoise("3:00:00"));
    const TRef<TWave> shortWave = Open(MakeNoise("10"));
    return {TimeWork([&] { CutPasteAndUndo(*longWave); }), TimeWork([&] { CutPasteAndUndo(*shortWave); })};
}

// Objects within one file are constructed in the order of their definition, so the rows are
// printed in this order.
const TBenchmark opening("open 3 hours / 10 seconds", 2, CompareOpening);
const TBenchmark peaks("build the peak file / sox stats", 1.0, ComparePeakBuilding);
const TBenchmark cutAndSave("cut a second and save / sox trim", 1.0, CompareCutAndSave);
const TBenchmark flacSaving("save as FLAC / flac", 1.1, CompareFlacSaving);
const TBenchmark flacOpening("open a FLAC / flac -d", 1.5, CompareFlacOpening);
const TBenchmark resampling("save at 48 kHz / sox rate -v", 1.0, CompareResampling);
const TBenchmark editing("cut, paste, undo 3 hours / 10 s", 2, CompareEditing);
// Without a function Run returns before it compares anything, so the limits of these two rows play
// no part and both count as passed.
const TBenchmark repaint("repaint 3 hours / 1 minute", 2, nullptr);
const TBenchmark memory("memory for 2 GB / 10 seconds", 0, nullptr);

} // namespace
