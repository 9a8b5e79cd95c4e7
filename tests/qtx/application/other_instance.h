#pragma once

#include <QProcess>

/// This executable started again as a whole run of the program, which carries out a list of steps (see main.cpp).
class TOtherInstance {
public:
    /// Without a settings root the instance shares the settings folder of this process.
    explicit TOtherInstance(const QStringList& steps, const QString& settingsRoot = {});
    ~TOtherInstance();

    /// For the step "wait": returns once the instance has got there.
    void WaitUntilWaiting();
    /// Lets the instance go on to its end, and returns what it printed.
    QString Finish();

private:
    QProcess m_process;
    QByteArray m_output;
};

inline constexpr char kOtherInstanceSwitch[] = "--other-instance";
