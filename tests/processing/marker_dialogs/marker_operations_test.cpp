/*
 * Runs the operations behind the marker dialogs on sequences and waves without any dialog: name
 * conditions, conversion, deletion, shifting, generation, single insertion and list export. Tests
 * that follow a marker through an edit keep its id and look it up again, since its kind, position
 * and place in the list may change. On a wave, one transaction is one history step: the tests open
 * it themselves around deletion and shifting, whereas GenerateMarkers() is called without one and
 * still adds a single step. Step counts and Undo() then show that a whole batch goes back at once.
 */
#include "audio/files/creating/create_audio_file.h"
#include "audio/markers/editing/editable_markers.h"
#include "audio/markers/marker.h"
#include "audio/markers/marker_sequence.h"
#include "audio/variables/text_condition.h"
#include "audio/variables/text_formatted_output.h"
#include "audio/widgets/time/time_ruler_format.h"
#include "base/texts/time_texts.h"
#include "base/undo/version_repository.h"
#include "components/dsp/buffers/channel_buffers.h"
#include "components/dsp/conversion/sample_format.h"
#include "processing/marker_dialogs/marker_generation.h"
#include "processing/marker_dialogs/marker_list_export.h"
#include "processing/marker_dialogs/marker_operation_configs.h"
#include "processing/marker_dialogs/marker_operations.h"
#include "support/environment.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"
#include "wave/document/wave_marker_operations.h"

#include <gtest/gtest.h>

namespace {

// The rate can be chosen because the configs work in milliseconds. At 1000 Hz one sample is one
// millisecond, which lets a test write the same numbers for times and positions.
TRef<TWave> SilentWave(int frames, int rate = 44100)
{
    TChannelBuffers<double> buffer(1, frames);
    TSamplePattern pattern = kMonoSamplePattern;
    pattern.sampleRate = rate;
    pattern.sampleFormat = TSampleFormat(kFormatFloat64);
    return TRef<TWave>(new TWave(CreateAudioFileFromBuffer(buffer, -1, pattern), {}));
}

// Every call opens a transaction of its own and so adds its own history step. Tests that count
// steps therefore read the count after the last Add(). The id is returned rather than the marker,
// as it still finds the marker after an edit or an undo.
TMarkerId Add(TWave& wave, int64_t position, EMarkerType kind, const QString& name = {}, bool locked = false)
{
    const TScopedWaveTransaction transaction(wave, kNewMarkerKind);
    const TRef<TMarker> marker = wave.MutableMarkers().InsertMarker(
        MakeRef<TMarker>(name, QString(), position, kind, locked ? MarkerFlags::kLocked : 0));
    return marker->Id();
}

// Gives null when the id is not in the wave, which the tests use as proof of deletion. The pointer
// refers to the list as it is now, so look the marker up again after each edit instead of keeping
// the pointer.
const TMarker* Find(const TWave& wave, TMarkerId id)
{
    const int index = wave.FindMarkerIndex(id);
    return index >= 0 ? &wave.GetMarkers().At(index) : nullptr;
}

/// Kind and position of every marker, in list order.
std::vector<std::pair<int, int64_t>> Listing(const TWave& wave)
{
    std::vector<std::pair<int, int64_t>> result;
    for (const TMarkerRef& marker : wave.GetMarkers())
        result.emplace_back(int(marker->Type()), marker->Position());
    return result;
}

TVersionRepository& History(TWave& wave)
{
    return wave.MutableVersionControl().Repository();
}

} // namespace

