/*
 * Checks how an output setting becomes files: the names and number of files for a channel choice,
 * the extensions of a type, and the sample format, flags and sizes derived from a setting. The
 * other direction is covered as well, where a parser recognises left and right files as one
 * recording. The last test follows the list of recent formats through adding, saving and loading.
 * That list is shared by the whole program, so the test empties it at its beginning and end.
 */
#include "audio/files/registry/audio_file_format.h"
#include "audio/files/registry/audio_file_format_config.h"
#include "audio/files/registry/file_types.h"
#include "audio/files/registry/fio_plugin.h"
#include "audio/files/registry/fio_registry.h"
#include "audio/files/settings/channel_output_files.h"
#include "audio/files/settings/file_name_union_parser.h"
#include "audio/files/settings/recent_formats.h"
#include "audio/values/channels/channel_config.h"
#include "audio/values/sample_pattern.h"
#include "base/file_names/file_name_list.h"
#include "base/settings/auto_setting.h"
#include "base/streams/tagged_output_stream.h"
#include "support/environment.h"
#include "support/printers.h"

#include <QFileInfo>

namespace {

using enum EFileType;
using enum EChannelChoice;

class ChannelFiles : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Settings are resolved against the registered formats, so these must exist before the
        // first test; another suite may have set them up already.
        if (GetFioPlugins().empty()) {
            InitFioPlugins();
            InitAudioFileFormat();
        }
    }

    // Returns the names without their folder but with the extension. The paths are just text here,
    // and no such files need to exist.
    static QStringList Names(EChannelChoice choice, const TChannelConfig& channels, const char* name = "/x/take.wav")
    {
        TFileNameList names;
        BuildChannelFileNames(TFileName(name), names, choice, channels);
        QStringList texts;
        for (const TFileName& file : names)
            texts.append(file.GetFileName(true).ToQString());
        return texts;
    }
};

TEST_F(ChannelFiles, NamesOfTheFilesOfAChoice)
{
    EXPECT_EQ(Names(DualMono, kStereoChannels), (QStringList{"take-L.wav", "take-R.wav"}));
    EXPECT_EQ(Names(DualMono, kStereoChannels, "/x/take-L.wav"), (QStringList{"take-L.wav", "take-L-R.wav"}))
        << "a suffix that the name already ends with is not added again";
    EXPECT_EQ(Names(MultiMono, kMonoChannels), QStringList{"take.wav"});
    const TChannelConfig surround = TChannelConfig::OfLayout(EChannelLayout::Surround5_1);
    QStringList six = Names(MultiMono, surround);
    ASSERT_EQ(six.size(), 6);
    EXPECT_EQ(six[0], "take-L.wav");
    // removeDuplicates returns how many names it dropped, so 0 means that all six differ.
    EXPECT_EQ(six.removeDuplicates(), 0);
    // MultiStereo counts whole pairs. Three channels hold one pair, which needs no number; four
    // and five both hold two, and the fifth channel gets no file name of its own.
    EXPECT_EQ(Names(MultiStereo, TChannelConfig::OfCount(3)), QStringList{"take.wav"});
    EXPECT_EQ(Names(MultiStereo, TChannelConfig::OfCount(4)), (QStringList{"take1.wav", "take2.wav"}));
    EXPECT_EQ(Names(MultiStereo, TChannelConfig::OfCount(5)), (QStringList{"take1.wav", "take2.wav"}));
    EXPECT_EQ(Names(Stereo, kStereoChannels), QStringList{"take.wav"});
    EXPECT_EQ(Names(MultiStereoMono, surround).size(), 4) << "L R, C, LFE, Ls Rs";
}

TEST_F(ChannelFiles, CountsOfFiles)
{
    struct Case {
        EChannelChoice choice;
        TChannelConfig channels;
        int files;
        int mono;
    };
    const TChannelConfig six = TChannelConfig::OfLayout(EChannelLayout::Surround5_1);
    // The last number counts the files with a single channel. DualMono makes two files even from
    // six channels, and MultiStereoMono splits 5.1 into two pairs and two mono files.
    for (const Case& c : {Case{MultiChannel, six, 1, 0},
                          {MonoMix, kStereoChannels, 1, 1},
                          {DualMono, six, 2, 2},
                          {MultiMono, six, 6, 6},
                          {MultiStereoMono, six, 4, 2},
                          {MultiStereo, six, 3, -1}}) {
        // MultiStereo is expected to leave the count at this start value.
        int32_t mono = -1;
        EXPECT_EQ(CountOutputFiles(c.choice, c.channels, mono), c.files) << int(c.choice);
        EXPECT_EQ(mono, c.mono) << int(c.choice);
    }
    EXPECT_TRUE(OutputsMonoFiles(DualMono));
    EXPECT_FALSE(OutputsMonoFiles(MultiStereoMono));
    EXPECT_TRUE(OutputsMonoFiles(FollowSource));
}

