/*
 * Builds wave documents, swaps their source files and takes them apart again. The constructors
 * share one order: CommonSetup, the pattern written into the content, ResetState, which sizes the
 * segment lists from that pattern, then InstallFile, AdoptFormatOfFirstFile, the segments where
 * there is audio, and FinishConstruction, which sets up the history. Content is changed through
 * WritableContent and read through Content. Until FinishConstruction marks the content ready,
 * m_contentState keeps SendBatchedNotifications silent, and Teardown silences it again.
 */
#include "wave/document/wave.h"
#include "wave/editor/wave_view_snapshot.h"

#include "audio/files/creating/create_audio_file.h"
#include "audio/files/objects/audio_file.h"
#include "audio/files/opening/open_audio_file.h"
#include "audio/files/registry/fio_plugin.h"
#include "audio/values/channels/channel_layouts.h"
#include "base/core/exception.h"
#include "base/core/type_id.h"
#include "base/files/file.h"
#include "base/logging/log.h"
#include "base/texts/time_texts.h"
#include "wave/document/wave_factory.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

QString InitialVersionLabel()
{
    return QCoreApplication::translate("History", "Initial Version");
}

std::shared_ptr<TAudioFile> NewWavFile(const TSamplePattern& pattern)
{
    return MakeSharedAudioFile(new TAudioFile(EFileType::Wav, EFileType::Wav, pattern));
}

// Keeps the sample rate and sample format; the layout is refreshed only after mask and count are
// set.
TSamplePattern MonoOf(const TSamplePattern& pattern)
{
    TSamplePattern mono = pattern;
    mono.channels.mask = 1;
    mono.channels.count = 1;
    mono.channels.UpdateLayout();
    return mono;
}

// Silence at the end of a list, which the equalising replaces.
int64_t TrailingSilence(const TAudioSegmentList& list)
{
    int64_t frames = 0;
    // Walks back from the end over segments without a file and stops at the first that has one.
    // With a file segment on frames 0 to 99, then silences of 50 and 10 frames, the result is 10 +
    // 50 = 60.
    for (const TAbstractAudioFileSegment* segment = list.Last(); segment && !segment->file;) {
        frames += segment->length;
        const TAbstractAudioFileSegment* previous = list.SegmentAt(segment->start - 1);
        // Ends the walk when the lookup before the segment's start returns the same segment, which
        // would otherwise loop forever.
        segment = previous == segment ? nullptr : previous;
    }
    return frames;
}

// Brings the channels to the length of the longest, after trimming their trailing silence.
void EqualiseChannelLengths(TChannelSegmentLists& lists)
{
    if (lists.size() < 2)
        return;
    const auto lengthOf = [](const TAudioSegmentListRef& list) { return list ? list->GetLength() : 0; };
    // Channels that already agree are left as they are, so their trailing silence stays and null
    // lists stay null.
    if (std::all_of(lists.begin(), lists.end(), [&](const auto& list) { return lengthOf(list) == lengthOf(lists[0]); }))
        return;
    int64_t longest = 0;
    for (TAudioSegmentListRef& list : lists) {
        if (!list)
            list = MakeRef<TAudioSegmentList>();
        // Versions in the history share these lists, so each is made private before it is edited.
        TAudioSegmentList::Detach(list);
        // The range includes its last frame: a list of 160 frames with 60 of silence loses frames
        // 100 to 159.
        if (const int64_t silence = TrailingSilence(*list); silence > 0)
            TAudioSegmentList::RemoveRange(*list, list->GetLength() - silence, list->GetLength() - 1);
        longest = std::max(longest, list->GetLength());
    }
    // Needs the final maximum, hence a second pass. Channels of 160 frames, 60 of them silent at
    // the end, and of 120 frames become 100 and 120, and the first then gets 20 frames of silence.
    // The common length can thus be shorter than the longest channel was before.
    for (TAudioSegmentListRef& list : lists) {
        if (const int64_t missing = longest - list->GetLength(); missing > 0)
            TAudioSegmentList::InsertSegment(*list, std::make_unique<TSilenceSegment>(missing), list->GetLength());
    }
}

