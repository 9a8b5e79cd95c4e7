/*
 * Pins down the tables and lookups for speakers, channel layouts, channel configurations and media
 * models. Some tests walk all speaker ids or all layouts and check that names, masks and speaker
 * maps lead back to where they started; others fix single results, including the fallbacks for
 * masks and counts that match nothing. The layout tests come first because channel configurations
 * and media models choose among those same layouts. Several totals and layout numbers are written
 * out, so a change to the tables shows up here.
 */
#include "audio/values/channels/channel_config.h"
#include "audio/values/channels/channel_layouts.h"
#include "audio/values/channels/media_model.h"
#include "audio/values/channels/speakers.h"
#include "support/printers.h"

#include <numeric>

namespace {

using enum EChannelLayout;

QString Names(const TSpeakerMap& map)
{
    return SpeakerMapShortText(map);
}

TEST(Speakers, NamesLeadBackToTheirSpeakersAndPartnersAreMutual)
{
    // Goes past LastGeneric on purpose: ids above it must have no long name, and their short name
    // must lead to None. The upper-cased name shows that the lookup ignores case.
    for (int id = 0; id < 256; ++id) {
        const auto speaker = ESpeaker(id);
        const bool known = speaker <= ESpeaker::LastGeneric;
        EXPECT_EQ(SpeakerFromShortName(GetSpeakerShortName(speaker).toUpper()), known ? speaker : ESpeaker::None);
        EXPECT_EQ(GetSpeakerLongName(speaker).isEmpty(), !known);
        if (const ESpeaker partner = GetSpeakerPartner(speaker); partner != ESpeaker::None) {
            EXPECT_EQ(GetSpeakerPartner(partner), speaker);
            // Of two partners, the one with the lower id is the left side.
            EXPECT_EQ(GetSpeakerSide(speaker), speaker < partner ? ESpeakerSide::Left : ESpeakerSide::Right);
        }
    }
    EXPECT_EQ(SpeakerFromShortName("lf"), ESpeaker::L);
    EXPECT_EQ(GetSpeakerShortName(ESpeaker(100), true), "3");
    EXPECT_EQ(SpeakerMapLongText({ESpeaker(35), ESpeaker(100)}), "Right #1 / Channel #3");
    // A None between two speakers leaves an empty place, hence the double dash, while a leading
    // None leaves no trace.
    EXPECT_EQ(Names({ESpeaker::None, ESpeaker::L, ESpeaker::None, ESpeaker::R}), "L--R");
    EXPECT_EQ(SpeakerMapLogText(RemoveSpeaker(GetLayoutSpeakerMap(Lrc), ESpeaker::R)), "L|C");
    EXPECT_EQ(SpeakerMapLogText({}), "No Channels");
}

TEST(Speakers, MasksGiveTheirSpeakers)
{
    // Four bits are set but three speakers come out; a bit without a speaker is skipped. The map
    // and the set below also list the same speakers in different orders.
    EXPECT_EQ(Names(SpeakerMapFromWaveMask(0x80040108)), "Lfe-Lfe2-S");
    EXPECT_EQ(SpeakerSetFromWaveMask(0x40108), (std::vector{ESpeaker::Lfe, ESpeaker::S, ESpeaker::Lfe2}));
    // Here three bits give three entries: a position bit without a speaker keeps its place as
    // None, unlike in a wave mask.
    EXPECT_EQ(SpeakerMapFromPositionMask(0x6000000080000),
              (TSpeakerMap{ESpeaker::Mono, GenericSpeaker(15), ESpeaker::None}));
    // Two bits at once are not a single position, so the result is None.
    EXPECT_EQ(SpeakerFromPositionBit(0x3), ESpeaker::None);
    // Keeps the lowest set bits up to the count: the first two of 0xF0 are 0x10 and 0x20, together
    // 0x30. A negative count keeps none.
    EXPECT_EQ(TruncateChannelMask(0xF0, 2), 0x30u);
    EXPECT_EQ(TruncateChannelMask(0x3, -1), 0u);
}

TEST(ChannelLayouts, EveryLayoutIsConsistent)
{
    // This total and the 48 at the end of the test must be adjusted when layouts are added or
    // removed.
    ASSERT_EQ(GetAllLayoutIds().size(), 184u);
    EXPECT_EQ(GetLayoutChannelCount(Any), 159);

    int foundByWaveMask = 0;
    for (EChannelLayout layout : GetAllLayoutIds()) {
        const QString name = GetLayoutDisplayName(layout);
        SCOPED_TRACE(name.toStdString());
        const TSpeakerMap speakers = GetLayoutSpeakerMap(layout);
        EXPECT_EQ(LayoutFromDisplayName(name), layout);
        // Compares the maps and not the layouts, because layouts can share a speaker map and the
        // lookup then returns just one of them.
        EXPECT_EQ(GetLayoutSpeakerMap(LayoutFromSpeakerMap(speakers)), speakers);
        EXPECT_EQ(LayoutFromPositionMask(PositionMaskOfLayout(layout)), PositionMaskOfLayout(layout) ? layout : None);
        // Adds 1 when the wave mask leads back to the same layout. Many layouts can't be told
        // apart that way, so the total is checked instead of each one.
        foundByWaveMask += LayoutFromWaveMask(WaveMaskOfLayout(layout)) == layout;

        const std::vector<uint64_t> groups = GetLayoutGroupMasks(layout);
        // Group masks must cover each channel once, so their sum is the full mask; for 5.1 it is
        // 0x3 + 0x4 + 0x8 + 0x30 = 0x3F. A channel left out or counted twice would shift the sum.
        // Any has no groups.
        EXPECT_EQ(std::accumulate(groups.begin(), groups.end(), uint64_t(0)),
                  layout == Any ? 0 : FullChannelMask(speakers.GetCount()));
        if (IsSurroundLayout(layout)) {
            const QString listed = Names(speakers).replace('-', ' ').toUpper();
            // Takes the speaker list in brackets from the display name, drops the closing bracket
            // and turns "Cs" into "S", the short name used in the map.
            EXPECT_EQ(name.section('(', 1).chopped(1).replace(QRegularExpression("\\bCs"), "S").toUpper(), listed);
        }
    }
    EXPECT_EQ(foundByWaveMask, 48);
}

TEST(ChannelLayouts, Lookups)
{
    EXPECT_EQ(LayoutFromSpeakerMap({ESpeaker::L, ESpeaker::R}), Stereo);
    // Nine mono channels have the same map as second-order ambisonics, and the lookup prefers the
    // latter.
    EXPECT_EQ(LayoutFromSpeakerMap(GetLayoutSpeakerMap(MultiMonoLayout(9))), AmbisonicsLayout(2));
    EXPECT_EQ(LayoutFromSpeakerMap(GetLayoutSpeakerMap(DvdAudioLayout(18)), false), DvdAudioLayout(18));
    EXPECT_EQ(LayoutFromSpeakerMap({}), None);

    EXPECT_EQ(LayoutFromWaveMask(0x3F), Surround5_1);
    EXPECT_EQ(LayoutFromWaveMask(0xFFFFFF), Surround22_2);
    EXPECT_EQ(LayoutFromWaveMask(0x4), None);
    // The mask 0x60F is not the 0x3F of 5.1, but it has six bits for six channels and is accepted
    // as 5.1.
    EXPECT_EQ(GuessLayoutFromWaveMask(6, 0x60F), Surround5_1);
    // With more bits than channels the lowest ones count: three of 0x3F leave 0x7, which is Lrc.
    EXPECT_EQ(GuessLayoutFromWaveMask(3, 0x3F), Lrc);
    // An empty mask falls back on the channel count, while a mask that names one odd speaker, as
    // on the next line, gives None.
    EXPECT_EQ(GuessLayoutFromWaveMask(7, 0), Music6_1);
    EXPECT_EQ(GuessLayoutFromWaveMask(1, 0x4), None);

    for (int count = 1; count <= kMaxChannels; ++count)
        EXPECT_EQ(GetLayoutChannelCount(GetDefaultLayoutForChannelCount(count)), count);
    EXPECT_EQ(GetDefaultLayoutForChannelCount(6, false), EChannelLayout(3005));
    EXPECT_EQ(GetDefaultLayoutForChannelCount(65), None);
    EXPECT_EQ(GetLayoutDisplayName(EChannelLayout(3003)), "Mono 4x (Ambisonics 1st Order)");
    EXPECT_EQ(GetLayoutDisplayName(Unclassified), "");
}

TEST(ChannelLayouts, GroupsOfFiveOne)
{
    EXPECT_EQ(GetLayoutGroupMasks(Surround5_1), (std::vector<uint64_t>{0x3, 0x4, 0x8, 0x30}));
    // Channel 5 is the second channel (index 1) of group 3, which starts at channel 4 and has two
    // channels.
    EXPECT_EQ(GetLayoutChannelInfo(5, Surround5_1), (TChannelInfo{3, 1, 4, 2}));
    EXPECT_FALSE(GetLayoutChannelInfo(6, Surround5_1));
    EXPECT_EQ(GetSpeakerGroupIndex(ESpeaker::Lfe, Surround5_1), 2);
    EXPECT_EQ(GetSpeakerGroupIndex(ESpeaker::S, Surround5_1), -1);
    EXPECT_EQ(Names(GetLayoutSpeakerList(3, Surround5_1)), "Ls-Rs");
    EXPECT_TRUE(GetLayoutSpeakerList(4, Surround5_1).IsEmpty());
    EXPECT_TRUE(IsPairMask(0x30, Surround5_1));
    // 0x6 also has two bits, but they belong to different groups, 0x3 and 0x4, so it is no pair.
    EXPECT_FALSE(IsPairMask(0x6, Surround5_1));
    EXPECT_EQ(Names(SpeakerMapOfGroupMask(0x4, Surround5_1)), "C");
    // Half of a pair is not a group mask, so the result is empty.
    EXPECT_TRUE(SpeakerMapOfGroupMask(0x1, Surround5_1).IsEmpty());
}

TEST(ChannelLayouts, EveryChannelGetsAFileSuffixOfItsOwn)
{
    for (EChannelLayout layout : GetAllLayoutIds()) {
        // A set drops repeats, so its size equals the channel count just when no two channels
        // share a suffix. Otherwise files written one per channel would get the same name.
        QSet<QString> suffixes;
        for (ESpeaker speaker : GetLayoutSpeakerMap(layout))
            suffixes << GetChannelFileSuffix(layout, speaker, false);
        EXPECT_EQ(suffixes.size(), GetLayoutChannelCount(layout)) << int(layout);
    }
    EXPECT_EQ(GetChannelFileSuffix(Stereo, ESpeaker::R, false), "-R");
    // With true the suffix names both partners of a pair. C has no partner and keeps its plain
    // suffix, and the further true below leaves out the leading dash.
    EXPECT_EQ(GetChannelFileSuffix(Surround5_1, ESpeaker::Ls, true), "-Ls-Rs");
    EXPECT_EQ(GetChannelFileSuffix(Surround5_1, ESpeaker::C, true), "-C");
    EXPECT_EQ(GetChannelFileSuffix(Stereo, ESpeaker::L, true, true), "L-R");
    EXPECT_EQ(GetChannelFileSuffix(Stereo, ESpeaker::None, false), "");
}

TEST(ChannelConfig, LayoutFollowsCountAndMask)
{
    // Each case is mask, count and old layout, then the layout expected after the update. Two
    // channels of 5.1 become Stereo, but three stay 5.1; seven are too many for 5.1 and become
    // Music6_1. A count of 0 or 70 gives None, and Unclassified with five channels stays as it is.
    const std::pair<TChannelConfig, EChannelLayout> cases[] = {
        {{0x3F, 0, Surround5_1}, None},     {{0x3, 2, Unclassified}, Stereo},
        {{0x1, 1, Stereo}, Mono},           {{0x3, 2, DvdAudioStereo}, DvdAudioStereo},
        {{0x3, 2, Surround5_1}, Stereo},    {{0x7, 3, Surround5_1}, Surround5_1},
        {{0x7F, 7, Surround5_1}, Music6_1}, {{0x1F, 5, Unclassified}, Unclassified},
        {{UINT64_MAX, 70, None}, None},
    };
    // Takes a copy, since UpdateLayout changes the configuration and the cases are const.
    for (auto [config, layout] : cases) {
        config.UpdateLayout();
        EXPECT_EQ(config.layout, layout) << config.mask;
    }

    EXPECT_EQ(TChannelConfig::OfLayout(Surround22_2), (TChannelConfig{0xFFFFFF, 24, Surround22_2}));
    // Any has 159 speakers, but the configuration stops at 64 channels and has an empty mask.
    EXPECT_EQ(TChannelConfig::OfLayout(Any), (TChannelConfig{0, 64, Any}));
    EXPECT_EQ(TChannelConfig::OfLayout(Unclassified), TChannelConfig());

    // The mask picks channels 4 and 5 out of 5.1. Assigning another layout must keep mask and
    // count.
    TChannelConfig rear{0x30, 2, Surround5_1};
    EXPECT_EQ(Names(rear.GetSpeakerMap()), "Ls-Rs");
    rear.AssignLayout(Unclassified);
    EXPECT_EQ(rear, (TChannelConfig{0x30, 2, Unclassified}));
}

TEST(MediaModel, ChoicesAreGroupedByChannelCount)
{
    QStringList entries;
    for (const TLayoutChoice& choice : GetLayoutsOfMediaModel(kMediaModelDvdAudio, 4, true))
        entries << (choice.IsHeader() ? QString("[%1]").arg(choice.channelCount) : QString::number(int(choice.layout)));
    // Each channel count, from the requested 4 upwards, starts with a header in brackets, followed
    // by the layouts of that count.
    EXPECT_EQ(entries.join(' '), "[4] 5 7 10 12 [5] 8 11 13 [6] 14");
    EXPECT_EQ(GetLayoutsOfMediaModel(kMediaModelMultiMono, 3, true).size(), 62u);
    EXPECT_TRUE(GetLayoutsOfMediaModel(kMediaModelUniversal, 0, true).empty());
}

TEST(MediaModel, DefaultsAndOldMontages)
{
    // Each row is model, channel count and expected layout. A count the model has no layout for
    // still gets one: the DVD list above ends at 6 channels, yet 7 gives layout 3. Without a model
    // the result is -1, even for 2 channels.
    const std::tuple<EMediaModel, int, int> defaults[] = {
        {kMediaModelDvdAudio, 5, 13},    {kMediaModelDvdAudio, 7, 3},       {kMediaModelSurround, 13, 1010},
        {kMediaModelSurround, 14, 1045}, {kMediaModelAmbisonics, 10, 2000}, {kMediaModelAmbisonics, 100, 2006},
        {kMediaModelMultiMono, 1, 3002}, {kMediaModelMultiStereo, 5, 4000}, {kMediaModelMultiStereo, 6, 4001},
        {kMediaModelNone, 2, -1},
    };
    for (auto [model, count, layout] : defaults)
        EXPECT_EQ(int(GetDefaultLayoutOfMediaModel(model, count)), layout) << model << " " << count;

    // Pairs of old and new layout numbers. The mapping can't be reversed, as 16 and 21 both become
    // 11, and 7 stays 7.
    for (auto [from, to] :
         {std::pair{0, 2}, {1, 3}, {15, 10}, {16, 11}, {19, 14}, {20, 8}, {21, 11}, {22, 14}, {7, 7}}) {
        // Made anew in each pass because ConvertOldMontageMode rewrites the layout in place.
        auto channels = TChannelConfig::OfLayout(EChannelLayout(from));
        EXPECT_EQ(ConvertOldMontageMode(1, channels), kMediaModelDvdAudio);
        EXPECT_EQ(int(channels.layout), to);
    }
    TChannelConfig channels;
    // For mode -1 an empty configuration is turned into eight mono channels.
    EXPECT_EQ(ConvertOldMontageMode(-1, channels), kMediaModelMultiMono);
    EXPECT_EQ(channels.count, 8);
}

} // namespace
