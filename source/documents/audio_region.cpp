/*
 * Converts a region and its file name to and from two text forms, and moves them through mime
 * data. PutInMimeData offers the tagged form and, if the file exists, the exchange XML as plain
 * text. FromMimeData tries the richest source first: the tagged form, then XML from elsewhere,
 * then a single local file that the wave factory can open. The tagged form carries name, range,
 * channels and the full-range flag, while reading the exchange XML yields only the file and the
 * range.
 */
#include "documents/audio_region.h"

#include "base/file_names/file_name.h"
#include "base/file_names/file_name_list.h"
#include "base/files/file.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "wave/document/wave_factory.h"

#include <QMimeData>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

const char* const kAudioRegionMimeFormat = "AudioRegion";

namespace {

const QString kTextFormat = QStringLiteral("text/plain");
const QString kHtmlFormat = QStringLiteral("text/html");
// Must stay identical to the sourceApp element that ToExchangeXml writes, because finding it is
// what keeps our own XML from being taken for foreign text.
const QString kOwnSourceMark = QStringLiteral("<sourceApp>Sonarix</sourceApp>");

// The escaping of character data that every XML reader undoes.
QString EscapeCharacters(const QString& text)
{
    // The writer escapes double quotes as well as angle brackets and ampersands, so the result
    // also fits inside the quoted id attribute.
    QString escaped;
    QXmlStreamWriter writer(&escaped);
    writer.writeCharacters(text);
    return escaped;
}

bool LooksLikeForeignExchangeXml(const QString& text)
{
    return text.startsWith(QLatin1String("<?xml")) && text.contains(QLatin1String("<pxn-xml")) &&
           !text.contains(kOwnSourceMark);
}

} // namespace

QByteArray TAudioRegion::ToTaggedBytes(const TAudioRegion& region, const TFileName& file)
{
    TTaggedOutputStream stream(ETaggedEncoding::Xml, kAudioRegionMimeFormat);
    stream.WriteString(TAString(file.ToUtf8().constData()), "FileName");
    stream.WriteQString(region.name, "Name");
    stream.WriteInt64(region.start, "SelStart");
    // The length is stored instead of the inclusive end: 100 to 199 is written as size 100 and
    // read back as 100 + 100 - 1 = 199. An empty region from 0 to -1 has size 0 and comes back as
    // -1.
    stream.WriteInt64(region.end - region.start + 1, "SelSize");
    stream.WriteInt64(int64_t(region.channels), "Channels");
    stream.WriteInt8(region.isFullRange ? 1 : 0, "IsFullRange");
    stream.Finish();
    return stream.ToByteArray();
}

TAudioRegion TAudioRegion::FromTaggedBytes(const QByteArray& bytes, TFileName& file)
{
    TAudioRegion region;
    TTaggedInputStream stream(ETaggedEncoding::Xml, bytes, EOnDamage::Invalidate);
    if (!stream.IsValid())
        return region;
    file = TFileName(QString::fromUtf8(stream.ReadString("", "FileName").c_str()));
    region.name = stream.ReadQString({}, "Name");
    const int64_t start = stream.ReadInt64(0, "SelStart");
    const int64_t size = stream.ReadInt64(0, "SelSize");
    region.start = start;
    region.end = start + size - 1;
    // The cast to a signed number and back keeps all 64 bits, so a value with the top bit set
    // survives the trip. A missing field leaves the default.
    region.channels = uint64_t(stream.ReadInt64(int64_t(region.channels), "Channels"));
    region.isFullRange = stream.ReadInt8(region.isFullRange ? 1 : 0, "IsFullRange") != 0;
    return region;
}

