/*
 * Tests the set of variables that replaces codes in texts: user codes between percent signs and
 * automatic ones between at signs. Expand handles the user codes first, then the automatic ones,
 * and tells whether the text changed; GetValue looks up a single code. Automatic values come from
 * file names, a sample pattern, a target and, for a wave, its source files, so a test can change
 * such a field and read the value again. The formatting functions behind dates, times, durations
 * and track numbers are also called directly by format number.
 */
#include "audio/files/objects/audio_file.h"
#include "audio/formats/riff/bwf_fields.h"
#include "audio/formats/riff/riff_chunk_list.h"
#include "audio/metadata/sampler_metadata.h"
#include "audio/variables/contextual_variable_set.h"
#include "audio/variables/variable_formats.h"
#include "audio/variables/variables_and_snippets.h"
#include "wave/document/wave.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Makes a user variable whose name is the code without its first and last character, so "%Artist%"
// is named "Artist".
TTextVariable User(const QString& code, const QString& value)
{
    TTextVariable variable;
    variable.code = code;
    variable.name = code.mid(1, code.size() - 2);
    variable.value = value;
    variable.kind = TTextVariable::kUser;
    return variable;
}

/// A set for a 2.5-second stereo file at 48 kHz, read from a folder Music/Album and written as Out/Take.wav.
TContextualVariableSet MakeSet(int usage = TContextualVariableSet::kTexts)
{
    TVariablesAndSnippets record;
    record.userVariables = {User("%Artist%", "Band @SampleRate@"), User("%Self%", "%Self%")};
    TSamplePattern pattern = kDefaultSamplePattern;
    pattern.sampleRate = 48000;
    return TContextualVariableSet(usage, record, TFileName(u"/data/Music/Album/Song.flac"), {},
                                  TFileName(u"/out/Mixes/Take.wav"), 2.5, pattern);
}

QString Expanded(TContextualVariableSet& set, QString text, bool keepUuid = false)
{
    set.Expand(text, keepUuid);
    return text;
}

