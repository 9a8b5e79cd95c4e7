/*
 * Takes a process's command line from raw arguments to its effect. preProcessCommandLine collects
 * the arguments into the pending command line and then either hands it to the instance already
 * running or parses it in an early pass, after which the line is pending again. The parser's
 * signals drive the handlers, which ask IsEarly what to act on: layout and test options count in
 * the early pass, quitting and opening from the sequencer only later. Each parse begins by
 * clearing the state that the handlers share.
 */
#include "app/command_line/product_command_line.h"
#include "app/sonarix_application.h"

#include "base/files/file.h"
#include "base/logging/log.h"
#include "qtx/application/command_line/command_line_option.h"
#include "qtx/application/command_line/command_line_parser.h"
#include "qtx/application/command_line/command_line_text.h"
#include "qtx/application/run_modes.h"
#include "qtx/application/single_instance/local_peer.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/tool/html/html_text.h"
#include "qtx/windows/app_main_window.h"

#include <QDir>

#include <cstdio>

namespace {

constexpr int kHandOverTimeoutMs = 10000;
constexpr char kRevisionsDebugSwitch[] = "-NSDocumentRevisionsDebugMode";

// True while preProcessCommandLine runs its own parse. The handlers use it to tell that pass from
// later ones.
bool IsEarly()
{
    return TGuiApplication::GetInstance()->State().earlyCommandLine;
}

void PrintToConsole(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

/// The arguments that make up this process's command line: the program's own path and the switches that only
/// the start-up driver or the system read are left out, and relative file names are made absolute, because the
/// command line may be carried out by an instance with another current folder.
QStringList CollectCommandLineArguments(const QStringList& arguments)
{
    QStringList kept;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument.isEmpty())
            continue;
        qCInfo(LogCategoryCommandLine).noquote() << QString::asprintf("arg(%d) -> %s", i, argument.toUtf8().data());
        if (argument == "--oneShot")
            continue;
        if (argument == kRevisionsDebugSwitch) {
            // The value of this switch is the next argument, so "-NSDocumentRevisionsDebugMode
            // YES" is dropped as a pair.
            ++i;
            continue;
        }
        kept.append(argument);
    }
    return MakeFileArgumentsAbsolute(kept, kProductCommandLineOptions, ProductFileParameters());
}

// Any unknown word counts as normal, 0, so a wrong priority is not an error, unlike a wrong
// command.
int ServicePriorityOf(const QString& value)
{
    if (value.compare("low", Qt::CaseInsensitive) == 0)
        return 1;
    if (value.compare("lowest", Qt::CaseInsensitive) == 0)
        return 2;
    return 0;
}

