/*
 * Tests the stored form and the repair rules of the connection settings, from the speaker-to-port
 * map through single buses up to the whole configuration and the routing built from it. The
 * storage tests write into a binary tagged stream in memory and read the bytes back, often leaving
 * tags out to see what the reader fills in. The later tests change bus lists directly and then ask
 * the configuration to normalise or complete them. The routing test works on the shared current
 * configuration and puts it back at its end.
 */
#include "audio_io/connections/audio_connections_config.h"
#include "audio_io/connections/audio_streaming_settings.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the callback on a fresh binary stream and returns what it wrote. A callback that writes
// nothing gives a stream without the tag looked for, which the tests use for the missing case.
QByteArray Written(const std::function<void(TTaggedOutputStream&)>& write)
{
    TTaggedOutputStream out(ETaggedEncoding::Binary, "Test");
    write(out);
    return out.ToByteArray();
}

TTaggedInputStream Reader(const QByteArray& bytes)
{
    return TTaggedInputStream(ETaggedEncoding::Binary, bytes);
}

// Builds a stereo bus with left on port 0 and right on port 1. The token is stored in the bus and
// is also passed to SetPlaybackBus by the callers, so the two must be given alike.
TPlaybackBus PlaybackBus(qint64 token, EPlaybackBusCategory category)
{
    TPlaybackBus bus;
    bus.token = token;
    bus.category = category;
    bus.channels.Assign(ESpeaker::L, 0);
    bus.channels.Assign(ESpeaker::R, 1);
    return bus;
}

} // namespace

TEST(ChannelPortMap, StoresIndexedKeysAndValuesAndReadsDuplicatesSorted)
{
    TChannelPortMap map;
    map.Assign(ESpeaker::L, 4);
    map.Assign(ESpeaker::R, 5);
    TTaggedInputStream in = Reader(Written([&](auto& out) { map.Write(out, "ch"); }));
    ASSERT_TRUE(in.EnterChunk("ch"));
    EXPECT_EQ(in.ReadInt32(-1, "cnt"), 2);
    // The keys are the numeric speaker values, 0 for left and 1 for right. The second pair repeats
    // the same tags with index 1.
    EXPECT_EQ(in.ReadInt32(-1, "key"), 0);
    EXPECT_EQ(in.ReadInt16(-1, "val"), 4);
    EXPECT_EQ(in.ReadInt32(-1, "key", 1), 1);
    EXPECT_EQ(in.ReadInt16(-1, "val", 1), 5);
    in.LeaveChunk();

    // Out of order, one key twice and one above 255: sorted, the later port wins, the low byte is kept.
    TTaggedInputStream stored = Reader(Written([](auto& out) {
        const auto chunk = out.Chunk("ch");
        out.WriteInt32(3, "cnt");
        out.WriteInt32(1, "key");
        out.WriteInt16(7, "val");
        // 256 is 0x100, so its low byte is 0 and the entry becomes left on port 3. Key 1 comes
        // with port 7 and then 9, which leaves right on port 9: three stored entries, two in the
        // map.
        out.WriteInt32(256, "key", 1);
        out.WriteInt16(3, "val", 1);
        out.WriteInt32(1, "key", 2);
        out.WriteInt16(9, "val", 2);
    }));
    TChannelPortMap read;
    read.Read(stored, "ch");
    ASSERT_EQ(read.Count(), 2);
    EXPECT_EQ(read.At(0), (TChannelPortMap::TEntry{ESpeaker::L, 3}));
    EXPECT_EQ(read.At(1), (TChannelPortMap::TEntry{ESpeaker::R, 9}));

    // An empty map writes no chunk at all, so a reader cannot tell it from one that was never
    // stored.
    TChannelPortMap empty;
    TTaggedInputStream none = Reader(Written([&](auto& out) { empty.Write(out, "ch"); }));
    EXPECT_FALSE(none.HasTag("ch"));
}

TEST(ChannelPortMap, GrowsPastItsInsideEntriesAndOrdersByPort)
{
    TChannelPortMap map;
    for (int i = 0; i < 65; ++i)
        map.Assign(ESpeaker(i), qint16(64 - i));
    EXPECT_EQ(map.Capacity(), 129);
    EXPECT_EQ(map.PortOf(ESpeaker(64)), 0);

    // Left sits on port 5 and right on port 4, so ordering by port gives right, left, while
    // ordering by speaker gives left, right.
    TChannelPortMap crossed;
    crossed.Assign(ESpeaker::L, 5);
    crossed.Assign(ESpeaker::R, 4);
    EXPECT_EQ(crossed.GetSpeakerMapByPort(), (TSpeakerMap{ESpeaker::R, ESpeaker::L}));
    EXPECT_EQ(crossed.GetSpeakerMap(), (TSpeakerMap{ESpeaker::L, ESpeaker::R}));
}