TEST(ContextualVariableSet, ExpandsEachAutomaticVariableOfAFile)
{
    TContextualVariableSet set = MakeSet();
    // Three outcomes are told apart: a known code with a value is replaced, a known code without
    // one becomes empty, and an unknown code stays as it is. Case matters, so @name@ stays.
    // Numbered folder codes count outwards from the file, and those ending in X join the folders
    // from the outermost in. With only two folders above Take.wav, @EnclosingFolder3@ is empty and
    // @EnclosingFolder3X@ gives "out_Mixes".
    const struct {
        const char* code;
        const char* value;
    } rows[] = {
        {"@SrceName@", "Song"},
        {"@SrceNameExt@", "Song.flac"},
        {"@SrceExt@", "flac"},
        {"@SrcePath@", "/data/Music/Album/Song.flac"},
        {"@SrceEnclosingFolder@", "Album"},
        {"@SrceEnclosingFolder2@", "Music"},
        {"@SrceEnclosingFolder3@", "data"},
        {"@SrceEnclosingFolder2X@", "Music_Album"},
        {"@SrceEnclosingFolder3X@", "data_Music_Album"},
        {"@Name@", "Take"},
        {"@NameExt@", "Take.wav"},
        {"@Ext@", "wav"},
        {"@Path@", "/out/Mixes"},
        {"@EnclosingFolder@", "Mixes"},
        {"@EnclosingFolder2@", "out"},
        {"@EnclosingFolder3@", ""},
        {"@EnclosingFolder3X@", "out_Mixes"},
        {"@SampleRate@", "48000"},
        {"@SampleRate2@", "48 000 Hz"},
        {"@SampleRate3@", "48 kHz"},
        {"@SampleRate4@", "48k"},
        {"@NumBits@", "16"},
        {"@NumChannels@", "2"},
        {"@MonoStereo@", "Stereo"},
        {"@Sonarix@", "Sonarix Zenit"},
        {"@SonarixAndVersion@", "Sonarix Zenit 11.1.10"},
        {"@NumCdTracks@", ""},
        {"@TrackIndex@", ""},
        {"@CdTrackGroup@", ""},
        {"@MidiNote2@", ""},
        {"@Unknown@", "@Unknown@"},
        {"@name@", "@name@"},
        {"Name", "Name"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Expanded(set, row.code), QString::fromUtf8(row.value)) << row.code;
}

TEST(ContextualVariableSet, UserCodesComeFirstAndAreNotRepeated)
{
    TContextualVariableSet set = MakeSet();
    // The user value brings in @SampleRate@, which is still replaced because the automatic codes
    // are handled afterwards.
    EXPECT_EQ(Expanded(set, "%Artist% - @SrceName@"), "Band 48000 - Song");
    // A value that contains its own code is put in once and not expanded again, which would never
    // end.
    EXPECT_EQ(Expanded(set, "%Self% and %Nobody%"), "%Self% and %Nobody%");
    QString plain = "no codes at all";
    EXPECT_FALSE(set.Expand(plain, false));
    // The code is replaced by an equal text, which does not count as a change.
    QString self = "%Self%";
    EXPECT_FALSE(set.Expand(self, false));

    // An automatic value that holds a user code keeps it.
    set.SetAutoValues({{"@CdTrackTitle@", "%Artist%"}});
    EXPECT_EQ(Expanded(set, "@CdTrackTitle@"), "%Artist%");
}

TEST(ContextualVariableSet, ExpandsBytesAndEightBitTexts)
{
    TContextualVariableSet set = MakeSet();
    // The 20 bytes include a zero after the first 15. The text ends there, so "tail" is missing
    // from the result.
    QByteArray bytes("name=@SrceName@\0tail", 20);
    EXPECT_TRUE(set.Expand(bytes, false));
    EXPECT_EQ(bytes, QByteArray("name=Song"));
    QByteArray none("plain");
    EXPECT_FALSE(set.Expand(none, false));
    EXPECT_EQ(std::string(set.Expand(TAString("\xc3\xa9 @Ext@"), false).View()), "\xc3\xa9 wav");
    std::vector<TWString> texts = {TWString(u"@Name@"), TWString(u"plain")};
    EXPECT_TRUE(set.Expand(texts, false));
    EXPECT_EQ(texts[0].ToQString(), "Take");
}

TEST(ContextualVariableSet, DrawsRandomNumbersAndUuidsAtEachExpansion)
{
    TContextualVariableSet set = MakeSet();
    // Both places must show the same number, as a code is drawn once for an expansion and not once
    // for each place.
    const QString twice = Expanded(set, "@Random3@ @Random3@");
    const QStringList parts = twice.split(' ');
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0], parts[1]);
    EXPECT_TRUE(QRegularExpression("^[0-9]{3}$").match(parts[0]).hasMatch());
    QSet<QString> draws;
    for (int i = 0; i < 20; ++i)
        draws.insert(Expanded(set, "@Random9@"));
    EXPECT_GT(draws.size(), 1);

    const QRegularExpression uuid("^\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}$");
    // With keepUuid the first identifier is reused by later calls that also ask to keep it;
    // without it each expansion makes a new one.
    const QString cached = Expanded(set, "@Uuid@", true);
    EXPECT_TRUE(uuid.match(cached).hasMatch()) << cached.toStdString();
    EXPECT_EQ(Expanded(set, "@Uuid@", true), cached);
    EXPECT_NE(Expanded(set, "@Uuid@"), Expanded(set, "@Uuid@"));
}

TEST(ContextualVariableSet, FileNamesGetDotsInTimes)
{
    TContextualVariableSet texts = MakeSet();
    TContextualVariableSet names = MakeSet(TContextualVariableSet::kFileNames);
    // The two sets may have been made at different moments. Sharing the creation time and
    // refreshing the values leaves the colon as the only difference to compare.
    names.creationTime = texts.creationTime;
    names.Refresh(nullptr);
    EXPECT_EQ(Expanded(names, "@Time3@"), Expanded(texts, "@Time3@").replace(':', '.'));
    EXPECT_TRUE(Expanded(texts, "@Time3@").contains(':'));
    EXPECT_EQ(Expanded(texts, "@Hours@").size(), 2);
    EXPECT_FALSE(Expanded(texts, "@ThisMonthShort@").endsWith('.'));
    EXPECT_EQ(Expanded(texts, "@Date12@"), texts.creationDateTime.toString("yyyy-MM-dd"));
}