// The name of the encoding: its module's, else one of the formats the host reads itself.
QString FormatName(const TAudioFileFormat& format)
{
    if (format.module && !format.module->name.isEmpty())
        return format.module->name;
    static const std::pair<EFileType, const char*> kNames[] = {
        {EFileType::Wav, "Microsoft Wave"},
        {EFileType::Aiff, "Apple AIFF"},
        {EFileType::Au, "Sun/NeXT"},
        {EFileType::Paris, "Ensoniq Paris"},
        {EFileType::Mp2, "MPEG Layer-2"},
        {EFileType::Mp3, "MPEG Layer-3"},
        {EFileType::MuLaw, "ulaw (US telephony format)"},
        {EFileType::ALaw, "alaw (EU telephony format)"},
        {EFileType(10002), "Audio Montage"},
    };
    for (const auto& [type, name] : kNames) {
        if (format.encoding == type)
            return QString::fromLatin1(name);
    }
    return QStringLiteral("Unknown");
}

} // namespace

// Notification batches

void TWave::SendBatchedNotifications()
{
    if (m_contentState == kContentBuilding)
        return;
    // TODO(wave): compare the content with the one last notified and emit the signals of each difference, once the
    // transactions exist; until then the length is what views follow.
    if (const int64_t length = GetLength(); length != m_notifiedLength) {
        // Stored before the signal goes out, so that a slot which triggers another batch does not
        // find the same difference again.
        m_notifiedLength = length;
        emit signalNewSize();
    }
}

// Construction

void TWave::CommonSetup()
{
    // An end before the start means that nothing is selected.
    m_selectedRange = {0, -1};
    m_contentState = kContentBuilding;
}

// Makes an empty wave. Splitting applies to exactly two channels and gives each its own mono file,
// in slots 0 and 1; with another count the flag has no effect. The segment lists stay the empty
// ones from ResetState.
TWave::TWave(const TSamplePattern& pattern, bool splitStereo, const QString& title)
    : TAudioObject(WaveFactory(), nullptr, title)
{
    CommonSetup();
    try {
        const TScopedMutationTracker batch(*this);
        WritableContent().pattern = pattern;
        ResetState();
        if (splitStereo && pattern.channels.count == 2) {
            InstallFile(NewWavFile(MonoOf(pattern)), 0);
            InstallFile(NewWavFile(MonoOf(pattern)), 1);
        } else {
            InstallFile(NewWavFile(pattern), 0);
        }
        AdoptFormatOfFirstFile();
        FinishConstruction(InitialVersionLabel());
    } catch (...) {
        // The destructor does not run when a constructor throws, so the clean-up has to be called
        // here.
        Teardown();
        throw;
    }
}

// Wraps an existing file, which must not be null. An empty name falls back to the file's own. Name
// and pattern are read before the pointer is moved into slot 0.
TWave::TWave(std::shared_ptr<TAudioFile> file, const TFileName& name) : TAudioObject(WaveFactory(), nullptr, {})
{
    CommonSetup();
    try {
        const TFileName fileName = name.IsEmpty() ? file->GetFileName() : name;
        if (!fileName.IsEmpty())
            AssignFileNames({fileName}, true);
        const TScopedMutationTracker batch(*this);
        WritableContent().pattern = file->pattern;
        ResetState();
        InstallFile(std::move(file), 0);
        AdoptFormatOfFirstFile();
        RebuildChannelSegments(-1);
        FinishConstruction(InitialVersionLabel());
    } catch (...) {
        Teardown();
        throw;
    }
}

// Picks the smallest listed depth that holds the request: 12 gives the value for 16 and 18 the one
// for 20, while anything above 24 gets the last. The test for -64 must come before the one for
// negative depths, which would catch it too.
uint32_t TWave::SampleFormatForBitDepth(int bitDepth)
{
    if (bitDepth == -64)
        return 0x80111;
    if (bitDepth < 0)
        return 0x40111;
    if (bitDepth <= 8)
        return 0x2108;
    if (bitDepth <= 16)
        return 0x8105;
    if (bitDepth <= 20)
        return 0x10205;
    if (bitDepth <= 24)
        return 0x20105;
    return 0x40105;
}

