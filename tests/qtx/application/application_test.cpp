/*
 * Exercises the application object: its count of open files, warnings raised on worker threads,
 * waiting on a condition, quitting, and the screen helpers. Results that arrive through the event
 * loop are awaited with WaitUntil. Quitting can't be reversed within a process, so that test runs
 * in a child process and reports through its exit code.
 */
#include "base/core/exception.h"
#include "base/files/file_types.h"
#include "base/threads/master_timer.h"
#include "qtx/application/probe_application.h"
#include "qtx/application/run_modes.h"
#include "qtx/application/screens.h"
#include "qtx/application/waiting.h"
#include "qtx/tool/html/html_text.h"
#include "support/printers.h"
#include "support/waiting.h"

#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>
#include <unistd.h>

namespace {

TEST(Application, CountsOpenFiles)
{
    TApplication& application = *TApplication::GetInstance();
    application.NotifyOpenedFile("/a.wav", kFileRead);
    application.NotifyOpenedFile("/a.wav", kFileReadWrite);
    EXPECT_TRUE(application.IsFileOpenForWriting("/a.wav"));
    EXPECT_FALSE(application.IsFileOpen("/A.wav"));

    application.NotifyClosedFile("/a.wav", kFileReadWrite);
    // Opens are counted by mode: closing the read-write one leaves the plain read open.
    EXPECT_TRUE(application.IsFileOpen("/a.wav"));
    EXPECT_FALSE(application.IsFileOpenForWriting("/a.wav"));

    application.NotifyClosedFile("/a.wav", kFileRead);
    // One close more than there were opens must leave the file simply not open.
    application.NotifyClosedFile("/a.wav", kFileRead);
    EXPECT_FALSE(application.IsFileOpen("/a.wav"));
}

TEST(Application, AWorkersWarningGoesToTheWarningLogOrElseToABox)
{
    TProbeApplication& application = TProbeApplication::Get();
    // The main thread is blocked in join, so the worker must hand its warning over without waiting
    // for the main thread; otherwise neither would go on.
    const auto warn = [](const QString& text) { std::thread([&] { TException::ThrowUnless(true, text); }).join(); };
    application.SetWarnLogId(7);
    warn("");
    warn("Disk full");
    // The id is reset before the wait, yet the line is expected under 7: the log is chosen when
    // the warning is raised. The empty warning leaves no line.
    application.SetWarnLogId(0);
    ASSERT_TRUE(WaitUntil([&] { return !application.logLines.isEmpty(); }));
    EXPECT_EQ(application.logLines, QStringList("7/2/Disk full\n"));

    QString shown;
    QTimer reader;
    // A modal box runs its own event loop, in which this timer still fires, so it can read and
    // close the box.
    reader.callOnTimeout([&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = HtmlToPlainText(box->text());
            box->accept();
        }
    });
    reader.start(5);
    warn("No disc");
    EXPECT_TRUE(WaitUntil([&] { return shown.startsWith("No disc"); }));
}

TEST(Application, WaitsUntilTheConditionHasStayedTrue)
{
    int evaluations = 0;
    // The results run false, true, false, true. A wait that ended at the first true would stop
    // after two evaluations.
    WaitsUntil(16, [&] { return ++evaluations != 1 && evaluations != 3; });
    EXPECT_GE(evaluations, 4);
}

void QuitWithoutUser()
{
    TGuiApplication& application = *TGuiApplication::GetInstance();
    QString notices;
    const auto note = [&] { notices += application.IsIrreversiblyQuitting() ? u'q' : u'-'; };
    for (const auto signal :
         {&TApplication::signalAboutToQuit_0, &TApplication::signalAboutToQuit_1, &TApplication::signalAboutToQuit_2})
        QObject::connect(&application, signal, note);
    QPushButton button;
    const QSignalSpy clicks(&button, &QPushButton::clicked);

    oneShotMode = true;
    application.PostCall(&application, "_Quit");
    EXPECT_EQ(QApplication::exec(), 0);
    application.SetIrreversiblyQuitting();
    // Only the first of the three notices comes before quitting is irreversible. Setting the state
    // again after exec adds no notice.
    EXPECT_EQ(notices, "-qq");
    EXPECT_FALSE(application.GetMasterTimer().IsRunning());

    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::keyClick(&button, Qt::Key_Space);
    EXPECT_EQ(clicks.size(), 0);
    // Mouse and key events no longer reach the button, but a posted call still does and gives the
    // one click.
    application.PostCall(&button, "click", kDelay1ms);
    EXPECT_TRUE(WaitUntil([&] { return clicks.size() == 1; }));
    ::_exit(testing::Test::HasFailure());
}

TEST(Application, QuittingEndsInputButNotPostedCalls)
{
    // In this style the child starts the test program afresh instead of going on from a fork of a
    // process with threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(QuitWithoutUser(), testing::ExitedWithCode(0), "");
}

TEST(Screens, RectanglesAndReport)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // A negative index falls back to the primary screen, while one that is too large gives a null
    // rectangle.
    EXPECT_EQ(GetScreenAt(-5), screen);
    EXPECT_TRUE(GetScreenAt(99).isNull());
    EXPECT_EQ(GetScreenIndex(nullptr), -1);

    const QRect centred = GetCenteredScreenRect(nullptr, kThreeQuartersScreen);
    EXPECT_EQ(centred.size(), screen.size() * 0.75);
    EXPECT_LE((centred.center() - screen.center()).manhattanLength(), 2);
    // An unknown size choice is treated as two thirds.
    EXPECT_EQ(GetCenteredScreenRect(nullptr, 7), GetCenteredScreenRect(nullptr, kTwoThirdsScreen));

    const QStringList report = GetScreenReport(*TApplication::GetInstance());
    EXPECT_EQ(report.first(), "*** SCREEN INFO *** ");
    EXPECT_EQ(report.mid(3, 3), QStringList({"Primary Screen Index: 0 ", "HDPI Var option: true ", "*** SCREEN # 1 "}));
}

} // namespace
