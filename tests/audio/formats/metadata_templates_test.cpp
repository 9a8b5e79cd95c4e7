/*
 * Checks how metadata templates are merged, expanded and written, using chunk lists held in byte
 * arrays. Small helpers build INFO and bext chunks and read single fields back, and
 * TTrackVariables stands in for the naming schemes that supply values. The tests follow the path
 * of a template: merging with the existing text, replacing variables, then splitting the result
 * into chunks before and after the audio. Others cover the values that go into such chunks, namely
 * ISRC and track numbers, UMIDs, cart defaults, XML edits, random codes and loudness texts.
 */
#include "audio/formats/riff/bwf_fields.h"
#include "audio/formats/riff/cd_import_metadata.h"
#include "audio/formats/riff/chunk_lookups.h"
#include "audio/formats/riff/metadata_merge.h"
#include "audio/formats/riff/metadata_text_expander.h"
#include "audio/formats/riff/output_chunk_lists.h"
#include "audio/formats/riff/riff_chunk_list.h"
#include "audio/formats/riff/xml_text_edits.h"
#include "audio/values/loudness_texts.h"
#include "audio/values/riff_chunk_set.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "base/streams/tagged_stream.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace {

/// Values for "%Title%" and "%Album%", as the naming schemes give them.
class TTrackVariables final : public IMetaDataTextExpander {
public:
    bool ExpandUtf8(QByteArray& text) override
    {
        QString expanded = QString::fromUtf8(text);
        // Without a change the bytes are left alone, so they are not converted to QString and back
        // for nothing.
        if (!Expand(expanded, false))
            return false;
        text = expanded.toUtf8();
        return true;
    }
    bool Expand(QString& text, bool) override
    {
        const QString before = text;
        text.replace("%Title%", "Intro").replace("%Album%", "Live");
        return text != before;
    }
};

QByteArray Info(const TInfoMap& map)
{
    return MakeRiffChunk(MakeInfoListData(map), "LIST", "INFO");
}

// Gives an empty result both for a missing field and for one that is stored empty, so an empty
// answer does not tell the two apart.
QByteArray InfoText(const QByteArray& list, const char* id)
{
    TInfoMap map;
    ParseInfoListData(FindRiffChunk(list, "LIST", "INFO"), map);
    return map.count(id) ? map.at(id) : QByteArray();
}

// Writes only the low 32 bits of the time reference. The coding history is empty.
QByteArray BextWithDescription(const QByteArray& description, uint64_t timeReference = 0)
{
    QByteArray fixed = NewBextFixedPart();
    WriteFixedText(fixed.data(), 256, description);
    WriteLittleEndian32(fixed.data() + kBextTimeReferenceLow, uint32_t(timeReference));
    return MakeRiffChunk(MakeBextChunkData(fixed, {}), "bext");
}

// A template with "#Source#" wraps the current text, "#Remove#" clears it, and plain text is used
// only where the current text is empty. The return value says whether the text differs afterwards,
// so "#Source#" alone gives false.
TEST(MetaDataTemplates, MergeRule)
{
    struct {
        QString current;
        QString templateText;
        QString result;
        bool changed;
    } rows[] = {
        {"A", "B #Source#", "B A", true}, {"A", "#Remove#", "", true}, {"A", "B", "A", false}, {"", "B", "B", true},
        {"A", "#Source#", "A", false},
    };
    for (const auto& row : rows) {
        QString text = row.current;
        EXPECT_EQ(MergeMetaDataText(text, row.templateText), row.changed) << row.templateText.toStdString();
        EXPECT_EQ(text, row.result);
    }
}