TEST(MarkerNameCondition, EveryCodeJudgesTheNameWithoutCase)
{
    struct TCase {
        int condition;
        const char* name;
        const char* text;
        bool holds;
    };
    // Pairs of opposite conditions must give opposite answers, also in the corner cases. An empty
    // text is contained in every name. "t?ke*FIN" fits "Take 12 final" although "al" is left over,
    // so a wildcard may match a part of the name. A regex that matches only emptily, such as "x*"
    // on "Track", counts as no match, and so does the invalid "(". The unknown code 99 holds, like
    // no condition.
    const TCase cases[] = {
        {int(ETextCondition::None), "x", "y", true},
        {int(ETextCondition::Contains), "Verse 1", "VERSE", true},
        {int(ETextCondition::Contains), "Verse", "", true},
        {int(ETextCondition::Contains), "", "a", false},
        {int(ETextCondition::NotContains), "Verse", "", false},
        {int(ETextCondition::NotContains), "Verse", "chorus", true},
        {int(ETextCondition::IsEmpty), "", "ignored", true},
        {int(ETextCondition::IsEmpty), "a", "", false},
        {int(ETextCondition::ContainsWildcard), "Take 12 final", "t?ke*FIN", true},
        {int(ETextCondition::ContainsWildcard), "Intro", "[xy]", false},
        {int(ETextCondition::NotContainsWildcard), "Intro", "[xy]", true},
        {int(ETextCondition::MatchesRegex), "Track 07", "\\d+", true},
        {int(ETextCondition::MatchesRegex), "Track", "x*", false},
        {int(ETextCondition::MatchesRegex), "Track", "(", false},
        {int(ETextCondition::NotMatchesRegex), "Track", "(", true},
        {int(ETextCondition::NotMatchesRegex), "Track", "x*", true},
        {int(ETextCondition::NotMatchesRegex), "tRACK", "track", false},
        {99, "x", "y", true},
    };
    for (const TCase& test : cases)
        EXPECT_EQ(MatchTextCondition(test.condition, TWString(test.name), TWString(test.text), false), test.holds)
            << test.condition << " '" << test.name << "' '" << test.text << "'";
}

TEST(MarkerConversion, RulesJudgeTheKindBeforeTheRunAndTheLastRuleWins)
{
    TMarkerSequence markers;
    // The positions surround the range 10 to 40 used below: 10 lies on its first sample, 41 just
    // past its last. The marker at 30 is inside but locked.
    const TMarkerId generic = markers.InsertMarker(MakeRef<TMarker>("g", "", 10, EMarkerType::kGeneric))->Id();
    const TMarkerId loop = markers.InsertMarker(MakeRef<TMarker>("l", "", 20, EMarkerType::kLoopStart))->Id();
    const TMarkerId locked =
        markers.InsertMarker(MakeRef<TMarker>("k", "", 30, EMarkerType::kGeneric, MarkerFlags::kLocked))->Id();
    const TMarkerId outside = markers.InsertMarker(MakeRef<TMarker>("o", "", 41, EMarkerType::kGeneric))->Id();

    TMarkerConversionConfig config;
    // The rules form a chain, Generic to Loop Start and Loop Start to Loop End. If the second rule
    // saw the result of the first, the marker "g" would end up as Loop End.
    config.rules[0] = {int(EMarkerType::kGeneric), int(EMarkerType::kLoopStart), 0, {}};
    config.rules[1] = {int(EMarkerType::kLoopStart), int(EMarkerType::kLoopEnd), 0, {}};
    // Looks the marker up by id at each call, so the answer reflects the sequence after the latest
    // run.
    const auto kindOf = [&](TMarkerId id) { return markers.At(markers.FindIteratorById(id).index).Type(); };

    EXPECT_TRUE(ConvertMarkers(markers, TFrameRange{10, 40}, true, config));
    EXPECT_EQ(kindOf(generic), EMarkerType::kLoopStart) << "not carried on to Loop End in the same run";
    EXPECT_EQ(kindOf(loop), EMarkerType::kLoopEnd);
    EXPECT_EQ(kindOf(locked), EMarkerType::kGeneric) << "skipped as locked";
    EXPECT_EQ(kindOf(outside), EMarkerType::kGeneric) << "one sample past the range";

    // By now only "k" and "o" are still Generic. Both fit the first rule; the text "K" also fits
    // the name "k", as case is ignored, so the second rule takes over for that marker alone. No
    // range and no sparing of locked markers brings both of them into this run.
    TMarkerConversionConfig twice;
    twice.rules[0] = {int(EMarkerType::kGeneric), int(EMarkerType::kRegionStart), 0, {}};
    twice.rules[1] = {int(EMarkerType::kGeneric), int(EMarkerType::kErrorStart), int(ETextCondition::Contains), "K"};
    EXPECT_TRUE(ConvertMarkers(markers, std::nullopt, false, twice));
    EXPECT_EQ(kindOf(locked), EMarkerType::kErrorStart) << "both rules hold; the later decides";
    EXPECT_EQ(kindOf(outside), EMarkerType::kRegionStart);
    EXPECT_EQ(markers.At(markers.FindIteratorById(locked).index).Position(), 30);

    QVector<TMarkerId> ids;
    QVector<int> kinds;
    TMarkerConversionConfig back;
    back.rules[2] = {int(EMarkerType::kLoopEnd), int(EMarkerType::kGeneric), 0, {}};
    // With the two lists passed in, matches are reported as parallel entries, the id in one and
    // the new kind in the other, and the sequence stays as it is. The result is still true, so it
    // means that something matched, not that something changed. Using the third rule shows that
    // the unused ones before it do not stop the run.
    EXPECT_TRUE(ConvertMarkers(markers, std::nullopt, false, back, &ids, &kinds));
    EXPECT_EQ(ids, QVector<TMarkerId>{loop});
    EXPECT_EQ(kinds, QVector<int>{0});
    EXPECT_EQ(kindOf(loop), EMarkerType::kLoopEnd) << "collected only, as for a montage";

    TMarkerConversionConfig inactive;
    // A rule whose source and target are the same does nothing and counts as inactive. With no
    // active rule the call returns false, even though Generic is a valid kind.
    inactive.rules[0] = {int(EMarkerType::kGeneric), int(EMarkerType::kGeneric), 0, {}};
    EXPECT_FALSE(inactive.rules[0].IsActive());
    EXPECT_FALSE(ConvertMarkers(markers, std::nullopt, false, inactive));
}

