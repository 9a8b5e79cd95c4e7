/*
 * Packs a list of arguments into one text and takes it apart again, finding the borders by
 * quotation marks alone.
 */
#include "qtx/application/command_line/command_line_text.h"

namespace {

constexpr QChar kQuote = u'"';

} // namespace

void AppendCommandLineArgument(QString& commandLine, const QString& argument)
{
    if (!commandLine.isEmpty())
        commandLine += u' ';
    commandLine += kQuote + QString(argument).replace(kQuote, QString(2, kQuote)) + kQuote;
}

QStringList SplitQuotedArguments(const QString& commandLine)
{
    QStringList tokens;
    QString token;
    bool inside = false;
    for (int i = 0; i < commandLine.size(); ++i) {
        const QChar character = commandLine[i];
        if (character != kQuote) {
            if (inside)
                token += character;
        } else if (inside && i + 1 < commandLine.size() && commandLine[i + 1] == kQuote) {
            // Inside a part two marks stand for one: "a""b" yields a"b. The extra step skips the
            // second mark, which would otherwise close the part.
            token += kQuote;
            ++i;
        } else {
            if (!token.isEmpty())
                tokens.append(std::exchange(token, {}));
            inside = !inside;
        }
    }
    return tokens;
}
