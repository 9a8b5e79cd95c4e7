#pragma once

#include <QIODevice>
#include <QStringList>

/// An output device, open from the start, that collects each block of UTF-8 written to it as one entry, less its
/// trailing control characters. Put a QTextStream on it and flush after every line.
class TStringListWriter : public QIODevice {
public:
    explicit TStringListWriter(int reserve);

    QStringList entries;

protected:
    qint64 readData(char* data, qint64 maxLength) override;
    qint64 writeData(const char* data, qint64 length) override;
};