TWave::TWave(const TFileName& location, const QString& name, unsigned openMode, int64_t frames, EChannelLayout layout,
             int channelCount, int sampleRate, int bitDepth)
    : TAudioObject(WaveFactory(), nullptr, name)
{
    CommonSetup();
    try {
        const TScopedMutationTracker batch(*this);
        TSamplePattern pattern;
        if (layout == EChannelLayout::Unclassified) {
            pattern.channels.count = channelCount;
            pattern.channels.layout = EChannelLayout::Unclassified;
            // Sets one bit for each channel, so 6 channels give 0x3F. Shifting a 64-bit value by
            // 64 is undefined, hence the separate case.
            pattern.channels.mask = channelCount >= 64 ? ~uint64_t(0) : (uint64_t(1) << channelCount) - 1;
        } else {
            pattern.channels.SetLayout(layout);
        }
        pattern.sampleFormat.format = SampleFormatForBitDepth(bitDepth);
        pattern.sampleFormat.setSizeFromFormat();
        pattern.sampleRate = sampleRate;
        WritableContent().pattern = pattern;
        ResetState();
        // Rounds the size in bits up to whole bytes: 20 bits take (20 + 7) / 8 = 3.
        const int bytesPerSample = (pattern.sampleFormat.format & 0x400) ? 4 : (pattern.sampleFormat.size + 7) / 8;
        // The product is computed in 64 bits because frames comes first; 1000 frames of 2 channels
        // at 3 bytes make 6000.
        const int64_t bytes = frames * pattern.channels.count * bytesPerSample;
        // TODO(audio): create the file at the location with the open mode, once audio files can be created there;
        // until then the work store is the audio file's own scratch store.
        Q_UNUSED(location);
        Q_UNUSED(openMode);
        auto file = MakeSharedAudioFile(
            new TAudioFile(TWString(name), -1, EFileType::Wav, EFileType::Wav, pattern, nullptr, bytes));
        // Must be set before RebuildChannelSegments, which lays a segment only over a file that
        // has a length.
        file->length = frames;
        InstallFile(std::move(file), 0);
        AdoptFormatOfFirstFile();
        RebuildChannelSegments(-1);
        FinishConstruction(InitialVersionLabel());
    } catch (...) {
        Teardown();
        throw;
    }
}

// Copies a range of chosen channels by copying their segments rather than writing samples to the
// new file. This is the one constructor that marks the wave as modified.
TWave::TWave(const TWave& source, const QString& name, bool duplicateMono, const TWaveCopyRange& range)
    : TAudioObject(WaveFactory(), nullptr, name)
{
    CommonSetup();
    try {
        const TScopedMutationTracker batch(*this);
        TSamplePattern pattern = source.GetSamplePattern();
        int64_t start = range.start;
        int64_t end = range.end;
        // An end before the start asks for the whole source. The end is inclusive, hence the
        // length minus one.
        if (end < start) {
            start = 0;
            end = source.GetLength() - 1;
        }
        // A channel mask of 0 selects the source's own mask; bits beyond the source's channel
        // count are ignored by the loop.
        const uint64_t mask = range.channels ? range.channels : pattern.channels.mask;
        QVector<int> channels;
        for (int channel = 0; channel < 64 && channel < source.GetChannelCount(); ++channel) {
            if (mask & (uint64_t(1) << channel))
                channels.append(channel);
        }
        const int n = channels.size();
        if (n == 2 || (n == 1 && duplicateMono)) {
            pattern.channels.count = 2;
            pattern.channels.mask = 3;
            pattern.channels.UpdateLayout();
            // Listing the same source channel twice makes both sides of the stereo copy read from
            // it.
            if (n == 1)
                channels.append(channels.first());
        } else if (n == 1) {
            pattern.channels.count = 1;
            pattern.channels.mask = 1;
            pattern.channels.UpdateLayout();
        } else {
            // The kept speakers name the layout when one has exactly them; otherwise the channels are numbered.
            const TSpeakerMap sourceSpeakers = GetLayoutSpeakerMap(source.GetSamplePattern().channels.layout);
            std::vector<ESpeaker> kept;
            for (const int channel : channels)
                if (channel < sourceSpeakers.GetCount())
                    kept.push_back(sourceSpeakers[channel]);
            // Channels beyond the source layout's speakers leave kept shorter than n, and then no
            // named layout is looked up.
            EChannelLayout layout =
                int(kept.size()) == n ? LayoutFromSpeakerMap(TSpeakerMap(kept)) : EChannelLayout::None;
            // The fallback value follows from the count: 5 channels give 5 + 2999 = 3004.
            if (layout == EChannelLayout::None)
                layout = n > 2 ? EChannelLayout(n + 2999) : EChannelLayout(n - 1);
            pattern.channels.AssignLayout(layout);
            pattern.channels.count = n;
            pattern.channels.mask = n >= 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1;
        }
        WritableContent().pattern = pattern;
        ResetState();
        InstallFile(NewWavFile(pattern), 0);
        AdoptFormatOfFirstFile();

        TWaveReadContext& content = WritableContent();
        // ResetState made at least two lists; this cuts a mono copy back to one.
        content.segmentLists.resize(pattern.channels.count);
        for (int i = 0; i < channels.size() && i < content.segmentLists.size(); ++i) {
            const TAudioSegmentList& from = *source.Content().segmentLists.value(channels[i]);
            TAudioSegmentListRef copy = TAudioSegmentList::CopyRange(from, start, end);
            // Insertion needs an existing list, whereas a null result from CopyRange just leaves
            // the channel empty until the lengths are equalised.
            if (!content.segmentLists[i])
                content.segmentLists[i] = MakeRef<TAudioSegmentList>();
            if (copy)
                TAudioSegmentList::InsertListAt(*content.segmentLists[i], 0, copy);
        }
        EqualiseChannelLengths(content.segmentLists);
        // A copy of a single frame, or of none, takes over no markers.
        if (start < end) {
            content.markers =
                MakeRef<TMarkerSequence>(source.GetMarkers(), TFrameRange{start + 1, end}, 1, EMarkerIds::Renew);
        }
        SetModifiedFlag(true);
        emit signalDataChanged();
        FinishConstruction(InitialVersionLabel());
    } catch (...) {
        Teardown();
        throw;
    }
}

