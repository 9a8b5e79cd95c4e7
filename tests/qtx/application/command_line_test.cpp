/*
 * Checks command-line parsing, the help text and the helpers that quote, split and complete
 * arguments. Parser cases go through Parse, which turns the signals and the final result into one
 * line of text, so a plain string comparison covers order as well as content. The helpers are
 * tested directly on strings and lists.
 */
#include "qtx/application/command_line/command_line_parser.h"
#include "qtx/application/command_line/command_line_text.h"
#include "support/printers.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// The table is passed on as a bare pointer, so the empty last entry has to mark its end. A zero in
// place of the character leaves an option without a short form. The help test picks rows 0, 3 and
// 5 by index, so reordering the rows changes what it expects.
constexpr TCommandLineOptionDef kVocabulary[] = {
    {eOptionSwitch, 'q', "quit", "Quit", kOptionOptional},
    {eOptionSwitch, 'v', "verbose", "More", kOptionOptional | kOptionRepeatable},
    {eOptionSwitch, 0, "bad", "Refused", kOptionOptional},
    {eOptionParameter, 'y', "layout", "Layout", kOptionOptional},
    {eOptionParameter, 't', "test", "Test", kOptionOptional | kOptionRepeatable},
    {eOptionTagless, 0, "file", "File", kOptionOptional | kOptionRepeatable},
    {},
};

/// The signals of one parse, then its result.
QString Parse(const QString& tokens, const TCommandLineOptionDef* vocabulary = kVocabulary)
{
    using P = TCommandLineParser;
    // Declared before the parser, so that it outlives the connections whose lambdas append to it.
    QStringList heard;
    P parser(tokens.split(u' ', Qt::SkipEmptyParts));
    parser.SetOptions(vocabulary);
    // The handler answers through the result pointer. An error ends the parse, but a stop from a
    // switch does not: "-v -q -v" still runs to "end 0".
    QObject::connect(&parser, &P::signalSwitchFound, [&](const QString& name, ECommandLineResults* result) {
        heard << name;
        *result = name == "bad" ? eCommandLineError : eCommandLineStop;
    });
    // Here a stop does end the parse, with 2 and without "end". For other values the handler
    // leaves the result as it found it.
    QObject::connect(&parser, &P::signalParameterFound, [&](auto name, QVariant value, ECommandLineResults* result) {
        heard << name + ":" + value.toString();
        if (value == "stop" || value == "wrong")
            *result = value == "stop" ? eCommandLineStop : eCommandLineError;
    });
    // The brackets set a single tagless value apart from the joined list that comes at the end, as
    // in "<a> <b>" and later "a+b".
    QObject::connect(&parser, &P::signalTaglessParameterFound,
                     [&](const QString&, const QVariant& value) { heard << "<" + value.toString() + ">"; });
    QObject::connect(&parser, &P::signalAllTaglessParameterFound,
                     [&](const QStringList& all) { heard << all.join(u'+'); });
    QObject::connect(&parser, &P::signalParseError, [&](const QString& error) { heard << error; });
    QObject::connect(&parser, &P::signalEndSuccessfulParsing, [&] { heard << "end"; });
    const int result = parser.parse(0);
    return (heard << QString::number(result)).join(u' ');
}

TEST(CommandLineParser, ReportsInOrderAndStopsAtTheFirstError)
{
    // In the second case both tagless values are heard before the options, and quit, given twice
    // but not repeatable, is heard once. Of "-y=a --layout=b=c" only the later value remains, cut
    // at its first equals sign. A value may start with a dash only when attached: "--test=-2"
    // works, "--layout -q" lacks a value. Short switches cannot be joined, so "-qv" is unknown.
    constexpr std::pair<const char*, const char*> cases[] = {
        {"", "end 0"},
        {"-y one a -q b --quit", "<a> <b> quit layout:one a+b end 0"},
        {"-v -q -v --verbose=ignored", "verbose verbose verbose quit end 0"},
        {"-t 1 -y=a --layout=b=c --test=-2", "test:1 test:-2 layout:b=c end 0"},
        {"--layout= --file=x", "layout: file:x end 0"},
        {"a -y stop -t 1", "<a> layout:stop 2"},
        {"-y wrong", "layout:wrong Parse error with wrong 3"},
        {"-q --bad -v", "quit bad Parse error with bad 3"},
        {"a -qv b", "<a> Unknown option: \"-qv\" 3"},
        {"-", "Unknown option: \"-\" 3"},
        {"--", "Unknown option: \"--\" 3"},
        {"--nothing -h", "Unknown option: \"--nothing\" 3"},
        {"--layout -q", "Parameter \"--layout\" needs a value 3"},
        {"-y", "Parameter \"-y\" needs a value 3"},
    };
    for (const auto& [tokens, expected] : cases)
        EXPECT_EQ(Parse(tokens), expected) << tokens;
}

