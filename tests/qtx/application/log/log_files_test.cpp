/*
 * Takes the application's logs through their whole life: a log is created from a configuration,
 * written to and closed, and the file it leaves in the test's scratch folder is compared with the
 * expected bytes. The file tests go through WriteOneLine; the others call CreateLog, the
 * decorators or the configuration's stream functions themselves. CreateLog answers 0 when it makes
 * no log, and several tests build on that.
 */
#include "qtx/application/log/log_fixture.h"

#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/application/application.h"
#include "qtx/application/log/log_config.h"
#include "qtx/application/run_modes.h"
#include "support/environment.h"

namespace {

class LogFiles : public TLogFixture {
protected:
    TLogConfig ToFile(const char* name, ELogFormat format) const
    {
        TLogConfig config;
        config.outputs = eLogToFile;
        config.fileName = m_folder.Path(name);
        config.format = format;
        return config;
    }

    // Opens and closes the log around a single line, so two calls with the same configuration act
    // like two runs on one file. CloseLog has to set id back to 0, the same value that CreateLog
    // returns for no log.
    void WriteOneLine(const TLogConfig& config, const QString& line, bool noClosingTag = false)
    {
        int id = m_application.CreateLog(config, false, false, noClosingTag, false);
        m_application._WriteLog(id, eLogWarning, line);
        m_application.CloseLog(id);
        EXPECT_EQ(id, 0);
    }

