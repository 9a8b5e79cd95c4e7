/*
 * Runs a child process to its end, feeding it the input and collecting both output streams.
 */
#include "support/tools.h"

#include <QProcess>

TToolResult RunTool(const QString& program, const QStringList& arguments, const QByteArray& input)
{
    constexpr int limitMs = 180'000;
    QProcess process;
    process.start(program, arguments);
    process.write(input);
    // Gives the program end of file; one that reads its input to the end would otherwise wait
    // until the limit.
    process.closeWriteChannel();
    const bool ended = process.waitForFinished(limitMs) && process.exitStatus() == QProcess::NormalExit;
    return {ended ? process.exitCode() : -1, process.readAllStandardOutput(), process.readAllStandardError()};
}