TEST_F(ChannelFiles, ExtensionsOfAFileType)
{
    const auto list = [](const char* text, EFileType type, const QByteArray& encoder = {}) {
        std::vector<TAString> out;
        ListFileTypeExtensions(text, type, out, encoder);
        QStringList texts;
        for (const TAString& extension : out)
            texts.append(extension.c_str());
        return texts;
    };
    // For Wav the given text has no influence; a fixed list comes back.
    EXPECT_EQ(list("xyz", Wav), (QStringList{"wav", "bwf", "amb", "ambix"}));
    // A bar, a semicolon and a space all separate extensions.
    EXPECT_EQ(list("aac|m4a; mp4", Aac), (QStringList{"aac", "m4a", "mp4"}));
    // With an encoder given, the result differs from the text: aac yields the extensions m4a and
    // mp4.
    EXPECT_EQ(list("aac", Aac, QByteArray(24, '\0')), (QStringList{"m4a", "mp4"}));
    EXPECT_EQ(list(nullptr, Aiff), (QStringList{"aif", "aiff", "snd"}));
    EXPECT_EQ(list("", ALaw), (QStringList{"alaw", "vox"}));
    std::vector<TAString> none;
    // Without a text there is nothing to list for Flac, and the call reports that by returning
    // false.
    EXPECT_FALSE(ListFileTypeExtensions(nullptr, Flac, none, {}));

    std::vector<TAString> flac;
    EXPECT_TRUE(TAudioFileFormat(Flac, Flac).ListExtensions(flac, 3));
    EXPECT_FALSE(flac.empty());
}

TEST_F(ChannelFiles, AdaptingToARendering)
{
    TAudioFileFormatConfig setting;
    // Floating point formats are kept as negative bit counts: kFormatFloat32 gives -32, while
    // kFormatInt24 further down gives 24.
    setting.UpdateFromContext2(nullptr, 2, 48000, int32_t(kFormatFloat32), {});
    EXPECT_EQ(setting.bits, -32);
    EXPECT_EQ(setting.sampleRate, 48000);
    EXPECT_EQ(setting.channelChoice, Stereo);

    TAudioFileFormatConfig matching;
    matching.fileType = matching.encoding = MatchSource;
    // There is no document to follow here, so both values fall back to Wav.
    matching.ResolveFromDocument(nullptr, false);
    EXPECT_EQ(matching.fileType, Wav);
    EXPECT_EQ(matching.encoding, Wav);

    TAudioFileFormatConfig split;
    split.channelChoice = MultiMono;
    split.UpdateFromContext2(nullptr, 6, 44100, int32_t(kFormatInt24), {});
    EXPECT_EQ(split.channelChoice, MultiMono) << "a split choice survives six channels";
    EXPECT_EQ(split.bits, 24);
}

TEST_F(ChannelFiles, ValuesDerivedFromASetting)
{
    // Compares the whole format word rather than single properties, so a change in any of its bits
    // shows up.
    const auto word = [](EFileType type, int32_t bits) {
        TAudioFileFormatConfig setting;
        setting.fileType = setting.encoding = type;
        setting.bits = bits;
        setting.Resolve();
        return setting.GetSamplePattern(-1).sampleFormat.format;
    };
    EXPECT_EQ(word(Aiff, 24), 0x20106u);
    EXPECT_EQ(word(Au, 8), 0x2140u);
    EXPECT_EQ(word(Wav, -64), 0x80111u);
    EXPECT_EQ(word(Wav, 16), 0x8105u);

    TAudioFileFormatConfig pcm;
    pcm.bits = 8;
    // 8 bit samples in a Wav file are unsigned, which needs a flag of its own; Aiff below asks for
    // big endian order instead.
    EXPECT_EQ(pcm.MakeFileProperties(0).flags, uint32_t(kFioPcmContainer | kFioUnsigned8));
    EXPECT_EQ(pcm.MakeFileProperties(2).channels, 2);
    TAudioFileFormatConfig aiff;
    aiff.fileType = aiff.encoding = Aiff;
    aiff.Resolve();
    EXPECT_EQ(aiff.MakeFileProperties(0).flags, uint32_t(kFioPcmContainer | kFioBigEndian));

    TAudioFileFormatConfig stereo;
    stereo.channelChoice = Stereo;
    stereo.bits = 16;
    // Two channels of 2 bytes make 4 bytes a frame, and 1000000 / 4 = 250000.
    EXPECT_EQ(stereo.FramesForFileSize(1000000, 0, false), 250000);
    TAudioFileFormatConfig mono;
    mono.channelChoice = MonoMix;
    mono.bits = 20;
    // 20 bits take up 3 whole bytes in the file: 1000000 / 3 is rounded down to 333333.
    EXPECT_EQ(mono.FramesForFileSize(1000000, 0, false), 333333);

    TAudioFileFormatConfig mp3;
    mp3.fileType = mp3.encoding = Mp3;
    mp3.channelChoice = MultiChannel;
    mp3.Resolve();
    EXPECT_EQ(mp3.GetEncoderChannelCount(6), 2) << "the encoder writes at most two channels";
}