    TApplication& m_application = *TApplication::GetInstance();
    TScratchFolder m_folder;
};

TEST_F(LogFiles, TextLinesAreFieldsAndEveryRunAddsItsMark)
{
    WriteOneLine(ToFile("sub/a.xml", eLogFormatText), "a\r\n\r\nb\nä");
    WriteOneLine(ToFile("sub/a.xml", eLogFormatText), "c");
    // Latin-1 maps each byte to one character and back, so the byte order mark and the two bytes
    // of ä survive the replacement of the time stamps and can be compared as bytes.
    const QString text = QString::fromLatin1(m_folder.Read("sub/a.txt"))
                             .replace(QRegularExpression(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)"), "T");
    // A run of line breaks becomes one space, which keeps an entry on one line: "a\r\n\r\nb" turns
    // into "a b". The second run appends and writes its own byte order mark in the middle of the
    // file. The ending .xml has given way to .txt.
    EXPECT_EQ(text.toLatin1(), "\xEF\xBB\xBFT;Warning;a b ä;\n\xEF\xBB\xBFT;Warning;c;\n");
}

TEST_F(LogFiles, MarkupFormatsHaveAHeaderAndAFooter)
{
    WriteOneLine(ToFile("a.txt", eLogFormatHtml), "a\r\nb");
    // Skips the 320 bytes of the page header, which are not compared here.
    EXPECT_EQ(m_folder.Read("a.html").mid(320), "a<br>b<br>\n</body></html>");

    TLogConfig xml = ToFile("a.log", eLogFormatXml);
    const QByteArray start = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<WatchFolderLog>\r\n";
    WriteOneLine(xml, FormatLogOk(&xml, "<&"));
    // The ending .log is kept and .xml added to it, whereas a.txt became a.html above. The header
    // lines end with \r\n, but the log line with \n alone.
    EXPECT_EQ(m_folder.Read("a.log.xml"), start + "<ok>&lt;&amp;</ok>\n</WatchFolderLog>");
    xml.truncateOnOpen = true;
    // The old content is gone because of truncateOnOpen, and noClosingTag leaves the last element
    // open.
    WriteOneLine(xml, "x", true);
    EXPECT_EQ(m_folder.Read("a.log.xml"), start + "x\n");
}

TEST_F(LogFiles, LinesThatAreNotWrittenAreStillCountedAndSignalled)
{
    TLogConfig config = ToFile("a", eLogFormatText);
    config.outputs |= eLogToWindow;
    config.logWarnings = config.logErrors = false;
    int id = m_application.CreateLog(config, false, true, false, true);
    QLabel receiver;
    m_application.ConnectLog(id, &receiver, SLOT(setText(QString)));

    m_application._WriteLog(id, eLogCritical, "c");
    m_application._WriteLog(id, eLogWarning, "w", "more");
    m_application.WriteLogRaw(id, "raw", true);

    int warnings = 0, errors = 0;
    m_application.GetLogCounts(id, &warnings, &errors);
    // The critical line counts as an error, although neither kind goes to the file.
    EXPECT_EQ(std::pair(warnings, errors), std::pair(1, 1));
    // The label keeps just the last text it was sent, so this also shows that the raw line,
    // written after the warning, did not reach it.
    EXPECT_TRUE(receiver.text().endsWith(";Warning;w;more;"));
    // The first 3 bytes are the byte order mark. The process tag is added in the file, while the
    // window shows the bare text.
    EXPECT_EQ(m_folder.Read("a.txt").mid(3), "raw [Process " + m_application.GetInstallId().toUtf8() + "]\n");
    EXPECT_EQ(Lines(), QStringList{"raw"});
    m_application.CloseLog(id);
}

TEST_F(LogFiles, ALogWithNowhereToWriteExistsOnlyOnRequest)
{
    // "file" is a plain file, so no folder of that name can be made for a.txt and the log has no
    // file to write to. A second argument of true, or output to the window, still yields a log.
    m_folder.Write("file", "x");
    TLogConfig config = ToFile("file/a.txt", eLogFormatText);
    EXPECT_EQ(m_application.CreateLog(config, false, false, false, false), 0);
    EXPECT_NE(m_application.CreateLog(config, true, false, false, false), 0);
    config.outputs |= eLogToWindow;
    EXPECT_NE(m_application.CreateLog(config, false, false, false, false), 0);
    // One-shot mode cancels the window as a reason to create the log. The rollback restores the
    // global flag for the tests that follow.
    const QScopedValueRollback mode(oneShotMode, true);
    EXPECT_EQ(m_application.CreateLog(config, false, false, false, false), 0);
}

TEST_F(LogFiles, DecoratorsFollowTheFormat)
{
    using TDecorator = QString (*)(const TLogConfig*, const QString&);
    // The expected strings are indexed with the format's enum value, so they stand in the order
    // text, HTML, XML. The text "%1" must come out unchanged, which a further QString::arg call on
    // the finished line would spoil.
    const std::tuple<TDecorator, const char*, QStringList> cases[] = {
        {FormatLogInfo, "<", {"<", "<", "<info>&lt;</info>"}},
        {FormatLogError, "'", {"Error;';", "<err>&apos;</err>", "<error>&apos;</error>"}},
        {FormatLogWarning, "%1", {"%1;", "<warn>%1</warn>", "<warning>%1</warning>"}},
        {FormatLogOk, "", {"", "", ""}},
        {FormatLogFileName, "a&b", {"\"a&b\"", "<f>a&amp;b</f>", "a&b"}},
        {FormatLogFileName, "", {"\"\"", "<f>\"\"</f>", ""}},
    };
    for (const auto& [decorate, text, expected] : cases) {
        for (const ELogFormat format : {eLogFormatText, eLogFormatHtml, eLogFormatXml}) {
            const TLogConfig config = ToFile("a", format);
            EXPECT_EQ(decorate(&config, text), expected[format]);
        }
    }
}

TEST_F(LogFiles, TheConfigurationSurvivesAStream)
{
    TLogConfig written = ToFile("a", eLogFormatXml);
    written.logInfos = false;
    written.appendProcessTag = true;
    TTaggedOutputStream out(ETaggedEncoding::Binary, "Test");
    written.Write(out, "log");

    TTaggedInputStream in(ETaggedEncoding::Binary, out.ToByteArray());
    TLogConfig read;
    // The failed read under a wrong name must leave the stream usable, because the next read finds
    // "log" in the same stream.
    EXPECT_FALSE(read.Read(in, "other"));
    EXPECT_TRUE(read.Read(in, "log"));
    EXPECT_TRUE(read == written);
}

} // namespace
