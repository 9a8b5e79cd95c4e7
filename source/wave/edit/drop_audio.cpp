/*
 * Turns drag data into a source wave with a range, then into an edit of the target or a new
 * document. ResolveDrop makes that translation for both entry points, and a null source from it
 * means there is nothing to do. On a wave, a drop is a paste for a copy, a cut and paste through
 * the clipboard for a move between waves, or a direct move of segments inside one wave. Away from
 * waves, it creates a document from the range or opens the file of a foreign region. The clipboard
 * is shared state here: the cut-based moves replace its contents.
 */
#include "wave/edit/drop_audio.h"

#include "audio/markers/marker_sequence.h"
#include "base/core/exception.h"
#include "base/file_names/file_name_list.h"
#include "base/files/file.h"
#include "documents/audio_clipboard.h"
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
#include "wave/editor/wave_view.h"

#include <QMimeData>

#include <mutex>
#include <vector>

namespace {

const QByteArray kWaveKind = QByteArrayLiteral("Wave");

// Dereferences the data without a check, so callers must rule out null first, as
// CarriesDroppableAudio does.
bool CarriesRegion(const QMimeData* data)
{
    return data->hasFormat(QLatin1String(kAudioRegionMimeFormat)) || TAudioRegion::IsForeignExchangeXml(data);
}

// Lists the set bits of the mask in rising order and ignores those beyond the channel count: mask
// 0b1101 with 3 channels gives 0 and 2. The limit of 64 keeps the shift within the width of the
// mask.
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
    // Channels 2 and 3 are a pair, while 1 and 2 are not, because a pair has to begin on an even
    // index.
    return channels.size() == 2 && channels[1] == channels[0] + 1 && channels[0] % 2 == 0;
}

// Null when there is no manager or wave factory, when the name is empty, or when the opened
// document is not a wave. Callers therefore need just one check.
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
            // Copies the range out of the channel and then removes it, which shortens that
            // channel. This is why the position passed in counts frames without the moved range:
            // frames 100..199 meant for old frame 500 go to position 400.
            const auto take = [&](int channel) {
                TAudioSegmentList& list = wave.GetChannelSegmentListForEdit(channel);
                TAudioSegmentListRef copy = TAudioSegmentList::CopyRange(list, range.start, range.end);
                TAudioSegmentList::RemoveRange(list, range.start, range.end);
                return copy;
            };
            // Inserts a copy of the given list rather than the list itself, so that one taken
            // range can be put on two channels.
            const auto put = [&](int channel, const TAudioSegmentListRef& copy) {
                if (!copy)
                    return;
                TAudioSegmentListRef own = TAudioSegmentList::CopyRange(*copy, 0, copy->GetLength() - 1);
                TAudioSegmentList::InsertListAt(wave.GetChannelSegmentListForEdit(channel), position, own);
            };
            // A single channel dropped on a pair goes to both of its channels. It is taken once,
            // before either insertion, because a second take would find other audio in the range.
            if (sources.size() == 1 && IsChannelPair(targets)) {
                const TAudioSegmentListRef copy = take(sources[0]);
                put(targets[0], copy);
                put(targets[1], copy);
            } else {
                // Otherwise source channel number k goes to channel targets[0] + k, so the lowest
                // target channel alone decides the place: sources 0 and 1 dropped on channel 2 go
                // to channels 2 and 3.
                for (size_t k = 0; k < sources.size(); ++k) {
                    const TAudioSegmentListRef copy = take(sources[k]);
                    if (targets[0] + int(k) >= count)
                        break;
                    put(targets[0] + int(k), copy);
                }
            }
        }
        // Taking from some channels and inserting into others leaves them with different lengths,
        // which the padding evens out.
        PadChannelsWithSilence(wave);
        // Markers belong to the wave as a whole, so they follow the audio only when the target is
        // the full channel set. The end is given as one past the last frame.
        if (targetChannels == wave.GetSamplePattern().channels.mask && !wave.GetMarkers().IsEmpty())
            wave.MutableMarkers().MoveRange(range.start, range.end + 1, position);
        // Selects the audio at its new place with the same length: 100..199 moved to 400 becomes
        // 400..499.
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
    // The drag carries ids and not pointers, so the wave is looked up at the time of the drop. An
    // id that belongs to another type of document gives null.
    return TRef<TWave>(qobject_cast<TWave*>(manager->GetDocument(documents->m_docIds.first())));
}

bool CarriesDroppableAudio(const QMimeData* data)
{
    return data && (IsWaveDocumentDrag(data, nullptr) || data->hasUrls() || CarriesRegion(data));
}

