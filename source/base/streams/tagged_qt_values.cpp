// How the toolkit's values are laid out in tagged streams; each writer stands beside its reader.

#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "base/streams/window_state_record.h"

#include <QDataStream>
#include <QDateTime>
#include <QMap>
#include <QRect>
#include <QStringList>
#include <QVariant>

namespace {

// Neither this nor Deserialized() sets a version on its QDataStream, so both use the default one;
// a change to one side has to be made to the other as well.
template <class T>
QByteArray Serialized(const T& value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << value;
    return bytes;
}

// Gives a default T when the bytes are empty, too short or damaged, so that no half-read value
// gets out.
template <class T>
T Deserialized(const QByteArray& bytes)
{
    QDataStream stream(bytes);
    T value;
    try {
        stream >> value;
    } catch (...) {
        // The toolkit reserves room for whatever count it finds in damaged bytes.
        return T();
    }
    return stream.status() == QDataStream::Ok ? value : T();
}

} // namespace

void TTaggedOutputStream::WriteQUuid(const QUuid& id, const char* tag, int index)
{
    WriteBytes(id.toRfc4122(), tag, index);
}

QUuid TTaggedInputStream::ReadQUuid(const QUuid& fallback, const char* tag, int index)
{
    // The fallback makes the round trip through its 16 bytes unchanged. Stored bytes of any other
    // length give a null id, not the fallback.
    return QUuid::fromRfc4122(ReadByteArrayOrDefault(fallback.toRfc4122(), tag, index));
}

void TTaggedInputStream::Field(QUuid& value, const char* tag, int index)
{
    value = ReadQUuid(value, tag, index);
}

// An empty list still gets its chunk, with a count of 0, because the reader treats a missing chunk
// differently: it returns false and leaves the caller's list alone.
void TTaggedOutputStream::WriteQStringList(const QStringList& list, const char* tag, int index)
{
    const auto chunk = Chunk(tag, index);
    WriteInt32(list.size(), "num");
    for (int i = 0; i < list.size(); ++i)
        WriteQString(list[i], "s", i);
}

bool TTaggedInputStream::ReadQStringList(QStringList& list, const char* tag, int index)
{
    const auto chunk = Chunk(tag, index);
    if (!chunk)
        return false;
    list.clear();
    // The count is read once, before the first item, which is the order of writing that Raw
    // depends on. A missing item becomes an empty string, so the later ones keep their positions.
    for (int i = 0, count = ReadCount("num"); i < count; ++i)
        list.append(ReadQString({}, "s", i));
    return true;
}

void TTaggedOutputStream::WriteQStringMap(const QMap<QString, QString>& map, const char* tag, int index)
{
    // Raw values are found by position, so the count must be there even when it is 0.
    if (map.isEmpty() && m_encoding != ETaggedEncoding::Raw)
        return;
    const auto chunk = Chunk(tag, index);
    WriteInt32(map.size(), "cnt");
    int i = 0;
    // Key and value of an entry share the index i. QMap iterates in ascending order of keys, so
    // equal maps are written alike.
    for (auto entry = map.begin(); entry != map.end(); ++entry, ++i) {
        WriteQString(entry.key(), "k", i);
        WriteQString(entry.value(), "s", i);
    }
}

QMap<QString, QString> TTaggedInputStream::ReadQStringMap(const char* tag, int index)
{
    QMap<QString, QString> map;
    if (const auto chunk = Chunk(tag, index)) {
        for (int i = 0, count = ReadCount("cnt"); i < count; ++i) {
            // The key needs a statement of its own: C++ does not fix the order in which arguments
            // are evaluated, and in Raw the key must be read before the value. If a key repeats,
            // the last value wins.
            const QString key = ReadQString({}, "k", i);
            map.insert(key, ReadQString({}, "s", i));
        }
    }
    return map;
}

// Stores the edges as QRect defines them, with right and bottom included: QRect(10, 20, 100, 50)
// is written as 10, 20, 109, 69.
void TTaggedOutputStream::WriteQRect(const QRect& rect, const char* tag, int index)
{
    const auto chunk = Chunk(tag, index);
    WriteInt32(rect.left(), "L");
    WriteInt32(rect.top(), "T");
    WriteInt32(rect.right(), "R");
    WriteInt32(rect.bottom(), "B");
}

