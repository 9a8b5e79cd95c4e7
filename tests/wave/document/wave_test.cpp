/*
 * Checks wave documents made from a sample pattern, as temporary waves over scratch audio and by
 * opening files, together with the playback, cursor and marker state that the AudioObject tests
 * read from the same class. Two small helpers build the documents; a case then edits a channel's
 * segment list or calls a transport method and reads the state back. Ranges are written as an
 * inclusive start and end, so 100 to 200 is 101 frames. Within a case the later calls often depend
 * on the state left by the earlier ones, so their order matters.
 */
#include "audio/files/objects/audio_file.h"
#include "base/core/exception.h"
#include "documents/audio_object_ranges.h"
#include "support/environment.h"
#include "support/tools.h"
#include "wave/document/wave.h"
#include "wave/document/wave_marker_operations.h"

#include <QSignalSpy>

namespace {

TSamplePattern Pattern(int channels, int rate = 44100)
{
    TSamplePattern pattern = kDefaultSamplePattern;
    pattern.channels = TChannelConfig::OfCount(channels);
    pattern.sampleRate = rate;
    return pattern;
}

// A wave of the length over scratch audio, with the markers given.
TRef<TWave> WaveOf(int64_t frames, int channels, std::initializer_list<std::pair<EMarkerType, qint64>> markers = {})
{
    TRef<TWave> wave = TWave::CreateTemporary({}, 0, frames, channels, 44100, 16);
    for (const auto& [type, position] : markers)
        AddWaveMarker(*wave, position, type, nullptr, {}, {});
    return wave;
}

TEST(Wave, SplitStereoHasTwoMonoFiles)
{
    const TRef<TWave> wave(new TWave(Pattern(2), true, "Split"));
    ASSERT_EQ(wave->GetSourceFiles().size(), 2);
    // With one mono file per channel, channel 1 of the wave is channel 0 of the second file: the
    // lookup has to translate both the file and the channel number.
    const auto [file, channel] = RootAudioFilePtrForChannel(*wave, 1);
    EXPECT_EQ(file, wave->GetSourceFiles()[1]);
    EXPECT_EQ(channel, 0);
    EXPECT_EQ(wave->GetSourceFiles()[0]->pattern.channels.count, 1);
    EXPECT_EQ(wave->GetContentState(), TWave::kContentReady);
    // Creation itself records one entry, so tests that count steps must compare with the count
    // before their edit and not with zero.
    EXPECT_EQ(wave->VersionControl().Repository().Count(), 1);
    EXPECT_EQ(wave->VersionControl().Repository().Entries().front().label, "Initial Version");
    EXPECT_FALSE(wave->IsModified());
}

TEST(Wave, MonoListsAfterResetAndRebuild)
{
    const TRef<TWave> wave(new TWave(Pattern(1), false, "Mono"));
    EXPECT_EQ(wave->Content().segmentLists.size(), 2);
    // A new mono wave starts with two segment lists; the rebuild brings them down to the channel
    // count. Until then the number of lists must not be taken for the number of channels.
    wave->RebuildChannelSegments(-1);
    EXPECT_EQ(wave->Content().segmentLists.size(), 1);
    EXPECT_EQ(wave->GetLength(), 0);
}

TEST(Wave, TemporaryWaves)
{
    const TRef<TWave> many = TWave::CreateTemporary({}, 0, 10, 70, 48000, 24);
    // A 64-bit mask cannot name 70 channels, so it is filled with ones while the count keeps the
    // real number.
    EXPECT_EQ(many->GetSamplePattern().channels.mask, ~uint64_t(0));
    EXPECT_EQ(many->GetSamplePattern().channels.count, 70);
    EXPECT_EQ(many->GetDisplayName(0), "$temp");

    const TRef<TWave> stereo = WaveOf(1000, 2);
    EXPECT_EQ(stereo->GetLength(), 1000);
    EXPECT_EQ(stereo->Content().segmentLists.size(), 2);
    EXPECT_EQ(stereo->Content().segmentLists[1]->GetLength(), 1000);

    struct TCase {
        int depth;
        uint32_t word;
        int bytes;
    };
    for (const TCase& test : {TCase{20, 0x10205, 3}, TCase{-64, 0x80111, 8}, TCase{8, 0x2108, 1}, TCase{16, 0x8105, 2},
                              TCase{24, 0x20105, 3}, TCase{32, 0x40105, 4}, TCase{-32, 0x40111, 4}}) {
        EXPECT_EQ(TWave::SampleFormatForBitDepth(test.depth), test.word) << test.depth;
        TSampleFormat format(test.word);
        format.setSizeFromFormat();
        // The division rounds up to whole bytes: a 20-bit sample takes (20 + 7) / 8 = 3 bytes, the
        // same as a 24-bit one.
        EXPECT_EQ((format.size + 7) / 8, test.bytes) << test.depth;
    }
}

TEST(Wave, DisplayExtent)
{
    const TRef<TWave> empty(new TWave(Pattern(2), false, "Empty"));
    // An empty wave still shows a minute: 60 * 44100 = 2646000 frames.
    EXPECT_EQ(empty->GetDisplayExtent(), 2646000);
    const int64_t hour = 3600 * 44100;
    const TRef<TWave> long_ = WaveOf(hour, 1);
    // A long wave gets 40 percent of room after its end: 158760000 frames plus 63504000.
    EXPECT_EQ(long_->GetDisplayExtent(), hour + int64_t(0.4 * double(hour)));
}

TEST(Wave, RangeCopy)
{
    const TRef<TWave> source = WaveOf(1000, 2, {{EMarkerType::kGeneric, 100}, {EMarkerType::kGeneric, 200}});
    // A channel mask of 0 takes both channels. The marker at 200 moves to 200 - 100 = 100, while
    // the one on the range's first frame is left behind; the copied marker gets an id of its own.
    const TRef<TWave> part = TWave::Create(*source, "Part", false, {100, 200, 0});
    EXPECT_EQ(part->GetLength(), 101);
    EXPECT_EQ(part->GetChannelCount(), 2);
    ASSERT_EQ(part->GetMarkers().Count(), 1);
    EXPECT_EQ(part->GetMarkers().At(0).Position(), 100);
    EXPECT_NE(part->GetMarkers().At(0).Id(), source->GetMarkers().At(1).Id());
    EXPECT_TRUE(part->IsModified());

    // An end before the start is no range, so the whole source is copied.
    EXPECT_EQ(TWave::Create(*source, "Whole", false, {5, 1, 0})->GetLength(), 1000);
    EXPECT_EQ(TWave::Create(*source, "Point", false, {200, 200, 0})->GetMarkers().Count(), 0);

    // Mask 0x2 picks the right channel. With the flag set it fills both channels of a stereo copy
    // through equal segment lists; without it, below, the copy is mono.
    const TRef<TWave> doubled = TWave::Create(*source, "Mono", true, {0, 9, 0x2});
    EXPECT_EQ(doubled->GetChannelCount(), 2);
    EXPECT_TRUE(TAudioSegmentList::IsEqual(*doubled->Content().segmentLists[0], *doubled->Content().segmentLists[1]));
    EXPECT_EQ(TWave::Create(*source, "One", false, {0, 9, 0x2})->GetChannelCount(), 1);
}

TEST(Wave, WorkingCopyFollowsTheIndex)
{
    const TRef<TWave> wave = WaveOf(10, 1);
    const TRef<TWaveReadContext> first = wave->GetWorkingVersionCopy(3);
    EXPECT_EQ(wave->GetWorkingVersionCopy(3), first);
    // The copy is kept for the index it was asked for, so callers must pass a new index to get a
    // fresh one.
    EXPECT_NE(wave->GetWorkingVersionCopy(4), first);
}

TEST(Wave, EditsLeavePublishedContentAlone)
{
    const TRef<TWave> wave = WaveOf(500, 1);
    const TRef<TWaveReadContext> published = wave->VersionControl().GetPublishedContent();
    const uint64_t edit = wave->GetEditId();
    // Asking for the list for edit must detach it from the published content. Frames 0 to 99 go,
    // leaving 400, while a reader that holds the published version still sees 500.
    TAudioSegmentList::RemoveRange(wave->GetChannelSegmentListForEdit(0), 0, 99);
    EXPECT_GT(wave->GetEditId(), edit);
    EXPECT_EQ(wave->GetLength(), 400);
    EXPECT_EQ(published->segmentLists[0]->GetLength(), 500);
}

TEST(AudioObject, FreshState)
{
    const TRef<TWave> wave = WaveOf(10, 1);
    EXPECT_EQ(wave->GetMasterSectionRouting(), kMasterSectionRouted);
    EXPECT_FALSE(wave->IsJogAndShuttleActive());
    EXPECT_EQ(wave->GetLastPlaybackStart(), -1);
    EXPECT_EQ(wave->GetRestartPosition(), -1);
    EXPECT_EQ(wave->GetRestartPositionKind(), kRestartNone);
    EXPECT_EQ(wave->GetCursorReturnPosition(), 0);
    EXPECT_EQ(wave->GetPreviousSelection(), (TFrameRange{0, -1}));
    EXPECT_EQ(wave->GetParameterState("ActivateJog"), 0);
    // An unknown parameter name gives -1, which sets it apart from a known one that is off.
    EXPECT_EQ(wave->GetParameterState("Other"), -1);
}

TEST(AudioObject, Routing)
{
    const TRef<TWave> wave = WaveOf(10, 1);
    QSignalSpy spy(wave.get(), &TAudioObject::signalNewMasterSectionRouting);
    EXPECT_FALSE(wave->SetMasterSectionRouting(kMasterSectionRouted));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_TRUE(wave->SetMasterSectionRouting(kMasterSectionRoutingOff));
    // The toggle leaves the off state for routed, and routed for bypassed. With the first real
    // change that makes three signals; setting the value already held sends none.
    wave->_toggleMasterSectionRouting();
    EXPECT_EQ(wave->GetMasterSectionRouting(), kMasterSectionRouted);
    wave->_toggleMasterSectionRouting();
    EXPECT_EQ(wave->GetMasterSectionRouting(), kMasterSectionBypassed);
    EXPECT_EQ(spy.count(), 3);
}

TEST(AudioObject, CursorReturnWhenPlaybackStops)
{
    const TRef<TWave> wave = WaveOf(100000, 1, {{EMarkerType::kPlaybackStart, 400}});
    // The fifth argument decides where the cursor goes after real playback: true returns it to the
    // start at 1000, false leaves it at the stop position 5000.
    wave->OnPlaybackStopped(1000, 5000, false, true, true, false);
    EXPECT_EQ(wave->GetCursorReturnPosition(), 1000);
    wave->OnPlaybackStopped(1000, 5000, false, true, false, false);
    EXPECT_EQ(wave->GetCursorReturnPosition(), 5000);
    EXPECT_EQ(wave->GetLastPlaybackStart(), 1000);
    // The stop command while nothing plays: back to the start, then to the Playback Start marker before it.
    wave->OnPlaybackStopped(0, -1, false, false, false, false);
    // The idle stop passes 0 and -1, so the 1000 comes from the remembered playback start. A
    // second one finds the cursor already there and steps on to the marker at 400.
    EXPECT_EQ(wave->GetCursorReturnPosition(), 1000);
    wave->OnPlaybackStopped(0, -1, false, false, false, false);
    EXPECT_EQ(wave->GetCursorReturnPosition(), 400);
    // A restart or a no-return stop changes nothing.
    wave->OnPlaybackStopped(7, 8, true, true, true, false);
    wave->OnPlaybackStopped(7, 8, false, true, true, true);
    EXPECT_EQ(wave->GetCursorReturnPosition(), 400);
}

TEST(AudioObject, PlayRangeForStart)
{
    const TRef<TWave> wave = WaveOf(1000, 1);
    EXPECT_EQ(wave->GetPlayRangeForStart(0), (TFrameRange{0, -1}));
    // Around the cursor the rolls of the transport settings apply; the medium post-roll reaches past the end.
    EXPECT_EQ(wave->GetPlayRangeForStart(0x6), (TFrameRange{0, 999}));
    const TRef<TWave> regions = WaveOf(1000, 1, {{EMarkerType::kRegionStart, 100}, {EMarkerType::kRegionEnd, 200}});
    // Before the region the range runs from the start to the first marker.
    EXPECT_EQ(regions->GetPlayRangeForStart(0), (TFrameRange{0, 99}));
}

TEST(AudioObject, RangesToMarkers)
{
    const TRef<TWave> none = WaveOf(1000, 1);
    // The fields read as target position, range start and range end. Without a marker the
    // document's bounds are the target, and the range stops one frame before it: 1000 gives 0 to
    // 999.
    EXPECT_EQ(GetRangeToPreviousMarker(*none), (TRangeToMarker{0, 0, -1}));
    EXPECT_EQ(GetRangeToNextMarker(*none), (TRangeToMarker{1000, 0, 999}));
    const TRef<TWave> marked = WaveOf(1000, 1, {{EMarkerType::kGeneric, 300}});
    EXPECT_EQ(GetRangeToNextMarker(*marked), (TRangeToMarker{300, 0, 299}));
    const TMarkerNavigation next = marked->GoToNextMarker(kUnfilteredKinds);
    EXPECT_EQ(next.index, 0);
    ASSERT_TRUE(next.marker);
    EXPECT_EQ(next.marker->Position(), 300);
    // No marker lies before 0 or before 300, so the index is -1 in either place.
    EXPECT_EQ(marked->GoToPreviousMarker(kUnfilteredKinds).index, -1);
}

TEST(AudioObject, EmptyDocumentSetsNoSelectionEdge)
{
    const TRef<TWave> wave(new TWave(Pattern(2), false, "Empty"));
    EXPECT_EQ(SetSelectionEndAtCurrentPosition(*wave), 0);
}

TEST(AudioObject, PositionListeners)
{
    const TRef<TWave> wave = WaveOf(1000, 1, {{EMarkerType::kGeneric, 10}});
    QObject receiver;
    std::vector<int64_t> heard;
    wave->AddPositionListener(&receiver, [&](int64_t position) { heard.push_back(position); });
    QSignalSpy passed(wave.get(), &TWave::signalPlayedAccrossMarker);
    // Position 20 has passed the marker at 10 and signals once; 30 stays silent because that
    // marker is already counted. After the reset, 40 reports it again.
    wave->OnPlaybackPosition(20);
    wave->OnPlaybackPosition(30);
    EXPECT_EQ(heard, (std::vector<int64_t>{20, 30}));
    EXPECT_EQ(passed.count(), 1);
    wave->ResetPassedMarker();
    wave->OnPlaybackPosition(40);
    EXPECT_EQ(passed.count(), 2);
    // The listener refers to a local vector that is destroyed before the wave, so it is taken off
    // while both still exist.
    wave->RemovePositionListeners(&receiver);
    EXPECT_EQ(wave->GetPositionListenerCount(), 0);
}

} // namespace