TEST(ConnectionBuses, ReadingFillsDefaultsNamesAndRepairsLayouts)
{
    struct TCase {
        const char* what;
        int storedLayout; // -2: no "lay"
        QVector<ESpeaker> channels;
        EChannelLayout layout;
        int count;
    };
    // Without a stored layout the reader derives one from the speakers. Left, centre and speaker
    // 200 match none, so the bus falls back to stereo and keeps one channel, left being the only
    // one of the three that stereo has. The stored 20000 is replaced by the layout of the
    // speakers, but 1000 is kept although a single channel comes with it.
    const TCase cases[] = {
        {"stereo speakers without a layout", -2, {ESpeaker::L, ESpeaker::R}, EChannelLayout::Stereo, 2},
        {"speakers of no layout", -2, {ESpeaker::L, ESpeaker::C, ESpeaker(200)}, EChannelLayout::Stereo, 1},
        {"an unclassified layout", 20000, {ESpeaker::L, ESpeaker::R}, EChannelLayout::Stereo, 2},
        {"a stored layout, whatever its channels", 1000, {ESpeaker::L}, EChannelLayout(1000), 1},
    };
    for (const TCase& c : cases) {
        const QByteArray bytes = Written([&](auto& out) {
            // Index 2 in the list gives the default name "Bus #3", as names count from one. No
            // category is written either, which reads as Unused.
            const auto chunk = out.Chunk("val", 2);
            TChannelPortMap map;
            for (int i = 0; i < c.channels.size(); ++i)
                map.Assign(c.channels[i], qint16(i));
            map.Write(out, "ch");
            if (c.storedLayout != -2)
                out.WriteInt32(c.storedLayout, "lay");
        });
        TTaggedInputStream in = Reader(bytes);
        TPlaybackBus bus;
        ASSERT_TRUE(bus.Read(in, "val", 2)) << c.what;
        EXPECT_EQ(bus.layout, c.layout) << c.what;
        EXPECT_EQ(bus.channels.Count(), c.count) << c.what;
        EXPECT_EQ(bus.category, EPlaybackBusCategory::Unused) << c.what;
        EXPECT_EQ(bus.name, QStringLiteral("Bus #3")) << c.what;
    }

    TTaggedInputStream fx = Reader(Written([](auto& out) { const auto chunk = out.Chunk("val"); }));
    TExternalFxBus effect;
    // Set beforehand to show that a missing latency tag leaves the member's value as it was
    // instead of resetting it.
    effect.latency = 12;
    ASSERT_TRUE(effect.Read(fx, "val", 0));
    EXPECT_EQ(effect.name, QStringLiteral("External FX #1"));
    EXPECT_EQ(effect.latency, 12);
    // An empty chunk is a bus with defaults, but a missing chunk makes Read return false.
    TTaggedInputStream missing = Reader(Written([](auto&) {}));
    EXPECT_FALSE(effect.Read(missing, "val", 0));
    EXPECT_STREQ(PlaybackBusCategoryLogText(EPlaybackBusCategory(7)), "???");
}

