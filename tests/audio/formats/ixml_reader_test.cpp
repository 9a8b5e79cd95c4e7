/*
 * Feeds small iXML documents to TIXmlReader and checks what it collects. The three helpers build
 * the track list and the vendor attribute block; Parse returns the attributes, and the getters
 * then report values kept in the reader from that call. A new reader is used for each document.
 */
#include "audio/formats/riff/ixml_reader.h"

#include <gtest/gtest.h>

namespace {

// A null pointer leaves the element out, while "" writes an empty element.
QByteArray Tracks(std::initializer_list<std::pair<const char*, const char*>> tracks)
{
    QByteArray xml = "<BWFXML><TRACK_LIST>";
    for (const auto& [name, function] : tracks) {
        xml += "<TRACK>";
        if (name)
            xml += QByteArray("<NAME>") + name + "</NAME>";
        if (function)
            xml += QByteArray("<FUNCTION>") + function + "</FUNCTION>";
        xml += "</TRACK>";
    }
    return xml + "</TRACK_LIST></BWFXML>";
}

// The outer element can be renamed, but the attribute list is always its direct child.
QByteArray Attributes(const QByteArray& inside, const QByteArray& around = "QUILLMARK")
{
    return "<BWFXML><" + around + "><ATTR_LIST>" + inside + "</ATTR_LIST></" + around + "></BWFXML>";
}

QByteArray Attribute(const QByteArray& name, const QByteArray& value)
{
    return "<ATTR><NAME>" + name + "</NAME><VALUE>" + value + "</VALUE></ATTR>";
}

TEST(IXmlReader, JoinsTrackNamesAndFunctions)
{
    // Trailing zeros after the document are ignored. A separator is added once there is some text
    // before it: an empty first name vanishes, while empty names after "A" leave their dash, as in
    // "A--C" and "A-".
    const struct {
        QByteArray xml;
        QString names;
        QString functions;
    } cases[] = {
        {Tracks({{"A", "L"}, {"B", "R"}}) + QByteArray(8, '\0'), "A-B", "L-R"},
        {Tracks({{"", nullptr}, {"B", nullptr}}), "B", ""},
        {Tracks({{"A", nullptr}, {"", nullptr}, {"C", nullptr}}), "A--C", ""},
        {Tracks({{"A", nullptr}, {"", nullptr}}), "A-", ""},
        {Tracks({{nullptr, nullptr}, {nullptr, nullptr}}), "", ""},
    };
    for (const auto& c : cases) {
        TIXmlReader reader;
        EXPECT_TRUE(reader.Parse(c.xml).isEmpty());
        EXPECT_EQ(reader.GetTrackNames(), c.names) << c.xml.data();
        EXPECT_EQ(reader.GetTrackFunctions(), c.functions) << c.xml.data();
    }
}

TEST(IXmlReader, ReadsTheSequencerAttributes)
{
    TIXmlReader reader;
    // Groups are searched too, and the later of two equal names wins, so four attributes give
    // three entries. "3,5" has a decimal comma, does not parse as a number and reads as 0.
    const auto attributes = reader.Parse(
        Attributes(Attribute("GACProjectPath", "/old") + "<GROUP>" + Attribute("GACProjectPath", "/a/song.prj") +
                   "</GROUP>" + Attribute("GACAssetStartTime", "12.5") + Attribute("GACAssetLength", "3,5")));
    EXPECT_EQ(attributes.size(), 3);
    EXPECT_EQ(reader.GetProjectPath(), "/a/song.prj");
    EXPECT_EQ(reader.GetAssetStartTime(), 12.5);
    EXPECT_EQ(reader.GetAssetLength(), 0.0);

    TIXmlReader empty;
    EXPECT_TRUE(empty.Parse({}).isEmpty());
    EXPECT_TRUE(empty.GetProjectPath().isEmpty());
    EXPECT_EQ(empty.GetAssetLength(), 0.0);

    TIXmlReader nameless;
    // The attribute without a VALUE does not set the path, and the lower-case name does not match,
    // since names are case-sensitive. An entry with an empty name is left in the result.
    const auto odd =
        nameless.Parse(Attributes("<ATTR><NAME>GACProjectPath</NAME></ATTR>" + Attribute("gacprojectpath", "/lower")));
    EXPECT_TRUE(odd.contains(QString()));
    EXPECT_TRUE(nameless.GetProjectPath().isEmpty());
}

TEST(IXmlReader, FindsOnlyTheFirstVendorElementAtItsPlace)
{
    // In turn: the vendor element one level too deep, its attribute list one level too deep, a
    // second vendor element after an empty first one, and text that is no XML.
    for (const QByteArray& xml : {"<BWFXML><X>" + Attributes(Attribute("GACProjectPath", "/p")) + "</X></BWFXML>",
                                  QByteArray("<BWFXML><QUILLMARK><X><ATTR_LIST>") + Attribute("GACProjectPath", "/p") +
                                      "</ATTR_LIST></X></QUILLMARK></BWFXML>",
                                  QByteArray("<BWFXML><QUILLMARK/><QUILLMARK><ATTR_LIST>") +
                                      Attribute("GACProjectPath", "/p") + "</ATTR_LIST></QUILLMARK></BWFXML>",
                                  QByteArray("not xml at all")}) {
        TIXmlReader reader;
        EXPECT_TRUE(reader.Parse(xml).isEmpty()) << xml.data();
    }
    TIXmlReader other;
    // The name of the root element does not matter, just the position of the elements below it.
    other.Parse(Attributes(Attribute("GACProjectPath", "/p")).replace("BWFXML", "ANY"));
    EXPECT_EQ(other.GetProjectPath(), "/p");
}

} // namespace