TWave::~TWave()
{
    Teardown();
}

// Without copying, the new wave uses the file itself and the pattern is ignored. With copying, the
// file is opened as a second, short-lived wave whose channels are moved into a fresh one, built
// with the given pattern or else the file's.
TRef<TWave> TWave::CreateFromAudioFile(std::shared_ptr<TAudioFile> file, const TFileName& name,
                                       TRef<TMarkerSequence> markers, bool copyIntoNewDocument,
                                       const TSamplePattern* pattern)
{
    if (!copyIntoNewDocument) {
        TRef<TWave> wave(new TWave(std::move(file), name));
        if (markers) {
            wave->WritableContent().markers = markers;
            // The constructor has already set up the repository without these markers, so it is
            // set up again to start from content that has them.
            wave->m_versionControl.setupRepository(*wave);
        }
        return wave;
    }
    // Must precede the next statement, which moves the file pointer away.
    TRef<TWave> copy(new TWave(pattern ? *pattern : file->pattern, false, {}));
    const TRef<TWave> opened(new TWave(std::move(file), name));
    {
        const TScopedMutationTracker batch(*copy);
        copy->MoveChannelsFrom(0, copy->GetSamplePattern().channels.mask, *opened, 0);
        if (markers)
            copy->WritableContent().markers = markers;
        copy->SetModifiedFlag(true);
        emit copy->signalDataChanged();
        copy->m_versionControl.setupRepository(*copy);
    }
    return copy;
}

TRef<TWave> TWave::OpenAudioFile(const TFileName& name, unsigned openMode, const TSamplePattern* pattern,
                                 bool copyIntoNewDocument)
{
    TOpenAudioFileOptions options;
    options.openMode = openMode;
    options.rawPattern = pattern;
    std::shared_ptr<TAudioFile> file = ::OpenAudioFile(name, options);
    if (!file) {
        throw TException(
            QCoreApplication::translate("TWave", "The file \"%1\" cannot be opened.").arg(name.ToQString()));
    }
    // The empty name makes the wave take the file's own name.
    return CreateFromAudioFile(std::move(file), {}, nullptr, copyIntoNewDocument, pattern);
}

TRef<TWave> TWave::Create(const TWave& source, const QString& name, bool duplicateMono, const TWaveCopyRange& range)
{
    return TRef<TWave>(new TWave(source, name, duplicateMono, range));
}

