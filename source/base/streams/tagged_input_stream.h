#pragma once

#include "base/streams/byte_reader.h"
#include "base/streams/tagged_stream.h"

#include <optional>

class TReadScope;

/// What a stream does about a missing, damaged or foreign document.
enum class EOnDamage {
    Throw,      ///< Raises TException, with a message for the user.
    Invalidate, ///< IsValid() is false, the root name is empty and every read gives its default.
};

/// Reads a tagged document (see TTaggedStream), binary or XML. Its whole structure is checked at construction;
/// after that nothing fails. Readers take the default, the tag and the index.
class TTaggedInputStream final : public TTaggedStream {
public:
    /// A valid stream without data.
    TTaggedInputStream();
    /// A file that starts with an XML declaration is read as XML whatever the encoding given.
    TTaggedInputStream(ETaggedEncoding encoding, const TFileName& file, EOnDamage onDamage = EOnDamage::Throw);
    /// checkHeader tells whether the size and checksum in the header are verified.
    TTaggedInputStream(ETaggedEncoding encoding, const QByteArray& bytes, EOnDamage onDamage = EOnDamage::Throw,
                       bool checkHeader = true);
    ~TTaggedInputStream();

    bool IsValid() const { return m_valid; }
    /// The kind of document; compare it with the expected one.
    const QByteArray& RootName() const { return m_rootName; }
    bool IsFromXml() const { return m_fromXml; }
    EByteOrder ByteOrder() const { return m_byteOrder; }

    /// Enters a chunk for the life of the result, which tells whether it is there.
    TReadScope Chunk(const char* tag, int index = 0);
    /// The tag may be a path such as "/x/y".
    bool EnterChunk(const char* tag, int index = 0);
    void LeaveChunk();

    /// In the raw encoding, which has no names: whether anything is left to read.
    bool HasTag(const char* tag, int index = 0, ETagSearch mode = ETagSearch::FromFirst) override;
    std::string_view MakeTagName(const char* tag) const override;
    /// The stored bytes of a value, in place; its text when the stream was made from XML.
    std::optional<std::string_view> FindValue(const char* tag, int index = 0);

    /// Reads a value in the form that its type selects. A missing value leaves the variable as it is.
    template <TaggedNumber T>
    void Field(T& value, const char* tag, int index = 0);
    void Field(QString& value, const char* tag, int index = 0) { ReadQStringInPlace(value, tag, index); }
    void Field(TAString& value, const char* tag, int index = 0) { value = ReadString(value.c_str(), tag, index); }
    void Field(TWString& value, const char* tag, int index = 0) { value = ReadWideString(value.c_str(), tag, index); }
    void Field(QByteArray& value, const char* tag, int index = 0);
    void Field(QUuid& value, const char* tag, int index = 0);
    void Field(QStringList& value, const char* tag, int index = 0) { ReadQStringList(value, tag, index); }
    void Field(QRect& value, const char* tag, int index = 0);
    void Field(QSize& value, const char* tag, int index = 0);
    void Field(QPoint& value, const char* tag, int index = 0);
    void Field(QDateTime& value, const char* tag, int index = 0) { ReadQDateTime(value, tag, index); }
    void Field(TWindowStateRecord& value, const char* tag, int index = 0) { ReadWindowStateRecord(value, tag, index); }
    /// A file name has four stored forms: name the one that is meant.
    void Field(TFileName& value, const char* tag, int index = 0) = delete;

    bool ReadBool(bool fallback, const char* tag, int index = 0);
    int8_t ReadInt8(int8_t fallback, const char* tag, int index = 0);
    int16_t ReadInt16(int16_t fallback, const char* tag, int index = 0);
    int32_t ReadInt32(int32_t fallback, const char* tag, int index = 0);
    int64_t ReadInt64(int64_t fallback, const char* tag, int index = 0);
    float ReadFloat(float fallback, const char* tag, int index = 0);
    double ReadDouble(double fallback, const char* tag, int index = 0);
    /// A 32-bit number of entries to loop over: 0 when missing, never negative nor more than the document can hold.
    int ReadCount(const char* tag, int index = 0);

    TAString ReadString(const char* fallback, const char* tag, int index = 0);
    TWString ReadWideString(const char16_t* fallback, const char* tag, int index = 0);
    QString ReadQString(const QString& fallback, const char* tag, int index = 0);
    bool ReadQStringInPlace(QString& text, const char* tag, int index = 0);

    /// For texts that old versions wrote in windows-1252 under another tag.
    QString ReadQStringWithLegacyFallback(const QString& fallback, const char* legacyTag, const char* tag,
                                          int index = 0, bool* usedLegacy = nullptr);
    TWString ReadWideStringWithLegacyFallback(const char* fallback, const char* legacyTag, const char* tag,
                                              int index = 0, bool* usedLegacy = nullptr);
    TFileName ReadFileNameWithLegacyFallback(const TFileName& fallback, const char* legacyTag, const char* tag,
                                             int index = 0, bool* usedLegacy = nullptr);