bool TTaggedInputStream::ReadQRect(QRect& rect, const char* tag, int index)
{
    // An empty QRect has its edges at 0, 0, -1, -1, and these are the defaults for single edges
    // that are missing. Setting the left or top edge does not move the opposite one.
    rect = QRect();
    const auto chunk = Chunk(tag, index);
    if (!chunk)
        return false;
    rect.setLeft(ReadInt32(rect.left(), "L"));
    rect.setTop(ReadInt32(rect.top(), "T"));
    rect.setRight(ReadInt32(rect.right(), "R"));
    rect.setBottom(ReadInt32(rect.bottom(), "B"));
    return true;
}

void TTaggedInputStream::Field(QRect& value, const char* tag, int index)
{
    // ReadQRect() resets its argument even when the chunk is missing, so reading straight into
    // value would lose the caller's default.
    if (QRect stored; ReadQRect(stored, tag, index))
        value = stored;
}

void TTaggedOutputStream::WriteQSize(const QSize& size, const char* tag, int index)
{
    const auto chunk = Chunk(tag, index);
    WriteInt32(size.width(), "w");
    WriteInt32(size.height(), "h");
}

void TTaggedInputStream::Field(QSize& value, const char* tag, int index)
{
    if (const auto chunk = Chunk(tag, index)) {
        // Width and height each keep their present value if only the other one is stored.
        Field(value.rwidth(), "w");
        Field(value.rheight(), "h");
    }
}

void TTaggedOutputStream::WriteQPoint(const QPoint& point, const char* tag, int index)
{
    const auto chunk = Chunk(tag, index);
    WriteInt32(point.x(), "x");
    WriteInt32(point.y(), "y");
}

void TTaggedInputStream::Field(QPoint& value, const char* tag, int index)
{
    if (const auto chunk = Chunk(tag, index)) {
        Field(value.rx(), "x");
        Field(value.ry(), "y");
    }
}

void TTaggedOutputStream::WriteQDateTime(const QDateTime& time, const char* tag, int index)
{
    WriteBytes(Serialized(time), tag, index);
}

// Returns whether there were bytes, not whether they made sense: damaged ones give an invalid time
// and still true. Without any, time stays as it was.
bool TTaggedInputStream::ReadQDateTime(QDateTime& time, const char* tag, int index)
{
    QByteArray bytes;
    if (!ReadByteArray(bytes, tag, index))
        return false;
    time = Deserialized<QDateTime>(bytes);
    return true;
}

void TTaggedOutputStream::WriteQVariant(const QVariant& value, const char* tag, int index)
{
    if (m_encoding != ETaggedEncoding::Xml)
        return WriteBytes(Serialized(value), tag, index);
    const auto chunk = Chunk(tag, index);
    WriteBytes(Serialized(value), "s");
}

bool TTaggedInputStream::ReadQVariant(QVariant& value, const char* tag, int index)
{
    QByteArray bytes;
    // Encoding() cannot decide this, since a stream made from XML answers Binary. The flag tells
    // that the bytes lie one level deeper, as "s" in a chunk, where WriteQVariant() puts them for
    // XML.
    if (!m_fromXml)
        ReadByteArray(bytes, tag, index);
    else if (const auto chunk = Chunk(tag, index))
        ReadByteArray(bytes, "s");
    // Unlike the time above, value is replaced in any case; without bytes it becomes an invalid
    // QVariant.
    value = Deserialized<QVariant>(bytes);
    return m_fromXml || !bytes.isEmpty();
}

void TTaggedOutputStream::WriteWindowStateRecord(const TWindowStateRecord& record, const char* tag, int index)
{
    const auto chunk = Chunk(tag, index);
    Field(record.version, "Ver");
    Field(record.ownVersion, "myv");
    Field(record.id, "id");
    Field(record.bytes, "byt");
}

// False can also mean that only "byt" is missing; the other three fields may have been overwritten
// by then.
bool TTaggedInputStream::ReadWindowStateRecord(TWindowStateRecord& record, const char* tag, int index)
{
    const auto chunk = Chunk(tag, index);
    if (!chunk)
        return false;
    Field(record.version, "Ver");
    Field(record.ownVersion, "myv");
    Field(record.id, "id");
    return ReadByteArray(record.bytes, "byt");
}