TRef<TWave> TWave::CreateTemporary(const TFileName& location, unsigned openMode, int64_t frames, int channelCount,
                                   int sampleRate, int bitDepth)
{
    return TRef<TWave>(new TWave(location, QStringLiteral("$temp"), openMode, frames, EChannelLayout::Unclassified,
                                 channelCount, sampleRate, bitDepth));
}

TRef<TWave> TWave::CreateTemporaryForLayout(const TFileName& location, unsigned openMode, int64_t frames,
                                            EChannelLayout layout, int sampleRate, int bitDepth)
{
    const int count = TChannelConfig::OfLayout(layout).count;
    return TRef<TWave>(
        new TWave(location, QStringLiteral("$temp"), openMode, frames, layout, count, sampleRate, bitDepth));
}

// The set-up steps

TWaveReadContext& TWave::WritableContent()
{
    // Each call renews the edit id, even if the caller then changes nothing, so plain reads should
    // go through Content().
    m_editId = uint64_t(NextUniqueId());
    return m_versionControl.Detach();
}

// Expects the pattern to be in the content already. Existing segment lists are kept and only
// missing ones are created; source files and sampler values are dropped.
void TWave::ResetState()
{
    const TScopedMutationTracker batch(*this);
    // TODO(wave): restore the memento's selection, cursor and channels, once mementos exist.
    m_selectedRange = {0, -1};
    m_cursorPosition = 0;
    m_selectedChannels = 3;
    m_contentState = kContentBuilding;
    TWaveReadContext& content = WritableContent();
    // Even a mono wave gets two lists here, so the number of lists can exceed the number of
    // channels.
    content.segmentLists.resize(std::max(content.pattern.channels.count, 2));
    for (TAudioSegmentListRef& list : content.segmentLists) {
        if (!list)
            list = MakeRef<TAudioSegmentList>();
    }
    content.musicInfo.reset();
    content.sourceFiles.clear();
    m_clipboard = false;
    m_workingCopy.reset();
    m_workingCopyIndex = 0;
    m_decodedFormatBlock.clear();
    m_recording = false;
    m_peakProgress = 0;
}

void TWave::InstallFile(std::shared_ptr<TAudioFile> file, int slot)
{
    GetSourceFileSlot(slot) = std::move(file);
}

void TWave::AdoptFormatOfFirstFile()
{
    // Null when the wave has no source file, in which case the format stays as it was.
    const std::shared_ptr<TAudioFile>& first = Content().sourceFiles.value(0);
    if (!first)
        return;
    m_decodedFormatBlock = first->formatChunk;
    TAudioFileFormat& format = WritableContent().fileFormat;
    // The whole format is replaced first; the header chunks then fill the metadata block only if
    // the format brought none.
    format = first->format;
    // A WAV file's metadata chunks travel with the format, so that editing and saving them is part of the history.
    if (format.fileType == EFileType::Wav && format.properties.metadataBlock.isEmpty())
        format.properties.metadataBlock = first->headerChunks;
    if (first->cachedCopy) {
        // TODO(wave): set the document's cached-copy option and clear its custom title.
    }
}

void TWave::UpdateEditMarks()
{
    std::vector<const IAudioFile*> roots;
    // One root for each channel. The check for an empty file list avoids the logged failure in
    // RootAudioFilePtrForChannel.
    for (int channel = 0; channel < GetChannelCount(); ++channel)
        roots.push_back(GetSourceFiles().isEmpty() ? nullptr : RootAudioFilePtrForChannel(*this, channel).first.get());
    m_editMarks = ComputeChannelEditMarks(Content().segmentLists, roots);
    // Brings the result to one entry per channel, since there may be more segment lists than
    // channels.
    m_editMarks.resize(size_t(GetChannelCount()));
}

void TWave::FinishConstruction(const QString& historyLabel)
{
    Q_UNUSED(historyLabel);
    m_versionControl.setupRepository(*this);
    UpdateEditMarks();
    // Recorded before the content is marked ready, so that the initial length is not announced as
    // a change.
    m_notifiedLength = GetLength();
    if (m_contentState != kContentReady) {
        m_contentState = kContentReady;
        UpdateClientViews(false);
    }
}

