/*
 * Reads and writes text files as lists of lines or as one string. The writers build the full
 * content in memory and hand it to TFile::SaveFile in a single call: SaveLines ends lines with CR
 * LF and lets a TException through, while SaveQuietly turns it into false and its callers use a
 * bare LF. The WriteLines overloads for wide strings and QStringList convert their lines and end
 * in SaveLines too.
 */
#include "base/files/file.h"

#include "base/core/exception.h"
#include "base/file_names/file_name_list.h"
#include "base/files/file_image.h"
#include "base/files/system_file.h"

#include <QFile>
#include <QTextStream>

#include <algorithm>

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr int kByteOrderMarkSize = 3;

template <class T>
std::basic_string_view<T> TrimLine(std::basic_string_view<T> line, bool blanksToo)
{
    const auto isTrimmed = [&](T c) { return c == '\n' || c == '\r' || (blanksToo && (c == ' ' || c == '\t')); };
    while (!line.empty() && isTrimmed(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && isTrimmed(line.back()))
        line.remove_suffix(1);
    return line;
}

/// A CR ends a line only where no LF follows any more.
template <class T>
void SplitLines(std::basic_string_view<T> text, std::vector<TString<T>>& lines, bool trim, bool skipEmpty)
{
    lines.clear();
    const size_t lastLineFeed = text.rfind('\n');
    for (size_t start = 0; start < text.size();) {
        // Take a, CR, LF, b, CR, c: the last LF is at 2, so the first cut falls there and TrimLine
        // removes the CR left behind a. From 3 on no LF follows, so the CR at 4 ends b, and the
        // end of the text closes c.
        const bool lineFeedFollows = lastLineFeed != text.npos && lastLineFeed >= start;
        const size_t end = std::min(text.find(lineFeedFollows ? '\n' : '\r', start), text.size());
        const auto line = TrimLine(text.substr(start, end - start), trim);
        if (!line.empty() || !skipEmpty)
            lines.emplace_back(line);
        // After a final line end, start equals the size and the loop stops, so a file that ends in
        // a line feed gives no extra empty line.
        start = end + 1;
    }
}

void SaveLines(const TFileName& path, const std::vector<TAString>& lines, bool byteOrderMark)
{
    QByteArray bytes = byteOrderMark ? kByteOrderMark : "";
    for (const TAString& line : lines)
        bytes.append(line.c_str(), line.GetLength()).append("\r\n");
    // No lines still give one empty line, and the mark is dropped with the rest.
    if (lines.empty())
        bytes = "\r\n";
    TFile::SaveFile(path, bytes.constData(), bytes.size(), nullptr, false, true);
}

bool SaveQuietly(const TFileName& path, const QString& text, bool byteOrderMark)
{
    const QByteArray bytes = (byteOrderMark ? kByteOrderMark : "") + text.toUtf8();
    try {
        TFile::SaveFile(path, bytes.constData(), bytes.size());
        return true;
    } catch (const TException&) {
        return false;
    }
}

} // namespace

void TFile::ReadLines(const TFileName& path, std::vector<TAString>& lines, bool trim, bool skipEmpty)
{
    // An empty file returns before SplitLines clears the list, so lines keeps what it held.
    if (GetFileSize(path) < 1)
        return;
    TFileImage image(path, 0, true, false);
    std::string_view text(image.GetBytes().data(), image.GetBytes().size());
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMarkSize);
    SplitLines(text, lines, trim, skipEmpty);
}

void TFile::ReadLines(const TFileName& path, std::vector<TWString>& lines, bool trim, bool skipEmpty)
{
    const QByteArray bytes = LoadBytes(path);
    if (!bytes.isEmpty())
        SplitLines(TWString(bytes.constData()).View(), lines, trim, skipEmpty);
}

void TFile::ReadFileNames(const TFileName& path, TFileNameList& names)
{
    std::vector<TAString> lines;
    ReadLines(path, lines, true, true);
    for (const TAString& line : lines)
        names.Append(new TFileName(line.c_str()));
}

void TFile::WriteLines(const TFileName& path, const std::vector<TAString>& lines)
{
    const auto isBeyondAscii = [](const TAString& line) {
        // unsigned char matters: where char is signed, bytes from 0x80 up would compare as
        // negative and be missed.
        return std::ranges::any_of(line, [](unsigned char byte) { return byte >= 0x80; });
    };
    // lines[0] exists here, because any_of is true only with at least one line. A mark that the
    // first line already carries is not doubled.
    SaveLines(path, lines, std::ranges::any_of(lines, isBeyondAscii) && !lines[0].View().starts_with(kByteOrderMark));
}

void TFile::WriteLines(const TFileName& path, const std::vector<TWString>& lines)
{
    std::vector<TAString> encoded;
    for (const TWString& line : lines)
        encoded.emplace_back(line.c_str());
    SaveLines(path, encoded, false);
}

void TFile::WriteLines(const TFileName& path, const QStringList& lines)
{
    WriteLines(path, std::vector<TWString>(lines.begin(), lines.end()));
}

QStringList TFile::ReadTextLines(const TFileName& path)
{
    QFile file(path);
    QStringList lines;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return lines;
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    for (QString line; stream.readLineInto(&line);)
        lines.append(line);
    return lines;
}

QStringList TFile::ReadUtf8Lines(const TFileName& path)
{
    // split returns at least one item even for empty bytes, so last is valid below. For a, CR, LF,
    // b, LF the items are a, b and an empty one, which is dropped.
    QList<QByteArray> rawLines = LoadBytes(path).replace('\r', "").split('\n');
    if (rawLines.last().isEmpty())
        rawLines.removeLast();
    QStringList lines;
    for (const QByteArray& line : rawLines)
        lines.append(QString::fromUtf8(line.constData()));
    return lines;
}

QString TFile::ReadText(const TFileName& path)
{
    const QByteArray bytes = LoadBytes(path);
    if (bytes.isEmpty())
        return {};
    std::string_view text = bytes.constData();
    while (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMarkSize);
    return QString::fromUtf8(text.data(), int(text.size()));
}

bool TFile::WriteText(const TFileName& path, const QString& text, bool byteOrderMark)
{
    return SaveQuietly(path, QString(text).remove('\r'), byteOrderMark);
}

bool TFile::WriteTextLines(const TFileName& path, const QStringList& lines, bool byteOrderMark)
{
    // The last line gets a line feed too, a and b becoming a, LF, b, LF, while an empty list
    // writes an empty text instead of one blank line.
    return SaveQuietly(path, lines.isEmpty() ? QString() : lines.join('\n') + '\n', byteOrderMark);
}

bool TFile::SaveTextLines(const TFileName& path, const QStringList& lines, QString* errorMessage)
{
    // Only a missing folder fills the message. A failure in the write itself returns false with
    // the message empty, and without errorMessage the folder is not checked here.
    if (errorMessage) {
        errorMessage->clear();
        if (!IsFolder(SystemFile::GetFolder(path))) {
            *errorMessage =
                QFile::tr("The following file cannot be created because the destination folder does not exist:\n%1")
                    .arg(path.ToQString());
            return false;
        }
    }
    return WriteTextLines(path, lines, true);
}