TEST(CommandLineParser, ChecksWhatIsMandatory)
{
    // With "x" alone both options are missing, and "all" is named although "zero" stands first in
    // the table. Naming the tagless entry, as in "--input=x", does not satisfy it, and a second
    // tagless value is refused because the entry is not repeatable. "-V" ends with 2 before
    // anything mandatory is asked for.
    constexpr TCommandLineOptionDef strict[] = {{eOptionSwitch, 'z', "zero", "", kOptionMandatory},
                                                {eOptionParameter, 'a', "all", "", kOptionMandatory},
                                                {eOptionTagless, 0, "input", "", kOptionMandatory},
                                                {}};
    constexpr std::pair<const char*, const char*> cases[] = {
        {"--input=x", "Mandatory parameter \"input\" is missing 3"},
        {"x", "<x> Parameter all is mandatory 3"},
        {"x -a 1", "<x> Switch zero is mandatory 3"},
        {"x y", "<x> Unknown parameter: \"y\" 3"},
        {"x -z --all 1", "<x> zero all:1 end 0"},
        {"-V", "2"},
    };
    for (const auto& [tokens, expected] : cases)
        EXPECT_EQ(Parse(tokens, strict), expected) << tokens;
}

TEST(CommandLineParser, HelpListsTheVocabulary)
{
    constexpr TCommandLineOptionDef table[] = {kVocabulary[0], kVocabulary[3], kVocabulary[5], {}};
    // Help goes to stderr, so capturing has to begin before the parse.
    testing::internal::CaptureStderr();
    // Parsing starts at token 0, so the program's path is also heard as a tagless value. The usage
    // line shortens it to "App", without folder and suffix. The switch is not heard because help
    // ends the parse with 2.
    EXPECT_EQ(Parse("/x/App.1 -q --help", table), "</x/App.1> 2");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Usage:\n"
                                                      "   App [switches] [options] [file [file [...]]]\n\n"
                                                      "Options:\n"
                                                      "  -q,--quit          Quit\n"
                                                      "  -y,--layout=<val>  Layout\n"
                                                      "  file               File\n");
}

TEST(CommandLineText, ArgumentsSurviveQuoting)
{
    QString text;
    for (const char* argument : {"a", "b c"})
        AppendCommandLineArgument(text, argument);
    EXPECT_EQ(text, R"("a" "b c")");

    // Quotes inside an argument, or a backslash right before the closing quote, could be taken for
    // its end. Unprotected, x" "--quit would come back as two arguments, the second of them a
    // switch.
    const QStringList awkward{R"(12" mix.wav)", R"(")", R"("")", R"(x" "--quit)", R"("both")", "back\\"};
    text.clear();
    for (const QString& argument : awkward)
        AppendCommandLineArgument(text, argument);
    EXPECT_EQ(SplitQuotedArguments(text), awkward);

    // Only closed, non-empty quoted pieces come back; bare words, an empty pair and an unclosed
    // rest are skipped.
    EXPECT_EQ(SplitQuotedArguments(R"("a" dropped "" "b" "unclosed)"), QStringList({"a", "b"}));
}

TEST(CommandLineText, OnlyFileArgumentsBecomeAbsolute)
{
    const QString here = QDir::currentPath();
    const QStringList given{"-q", "a.wav", "-y", "wide", "/b.wav", "--test=list", "-t", "list", "--layout=x"};
    const QStringList expected{"-q", here + "/a.wav", "-y",        "wide", "/b.wav", "--test=" + here + "/list",
                               "-t", here + "/list",  "--layout=x"};
    // The last argument names the options whose values are files, and it covers both "--test=" and
    // "-t". The values of "layout" therefore stay as they are, as does the path that is already
    // absolute.
    EXPECT_EQ(MakeFileArgumentsAbsolute(given, kVocabulary, {"test"}), expected);
}

} // namespace
