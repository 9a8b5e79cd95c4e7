#pragma once

#include <QtGlobal>

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>

/// Where the delivered audio jumps in a document: the frames delivered up to the jump, and the document position that
/// the next frame comes from.
struct TReadAnchor {
    qint64 framesRead = 0;
    qint64 position = 0;
};

/// A bounded ring of anchors with one producer (the reader's thread, which offers an anchor at every jump) and one
/// consumer (usually the main thread, which maps delivered frames back to document positions). Neither side locks or
/// allocates; a full ring drops the anchor, but the last one offered is always remembered.
class TAnchorRing {
public:
    /// A ring of n cells holds n - 1 anchors.
    explicit TAnchorRing(int cells);
    ~TAnchorRing();
    Q_DISABLE_COPY_MOVE(TAnchorRing)

    /// The value of the last anchor before any was offered.
    static constexpr TReadAnchor kNoAnchor = {-1, std::numeric_limits<qint64>::min()};

    /// Producer side. Offers the anchor when the block that starts at `position` after `framesRead` frames does not
    /// continue the last anchor's run; returns whether it did.
    bool OfferIfJump(qint64 framesRead, qint64 position) noexcept;
    /// Producer side. Remembers the anchor and stores it when a cell is free; false when the ring was full.
    bool Offer(const TReadAnchor& anchor) noexcept;
    const TReadAnchor& LastOffered() const noexcept { return m_last; }

    /// Consumer side. False when the ring is empty.
    bool Take(TReadAnchor& anchor) noexcept;

    int Cells() const { return m_cells; }
    /// Either side; a snapshot.
    int Count() const noexcept;

private:
    static constexpr std::size_t kLine = 64;

    const int m_cells;
    std::unique_ptr<TReadAnchor[]> m_storage;
    TReadAnchor* m_buffer = nullptr;
    TReadAnchor m_last = kNoAnchor;
    alignas(kLine) std::atomic<int> m_writeIndex = 0;
    alignas(kLine) int m_cachedReadIndex = 0;
    alignas(kLine) std::atomic<int> m_readIndex = 0;
    alignas(kLine) int m_cachedWriteIndex = 0;
};