TEST_F(ChannelFiles, DualMonoRecognition)
{
    const TAudioFileNameUnionParser parser;
    // Gives each union as "model name=members". ExtractUnions takes the files it has joined out of
    // the list, so the optional last argument receives those that stayed behind.
    const auto unions = [&](QStringList names, bool singles, QStringList* left = nullptr) {
        TFileNameList files;
        for (const QString& name : names)
            files.Append(TFileName(name));
        const QVector<TFileNameUnion> found = parser.ExtractUnions(files, singles);
        if (left) {
            left->clear();
            for (const TFileName& file : files)
                left->append(file.GetFileName(true).ToQString());
        }
        QStringList texts;
        for (const TFileNameUnion& u : found)
            texts.append(u.modelName + "=" + u.names.join(","));
        return texts;
    };
    QStringList rest;
    // The model name is the common part without the side suffix, and the extension is kept.
    EXPECT_EQ(unions({"/a/take 1-L.wav", "/a/take 1-R.wav"}, false, &rest),
              QStringList{"take 1.wav=take 1-L.wav,take 1-R.wav"});
    EXPECT_TRUE(rest.isEmpty());
    // Case is ignored and an underscore works like a hyphen. The left file comes first although it
    // was listed second, and the model name is spelled like take_r.WAV.
    EXPECT_EQ(unions({"/a/take_r.WAV", "/a/Take_L.wav"}, false), QStringList{"take.WAV=Take_L.wav,take_r.WAV"});
    // Two files claim the left side, so the match is ambiguous: no union is made and all three
    // files stay in the list.
    EXPECT_TRUE(unions({"/a/take-L.wav", "/a/take_L.wav", "/a/take-R.wav"}, false, &rest).isEmpty());
    EXPECT_EQ(rest.size(), 3);
    // Both halves need the same extension or, as in the next case, none at all; further down,
    // different folders prevent a union too.
    EXPECT_TRUE(unions({"/a/take-L.wav", "/a/take-R.aif"}, false).isEmpty());
    EXPECT_EQ(unions({"/a/take-L", "/a/take-R"}, false), QStringList{"take=take-L,take-R"});
    EXPECT_TRUE(unions({"/a/take-L.wav", "/b/take-R.wav"}, false).isEmpty());
    // With singles allowed, a file without a partner forms a union under its full name, suffix
    // included.
    EXPECT_EQ(unions({"/a/take-L.wav"}, true), QStringList{"take-L.wav=take-L.wav"});

    TAudioFileNameUnionParser own = parser;
    // Works on a copy, so the rules of the const parser stay in force for the checks below.
    own.SetElement(1, {"left", "LEFT", {}, {}, false});
    EXPECT_TRUE(own.GetUnions(
                       [] {
                           TFileNameList files;
                           files.Append(TFileName("/a/xleft.wav"));
                           files.Append(TFileName("/a/xLEFT.wav"));
                           return files;
                       }(),
                       false)
                    .isEmpty())
        << "identifiers that differ only in case make no rule";

    TFileNameList files;
    for (const char* name : {"/a/take 10.wav", "/a/b.wav", "/a/take 2.wav", "/a/a-R.wav", "/a/a-L.wav"})
        files.Append(TFileName(name));
    parser.SortFileList(files);
    QStringList sorted;
    for (const TFileName& file : files)
        sorted.append(file.GetFileName(true).ToQString());
    // Numbers compare by value, so take 2 precedes take 10. The files of a pair come after the
    // single ones, left before right, even though a-L would be first by name.
    EXPECT_EQ(sorted, (QStringList{"b.wav", "take 2.wav", "take 10.wav", "a-L.wav", "a-R.wav"}));

    TAudioFileNameUnionParser empty;
    empty.SetElements({});
    // Index 0 is the left side and 1 the right. Without rules, a given text serves as the suffix,
    // otherwise the standard one does.
    EXPECT_EQ(userFileNameSuffix(empty, 1, {}), "-R");
    EXPECT_EQ(userFileNameSuffix(empty, 0, "-left"), "-left");
    EXPECT_EQ(userFileNameSuffix(parser, 0, {}), "-L");
}

