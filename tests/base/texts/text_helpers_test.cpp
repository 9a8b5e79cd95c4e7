/*
 * Pins down exact results for the Base64, link and text shaping helpers. The cases are independent
 * of one another and concentrate on noisy, empty and null input and on characters longer than one
 * byte.
 */
#include "base/texts/base64.h"
#include "base/texts/links.h"
#include "base/texts/text_constants.h"
#include "base/texts/text_shaping.h"

#include "support/printers.h"

#include <gtest/gtest.h>

namespace {

TEST(Base64, AgreesWithTheToolkitAndToleratesNoise)
{
    QByteArray bytes;
    for (int i = 0; i < 260; ++i) {
        const TAString text = Base64Encode(bytes.constData(), bytes.size());
        ASSERT_EQ(text.ToUtf8(), bytes.toBase64());
        ASSERT_EQ(Base64Decode(text.c_str()), bytes);
        // Adding one byte a round covers the lengths 0 to 259, so each padding form occurs. As 37
        // is odd, the first 256 bytes added are all different.
        bytes += char(i * 37);
    }
    // The line break, the stray byte and the blank are skipped, padding ends a group but not the
    // input, and the incomplete last group is dropped: "abc", "a", "ab".
    EXPECT_EQ(Base64Decode("YW\r\nJ\xE9j YQ==YWI=YW"), "abcaab");
}

TEST(Links, OnlyWholeAddressesAreAccepted)
{
    EXPECT_TRUE(IsUrl("FTP://example.org/a?b=1", false));
    EXPECT_FALSE(IsHttpUrl("ftp://example.org"));
    EXPECT_FALSE(IsUrl("example.org", false));
    EXPECT_TRUE(IsUrl("example.org", true));
    for (const char* text : {"http://example.org!", "http://example.org\n", "", static_cast<const char*>(nullptr)})
        EXPECT_FALSE(IsUrl(text, true));

    EXPECT_TRUE(IsEmailAddress("a.b@example.org"));
    for (const char* text : {"mailto:a@example.org", "a b@example.org", "a@example.studio"})
        EXPECT_FALSE(IsEmailAddress(text)) << text;

    EXPECT_EQ(NormalizeUrl(QString("  //example.org/ä ")), QString("http://example.org/ä"));
    EXPECT_EQ(NormalizeUrl(QString("HTTPS://example.org\t")), "HTTPS://example.org");
    EXPECT_EQ(NormalizeUrl(QString("  ")), "");
}

TEST(TextShaping, ElidesCutsAndRecases)
{
    // The limit counts the characters kept, three at each end, and not the dots.
    EXPECT_EQ(ElideQStringMiddle("0123456789", 6), "012...789");
    EXPECT_EQ(ElideQStringMiddle("012345", 6), "012345");
    EXPECT_EQ(QStringToUtf8Limited("äöü", 5), "äö");
    // The note needs four bytes after the one for "a", and a character is never split.
    EXPECT_EQ(QStringToUtf8Limited("a🎵", 4), "a");
    EXPECT_EQ(QStringToUtf8Limited("ä", 1), "");

    QString text = "éTUDE No";
    SetQStringCase(text, EQStringCase::Sentence);
    EXPECT_EQ(text, QString("Étude no"));
    EXPECT_EQ(kMinusInfinity, QString("-") + QChar(0x221E));
}

} // namespace
