#include "wave/edit/drop_audio.h"

#include "audio/markers/marker_sequence.h"
#include "base/file_names/file_name_list.h"
#include "base/files/file.h"
#include "documents/audio_region.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_mime_data.h"
#include "qtx/documents/doc_processing_ref.h"
#include "qtx/documents/doc_types.h"
#include "qtx/documents/doc_view_placement.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"
#include "wave/document/zero_crossing.h"
#include "wave/edit/clipboard_edits.h"
#include "wave/edit/paste_into_wave.h"
#include "wave/edit/wave_edit_support.h"

#include <QMimeData>

#include <mutex>
#include <vector>

namespace {

const QByteArray kWaveKind = QByteArrayLiteral("Wave");

bool CarriesRegion(const QMimeData* data)
{
    return data->hasFormat(QLatin1String(kAudioRegionMimeFormat)) || TAudioRegion::IsForeignExchangeXml(data);
}

std::vector<int> ChannelsOf(uint64_t mask, int count)
{
    std::vector<int> channels;
    for (int c = 0; c < count && c < 64; ++c)
        if (mask & (uint64_t(1) << c))
            channels.push_back(c);
    return channels;
}

/// Two neighbouring channels that begin a pair of the layout, as left and right do.
bool IsChannelPair(const std::vector<int>& channels)
{
    return channels.size() == 2 && channels[1] == channels[0] + 1 && channels[0] % 2 == 0;
}

TRef<TWave> OpenSourceWave(const TFileName& file)
{
    TDocManager* manager = TDocManager::GetInstance();
    TDocFactory* factory = manager ? manager->GetFactory(kDocWave) : nullptr;
    if (!factory || file.IsEmpty())
        return {};
    bool flag = false;
    const TRef<TDocument> document = manager->OpenDocument(nullptr, factory, file, nullptr, 0, false, false, 0, nullptr,
                                                           &flag, TDocViewPlacement::Ordinary());
    return TRef<TWave>(qobject_cast<TWave*>(document.get()));
}

/// Moves the range of the wave to the position of the shortened channels, on the target channels.
void MoveInsideWave(TWave& wave, const TWaveCopyRange& range, uint64_t targetChannels, int64_t position)
{
    if (!AcceptsChange(wave))
        return;
    const TDocProcessingRef hold(&wave);
    const std::lock_guard lock(wave.WaveMutex());
    TScopedWaveTransaction transaction(wave, kAudioRangeMovedKind);
    const int count = wave.GetChannelCount();
    const std::vector<int> sources = ChannelsOf(range.channels, count);
    const std::vector<int> targets = ChannelsOf(targetChannels, count);
    try {
        if (!targets.empty() && !sources.empty()) {
            const auto take = [&](int channel) {
                TAudioSegmentList& list = wave.GetChannelSegmentListForEdit(channel);
                TAudioSegmentListRef copy = TAudioSegmentList::CopyRange(list, range.start, range.end);
                TAudioSegmentList::RemoveRange(list, range.start, range.end);
                return copy;
            };
            const auto put = [&](int channel, const TAudioSegmentListRef& copy) {
                if (!copy)
                    return;
                TAudioSegmentListRef own = TAudioSegmentList::CopyRange(*copy, 0, copy->GetLength() - 1);
                TAudioSegmentList::InsertListAt(wave.GetChannelSegmentListForEdit(channel), position, own);
            };
            if (sources.size() == 1 && IsChannelPair(targets)) {
                const TAudioSegmentListRef copy = take(sources[0]);
                put(targets[0], copy);
                put(targets[1], copy);
            } else {
                for (size_t k = 0; k < sources.size(); ++k) {
                    const TAudioSegmentListRef copy = take(sources[k]);
                    if (targets[0] + int(k) >= count)
                        break;
                    put(targets[0] + int(k), copy);
                }
            }
        }
        PadChannelsWithSilence(wave);
        if (targetChannels == wave.GetSamplePattern().channels.mask && !wave.GetMarkers().IsEmpty())
            wave.MutableMarkers().MoveRange(range.start, range.end + 1, position);
        wave.SetSelectedRange(position, position + range.end - range.start, targetChannels, true);
    } catch (...) {
        transaction.Abandon();
        throw;
    }
}

} // namespace

bool IsWaveDocumentDrag(const QMimeData* data, const TDocument* excluded)
{
    const auto* documents = qobject_cast<const TDocMimeData*>(data);
    if (!documents || !documents->IsFirstDocumentOfKind(kWaveKind))
        return false;
    return !excluded || documents->m_docIds.first() != excluded->GetId();
}

TRef<TWave> GetDraggedWave(const QMimeData* data)
{
    const auto* documents = qobject_cast<const TDocMimeData*>(data);
    const TDocManager* manager = TDocManager::GetInstance();
    if (!documents || documents->m_docIds.isEmpty() || !manager)
        return {};
    return TRef<TWave>(qobject_cast<TWave*>(manager->GetDocument(documents->m_docIds.first())));
}

bool CarriesDroppableAudio(const QMimeData* data)
{
    return data && (IsWaveDocumentDrag(data, nullptr) || data->hasUrls() || CarriesRegion(data));
}

void DropAudioOnWave(const QMimeData* data, int dropAction, TWave& target, uint64_t targetChannels, int64_t position,
                     bool snapToZeroCrossing)
{
    if (!CarriesDroppableAudio(data))
        return;
    const bool documentDrag = IsWaveDocumentDrag(data, nullptr);
    const bool hasRegion = CarriesRegion(data);
    TFileNameList dropped(data->urls());
    TAudioRegion region;
    TFileName regionFile;
    if (hasRegion)
        TAudioRegion::FromMimeData(data, region, regionFile, nullptr);
    if (dropped.IsEmpty() && !regionFile.IsEmpty() && TFile::Exists(regionFile))
        dropped.Append(regionFile);

    TRef<TWave> source;
    if (documentDrag) {
        source = GetDraggedWave(data);
        if (!hasRegion && source.get() == &target)
            return;
    } else {
        const QVector<TFileName> files = dropped.ToVector();
        if (!hasRegion && !files.isEmpty() && target.HasFileNames() && target.GetFileNames().first() == files.first())
            return;
        source = OpenSourceWave(!regionFile.IsEmpty() ? regionFile : (files.isEmpty() ? TFileName() : files.first()));
    }
    if (!source)
        return;
    const int64_t length = source->GetLength();
    TWaveCopyRange range{0, length - 1, source->GetSamplePattern().channels.mask};
    if (hasRegion) {
        range.channels = region.channels;
        if (!region.IsEmpty()) {
            range.start = region.start;
            range.end = region.end;
        }
    }
    if (snapToZeroCrossing)
        position = FindZeroCrossingInDocument(target.Content(), kCrossingKinds[1], position,
                                              target.GetSamplePattern().channels.mask, target.GetLength() - 1, 0);
    if (!TWave::ConfirmPasteSampleRate(target, *source))
        return;

    if (dropAction == 1) {
        TScopedWaveTransaction transaction(target, kAudioPastedKind);
        if (!AcceptsChange(target))
            return;
        try {
            PasteIntoWave(target, 0, *source, position, targetChannels, true, range);
        } catch (...) {
            transaction.Abandon();
            throw;
        }
    } else if (source.get() != &target) {
        CutWaveSelection(*source);
        target.SetCursorPositionAndChannels(targetChannels, position, true, true);
        PasteClipboard(target, 0, 1);
    } else {
        MoveInsideWave(target, range, targetChannels, position);
    }
}
