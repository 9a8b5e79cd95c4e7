/*
 * Writes and reads a window's state and its time as tagged chunks. Both directions use the same
 * tags and the same QDataStream version, so a change to one needs the other.
 */
#include "qtx/documents/doc_memento.h"

#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"

#include <QDataStream>
#include <QIODevice>

TDocMemento::TDocMemento() : m_time(QDateTime::currentDateTime()) {}

TDocMemento::~TDocMemento() = default;

void TDocMemento::WriteTo(TTaggedOutputStream& stream, const char* tag)
{
    m_time = QDateTime::currentDateTime();
    const TChunkScope node(stream, tag);
    if (m_viewMemento) {
        const TChunkScope data(stream, "dat");
        m_viewMemento->Write(stream, "win");
    }
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    out << m_time;
    stream.WriteBytes(bytes, "mdt");
}

bool TDocMemento::ReadFrom(TTaggedInputStream& stream, const char* tag)
{
    const TReadScope node = stream.Chunk(tag);
    if (!node)
        return false;
    // The view memento must be set before reading; without one the "dat" chunk is passed over.
    if (m_viewMemento) {
        if (const TReadScope data = stream.Chunk("dat"))
            m_viewMemento->Read(stream, "win");
    }
    QByteArray bytes;
    if (stream.ReadByteArray(bytes, "mdt")) {
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_5_15);
        QDateTime time;
        in >> time;
        // A missing or damaged time keeps the old m_time, and the method still returns true.
        if (in.status() == QDataStream::Ok)
            m_time = time;
    }
    return true;
}