TEST(ContextualVariableSet, CdAndSamplerVariablesReadTheTarget)
{
    TContextualVariableSet set = MakeSet();
    const struct {
        int tracks;
        int index;
        const char* text;
    } rows[] = {{9, 8, "9"}, {12, 0, "01"}, {100, 6, "007"}, {-1, 4, "5"}, {0, 0, "1"}};
    // The index counts from 0 and the text from 1. The number of tracks sets the width: 12 tracks
    // give "01" and 100 give "007", while -1 and 0 add no zeros.
    for (const auto& row : rows) {
        set.target.numCdTracks = row.tracks;
        set.target.trackIndex = row.index;
        EXPECT_EQ(set.GetValue("@TrackIndex0X@"), row.text) << row.tracks;
    }
    set.target.numCdTracks = 0;
    EXPECT_EQ(set.GetValue("@NumCdTracks@"), "0");
    set.target.cdTrackGroup = 1;
    EXPECT_EQ(set.GetValue("@CdTrackGroup@"), "A");
    // The 14 bytes go on after a zero; the value must stop at it and give the 12 characters
    // before.
    set.target.isrc = QByteArray("USABC1234567\0x", 14);
    EXPECT_EQ(set.GetValue("@ISRC@"), "USABC1234567");
    set.target.albumCustomData.insert("@AlbumGenre@", "Jazz");
    EXPECT_EQ(set.GetValue("@AlbumGenre@"), "Jazz");
    EXPECT_EQ(set.GetValue("@AlbumYear@"), "");
    set.target.trackCdText.Detach().title = "Intro";
    EXPECT_EQ(set.GetValue("@CdTextTrackTitle@"), "Intro");

    auto sampler = std::make_shared<TSamplerMetaData>();
    sampler->unityNote = 60;
    sampler->fineTune = 5;
    sampler->lowNote = 36;
    sampler->highNote = 96;
    set.target.sampleAttributes = sampler;
    EXPECT_EQ(set.GetValue("@MidiNote2@"), "060");
    EXPECT_EQ(set.GetValue("@Detune@"), "+5");
    EXPECT_EQ(set.GetValue("@KeyRange2@"), "036-096");
    EXPECT_EQ(set.GetValue("@VelocityRange@"), "1-127");
    // The set shares this object, so the change shows in the next GetValue. Zero is written
    // without a sign, where 5 had a plus.
    sampler->fineTune = 0;
    EXPECT_EQ(set.GetValue("@Detune@"), "0");
}

TEST(ContextualVariableSet, AudioTextsFollowThePattern)
{
    TContextualVariableSet set = MakeSet();
    const struct {
        int rate;
        int channels;
        const char* rate2;
        const char* rate3;
        const char* mono;
    } rows[] = {{8000, 1, "8 000 Hz", "8 kHz", "Mono"},
                {22050, 0, "22 050 Hz", "22.05 kHz", "Stereo"},
                {44100, 6, "44 100 Hz", "44.1 kHz", "Multi-channel (6)"},
                {192000, 2, "192 000 Hz", "192 kHz", "Stereo"}};
    for (const auto& row : rows) {
        set.samplePattern.sampleRate = row.rate;
        set.samplePattern.channels.count = row.channels;
        EXPECT_EQ(set.GetValue("@SampleRate2@"), row.rate2);
        EXPECT_EQ(set.GetValue("@SampleRate3@"), row.rate3);
        EXPECT_EQ(set.GetValue("@MonoStereo@"), row.mono);
    }
    set.samplePattern = kFloatSamplePattern;
    EXPECT_EQ(set.GetValue("@NumBits@"), "32f");
}

TEST(ContextualVariableSet, LooksCodesUpExactly)
{
    TContextualVariableSet set = MakeSet();
    bool found = true;
    EXPECT_EQ(set.GetValue("@name@", &found), "");
    EXPECT_FALSE(found);
    EXPECT_EQ(set.GetValue("Name", &found), "");
    EXPECT_FALSE(found);
    TVariablesAndSnippets record;
    // In a set made from nothing a known code is still found, only with an empty value, so the
    // found flag is what tells it apart from an unknown code.
    TContextualVariableSet empty(0, record, {}, {}, {}, 0, kDefaultSamplePattern);
    EXPECT_EQ(empty.GetValue("@Name@", &found), "");
    EXPECT_TRUE(found);
    EXPECT_EQ(empty.GetValue("@TestResourceRoot@", &found), "");
    EXPECT_TRUE(found);
    // Expand leaves this code in the text although GetValue finds it with an empty value; other
    // codes without a value, such as @NumCdTracks@, expand to nothing.
    EXPECT_EQ(Expanded(empty, "@TestResourceRoot@"), "@TestResourceRoot@");
}

