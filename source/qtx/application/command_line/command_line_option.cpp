/*
 * Turns a static option table into a list, takes single tokens apart, and builds on both to
 * produce the help text and to rewrite relative file arguments.
 */
#include "qtx/application/command_line/command_line_option.h"

#include <QDir>

namespace {

const QString kValueHint = QStringLiteral("=<val>");

// Optional parameters and all switches give nothing, as "[switches] [options]" stands for them. An
// optional, repeatable tagless "file" gives " [file [file [...]]]".
QString UsageOf(const TCommandLineOption& option)
{
    if (option.kind == eOptionParameter && option.IsMandatory())
        return " --" + option.longName + kValueHint;
    if (option.kind != eOptionTagless)
        return {};

    QString text = option.longName;
    if (option.IsRepeatable())
        text += " [" + option.longName + " [...]]";
    return option.IsOptional() ? " [" + text + "]" : " " + text;
}

QString LeftColumnOf(const TCommandLineOption& option)
{
    if (option.kind == eOptionTagless)
        return option.longName;
    // Three spaces take the width of "-x,", so the long names line up.
    const QString letter = option.shortLetter.isNull() ? QString("   ") : QString("-%1,").arg(option.shortLetter);
    return letter + "--" + option.longName + (option.kind == eOptionParameter ? kValueHint : QString());
}

// An empty path stays empty; absoluteFilePath() would turn it into the current folder.
QString Absolute(const QString& path)
{
    return path.isEmpty() ? path : QDir::current().absoluteFilePath(path);
}

} // namespace

TOptionToken::TOptionToken(const QString& token) : isLong(token.startsWith("--"))
{
    // The first equals sign splits the token: "--a=b=c" gives the name "a" and the value "b=c".
    // "--a=" has a value, an empty one.
    const QString rest = token.mid(isLong ? 2 : 1);
    hasValue = rest.contains(u'=');
    name = rest.section(u'=', 0, 0);
    value = rest.section(u'=', 1);
}

// A short token must consist of exactly the letter, so "-ab" does not stand for "-a -b".
bool TOptionToken::Names(const TCommandLineOption& option) const
{
    if (isLong)
        return name == option.longName;
    return option.kind != eOptionTagless && !option.shortLetter.isNull() && name == option.shortLetter;
}

QList<TCommandLineOption> ReadCommandLineOptions(const TCommandLineOptionDef* table)
{
    QList<TCommandLineOption> options;
    // A null table gives an empty list; without the closing eOptionEnd row the loop would run past
    // the table.
    for (const TCommandLineOptionDef* row = table; row && row->kind != eOptionEnd; ++row) {
        options.append({row->kind, QLatin1Char(row->shortLetter), QString::fromLatin1(row->longName),
                        QString::fromLatin1(row->description), row->flags});
    }
    return options;
}

QString MakeCommandLineHelp(const QString& programName, const QList<TCommandLineOption>& options)
{
    QString text = "Usage:\n   " + programName + " [switches] [options]";
    int widest = 0;
    for (const TCommandLineOption& option : options) {
        text += UsageOf(option);
        widest = std::max(widest, LeftColumnOf(option).size());
    }

    text += "\n\nOptions:\n";
    for (const TCommandLineOption& option : options)
        text += "  " + LeftColumnOf(option).leftJustified(widest + 2) + option.description + "\n";
    return text;
}

QStringList MakeFileArgumentsAbsolute(QStringList arguments, const TCommandLineOptionDef* table,
                                      const QStringList& fileParameters)
{
    const QList<TCommandLineOption> options = ReadCommandLineOptions(table);
    for (int i = 0; i < arguments.size(); ++i) {
        QString& argument = arguments[i];
        if (!TOptionToken::IsOption(argument)) {
            argument = Absolute(argument);
            continue;
        }

        const TOptionToken token(argument);
        const auto option = std::ranges::find_if(options, [&](const auto& known) { return token.Names(known); });
        // Unknown options and switches claim no value, so a following plain token is treated as
        // tagless and made absolute.
        if (option == options.end() || option->kind == eOptionSwitch)
            continue;

        const bool isFile = fileParameters.contains(option->longName);
        if (token.hasValue) {
            // Cuts off the value and keeps the prefix: "--out=a.txt" loses its last five
            // characters, and the absolute path is put after "--out=".
            if (isFile)
                argument = argument.chopped(token.value.size()) + Absolute(token.value);
        } else if (i + 1 < arguments.size() && !TOptionToken::IsOption(arguments[i + 1])) {
            // The value is skipped even when it is not a file; otherwise the next round would take
            // it for a tagless argument and make it absolute.
            ++i;
            if (isFile)
                arguments[i] = Absolute(arguments[i]);
        }
    }
    return arguments;
}
