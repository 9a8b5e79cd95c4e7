/*
 * Turns raw frame bodies into display text and takes picture bodies apart. An encoding number,
 * read from a body's first byte or handed in by the caller, decides both how a terminator is
 * recognised and how the bytes are decoded. Where a frame has a description, the body is cut at
 * the description's terminator and the remainder becomes the value.
 */
#include "audio/formats/id3/id3_frame_text.h"

#include <QPixmap>

namespace {

bool IsWideEncoding(int encoding)
{
    return encoding == 1 || encoding == 2;
}

// The length of the string at the start of bytes, its terminator included, or all of them without a terminator.
int TerminatedLength(int encoding, const QByteArray& bytes)
{
    // Pairs are tested at even offsets, because two zero bytes may belong to neighbouring units:
    // 41 00 00 01 holds the little-endian units 0041 and 0100 and no terminator.
    if (IsWideEncoding(encoding)) {
        for (int i = 0; i + 1 < bytes.size(); i += 2) {
            if (bytes[i] == '\0' && bytes[i + 1] == '\0')
                return i + 2;
        }
        return bytes.size();
    }
    const int zero = bytes.indexOf('\0');
    return zero < 0 ? bytes.size() : zero + 1;
}

QByteArray UpToZero(const QByteArray& bytes)
{
    const int zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.left(zero);
}

QString DecodeUtf16(const QByteArray& units)
{
    // count ends at the first zero unit or after the last whole pair, so an odd trailing byte is
    // dropped and the reads of i + 1 below stay inside.
    int count = 0;
    while (count + 1 < units.size() && !(units[count] == '\0' && units[count + 1] == '\0'))
        count += 2;
    const auto* bytes = reinterpret_cast<const uint8_t*>(units.constData());
    bool bigEndian = false;
    int start = 0;
    if (count >= 2 && ((bytes[0] == 0xFE && bytes[1] == 0xFF) || (bytes[0] == 0xFF && bytes[1] == 0xFE))) {
        bigEndian = bytes[0] == 0xFE;
        start = 2;
    }
    QString text;
    text.reserve(int((count - start) / 2));
    for (int i = start; i < count; i += 2) {
        const char16_t unit =
            bigEndian ? char16_t(bytes[i] << 8 | bytes[i + 1]) : char16_t(bytes[i + 1] << 8 | bytes[i]);
        text.append(QChar(unit));
    }
    return text;
}

} // namespace

QString DecodeId3Text(int encoding, const QByteArray& bytes)
{
    switch (encoding) {
    case 0: return QString::fromLatin1(UpToZero(bytes));
    case 1: return DecodeUtf16(bytes);
    // The mark in front forces big-endian, which DecodeUtf16 would not assume without one; it is
    // consumed there and does not reach the text.
    case 2: return DecodeUtf16(QByteArray("\xFE\xFF", 2) + bytes);
    case 3: return QString::fromUtf8(UpToZero(bytes));
    default: return {};
    }
}

void SplitId3TerminatedText(QString& text, int encoding, const QByteArray& body, int offset, QByteArray& rest)
{
    // An offset at or past the end gives an empty text and an empty rest.
    const QByteArray start = offset < body.size() ? body.mid(offset) : QByteArray();
    const int length = TerminatedLength(encoding, start);
    text = DecodeId3Text(encoding, start.left(length));
    rest = start.mid(length);
}

QString Id3FrameText(const QByteArray& id, const QByteArray& body, QString* description)
{
    if (id.size() != 4 || body.isEmpty())
        return {};
    QString label;
    QByteArray rest;
    const int encoding = uint8_t(body[0]);
    auto storeDescription = [&] {
        if (description)
            *description = label;
    };
    if (id[0] == 'T' || id == "IPLS") {
        if (id != "TXXX")
            return DecodeId3Text(encoding, body.mid(1));
        SplitId3TerminatedText(label, encoding, body, 1, rest);
        storeDescription();
        return DecodeId3Text(encoding, rest);
    }
    if (id[0] == 'W') {
        if (id != "WXXX")
            return QString::fromLatin1(UpToZero(body));
        SplitId3TerminatedText(label, encoding, body, 1, rest);
        storeDescription();
        // The URL is Latin-1 whatever the encoding byte says; that byte applies to the description
        // alone.
        return QString::fromLatin1(UpToZero(rest));
    }
    if (id == "COMM" || id == "USLT") {
        // Offset 4 skips the encoding byte and the three language bytes.
        SplitId3TerminatedText(label, encoding, body, 4, rest);
        storeDescription();
        return DecodeId3Text(encoding, rest);
    }
    if (id == "POPM") {
        const int zero = body.indexOf('\0');
        if (zero < 0 || zero + 1 >= body.size())
            return {};
        const int rating = uint8_t(body[zero + 1]);
        if (rating == 0)
            return {};
        // Scales 1 to 255 onto 0 to 10 with rounding: 196 gives 7.69 + 0.5, cut to 8, while 12 and
        // below give 0.
        return QString::number(int(rating * 10.0 / 255.0 + 0.5));
    }
    return {};
}

QPixmap DecodeId3Picture(const QByteArray& body, int& pictureType, QString& description, QByteArray& mimeType,
                         QByteArray* imageBytes)
{
    pictureType = 0;
    description.clear();
    mimeType = UpToZero(body.mid(1));
    const int encoding = body.isEmpty() ? 0 : uint8_t(body[0]);
    // The encoding byte, the MIME type and its zero byte come first: image/png has 9 characters,
    // so the type byte is at 11. Past the end of a short body, mid returns empty arrays.
    const int typeOffset = 2 + mimeType.size();
    if (typeOffset < body.size())
        pictureType = uint8_t(body[typeOffset]);
    const QByteArray rest = body.mid(typeOffset + 1);
    const int length = TerminatedLength(encoding, rest);
    description = DecodeId3Text(encoding, rest.left(length));
    const QByteArray image = rest.mid(length);
    if (imageBytes)
        *imageBytes = image;
    QPixmap pixmap;
    pixmap.loadFromData(image);
    return pixmap;
}
