#pragma once

#include "base/strings/tstring.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

class QDateTime;
class QPoint;
class QRect;
class QSize;
class QStringList;
class QUuid;
class QVariant;
template <class Key, class T>
class QMap;
class TFileName;
struct TWindowStateRecord;

enum class ETaggedEncoding {
    Raw = 0,    ///< The values back to back, to be read in the order of writing.
    Binary = 1, ///< A tree of named chunks and values.
    Xml = 2,    ///< The same tree as text.
};

/// Where a search among the children of a chunk starts. It matters for speed, and where names repeat.
enum class ETagSearch {
    FromFirst = 0,
    Resume = 1,     ///< After the last hit, wrapping round; the result becomes the last hit.
    ResumeOnly = 2, ///< Likewise, but the last hit stays what it was.
};

/// The format of our settings, presets, layouts and documents. Every value has a tag and an index and lies in a
/// chunk; a reader asks for values by name and gets its default for those that are missing, so fields can come and
/// go between versions. A tag "Readable:short" is called "Readable" in XML and "short" in binary.
///
/// Both streams offer Field() and Chunk(), so one function can describe a record for reading and for writing:
///
///     void Fields(auto& stream, auto& fade)
///     {
///         stream.Field(fade.length, "len");
///         if (const auto chunk = stream.Chunk("shape"))
///             stream.Field(fade.curve, "c");
///     }
///
/// A stream is used by one thread at a time.
class TTaggedStream {
public:
    TTaggedStream(const TTaggedStream&) = delete;
    TTaggedStream& operator=(const TTaggedStream&) = delete;

    /// A stream that reads an XML text has turned it into a tree and answers Binary.
    ETaggedEncoding Encoding() const { return m_encoding; }

    /// Whether the current chunk has a value or chunk of that name.
    virtual bool HasTag(const char* tag, int index = 0, ETagSearch mode = ETagSearch::FromFirst) = 0;
    /// The name under which a tag is looked up in the tree.
    virtual std::string_view MakeTagName(const char* tag) const = 0;

protected:
    struct TPosition {
        uint32_t chunk = 0;
        uint32_t lastHit = 0;
        uint32_t lastHitChunk = 0;
    };

    explicit TTaggedStream(ETaggedEncoding encoding);
    ~TTaggedStream();

    /// The bytes of the tree, which must be sound.
    virtual const char* Document() const = 0;
    /// The offset of the current chunk's child of that name, or 0.
    uint32_t FindChild(std::string_view name, int index, ETagSearch mode);
    /// Makes the parent current. Does nothing at the root.
    void StepToParent();

    ETaggedEncoding m_encoding;
    uint32_t m_rootChunk = 0;
    TPosition m_position;

private:
    class TChildIndex;
    uint32_t FindChildAfter(uint32_t previous, std::string_view storedName);

    std::unique_ptr<TChildIndex> m_childIndex;
};

/// The plain types that Field() stores as numbers: integers at their own width, enumerations as 32 bits.
template <class T>
concept TaggedNumber = std::is_arithmetic_v<T> || std::is_enum_v<T>;
