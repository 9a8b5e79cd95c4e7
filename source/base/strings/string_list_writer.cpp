/*
 * Stores written blocks as list entries: writeData drops trailing characters below the space,
 * skips blocks left empty and still reports the full length as written.
 */
#include "base/strings/string_list_writer.h"

TStringListWriter::TStringListWriter(int reserve)
{
    entries.reserve(reserve);
    QIODevice::open(WriteOnly | Append);
}

qint64 TStringListWriter::readData(char*, qint64)
{
    return -1;
}

qint64 TStringListWriter::writeData(const char* data, qint64 length)
{
    int kept = static_cast<int>(length);
    while (kept > 0 && static_cast<unsigned char>(data[kept - 1]) < ' ')
        --kept;
    if (kept > 0)
        entries.append(QString::fromUtf8(data, kept));
    return length;
}
