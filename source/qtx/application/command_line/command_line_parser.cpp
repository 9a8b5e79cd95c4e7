/*
 * Parses an argument list against declared options and reports the findings through signals. Each
 * call of parse makes a TPass, which scans the tokens, answers help or version, checks for missing
 * mandatory options and then signals switches before parameters. Tagless arguments are the
 * exception: they are signalled during the scan, so their handlers can run before an error further
 * along the line is found. Errors detected by the pass go through Fail, which emits
 * signalParseError.
 */
#include "qtx/application/command_line/command_line_parser.h"

#include "base/logging/log.h"
#include "base/logging/log_scope.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>

#include <cstdio>

namespace {

const TCommandLineOption kHelpSwitch{eOptionSwitch, u'h', "help", "Display this help and exit", kOptionOptional};
const TCommandLineOption kVersionSwitch{eOptionSwitch, u'V', "version", "Display version and exit", kOptionOptional};

QString VersionText()
{
    QString text = QCoreApplication::applicationName() + " " + QCoreApplication::applicationVersion();
    const QString maker = QCoreApplication::organizationDomain() + " " + QCoreApplication::organizationName();
    // The joining space is always present, so the text is trimmed before it is tested.
    if (!maker.trimmed().isEmpty())
        text += " - " + maker.trimmed();
    return text + "\n";
}

// Logs an empty long name or a repeated name or letter, but does not stop the parse. Letters of
// tagless options are passed over because no token can match them.
void CheckDeclarations(const QList<TCommandLineOption>& options)
{
    QSet<QChar> letters;
    QSet<QString> names;
    for (const TCommandLineOption& option : options) {
        if (option.longName.isEmpty())
            LOG_NO_GO_ZONE_ONCE();
        if (option.kind != eOptionTagless && !option.shortLetter.isNull()) {
            if (letters.contains(option.shortLetter))
                LOG_NO_GO_ZONE_ONCE();
            letters.insert(option.shortLetter);
        }
        if (names.contains(option.longName))
            LOG_NO_GO_ZONE_ONCE();
        names.insert(option.longName);
    }
}

} // namespace

/// One parse. It works on copies, because a handler may start another parse from a nested event loop.
class TCommandLineParser::TPass {
public:
    explicit TPass(TCommandLineParser& parser);
    ECommandLineResults Run(int first);

private:
    /// An option that was given, with one value for each time that it counts.
    struct TOccurrences {
        QString longName;
        // Switches store an empty string for each time, so that the length of the list is their
        // count.
        QStringList values;
    };

    bool Scan(int first);
    bool TakeTagless(const QString& token);
    bool TakeOption(int& index);
    bool PrintBuiltIn() const;
    bool CheckMandatory();
    bool ReportSwitches();
    ECommandLineResults ReportParameters();
    bool Fail(const QString& error);

    TCommandLineParser& m_parser;
    const QStringList m_arguments;
    QList<TCommandLineOption> m_options;
    // The first entry takes the next tagless token. Entries leave the list once filled, except
    // repeatable ones.
    QList<TCommandLineOption> m_pendingTagless;
    QList<TOccurrences> m_switches;
    QList<TOccurrences> m_parameters;
    QSet<QString> m_givenNames;
    QStringList m_repeatedTagless;
};

TCommandLineParser::TPass::TPass(TCommandLineParser& parser)
    : m_parser(parser), m_arguments(parser.m_arguments), m_options(parser.m_options)
{
    // Runs before the built-in switches are added, so a table with its own "help" or "h" is not
    // logged as a duplicate of them.
    CheckDeclarations(m_options);
    std::ranges::copy_if(m_options, std::back_inserter(m_pendingTagless),
                         [](const TCommandLineOption& option) { return option.kind == eOptionTagless; });
    // Added at the end, where the backward search in TakeOption meets them first: with help
    // enabled, "-h" means help even if the table declares that letter.
    if (parser.m_helpEnabled)
        m_options.append(kHelpSwitch);
    if (parser.m_versionEnabled)
        m_options.append(kVersionSwitch);
}

// Help and version come before the check for mandatory options, so "--help" alone works for a
// program that requires a parameter.
ECommandLineResults TCommandLineParser::TPass::Run(int first)
{
    if (!Scan(first))
        return eCommandLineError;
    if (PrintBuiltIn())
        return eCommandLineStop;
    if (!CheckMandatory() || !ReportSwitches())
        return eCommandLineError;
    if (const ECommandLineResults result = ReportParameters(); EndsCommandLine(result))
        return result;

    if (!m_repeatedTagless.isEmpty())
        emit m_parser.signalAllTaglessParameterFound(m_repeatedTagless);
    emit m_parser.signalEndSuccessfulParsing();
    return eCommandLineContinue;
}

bool TCommandLineParser::TPass::Scan(int first)
{
    // A negative start counts as 0. TakeOption gets the index by reference and advances it when it
    // also uses up the next token.
    for (int i = std::max(first, 0); i < m_arguments.size(); ++i) {
        if (!(TOptionToken::IsOption(m_arguments[i]) ? TakeOption(i) : TakeTagless(m_arguments[i])))
            return false;
    }
    return true;
}

bool TCommandLineParser::TPass::TakeTagless(const QString& token)
{
    if (m_pendingTagless.isEmpty()) {
        LOG_NO_GO_ZONE_ONCE();
        return Fail(tr("Unknown parameter: \"%1\"").arg(token));
    }

    TCommandLineOption& option = m_pendingTagless.first();
    // A repeatable option stays first in the list, so its mandatory flag is cleared once a value
    // has come; CheckMandatory would otherwise report it as missing.
    option.flags &= ~kOptionMandatory;
    emit m_parser.signalTaglessParameterFound(option.longName, token);
    if (option.IsRepeatable())
        m_repeatedTagless.append(token);
    else
        m_pendingTagless.removeFirst();
    return true;
}