TEST(MetaDataTemplates, MergesListsFieldByField)
{
    const QByteArray target = Info({{"INAM", "Take 1"}}) + BextWithDescription("Old") + MakeRiffChunk("x", "pgmk");
    const QByteArray source = Info({{"INAM", "Album: #Source#"}, {"IART", "Band"}}) + BextWithDescription("#Remove#");
    const QByteArray merged = MergeEditableMetaData(target, source);
    // "Take 1" takes the place of "#Source#". The artist is missing in the target and is therefore
    // copied from the template.
    EXPECT_EQ(InfoText(merged, "INAM"), "Album: Take 1");
    EXPECT_EQ(InfoText(merged, "IART"), "Band");
    const QByteArray bext = FindRiffChunk(merged, "bext");
    EXPECT_TRUE(FixedTextToString(bext.constData(), 256).isEmpty());
    // Removing the description clears its 256 bytes only. Everything behind it in the bext chunk
    // must stay the same.
    EXPECT_EQ(bext.mid(256), FindRiffChunk(target, "bext").mid(256));
    EXPECT_TRUE(merged.endsWith(MakeRiffChunk("x", "pgmk")));

    // An empty target takes the template's default cart dates; the old aXML chunk stays beside the new axml.
    const QByteArray withAxml = MergeEditableMetaData(Info({{"INAM", "x"}}) + MakeRiffChunk("", "aXML") +
                                                          MakeRiffChunk(QByteArray(2048, 0), "cart"),
                                                      MakeRiffChunk("<text/>", "axml") + MakeRiffChunk("c", "cart"));
    EXPECT_EQ(FindRiffChunk(withAxml, "axml"), "<text/>");
    EXPECT_TRUE(withAxml.contains("aXML"));
    const QByteArray cart = FindRiffChunk(withAxml, "cart");
    ASSERT_GE(cart.size(), kCartFixedSize);
    EXPECT_EQ(FixedTextToString(cart.constData() + kCartEndDate.offset, 10), "2099-12-31");
}

TEST(MetaDataTemplates, ExpandsVariables)
{
    TTrackVariables variables;
    const QByteArray plain = Info({{"INAM", "No variables"}}) + BextWithDescription("plain");
    // A list without variables must come back byte for byte.
    EXPECT_EQ(ReplaceVariablesInMetaData(variables, plain, {}), plain);
    EXPECT_TRUE(ReplaceVariablesInMetaData(variables, {}, {}).isEmpty());

    const QByteArray source =
        MakeRiffChunk("x", "pgmk") + BextWithDescription("%Title% (%Album%)") + MakeRiffChunk("<a>%Title%</a>", "aXML");
    const QByteArray expanded = ReplaceVariablesInMetaData(variables, source, {});
    EXPECT_EQ(FixedTextToString(FindRiffChunk(expanded, "bext").constData(), 256), "Intro (Live)");
    // The "aXML" chunk keeps its unexpanded text, and the expanded text goes into a new "axml"
    // chunk. Chunk ids are case-sensitive here.
    EXPECT_EQ(FindRiffChunk(expanded, "aXML"), "<a>%Title%</a>");
    EXPECT_EQ(FindRiffChunk(expanded, "axml"), "<a>Intro</a>");
    // A chunk that holds nothing to expand stays in its place ahead of the bext chunk.
    EXPECT_TRUE(expanded.startsWith(MakeRiffChunk("x", "pgmk") + "bext"));

    // A chunk whose id starts with a byte outside ASCII: 4 bytes of id, 4 of size, one of data and
    // one pad byte. The list is returned unchanged, and two calls with the same input leave one
    // log entry.
    const QByteArray damaged = QByteArray("\x80xyz\x01\0\0\0a\0", 10);
    TLogCapture log;
    EXPECT_EQ(ReplaceVariablesInMetaData(variables, damaged, {}), damaged);
    EXPECT_EQ(ReplaceVariablesInMetaData(variables, damaged, {}), damaged);
    EXPECT_EQ(log.Take().filter("ReplaceVariablesInMetaData (597)").size(), 1);
}

