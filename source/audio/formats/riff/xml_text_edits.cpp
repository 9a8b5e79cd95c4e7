/*
 * Edits XML as plain text with regular expressions, so whatever lies outside a match keeps its
 * exact form, and fills patterns with random characters. The functions share no state.
 */
#include "audio/formats/riff/xml_text_edits.h"

#include <QRegularExpression>

void RemoveIxmlAttribute(const QByteArray& bytes, QString& text, const QString& name)
{
    if (!bytes.contains(("<NAME>" + name + "</NAME>").toUtf8()))
        return;
    // The lazy match ends at the first closing tag, so the blocks that follow survive; the dot
    // also matches line breaks.
    const QRegularExpression pattern(
        QString("<ATTR>[\\r\\n \\t]*.?<NAME>%1</NAME>.*?</ATTR>[\\r\\n\\s]*").arg(QRegularExpression::escape(name)),
        QRegularExpression::DotMatchesEverythingOption);
    text.remove(pattern);
}

QString EscapeXmlText(const QString& text)
{
    QString escaped = text;
    // The ampersand goes first, or those of the new entities would be escaped again.
    return escaped.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;");
}

void ReplaceXmlElementLine(QStringList& lines, const QString& name, const QString& value, QString& userText)
{
    if (!value.isEmpty())
        lines << QString("\t<%1>%2</%1>").arg(name, EscapeXmlText(value));
    if (userText.isEmpty())
        return;
    const QString escapedName = QRegularExpression::escape(name);
    const QRegularExpression element(QString("<%1>.*?</%1>").arg(escapedName),
                                     QRegularExpression::CaseInsensitiveOption |
                                         QRegularExpression::DotMatchesEverythingOption);
    // Also done for an empty value, so the user's text cannot bring the element back.
    userText.remove(element);
}

QByteArray GenerateRandomText(std::mt19937_64& engine, const QByteArray& pattern)
{
    static constexpr char kDigits[] = "0123456789";
    static constexpr char kUpper[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static constexpr char kLower[] = "abcdefghijklmnopqrstuvwxyz";
    static constexpr char kHex[] = "0123456789ABCDEF";
    QByteArray text = pattern;
    for (char& character : text) {
        const char* alphabet = nullptr;
        uint64_t size = 0;
        switch (character) {
        case '0': alphabet = kDigits, size = 10; break;
        case 'A': alphabet = kUpper, size = 26; break;
        case 'a': alphabet = kLower, size = 26; break;
        case 'H': alphabet = kHex, size = 16; break;
        default: continue;
        }
        // Scales 32 random bits to an index below the size: with size 10, 0x80000000 gives 5.
        const uint64_t r = engine() & 0xFFFFFFFF;
        character = alphabet[(r * size) >> 32];
    }
    return text;
}
