/*
 * Tests a tree of named sections and values that is kept as indented text. The first tests fix the
 * text that is written and what the parser makes of irregular input, the next ones check typed
 * values and copies, and the last one goes through files and their errors. Values are read and
 * written in a current section, which GetKey enters and LeaveKey leaves.
 */
#include "base/core/exception.h"
#include "base/settings/config.h"
#include "support/environment.h"
#include "support/printers.h"

#include <gtest/gtest.h>

namespace {

/// Parses and writes again, with "|" for the line ends.
QByteArray Rewritten(QByteArray text, unsigned flags = 0)
{
    TConfig config("root", flags);
    config.Parse(text.replace('|', '\n'));
    // Removes the indentation and shortens the line ends, so that the expected texts fit on one
    // line.
    return config.ToByteArray().replace('\t', "").replace("\r\n", "|");
}

} // namespace

TEST(Config, WritesItsFixedLayout)
{
    TConfig config("lru");
    config.GetKey("History/Item", 12, true);
    config.SetQString("two\nlines", "File");
    config.SetFloat("f", 0, 1);
    config.SetBinary("abcd", 4, "b", 1);
    // The leading slash starts at the root again instead of below Item12. The section stays empty
    // and is therefore left out of the text.
    config.GetKey("/Empty", 0, true);
    config.LeaveKey();
    // An empty value is written as the bare name, without "=". It lands in the root, because
    // LeaveKey() has left "Empty" before.
    config.SetString("", "bare");
    EXPECT_EQ(config.ToByteArray(), "lru\r\n{\r\n\tHistory\r\n\t{\r\n\t\tItem12\r\n\t\t{\r\n\t\t\tFile=two lines\r\n"
                                    "\t\t\tf=f%!!#!0Q!!\r\n\t\t\tb1=#%97*D:!!!\r\n\t\t}\r\n\t}\r\n\tbare\r\n}\r\n");
}

TEST(Config, ParsingAbsorbsOddTexts)
{
    const struct {
        const char* text;
        unsigned flags;
        const char* written;
    } cases[] = {
        {"r||  {| a = b=c \r=x|e=|}", 0, "r|{|a = b=c|=x|e|}|"},
        {"a=1|a=2|n|n", 0, "root|{|a=2|n|n|}|"},
        {"r|{|s|{|t|{|}|}|}|q|{|u|{|v=1", 0, "q|{|u|{|v=1|}|}|"},
        {"a=1|}|b=2", 0, "root|{|a=1|}|"},
        {"r|{|m|{|a=1|}|m|{|a=2|}|}", 0, "r|{|m|{|a=2|}|}|"},
        {"r|{|m|{|a=1|}|m|{|a=2|}|}", kConfigRepeatSections, "r|{|m|{|a=1|}|m|{|a=2|}|}|"},
        {"r|{|z=1|m|{|x|}|a=1|}", kConfigSorted, "r|{|a=1|m|{|x|}|z=1|}|"},
        {"r|{|z=1|m|{|x|}|a=1|}", kConfigSectionsFirst, "r|{|m|{|x|}|a=1|z=1|}|"},
    };
    for (const auto& [text, flags, written] : cases)
        EXPECT_EQ(Rewritten(text, flags), written) << text;
    // The nested sections hold no values, so just the empty root is left, and the depth must not
    // exhaust the stack.
    EXPECT_EQ(Rewritten(QByteArray("s|{|").repeated(200000)), "s|{|}|");
}

TEST(Config, TypedValuesSurviveTheText)
{
    QByteArray block(125, 0);
    // The bytes run from 100 to 224 and so include some above 127.
    std::iota(block.begin(), block.end(), char(100));
    TConfig written("root");
    written.SetInt64(INT64_MIN, "big");
    written.SetUInt(0xFFFFFFFF, "mask");
    written.SetDouble("d", 0, 0.1);
    written.SetBinary(block.constData(), block.size(), "block");
    written.SetString("-1.5e1 dB", "plain");
    written.SetString("aB Cd e", "hex");
    written.SetString("#]!!!!!!", "cut");
    written.SetString("\xe9", "old");

    TConfig config("");
    config.Parse(written.ToByteArray());
    EXPECT_EQ(config.Root().Compare(written.Root()), 0);
    EXPECT_EQ(config.GetInt64(0, "big"), INT64_MIN);
    EXPECT_EQ(config.GetInt(0, "mask"), -1);
    EXPECT_EQ(config.GetDouble("d", 0, 0), 0.1);
    // Reading a number stops at the first character that doesn't belong to it, here the space
    // before "dB".
    EXPECT_EQ(config.GetFloat("plain", 0, 0), -15);
    // The default is not handed back as it is but rounded to two decimals.
    EXPECT_EQ(config.GetFloat("missing", 0, 0.7071f), 0.71f);
    EXPECT_EQ(config.GetQStringOrLegacy({}, "new", "old"), "\u00e9");

    QByteArray read(config.GetBinarySize("block"), 0);
    EXPECT_EQ(config.GetBinary(read.data(), nullptr, read.size(), "block"), 125);
    EXPECT_EQ(read, block);
    // The result is the number of bytes copied, here limited by the room given instead of the
    // block's 125.
    EXPECT_EQ(config.GetBinary(read.data(), nullptr, 7, "block"), 7);
    EXPECT_EQ(config.GetBinary(read.data(), nullptr, 60, "cut"), 3);
    // Plain hexadecimal digits are accepted in either case and with spaces, and the single "e" at
    // the end is dropped for lack of a second digit.
    EXPECT_EQ(read.left(config.GetBinary(read.data(), nullptr, 9, "hex")), "\xab\xcd");
}

TEST(Config, ACopyIsIndependent)
{
    TConfig original("root");
    original.GetKey("s");
    original.SetInt(1, "v");
    TConfig copy = original;
    // The parent links of the copy have to lead to its own root. If they still pointed into the
    // original, the copy would depend on the other object's lifetime.
    EXPECT_EQ(copy.GetKey("s").Parent(), &copy.Root());
    copy.SetInt(2, "v");
    EXPECT_EQ(original.GetInt(0, "v"), 1);
    EXPECT_NE(copy.Root().Compare(original.Root()), 0);
}

TEST(Config, FilesAndTheirFailures)
{
    const TScratchFolder folder;
    const TFileName file = folder.Path("Cache/lru.txt");
    EXPECT_THROW(TConfig("lru", file, true, kConfigMustExist), TException);
    EXPECT_TRUE(folder.Read("Cache/lru.txt").isEmpty());
    // The temporary saves itself when it is destroyed at the end of this statement, and creates
    // the folder as well.
    TConfig("lru", file, true).SetInt(5, "n");
    TConfig config("lru", file);
    EXPECT_EQ(config.GetInt(0, "n"), 5);

    // Static, so that the lambda can use it without a capture.
    static QString shown;
    const auto previousHook =
        std::exchange(ExceptionWarningHook, [](const TException& error, bool) { shown = error.message; });
    // A path below an ordinary file cannot be created.
    const TFileName impossible(file, "below a file.txt");
    EXPECT_FALSE(config.Save(impossible));
    // The hook is global and has to be put back before other tests run.
    ExceptionWarningHook = previousHook;
    EXPECT_TRUE(shown.contains(impossible.ToQString()));
    EXPECT_THROW(config.Save(impossible, true), TException);
}