namespace {

/// What a drop brings: the source wave, the range and channels to take, and whether it came with a region.
struct TDroppedAudio {
    TRef<TWave> source;
    TWaveCopyRange range;
    bool hasRegion = false;
    // Set when the region comes from another application. ResolveDrop clears it for document
    // drags, whose source is already open here.
    bool external = false;
};

/// Null source for a drop of a wave on itself (`target`, may be null) without a region, and when nothing opens.
TDroppedAudio ResolveDrop(const QMimeData* data, const TWave* target)
{
    TDroppedAudio drop;
    const bool documentDrag = IsWaveDocumentDrag(data, nullptr);
    drop.hasRegion = CarriesRegion(data);
    TFileNameList dropped(data->urls());
    TAudioRegion region;
    TFileName regionFile;
    if (drop.hasRegion)
        TAudioRegion::FromMimeData(data, region, regionFile, &drop.external);
    // An open document takes precedence over what the region data says about its origin, so such a
    // drop is handled as an ordinary range.
    if (documentDrag)
        drop.external = false;
    if (dropped.IsEmpty() && !regionFile.IsEmpty() && TFile::Exists(regionFile))
        dropped.Append(regionFile);
    if (documentDrag) {
        drop.source = GetDraggedWave(data);
        // Without a region the whole wave would land on itself, so the source is dropped. With a
        // region it stays, which is how a move inside one wave gets through. A null target never
        // matches an open wave.
        if (!drop.hasRegion && drop.source.get() == target)
            drop.source.reset();
    } else {
        const QVector<TFileName> files = dropped.ToVector();
        // The same rule for files: dropping the file that the target was loaded from leaves the
        // source null, and this is decided before anything is opened.
        if (!drop.hasRegion && target && !files.isEmpty() && target->HasFileNames() &&
            target->GetFileNames().first() == files.first())
            return drop;
        drop.source =
            OpenSourceWave(!regionFile.IsEmpty() ? regionFile : (files.isEmpty() ? TFileName() : files.first()));
    }
    if (!drop.source)
        return drop;
    // The default is the whole source on all its channels, with an inclusive end. A region
    // replaces the channels in any case, but the frames only when it is not empty.
    drop.range = {0, drop.source->GetLength() - 1, drop.source->GetSamplePattern().channels.mask};
    if (drop.hasRegion) {
        drop.range.channels = region.channels;
        if (!region.IsEmpty()) {
            drop.range.start = region.start;
            drop.range.end = region.end;
        }
    }
    return drop;
}

} // namespace

void DropAudioOnWave(const QMimeData* data, int dropAction, TWave& target, uint64_t targetChannels, int64_t position,
                     bool snapToZeroCrossing)
{
    if (!CarriesDroppableAudio(data))
        return;
    const TDroppedAudio drop = ResolveDrop(data, &target);
    if (!drop.source)
        return;
    const TRef<TWave>& source = drop.source;
    const TWaveCopyRange& range = drop.range;
    if (snapToZeroCrossing)
        position = FindZeroCrossingInDocument(target.Content(), kCrossingKinds[1], position,
                                              target.GetSamplePattern().channels.mask, target.GetLength() - 1, 0);
    // Asked before the first edit, so that declining leaves both waves untouched.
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
        // A move between waves goes by the source's selection and not by the resolved range. The
        // cut fills the clipboard, so it has to run before the paste.
        CutWaveSelection(*source);
        // The paste call is given no position, so the cursor and its channels carry the drop point
        // to it.
        target.SetCursorPositionAndChannels(targetChannels, position, true, true);
        PasteClipboard(target, 0, 1);
    } else {
        MoveInsideWave(target, range, targetChannels, position);
    }
}

void DropAudioAsNewFile(const QMimeData* data, int dropAction, QWidget* workspace, bool monoCopy,
                        bool moveToNewDocument, const TDocViewPlacement& placement)
{
    if (!CarriesDroppableAudio(data))
        return;
    try {
        const TDroppedAudio drop = ResolveDrop(data, nullptr);
        if (!drop.source)
            return;
        if (drop.external) {
            // The file of another application's region opens as it is, showing the region.
            if (TDocManager* manager = TDocManager::GetInstance())
                if (drop.source->HasFileNames())
                    manager->OpenFile(workspace, drop.source->GetFileNames().first(), placement, 2);
            drop.source->SetSelectedRange(drop.range.start, drop.range.end, drop.range.channels, true);
            return;
        }
        // Moving out needs a region; a whole dragged wave or file falls through to the plain copy
        // below.
        if (moveToNewDocument && dropAction == 2 && drop.hasRegion) {
            CutWaveSelection(*drop.source);
            const TRef<TWave> clipboard = TAudioClipboard::AudioDocument();
            if (clipboard)
                TWaveView::CreateDocumentFromRange(
                    workspace, clipboard.get(), monoCopy, false, placement,
                    {0, drop.range.end - drop.range.start, clipboard->GetEffectiveChannelMask()});
            return;
        }
        TWaveView::CreateDocumentFromRange(workspace, drop.source.get(), monoCopy, false, placement, drop.range);
    } catch (const TException& exception) {
        // Only TException is reported to the user here; any other exception passes on to the
        // caller.
        ReportEditError(exception);
    }
}
