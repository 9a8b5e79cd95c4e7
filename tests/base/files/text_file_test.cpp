/*
 * Checks how text, delimited tables, checksums and log files are read and written, using real
 * files in a scratch folder that each test makes for itself. Expected contents are given byte for
 * byte, so a changed line end or byte order mark fails at once. Failures are injected by a scoped
 * fault object, which is created after the files a test needs are in place and stays in force
 * until that test ends.
 */
#include "base/files/delimited_file.h"
#include "base/files/file_logging_thread.h"
#include "base/files/log_entry_file.h"
#include "file_test_tools.h"

#include <QCryptographicHash>

namespace {

const QByteArray kMark = "\xEF\xBB\xBF";

// Puts each line in brackets, so that an empty line shows up as [] and leftover blanks can be
// seen.
template <class T>
QByteArray ReadJoined(const QString& path, bool trim, bool skipEmpty)
{
    // The element put in beforehand must vanish when the file has lines, but ReadLines leaves it
    // alone for an empty file.
    std::vector<TString<T>> lines = {"untouched"};
    TFile::ReadLines(path, lines, trim, skipEmpty);
    QByteArray joined;
    for (const auto& line : lines)
        joined += '[' + line.ToUtf8() + ']';
    return joined;
}

TEST(TextFile, SplitsLines)
{
    const TScratchFolder folder;
    // A lone CR splits just where no LF follows: the third text keeps its first CR inside a line
    // and is split at the second. The line holding a tab counts as empty once trim has stripped
    // it.
    const struct {
        const char* content;
        bool trim, skipEmpty;
        const char* lines;
    } cases[] = {
        {"a\r\nb\r\n", false, false, "[a][b]"},
        {"a\rb\r", false, false, "[a][b]"},
        {"a\rb\nc\rd", false, false, "[a\rb][c][d]"},
        {"a\n\n", false, false, "[a][]"},
        {" x \n\t\n", false, true, "[ x ][\t]"},
        {" x \n\t\n", true, true, "[x]"},
        {"", true, true, "[untouched]"},
    };
    for (const auto& test : cases) {
        const QString path = folder.Write("a", test.content);
        EXPECT_EQ(ReadJoined<char>(path, test.trim, test.skipEmpty), test.lines);
        EXPECT_EQ(ReadJoined<char16_t>(path, test.trim, test.skipEmpty), test.lines);
    }

    const QString marked = folder.Write("a", kMark + "é\r\n\r\nb");
    EXPECT_EQ(ReadJoined<char>(marked, true, true), "[é][b]");
    // The wide reader keeps the mark as the first character, while the narrow one drops it.
    EXPECT_EQ(ReadJoined<char16_t>(marked, true, true), '[' + kMark + "é][b]");
    EXPECT_EQ(TFile::ReadTextLines(marked).join('|'), "é||b");
    EXPECT_EQ(TFile::ReadUtf8Lines(marked).join('|'), "é||b");
    // Even a doubled mark disappears, but the line end comes back unchanged.
    EXPECT_EQ(TFile::ReadText(folder.Write("a", kMark + kMark + "x\r\n")), "x\r\n");
    EXPECT_TRUE(TFile::ReadText(folder.Path("none")).isNull());
}

TEST(TextFile, EachWriterHasItsOwnLineEndsAndMark)
{
    const TScratchFolder folder;
    // The folder "new" does not exist yet, so the first writer has to create it. SaveTextLines
    // below refuses a missing folder instead.
    const TFileName path = folder.Path("new/a");
    using TLines = std::vector<TAString>;
    // Every case overwrites the same file. WriteLines ends lines with CR LF and puts a mark before
    // narrow lines that hold non-ASCII text, without doubling one already there; a QStringList
    // gets none. The text writers turn line ends into a bare LF.
    const std::pair<std::function<void()>, QByteArray> cases[] = {
        {[&] { TFile::WriteLines(path, TLines{}); }, "\r\n"},
        {[&] {
             TFile::WriteLines(path, TLines{"a", "b"});
         },
         "a\r\nb\r\n"},
        {[&] {
             TFile::WriteLines(path, TLines{"a", "é"});
         },
         kMark + "a\r\né\r\n"},
        {[&] { TFile::WriteLines(path, TLines{kMark + "a"}); }, kMark + "a\r\n"},
        {[&] { TFile::WriteLines(path, QStringList{"é"}); }, "é\r\n"},
        {[&] { TFile::WriteText(path, "é\r\nb", true); }, kMark + "é\nb"},
        {[&] {
             TFile::WriteTextLines(path, {"a", "b"}, false);
         },
         "a\nb\n"},
        {[&] { TFile::SaveTextLines(path, {"a"}); }, kMark + "a\n"},
    };
    for (const auto& [write, expected] : cases) {
        write();
        EXPECT_EQ(folder.Read("new/a"), expected);
    }

    QString message;
    EXPECT_FALSE(TFile::SaveTextLines(folder.Path("no/a"), {"a"}, &message));
    EXPECT_TRUE(message.endsWith("folder does not exist:\n" + folder.Path("no/a")));

    const TScopedFileFault fault({.only = EFileOperation::Write, .lasting = true});
    EXPECT_FALSE(TFile::WriteText(path, "lost", false));
    EXPECT_THROW(TFile::WriteLines(path, QStringList{"lost"}), TException);
    // Both failed writes leave what the last case of the table wrote.
    EXPECT_EQ(folder.Read("new/a"), kMark + "a\n");
}

TEST(TextFile, ReadsDelimitedTables)
{
    const TScratchFolder folder;
    // Blank lines give no row, and a CR LF inside quotes becomes LF. A trailing comma adds an
    // empty field before a line end, but not at the end of the text, even with an opened quote
    // behind it.
    const std::pair<const char*, QList<QStringList>> cases[] = {
        {"a,b\r\n\r\nc,é", {{"a", "b"}, {"c", "é"}}},
        {"\"a,\r\nb\",\"say \"\"x\"\"\",c\"\"d", {{"a,\nb", "say \"x\"", "c\"d"}}},
        {"a,\nb,", {{"a", ""}, {"b"}}},
        {"a,\"\",b\n\"\"\"x\"\"\",\"", {{"a", "", "b"}, {"\"x\""}}},
    };
    for (const auto& [content, rows] : cases)
        EXPECT_EQ(ReadDelimitedFile(folder.Write("a", content), ','), rows) << content;
    EXPECT_TRUE(ReadDelimitedFile(folder.Path("none"), ',').isEmpty());
}

TEST(FileChecksums, MatchThePublishedValues)
{
    const TScratchFolder folder;
    // Starts as true so that a successful call has to clear it.
    bool failed = true;
    EXPECT_EQ(TFile::Crc32(folder.Write("digits", "123456789"), &failed), 0xCBF43926u);
    EXPECT_FALSE(failed);
    EXPECT_EQ(TFile::Crc32(folder.Path("none"), &failed), 0u);
    EXPECT_TRUE(failed);

    QString listing;
    TFile::Md5Digest(folder.Write("a.img", "abc"), &listing);
    EXPECT_EQ(listing, "900150983cd24fb0d6963f7d28e17f72 *a.img");

    // Large enough to need more than one read, which the fault on the second read below relies on.
    const QByteArray bytes = MakePattern(2'500'000);
    const QString path = folder.Write("big", bytes);
    const auto md5 = [](const QByteArray& data) { return QCryptographicHash::hash(data, QCryptographicHash::Md5); };
    // The pairs are inclusive ranges to leave out, in any order and overlapping. 5-20, 0-9 and 7-8
    // join to 0-20, so hashing takes the 79 bytes 21 to 99 and then everything from 1,100,001; the
    // range past the end has no effect.
    EXPECT_EQ(TFile::Md5Digest(path, nullptr, {{5, 20}, {9'000'000, 9'000'001}, {0, 9}, {100, 1'100'000}, {7, 8}}),
              md5(bytes.mid(21, 79) + bytes.mid(1'100'001)));
    EXPECT_EQ(TFile::Md5Digest(path, nullptr, {{0, INT64_MAX}}), md5({}));
    const TScopedFileFault fault({.nth = 2, .only = EFileOperation::Read});
    EXPECT_EQ(TFile::Md5Digest(path), "");
}

TEST(FileLoggingThread, KeepsTheFileOnlyWhenSomethingWasLogged)
{
    const TScratchFolder folder;
    for (const QString line : {"warning", ""}) {
        TFileLoggingThread thread;
        // Lines logged before Start are dropped, and an empty line does not count as logged.
        thread.Log("too early");
        thread.SetClosingLines({"system", "end"});
        thread.Start(folder.Path("Log/errors.txt"));
        thread.Log(line);
        EXPECT_EQ(thread.Stop().ToQString(), line.isEmpty() ? "" : folder.Path("Log/errors.txt"));
        EXPECT_TRUE(thread.Stop().IsEmpty());
        EXPECT_EQ(folder.Read("Log/errors.txt"), line.isEmpty() ? "" : "warning\nsystem\nend\n");
    }
    // The second run logged nothing, so the file left by the first run is gone too and just the
    // folder remains.
    EXPECT_EQ(ListTree(folder.Path()), "Log");
}

TEST(LogEntryFile, AppendsOrStartsAnewAndGivesUpAfterAFailure)
{
    struct TEntry : TLogEntry2 {
        QString GetText() const override { return "é"; }
    };
    const TScratchFolder folder;
    for (const bool startNew : {false, true}) {
        // The temporary is destroyed at the end of the statement, so the file is read after the
        // destructor has run.
        TLogEntryFile(folder.Write("log", "old\r\n"), 10, startNew).Add(std::make_unique<TEntry>());
        EXPECT_EQ(folder.Read("log"), startNew ? "é\r\n" : "old\r\né\r\n");
    }

    // The fault is not marked as lasting, so the third entry is missing because the log has given
    // up, not because its write fails.
    const TScopedFileFault fault({.nth = 2, .only = EFileOperation::Write});
    TLogEntryFile log(folder.Path("log"), 1, true);
    for (int entry = 0; entry < 3; ++entry)
        log.Add(std::make_unique<TEntry>());
    EXPECT_TRUE(log.HasFailed());
    EXPECT_EQ(folder.Read("log"), "é\r\n");
}

} // namespace
