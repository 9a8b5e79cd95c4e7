#include "audio/files/opening/peak_file_progress.h"

#include "audio/files/objects/audio_file.h"
#include "qtx/documents/doc_manager.h"
#include "wave/document/wave.h"

#include <mutex>

namespace {

bool ReadsFrom(const TWave& wave, const TAudioFile& file)
{
    const std::lock_guard lock(wave.WaveMutex());
    for (const TAudioSegmentListRef& list : std::as_const(wave.Content().segmentLists)) {
        for (const TAbstractAudioFileSegment* segment = list ? list->First() : nullptr; segment;
             segment = segment->next) {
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
        if (!wave || !ReadsFrom(*wave, file))
            continue;
        wave->SetPeakProgress(progress);
        if (wave->HasView()) {
            // TODO(wave): recompute the edit marks, and ask each view to update with the notify flag.
            Q_UNUSED(notify);
            emit wave->signalPossibleStyleSwitch();
        }
        emit wave->signalDataChanged();
        // TODO(wave): tell the wave notification centre when this is its current wave.
        return true;
    }
    return false;
}