// Grows the list when the slot is past its end, leaving null entries in any gap. The reference
// holds only until the list is next resized or replaced.
std::shared_ptr<TAudioFile>& TWave::GetSourceFileSlot(int k)
{
    TWaveReadContext& content = WritableContent();
    if (k >= content.sourceFiles.size())
        content.sourceFiles.resize(k + 1);
    return content.sourceFiles[k];
}

// Finds the file behind a wave channel by adding up the files' channel counts. With a stereo file
// followed by a mono one, channel 2 gives the second file and its channel 0. Null files count as
// no channels. If no file covers the channel, the failure is logged and the first file with
// channel 0 is returned, or null without files.
std::pair<std::shared_ptr<TAudioFile>, int> RootAudioFilePtrForChannel(const TWave& wave, int channel)
{
    const TSourceFiles& files = wave.GetSourceFiles();
    int first = 0;
    for (const std::shared_ptr<TAudioFile>& file : files) {
        const int count = file ? file->pattern.channels.count : 0;
        if (channel >= first && channel < first + count)
            return {file, channel - first};
        first += count;
    }
    LOG_NO_GO_ZONE_ONCE() << "channel without a source file";
    if (files.isEmpty())
        return {nullptr, 0};
    return {files.first(), 0};
}

void TWave::ReplaceSourceFile(std::shared_ptr<TAudioFile> file)
{
    ReplaceSourceFiles({std::move(file)});
}

// Needs at least one file and no null entries. Sample rate and format come from the first file.
void TWave::ReplaceSourceFiles(const TSourceFiles& files)
{
    const TScopedMutationTracker batch(*this);
    {
        TWaveReadContext& content = WritableContent();
        TSamplePattern pattern = files.front()->pattern;
        if (files.size() > 1) {
            // The channels of several files make up the wave's own channels.
            int channels = 0;
            for (const std::shared_ptr<TAudioFile>& file : files)
                channels += file->pattern.channels.count;
            // Two mono files in a stereo wave add up to 2, so the wave keeps its own channel
            // configuration; another total gets the default one for that count.
            if (channels == content.pattern.channels.count)
                pattern.channels = content.pattern.channels;
            else
                pattern.channels = TChannelConfig::OfCount(channels);
        }
        content.pattern = pattern;
        content.sourceFiles = files;
    }
    AdoptFormatOfFirstFile();
    // Comes after pattern and files are both in place, because the segments are derived from the
    // two together.
    RebuildChannelSegments(-1);
    UpdateEditMarks();
    m_versionControl.Publish();
    emit signalDataChanged();
}

// Lays one segment over the whole source file for the given channel, or for all channels if it is
// negative, discarding earlier edits there. Equalising afterwards can also change the lists of the
// other channels.
void TWave::RebuildChannelSegments(int channel)
{
    const TScopedMutationTracker batch(*this);
    const std::lock_guard lock(m_waveMutex);
    const int count = GetChannelCount();
    // A full rebuild sets the exact number of lists, while a single-channel rebuild only adds
    // missing ones.
    if (channel < 0)
        WritableContent().segmentLists.resize(count);
    else if (channel < count && Content().segmentLists.size() < count)
        WritableContent().segmentLists.resize(count);
    for (int i = channel < 0 ? 0 : channel; i < count && (channel < 0 || i == channel); ++i) {
        TWaveReadContext& content = WritableContent();
        auto list = MakeRef<TAudioSegmentList>();
        const auto [file, fileChannel] = RootAudioFilePtrForChannel(*this, i);
        if (file && file->GetLength() > 0) {
            TAudioSegmentList::InsertSegment(
                *list, std::make_unique<TAudioFileSegment>(file, fileChannel, 0, file->GetLength()), 0);
        }
        content.segmentLists[i] = list;
    }
    EqualiseChannelLengths(WritableContent().segmentLists);
    const int64_t length = GetLength();
    // The cursor may stand just after the last frame, but a selection's end is inclusive. At
    // length 1000 a cursor at 1000 stays, and a selection ending at 1000 is dropped along with the
    // cursor position.
    if (m_cursorPosition > length)
        m_cursorPosition = 0;
    if (m_selectedRange.end >= length) {
        m_selectedRange = {0, -1};
        m_cursorPosition = 0;
    }
}

