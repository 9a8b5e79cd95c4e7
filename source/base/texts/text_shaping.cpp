/*
 * Shortens, limits and recases QStrings and appends running numbers to them.
 */
#include "base/texts/text_shaping.h"

#include "base/strings/tstring.h"
#include "base/texts/text_constants.h"

#include <algorithm>

QString ElideQStringMiddle(const QString& text, int maxLength)
{
    if (text.size() <= maxLength)
        return text;
    // Rounds down, so a limit of 9 keeps four characters at each end; a negative limit leaves just
    // the dots.
    const int half = std::max(maxLength / 2, 0);
    return text.left(half) + kEllipsis + text.right(half);
}

QByteArray QStringToUtf8Limited(const QString& text, int maxBytes)
{
    const QByteArray bytes = text.toUtf8();
    const auto continuesACharacter = [&](int index) { return index < bytes.size() && (bytes[index] & 0xC0) == 0x80; };

    int length = std::max(maxBytes, 0);
    // Moves a cut inside a character back to its first byte: "aé" is three bytes, so a limit of 2
    // falls on the last one and leaves "a".
    while (length > 0 && continuesACharacter(length))
        --length;
    return bytes.left(length);
}

void SetQStringCase(QString& text, EQStringCase style)
{
    switch (style) {
    case EQStringCase::Lower: text = text.toLower(); break;
    case EQStringCase::Upper: text = text.toUpper(); break;
    case EQStringCase::Sentence: text = text.left(1).toUpper() + text.mid(1).toLower(); break;
    }
}

void AppendNumberToQString(QString& text, int value, int maxValue, const char* format, bool atStart)
{
    TWString number;
    number.AddNumber(value, maxValue, format, atStart);
    text += number.ToQString();
}
