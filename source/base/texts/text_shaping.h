#pragma once

#include <QString>

enum class EQStringCase : int { Lower = 0, Upper = 1, Sentence = 2 };

/// A text longer than `maxLength` keeps half of that at each end, with "..." in between.
QString ElideQStringMiddle(const QString& text, int maxLength);

/// As many whole characters from the start as fit into `maxBytes` of UTF-8.
QByteArray QStringToUtf8Limited(const QString& text, int maxBytes);

void SetQStringCase(QString& text, EQStringCase style);

/// Appends a running number as TString::AddNumber writes it.
void AppendNumberToQString(QString& text, int value, int maxValue, const char* format = nullptr, bool atStart = false);