// Builds the lists as RebuildChannelSegments does, but leaves the content untouched and the
// channel lengths unequalised.
TChannelSegmentLists TWave::GetSavedSegments() const
{
    TChannelSegmentLists lists;
    lists.reserve(64);
    for (int i = 0; i < GetChannelCount(); ++i) {
        auto list = MakeRef<TAudioSegmentList>();
        const auto [file, fileChannel] = RootAudioFilePtrForChannel(*this, i);
        if (file && file->GetLength() > 0) {
            TAudioSegmentList::InsertSegment(
                *list, std::make_unique<TAudioFileSegment>(file, fileChannel, 0, file->GetLength()), 0);
        }
        lists.append(list);
    }
    return lists;
}

// Detaches twice, first the content and then the list, because either may be shared with a
// version. The channel must have a list already.
TAudioSegmentList& TWave::GetChannelSegmentListForEdit(int channel)
{
    TAudioSegmentListRef& list = WritableContent().segmentLists[channel];
    TAudioSegmentList::Detach(list);
    return *list;
}

// Keeps a single copy at a time. Asking again with the same index returns the same object, with
// any changes made to it; another index drops it from the cache and starts afresh.
TRef<TWaveReadContext> TWave::GetWorkingVersionCopy(int index)
{
    if (index != m_workingCopyIndex) {
        m_workingCopy.reset();
        m_workingCopyIndex = 0;
    } else if (m_workingCopy) {
        return m_workingCopy;
    }
    // Starts from the published content, so edits not yet published are absent.
    m_workingCopy = MakeRef<TWaveReadContext>(*m_versionControl.GetPublishedContent());
    m_workingCopyUseCount = 0;
    m_workingCopyIndex = index;
    return m_workingCopy;
}

QString TWave::GetFormatDescription() const
{
    const TAudioFileFormat& format = Content().fileFormat;
    QString text = format.properties.text;
    if (text.isEmpty())
        text = FormatName(format);
    // The rate is appended only if the text does not already mention kbps; 320000 is shown as 320,
    // and fractions are cut off.
    if (format.properties.bitRate != 0 && !text.contains(QLatin1String("kbps")))
        text += QStringLiteral(", %1 kbps").arg(format.properties.bitRate / 1000);
    return text;
}

// The first channel speaks for all, which relies on the lists having been equalised.
int64_t TWave::GetLength() const
{
    const TChannelSegmentLists& lists = Content().segmentLists;
    return lists.isEmpty() || !lists.first() ? 0 : lists.first()->GetLength();
}

int64_t TWave::GetDisplayExtent() const
{
    const int64_t length = GetLength();
    const int64_t rate = std::max(0, GetSamplePattern().sampleRate);
    // Adds 40 percent of the length or 60 seconds, whichever is more. At 48000 Hz, 1,000,000
    // frames gain 2,880,000, while 10,000,000 gain 4,000,000.
    return length + std::max(int64_t(0.4 * double(length)), 60 * rate);
}

QString TWave::GetNameForTexts(int options, bool requireFile) const
{
    if (requireFile && (!HasFileNames() || IsUntitled()))
        return {};
    return GetDisplayName(options | 0x02);
}

// Runs from the destructor and from constructors that failed, so it has to cope with a partly
// built wave.
void TWave::Teardown()
{
    // Nothing is announced while the content goes.
    m_contentState = kContentBuilding;
    const TScopedMutationTracker batch(*this);
    deactivateJogAndShuttle();
    if (GetPlayingAudioObject() == this)
        SetPlayingAudioObject(nullptr);
    // TODO(audio_io): stop playback when it streams this document.
    m_workingCopy.reset();
    m_workingCopyIndex = 0;
    {
        // The lock covers only the removal of sampler values and segment lists, and is released
        // before the history is cleared.
        const std::lock_guard lock(m_waveMutex);
        TWaveReadContext& content = WritableContent();
        content.musicInfo.reset();
        content.segmentLists.clear();
    }
    m_versionControl.ClearHistory();
    // TODO(montage): remove a recording's files when its wave is torn down while a montage is destroyed.
    TWaveReadContext& content = WritableContent();
    content.sourceFiles.clear();
    m_decodedFormatBlock.clear();
    content.MutableMarkers().Clear();
    // Comes last, so that the published state is the emptied one and no longer holds the old
    // segments and files.
    m_versionControl.Publish();
}