TEST(ContextualVariableSet, InjectsAndRemovesVariables)
{
    TContextualVariableSet set = MakeSet();
    const int count = set.userVariables.size();
    // "Bad" and "%%" are refused, as a code needs a name between percent signs. %Artist% replaces
    // the existing value, so only %New% adds to the count.
    set.SetUserValues({{"%New%", "fresh"}, {"Bad", "x"}, {"%%", "y"}, {"%Artist%", "Other"}});
    ASSERT_EQ(set.userVariables.size(), count + 1);
    EXPECT_EQ(set.userVariables.last().name, "New");
    EXPECT_EQ(Expanded(set, "%Artist% %New%"), "Other fresh");

    // An empty value is kept as a value, so @Name@ then expands to nothing instead of the file
    // name. @Own@ is added.
    set.SetAutoValues({{"@Name@", ""}, {"@Own@", "mine"}, {"@", "z"}});
    EXPECT_EQ(Expanded(set, "[@Name@] @Own@"), "[] mine");

    TVariablesAndSnippets record;
    TContextualVariableSet document(0, record, nullptr, nullptr, {}, -1);
    document.RemoveCdVariables();
    // These show that variables of scope 0 and of scope 5 and above remain; the check inside the
    // loop alone would also pass on an empty list.
    bool general = false, metadata = false;
    for (const TTextVariable& variable : document.autoVariables) {
        EXPECT_FALSE(variable.scope >= 1 && variable.scope <= 4) << variable.code.toStdString();
        general |= variable.scope == 0;
        metadata |= variable.scope >= 5;
    }
    EXPECT_TRUE(general);
    EXPECT_TRUE(metadata);
}

TEST(ContextualVariableSet, FillsOnlyGaps)
{
    TVariablesAndSnippets record;
    TContextualVariableSet empty(0, record, {}, {}, {}, 0, kDefaultSamplePattern);
    TContextualVariableSet full = MakeSet();
    empty.FillGapsFrom(full);
    EXPECT_EQ(empty.sourceFile.ToQString(), "/data/Music/Album/Song.flac");
    EXPECT_EQ(Expanded(empty, "@Name@"), "Take");
    // The pattern of the set to be filled is no gap, so its rate of 44100 stays and the 48000 of
    // the other set is not taken.
    EXPECT_EQ(Expanded(empty, "@SampleRate@"), "44100");
}

TEST(VariableFormats, DatesTimesDurationsAndTrackNumbers)
{
    const std::time_t time = QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9)).toSecsSinceEpoch();
    const QDateTime dateTime = QDateTime::fromSecsSinceEpoch(time);
    EXPECT_EQ(FormatDate(dateTime, &time, 211), "2026-03-07");
    EXPECT_EQ(FormatDate(dateTime, &time, 212), "20260307");
    EXPECT_EQ(FormatDate(dateTime, &time, 999), FormatDate(dateTime, &time, 200));
    EXPECT_FALSE(FormatDate(dateTime, &time, 209).contains('/'));
    EXPECT_EQ(FormatTime(&time, 302), "14:05:09");
    EXPECT_EQ(FormatTime(&time, 1), "14:05");

    EXPECT_EQ(FormatDuration(1000, 129, 44100, 2, nullptr).ToQString(), "1000");
    EXPECT_EQ(FormatDuration(1000, 130, 44100, 2, nullptr).ToQString(), "2000");
    const QString suffix = "s";
    EXPECT_EQ(FormatDuration(1000, 115, 44100, 1, &suffix).ToQString(), " (s)");
    // A rate of -1 is taken as 44100, while -48000 is taken as 48000. The check for a text that is
    // not empty keeps these comparisons from passing on two empty results.
    EXPECT_EQ(FormatDuration(44100, 106, -1, 0, nullptr).ToQString(),
              FormatDuration(44100, 106, 44100, 1, nullptr).ToQString());
    EXPECT_EQ(FormatDuration(48000, 106, -48000, 1, nullptr).ToQString(),
              FormatDuration(48000, 106, 48000, 1, nullptr).ToQString());
    EXPECT_FALSE(FormatDuration(44100, 106, 44100, 1, nullptr).IsEmpty());

    // Formats 1 and 3 write digits, the latter filled up to three; 10 and 11 write Roman numerals
    // in capitals and small letters.
    EXPECT_EQ(FormatTrackNumber(7, 3).ToQString(), "007");
    EXPECT_EQ(FormatTrackNumber(7, 10).ToQString(), "VII");
    EXPECT_EQ(FormatTrackNumber(7, 11).ToQString(), "vii");
    EXPECT_EQ(FormatTrackNumber(7, 1).ToQString(), "7");
}

} // namespace