TEST(MarkerSelectiveDeletion, DeletesTheMatchingMarkersAsOneStepThatUndoes)
{
    const TRef<TWave> wave = SilentWave(1000);
    const TMarkerId start = Add(*wave, 100, EMarkerType::kRegionStart, "Intro");
    const TMarkerId end = Add(*wave, 200, EMarkerType::kRegionEnd, "Intro");
    const TMarkerId locked = Add(*wave, 150, EMarkerType::kRegionStart, "Intro", true);
    const TMarkerId edge = Add(*wave, 300, EMarkerType::kRegionStart, "intro 2");
    const TMarkerId past = Add(*wave, 301, EMarkerType::kRegionStart, "Intro");
    const TMarkerId other = Add(*wave, 120, EMarkerType::kRegionStart, "Verse");
    // Taken after the six additions, each of which made its own step, so the later steps + 1
    // counts the deletion alone.
    const int steps = History(*wave).Count();

    TMarkerDeleteConfig config;
    config.kinds = 1 << int(EMarkerType::kRegionStart);
    config.condition = int(ETextCondition::Contains);
    config.text = "INTRO";
    QVector<TMarkerId> ids;
    // With an id list the call only collects, which is why it needs no transaction. Of the four
    // region starts named like "intro", the one at 150 is spared as locked and the one at 301 lies
    // past the range, leaving 100 and 300.
    EXPECT_EQ(DeleteMarkersSelectively(*wave, TFrameRange{100, 300}, true, config, &ids), 2);
    EXPECT_EQ(ids, (QVector<TMarkerId>{start, edge}));
    EXPECT_TRUE(Find(*wave, start)) << "only collected";

    {
        const TScopedWaveTransaction transaction(*wave, kMarkersDeletedKind);
        // The same range without sparing locked markers also takes the one at 150, hence 3 instead
        // of 2.
        EXPECT_EQ(DeleteMarkersSelectively(*wave, TFrameRange{100, 300}, false, config), 3);
    }
    EXPECT_FALSE(Find(*wave, start));
    EXPECT_FALSE(Find(*wave, locked)) << "locked markers go when they are not spared";
    EXPECT_FALSE(Find(*wave, edge)) << "the range includes its end";
    EXPECT_TRUE(Find(*wave, end)) << "an end marker is judged by its own kind";
    EXPECT_TRUE(Find(*wave, past));
    EXPECT_TRUE(Find(*wave, other));
    EXPECT_EQ(History(*wave).Count(), steps + 1);

    // One undo has to bring back all three markers, under their old ids.
    History(*wave).Undo();
    EXPECT_TRUE(Find(*wave, start) && Find(*wave, locked) && Find(*wave, edge));

    // An empty mask selects no kind, so nothing is deleted even without a range or a lock check.
    // Every kind is expressed by setting the bits, as the default -1 for shifting does.
    config.kinds = 0;
    EXPECT_EQ(DeleteMarkersSelectively(*wave, std::nullopt, false, config), 0);
}

