#pragma once

#include <QByteArray>
#include <QString>

#include <ostream>

// Lets GoogleTest show toolkit texts in its failure messages.

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << '"' << bytes.left(400).toPercentEncoding(" /:,<>=").toStdString() << '"';
}
