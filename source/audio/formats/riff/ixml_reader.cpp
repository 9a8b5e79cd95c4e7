/*
 * Parses XML text into two maps, one for vendor attributes and one for joined track texts, which
 * the getters then only look up. Parse has to run first; before it, the getters give empty texts
 * and 0. The element lists are found by exact paths from the root, while the entries inside them
 * are collected at any depth.
 */
#include "audio/formats/riff/ixml_reader.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNode>
#include <QDomNodeList>

namespace {

const QString kVendorElement = QStringLiteral("QUILLMARK");
const QString kAttributeList = QStringLiteral("ATTR_LIST");
const QString kAttribute = QStringLiteral("ATTR");
const QString kAttributeName = QStringLiteral("NAME");
const QString kAttributeValue = QStringLiteral("VALUE");
const QString kTrackList = QStringLiteral("TRACK_LIST");
const QString kTrack = QStringLiteral("TRACK");
const QString kTrackName = QStringLiteral("NAME");
const QString kTrackFunction = QStringLiteral("FUNCTION");
const QString kSeparator = QStringLiteral("-");

const QString kProjectPath = QStringLiteral("GACProjectPath");
const QString kAssetStartTime = QStringLiteral("GACAssetStartTime");
const QString kAssetLength = QStringLiteral("GACAssetLength");

// Text that is no number gives 0, as does the empty text of an absent attribute, so callers cannot
// tell these from a real 0.
double ToNumber(const QString& text)
{
    // QString's conversion always reads the C locale's decimal point.
    return text.toDouble();
}

} // namespace

// Nothing is cleared at the start: a second call on the same reader would add to the maps of the
// first.
QMap<QString, QString> TIXmlReader::Parse(const QByteArray& chunk)
{
    if (chunk.isEmpty())
        return {};
    // The text ends at the first zero byte, so padding behind the document does not reach the
    // parser.
    const int zero = chunk.indexOf('\0');
    QDomDocument document;
    // A parse error leaves what was read before it; that is searched like a whole document.
    document.setContent(QString::fromUtf8(zero < 0 ? chunk : chunk.left(zero)), false);
    const QDomElement root = document.documentElement();

    if (const QDomNode list = FindElementPath(root, {kVendorElement, kAttributeList}, 0); !list.isNull()) {
        const QDomNodeList attributes = list.toElement().elementsByTagName(kAttribute);
        for (int i = 0; i < attributes.count(); ++i) {
            const QDomElement attribute = attributes.at(i).toElement();
            const QDomNodeList names = attribute.elementsByTagName(kAttributeName);
            const QDomNodeList values = attribute.elementsByTagName(kAttributeValue);
            // An attribute without a name or value element is entered under the empty key, so the
            // returned map is not empty even then. Of two attributes with the same name the later
            // one wins.
            if (!names.isEmpty() && !values.isEmpty())
                m_attributes.insert(names.at(0).toElement().text(), values.at(0).toElement().text());
            else
                m_attributes.insert(QString(), QString());
        }
    }
    if (const QDomNode list = FindElementPath(root, {kTrackList}, 0); !list.isNull()) {
        QString names, functions;
        const QDomNodeList tracks = list.toElement().elementsByTagName(kTrack);
        for (int i = 0; i < tracks.count(); ++i) {
            for (auto [joined, tag] : {std::pair{&names, &kTrackName}, {&functions, &kTrackFunction}}) {
                // The separator depends on the text so far, not on the track number: "Boom", ""
                // and "Lav" give "Boom--Lav", but an empty first track leaves no "-" in front.
                if (!joined->isEmpty())
                    joined->append(kSeparator);
                joined->append(GetElementText(tracks.at(i), *tag));
            }
        }
        if (!names.isEmpty())
            m_tracks.insert(kTrackName, names);
        if (!functions.isEmpty())
            m_tracks.insert(kTrackFunction, functions);
    }
    return m_attributes;
}

QString TIXmlReader::GetTrackNames() const
{
    return m_tracks.value(kTrackName);
}

QString TIXmlReader::GetTrackFunctions() const
{
    return m_tracks.value(kTrackFunction);
}

QString TIXmlReader::GetProjectPath() const
{
    return m_attributes.value(kProjectPath);
}

double TIXmlReader::GetAssetStartTime() const
{
    return ToNumber(m_attributes.value(kAssetStartTime));
}

double TIXmlReader::GetAssetLength() const
{
    return ToNumber(m_attributes.value(kAssetLength));
}

QDomNode TIXmlReader::FindElementPath(const QDomNode& parent, const QStringList& path, int position)
{
    if (position < 0 || position >= path.size())
        return {};
    for (QDomNode child = parent.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.nodeName() != path[position])
            continue;
        // The search commits to the first child that fits. If the rest of the path is missing
        // below it, a later sibling of the same name is not tried.
        return position + 1 == path.size() ? child : FindElementPath(child, path, position + 1);
    }
    return {};
}

QString TIXmlReader::GetElementText(const QDomNode& node, const QString& tagName)
{
    if (!node.isElement())
        return {};
    const QDomNodeList elements = node.toElement().elementsByTagName(tagName);
    // A missing element and an empty one both give empty text.
    return elements.isEmpty() ? QString() : elements.at(0).toElement().text();
}
