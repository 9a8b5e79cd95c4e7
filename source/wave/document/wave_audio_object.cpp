/*
 * Connects a wave to playback, markers, file names, time texts and external editing. The two
 * playback entry points turn a request into a TPlayStartRequest with positions held inside the
 * wave, then hand it to StartPlaySession. Getters read the current content, while setters change
 * it through WritableContent. BeginExternalEdit records which frames and channels go out for
 * editing, and FinishExternalEdit takes that record back with the edited copy and splices it in
 * within one transaction.
 */
#include "audio/files/objects/audio_file.h"
#include "audio/formats/riff/chunk_lookups.h"
#include "audio/variables/file_output_target.h"
#include "audio_io/playback/playback_control.h"
#include "base/texts/time_texts.h"
#include "documents/audio_object_ranges.h"
#include "qtx/dialogs/message_boxes.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"

#include <QCoreApplication>

TSamplePattern& TWave::MutableSamplePattern()
{
    return WritableContent().pattern;
}

bool TWave::GetTimeFormat(TTimeContext&) const
{
    // TODO(wave): copy the time format of the first view, once the wave views exist.
    return false;
}

void TWave::OnPlaybackMarkerChanged(TMarkerId id)
{
    if (gMarkersFollowPlayback)
        emit signalPlayedAccrossMarker(id);
}

// False means only that there is no playback control. An empty wave, or a kFromPosition request at
// or past the end, returns true without starting a session, so true does not prove that anything
// plays.
bool TWave::StartPlayback(const TPlaybackRequest& request)
{
    TPlaybackControl* control = TPlaybackControl::Instance();
    if (!control)
        return false;
    // The second 0 marks the move as not made by the user, so the guessed restart position stays
    // as it is.
    if (!GetFirstView())
        SetCursorPosition(0, 0);
    // TODO(processing): refuse while a live input plays through the master section.
    deactivateJogAndShuttle();
    // The cases below rely on a length above zero: the last one uses length - 1 as its highest
    // start.
    const int64_t length = GetLength();
    if (length <= 0)
        return true;
    TPlayStartRequest start;
    start.document = this;
    start.pattern = GetSamplePattern();
    start.userData = request.userData;
    TPlaySettings& settings = start.playSettings;
    // TODO(shell): loops and rolls from the transport settings of audio files.
    switch (request.kind) {
    case TPlaybackRequest::kRange:
        settings.startKind = TPlaySettings::kStartAtRangeBegin;
        settings.endKind = TPlaySettings::kEndAtRangeEnd;
        settings.rangeBegin = std::clamp<int64_t>(request.position, 0, length);
        // The end is worked out from the unclamped position. A request for 200 frames from -50
        // plays 0 to 150, and one for 300 frames from 900 in a wave of 1000 stops at 1000.
        settings.rangeEnd = std::clamp<int64_t>(request.position + request.length, settings.rangeBegin, length);
        start.startPosition = start.returnPosition = settings.rangeBegin;
        break;
    case TPlaybackRequest::kFromPosition:
        if (request.position >= length)
            return true;
        settings.startKind = TPlaySettings::kStartAtGivenPosition;
        settings.givenStart = std::max<int64_t>(request.position, 0);
        start.startPosition = start.returnPosition = settings.givenStart;
        break;
    default:
        // A negative position leaves the start settings at their defaults. One past the end moves
        // to the last frame, so 5000 in a wave of 1000 frames becomes 999. The return position is
        // not set here, unlike in the cases above.
        if (request.position >= 0) {
            settings.startKind = TPlaySettings::kStartAtGivenPosition;
            settings.givenStart = std::min<int64_t>(request.position, length - 1);
            start.startPosition = settings.givenStart;
        }
        break;
    }
    StartPlaySession(*control, start);
    return true;
}

// Passes the caller's settings on unchanged and derives only the start position. An empty wave
// gives false here, whereas StartPlayback reports true for it.
bool TWave::startPlaybackSeq(const TPlaySettings& settings)
{
    TPlaybackControl* control = TPlaybackControl::Instance();
    const int64_t length = GetLength();
    if (!control || length <= 0)
        return false;
    deactivateJogAndShuttle();
    TPlayStartRequest start;
    start.document = this;
    start.pattern = GetSamplePattern();
    start.playSettings = settings;
    // The pre-roll may reach back before the wave: a range begin of 500 with a pre-roll of 800
    // gives -300, which becomes 0.
    start.startPosition = start.returnPosition =
        std::clamp<int64_t>(settings.rangeBegin - settings.preRoll, 0, length - 1);
    StartPlaySession(*control, start);
    return true;
}

TMarkerSequence& TWave::MutableMarkers()
{
    return WritableContent().MutableMarkers();
}

void TWave::SetFileMetaData(const QByteArray& chunks, const TMetaDataProcessFlags& switches)
{
    TAudioFileFormat& format = WritableContent().fileFormat;
    format.properties.metadataBlock = chunks;
    format.options = switches;
}