TEST(ConnectionsConfig, NormalisingPutsTheMainBusFirstAndKeepsSpeakerSetsUnique)
{
    const qint64 fresh = TAudioConnectionsConfig::NewBusToken();
    {
        TAudioConnectionsConfig config;
        // Token 5 is neither the main bus nor drawn from NewBusToken, and its bus is dropped. It
        // came first with Main2, yet the fresh bus keeps that category, so the dropped bus does
        // not use it up.
        config.SetPlaybackBus(5, PlaybackBus(5, EPlaybackBusCategory::Main2));
        config.SetPlaybackBus(1, PlaybackBus(1, EPlaybackBusCategory::Main3));
        config.SetPlaybackBus(fresh, PlaybackBus(fresh, EPlaybackBusCategory::Main2));
        config.Normalize();
        ASSERT_EQ(config.playbackBuses.size(), 2);
        EXPECT_EQ(config.playbackBuses[0].token, 1);
        EXPECT_EQ(config.playbackBuses[0].category, EPlaybackBusCategory::Main);
        EXPECT_EQ(config.playbackBuses[1].token, fresh);
        EXPECT_EQ(config.playbackBuses[1].category, EPlaybackBusCategory::Main2);
    }
    {
        // The bus that takes Main first keeps it; the main bus loses it, then has it forced back.
        TAudioConnectionsConfig config;
        config.SetPlaybackBus(fresh, PlaybackBus(fresh, EPlaybackBusCategory::Main));
        config.SetPlaybackBus(1, PlaybackBus(1, EPlaybackBusCategory::Main));
        // Two buses ask for Main3: the earlier one in the list keeps it and the later one becomes
        // Unused.
        config.SetPlaybackBus(fresh + 1, PlaybackBus(fresh + 1, EPlaybackBusCategory::Main3));
        config.SetPlaybackBus(fresh + 2, PlaybackBus(fresh + 2, EPlaybackBusCategory::Main3));
        config.Normalize();
        ASSERT_EQ(config.playbackBuses.size(), 4);
        EXPECT_EQ(config.playbackBuses[0].token, 1);
        EXPECT_EQ(config.playbackBuses[0].category, EPlaybackBusCategory::Main);
        EXPECT_EQ(config.playbackBuses[1].category, EPlaybackBusCategory::Main);
        EXPECT_EQ(config.playbackBuses[2].category, EPlaybackBusCategory::Main3);
        EXPECT_EQ(config.playbackBuses[3].category, EPlaybackBusCategory::Unused);
    }
    {
        TAudioConnectionsConfig config;
        // A recording bus without channels does not survive, and Normalize adds no main bus in its
        // place.
        TRecordingBus recording;
        config.SetRecordingBus(fresh, recording);
        config.Normalize();
        EXPECT_TRUE(config.recordingBuses.isEmpty());
    }
}

TEST(ConnectionsConfig, ThePresetRecordRoundTripsAndStoresOnlyNormalisedLists)
{
    TAudioConnectionsConfig config;
    config.deviceId = "pulse:default";
    config.deviceName = QStringLiteral("Default Device");
    config.outputPortNames = QStringList{QString(), QStringLiteral("Right Speaker")};
    config.brixGuard = 150;
    config.releaseDriverPolicy = TAudioConnectionsConfig::kReleaseInBackground;
    config.playbackFadeOut = false;
    // The main playback bus has to exist before writing, or the playback list would be left out of
    // the record, as the end of this test shows.
    config.EnsureMainPlaybackBus();
    config.EnsureMainRecordingBus();
    TPlaybackBus reference = PlaybackBus(0, EPlaybackBusCategory::ReferenceTrack);
    reference.name = QStringLiteral("Reference");
    config.SetPlaybackBus(TAudioConnectionsConfig::NewBusToken(), reference);
    TExternalFxBus effect;
    effect.name = QStringLiteral("Outboard");
    effect.sends.Assign(ESpeaker::L, 2);
    effect.returns.Assign(ESpeaker::L, 3);
    effect.latency = 64;
    effect.pictureName = QStringLiteral("box.png");
    config.SetExternalFxBus(TAudioConnectionsConfig::NewBusToken(), effect);

    const QByteArray bytes = Written([&](auto& out) { config.ap_writeContents(out, 0, "pre"); });
    TTaggedInputStream in = Reader(bytes);
    TAudioConnectionsConfig read;
    ASSERT_TRUE(read.ap_readContents(in, 0, "pre"));
    EXPECT_FALSE(read.Differs(config));
    // Checked by itself because Differs ignores pictures and would not notice a lost name.
    EXPECT_EQ(read.externalFxBuses[0].pictureName, QStringLiteral("box.png"));
    EXPECT_EQ(read.ap_compare(config), TAbstractPreset::kSame);

    // A picture is not a difference; a port name is one, but not for the device.
    read.externalFxBuses[0].pictureName.clear();
    EXPECT_FALSE(read.Differs(config));
    read.outputPortNames.clear();
    EXPECT_TRUE(read.Differs(config));
    EXPECT_FALSE(read.DiffersForDevice(config));

    // Without its main bus the stored copy has no playback list, and the configuration keeps its buses.
    config.playbackBuses.removeFirst();
    TTaggedInputStream lacking = Reader(Written([&](auto& out) { config.ap_writeContents(out, 0, "pre"); }));
    ASSERT_TRUE(lacking.EnterChunk("pre"));
    EXPECT_FALSE(lacking.HasTag("pc"));
    EXPECT_TRUE(lacking.HasTag("rc"));
    EXPECT_EQ(config.playbackBuses.size(), 1);
}

