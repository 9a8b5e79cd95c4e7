/*
 * Keeps the rules by which tags become stored names and paths become chunk names, and checks a
 * whole tree once so that TNode can then follow offsets without bounds checks. The check walks
 * depth first from the root. Each node is bounds-checked, claimed and, in a swapped document,
 * turned into our byte order before its links are followed.
 */
#include "base/streams/tagged_layout.h"

#include <QByteArray>

#include <algorithm>
#include <zlib.h>

namespace TaggedLayout {

namespace {

// An int adds at most 11 characters, sign included, so an indexed name has at most 210 and stays
// within kMaxNameLength.
constexpr size_t kMaxIndexedNameLength = 199;
/// The longest name that leaves the offset of the value below 256.
constexpr size_t kMaxNameLength = 239;

class TTreeChecker {
public:
    // data() may detach a shared array and so move its bytes; it has to run before constData(),
    // which rests on m_writable being declared before m_bytes.
    TTreeChecker(QByteArray& document, uint32_t size, bool swapped)
        : m_writable(swapped ? document.data() : nullptr), m_bytes(document.constData(), size),
          m_claimed(size / kAlignment + 1)
    {
    }

    bool CheckRoot(uint32_t offset)
    {
        const TNode root = Node(offset);
        return CheckNode(offset, 0, 0) && root.IsChunk() && root.NextSibling() == 0;
    }

private:
    TNode Node(uint32_t offset) const { return {m_bytes.data(), offset}; }

    bool CheckNode(uint32_t offset, uint32_t parent, size_t depth)
    {
        if (offset % kAlignment != 0 || !Fits(offset, kShortLeafHeaderSize))
            return false;
        const TNode node = Node(offset);
        const uint32_t headerSize = node.IsChunk()                   ? kChunkHeaderSize
                                    : node.Byte(kShortSizeByte) == 0 ? kLongLeafHeaderSize
                                                                     : kShortLeafHeaderSize;
        const uint32_t nameOffset = node.Byte(kNameOffsetByte);
        const size_t terminator = m_bytes.find('\0', size_t(offset) + nameOffset);
        // The name may not start before the header ends, so finding its NUL proves that the header
        // lies inside too. Until the swap below only single bytes may be read, as links and long
        // sizes still have the foreign order.
        if (nameOffset < headerSize || terminator == std::string_view::npos || !Claim(offset, terminator))
            return false;
        if (m_writable)
            SwapLinks(offset, headerSize);

        if (node.IsChunk())
            return node.Parent() == parent && depth < kMaxDepth && CheckChildren(node, depth);
        const uint64_t value = uint64_t(offset) + node.Byte(kValueOffsetByte);
        return value > terminator && Fits(value, node.ValueSize());
    }

    bool CheckChildren(const TNode& chunk, size_t depth)
    {
        uint32_t last = 0;
        // Offsets must rise from the chunk through its children, so the loop cannot go round in
        // circles. CheckNode has to come before NextSibling(), because it bounds and swaps the
        // child's header.
        for (uint32_t child = chunk.FirstChild(); child != 0; child = Node(child).NextSibling()) {
            if (child <= std::max(last, chunk.offset) || !CheckNode(child, chunk.offset, depth + 1))
                return false;
            last = child;
        }
        return chunk.LastChild() == last;
    }

    bool Fits(uint64_t offset, uint64_t count) const { return offset + count <= m_bytes.size(); }

    /// Headers and names must not overlap, or swapping one could undo the check of another.
    bool Claim(size_t first, size_t last)
    {
        for (size_t word = first / kAlignment; word <= last / kAlignment; ++word) {
            if (m_claimed[word])
                return false;
            m_claimed[word] = true;
        }
        return true;
    }

    void SwapLinks(uint32_t offset, uint32_t headerSize)
    {
        // The word at 4 consists of single bytes and keeps its order. A short leaf swaps only the
        // word at 0, a chunk those at 0, 8, 12 and 16.
        for (uint32_t field = 0; field < headerSize; field += sizeof(uint32_t)) {
            char* word = m_writable + offset + field;
            if (field != kShortSizeByte)
                std::reverse(word, word + sizeof(uint32_t));
        }
    }

    char* m_writable;
    std::string_view m_bytes;
    std::vector<bool> m_claimed;
};

} // namespace

uint32_t Checksum(std::string_view document)
{
    // The document needs at least kHeaderSize bytes, or substr throws.
    const std::string_view body = document.substr(kHeaderSize);
    return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size())));
}

std::string_view BinaryNameOfTag(std::string_view tag)
{
    const size_t colon = tag.find(':');
    return colon == std::string_view::npos ? tag : tag.substr(colon + 1);
}

std::string StoredName(std::string_view name, int index)
{
    if (index == 0)
        return std::string(name.substr(0, kMaxNameLength));
    return std::string(name.substr(0, kMaxIndexedNameLength)) + std::to_string(index);
}

// The parts point into the path, which must outlive them. " x//y/" gives "x" and "y".
std::vector<std::string_view> SplitChunkPath(std::string_view path)
{
    std::vector<std::string_view> parts;
    for (size_t start = 0; start < path.size();) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        const size_t first = part.find_first_not_of(" \t");
        if (first != std::string_view::npos)
            parts.push_back(part.substr(first, part.find_last_not_of(" \t") + 1 - first));
        start = end + 1;
    }
    return parts;
}

// size must not exceed that of the document. After a failure, a swapped document may be left
// partly converted.
bool CheckTree(QByteArray& document, uint32_t size, uint32_t rootChunk, bool swapped)
{
    return TTreeChecker(document, size, swapped).CheckRoot(rootChunk);
}

} // namespace TaggedLayout
