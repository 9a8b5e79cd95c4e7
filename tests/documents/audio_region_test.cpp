/*
 * Covers the two written forms of an audio region and how they are read back from MIME data. The
 * tagged bytes are the private form; the exchange XML is plain text for other programs.
 * PutInMimeData() writes both where it can, while FromMimeData() tries to find a region and its
 * file and tells whether they came from outside. Region ends are inclusive, so a start of 0 with
 * an end of -1 is empty.
 */
#include "base/file_names/file_name.h"
#include "documents/audio_region.h"
#include "support/environment.h"

#include <QMimeData>
#include <QUrl>

namespace {

QString ForeignXml(const QString& file, const QString& start, const QString& end)
{
    // The three-argument arg() replaces all places in one pass, so a %2 or %3 inside the file name
    // is not replaced in turn.
    return QStringLiteral("<?xml version=\"1.0\"?>\n<pxn-xml version=\"1.1\"><region id=\"a\"><filename>%1</filename>"
                          "<start>%2</start><end>%3</end></region><sourceApp>Other</sourceApp></pxn-xml>")
        .arg(file, start, end);
}

TEST(AudioRegion, TaggedFormKeepsEveryFieldBeyond32Bits)
{
    TAudioRegion region;
    region.name = QStringLiteral("Verse & <chorus>");
    region.kind = 6;
    // 5 * 2^32 needs more than 32 bits, so a narrowing anywhere on the way would lose the start
    // and end.
    region.start = int64_t(5) << 32;
    region.end = region.start + 999;
    region.channels = 0x5;
    region.isFullRange = true;
    const QByteArray bytes = TAudioRegion::ToTaggedBytes(region, TFileName(QStringLiteral("/tmp/ä b.wav")));
    EXPECT_TRUE(bytes.startsWith("<?xml"));

    TFileName file;
    const TAudioRegion back = TAudioRegion::FromTaggedBytes(bytes, file);
    EXPECT_EQ(file.ToQString(), QStringLiteral("/tmp/ä b.wav"));
    EXPECT_EQ(back.name, region.name);
    EXPECT_EQ(back.start, region.start);
    EXPECT_EQ(back.end, region.end);
    EXPECT_EQ(back.channels, 0x5u);
    EXPECT_TRUE(back.isFullRange);
    EXPECT_EQ(back.kind, 11); // not exchanged

    // Unreadable bytes give an empty region and leave the caller's file name alone.
    TFileName untouched(QStringLiteral("/keep"));
    const TAudioRegion invalid = TAudioRegion::FromTaggedBytes("garbage", untouched);
    EXPECT_EQ(untouched.ToQString(), QStringLiteral("/keep"));
    EXPECT_TRUE(invalid.IsEmpty());
}

TEST(AudioRegion, ExchangeXmlOnlyForPlainFilesAndEscaped)
{
    const TScratchFolder folder;
    // The name tests both XML escaping and a percent sequence that looks like a placeholder, and
    // the file must exist for the XML to be written.
    const TFileName file(folder.Write(QStringLiteral("a&%3.wav"), "RIFF"));
    TAudioRegion region;
    region.start = 10;
    region.end = 20;
    const QString unnamed = TAudioRegion::ToExchangeXml(file, region);
    // A region without a name gets the id 1; otherwise the escaped name is the id.
    EXPECT_TRUE(unnamed.contains(QStringLiteral("<region id=\"1\">"))) << unnamed.toStdString();
    // A placeholder inside the path stays as it is.
    EXPECT_TRUE(unnamed.contains(QStringLiteral("a&amp;%3.wav</filename>"))) << unnamed.toStdString();
    EXPECT_TRUE(unnamed.contains(QStringLiteral("<start>10</start>\n\t\t<end>20</end>")));
    EXPECT_TRUE(unnamed.endsWith(QStringLiteral("\t<sourceApp>Sonarix</sourceApp>\n</pxn-xml>")));

    region.name = QStringLiteral("x<y");
    EXPECT_TRUE(TAudioRegion::ToExchangeXml(file, region).contains(QStringLiteral("id=\"x&lt;y\"")));
    // A folder or a file that does not exist gives no XML at all.
    EXPECT_TRUE(TAudioRegion::ToExchangeXml(TFileName(folder.Path()), region).isEmpty());
    EXPECT_TRUE(TAudioRegion::ToExchangeXml(TFileName(folder.Path(QStringLiteral("none.wav"))), region).isEmpty());

    // Our own text is never foreign, even for a file that exists.
    QMimeData own;
    TAudioRegion::PutInMimeData(own, file, region);
    EXPECT_TRUE(own.hasFormat(kAudioRegionMimeFormat));
    EXPECT_FALSE(TAudioRegion::IsForeignExchangeXml(&own));
    // Even without the private format beside it, the text alone is still not accepted as a region.
    own.removeFormat(kAudioRegionMimeFormat);
    TAudioRegion read;
    TFileName readFile;
    EXPECT_FALSE(TAudioRegion::FromMimeData(&own, read, readFile, nullptr));

    QMimeData onlyTagged;
    // For a missing file only the private format is put in, with no text.
    TAudioRegion::PutInMimeData(onlyTagged, TFileName(folder.Path(QStringLiteral("none.wav"))), region);
    EXPECT_FALSE(onlyTagged.hasText());
}

TEST(AudioRegion, ForeignXmlIsRead)
{
    struct TCase {
        QString text;
        bool html;
        bool foreign;
        int64_t start, end;
        QString file;
    };
    // Equal start and end is a valid region of one frame. An end before the start is still
    // recognised as foreign, but yields an empty region and clears the file name. HTML beside the
    // text, or an upper-case declaration, means that the text is not foreign.
    const TCase cases[] = {
        {ForeignXml("/a.wav", "0", "0"), false, true, 0, 0, "/a.wav"},
        {ForeignXml("/a.wav", "100", "50"), false, true, 0, -1, ""},
        {ForeignXml("/a.wav", "7", "9"), true, false, 0, -1, ""},
        {ForeignXml("/a.wav", "7", "9").replace("<?xml", "<?XML"), false, false, 0, -1, ""},
    };
    for (const TCase& test : cases) {
        QMimeData mime;
        mime.setText(test.text);
        if (test.html)
            mime.setHtml(QStringLiteral("<b>x</b>"));
        EXPECT_EQ(TAudioRegion::IsForeignExchangeXml(&mime), test.foreign) << test.text.toStdString();
        TAudioRegion region;
        TFileName file(QStringLiteral("/old"));
        // Starts as true so that a failed read has to reset it.
        bool outside = true;
        const bool found = TAudioRegion::FromMimeData(&mime, region, file, &outside);
        EXPECT_EQ(found, !test.file.isEmpty());
        EXPECT_EQ(outside, found);
        if (test.foreign) {
            EXPECT_EQ(region.start, test.start);
            EXPECT_EQ(region.end, test.end);
            EXPECT_EQ(file.ToQString(), test.file);
        }
    }
    EXPECT_FALSE(TAudioRegion::IsForeignExchangeXml(nullptr));
}

TEST(AudioRegion, TwoUrlsAreNotTaken)
{
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile("/a.wav"), QUrl::fromLocalFile("/b.wav")});
    TAudioRegion region;
    TFileName file;
    // More than one file is refused as a whole rather than taking the first, and the flag is reset
    // here too.
    bool outside = true;
    EXPECT_FALSE(TAudioRegion::FromMimeData(&mime, region, file, &outside));
    EXPECT_FALSE(outside);
}

} // namespace
