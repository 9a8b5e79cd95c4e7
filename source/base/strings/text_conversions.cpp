/*
 * Converts texts between UTF-16, UTF-8, the locale's 8-bit encoding and Latin-1, and packs
 * variants into Base64 text. The UTF-8 and UTF-16 directions share one template that runs its
 * converter twice, first to measure and then to write into a buffer reserved for that count. The
 * forms with a target parameter assign what the returning forms produce.
 */
#include "base/strings/text_conversions.h"

#include "base/strings/utf_codec.h"

#include <QDataStream>
#include <QVariant>

#include <algorithm>

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

template <class TTarget, class TSource, class TConverter>
TString<TTarget> ConvertWellFormedStart(std::basic_string_view<TSource> source, TConverter convert)
{
    int count = 0;
    // With null targets this pass only counts. Its outcome is not examined, so count covers just
    // the units in front of an ill-formed sequence.
    convert(source.begin(), source.end(), nullptr, nullptr, true, &count);
    TString<TTarget> result;
    if (count > 0) {
        result.Reserve(count);
        TTarget* target = result.GetBuffer();
        convert(source.begin(), source.end(), target, target + count, true, nullptr);
        result.SetLength(count);
    }
    return result;
}

} // namespace

TAString Utf16ToUtf8(TWTextArg text)
{
    return ConvertWellFormedStart<char>(text.View(), ConvertUtf16ToUtf8);
}

void Utf16ToUtf8Into(TWTextArg text, TAString& target)
{
    target = Utf16ToUtf8(text);
}

TWString Utf8ToUtf16(TATextArg text)
{
    return ConvertWellFormedStart<char16_t>(text.View(), ConvertUtf8ToUtf16);
}

void Utf8ToUtf16Into(TATextArg text, TWString& target)
{
    target = Utf8ToUtf16(text);
}

void Utf8ToQString(TATextArg text, QString& target)
{
    target = Utf8ToUtf16(text);
}

TAString QStringToUtf8(const QString& text)
{
    return text.toUtf8().constData();
}

TAString LocalToUtf8(TATextArg text)
{
    return QStringToUtf8(QString::fromLocal8Bit(text.c_str()));
}

QByteArray Utf8ToLatin1OrBom(const QByteArray& utf8)
{
    if (utf8.startsWith(kByteOrderMark))
        return utf8;
    const QString text = QString::fromUtf8(utf8.constData(), utf8.size());
    // toLatin1 gives 0 for a unit above 0xFF, and a zero character in the text fails the test too.
    // "é" (C3 A9) becomes the byte E9, while "€" keeps its three bytes behind the mark.
    const bool fitsLatin1 = std::all_of(text.begin(), text.end(), [](QChar unit) { return unit.toLatin1() != 0; });
    return fitsLatin1 ? text.toLatin1() : kByteOrderMark + utf8;
}

TAString VariantToBase64(const QVariant& value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << value;
    return bytes.toBase64();
}

QVariant VariantFromBase64(const TAString& text)
{
    QDataStream stream(QByteArray::fromBase64(text.ToUtf8()));
    QVariant value;
    stream >> value;
    return value;
}
