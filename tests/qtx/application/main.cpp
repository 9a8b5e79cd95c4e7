/*
 * Lets one executable play two parts. Normally it runs the tests inside a TProbeApplication; with
 * kOtherInstanceSwitch as first argument it runs as a separate instance that carries out the steps
 * named after it. The instance answers through standard output, which the parent process reads.
 */
#include "qtx/application/other_instance.h"
#include "qtx/application/probe_application.h"

#include "qtx/application/settings/app_settings.h"
#include "qtx/application/single_instance/local_peer.h"
#include "support/framework/test_application.h"

#include <QDebug>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

// Flushed at once because output to a pipe is buffered: the parent would wait in vain for
// "waiting", and _exit would discard what is left.
void Print(const QString& line)
{
    std::puts(line.toUtf8().constData());
    std::fflush(stdout);
}

// Called by a timer, since a modal box blocks the step that opened it while its own event loop
// keeps timers running.
void PrintAndAcceptMessageBox()
{
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        Print("box: " + box->text());
        box->defaultButton()->click();
    }
}

void CarryOut(TProbeApplication& application, const QString& step, const QString& argument)
{
    if (step == "argument") {
        application.AppendPendingCommandLine(argument);
    } else if (step == "send") {
        Print(application.sendMessage(application.GetPendingCommandLine(), 60000) ? "acknowledged" : "not sent");
    } else if (step == "state") {
        Print(application.IsPreviousRunNotClosed() ? "after crash" : "after clean end");
    } else if (step == "language") {
        Print(application.GetLocale().name() + application.GetOpeningQuotationMark());
    } else if (step == "replacement") {
        Print(QString(TApplication::GetFileNameReplacementCharacter()));
    } else if (step == "setting") {
        Print(application.GetActiveSettings().value(argument).toString());
    } else if (step == "import") {
        application.PossiblyImportOldAppSettings({"Missing", argument}, application.GetStartupInfo().displayName);
    } else if (step == "warn") {
        qWarning().noquote() << argument;
    } else if (step == "lastErrors") {
        application.NoticeLastRunErrors();
    } else if (step == "errors") {
        application.NoticeCurrentRunErrors();
    } else if (step == "wait") {
        Print("waiting");
        // Returns when the parent closes this process's input.
        std::getchar();
    } else if (step == "abandon") {
        // _exit skips destructors and exit handlers, so apart from the exit code just the call to
        // AbandonStart sets this step apart from "crash".
        application.AbandonStart();
        ::_exit(0);
    } else if (step == "crash") {
        ::_exit(1);
    }
}

int CarryOutSteps()
{
    QTimer boxes;
    boxes.callOnTimeout(PrintAndAcceptMessageBox);
    boxes.start(5);
    // Skips the program name and the switch. The argument is everything after the first "=", so it
    // may contain that character itself: "argument=--quit" gives "argument" and "--quit".
    for (const QString& step : QCoreApplication::arguments().mid(2))
        CarryOut(TProbeApplication::Get(), step.section(u'=', 0, 0), step.section(u'=', 1));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || qstrcmp(argv[1], kOtherInstanceSwitch) != 0)
        return RunTestsIn<TProbeApplication>(argc, argv);
    return RunInApplication(argc, argv, MakeApplication<TProbeApplication>, CarryOutSteps);
}