TEST(MetaDataTemplates, SplitsTheOutputLists)
{
    TTrackVariables variables;
    // The time reference of 48000 is there to be rescaled, and the 12 MiB chunk tests how a very
    // large one affects its successors.
    QByteArray metadata = Info({{"INAM", "%Title%"}}) + BextWithDescription("d", 48000) + MakeRiffChunk("tag", "id3 ") +
                          MakeRiffChunk(QByteArray(12 << 20, 'x'), "JUNQ") + MakeRiffChunk("<x/>", "iXML");
    TMetaDataProcessFlags switches;
    TRiffChunkSet header;
    TRiffChunkSet trailer;
    trailer.origin = int32_t(EFileType::Wav);
    // Chunks left from an earlier source. The cue, cart and smpl entries must not show up in the
    // finished trailer.
    trailer.chunks = {{4, MakeFourCc("cue "), 0, 1, "cue."},
                      {4, MakeFourCc("cart"), 0, 1, "cart"},
                      {4, MakeFourCc("LIST"), 0, 1, QByteArray("adtlx\0", 6)},
                      {2, MakeFourCc("smpl"), 0, 1, "sm"}};
    QByteArray given;
    TMetaDataProcessFlags fromSource;
    fromSource.generateMd5 = true;
    fromSource.generateCartMarkers = false;
    // Packs the flags into a chunk, the form in which they travel with the source's metadata.
    SetRiffChunk(fromSource.ToByteArray(TMetaDataProcessFlags::kRootName, ETaggedEncoding::Binary), given,
                 kMetaDataProcessChunkId);

    // The call changes metadata and switches although they are passed inside a braced value, and
    // the checks below read the results from these variables.
    UpdateChunkListWithEditableMetaData({EFileType::Wav, EMetaDataMode::SpecificToConfiguration, metadata, switches},
                                        header, trailer, &variables, true, given, 48000.0 / 44100.0);
    // The MD5 flag is taken over from the given chunk, but the cart marker flag is not: it is
    // false there and still true here.
    EXPECT_TRUE(switches.generateMd5);
    EXPECT_TRUE(switches.generateCartMarkers);
    ASSERT_EQ(header.chunks.size(), 1u);
    // The ID3 chunk goes in front of the audio, while the other metadata follows behind it.
    EXPECT_EQ(header.chunks[0].id, MakeFourCc("id3 "));
    std::vector<uint32_t> ids;
    for (const TRiffSubChunk& chunk : trailer.chunks)
        ids.push_back(chunk.id);
    // The large chunk does not keep the iXML after it out of the file.
    EXPECT_EQ(ids,
              (std::vector<uint32_t>{MakeFourCc("LIST"), MakeFourCc("bext"), MakeFourCc("JUNQ"), MakeFourCc("iXML")}));
    EXPECT_EQ(InfoText(metadata, "INAM"), "Intro");
    const QByteArray bext = FindRiffChunk(metadata, "bext");
    // The time reference counts samples, so it is divided by the rate ratio: 48000 / (48000 /
    // 44100) = 44100.
    EXPECT_EQ(ReadLittleEndian32(bext.constData() + kBextTimeReferenceLow), 44100u);

    // Saving nothing also empties the lists that the first call has filled.
    UpdateChunkListWithEditableMetaData({EFileType::Wav, EMetaDataMode::SaveNothing, metadata, switches}, header,
                                        trailer, &variables, true, {}, 1.0);
    EXPECT_TRUE(header.chunks.empty());
    EXPECT_TRUE(trailer.chunks.empty());
}

