#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

class QByteArray;

/// The bytes of a binary tagged document; for the stream classes only.
///
/// A header is followed by the root name and then by nodes in the order of their creation, each at a multiple of
/// four: a node header, a name with its NUL, and for a leaf the value. Offsets count from the start of the document.
namespace TaggedLayout {

static_assert(std::endian::native == std::endian::little, "Numbers are copied to and from documents as they are");

constexpr std::string_view kMagic("LE\0", 3);
constexpr uint32_t kChecksumField = 4;
constexpr uint32_t kSizeField = 8;
constexpr uint32_t kHeaderSize = 12;
constexpr uint32_t kAlignment = 4;

// In every node.
constexpr uint32_t kNextSiblingField = 0;
constexpr uint32_t kShortSizeByte = 4;   ///< The size of a value of 1 to 255 bytes, else 0.
constexpr uint32_t kValueOffsetByte = 5; ///< From the start of the node; 0 marks a chunk.
constexpr uint32_t kNameOffsetByte = 6;
constexpr uint32_t kShortLeafHeaderSize = 8;
// In a leaf without a short size.
constexpr uint32_t kLongSizeField = 8;
constexpr uint32_t kLongLeafHeaderSize = 12;
// In a chunk.
constexpr uint32_t kParentField = 8;
constexpr uint32_t kFirstChildField = 12;
constexpr uint32_t kLastChildField = 16;
constexpr uint32_t kChunkHeaderSize = 20;

/// Deeper nesting counts as damage, because the readers of nested records call themselves.
constexpr size_t kMaxDepth = 512;

/// A node of a tree that is known to be sound.
struct TNode {
    const char* document;
    uint32_t offset;

    uint8_t Byte(uint32_t field) const { return uint8_t(document[offset + field]); }
    uint32_t Word(uint32_t field) const
    {
        uint32_t word;
        std::memcpy(&word, document + offset + field, sizeof word);
        return word;
    }

    bool IsChunk() const { return Byte(kValueOffsetByte) == 0; }
    uint32_t NextSibling() const { return Word(kNextSiblingField); }
    uint32_t Parent() const { return Word(kParentField); }
    uint32_t FirstChild() const { return Word(kFirstChildField); }
    uint32_t LastChild() const { return Word(kLastChildField); }
    std::string_view Name() const { return document + offset + Byte(kNameOffsetByte); }
    uint32_t ValueSize() const { return Byte(kShortSizeByte) != 0 ? Byte(kShortSizeByte) : Word(kLongSizeField); }
    std::string_view Value() const { return {document + offset + Byte(kValueOffsetByte), ValueSize()}; }
};

/// The CRC-32 of all that follows the header.
uint32_t Checksum(std::string_view document);

/// The part of a tag after its first ':', or all of it.
std::string_view BinaryNameOfTag(std::string_view tag);
/// The name with its index, shortened to what a node can hold.
std::string StoredName(std::string_view name, int index);

inline bool IsPath(std::string_view tag)
{
    return tag.find('/') != std::string_view::npos;
}
/// The trimmed parts of a path that are not empty.
std::vector<std::string_view> SplitChunkPath(std::string_view path);

/// Whether every link, name and value of the tree lies inside the first size bytes, and every node is reached
/// exactly once. The links of a swapped document are turned into our byte order on the way.
bool CheckTree(QByteArray& document, uint32_t size, uint32_t rootChunk, bool swapped);

} // namespace TaggedLayout
