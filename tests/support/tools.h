#pragma once

#include <QByteArray>
#include <QStringList>

struct TToolResult {
    int exitCode = -1; ///< -1 when the program could not start, crashed or did not end.
    QByteArray output;
    QByteArray errors;
};

/// Runs another program, such as sox or ffmpeg, to its end.
TToolResult RunTool(const QString& program, const QStringList& arguments, const QByteArray& input = {});