TEST(MetaDataTemplates, IsrcAndTrackNumbers)
{
    const QByteArray axml = MakeRiffChunk("<dc:identifier>ISRC:GBAYE6800011</dc:identifier>", "axml");
    EXPECT_EQ(GetIsrcFromChunks(axml), "GBAYE6800011");
    // An ISRC is looked for only in the lower-case "axml" chunk. The next case has a character
    // that is neither letter nor digit.
    EXPECT_TRUE(GetIsrcFromChunks(MakeRiffChunk("<dc:identifier>ISRC:GBAYE6800011</dc:identifier>", "aXML")).isEmpty());
    EXPECT_TRUE(GetIsrcFromChunks(MakeRiffChunk("<dc:identifier>ISRC:GB@YE6800011</dc:identifier>", "axml")).isEmpty());
    // A trailing line break makes the code invalid, while hyphens between the parts are accepted.
    EXPECT_FALSE(IsValidIsrc("GBAYE6800011\n"));
    EXPECT_TRUE(IsValidIsrc("GB-AYE-68-00011"));

    // The first number in the text counts, so "3/12" gives 3 and not the total. A text without
    // digits gives no value instead of 0.
    EXPECT_EQ(ParseTrackNumber("3/12"), 3);
    EXPECT_EQ(ParseTrackNumber("Track 12"), 12);
    EXPECT_EQ(ParseTrackNumber("none"), std::nullopt);
    EXPECT_EQ(GetTrackNumberFromChunks(Info({{"ITRK", "07"}})), 7);
    EXPECT_EQ(GetTrackNumberFromChunks(Info({{"INAM", "x"}})), std::nullopt);
    QByteArray cart = DefaultCartData();
    WriteFixedText(cart.data() + kCartCutId.offset, 64, "cut 5");
    EXPECT_EQ(GetTrackNumberFromChunks(MakeRiffChunk(cart, "cart")), 5);
    // One byte short of the fixed part of 2048 bytes, and the whole chunk is ignored although the
    // cut id itself is complete.
    EXPECT_EQ(GetTrackNumberFromChunks(MakeRiffChunk(cart.left(2047), "cart")), std::nullopt);
    // The empty "id3 " chunk is passed over in favour of the "ID3 " chunk that has data.
    EXPECT_EQ(GetId3ChunkData(Info({{"INAM", "x"}}) + MakeRiffChunk("", "id3 ") + MakeRiffChunk("two", "ID3 ")), "two");
}

TEST(MetaDataTemplates, UmidAndCart)
{
    TUmidSettings settings;
    settings.instanceNumber = 0x123456;
    settings.country = "DE";
    settings.organization = "ORGAN";
    settings.longitude = -0.5;
    settings.dateTime = QDateTime(QDate(1858, 11, 17), QTime(0, 0));
    const QByteArray basic = MakeUmid({}, settings);
    ASSERT_EQ(basic.size(), 32);
    // Byte 12 holds the number of bytes that follow it: 0x13 is 19, and 13 + 19 = 32. The extended
    // form has 0x33, which is 51, and 13 + 51 = 64.
    EXPECT_EQ(uint8_t(basic[12]), 0x13);
    // The instance number 0x123456 is stored low byte first.
    EXPECT_EQ(basic.mid(13, 3), QByteArray("\x56\x34\x12", 3));
    settings.signature = true;
    const QByteArray extended = MakeUmid({}, settings);
    ASSERT_EQ(extended.size(), 64);
    EXPECT_EQ(uint8_t(extended[12]), 0x33);
    // 17 November 1858 is day 0 of the Modified Julian Date, so the day count in these bytes is
    // zero.
    EXPECT_EQ(extended.mid(36, 4), QByteArray("\0\0\0\x80", 4));
    EXPECT_EQ(extended.mid(44, 4), QByteArray("\0\0\x95\x17", 4));
    // Both codes have a width of 4: "DE" is filled up with spaces and "ORGAN" is cut to "ORGA".
    EXPECT_EQ(extended.mid(52, 8), "DE  ORGA");

    const QByteArray cart = DefaultCartData();
    QByteArray rest = cart;
    // Blanks the dates and times of a copy, to show that the default cart chunk holds nothing
    // else. Afterwards a single byte set at the very end must be noticed.
    for (const TFixedField& field : {kCartStartDate, kCartStartTime, kCartEndDate, kCartEndTime})
        rest.replace(field.offset, field.width, QByteArray(field.width, '\0'));
    EXPECT_TRUE(IsZeroBlock(rest.constData(), rest.size()));
    rest[2047] = 1;
    EXPECT_FALSE(IsZeroBlock(rest.constData(), rest.size()));
    EXPECT_TRUE(IsZeroBlock(nullptr, 10));
}

