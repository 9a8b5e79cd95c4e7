/*
 * Serves the wave documents that read audio files: it passes the progress of a peak file build to
 * a wave, and it puts a newly written file in the place of a wave's first source file. The
 * replacement follows a strict order: read the new file's format, let go of it, move it over the
 * old one, reload the wave, then move the markers and schedule the peak files. The wave keeps its
 * audio file object throughout; only the disk file and the fields that describe it change.
 */
#include "audio/files/opening/wave_file_services.h"

#include "audio/files/objects/audio_file.h"
#include "audio/files/opening/open_audio_file.h"
#include "audio/files/peaks/peak_file_name.h"
#include "audio/files/peaks/peak_file_scheduler.h"
#include "base/files/file.h"
#include "qtx/documents/doc_manager.h"
#include "wave/document/wave.h"

#include <mutex>
#include <shared_mutex>

namespace {

TFileName WithExtension(const TFileName& file, const char16_t* extension)
{
    TFileName result = file;
    result.SetFileName(file.GetFileName(false) + TWString(u".") + TWString(extension));
    return result;
}

bool ReadsFrom(const TWave& wave, const TAudioFile& file)
{
    // The wave's mutex is held for the whole walk, so that the segment lists cannot change under
    // it. Empty list references are skipped.
    const std::lock_guard lock(wave.WaveMutex());
    for (const TAudioSegmentListRef& list : std::as_const(wave.Content().segmentLists)) {
        for (const TAbstractAudioFileSegment* segment = list ? list->First() : nullptr; segment;
             segment = segment->next) {
            // The test is for the same object, not the same path. The cast makes both sides
            // pointers to the same base type.
            if (segment->file.get() == static_cast<const IAudioFile*>(&file))
                return true;
        }
    }
    return false;
}

} // namespace

bool UpdatePeakFileProgress(const TAudioFile& file, bool notify, float progress)
{
    TDocManager* manager = TDocManager::GetInstance();
    if (!manager)
        return false;
    for (TDocument* document : manager->GetDocuments()) {
        auto* wave = qobject_cast<TWave*>(document);
        // The cast gives null for documents of other kinds, which are passed over.
        if (!wave || !ReadsFrom(*wave, file))
            continue;
        wave->SetPeakProgress(progress);
        if (wave->HasView()) {
            wave->UpdateEditMarks();
            emit wave->signalPossibleStyleSwitch();
            // TODO(wave): ask each view in turn to update with the notify flag, stopping at the first that refuses.
            Q_UNUSED(notify);
        }
        emit wave->signalDataChanged();
        // TODO(wave): tell the wave notification centre when this is its current wave.
        return true;
    }
    return false;
}

void ReplaceWaveAudioFile(TWave& wave, const TFileName& path)
{
    // Opened without `warn`, so a failure is silent and leaves the wave untouched.
    const std::shared_ptr<TAudioFile> opened = OpenAudioFile(path, {.ownerTag = 0, .checkExchange = true});
    if (!opened)
        return;
    // The values are copied now, because they are written into the wave's own file object after
    // the move.
    const int64_t length = opened->length;
    const TSamplePattern pattern = opened->pattern;
    const TAudioFileFormat format = opened->format;
    const std::unique_ptr<TFile> released = opened->TakeDiskFile(); // lets go of the new file before it is moved
    if (released)
        released->Close();

    const TSourceFiles& files = wave.GetSourceFiles();
    // This copy of the pointer keeps the object alive across Revert, after which it is still
    // needed for its name and for the comparison in the loop.
    const std::shared_ptr<TAudioFile> first = files.isEmpty() ? nullptr : files.first();
    if (!first || !first->GetDiskFile())
        return;
    // The peak slots are closed before the audio beneath them is exchanged.
    ClosePeakFileSlots(*first, false);
    {
        // The exclusive lock covers the move and the four fields together, so that no other holder
        // of the lock meets new samples with the old pattern or length. A failed move returns
        // before a field has changed. The scope ends ahead of Revert, which runs without the lock.
        const std::unique_lock lock(first->AccessLock());
        if (!first->GetDiskFile()->ReplaceWith(path))
            return;
        first->pattern = pattern;
        first->format = format;
        first->length = length;
        first->declaredLength = length;
    }
    wave.Revert(true);

    const TFileName markers = WithExtension(path, u"mrk");
    const TFileName waveMarkers = WithExtension(first->GetFileName(), u"mrk");
    // Without a new marker file the wave's old one stays. Otherwise the old one is removed first
    // to free the name for the rename.
    if (TFile::Exists(markers)) {
        TFile::Remove(waveMarkers, false);
        TFile::Rename(markers, waveMarkers, false, false);
    }
    const TFileName newPeaks = GetPeakFileName(EPeakFileKind::Waveform, path);
    // The list is fetched again, since the wave has been reloaded. Only the replaced file gets the
    // flag and the name of the peak file that belongs to `path`; the others are scheduled without
    // them. A failure for one file does not stop the loop.
    for (const std::shared_ptr<TAudioFile>& file : wave.GetSourceFiles()) {
        try {
            SchedulePeakFile(file, nullptr, 0, EPeakScheduleMode::Background, nullptr, &wave, false, file == first,
                             file == first ? &newPeaks : nullptr);
        } catch (int) {
            // Already reported; the wave is drawn from its samples.
        }
    }
}