namespace {

TEST(ContextualVariableSet, ReadsAWaveDocument)
{
    const TRef<TWave> wave(new TWave(kMonoSamplePattern, false, "Take"));
    auto sampler = std::make_shared<TSamplerMetaData>();
    sampler->unityNote = 60;
    wave->SetSamplerMetaData(sampler);
    wave->AssignFileNames({TFileName(u"/music/Album/Take.wav")}, true);
    TVariablesAndSnippets record;
    // The null pattern leaves the wave's own in force, so @NumChannels@ is 1. The final 2 is the
    // track group and becomes "B", and @Ext@ follows the output name instead of the wave's.
    TContextualVariableSet set(TContextualVariableSet::kTexts, record, wave.get(), nullptr, TFileName(u"/out/x.flac"),
                               2);
    EXPECT_EQ(Expanded(set, "@SrceName@ @SrceEnclosingFolder@ @NumChannels@ @MidiNote2@ @CdTrackGroup@ @Ext@"),
              "Take Album 1 060 B flac");
    EXPECT_EQ(set.durationSeconds, 0.0);

    const TRef<TWave> untitled(new TWave(kDefaultSamplePattern, false, "Untitled"));
    // An explicit pattern wins over that of the wave. Without a file name the source name is empty
    // and does not fall back to "Untitled".
    TContextualVariableSet fresh(TContextualVariableSet::kTexts, record, untitled.get(), &kFloatSamplePattern, {}, -1);
    EXPECT_EQ(Expanded(fresh, "[@SrceName@] @NumBits@"), "[] 32f");
}

TEST(ContextualVariableSet, OffersAndFillsTheSourceFilesMetadata)
{
    QByteArray bext = NewBextFixedPart();
    WriteFixedText(bext.data() + kBextOriginator.offset, kBextOriginator.width, "Studio");
    auto file = std::make_shared<TAudioFile>(&kMonoSamplePattern);
    file->headerChunks = MakeRiffChunk(MakeInfoListData({{"INAM", "Song"}, {"IDIT", "Mon"}}), "LIST", "INFO") +
                         MakeRiffChunk(MakeBextChunkData(bext, {}), "bext");
    const TRef<TWave> wave(new TWave(kMonoSamplePattern, false, "Take"));
    wave->ReplaceSourceFiles({file});
    TVariablesAndSnippets record;
    TContextualVariableSet set(TContextualVariableSet::kTexts, record, wave.get(), nullptr, {}, -1);
    EXPECT_EQ(Expanded(set, "@Riff_Info_INAM@ by @Bwf_Originator@"), "Song by Studio");

    QSet<int> scopes;
    QStringList codes;
    for (const TTextVariable& variable : set.autoVariables) {
        if (variable.scope >= 6 && variable.scope <= 13) {
            scopes.insert(variable.scope);
            codes.append(variable.code);
        }
    }
    // Scopes 6 to 13 are eight, so each must offer at least one variable, even where the file
    // holds no such data.
    EXPECT_EQ(scopes.size(), 8);
    for (const char* code : {"@Riff_Info_IMED@", "@Bwf_MaxTruePeak@", "@Cart_Comment@", "@Extra_MD5@", "@Id3v1_Genre@",
                             "@Id3v2_TIT2@", "@iXML_TrackName@"})
        EXPECT_TRUE(codes.contains(code)) << code;
    // IDIT is in the list of the file but must not be offered as a variable.
    EXPECT_FALSE(codes.contains("@Riff_Info_IDIT@"));
}

} // namespace
