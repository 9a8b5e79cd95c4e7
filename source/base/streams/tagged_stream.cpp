#include "base/streams/tagged_stream.h"

#include "base/streams/tagged_layout.h"

#include <map>
#include <set>

using namespace TaggedLayout;

namespace {

/// Chunks with more children than this get an index.
constexpr int kMaxChildrenToScan = 48;

} // namespace

/// The children of long chunks by name. Without it, a list of many thousand records would cost one scan of the
/// whole list for every record written, and for every optional value that is missing when it is read.
class TTaggedStream::TChildIndex {
public:
    bool Covers(uint32_t chunk) const { return m_chunks.contains(chunk); }

    uint32_t FindAfter(const TNode& chunk, uint32_t previous, std::string_view name)
    {
        TChildren& children = m_chunks[chunk.offset];
        children.CatchUp(chunk);
        for (const uint32_t after : {previous, 0u}) {
            const auto found = children.byName.upper_bound({std::string(name), after});
            if (found != children.byName.end() && found->first == name)
                return found->second;
        }
        return 0;
    }

private:
    struct TChildren {
        std::set<std::pair<std::string, uint32_t>> byName;
        uint32_t last = 0;

        /// A chunk that is being written keeps growing.
        void CatchUp(const TNode& chunk)
        {
            while (last != chunk.LastChild()) {
                last = last == 0 ? chunk.FirstChild() : TNode{chunk.document, last}.NextSibling();
                byName.emplace(TNode{chunk.document, last}.Name(), last);
            }
        }
    };

    std::map<uint32_t, TChildren> m_chunks;
};

TTaggedStream::TTaggedStream(ETaggedEncoding encoding) : m_encoding(encoding) {}

TTaggedStream::~TTaggedStream() = default;

uint32_t TTaggedStream::FindChild(std::string_view name, int index, ETagSearch mode)
{
    const bool resume = mode != ETagSearch::FromFirst && m_position.lastHitChunk == m_position.chunk;
    const uint32_t found = FindChildAfter(resume ? m_position.lastHit : 0, StoredName(name, index));
    if (mode == ETagSearch::Resume) {
        m_position.lastHit = found;
        m_position.lastHitChunk = m_position.chunk;
    }
    return found;
}

// Siblings have ascending offsets, so "after the previous one" is a comparison.
uint32_t TTaggedStream::FindChildAfter(uint32_t previous, std::string_view storedName)
{
    const TNode chunk{Document(), m_position.chunk};
    TNode node{chunk.document, previous != 0 ? TNode{chunk.document, previous}.NextSibling() : chunk.FirstChild()};
    if (node.offset != 0 && node.Name() == storedName)
        return node.offset;

    if (!m_childIndex || !m_childIndex->Covers(chunk.offset)) {
        uint32_t wrapped = 0;
        node.offset = chunk.FirstChild();
        for (int scanned = 0; node.offset != 0 && scanned < kMaxChildrenToScan; ++scanned) {
            if (node.Name() == storedName) {
                if (node.offset > previous)
                    return node.offset;
                if (wrapped == 0)
                    wrapped = node.offset;
            }
            node.offset = node.NextSibling();
        }
        if (node.offset == 0)
            return wrapped;
    }

    if (!m_childIndex)
        m_childIndex = std::make_unique<TChildIndex>();
    return m_childIndex->FindAfter(chunk, previous, storedName);
}

void TTaggedStream::StepToParent()
{
    if (m_position.chunk != m_rootChunk)
        m_position.chunk = TNode{Document(), m_position.chunk}.Parent();
}
