#pragma once

#include <QXmlStreamWriter>

/// An XML element that is open for as long as the object lives.
class TXmlElementScope {
public:
    TXmlElementScope(QXmlStreamWriter* writer, const char* name) : m_writer(writer)
    {
        m_writer->writeStartElement(QString::fromUtf8(name));
    }
    ~TXmlElementScope() { m_writer->writeEndElement(); }
    Q_DISABLE_COPY_MOVE(TXmlElementScope)

private:
    QXmlStreamWriter* m_writer;
};
