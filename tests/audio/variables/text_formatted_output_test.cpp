/*
 * Checks the text reports that one kind of call sequence produces in different formats. A test
 * opens a group, adds items and closes the group again, and the output object collects lines or
 * table cells as the calls come in. Report goes the whole way to disk and returns the written
 * bytes, while other tests look at the collected lines directly. The last test covers the chooser
 * from which a format is picked.
 */
#include "audio/variables/text_formatted_output.h"
#include "base/files/file.h"

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray Report(int format, const TFileName& file, const std::function<void(TTextFormattedOutput&)>& fill)
{
    TTextFormattedOutput output(format, "Markers", "MarkerList");
    output.fileName = file;
    fill(output);
    output.Output(nullptr, kOpenAfterOutputNothing);
    // The path comes from OutputFile(), since the extension can differ from the one in fileName.
    // Opening without the Text flag keeps line ends and the byte order mark as written.
    QFile written(output.OutputFile().ToQString());
    // ASSERT would need a function returning void. If opening fails, the result is an empty array.
    EXPECT_TRUE(written.open(QIODevice::ReadOnly)) << output.OutputFile().ToQString().toStdString();
    return written.readAll();
}

void OneMarker(TTextFormattedOutput& output)
{
    output.Group("Marker", "Marker", true);
    output.AddItem("Name", "Name", "Intro");
    output.AddItem("Position", "Position", "0:01");
    output.Group("Marker", "Marker", false);
}

TEST(TextFormattedOutput, WritesTheExampleReportInEachFileFormat)
{
    QTemporaryDir folder;
    const TFileName file(folder.filePath("report.wav"));
    // The escape for the last byte ends at N because N is not a hex digit. A label starting with A
    // to F would be taken into the escape.
    EXPECT_EQ(Report(kTextFormatPlain, file, OneMarker), "\xEF\xBB\xBFName: Intro\r\nPosition: 0:01\r\n\r\n");
    EXPECT_EQ(Report(kTextFormatCsv, file, OneMarker), "Name;Position\r\nIntro;0:01\r\n");
    EXPECT_EQ(Report(kTextFormatXml, file, OneMarker),
              "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n<MarkerList>\r\n\t<Marker>\r\n\t\t<Name>Intro</Name>\r\n"
              "\t\t<Position>0:01</Position>\r\n\t</Marker>\r\n</MarkerList>\r\n");
    EXPECT_TRUE(QFile::exists(folder.filePath("report.txt")));
    const QByteArray html = Report(kTextFormatHtml, file, OneMarker);
    EXPECT_TRUE(html.contains("Intro")) << html.toStdString();
    // HTML adds its extension after .wav, while plain text above replaced it.
    EXPECT_TRUE(QFile::exists(folder.filePath("report.wav.html")));
    // The folder "sub" is not created here, so writing the report has to create it. The extension
    // .HTM is replaced, not kept.
    Report(kTextFormatPdf, TFileName(folder.filePath("sub/report.HTM")), OneMarker);
    EXPECT_TRUE(QFile::exists(folder.filePath("sub/report.pdf")));
}

TEST(TextFormattedOutput, PlacesBlankLinesAndLabels)
{
    TTextFormattedOutput output(kTextFormatPlain, "t", "Root");
    output.Group("G", "G", true);
    output.AddItem("A", "A", "only", TTextFormattedOutput::NoLabel);
    output.Group("G", "G", false);
    output.Group("G", "G", true);
    output.AddItem("B", " Label: ", "x", TTextFormattedOutput::Indent);
    output.AddItem("Length", "Length", "5", TTextFormattedOutput::AsVariable);
    output.Group("G", "G", false);
    // Three items give two lines, because the AsVariable item goes into the variables map instead.
    // No blank line separates these one-line groups.
    ASSERT_EQ(output.Lines().size(), 2u);
    EXPECT_EQ(QString(output.Lines()[0].c_str()), "only");
    EXPECT_EQ(QString(output.Lines()[1].c_str()), "\tLabel: x");
    EXPECT_EQ(output.variables.value("@Analysis_Length@"), "5");
}

TEST(TextFormattedOutput, QuotesCsvCellsAndFillsNewColumns)
{
    TTextFormattedOutput output(kTextFormatCsv, "t", "Root");
    const char* values[] = {"a;b", "say \"hi\"", "plain"};
    for (const char* value : values) {
        output.Group("R", "R", true);
        output.AddItem("V", "V", value);
        output.Group("R", "R", false);
    }
    output.Group("R", "R", true);
    output.AddItem("V", "V", "two\nlines");
    // This column first appears in the fourth record. The earlier rows then get an empty cell for
    // it, seen as their trailing semicolon.
    output.AddItem("Late", "Late", "new");
    output.Group("R", "R", false);
    EXPECT_EQ(output.CsvLines(),
              QStringList({"V;Late", "\"a;b\";", "\"say \"\"hi\"\"\";", "plain;", "\"two\nlines\";new"}));
}

TEST(TextFormattedOutput, EscapesXmlAndHtmlValues)
{
    TTextFormattedOutput xml(kTextFormatXml, "t", "Root");
    // The tag is made from the name, not the label, and drops blanks and brackets, which an XML
    // name cannot hold.
    xml.AddItem("Region Length (s)", "Label", "<a & 'b'>");
    EXPECT_EQ(QString::fromUtf8(xml.Lines().back().c_str()),
              "\t<RegionLengths>&lt;a &amp; &apos;b&apos;&gt;</RegionLengths>");

    TTextFormattedOutput html(kTextFormatHtml, "t", "Root");
    html.AddItem("N", "Name", "<b>x</b>", TTextFormattedOutput::Bold);
    const QString line = QString::fromUtf8(html.Lines().back().c_str());
    // The value is escaped before the bold tags go around it, so its own markup shows as text.
    EXPECT_TRUE(line.contains("&lt;b&gt;x&lt;/b&gt;")) << line.toStdString();
    EXPECT_TRUE(line.startsWith("Name: <b>")) << line.toStdString();
}

TEST(TextFormattedOutput, FillsTheChooser)
{
    QComboBox combo;
    FillTextFormatCombo(&combo, kTextFormatXml, false);
    ASSERT_EQ(combo.count(), 6);
    EXPECT_EQ(combo.currentData().toInt(), int(kTextFormatXml));
    EXPECT_EQ(combo.itemText(1), "HTML");
    EXPECT_FALSE(combo.whatsThis().contains("Print"));
    QComboBox withPrint;
    FillTextFormatCombo(&withPrint, kTextFormatPrint, true);
    EXPECT_EQ(withPrint.count(), 7);
    EXPECT_EQ(withPrint.currentText(), "Print");
}

} // namespace
