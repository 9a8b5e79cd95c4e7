/*
 * Splits a text into rows and fields in one pass over its characters. The field and row being
 * built are moved out when a separator or line end closes them, and the quoted state decides
 * whether these characters count as content.
 */
#include "base/files/delimited_file.h"

#include "base/files/file.h"

#include <QTextStream>

namespace {

bool EndsField(const QString& text, int index, QChar separator)
{
    return index >= text.size() || text[index] == separator || text[index] == '\n' || text[index] == '\r';
}

} // namespace

QList<QStringList> ReadDelimitedFile(const TFileName& path, QChar separator)
{
    QTextStream stream(TFile::LoadBytes(path));
    stream.setCodec("UTF-8");
    const QString text = stream.readAll().replace("\r\n", "\n");

    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    bool rowEnded = false;
    for (int index = 0; index < text.size(); ++index) {
        const QChar character = text[index];
        const bool endsRow = !quoted && (character == '\n' || character == '\r');
        if (endsRow) {
            // Further line ends directly after the first add nothing, so blank lines between rows
            // are skipped.
            if (!rowEnded)
                rows.append(std::exchange(row, {}) << std::exchange(field, {}));
        } else if (character == '"') {
            // Two quotes that make up a whole field enclose nothing; three begin a quoted field with a quote.
            const bool doubled = text.midRef(index + 1).startsWith('"');
            // The field """a""" opens with its first quote, takes the next two as one, and yields
            // "a" with quotes. EndsField comes first because it also covers the end of the text,
            // where index + 2 must not be read.
            const bool opensField =
                !quoted && field.isEmpty() && (EndsField(text, index + 2, separator) || text[index + 2] == '"');
            if (doubled && !opensField)
                field += text[++index];
            else
                quoted = !quoted;
        } else if (character == separator && !quoted) {
            row.append(std::exchange(field, {}));
        } else {
            field += character;
        }
        rowEnded = endsRow;
    }

    if (!field.isEmpty())
        row.append(field);
    if (!row.isEmpty())
        rows.append(row);
    return rows;
}