bool TCommandLineParser::TPass::TakeOption(int& index)
{
    const QString& text = m_arguments[index];
    TOptionToken token(text);

    // Searched from the end: a later declaration of a name hides an earlier one.
    const auto option =
        std::find_if(m_options.crbegin(), m_options.crend(), [&](const auto& known) { return token.Names(known); });
    if (option == m_options.crend()) {
        LOG_NO_GO_ZONE_ONCE();
        return Fail(tr("Unknown option: \"%1\"").arg(text));
    }

    if (option->kind != eOptionSwitch && !token.hasValue) {
        // A next token that begins with a dash is not taken as a value: "-n -5" fails, while
        // "-n=-5" passes.
        if (index + 1 >= m_arguments.size() || TOptionToken::IsOption(m_arguments[index + 1])) {
            LOG_NO_GO_ZONE_ONCE();
            return Fail(tr("Parameter \"%1\" needs a value").arg(text));
        }
        token.value = m_arguments[++index];
    }

    QList<TOccurrences>& found = option->kind == eOptionSwitch ? m_switches : m_parameters;
    auto entry = std::ranges::find(found, option->longName, &TOccurrences::longName);
    if (entry == found.end())
        entry = found.insert(entry, {option->longName, {}});
    // The last value wins for an option that is not repeatable: "--level=1 --level=2" keeps "2",
    // in the place of the first occurrence. Likewise a repeated switch counts once.
    if (!option->IsRepeatable())
        entry->values.clear();
    entry->values.append(token.value);
    m_givenNames.insert(option->longName);
    return true;
}

bool TCommandLineParser::TPass::PrintBuiltIn() const
{
    for (const TOccurrences& given : m_switches) {
        QString text;
        // The first argument exists here, since a switch was found among the arguments; its base
        // name stands for the program in the help text.
        if (m_parser.m_helpEnabled && given.longName == kHelpSwitch.longName)
            text = MakeCommandLineHelp(QFileInfo(m_arguments.first()).baseName(), m_parser.m_options);
        else if (m_parser.m_versionEnabled && given.longName == kVersionSwitch.longName)
            text = VersionText();
        else
            continue;
        std::fputs(text.toLocal8Bit().constData(), stderr);
        return true;
    }
    return false;
}

bool TCommandLineParser::TPass::CheckMandatory()
{
    // Whatever is still pending and mandatory has received no token.
    for (const TCommandLineOption& option : std::as_const(m_pendingTagless)) {
        if (option.IsMandatory()) {
            LOG_NO_GO_ZONE_ONCE();
            return Fail(tr("Mandatory parameter \"%1\" is missing").arg(option.longName));
        }
    }

    const TCommandLineOption* missing = nullptr;
    for (const TCommandLineOption& option : std::as_const(m_options)) {
        if (option.kind == eOptionTagless || !option.IsMandatory() || m_givenNames.contains(option.longName))
            continue;
        // Of several missing options one is reported, the one with the lowest short letter: with
        // "b" and "a" missing it is "a". An option without a letter sorts before both.
        if (!missing || option.shortLetter < missing->shortLetter)
            missing = &option;
    }
    if (!missing)
        return true;

    LOG_NO_GO_ZONE_ONCE();
    const bool isSwitch = missing->kind == eOptionSwitch;
    return Fail((isSwitch ? tr("Switch %1 is mandatory") : tr("Parameter %1 is mandatory")).arg(missing->longName));
}

bool TCommandLineParser::TPass::ReportSwitches()
{
    for (const TOccurrences& given : std::as_const(m_switches)) {
        for (int i = 0; i < given.values.size(); ++i) {
            ECommandLineResults result = eCommandLineContinue;
            // The handler answers through a pointer to a local variable, so it must be connected
            // directly; a queued call would come after the variable is gone.
            emit m_parser.signalSwitchFound(given.longName, &result);
            if (result == eCommandLineError) {
                LOG_NO_GO_ZONE_ONCE();
                return Fail(tr("Parse error with %1").arg(given.longName));
            }
        }
    }
    return true;
}

ECommandLineResults TCommandLineParser::TPass::ReportParameters()
{
    for (const TOccurrences& given : std::as_const(m_parameters)) {
        for (const QString& value : given.values) {
            ECommandLineResults result = eCommandLineContinue;
            emit m_parser.signalParameterFound(given.longName, value, &result);
            if (result == eCommandLineError) {
                LOG_NO_GO_ZONE_ONCE();
                Fail(tr("Parse error with %1").arg(value));
            }
            // A result that ends the command line leaves the remaining values unsignalled and
            // becomes the result of the whole parse.
            if (EndsCommandLine(result))
                return result;
        }
    }
    return eCommandLineContinue;
}

// Returns false in every case, so that a caller can report and give up in one statement.
bool TCommandLineParser::TPass::Fail(const QString& error)
{
    emit m_parser.signalParseError(error);
    return false;
}

TCommandLineParser::TCommandLineParser(const QStringList& arguments, QObject* parent)
    : QObject(parent), m_arguments(arguments)
{
}

void TCommandLineParser::SetOptions(const TCommandLineOptionDef* table)
{
    m_options = ReadCommandLineOptions(table);
}

ECommandLineResults TCommandLineParser::parse(int first)
{
    const TLogScope scope(LogCategoryCommandLine(), "TCommandLineParser::parse");
    qCInfo(LogCategoryCommandLine) << "Arguments" << m_arguments;
    // Emitted before the pass copies the options, so a handler can still call SetOptions for this
    // parse.
    emit signalStartParsing();
    return TPass(*this).Run(first);
}
