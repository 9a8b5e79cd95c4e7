/*
 * Reads, checks and corrects a musical time signature typed as two numbers. The validator and the
 * box share one way of splitting the text and the same limits, so text that the validator accepts
 * is also text that ParseSignature reads without a correction. An edit by the user is parsed again
 * at once, and the signal goes out only when nothing had to be corrected.
 */
#include "audio/widgets/time/time_signature_edit_box.h"

#include <cstdlib>

namespace {

// Blanks and the separators / : ; , all divide, and empty pieces are dropped, so "6 / 8" and "6:8"
// both give 6 and 8.
QList<QByteArray> SplitSignature(const QString& text)
{
    QList<QByteArray> parts;
    for (const QByteArray& part : text.toLatin1().split(' ')) {
        QByteArray rest = part;
        for (const char separator : QByteArrayLiteral("/:;,"))
            rest.replace(separator, ' ');
        for (const QByteArray& piece : rest.split(' ')) {
            if (!piece.isEmpty())
                parts.append(piece);
        }
    }
    return parts;
}

/// Leading blanks and a sign, then digits up to the first other character; no digits read as 0.
int ReadInteger(const QByteArray& text)
{
    return int(std::strtol(text.constData(), nullptr, 10));
}

bool IsBeatWidth(int value)
{
    return value == 2 || value == 4 || value == 8 || value == 16;
}

} // namespace

QValidator::State TTimeSignatureValidator::validate(QString& input, int&) const
{
    const QList<QByteArray> parts = SplitSignature(input);
    if (parts.size() != 2)
        return Intermediate;
    const int numerator = ReadInteger(parts[0]);
    const int denominator = ReadInteger(parts[1]);
    if (numerator < 1 || numerator > 16 || denominator > 16)
        return Invalid;
    if (IsBeatWidth(denominator)) {
        // Text such as "3 4" is rewritten to "3/4" as soon as it is complete.
        if (!input.contains('/'))
            input = TTimeSignatureEditBox::FormatSignature(numerator, denominator);
        return Acceptable;
    }
    // A 1 may still grow into 16, so 3/1 counts as unfinished, where 3/5 is refused.
    return denominator == 1 ? Intermediate : Invalid;
}

void TTimeSignatureValidator::fixup(QString& input) const
{
    int numerator = 0;
    int denominator = 0;
    if (TTimeSignatureEditBox::ParseSignature(input, numerator, denominator))
        input = TTimeSignatureEditBox::FormatSignature(numerator, denominator);
}

TTimeSignatureEditBox::TTimeSignatureEditBox(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new TTimeSignatureValidator(this));
    // textEdited reports typing but not setText, so SetSignature does not set off
    // signalNewSignature.
    connect(this, &QLineEdit::textEdited, this, &TTimeSignatureEditBox::_TextEdited);
}

void TTimeSignatureEditBox::SetSignature(int numerator, int denominator)
{
    setText(FormatSignature(numerator, denominator));
}

void TTimeSignatureEditBox::GetSignature(int& numerator, int& denominator) const
{
    ParseSignature(text(), numerator, denominator);
}

QString TTimeSignatureEditBox::FormatSignature(int numerator, int denominator)
{
    return QString("%1/%2").arg(numerator).arg(denominator);
}

bool TTimeSignatureEditBox::ParseSignature(const QString& text, int& numerator, int& denominator)
{
    const QList<QByteArray> parts = SplitSignature(text);
    bool corrected = false;
    if (parts.isEmpty()) {
        numerator = 4;
        corrected = true;
    } else {
        numerator = ReadInteger(parts[0]);
        // A numerator out of range goes to the nearer limit: 20/8 becomes 16/8 and 0/8 becomes
        // 1/8. Only a missing one becomes 4.
        if (numerator < 1 || numerator > 16) {
            numerator = numerator < 1 ? 1 : 16;
            corrected = true;
        }
    }
    // A missing denominator reads as 0, which is no beat width and so ends up as 4.
    denominator = parts.size() >= 2 ? ReadInteger(parts[1]) : 0;
    if (!IsBeatWidth(denominator)) {
        denominator = 4;
        corrected = true;
    }
    return corrected;
}

void TTimeSignatureEditBox::_TextEdited(const QString& text)
{
    int numerator = 0;
    int denominator = 0;
    if (!ParseSignature(text, numerator, denominator))
        emit signalNewSignature(numerator, denominator);
}