TEST(MarkerShifting, MovesClampsAndQuantisesAsOneStep)
{
    // At 24 steps per second the grid is 44100 / 24 = 1837.5 samples wide, so its middle is at
    // 918.75: 918 goes back to 0 and 919 on to the first step. The step is worked out with its
    // fraction and cut to 1837 only at the end, and -919 mirrors this with -1837.
    EXPECT_EQ(QuantizeToGrid(918, 44100, 24), 0);
    EXPECT_EQ(QuantizeToGrid(919, 44100, 24), 1837);
    EXPECT_EQ(QuantizeToGrid(-919, 44100, 24), -1837);
    EXPECT_EQ(QuantizeToGrid(66150, 44100, 1), 88200) << "halves go up";
    // -44.1 samples lose their fraction and give -44.
    EXPECT_EQ(MillisecondsToSamples(-1, 44100), -44);

    const TRef<TWave> wave = SilentWave(441000);
    const TMarkerId early = Add(*wave, 1000, EMarkerType::kGeneric, "a");
    const TMarkerId start = Add(*wave, 44100, EMarkerType::kRegionStart, "r");
    const TMarkerId end = Add(*wave, 88200, EMarkerType::kRegionEnd, "r");
    const TMarkerId skipped = Add(*wave, 50000, EMarkerType::kGeneric, "a", true);
    const int steps = History(*wave).Count();

    TMarkerShiftingConfig config;
    EXPECT_EQ(config.kinds, -1) << "every kind by default";
    config.amount = -100; // 4410 samples to the left
    {
        const TScopedWaveTransaction transaction(*wave, kMarkersMovedKind);
        EXPECT_EQ(ShiftMarkers(*wave, std::nullopt, true, config), 3);
    }
    // 1000 - 4410 would be -3410, which is held at 0. The region is far enough from the start that
    // both its ends move by the full 4410: 44100 to 39690 and 88200 to 83790.
    EXPECT_EQ(Find(*wave, early)->Position(), 0) << "clamped at the start";
    EXPECT_EQ(Find(*wave, start)->Position(), 39690);
    EXPECT_EQ(Find(*wave, end)->Position(), 83790) << "a region keeps its length";
    EXPECT_EQ(Find(*wave, skipped)->Position(), 50000);
    EXPECT_EQ(History(*wave).Count(), steps + 1);

    config.amount = 0;
    config.quantisation = 25; // 1764 samples
    config.kinds = 1 << int(EMarkerType::kRegionEnd);
    {
        const TScopedWaveTransaction transaction(*wave, kMarkersMovedKind);
        // The range ends exactly on the marker at 83790, so it is found only because the end is
        // included. 83790 / 1764 is 47.5, a half, which goes up to 48 steps: 48 * 1764 = 84672.
        EXPECT_EQ(ShiftMarkers(*wave, TFrameRange{80000, 83790}, false, config), 1);
    }
    EXPECT_EQ(Find(*wave, end)->Position(), 84672) << "quantised in place, the nearest multiple of 1764";
    EXPECT_EQ(Find(*wave, start)->Position(), 39690) << "the other end is not matched";

    config.quantisation = 0;
    // Amount and grid are both 0, so there is nothing to move, and the call is made without a
    // transaction. The mask still holds only the region end, hence one match.
    EXPECT_EQ(ShiftMarkers(*wave, std::nullopt, false, config), 1) << "matches count even when nothing moves";
    EXPECT_EQ(Find(*wave, end)->Position(), 84672);

    // Two undos cancel the two shifts, the later one first. They reach the original positions only
    // if the idle call above has added no step of its own.
    History(*wave).Undo();
    History(*wave).Undo();
    EXPECT_EQ(Find(*wave, early)->Position(), 1000);
    EXPECT_EQ(Find(*wave, end)->Position(), 88200);
}

