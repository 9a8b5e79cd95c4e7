#pragma once

#include "base/streams/memory_stream.h"
#include "base/streams/tagged_stream.h"

class TTaggedOutputStream;

/// Opens a chunk and, however the scope ends, returns the stream to where it was.
class [[nodiscard]] TChunkScope {
public:
    TChunkScope(TTaggedOutputStream& stream, const char* tag, int index = 0);
    ~TChunkScope();
    Q_DISABLE_COPY_MOVE(TChunkScope)

    /// Always true; lets code that also reads say `if (const auto chunk = stream.Chunk(tag))`.
    explicit operator bool() const { return true; }

private:
    TTaggedOutputStream& m_stream;
    uint32_t m_chunk;
    size_t m_xmlDepth;
};

/// Builds a tagged document (see TTaggedStream) in memory. Writers take the value, its tag and its index.
class TTaggedOutputStream final : public TTaggedStream {
public:
    /// The root name tells readers what kind of document this is.
    TTaggedOutputStream(ETaggedEncoding encoding, const char* rootName);
    ~TTaggedOutputStream();

    TChunkScope Chunk(const char* tag, int index = 0) { return TChunkScope(*this, tag, index); }
    /// Makes a chunk current, re-entering one of the same name. The tag may be a path such as "/x/y".
    void OpenChunk(const char* tag, int index = 0);
    void CloseChunk();

    /// Binary only.
    bool HasTag(const char* tag, int index = 0, ETagSearch mode = ETagSearch::FromFirst) override;
    std::string_view MakeTagName(const char* tag) const override { return tag; }

    /// Writes a value in the form that its type selects.
    template <TaggedNumber T>
    void Field(T value, const char* tag, int index = 0);
    void Field(const QString& value, const char* tag, int index = 0) { WriteQString(value, tag, index); }
    void Field(const TAString& value, const char* tag, int index = 0) { WriteString(value, tag, index); }
    void Field(const TWString& value, const char* tag, int index = 0) { WriteWideString(value, tag, index); }
    void Field(const QByteArray& value, const char* tag, int index = 0) { WriteBytes(value, tag, index); }
    void Field(const QUuid& value, const char* tag, int index = 0) { WriteQUuid(value, tag, index); }
    void Field(const QStringList& value, const char* tag, int index = 0) { WriteQStringList(value, tag, index); }
    void Field(const QRect& value, const char* tag, int index = 0) { WriteQRect(value, tag, index); }
    void Field(const QSize& value, const char* tag, int index = 0) { WriteQSize(value, tag, index); }
    void Field(const QPoint& value, const char* tag, int index = 0) { WriteQPoint(value, tag, index); }
    void Field(const QDateTime& value, const char* tag, int index = 0) { WriteQDateTime(value, tag, index); }
    void Field(const TWindowStateRecord& value, const char* tag, int index = 0)
    {
        WriteWindowStateRecord(value, tag, index);
    }
    /// A file name has four stored forms: name the one that is meant.
    void Field(const TFileName& value, const char* tag, int index = 0) = delete;

    void WriteBool(bool value, const char* tag, int index = 0);
    void WriteInt8(int8_t value, const char* tag, int index = 0);
    void WriteInt16(int16_t value, const char* tag, int index = 0);
    void WriteInt32(int32_t value, const char* tag, int index = 0);
    void WriteInt64(int64_t value, const char* tag, int index = 0);
    void WriteFloat(float value, const char* tag, int index = 0);
    void WriteDouble(double value, const char* tag, int index = 0);
    void WriteBytes(const void* data, uint32_t length, const char* tag, int index = 0);
    void WriteBytes(const QByteArray& bytes, const char* tag, int index = 0);

    /// A null pointer writes nothing.
    void WriteString(const char* text, const char* tag, int index = 0);
    void WriteString(const TAString& text, const char* tag, int index = 0);
    void WriteWideString(const char16_t* text, const char* tag, int index = 0);
    void WriteWideString(const TWString& text, const char* tag, int index = 0);
    /// As UTF-8.
    void WriteQString(const QString& text, const char* tag, int index = 0);

    void WriteQUuid(const QUuid& id, const char* tag, int index = 0);
    void WriteQStringList(const QStringList& list, const char* tag, int index = 0);
    /// An empty map writes nothing.
    void WriteQStringMap(const QMap<QString, QString>& map, const char* tag, int index = 0);
    void WriteQRect(const QRect& rect, const char* tag, int index = 0);
    void WriteQSize(const QSize& size, const char* tag, int index = 0);
    void WriteQPoint(const QPoint& point, const char* tag, int index = 0);
    void WriteQDateTime(const QDateTime& time, const char* tag, int index = 0);
    void WriteQVariant(const QVariant& value, const char* tag, int index = 0);
    void WriteWindowStateRecord(const TWindowStateRecord& record, const char* tag, int index = 0);

    /// Three layouts that store a name both absolute and relative to a base folder (which may be null), so that it
    /// is found again after the folder has moved: with the names' keys, as plain texts, and for a folder.
    void WriteFileName(const TFileName& name, const TFileName* baseFolder, const char* tag, int index = 0);
    void WriteFileNamePair(const TFileName& name, const TFileName* baseFolder, const char* tag, int index = 0);
    void WritePathPair(const TFileName& path, const TFileName* baseFolder, const char* tag, int index = 0);

    /// Whether nothing has been written after the header.
    bool IsEmpty() const;
    /// Completes the document and returns its size. Whatever is written afterwards is dropped.
    uint32_t Finish();
    /// The finished document.
    QByteArray ToByteArray();
    /// Writes the finished document, creating its folder. Never throws; a failure leaves the old file as it was.
    [[nodiscard]] bool saveAs(const TFileName& file, bool checkFreeSpace = true, bool keepFileTimes = false);

private:
    friend class TChunkScope;

    const char* Document() const override { return m_memory.Data(); }
    void WriteHeader(const char* rootName);
    void WriteTagName(std::string_view tag, int index);
    void WriteValue(const void* data, uint32_t size, uint32_t alignment, const char* tag, int index);
    template <class T>
    void WriteNumber(T value, const char* tag, int index);
    void WriteXmlValue(std::string_view text, const char* tag, int index);
    void OpenSingleChunk(std::string_view tag, int index);
    uint32_t AppendChunk(std::string_view tag, int index);
    void CloseXmlElements(size_t depthToKeep);
    void LinkToCurrentChunk(uint32_t node);
    void SetWord(uint32_t offset, uint32_t value);
    void PadTo(uint32_t multiple);

    TOutputMemoryStream m_memory;
    std::vector<std::string> m_openElements;
    uint32_t m_headerSize = 0;
    bool m_finished = false;
    bool m_finishedEmpty = false;
};

template <TaggedNumber T>
void TTaggedOutputStream::Field(T value, const char* tag, int index)
{
    if constexpr (std::is_same_v<T, bool>)
        WriteBool(value, tag, index);
    else if constexpr (std::is_same_v<T, float>)
        WriteFloat(value, tag, index);
    else if constexpr (std::is_same_v<T, double>)
        WriteDouble(value, tag, index);
    else if constexpr (std::is_enum_v<T> || sizeof(T) == 4)
        WriteInt32(int32_t(value), tag, index);
    else if constexpr (sizeof(T) == 1)
        WriteInt8(int8_t(value), tag, index);
    else if constexpr (sizeof(T) == 2)
        WriteInt16(int16_t(value), tag, index);
    else
        WriteInt64(int64_t(value), tag, index);
}