namespace {

TEST(Wave, OpensAFileAndMarksItsEdits)
{
    EXPECT_THROW(TWave::OpenAudioFile(TFileName("/no/such/file.wav"), 0, nullptr, false), TException);
    const TRef<TWave> wave = TWave::CreateTemporary({}, 0, 1000, 1, 44100, 16);
    // The outer vector has one entry per channel, present even when that channel has no edits.
    ASSERT_EQ(wave->GetEditMarks().size(), 1u);
    EXPECT_TRUE(wave->GetEditMarks()[0].empty());
    TAudioSegmentList::RemoveRange(wave->GetChannelSegmentListForEdit(0), 100, 199);
    wave->UpdateEditMarks();
    EXPECT_FALSE(wave->GetEditMarks()[0].empty());
}

} // namespace

namespace {

TEST(Wave, AFileBecomesAnUnmodifiedDocument)
{
    const TScratchFolder folder;
    const QString path = folder.Path("tone.wav");
    // A quarter of a second at 48000 Hz gives the 12000 frames expected below; the -D option turns
    // dithering off.
    const TToolResult made =
        RunTool("sox", {"-D", "-n", "-r", "48000", "-c", "2", "-b", "24", path, "synth", "0.25", "sine", "440"});
    ASSERT_EQ(made.exitCode, 0) << made.errors.data();

    const TRef<TWave> wave = TWave::OpenAudioFile(TFileName(path), 0, nullptr, false);
    EXPECT_EQ(wave->GetLength(), 12000);
    EXPECT_EQ(wave->GetChannelCount(), 2);
    EXPECT_EQ(wave->GetSamplePattern().sampleRate, 48000);
    EXPECT_EQ(wave->GetFileName().ToQString(), path);
    EXPECT_FALSE(wave->IsUntitled());
    EXPECT_FALSE(wave->IsModified());
    EXPECT_EQ(wave->GetSourceFileName().ToQString(), path);
    EXPECT_EQ(wave->GetNameForTexts(0, true), "tone");
    EXPECT_FALSE(wave->GetFormatDescription().isEmpty());
    EXPECT_FALSE(wave->GetFormatDescription().contains("kbps")) << wave->GetFormatDescription().toStdString();

    // The last argument opens the same audio as an untitled copy: modified from the start and
    // without a name for texts, unlike the document above.
    const TRef<TWave> copy = TWave::OpenAudioFile(TFileName(path), 0, nullptr, true);
    EXPECT_TRUE(copy->IsUntitled());
    EXPECT_TRUE(copy->IsModified());
    EXPECT_EQ(copy->GetLength(), 12000);
    EXPECT_EQ(copy->GetNameForTexts(0, true), QString());
}

} // namespace

namespace {

TEST(Wave, ChannelsOfACopyShareOneLength)
{
    const TRef<TWave> source = WaveOf(1000, 2);
    // The right channel drops to 700 frames while the left keeps 1000. The copy evens them out, so
    // its frames 700 to 999 on the right are a segment without a file.
    TAudioSegmentList::RemoveRange(source->GetChannelSegmentListForEdit(1), 0, 299);
    ASSERT_EQ(source->Content().segmentLists[1]->GetLength(), 700);
    const TRef<TWave> copy = TWave::Create(*source, "Copy", false, {0, 999, 0});
    EXPECT_EQ(copy->Content().segmentLists[0]->GetLength(), 1000);
    EXPECT_EQ(copy->Content().segmentLists[1]->GetLength(), 1000);
    EXPECT_FALSE(copy->Content().segmentLists[1]->SegmentAt(850)->file) << "padded with silence";
}

} // namespace
