/*
 * Builds the bodies of ID3v2.3 frames from strings and picture bytes, and compares frame ids for
 * sorting. MakeId3FrameBody chooses the layout from the frame id and passes comments on to
 * MakeId3CommentBody. Where a body has an encoding byte, it is chosen over all the strings it
 * governs and then handed to EncodeId3Text, so the byte and the text agree.
 */
#include "audio/formats/id3/id3_frame_bodies.h"

#include "audio/formats/id3/id3_tag.h"

namespace {

bool IsPlainAscii(const QString& text)
{
    for (const QChar character : text) {
        if (character.unicode() >= 0x80)
            return false;
    }
    return true;
}

// One byte governs both strings, so an accented description turns a plain value into UTF-16 as
// well.
char EncodingByte(const QString& first, const QString& second)
{
    return Id3TextNeedsUnicode(first, second) ? 1 : 0;
}

} // namespace

bool Id3TextNeedsUnicode(const QString& first, const QString& second)
{
    return !IsPlainAscii(first) || !IsPlainAscii(second);
}

QByteArray EncodeId3Text(const QString& text, int encoding)
{
    QByteArray bytes;
    // The text A becomes FF FE 41 00 00 00: mark, low byte first, two-byte terminator. Surrogate
    // pairs pass through as two units.
    if (encoding == 1) {
        bytes.append("\xFF\xFE", 2);
        for (const QChar character : text) {
            bytes.append(char(character.unicode() & 0xFF));
            bytes.append(char(character.unicode() >> 8));
        }
        bytes.append(2, '\0');
    } else if (encoding == 0) {
        bytes = text.toLatin1();
        bytes.append('\0');
    } else {
        bytes = text.toUtf8();
        bytes.append('\0');
    }
    return bytes;
}

QByteArray MakeId3PictureBody(const QByteArray& mimeType, uint8_t pictureType, const QString& description,
                              const QByteArray& image)
{
    // The encoding covers the description only; the MIME type stays single-byte text.
    const char encoding = EncodingByte(description, {});
    QByteArray body(1, encoding);
    body.append(mimeType);
    body.append('\0');
    body.append(char(pictureType));
    body.append(EncodeId3Text(description, encoding));
    body.append(image);
    return body;
}

QByteArray MakeId3CommentBody(const QString& description, const QString& text)
{
    const QString cleaned = QString(text).remove(QChar('\r')).trimmed();
    // An empty body tells the caller that there is nothing to store.
    if (cleaned.isEmpty())
        return {};
    const char encoding = EncodingByte(description, cleaned);
    QByteArray body(1, encoding);
    body.append("eng");
    body.append(EncodeId3Text(description, encoding));
    body.append(EncodeId3Text(cleaned, encoding));
    return body;
}

bool Id3FrameHasDescription(const QByteArray& id)
{
    return id == "TXXX" || id == "TCOMM" || id == "WXXX";
}

QByteArray MakeId3FrameBody(const QByteArray& id, const QString& description, const QString& value, QString* shownValue)
{
    if (shownValue)
        *shownValue = value;
    if (id == "COMM")
        return MakeId3CommentBody(description, value);
    if (id == "POPM") {
        if (value.isEmpty())
            return {};
        // Text that isn't a number counts as 0, and larger ratings are cut to 10.
        const int rating = qBound(0, value.trimmed().toInt(), 10);
        if (shownValue)
            *shownValue = QString::number(rating);
        // The body is an empty e-mail string, the rating byte and a four-byte play counter of
        // zero. The scale 0 to 10 maps to 0 to 255 with truncation, so 7 gives 178.
        return QByteArray("\0", 1) + char(rating * 255 / 10) + QByteArray(4, '\0');
    }
    QByteArray body;
    // Link frames hold a bare Latin-1 address. Only WXXX has an encoding byte, and it applies to
    // the description alone.
    if (id.startsWith('W')) {
        if (id == "WXXX") {
            const char encoding = EncodingByte(description, {});
            body.append(encoding);
            body.append(EncodeId3Text(description, encoding));
        }
        body.append(value.toLatin1());
        body.append('\0');
        return body;
    }
    const char encoding = EncodingByte(description, value);
    body.append(encoding);
    if (id == "TXXX" || id == "TCOMM")
        body.append(EncodeId3Text(description, encoding));
    body.append(EncodeId3Text(value, encoding));
    return body;
}

bool Id3FrameIdLess(const QByteArray& a, const QByteArray& b)
{
    const QList<QByteArray>& order = Id3FrameOrder();
    const int first = order.indexOf(a);
    const int second = order.indexOf(b);
    if (first >= 0 && second >= 0)
        return first < second;
    // Exactly one id is listed here, and that one goes first.
    if (first >= 0 || second >= 0)
        return first >= 0;
    return a < b;
}