TEST(ConnectionsConfig, MainBusesNeedTwoPlaybackAndOneRecordingChannel)
{
    TAudioConnectionsConfig config;
    TPlaybackBus mono;
    mono.layout = EChannelLayout::Mono;
    mono.channels.Assign(ESpeaker::Mono, 0);
    config.SetPlaybackBus(MainPlaybackBusToken, mono);
    // One channel is too few for the main playback bus, so it is rebuilt with two and the call
    // returns true for the change. The second call finds nothing to do and returns false.
    EXPECT_TRUE(config.EnsureMainPlaybackBus());
    EXPECT_EQ(config.FindPlaybackBus(MainPlaybackBusToken)->channels.Count(), 2);
    EXPECT_FALSE(config.EnsureMainPlaybackBus());

    TRecordingBus single;
    single.channels.Assign(ESpeaker::L, 3);
    config.SetRecordingBus(MainRecordingBusToken, single);
    // A single channel is enough for recording, so the bus keeps its own port 3 instead of getting
    // a default one.
    EXPECT_FALSE(config.EnsureMainRecordingBus());
    EXPECT_EQ(config.FindRecordingBus(MainRecordingBusToken)->channels.PortOf(ESpeaker::L), 3);

    // The argument is a port count: with 3 ports the valid numbers are 0 to 2, so port 3 goes and
    // the bus is left empty.
    config.RemoveInvalidRecordingPorts(3);
    EXPECT_TRUE(config.FindRecordingBus(MainRecordingBusToken)->channels.IsEmpty());

    TAudioDeviceEntry device{.deviceId = "d", .outputPortNames = {QStringLiteral("A"), QStringLiteral("B")}};
    config.outputPortNames = QStringList{QString(), QStringLiteral("Mine")};
    // An empty name of the user's own falls back to the device's name, a filled one wins over it,
    // and a port that neither list has gives an empty string.
    EXPECT_EQ(config.GetPortName(device, true, 0), QStringLiteral("A"));
    EXPECT_EQ(config.GetPortName(device, true, 1), QStringLiteral("Mine"));
    EXPECT_EQ(config.GetPortName(device, true, 2), QString());
}

TEST(StreamingSettings, TheSpeakerRoutingFollowsTheSelectedSet)
{
    TAudioConnectionsConfig& config = TAudioConnectionsConfig::Current();
    const TAudioConnectionsConfig saved = config;
    config.playbackBuses.clear();
    TPlaybackBus main = PlaybackBus(MainPlaybackBusToken, EPlaybackBusCategory::Main);
    config.SetPlaybackBus(MainPlaybackBusToken, main);
    TPlaybackBus third;
    third.category = EPlaybackBusCategory::Main3;
    third.channels.Assign(ESpeaker::L, 6);
    config.SetPlaybackBus(TAudioConnectionsConfig::NewBusToken(), third);
    TAutoSetting_AudioStreamingSettings::speakerSetLevels = {1.0, 1.0, 0.5, 1.0};

    // Set 2 picks the Main3 bus and the level at index 2, which is 0.5. Left is on port 0 in the
    // main bus and on port 6 here, giving the pair 0 to 6. The main bus's right speaker has no
    // partner in this bus and so gets no pair.
    TAutoSetting_AudioStreamingSettings::selectedSpeakerSet = 2;
    TRef<TSpeakerRouting> routing = TAutoSetting_AudioStreamingSettings::BuildSpeakerRouting();
    ASSERT_EQ(routing->pairs.size(), 1);
    EXPECT_EQ(routing->pairs[0].from, 0);
    EXPECT_EQ(routing->pairs[0].to, 6);
    EXPECT_FALSE(routing->identity);
    EXPECT_EQ(routing->level, 0.5);

    // Set 0 is the main bus itself, so its ports map to themselves, 0 to 0 and 1 to 1, and the
    // routing counts as identity.
    TAutoSetting_AudioStreamingSettings::selectedSpeakerSet = 0;
    routing = TAutoSetting_AudioStreamingSettings::BuildSpeakerRouting();
    ASSERT_EQ(routing->pairs.size(), 2);
    EXPECT_EQ(routing->pairs[1].from, 1);
    EXPECT_EQ(routing->pairs[1].to, 1);
    EXPECT_TRUE(routing->identity);
    config = saved;
}