TEST(MetaDataTemplates, UmidSettingsAreStored)
{
    TUmidSettings settings;
    settings.altitude = 1234;
    settings.latitude = 48.5;
    settings.country = "AT";
    settings.signature = true;
    settings.instanceNumber = 9;
    TTaggedOutputStream out(ETaggedEncoding::Binary, "RiffEditor");
    WriteUmidSettings(settings, out, "Umid");
    // A value behind the settings shows later that reading them stops exactly at their end.
    out.WriteInt32(7, "after");
    const QByteArray bytes = out.ToByteArray();

    TTaggedInputStream in(ETaggedEncoding::Binary, bytes);
    TUmidSettings back;
    EXPECT_TRUE(ReadUmidSettings(back, in, "Umid"));
    EXPECT_EQ(back.altitude, 1234);
    EXPECT_EQ(back.latitude, 48.5);
    EXPECT_EQ(back.country, "AT");
    EXPECT_TRUE(back.signature);
    EXPECT_EQ(back.instanceNumber, 9);
    EXPECT_EQ(in.ReadInt32(0, "after"), 7);

    TUmidSettings untouched;
    untouched.altitude = 5;
    // A name that is not in the stream gives false, and the settings passed in keep their values.
    EXPECT_FALSE(ReadUmidSettings(untouched, in, "Other"));
    EXPECT_EQ(untouched.altitude, 5);
}

TEST(MetaDataTemplates, XmlEditsAndRandomCodes)
{
    QString ixml = "<BWFXML>\n<ATTR>\n<NAME>GACProjectPath</NAME><VALUE>/x</VALUE></ATTR>\n"
                   "<ATTR><NAME>Keep</NAME></ATTR>\n<ATTR> <NAME>GACProjectPath</NAME></ATTR> </BWFXML>";
    // The first argument is the text that is searched and the second the one that is edited. Both
    // matching attributes go, along with whitespace next to them. Below, the searched text lacks
    // the attribute, so the edited one stays as it is even though it contains it.
    RemoveIxmlAttribute(ixml.toUtf8(), ixml, "GACProjectPath");
    EXPECT_EQ(ixml, "<BWFXML>\n<ATTR><NAME>Keep</NAME></ATTR>\n</BWFXML>");
    QString untouched = "<ATTR><NAME>GACProjectPath</NAME></ATTR>";
    RemoveIxmlAttribute("<x/>", untouched, "GACProjectPath");
    EXPECT_EQ(untouched, "<ATTR><NAME>GACProjectPath</NAME></ATTR>");

    QStringList lines;
    QString user = "<a><bwf_description>old</BWF_DESCRIPTION></a>";
    // Adds an escaped line and takes the user's own element out of the text, so that it does not
    // appear twice. The tag is matched without regard to case. An empty value, as in the next
    // call, adds no line.
    ReplaceXmlElementLine(lines, "BWF_DESCRIPTION", "Rock & <Roll>", user);
    ReplaceXmlElementLine(lines, "BWF_ORIGINATOR", "", user);
    EXPECT_EQ(lines, QStringList{"\t<BWF_DESCRIPTION>Rock &amp; &lt;Roll&gt;</BWF_DESCRIPTION>"});
    EXPECT_EQ(user, "<a></a>");

    std::mt19937_64 first(42);
    std::mt19937_64 second(42);
    // A zero in the pattern stands for a random digit, and other characters such as "X-" are
    // copied. Generators with the same seed give the same code.
    const QByteArray code = GenerateRandomText(first, "000000000");
    EXPECT_EQ(code, GenerateRandomText(second, "000000000"));
    EXPECT_EQ(code.size(), 9);
    EXPECT_TRUE(std::ranges::all_of(code, [](char c) { return c >= '0' && c <= '9'; }));
    EXPECT_TRUE(GenerateRandomText(first, "X-0").startsWith("X-"));
    EXPECT_TRUE(GenerateRandomText(first, "").isEmpty());
}

