/*
 * Checks how one call to BuildChoiceList settles a format setting and fills the lists for a format
 * dialog. The call takes a file type, an encoding, an optional input pattern and the source depth.
 * It changes the setting's own members, and writes encodings, channels, rates and depths to the
 * lists whose pointers are given. The tests read both results, since a choice that the format or
 * input rules out is replaced in the setting. They share the global plug-in registry, which has to
 * be filled before the first call.
 */
#include "audio/files/registry/audio_file_format_config.h"
#include "audio/files/registry/file_types.h"
#include "audio/files/registry/fio_registry.h"
#include "audio/files/settings/format_choice_list.h"
#include "audio/files/settings/pseudo_config.h"
#include "audio/values/sample_pattern.h"
#include "base/threads/call_stack_tag_scope.h"
#include "support/environment.h"
#include "support/printers.h"

namespace {

using enum EFileType;
using enum EChannelChoice;

class ChoiceList : public testing::Test {
protected:
    // The registry is global to the program, so another suite may have filled it already. The
    // modules go in first and InitAudioFileFormat follows, the same order as in the other fixtures
    // that fill the registry.
    static void SetUpTestSuite()
    {
        if (GetFioPlugins().empty()) {
            InitFioPlugins();
            InitAudioFileFormat();
        }
    }

    static TSamplePattern Input(int channels, int rate, uint32_t word = kFormatInt16)
    {
        TSamplePattern pattern;
        pattern.channels = TChannelConfig::OfCount(channels);
        pattern.sampleRate = rate;
        pattern.sampleFormat = TSampleFormat(word);
        return pattern;
    }

    // Keeps the order of the list, so a comparison with the result checks the sequence of the
    // entries as well as their presence.
    static std::vector<int64_t> Values(const TChoiceList& list)
    {
        std::vector<int64_t> values;
        for (const TChoiceEntry& entry : list)
            values.push_back(entry.value);
        return values;
    }

