#pragma once

#include "audio/markers/marker.h"

#include <QVector>

#include <memory>

class TMarkerSequence;

/// The markers of one version in a document's history: a map from id to record that shares all it can with the store
/// it was made from, so a version costs memory only for the markers that changed. A store never changes; it may be
/// held and dropped on any thread.
class TMarkerStore {
public:
    explicit TMarkerStore(int bucketCount = 1024);

    int Count() const { return m_count; }
    /// True when no marker differs between a store and one that was made from it.
    bool SharesRootWith(const TMarkerStore& other) const { return m_root == other.m_root; }

    /// The store that holds the markers of the sequence.
    [[nodiscard]] TMarkerStore Update(const TMarkerSequence& sequence) const;
    /// Adds the markers, all at position 0: TMarkerSequence::RefreshPositions puts them in their places.
    void FillSequence(TMarkerSequence& sequence) const;
    void CollectIds(QVector<TMarkerId>& ids) const;

private:
    struct TNode;
    using TRecord = TRef<const TMarkerData>;
    using TBucket = std::vector<TRecord>;

    quint32 BucketIndex(TMarkerId id) const;
    const TBucket& BucketAt(quint32 index) const;
    void SetBucket(quint32 index, TBucket bucket);
    void Put(const TRecord& record);
    void Erase(TMarkerId id);
    std::vector<TRecord> Records() const;

    std::shared_ptr<const TNode> m_root;
    quint32 m_bucketCount;
    int m_depth = 1; ///< The number of nodes above a bucket.
    int m_count = 0;
};