TEST(MarkerGeneration, FillsFromTheCursorOrTheSelectionAndSkipsDuplicates)
{
    const TRef<TWave> wave = SilentWave(1000000);
    TMarkerGenerationConfig config;
    config.rangeMode = TMarkerGenerationConfig::kFromCursorToEnd;
    config.namingMode = TMarkerGenerationConfig::kNamePaddedNumber;
    config.name = "M";
    const int steps = History(*wave).Count();
    // The default gap of 3000 ms is 132300 samples at 44,100 Hz. The eighth marker falls on 7 *
    // 132300 = 926100; a ninth would need 1058400, beyond the 1000000 samples of the wave. Numbers
    // up to 8 have one digit, so the padded form shows no leading zero.
    GenerateMarkers(config, wave.get());
    ASSERT_EQ(wave->GetMarkers().Count(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(wave->GetMarkers().At(i).Position(), int64_t(i) * 132300);
        EXPECT_EQ(wave->GetMarkers().At(i).Name(), QStringLiteral("M-%1").arg(i + 1));
    }
    EXPECT_EQ(History(*wave).Count(), steps + 1);
    History(*wave).Undo();
    EXPECT_EQ(wave->GetMarkers().Count(), 0);
    // The undo above emptied the wave, so the first call fills it anew and the second finds each
    // of its places taken by the same kind.
    GenerateMarkers(config, wave.get());
    GenerateMarkers(config, wave.get());
    EXPECT_EQ(wave->GetMarkers().Count(), 8) << "the same kind at the same places adds nothing";
}

TEST(MarkerGeneration, RegionsNumbersAndCounts)
{
    // Names in list order, which lets the cases below check numbering and sequence together.
    const auto names = [](const TWave& wave) {
        QStringList result;
        for (const TMarkerRef& marker : wave.GetMarkers())
            result << marker->Name();
        return result;
    };
    const TRef<TWave> wave = SilentWave(100000, 1000);
    wave->SetSelectedRange(0, 99999, 1, false);
    TMarkerGenerationConfig regions;
    regions.type = int(EMarkerType::kRegionStart);
    regions.regionLength = 1000;
    regions.gap = 500;
    regions.rangeMode = TMarkerGenerationConfig::kSelectedRange;
    regions.endNamingMode = TMarkerGenerationConfig::kEndAsStartPlusEnd;
    regions.namingMode = TMarkerGenerationConfig::kSpecificName;
    regions.name = "Intro";
    GenerateMarkers(regions, wave.get());
    const TMarkerSequence& markers = wave->GetMarkers();
    // At 1000 Hz a region of 1000 samples and a gap of 500 repeat every 1500. The region starting
    // at 66 * 1500 = 99000 ends at 100000 and just fits; the next, at 100500, does not. That makes
    // 67 regions with two markers each. Index 1 is the first region's end and index 2 the second
    // region's start.
    ASSERT_EQ(markers.Count(), 2 * 67);
    EXPECT_EQ(markers.At(2).Position(), 1500);
    EXPECT_EQ(markers.At(1).Type(), EMarkerType::kRegionEnd);
    EXPECT_EQ(markers.At(1).Name(), "Intro (end)");
    EXPECT_LE(markers.At(markers.Count() - 1).Position(), 100000);

    struct TCase {
        int first;
        int count;
        int mode;
        QStringList expected;
    };
    // Padding follows the highest number of the batch, not the first: 99 and 100 need three
    // digits, giving "099". From 0 to 2 one digit is enough. The plain modes leave 9 and 10 at
    // their own widths.
    const TCase cases[] = {
        {99, 2, TMarkerGenerationConfig::kPaddedNumberName, {"099-x", "100-x"}},
        {0, 3, TMarkerGenerationConfig::kNamePaddedNumber, {"x-0", "x-1", "x-2"}},
        {9, 2, TMarkerGenerationConfig::kNameNumber, {"x-9", "x-10"}},
        {1, 2, TMarkerGenerationConfig::kNumberName, {"1-x", "2-x"}},
    };
    for (const TCase& test : cases) {
        const TRef<TWave> numbered = SilentWave(100000, 1000);
        TMarkerGenerationConfig config;
        config.gap = 10;
        config.name = "x";
        config.firstNumber = test.first;
        config.count = test.count;
        config.namingMode = test.mode;
        GenerateMarkers(config, numbered.get());
        EXPECT_EQ(names(*numbered), test.expected);
    }

    const TRef<TWave> shortWave = SilentWave(3000, 1000);
    TMarkerGenerationConfig fixed;
    fixed.type = int(EMarkerType::kLoopStart);
    fixed.regionLength = 500;
    fixed.gap = 500;
    fixed.count = 5;
    fixed.naming = false;
    // Regions start every 1000 samples, at 0, 1000 and 2000. The fourth would start at 3000, the
    // length of the wave, so the requested five are cut to three. With naming off both ends get
    // empty names.
    GenerateMarkers(fixed, shortWave.get());
    EXPECT_EQ(Listing(*shortWave),
              (std::vector<std::pair<int, int64_t>>{{6, 0}, {7, 500}, {6, 1000}, {7, 1500}, {6, 2000}, {7, 2500}}))
        << "only three regions fit";
    EXPECT_TRUE(names(*shortWave).join("").isEmpty());

    const TRef<TWave> noGap = SilentWave(3000, 1000);
    TMarkerGenerationConfig atCursor;
    atCursor.gap = 0;
    atCursor.count = 3;
    // Without a gap all three markers fall on the cursor at 0, and the rule against the same kind
    // at the same place lets only one in.
    GenerateMarkers(atCursor, noGap.get());
    EXPECT_EQ(noGap->GetMarkers().Count(), 1) << "three at the cursor, of which the first is inserted";

    // The last sample is 2999, so the cursor at 3000 is already past it. The gap is set to 100
    // again so that a zero gap cannot be the reason for the unchanged count.
    noGap->SetCursorPosition(3000, 0);
    const int before = noGap->GetMarkers().Count();
    atCursor.gap = 100;
    GenerateMarkers(atCursor, noGap.get());
    EXPECT_EQ(noGap->GetMarkers().Count(), before) << "nothing from the end onwards";
}

TEST(AddWaveMarker, RefusesTheSameKindItsPartnerAndAnotherCdKindAtAPosition)
{
    const TRef<TWave> wave = SilentWave(1000);
    ASSERT_TRUE(AddWaveMarker(*wave, 100, EMarkerType::kLoopStart, nullptr, "a", {}));
    ASSERT_TRUE(AddWaveMarker(*wave, 200, EMarkerType::kCdTrackStart, nullptr, "t", {}));
    struct TCase {
        int64_t position;
        EMarkerType kind;
        bool added;
    };
    // The rows run in order on one wave, so a marker that was added stays for the rows after it.
    // Loop End is refused at 100, where its partner stands, but accepted one sample further at
    // 101. Kinds from unrelated groups may share a position.
    const TCase cases[] = {
        {100, EMarkerType::kLoopStart, false},     {100, EMarkerType::kLoopEnd, false},
        {100, EMarkerType::kGeneric, true},        {200, EMarkerType::kCdTrackIndex, false},
        {200, EMarkerType::kCdTrackSplice, false}, {200, EMarkerType::kRegionEnd, true},
        {101, EMarkerType::kLoopEnd, true},
    };
    for (const TCase& test : cases)
        EXPECT_EQ(bool(AddWaveMarker(*wave, test.position, test.kind, nullptr, {}, {})), test.added)
            << test.position << " " << int(test.kind);
}

namespace {

// Decodes the lines collected so far as UTF-8, so they can be compared as Qt strings without
// writing a file.
QStringList LinesOf(const TTextFormattedOutput& output)
{
    QStringList lines;
    for (const TAString& line : output.Lines())
        lines << QString::fromUtf8(line.c_str());
    return lines;
}

} // namespace

TEST(MarkerListExport, WritesTheChosenFieldsOfTheGivenIdsInTheirOrder)
{
    TMarkerSequence markers;
    const TRef<TMarker> start = markers.InsertMarker(MakeRef<TMarker>("Intro", "first", 0, EMarkerType::kRegionStart));
    const TRef<TMarker> end = markers.InsertMarker(MakeRef<TMarker>("Intro", "", 22050, EMarkerType::kRegionEnd));
    const TRef<TMarker> loose = markers.InsertMarker(MakeRef<TMarker>("Hit", "", 88200, EMarkerType::kGeneric));
    // The two ends are linked by hand, the start pointing right to the end and the end pointing
    // left to the start. In the listing below the region length appears with the start only; the
    // end and the loose marker leave that field empty.
    start->Detach().rightId = end->Id();
    end->Detach().leftId = start->Id();
    TTimeRulerFormat format; // clock with units, 44,100 Hz
    // The offset shifts displayed positions and nothing else: the marker at 88200 is written as
    // the time of 88641, while the region length stays the plain 22050 samples, half a second.
    format.offset = 441;
    const QVector<TMarkerId> ids{loose->Id(), 12345, start->Id(), end->Id()};

    TTextFormattedOutput text(kTextFormatPlain, "Markers List", "MarkerList");
    WriteMarkerList(text, kTextFormatPlain, TMarkerListFields{}, format, markers, 44100, ids);
    const TTimeFlags clock = TTimeFlags(format.formatFlags);
    const QString hitAt = TimeToQString(clock, format.timeBase, 0, 88200 + 441);
    const QString halfSecond = TimeToQString(TTimeFlags(0x7C1), format.timeBase, 0, 22050);
    EXPECT_EQ(LinesOf(text),
              (QStringList{"Name: Hit", "Position: " + hitAt, "Region Length: ", "Type: Generic", "Comment: ", "",
                           "Name: Intro", "Position: " + TimeToQString(clock, format.timeBase, 0, 441),
                           "Region Length: " + halfSecond, "Type: Region Start", "Comment: first", "", "Name: Intro",
                           "Position: " + TimeToQString(clock, format.timeBase, 0, 22050 + 441),
                           "Region Length: ", "Type: Region End", "Comment: ", ""}))
        << "the id without a marker is skipped; a region under a second is written with its own flags";

    TTextFormattedOutput names(kTextFormatPlain, "Markers List", "MarkerList");
    TMarkerListFields onlyName;
    onlyName.position = onlyName.regionLength = onlyName.type = onlyName.comment = false;
    // With a single field there is no blank line between markers either, unlike in the full
    // listing above.
    WriteMarkerList(names, kTextFormatPlain, onlyName, format, markers, 44100, {end->Id(), start->Id()});
    EXPECT_EQ(LinesOf(names), (QStringList{"Intro", "Intro"})) << "one field is written without its label";

    TTextFormattedOutput xml(kTextFormatXml, "Markers List", "MarkerList");
    TMarkerListFields positionAndType;
    positionAndType.name = positionAndType.regionLength = positionAndType.comment = false;
    WriteMarkerList(xml, kTextFormatXml, positionAndType, format, markers, 44100, {loose->Id()});
    const QStringList lines = LinesOf(xml);
    // Guards the indexing of lines[1] below.
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[1], "<MarkerList>");
    // The position text includes the offset of 441, but SamplePos gives the stored 88200. The
    // lines end with the marker's closing tag, as the root element is still open at this point.
    EXPECT_EQ(lines.mid(2), (QStringList{"\t<SampleRate>44100</SampleRate>", "\t<Marker>",
                                         "\t\t<Position>" + hitAt + "</Position>", "\t\t<SamplePos>88200</SamplePos>",
                                         "\t\t<Type>Generic</Type>", "\t\t<TypeCode>0</TypeCode>", "\t</Marker>"}))
        << "the rate first, the sample position and kind number only with their fields";
}
