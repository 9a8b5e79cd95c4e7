#pragma once

#include <QStringList>

// A command line travels as one text of quoted arguments, separated by blanks. A quotation mark inside an argument
// is doubled.

void AppendCommandLineArgument(QString& commandLine, const QString& argument);

/// The quoted parts of the text. What lies between them, empty parts and an unclosed part are dropped.
QStringList SplitQuotedArguments(const QString& commandLine);