    /// The size of a byte block, 0 when it is missing.
    uint32_t GetValueSize(const char* tag, int index = 0);
    /// Copies at most length bytes of a block, or of the fallback (which may be null) when it is missing.
    /// Returns length; in the raw encoding the stored length.
    uint32_t ReadBytes(void* destination, const void* fallback, uint32_t length, const char* tag, int index = 0);
    /// An empty block counts as missing.
    QByteArray ReadByteArrayOrDefault(const QByteArray& fallback, const char* tag, int index = 0);
    QUuid ReadQUuid(const QUuid& fallback, const char* tag, int index = 0);
    QMap<QString, QString> ReadQStringMap(const char* tag, int index = 0);

    /// These tell whether the value was there. If not, the variable is cleared.
    bool ReadByteArray(QByteArray& bytes, const char* tag, int index = 0);
    bool ReadQRect(QRect& rect, const char* tag, int index = 0);
    bool ReadQVariant(QVariant& value, const char* tag, int index = 0);
    /// These tell whether the value was there. If not, the variable stays as it is.
    bool ReadQStringList(QStringList& list, const char* tag, int index = 0);
    bool ReadQDateTime(QDateTime& time, const char* tag, int index = 0);
    /// Also false for a record without saved bytes.
    bool ReadWindowStateRecord(TWindowStateRecord& record, const char* tag, int index = 0);

    /// The name relative to the base folder (which may be null) when a file exists there, otherwise the absolute one.
    TFileName ReadFileName(const TFileName* baseFolder, const char* tag, int index = 0);
    TFileName ReadFileNamePair(const TFileName* baseFolder, const char* tag, int index = 0);
    /// The same for a folder; the relative one is taken when it holds the given file.
    TFileName ReadPathPair(const TFileName* baseFolder, const QString& containedFile, const char* tag, int index = 0);

private:
    friend class TReadScope;

    const char* Document() const override { return m_bytes.constData(); }
    void ConvertFromXml();
    void Invalidate(EOnDamage onDamage, const QString& fileName);
    bool CheckHeader(bool verifyChecksum);
    bool HasTree() const { return m_rootChunk != 0; }
    template <class T>
    T ReadInteger(T fallback, const char* tag, int index);
    template <class T>
    T ReadReal(T fallback, const char* tag, int index);
    std::optional<std::string_view> FindLeaf(const char* tag, int index, ETagSearch mode);
    std::optional<std::string_view> NextValue(size_t rawSize, const char* tag, int index);
    QString ReadLegacyText(const QString& fallback, const char* legacyTag, int index);
    std::optional<std::string_view> NextText(const char* tag, int index);
    std::optional<QByteArray> NextBlock(const char* tag, int index);

    QByteArray m_bytes;
    QByteArray m_rootName;
    TByteReader m_rawValues;
    int m_sourceSize = 0;
    EByteOrder m_byteOrder = EByteOrder::Little;
    bool m_fromXml = false;
    bool m_valid = true;
};

/// Tries to enter a chunk and, however the scope ends, returns the stream to where it was.
class [[nodiscard]] TReadScope {
public:
    TReadScope(TTaggedInputStream& stream, const char* tag, int index = 0);
    ~TReadScope();
    Q_DISABLE_COPY_MOVE(TReadScope)

    /// Whether the chunk was found.
    explicit operator bool() const { return m_found; }

private:
    TTaggedInputStream& m_stream;
    TTaggedInputStream::TPosition m_position;
    bool m_found;
};

inline TReadScope TTaggedInputStream::Chunk(const char* tag, int index)
{
    return TReadScope(*this, tag, index);
}

template <TaggedNumber T>
void TTaggedInputStream::Field(T& value, const char* tag, int index)
{
    if constexpr (std::is_same_v<T, bool>)
        value = ReadBool(value, tag, index);
    else if constexpr (std::is_same_v<T, float>)
        value = ReadFloat(value, tag, index);
    else if constexpr (std::is_same_v<T, double>)
        value = ReadDouble(value, tag, index);
    else if constexpr (std::is_enum_v<T> || sizeof(T) == 4)
        value = T(ReadInt32(int32_t(value), tag, index));
    else if constexpr (sizeof(T) == 1)
        value = T(ReadInt8(int8_t(value), tag, index));
    else if constexpr (sizeof(T) == 2)
        value = T(ReadInt16(int16_t(value), tag, index));
    else
        value = T(ReadInt64(int64_t(value), tag, index));
}