TEST_F(ChannelFiles, RecentFormats)
{
    const TScratchFolder folder;
    const TFileName file(folder.Path("Recents.dat"));
    TAutoSetting setting(200, "RecentsUnderTest", "TAudioFileFormatConfigPtr", "Recents.dat", "Recents");
    // Saving also empties the shared list, so this removes what earlier tests may have left,
    // without touching the file under test.
    SaveRecentFormats(TFileName(folder.Path("unused.dat")), setting);

    EXPECT_EQ(FindRecentFormat("Podcast", None, None, nullptr, false), nullptr);
    // The last argument allows an entry to be made when none is found; the call before it passed
    // false and got null.
    const TAudioFileFormatConfig* made = FindRecentFormat("Podcast", None, None, nullptr, true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name, "Podcast");
    EXPECT_EQ(made->fileType, Wav);
    EXPECT_EQ(FindRecentFormat("", None, None, nullptr, false), made);
    // The pointer in made must not be used after this, since the list it came from is emptied.
    SaveRecentFormats(TFileName(folder.Path("unused.dat")), setting);

    TAudioFileFormatConfig mp3;
    mp3.fileType = mp3.encoding = Mp3;
    mp3.Resolve();
    const TAudioFileFormatConfig wav;
    AddToRecentFormats("Record", wav);
    AddToRecentFormats("BatchConvert", mp3);
    // CdReader has no entry, so the one added last is returned.
    EXPECT_EQ(FindRecentFormat("CdReader", None, None, nullptr, false)->name, "BatchConvert");
    // The list keeps one entry for this encoding: Podcast takes the place of BatchConvert, and a
    // search for BatchConvert then falls back to Podcast as the latest.
    AddToRecentFormats("Podcast", mp3);
    EXPECT_EQ(FindRecentFormat("BatchConvert", None, None, nullptr, false)->name, "Podcast")
        << "the entry of the encoding was replaced";
    EXPECT_EQ(FindRecentFormat("Record", Wav, Wav, nullptr, false)->name, "Record");

    SaveRecentFormats(file, setting);
    EXPECT_EQ(FindRecentFormat("", None, None, nullptr, false), nullptr) << "saving empties the list";
    LoadRecentFormats(file, setting);
    const TAudioFileFormatConfig* podcast = FindRecentFormat("Podcast", None, None, nullptr, false);
    ASSERT_NE(podcast, nullptr);
    EXPECT_EQ(podcast->encoding, Mp3);
    EXPECT_NE(podcast->encodingRecord, nullptr) << "entries are resolved after reading";
    EXPECT_EQ(FindRecentFormat("Record", None, None, nullptr, false)->name, "Record");

    // Finding entries does not count as a change, so the file must keep its time stamp through the
    // next save.
    const auto written = QFileInfo(file.ToQString()).lastModified();
    SaveRecentFormats(file, setting);
    EXPECT_EQ(QFileInfo(file.ToQString()).lastModified(), written) << "a list that was only read is not written";

    // Builds a file by hand whose list sits in a chunk named cfg: a count of 1, then one element
    // with index 0.
    TTaggedOutputStream old(ETaggedEncoding::Binary, "TAudioFileFormatConfigPtr");
    {
        // The chunk is closed at the end of this scope, which has to happen before saveAs.
        const auto chunk = old.Chunk("cfg");
        old.Field(int32_t(1), "Siz");
        mp3.ap_writeContents(old, 0, "E", 0);
    }
    ASSERT_TRUE(old.saveAs(file));
    LoadRecentFormats(file, setting);
    EXPECT_EQ(FindRecentFormat("", Mp3, Mp3, nullptr, false)->encoding, Mp3);
    // Empties the shared list again for the tests that follow.
    SaveRecentFormats(TFileName(folder.Path("unused.dat")), setting);
}

} // namespace
