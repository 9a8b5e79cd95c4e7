/*
 * Stores marker records in hash buckets that hang from a trie with 32 children per node. The nodes
 * are immutable: a change copies the path from the root to one bucket and shares the other nodes
 * with the earlier store. Update works on a copy of the store, puts the sequence's records into it
 * and then erases the ids that are gone. Put and Erase leave the root alone when nothing changes,
 * and SharesRootWith relies on that.
 */
#include "audio/markers/index/marker_store.h"

#include "audio/markers/marker_sequence.h"
#include "base/core/copy_on_write.h"

#include <QSet>

namespace {

constexpr int kBitsPerLevel = 5;
constexpr quint32 kSlotsPerNode = 1u << kBitsPerLevel;

/// The child to follow in a node that is `height` levels above the buckets.
size_t SlotOf(quint32 bucketIndex, int height)
{
    // With two levels, bucket 1000 is reached through slot 31 at height 2 (1000 >> 5) and slot 8
    // at height 1 (1000 % 32).
    return (bucketIndex >> (kBitsPerLevel * (height - 1))) % kSlotsPerNode;
}

TMarkerId IdOf(const TRef<const TMarkerData>& record)
{
    return record->id;
}

} // namespace

/// A node of the trie: an inner one has children, a leaf has a bucket.
struct TMarkerStore::TNode {
    using TPointer = std::shared_ptr<const TNode>;

    /// A copy of the path to the bucket, which shares everything else with `node`. That may be null.
    static TPointer WithBucket(const TNode* node, int height, quint32 index, TBucket&& bucket)
    {
        // An emptied bucket becomes a null child, which BucketAt reads as an empty bucket.
        if (height == 0)
            return bucket.empty() ? nullptr : std::make_shared<TNode>(TNode{{}, std::move(bucket)});

        // Copying a node copies only its child pointers, so the siblings of the changed child stay
        // shared.
        const auto copy = std::make_shared<TNode>(node ? *node : TNode{std::vector<TPointer>(kSlotsPerNode), {}});
        TPointer& child = copy->children[SlotOf(index, height)];
        child = WithBucket(child.get(), height - 1, index, std::move(bucket));
        return copy;
    }

    void CollectRecords(std::vector<TRecord>& records) const
    {
        // A leaf has no children and an inner node has an empty bucket, so the same steps serve
        // both. Records come out in bucket order, not by id.
        records.insert(records.end(), bucket.begin(), bucket.end());
        for (const TPointer& child : children) {
            if (child)
                child->CollectRecords(records);
        }
    }

    std::vector<TPointer> children;
    TBucket bucket;
};

// At least one bucket keeps the modulo in BucketIndex from dividing by zero.
TMarkerStore::TMarkerStore(int bucketCount) : m_bucketCount(quint32(std::max(bucketCount, 1)))
{
    // 32 buckets need one level, 33 to 1024 need two. The capacity is 64 bits wide because it can
    // pass the 32-bit range before it reaches a large count.
    for (quint64 capacity = kSlotsPerNode; capacity < m_bucketCount; capacity *= kSlotsPerNode)
        ++m_depth;
}

quint32 TMarkerStore::BucketIndex(TMarkerId id) const
{
    // Folds the bits from 31 up into the lower ones, so that they count as well. With 1024
    // buckets, id 5 goes to bucket 5, and id 2^31 + 5 to bucket 4.
    return (quint32(id) ^ quint32(quint64(id) >> 31)) % m_bucketCount;
}

const TMarkerStore::TBucket& TMarkerStore::BucketAt(quint32 index) const
{
    static const TBucket emptyBucket;
    const TNode* node = m_root.get();
    for (int height = m_depth; node && height > 0; --height)
        node = node->children[SlotOf(index, height)].get();
    return node ? node->bucket : emptyBucket;
}

void TMarkerStore::SetBucket(quint32 index, TBucket bucket)
{
    // Has to be taken before the bucket is moved and the root replaced. The casts to int allow it
    // to be negative.
    const int growth = int(bucket.size()) - int(BucketAt(index).size());
    m_root = TNode::WithBucket(m_root.get(), m_depth, index, std::move(bucket));
    m_count += growth;
}

void TMarkerStore::Put(const TRecord& record)
{
    const quint32 index = BucketIndex(record->id);
    const TBucket& current = BucketAt(index);
    // Equals the size when the id is new, so the resize below either appends one slot or leaves
    // the bucket's length as it is.
    const size_t place = size_t(std::ranges::find(current, record->id, IdOf) - current.begin());
    if (place < current.size() && HoldEqualValues(current[place], record))
        return;

    // The stored bucket belongs to a node that other stores may share, so the change is made in a
    // copy.
    TBucket bucket = current;
    bucket.resize(std::max(bucket.size(), place + 1));
    bucket[place] = record;
    SetBucket(index, std::move(bucket));
}

void TMarkerStore::Erase(TMarkerId id)
{
    const quint32 index = BucketIndex(id);
    TBucket bucket = BucketAt(index);
    if (std::erase_if(bucket, [id](const TRecord& record) { return record->id == id; }) > 0)
        SetBucket(index, std::move(bucket));
}

std::vector<TMarkerStore::TRecord> TMarkerStore::Records() const
{
    std::vector<TRecord> records;
    records.reserve(size_t(m_count));
    if (m_root)
        m_root->CollectRecords(records);
    return records;
}

void TMarkerStore::CollectIds(QVector<TMarkerId>& ids) const
{
    for (const TRecord& record : Records())
        ids.append(record->id);
}

TMarkerStore TMarkerStore::Update(const TMarkerSequence& sequence) const
{
    TMarkerStore store = *this;
    QSet<TMarkerId> present;
    present.reserve(sequence.Count());
    for (const TMarkerRef& marker : sequence) {
        present.insert(marker->Id());
        store.Put(marker->SharedData());
    }

    // By now every present id is in the store, so a larger count means that some former ids are
    // gone. From {1, 2, 3} and a sequence of {2, 3, 4} the store holds four records, and 1 is
    // erased. Ids repeated in the sequence count once on both sides.
    if (store.Count() > present.size()) {
        QVector<TMarkerId> formerIds;
        CollectIds(formerIds);
        for (const TMarkerId id : std::as_const(formerIds)) {
            if (!present.contains(id))
                store.Erase(id);
        }
    }
    return store;
}

void TMarkerStore::FillSequence(TMarkerSequence& sequence) const
{
    // Markers of one type at one position come back in the order in which they were created.
    std::vector<TRecord> records = Records();
    std::ranges::sort(records, {}, IdOf);

    const TScopedMarkerSort sort(sequence);
    for (const TRecord& record : records)
        sequence.AppendMarker(MakeRef<TMarker>(record, 0));
}
