/*
 * Reads a marker list from XML with a pull parser, each function consuming the element it was
 * called for. Elements with unknown names are skipped, and the children of a marker may come in
 * any order. Markers are appended as they are read and sorted when the list is finished.
 */
#include "audio/markers/marker_list_import.h"

#include "base/file_names/file_name.h"

#include <QFile>
#include <QXmlStreamReader>

namespace {

QString ReadText(QXmlStreamReader& xml)
{
    return xml.readElementText(QXmlStreamReader::SkipChildElements);
}

/// Null for a marker that has no usable position or is cut short.
TRef<TMarker> ReadMarker(QXmlStreamReader& xml)
{
    QString name;
    QString comment;
    // Stays negative when no position is read, as 0 is a valid one.
    qint64 position = -1;
    EMarkerType type = EMarkerType::kGeneric;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"Name") {
            name = ReadText(xml);
        } else if (xml.name() == u"Comment") {
            comment = ReadText(xml);
        } else if (xml.name() == u"SamplePos") {
            position = ReadText(xml).toLongLong();
        } else if (xml.name() == u"TypeCode") {
            // An unknown code leaves the marker generic.
            if (const auto code = EMarkerType(ReadText(xml).toInt()); IsKnownMarkerType(code))
                type = code;
        } else {
            xml.skipCurrentElement();
        }
    }
    // The null result for a rejected marker goes straight to AppendMarker, which ignores it.
    return position >= 0 && !xml.hasError() ? MakeRef<TMarker>(name, comment, position, type) : nullptr;
}

void ReadMarkerList(QXmlStreamReader& xml, TImportedMarkers& list)
{
    // Sorts on leaving this function, also when a parse error ends the loop early.
    const TScopedMarkerSort sort(*list.markers);
    while (xml.readNextStartElement()) {
        if (xml.name() == u"Marker")
            list.markers->AppendMarker(ReadMarker(xml));
        else if (xml.name() == u"SampleRate")
            list.sampleRate = ReadText(xml).toUInt();
        else
            xml.skipCurrentElement();
    }
}

} // namespace

TImportedMarkers ImportMarkerListXml(const TFileName& file)
{
    // Not in text mode, which would drop every byte 13 from a file in UTF-16. The parser knows all line ends.
    QFile device(file.ToQString());
    if (!device.open(QIODevice::ReadOnly))
        return {};

    TImportedMarkers list{.markers = MakeRef<TMarkerSequence>()};
    QXmlStreamReader xml(&device);
    // Another root element gives an empty list, not the null one of a file that could not be
    // opened.
    if (xml.readNextStartElement() && xml.name() == u"MarkerList")
        ReadMarkerList(xml, list);
    return list;
}