TEST(MetaDataTemplates, LoudnessTexts)
{
    // The differences below are measured from this value: -20 - (-23) = 3, and -30 - (-23) = -7.
    SetLoudnessReference(-23.0f);
    using enum ELoudnessTextMode;
    EXPECT_EQ(LoudnessValueText(1, "-", WithReference, -20.0f), "-20.0 LUFS (reference + 3 LU)");
    // The difference of -0.04 vanishes at one decimal, so the text says that the value equals the
    // reference.
    EXPECT_EQ(LoudnessValueText(1, "-", WithReference, -23.04f), "-23.0 LUFS (as reference)");
    EXPECT_EQ(LoudnessValueText(1, "-", WithReference, -30.0f), "-30.0 LUFS (reference - 7 LU)");
    EXPECT_EQ(LoudnessValueText(1, "-", WithUnit, 1.5f), "+1.5 LUFS");
    EXPECT_EQ(LoudnessValueText(1, "-", BareNumber, 1.5f), "1.5");
    // 60 is outside the range that can be shown, so the fallback text passed as the second
    // argument is returned.
    EXPECT_EQ(LoudnessValueText(1, "-", WithReference, 60.0f), "-");
    // Very low values are shown as minus infinity, but the difference still uses the real number:
    // -150 + 23 = -127.
    EXPECT_EQ(LoudnessValueText(1, "-", WithReference, -150.0f),
              QString::fromUtf8("-\u221E LUFS (reference - 127 LU)"));
    const QByteArray bext = NewBextFixedPart();
    // The stored numbers are hundredths, so 750 means 7.5.
    EXPECT_EQ(BextLoudnessText(bext, 750, EBextLoudnessKind::LoudnessRange, "-", WithReference), "+7.5 LU");
    EXPECT_EQ(BextLoudnessText(bext, -100, EBextLoudnessKind::TruePeak, "-", WithReference), "-1.0 dB");
    EXPECT_TRUE(BextLoudnessText(bext, 0x7FFF, EBextLoudnessKind::TruePeak, "-", WithReference).isEmpty());
    // Loudness fields exist from bext version 2 on, so in a version 1 chunk the number is not
    // shown.
    QByteArray version1 = bext;
    version1[kBextVersion] = 1;
    EXPECT_TRUE(BextLoudnessText(version1, 100, EBextLoudnessKind::TruePeak, "-", WithReference).isEmpty());
}

} // namespace

namespace {

// The variables come as a map of names in lower case, while the template writes "%Title%". The
// template fills an empty list, leaves a name that is already there, and does nothing without a
// title.
TEST(MetaDataTemplates, CdImportTemplate)
{
    const QByteArray templateList = Info({{"INAM", "%Title% (%Album%)"}, {"ISRC", "%ISRC%"}});
    QByteArray empty;
    ApplyCdImportTemplate(empty, templateList, {{"title", "Intro"}, {"album", "Live"}});
    EXPECT_EQ(InfoText(empty, "INAM"), "Intro (Live)");
    // No ISRC is given, so the variable must not remain in the text as "%ISRC%".
    EXPECT_EQ(InfoText(empty, "ISRC"), "");

    QByteArray named = Info({{"INAM", "Kept"}});
    ApplyCdImportTemplate(named, templateList, {{"title", "Intro"}});
    EXPECT_EQ(InfoText(named, "INAM"), "Kept");

    QByteArray untitled;
    ApplyCdImportTemplate(untitled, templateList, {{"album", "Live"}});
    EXPECT_TRUE(untitled.isEmpty());
}

} // namespace