QString TAudioRegion::ToExchangeXml(const TFileName& file, const TAudioRegion& region)
{
    if (!TFile::Exists(file, EPathKind::File))
        return {};
    QString id = EscapeCharacters(region.name);
    if (id.isEmpty())
        id = QStringLiteral("1");
    // One placeholder after the other, so that a "%2" inside the name is never filled in again.
    return QStringLiteral("<?xml version=\"1.0\"?>\n<pxn-xml version=\"1.1\">\n\t<region id=\"%1\">\n"
                          "\t\t<filename>%2</filename>\n\t\t<start>%3</start>\n\t\t<end>%4</end>\n"
                          "\t</region>\n\t<sourceApp>Sonarix</sourceApp>\n</pxn-xml>")
        .arg(id, EscapeCharacters(file.ToQString()), QString::number(region.start), QString::number(region.end));
}

bool TAudioRegion::IsForeignExchangeXml(const QMimeData* mimeData)
{
    // Text that is also offered as HTML is turned down, even if its plain form would match.
    if (!mimeData || !mimeData->hasFormat(kTextFormat) || mimeData->hasFormat(kHtmlFormat))
        return false;
    return LooksLikeForeignExchangeXml(mimeData->text());
}

TAudioRegion TAudioRegion::FromExchangeXml(const QString& text, TFileName& file)
{
    TAudioRegion region;
    QString fileText;
    if (LooksLikeForeignExchangeXml(text)) {
        QXmlStreamReader reader(text);
        // A parse error also makes atEnd true, so malformed text cannot keep the loop running.
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QStringRef element = reader.name();
            // The names are compared before the next readNext, because the reference returned by
            // name() belongs to the reader's current token.
            const bool isFile = element == QLatin1String("filename");
            const bool isStart = element == QLatin1String("start");
            const bool isEnd = element == QLatin1String("end");
            if (!isFile && !isStart && !isEnd)
                continue;
            // An element without text, such as an empty filename, is followed by its end tag and
            // leaves the earlier value alone.
            if (reader.readNext() != QXmlStreamReader::Characters)
                continue;
            const QString value = reader.text().toString();
            if (isFile)
                fileText = value;
            else
                (isStart ? region.start : region.end) = value.toLongLong();
        }
        // Text without an end element fails here, since end is still -1 while start is 0 or more.
        // A range from 5 to 5 passes as one frame.
        if (region.end >= region.start) {
            file = TFileName(fileText);
            return region;
        }
    }
    // The loop may have filled in one limit already, so both results are cleared before returning.
    region = TAudioRegion();
    file = TFileName();
    return region;
}

void TAudioRegion::PutInMimeData(QMimeData& mimeData, const TFileName& file, const TAudioRegion& region)
{
    mimeData.setData(kAudioRegionMimeFormat, ToTaggedBytes(region, file));
    if (const QString xml = ToExchangeXml(file, region); !xml.isEmpty())
        mimeData.setText(xml);
}

bool TAudioRegion::FromMimeData(const QMimeData* mimeData, TAudioRegion& region, TFileName& file, bool* fromOutside)
{
    if (fromOutside)
        *fromOutside = false;
    if (!mimeData)
        return false;
    // Comes first because our own data can hold the XML text too, and only this form brings back
    // the name and channels.
    if (mimeData->hasFormat(kAudioRegionMimeFormat)) {
        region = FromTaggedBytes(mimeData->data(kAudioRegionMimeFormat), file);
        return true;
    }
    if (IsForeignExchangeXml(mimeData)) {
        region = FromExchangeXml(mimeData->text(), file);
        // FromExchangeXml reports failure through an empty file name, so a good range without a
        // file counts as not found.
        const bool found = !file.IsEmpty();
        if (fromOutside)
            *fromOutside = found;
        return found;
    }
    if (const QList<QUrl> urls = mimeData->urls(); urls.size() == 1 && urls.first().isLocalFile()) {
        const TFileName local(urls.first().toLocalFile());
        TFileNameList files;
        files.Append(local);
        TDocFactory* factory = WaveFactory();
        if (!factory || !factory->CanOpenAll(files))
            return false;
        // Set only after the factory has accepted the file, so a refused URL leaves the caller's
        // file name unchanged.
        file = local;
        if (fromOutside)
            *fromOutside = true;
        return true;
    }
    return false;
}