    static QStringList Texts(const TChoiceList& list)
    {
        QStringList texts;
        for (const TChoiceEntry& entry : list)
            texts.append(entry.text);
        return texts;
    }
};

TEST_F(ChoiceList, WavEncodingsAreSortedAndResolved)
{
    TAudioFileFormatConfig setting;
    TChoiceList encodings;
    // 99 is not an encoding that Wav offers, so the setting falls back to Wav itself. The list is
    // ordered by its text, which puts PCM sixth although it is the encoding in use.
    setting.BuildChoiceList(Wav, EFileType(99), nullptr, {}, true, nullptr, nullptr, 0, &encodings);
    EXPECT_EQ(setting.encoding, Wav);
    EXPECT_EQ(Texts(encodings),
              (QStringList{"AAC", "ADPCM (Microsoft)", "ALaw - EU telephony format", "MPEG Layer-2", "MPEG Layer-3",
                           "PCM (uncompressed)", "ULaw - US telephony format", "VOX (ADPCM)"}));
    setting.BuildChoiceList(Wav, Aac, nullptr, {}, true);
    EXPECT_EQ(setting.encoding, Aac);

    TChoiceList channels;
    // Mp3 holds only its own encoding, so the request for Wav is overruled. The encodings list
    // still has the eight Wav entries from the first call; the single value expected below shows
    // that a build replaces the old content instead of adding to it.
    setting.BuildChoiceList(Mp3, Wav, nullptr, {}, true, nullptr, nullptr, 0, &encodings, &channels);
    EXPECT_EQ(setting.encoding, Mp3);
    EXPECT_EQ(Values(encodings), std::vector<int64_t>{8});
    EXPECT_EQ(Texts(encodings), QStringList{"Compressed (lossy)"});
    EXPECT_EQ(Values(channels), (std::vector<int64_t>{0, 1, 2, 3, 4, 5, 6, 10})) << "MP3 writes no split files";
}

TEST_F(ChoiceList, EveryWritableModuleListsWhatItWrites)
{
    // Walks the registry instead of a fixed list, so a newly added module that can write is tested
    // here too and has to fit the expectations worked out below.
    for (const FIO_TPluginInfo* record : GetFioPlugins()) {
        if (!(record->flags & kFioCanWrite))
            continue;
        TAudioFileFormatConfig setting;
        FIO_TPluginInfo typeRecord;
        TChoiceList encodings, depths;
        setting.BuildChoiceList(record->typeId, record->typeId, nullptr, {}, true, &typeRecord, nullptr, 0, &encodings,
                                nullptr, nullptr, &depths);
        const std::string what = record->name.toStdString();
        EXPECT_EQ(setting.encoding, record->typeId) << what;
        // Compares addresses: the setting must point at the registry's own record. The caller's
        // typeRecord is a separate object that the call fills, so only its type is compared.
        EXPECT_EQ(setting.encodingRecord, record) << what;
        EXPECT_EQ(typeRecord.typeId, record->typeId) << what;
        // Stops the test here when the count is wrong, because the next lines read element 0.
        ASSERT_EQ(encodings.size(), 1u) << what;
        EXPECT_EQ(encodings[0].value, int64_t(record->typeId)) << what;
        // The order of the conditions matters. The types named first get their line whatever their
        // flags say, and kFioLossless decides only for the types that are left.
        const char* line = record->typeId == Text ? "Alternate (lossless)"
                           : record->typeId == Wave64 || record->typeId == SoundDesigner2 || record->typeId == Paris
                               ? "PCM (uncompressed)"
                           : record->typeId == MsAdpcm || record->typeId == DialogicVox ? "Compressed (lossy)"
                           : record->flags & kFioLossless                               ? "Compressed (lossless)"
                                                                                        : "Compressed (lossy)";
        EXPECT_EQ(QString(encodings[0].text), line) << what;

        std::vector<int64_t> expected;
        // A module that declares depths gets a leading 0 entry and then its depths in the order of
        // this table, with the float formats as negative numbers at the end. With the bits for 16,
        // 24 and 32 bit float the result is 0, 16, 24, -32; a module without depth bits gets an
        // empty list.
        if (record->bitDepths) {
            expected.push_back(0);
            for (auto [bit, depth] : {std::pair{kFioDepth8, 8},
                                      {kFioDepth16, 16},
                                      {kFioDepth20, 20},
                                      {kFioDepth24, 24},
                                      {kFioDepth32, 32},
                                      {kFioDepthFloat32, -32},
                                      {kFioDepthFloat64, -64}}) {
                if (record->bitDepths & bit)
                    expected.push_back(depth);
            }
        }
        EXPECT_EQ(Values(depths), expected) << what;
        const QString extension = setting.GetExtension().c_str();
        EXPECT_TRUE(SplitFioExtensions(record->saveExtensions).contains(extension, Qt::CaseInsensitive)) << what;
    }

    TAudioFileFormatConfig flac;
    TChoiceList encodings;
    // Same request as in the loop, but with null in place of typeRecord. For Flac the list then
    // stays empty, whereas the Mp3 call in the test above got its line without that output.
    flac.BuildChoiceList(Flac, Flac, nullptr, {}, true, nullptr, nullptr, 0, &encodings);
    EXPECT_TRUE(encodings.empty()) << "a module's line needs the record output";
}

TEST_F(ChoiceList, BlocksComeBackWithTheirFormat)
{
    TAudioFileFormatConfig setting;
    TPseudoConfig encoder(&setting, TPseudoConfig::kEncoderBlock);
    setting.attachedEncoderPreset = &encoder;
    setting.bits = 24;
    setting.followBits = false;
    setting.encoderBlock = "pcm settings";
    setting.attributeBlock = "wav tags";

    // Moving from PCM to Mp3 inside Wav puts the encoder block away and brings in the one that
    // belongs to Mp3. The PCM block and its 24 bits must return when PCM is chosen again further
    // down.
    setting.BuildChoiceList(Wav, Mp3, nullptr, {}, true);
    EXPECT_EQ(setting.encoding, Mp3);
    EXPECT_NE(setting.encoderBlock, "pcm settings");
    EXPECT_EQ(encoder.data, setting.encoderBlock) << "the attached preset follows";

    // Flac has no attribute block of its own yet, so the setting gets an empty one and does not
    // carry the Wav tags along. Those return with the file type.
    setting.BuildChoiceList(Flac, Flac, nullptr, {}, true);
    EXPECT_TRUE(setting.attributeBlock.isEmpty());
    setting.BuildChoiceList(Wav, Wav, nullptr, {}, true);
    EXPECT_EQ(setting.encoderBlock, "pcm settings");
    EXPECT_EQ(setting.bits, 24);
    EXPECT_EQ(setting.attributeBlock, "wav tags");
    EXPECT_EQ(encoder.data, "pcm settings");
    // The preset is declared after the setting and is therefore destroyed first. Detaching it
    // keeps the setting from holding a pointer to a dead object.
    setting.attachedEncoderPreset = nullptr;

    TAudioFileFormatConfig fresh;
    fresh.bits = 16;
    fresh.BuildChoiceList(Wav, DialogicVox, nullptr, {}, true);
    EXPECT_EQ(fresh.bits, 0) << "an encoding that was never used starts without a depth";
}

TEST_F(ChoiceList, MatchSourceFileType)
{
    TAudioFileFormatConfig setting;
    setting.fileType = setting.encoding = MatchSource;
    setting.bits = 24;
    TChoiceList channels, rates, depths;
    // Without an input there is nothing to match yet: the type stays as it is, channels and rate
    // follow the source, the lists remain empty and the chosen depth of 24 is left alone.
    setting.BuildChoiceList(MatchSource, MatchSource, nullptr, {}, true, nullptr, nullptr, 0, nullptr, &channels,
                            &rates, &depths);
    EXPECT_EQ(setting.encoding, MatchSource);
    EXPECT_EQ(setting.channelChoice, FollowSource);
    EXPECT_EQ(setting.sampleRate, 0);
    EXPECT_EQ(setting.bits, 24);
    EXPECT_TRUE(channels.empty() && rates.empty() && depths.empty());

    // With this flag the placeholder type turns into Wav, for the file type and the encoding
    // alike.
    setting.BuildChoiceList(MatchSource, MatchSource, nullptr, {}, true, nullptr, nullptr,
                            kChoiceMatchSourceBecomesWav);
    EXPECT_EQ(setting.fileType, Wav);
    EXPECT_EQ(setting.encoding, Wav);

    const TSamplePattern input = Input(2, 44100);
    TAudioFileFormatConfig used;
    used.fileType = used.encoding = MatchSource;
    // An input pattern also turns the encoding into Wav, here without the flag.
    used.BuildChoiceList(MatchSource, MatchSource, &input, {}, true);
    EXPECT_EQ(used.encoding, Wav);
}

TEST_F(ChoiceList, ChannelsOfAnInput)
{
    const TSamplePattern mono = Input(1, 44100);
    TAudioFileFormatConfig setting;
    // MultiChannel is not among the three entries offered for a mono input. As the setting does
    // not follow the input, the choice itself has to be corrected, and it becomes MonoMix.
    setting.channelChoice = MultiChannel;
    setting.followChannels = false;
    TChoiceList channels;
    setting.BuildChoiceList(Wav, Wav, &mono, {}, true, nullptr, nullptr, 0, nullptr, &channels);
    EXPECT_EQ(Texts(channels), (QStringList{"Match Input Stream (Currently Mono)", "Mono", "Stereo"}));
    EXPECT_EQ(Values(channels), (std::vector<int64_t>{0, 3, 6}));
    EXPECT_EQ(setting.channelChoice, MonoMix);
    {
        // The tag counts for calls made while this object lives, and it changes the wording of the
        // first entry. The braces end it before the stereo cases below.
        const TScopedTag<kRecordDialog_tag> recording;
        setting.BuildChoiceList(Wav, Wav, &mono, {}, true, nullptr, nullptr, 0, nullptr, &channels);
        EXPECT_EQ(QString(channels[0].text), "Match Input Stream (Currently Left Channel)");
    }

    const TSamplePattern stereo = Input(2, 44100);
    // These settings still follow the input, which is the default. With two channels MultiMono
    // narrows to DualMono and MultiChannel to Stereo, while DualMono already fits and stays.
    for (auto [from, to] : {std::pair{MultiMono, DualMono}, {MultiChannel, Stereo}, {DualMono, DualMono}}) {
        TAudioFileFormatConfig following;
        following.channelChoice = from;
        following.BuildChoiceList(Wav, Wav, &stereo, {}, true);
        EXPECT_EQ(following.channelChoice, to) << int(from);
    }

    // MuLaw is offered in mono only, so each of these choices ends as MonoMix even with a stereo
    // input. Its rate list has no entry for the input's 44100 and consists of four rates and the
    // closing marker.
    for (EChannelChoice choice : {Left, Right, Stereo, MultiChannel}) {
        TAudioFileFormatConfig telephony;
        telephony.channelChoice = choice;
        telephony.followChannels = false;
        TChoiceList rates;
        telephony.BuildChoiceList(MuLaw, MuLaw, &stereo, {}, true, nullptr, nullptr, 0, nullptr, &channels, &rates);
        EXPECT_EQ(telephony.channelChoice, MonoMix) << int(choice);
        EXPECT_EQ(Values(channels).back(), 5) << "nothing follows the mono lines";
        EXPECT_EQ(Values(rates), (std::vector<int64_t>{6000, 6053, 8000, 8117, kCustomizeRatesMarker}));
    }
}

TEST_F(ChoiceList, RatesOfTheMenu)
{
    const TSamplePattern input = Input(2, 48000);
    TAudioFileFormatConfig setting;
    TChoiceList rates;
    setting.BuildChoiceList(Wav, Wav, &input, {}, true, nullptr, nullptr, 0, nullptr, nullptr, &rates);
    // The last text is the customize marker, which is an ordinary entry and is therefore printed
    // like a rate. Code that walks the list has to compare the value with kCustomizeRatesMarker
    // before using it as a rate.
    EXPECT_EQ(Texts(rates),
              (QStringList{"Match Input Stream (Currently 48 000 Hz)", "22 050 Hz", "44 100 Hz", "48 000 Hz",
                           "88 200 Hz", "96 000 Hz", "176 400 Hz", "192 000 Hz", "9 999 999 Hz"}));
    EXPECT_EQ(rates.back().value, kCustomizeRatesMarker);
    // A setting that follows the input takes over the actual rate, not the 0 that stands for an
    // open choice.
    EXPECT_EQ(setting.sampleRate, 48000);

    TAudioFileFormatConfig chosen;
    chosen.sampleRate = 32000;
    chosen.followSampleRate = false;
    chosen.BuildChoiceList(Wav, Wav, &input, {}, true);
    EXPECT_EQ(chosen.sampleRate, 32000) << "a rate outside the menu stays without an encoder to ask";

    TAudioFileFormatConfig mp3;
    mp3.sampleRate = 12345;
    mp3.followSampleRate = false;
    mp3.BuildChoiceList(Mp3, Mp3, &input, {}, true);
    EXPECT_NE(mp3.sampleRate, 12345) << "the encoder's proposal replaces a rate that it refuses";
    EXPECT_NE(mp3.sampleRate, 0);
    // The copy keeps followSampleRate off. With no input pattern the refused rate drops to 0
    // instead of being replaced by a proposal from the encoder.
    TAudioFileFormatConfig unused = mp3;
    unused.sampleRate = 12345;
    unused.BuildChoiceList(Mp3, Mp3, nullptr, {}, true);
    EXPECT_EQ(unused.sampleRate, 0);
}

TEST_F(ChoiceList, DepthsFallBackToWhatTheFormatTakes)
{
    const TSamplePattern input = Input(2, 44100);
    struct Case {
        EFileType type;
        int32_t bits;
        int32_t expected;
    };
    // A depth that the format offers is kept, as 24 is in Wav. Flac raises 12 to 16 and 20 to 24,
    // and brings 32 and -64 down to 24. The result is not always the nearest depth: 12 becomes -64
    // in Wav and 24 in Au.
    for (const Case& c : {Case{Wav, 12, -64},
                          {Au, 12, 24},
                          {Wav, 24, 24},
                          {Flac, 20, 24},
                          {Flac, 12, 16},
                          {Flac, 32, 24},
                          {Flac, -64, 24}}) {
        TAudioFileFormatConfig setting;
        // A change of encoding brings its own depth, so the depth is chosen in the format.
        setting.BuildChoiceList(c.type, c.type, nullptr, {}, true);
        setting.bits = c.bits;
        setting.followBits = false;
        setting.BuildChoiceList(c.type, c.type, &input, {}, true);
        EXPECT_EQ(setting.bits, c.expected) << int(c.type) << " " << c.bits;
    }
    TAudioFileFormatConfig unused;
    unused.bits = 12;
    // The same 12 bits in Wav gave -64 with an input above; without one the depth goes back to 0.
    unused.BuildChoiceList(Wav, Wav, nullptr, {}, true);
    EXPECT_EQ(unused.bits, 0);

    TAudioFileFormatConfig setting;
    TChoiceList depths;
    // The source depth of 24 only supplies the text of the first entry. The positions 0 and 6
    // checked below depend on the order of Wav's depths, so a depth inserted before the float
    // entry would shift them.
    setting.BuildChoiceList(Wav, Wav, nullptr, {24, true}, true, nullptr, nullptr, 0, nullptr, nullptr, nullptr,
                            &depths);
    EXPECT_EQ(QString(depths[0].text), "Match Source File (currently 24 bit)");
    EXPECT_EQ(QString(depths[6].text), "32 bit float *");
}

} // namespace