// The index plus one leaves 0 free for "no such command": "pause" is at index 1 and gives 2. The
// caller turns 0 into a parse error.
int ServiceCommandOf(const QString& value)
{
    const QStringList commands = {"start", "pause", "stop"};
    for (int i = 0; i < commands.size(); ++i)
        if (value.compare(commands[i], Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

// The parent folder is made first; when that fails, no status is written and nothing is reported.
void WriteNoInstanceStatus(const TFileName& statusFile)
{
    if (!TFile::CreateFolder(statusFile.GetParent(), false))
        return;
    TFile::WriteTextLines(statusFile, {QString("Status: no instance of %1 is running").arg("Sonarix Zenit")}, false);
}

} // namespace

// The result tells whether start-up goes on, stops quietly or has failed. A process that finds
// another instance running leaves through HandOverCommandLine and does no early parse.
ECommandLineResults TSonarixApplication::preProcessCommandLine(const QStringList& extraArguments)
{
    qCInfo(LogCategoryCommandLine) << "preProcessCommandLine";
    const QStringList arguments = QCoreApplication::arguments() + extraArguments;
    qCInfo(LogCategoryCommandLine).noquote() << QString::asprintf("%d arguments", int(arguments.size()));
    for (const QString& argument : CollectCommandLineArguments(arguments)) {
        // Each argument is added to whatever is already pending and does not replace it.
        QString commandLine = GetPendingCommandLine();
        AppendCommandLineArgument(commandLine, argument);
        SetPendingCommandLine(commandLine);
    }
    // This must come before the parse so that a switch can still override it: with resetFactLay
    // the code goes from 0 to 4 and then to 5. With no arguments it stays 0 and the stored
    // procedure applies.
    if (!GetPendingCommandLine().isEmpty() && commandLineStartupSetup == kStartupSetupStored)
        commandLineStartupSetup = kStartupSetupDefaultLayout;

    if (GetPeer().isSecondInstance())
        return HandOverCommandLine();

    qCInfo(LogCategoryCommandLine) << "No Sonarix already running";
    // The flag must cover exactly this parse. If it stayed set, later command lines could neither
    // quit the program nor open a file from the sequencer.
    State().earlyCommandLine = true;
    // The line is kept and put back because the early pass leaves part of the work undone: "quit"
    // and "cxex", for example, are passed over until a later pass.
    const QString commandLine = GetPendingCommandLine();
    const ECommandLineResults result = _processPendingCommandLine();
    SetPendingCommandLine(commandLine);
    State().earlyCommandLine = false;
    // The main window's choice of start-up procedure takes what the command line asked for over the stored one.
    TAppMainWindow::CommandLineStartupOpcode() = commandLineStartupSetup;
    // While the early pass runs, _onCommandLineParseError opens no message box and only keeps the
    // text, so it is printed here.
    if (result == eCommandLineError)
        PrintToConsole(m_lastCommandLineError);
    return result;
}

// Decides what a second process does. It goes on in one-shot mode or when the user agrees to
// another instance, fails when the running instance does not take the message, and otherwise stops
// because its work is done.
ECommandLineResults TSonarixApplication::HandOverCommandLine()
{
    const QString& commandLine = GetPendingCommandLine();
    qCInfo(LogCategoryCommandLine) << "Sonarix instance already running";
    qCInfo(LogCategoryCommandLine) << "Message to forward:" << commandLine;
    // A one-shot process keeps its command line to itself and sends nothing.
    if (oneShotMode) {
        qCInfo(LogCategoryCommandLine) << "New Sonarix instance starting...";
        return eCommandLineContinue;
    }
    // A service process without arguments has nothing to pass on, so it goes straight to the stop
    // below, without a message or a question.
    if (!(serviceMode && commandLine.isEmpty())) {
        qCInfo(LogCategoryCommandLine) << "Message to send" << commandLine;
        if (!sendMessage(commandLine, kHandOverTimeoutMs)) {
            // The user started this process to have something done; saying nothing would hide that it was not.
            qCInfo(LogCategoryCommandLine) << "Message could NOT be sent";
            PrintToConsole(tr("The running instance of %1 did not take the command line.").arg("Sonarix Zenit"));
            return eCommandLineError;
        }
        qCInfo(LogCategoryCommandLine) << "Message sent";
        // The question comes only after a start without arguments, when the user may have wanted a
        // second window. A start with arguments has been served by the message and ends here. Any
        // answer but Ok also leads to the stop.
        if (RunsWithUserInterface() && CanMulti() && commandLine.isEmpty()) {
            const QString question = tr("An instance of $APP_NAME$ is already running. Are you sure you want to "
                                        "launch another instance?");
            if (AskQuestion(question, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) == QMessageBox::Ok) {
                qCInfo(LogCategoryCommandLine) << "New Sonarix instance starting...";
                return eCommandLineContinue;
            }
        }
    }
    qCInfo(LogCategoryCommandLine) << "Exiting Sonarix now";
    return eCommandLineStop;
}

// Called for each command line to parse. No tokens means nothing to do, and the parser's signals
// are then not sent, so the state of the last parse stays as it is.
ECommandLineResults TSonarixApplication::interpretCommandLineTokens(const QStringList& tokens)
{
    qCInfo(LogCategoryCommandLine) << "TSonarixApplication::interpretCommandLineTokens" << tokens;
    if (tokens.isEmpty())
        return eCommandLineContinue;
    // The parser is made and connected once and then reused with new arguments. Connecting on
    // every call would run each handler several times for one option.
    if (!m_commandLineParser) {
        m_commandLineParser = new TCommandLineParser(tokens, this);
        m_commandLineParser->SetOptions(kProductCommandLineOptions);
        m_commandLineParser->SetHelpEnabled(false);
        m_commandLineParser->SetVersionEnabled(false);
        TCommandLineParser* parser = m_commandLineParser;
        connect(parser, &TCommandLineParser::signalStartParsing, this,
                &TSonarixApplication::_onStartParsingCommandLine);
        connect(parser, &TCommandLineParser::signalEndSuccessfulParsing, this,
                &TSonarixApplication::_onCommandLineSuccessfulParsingEnd);
        connect(parser, &TCommandLineParser::signalSwitchFound, this, &TSonarixApplication::_commandLineSwitchFound);
        connect(parser, &TCommandLineParser::signalParameterFound, this,
                &TSonarixApplication::_commandLineParameterFound);
        connect(parser, &TCommandLineParser::signalTaglessParameterFound, this,
                &TSonarixApplication::_onCommandLineTaglessParameterFound);
        connect(parser, &TCommandLineParser::signalAllTaglessParameterFound, this,
                &TSonarixApplication::_onAllCommandLineTaglessParameterFound);
        connect(parser, &TCommandLineParser::signalParseError, this, &TSonarixApplication::_onCommandLineParseError);
    }
    m_commandLineParser->SetArguments(tokens);
    return m_commandLineParser->parse(0);
}

void TSonarixApplication::_onStartParsingCommandLine()
{
    qCInfo(LogCategoryCommandLine) << "_onStartParsingCommandLine";
    // A parse that failed never reached _onCommandLineSuccessfulParsingEnd, so its leftovers must
    // be cleared before the next one.
    PendingServiceValues().Reset();
    m_sequencerContext = false;
    m_lastCommandLineError.clear();
}

// The two passes know different switches. The early one only records settings for start-up, the
// later one acts on the running program; a switch that belongs to the other pass is ignored.
void TSonarixApplication::_commandLineSwitchFound(const QString& name, ECommandLineResults*)
{
    const bool early = IsEarly();
    qCInfo(LogCategoryCommandLine) << "_commandLineSwitchFound"
                                   << "Early" << early << name;
    TIntegrationTestOptions& tests = IntegrationTestOptions();
    if (early) {
        // When both layout switches are given, the one found last wins.
        if (name == "resetFactLay")
            commandLineStartupSetup = kStartupSetupFactoryLayout;
        else if (name == "resetDefLay")
            commandLineStartupSetup = kStartupSetupDefaultLayout;
        else if (name == "silentTesting")
            tests.silentTesting = true;
        else if (name == "profilerContext")
            tests.profilerContext = true;
        else if (name == "noTestUi")
            tests.testUserInterface = false;
        return;
    }
    // Only a mark: _onAllCommandLineTaglessParameterFound reads it when the plain arguments
    // arrive, so the switch has to be reported before them.
    if (name == "cxex")
        m_sequencerContext = true;
    else if (name == "quit")
        QuitApplication();
}

// The service command, priority and status are handled in both passes, the options further down
// only in the early one. A handler leaves the result alone unless the parse is to end in a stop or
// an error.
void TSonarixApplication::_commandLineParameterFound(const QString& name, const QVariant& variant,
                                                     ECommandLineResults* result)
{
    const bool early = IsEarly();
    const QString value = variant.toString();
    qCInfo(LogCategoryCommandLine) << "_commandLineParameterFound"
                                   << "Early" << early << name << value;
    TPendingServiceValues& pending = PendingServiceValues();
    if (name == "serviceCommand") {
        pending.command = ServiceCommandOf(value);
        if (pending.command == 0)
            *result = eCommandLineError;
        return;
    }
    if (name == "servicePriority") {
        pending.priority = ServicePriorityOf(value);
        return;
    }
    // A request for the status never leads to a normal start: the result is a stop in either pass.
    if (name == "serviceStatus") {
        const TFileName statusFile(value);
        if (early) {
            // With no other instance there is nobody to ask, so the file itself says that none is
            // running.
            if (!GetPeer().isSecondInstance())
                WriteNoInstanceStatus(statusFile);
        } else {
            // TODO(batch): let the TWatchFolderEngine, when it exists, write its status into statusFile.
        }
        *result = eCommandLineStop;
        return;
    }
    if (name == "protocol-uri") {
        // TODO(publishing): hand the value to the protocol-address dispatcher of the network services.
        return;
    }
    // Nothing below applies to a later pass, so a command line parsed while the program runs can't
    // change its test options or layout preset.
    if (!early)
        return;

    TIntegrationTestOptions& tests = IntegrationTestOptions();
    if (name == "serviceLaunch") {
        // Only "alone" is accepted, in upper or lower case; any other word is an error.
        if (value.compare("alone", Qt::CaseInsensitive) == 0)
            pending.launchMode = 2;
        else
            *result = eCommandLineError;
    } else if (name == "servicePreset") {
        pending.preset = value;
    } else if (name == "serviceSettingPath") {
        pending.settingPath = value;
    } else if (name == "persistentTestLogging") {
        tests.persistentTestLogging = true;
    } else if (name == "quitAfterTesting") {
        // Any other word leaves the setting as it was, which is kNoQuit unless an earlier option
        // changed it.
        const QString word = value.toLower();
        if (word == "always")
            tests.quitAfterTesting = TIntegrationTestOptions::kQuitAlways;
        else if (word == "ifsuccess")
            tests.quitAfterTesting = TIntegrationTestOptions::kQuitIfSuccess;
    } else if (name == "test") {
        tests.tests.append(value);
    } else if (name == "testingSource") {
        tests.testingSource = TFileName(value);
    } else if (name == "testingDest") {
        tests.testingDestination = TFileName(value);
    } else if (name == "@test") {
        // Lines from the file join the same list as the "test" options, in the order in which the
        // options are found. Blank lines are left out.
        for (const QString& line : TFile::ReadTextLines(TFileName(value)))
            if (!line.trimmed().isEmpty())
                tests.tests.append(line);
    } else if (name == "layout") {
        commandLineLayoutPreset = value;
    }
}

// Only logs, because the plain arguments are acted on together once all of them are known.
void TSonarixApplication::_onCommandLineTaglessParameterFound(const QString& name, const QVariant& value)
{
    qCInfo(LogCategoryCommandLine) << "_onCommandLineTaglessParameterFound" << name << value.toString();
}

// Plain arguments normally go to the base class. After "cxex" in a later pass only the first is
// used, and it goes to _OpenFromSequencer.
void TSonarixApplication::_onAllCommandLineTaglessParameterFound(const QStringList& strings)
{
    qCInfo(LogCategoryCommandLine) << "_onAllCommandLineTaglessParameterFound"
                                   << "Corvino Context:" << m_sequencerContext << strings;
    if (!IsEarly() && m_sequencerContext) {
        // Even without a file the method returns, so the base class does not see a command line
        // that came with "cxex".
        if (!strings.isEmpty())
            _OpenFromSequencer(strings.first());
        return;
    }
    // The class must be named here: the plain call would reach this class's own method and parse
    // the same arguments once more.
    TGuiApplication::interpretCommandLineTokens(strings);
}

void TSonarixApplication::_onCommandLineSuccessfulParsingEnd()
{
    qCInfo(LogCategoryCommandLine) << "_onCommandLineSuccessfulParsingEnd"
                                   << "Early" << IsEarly();
    TPendingServiceValues& pending = PendingServiceValues();
    // TODO(batch): in the early pass, load the watch-folder service preset from pending.preset, make
    // pending.launchMode the "ServiceMode" of the watch-folder control and pending.settingPath the service's
    // settings path; in either pass store a changed pending.priority as its "ServicePriority" (then
    // UpdateSystemPriority, which changes nothing on this system) and run pending.command on the TWatchFolderEngine.
    pending.Reset();
    // Cleared here as well as at the start of a parse, so the mark does not outlast the command
    // line that set it.
    m_sequencerContext = false;
}

// The text is kept in both passes. In the early one preProcessCommandLine prints it; later the
// user gets a message box.
void TSonarixApplication::_onCommandLineParseError(const QString& text)
{
    m_lastCommandLineError = text;
    if (IsEarly())
        return;
    // The message is HTML and the error text may quote what the user typed, so a "<" in it has to
    // be escaped to show up.
    ShowWarningMessage(MakeBoldHtml(tr("Command line error")) + "<br><br>" + text.toHtmlEscaped());
}