void TWave::SetSamplerMetaData(std::shared_ptr<const TSamplerMetaData> value)
{
    WritableContent().musicInfo = std::move(value);
}

void TWave::FillOutputTarget(TFileOutputTarget& target) const
{
    // Without a first source file the target keeps the isrc it came with.
    if (!GetSourceFiles().isEmpty() && GetSourceFiles().front())
        target.isrc = GetIsrcFromChunks(GetSourceFiles().front()->headerChunks);
    target.sampleRate = GetSamplePattern().sampleRate;
    target.sampleAttributes = Content().musicInfo;
}

// Builds the index on first use and refills it once it no longer shares its list with the current
// markers. A replaced marker sequence is therefore noticed at the next call, not at the moment of
// the change.
const TQuickMarkers& TWave::GetMarkerIndex() const
{
    if (!m_indexedMarkers)
        m_indexedMarkers = std::make_unique<TQuickMarkers>(GetMarkers());
    else if (!m_indexedMarkers->SharesListWith(GetMarkers()))
        m_indexedMarkers->Assign(GetMarkers());
    return *m_indexedMarkers;
}

TFileName TWave::GetFileName() const
{
    return HasFileNames() ? GetFileNames().first() : GetFileNameAt(0);
}

// Compares the longest source file of each channel's list and keeps the overall winner; lengths
// are not added up across channels. On a tie the earlier channel wins, and without a result the
// wave's own file name is used.
TFileName TWave::GetSourceFileName() const
{
    TFileName longest;
    int64_t longestLength = 0;
    for (const TAudioSegmentListRef& list : Content().segmentLists) {
        TFileName name;
        if (list && TAudioSegmentList::LongestSourceFile(*list, name) > longestLength) {
            longestLength = TAudioSegmentList::LongestSourceFile(*list, name);
            longest = name;
        }
    }
    return longest.IsEmpty() ? GetFileName() : longest;
}

QString TWave::FormatTimeEx(int64_t value, TTimeFlags format) const
{
    TTimeContext context;
    // A wave without a sample rate is formatted as if it ran at 44100 Hz.
    context.sampleRate = GetSamplePattern().sampleRate > 0 ? GetSamplePattern().sampleRate : 44100;
    GetTimeFormat(context);
    return TimeToQString(format, context, 0, double(value));
}

QString TWave::FormatTime(int64_t value) const
{
    // TODO(wave): the time format of the first view, once the wave views exist.
    return FormatTimeEx(value, TimeFlags::kClockToMilliseconds);
}

// With an empty range the user gets a message and the caller a segment without a document.
TEditedWaveSegment TWave::BeginExternalEdit()
{
    TEditedWaveSegment segment;
    const TFrameRange range = GetEffectiveSelectedRange(*this);
    if (range.IsEmpty()) {
        ShowInformationMessage(
            QCoreApplication::translate("TWave", "First select the audio range that you want to edit."));
        return segment;
    }
    segment.document = this;
    segment.start = range.start;
    segment.end = range.end;
    // Drops selection bits for channels that the wave does not have.
    segment.channels = m_selectedChannels & GetSamplePattern().channels.mask;
    segment.version = GetContentVersion();
    segment.baseName = GetDisplayName(0);
    return segment;
}

bool TWave::FinishExternalEdit(const TRef<TAudioObject>& editedCopy, const TEditedWaveSegment& segment)
{
    const auto* edited = qobject_cast<const TWave*>(editedCopy.get());
    if (!edited || segment.start > GetLength() - 1)
        return false;
    TScopedWaveTransaction transaction(*this, kExternalEditKind);
    // The wave may have become shorter since the edit began: for a segment of 200 to 499 in a wave
    // that now has 400 frames, 200 to 399 are removed.
    const int64_t end = std::min(segment.end, GetLength() - 1);
    int source = 0;
    for (int channel = 0; channel < GetChannelCount() && channel < 64; ++channel) {
        if (!(segment.channels & (uint64_t(1) << channel)))
            continue;
        // Selected channels take the copy's channels in order, not by equal index. With channels 0
        // and 2 selected, they get the copy's channels 0 and 1; a copy with one channel feeds
        // both.
        const TAudioSegmentListRef& from =
            edited->Content().segmentLists.value(std::min(source++, edited->GetChannelCount() - 1));
        if (!from) {
            // Earlier channels may already hold the edited audio, so the whole transaction is
            // given up.
            transaction.Abandon();
            return false;
        }
        TAudioSegmentListRef copy = TAudioSegmentList::CopyRange(*from, 0, from->GetLength() - 1);
        TAudioSegmentList& list = GetChannelSegmentListForEdit(channel);
        TAudioSegmentList::RemoveRange(list, segment.start, end);
        if (copy)
            TAudioSegmentList::InsertListAt(list, segment.start, copy);
    }
    UpdateEditMarks();
    emit signalDataChanged();
    return true;
}
