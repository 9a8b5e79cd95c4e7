#pragma once

#include "qtx/application/command_line/command_line_option.h"
#include "qtx/application/command_line/command_line_results.h"

#include <QObject>
#include <QVariant>

/// Turns command-line tokens into signals: the tagless arguments as they are met, then the switches, then the
/// parameters. Handlers answer through a pointer, so they must be connected directly. Parses are independent.
class TCommandLineParser : public QObject {
    Q_OBJECT

public:
    explicit TCommandLineParser(const QStringList& arguments, QObject* parent = nullptr);

    void SetOptions(const TCommandLineOptionDef* table);
    void SetArguments(const QStringList& arguments) { m_arguments = arguments; }

    /// The built-in switches "--help" and "--version" print to the standard error stream. Both start enabled.
    void SetHelpEnabled(bool enabled) { m_helpEnabled = enabled; }
    void SetVersionEnabled(bool enabled) { m_versionEnabled = enabled; }

    ECommandLineResults parse(int first);

signals:
    void signalStartParsing();
    void signalEndSuccessfulParsing();
    void signalSwitchFound(const QString& longName, ECommandLineResults* result);
    void signalParameterFound(const QString& longName, const QVariant& value, ECommandLineResults* result);
    void signalTaglessParameterFound(const QString& longName, const QVariant& value);
    void signalParseError(const QString& error);
    void signalAllTaglessParameterFound(const QStringList& strings);

private:
    class TPass;

    bool m_versionEnabled = true;
    bool m_helpEnabled = true;
    QStringList m_arguments;
    QList<TCommandLineOption> m_options;
};
