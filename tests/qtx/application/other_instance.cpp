/*
 * Starts the test program once more and follows it through its pipes. Output is collected in
 * m_output, as it may arrive in pieces, and closing the input lets a step "wait" go on. Finish
 * runs again in the destructor, so it has to bear a second call.
 */
#include "qtx/application/other_instance.h"

#include "support/waiting.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

TOtherInstance::TOtherInstance(const QStringList& steps, const QString& settingsRoot)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!settingsRoot.isEmpty())
        environment.insert("XDG_CONFIG_HOME", settingsRoot);
    m_process.setProcessEnvironment(environment);
    m_process.start(QCoreApplication::applicationFilePath(), QStringList(kOtherInstanceSwitch) + steps);
}

TOtherInstance::~TOtherInstance()
{
    Finish();
}

void TOtherInstance::WaitUntilWaiting()
{
    EXPECT_TRUE(WaitUntil([this] { return (m_output += m_process.readAllStandardOutput()).contains("waiting\n"); }));
}

QString TOtherInstance::Finish()
{
    m_process.closeWriteChannel();
    EXPECT_TRUE(WaitUntil([this] { return m_process.state() == QProcess::NotRunning; }));
    // An exit code of 1, as after "crash", is still a normal exit; death by a signal is not.
    EXPECT_EQ(m_process.exitStatus(), QProcess::NormalExit) << m_process.readAllStandardError().constData();
    m_output += m_process.readAllStandardOutput();
    return QString::fromUtf8(m_output).remove("waiting\n").trimmed();
}
