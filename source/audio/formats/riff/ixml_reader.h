#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class QDomNode;

// Reads the payload of an iXML chunk: the name and value pairs of our vendor element, among them what a companion
// sequencer writes when it exchanges a file with us, and the names and functions of the recorded tracks. Built on the
// caller's stack for one chunk, used by one thread.
class TIXmlReader {
public:
    /// Reads the chunk into the reader and returns its attributes; empty when the chunk gave none.
    QMap<QString, QString> Parse(const QByteArray& chunk);

    /// All track names, or functions, joined with "-".
    QString GetTrackNames() const;
    QString GetTrackFunctions() const;
    /// The sequencer project that the file belongs to; empty for none.
    QString GetProjectPath() const;
    /// As the sequencer wrote them; 0 when absent or not a number.
    double GetAssetStartTime() const;
    double GetAssetLength() const;

private:
    /// The node at the end of the path from the parent, by the first child of each name; null when it breaks off.
    static QDomNode FindElementPath(const QDomNode& parent, const QStringList& path, int position);
    /// The text of the first element of the tag name below the node.
    static QString GetElementText(const QDomNode& node, const QString& tagName);

    QMap<QString, QString> m_attributes;
    QMap<QString, QString> m_tracks;
};
