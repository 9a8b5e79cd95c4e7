/*
 * Keeps all elements in one list, where those of a bucket form an unbroken run, and stores in
 * m_buckets the first element of each run. File and Unlink uphold this, and each element remembers
 * its bucket in m_bucketIndex. Lookups walk one run, while growth refiles everything into a new
 * bucket array. Running visits form a chain from m_innermostVisit outwards, through which removals
 * reach them.
 */
#include "base/containers/flex_hash_map.h"

#include <QVarLengthArray>

#include <algorithm>
#include <utility>

namespace {

// Must stay in ascending order, because BucketCountFor does a binary search in it.
constexpr int kBucketCounts[] = {3,        7,        13,       31,        61,        127,       251,       509,
                                 1021,     2017,     4093,     5987,      9551,      15683,     19609,     31397,
                                 65521,    131071,   262139,   524287,    1048573,   2097143,   4194301,   8388593,
                                 16777213, 33554393, 67108859, 134217689, 268435399, 536870909, 1073741789};

} // namespace

/// The elements that a running ForEachEqual has yet to visit. The map strikes out those that leave it meanwhile.
class TFlexHashMapImp::TVisit {
public:
    explicit TVisit(TFlexHashMapImp& map) : m_map(&map), m_outer(std::exchange(map.m_innermostVisit, this)) {}

    ~TVisit()
    {
        if (m_map)
            m_map->m_innermostVisit = m_outer;
    }

    // Nulls the entry instead of erasing it, so the loop running over `matches` in ForEachEqual
    // stays valid. Outer visits may hold the same element, hence the walk along the chain.
    void StrikeOut(const THashableElement* element)
    {
        for (TVisit* visit = this; visit; visit = visit->m_outer)
            std::ranges::replace(visit->matches, element, nullptr);
    }

    void StrikeOutAll()
    {
        for (TVisit* visit = this; visit; visit = visit->m_outer)
            std::ranges::fill(visit->matches, nullptr);
    }

    /// For a map that is destroyed by its own visitor.
    void Orphan()
    {
        for (TVisit* visit = this; visit; visit = visit->m_outer)
            visit->m_map = nullptr;
    }

    QVarLengthArray<THashableElement*, 16> matches;

private:
    TFlexHashMapImp* m_map;
    TVisit* m_outer;
};

TFlexHashMapImp::TFlexHashMapImp(int capacity, EOwnership ownership, TElementFactory factory)
    : TDoubleList(ownership, factory), m_buckets(capacity > 0 ? BucketCountFor(capacity) : 0)
{
}

TFlexHashMapImp::~TFlexHashMapImp()
{
    // Removes the elements while the buckets still exist; the base destructor then finds an empty
    // list.
    Clear();
    if (m_innermostVisit)
        m_innermostVisit->Orphan();
}

// Picks the first table entry above the count: 0 gives 3, 7 gives 13. The last entry is left out
// of the search, so it is the result when none is larger.
int TFlexHashMapImp::BucketCountFor(int elementCount)
{
    return *std::upper_bound(std::begin(kBucketCounts), std::end(kBucketCounts) - 1, elementCount);
}

THashableElement* TFlexHashMapImp::NextInBucket(const THashableElement* element)
{
    auto* const next = static_cast<THashableElement*>(element->NextElement());
    return next && next->m_bucketIndex == element->m_bucketIndex ? next : nullptr;
}

int TFlexHashMapImp::BucketOf(const THashableElement& element) const
{
    // Unsigned, since a negative hash would give a negative index: with 7 buckets, -1 becomes
    // 4294967295 and lands in bucket 3. There must be at least one bucket.
    return static_cast<int>(static_cast<quint32>(element.obj_getHashedValue()) % m_buckets.size());
}

THashableElement* TFlexHashMapImp::FirstCandidate(const THashableElement& key) const
{
    return m_buckets.empty() ? nullptr : m_buckets[BucketOf(key)];
}

// A newcomer goes right behind the first element of its bucket, so the run stays unbroken and the
// bucket's pointer stays right. An empty bucket starts its run at the end of the list.
void TFlexHashMapImp::File(THashableElement* element)
{
    element->m_bucketIndex = BucketOf(*element);
    THashableElement*& first = m_buckets[element->m_bucketIndex];
    if (first) {
        InsertAfter(element, first);
    } else {
        Append(element);
        first = element;
    }
}

void TFlexHashMapImp::Refile(TDoubleList& elements, int bucketCount)
{
    std::vector<THashableElement*> buckets(bucketCount);
    m_buckets.swap(buckets);

    // The elements wait in a separate list, because `elements` may be this very map. The plain
    // list's Unlink is used on them, so running visits do not lose them.
    TDoubleList waiting(m_ownership);
    waiting.TakeAll(elements);
    while (TListElement* element = waiting.First()) {
        waiting.Unlink(element);
        File(static_cast<THashableElement*>(element));
    }
}

void TFlexHashMapImp::Remap(int count, bool growOnly)
{
    const int bucketCount = BucketCountFor(count < 1 ? Count() : count);
    if (bucketCount > BucketCount() || (bucketCount < BucketCount() && !growOnly))
        Refile(*this, bucketCount);
}

THashableElement* TFlexHashMapImp::Find(const THashableElement& key) const
{
    // Only one bucket is searched, so a key must have the same hash as the elements it equals.
    THashableElement* element = FirstCandidate(key);
    while (element && !element->obj_isEqual(key, CompareMode()))
        element = NextInBucket(element);
    return element;
}

void TFlexHashMapImp::Add(THashableElement* element)
{
    // Also creates the first buckets: a map without any has 0 >= 0 and gets 3. A full map of 7
    // buckets goes to 13.
    if (Count() >= BucketCount())
        Remap(-1, true);
    File(element);
}

THashableElement* TFlexHashMapImp::AddUnique(THashableElement* element, bool* existed)
{
    THashableElement* const present = Find(*element);
    if (existed)
        *existed = present != nullptr;
    if (!present) {
        Add(element);
        return element;
    }
    // Adding an element that is already in the map must not destroy it.
    if (OwnsElements() && present != element)
        element->obj_destroy();
    return present;
}

THashableElement* TFlexHashMapImp::Rehash(THashableElement* element)
{
    // Searched by address, as the changed key may now hash to another bucket. Unlink relies on the
    // stored m_bucketIndex and so still finds the old one.
    if (IndexOf(element) >= 0)
        Unlink(element);
    Add(element);
    return element;
}

int TFlexHashMapImp::ForEachEqual(const THashableElement& key, TVisitor visit, void* context)
{
    TVisit running(*this);
    // Matches are collected before the first call, so what the visitor adds is not visited and
    // refiling does no harm. The returned count includes those struck out later.
    for (THashableElement* element = FirstCandidate(key); element; element = NextInBucket(element)) {
        if (element->obj_isEqual(key, CompareMode()))
            running.matches.append(element);
    }
    std::ranges::sort(running.matches);

    for (THashableElement* element : running.matches) {
        if (element)
            visit(*element, context);
    }
    return running.matches.size();
}

void TFlexHashMapImp::TakeAll(TFlexHashMapImp& other)
{
    // Elements are filed singly, because their bucket indices hold for the other map only. Without
    // the self test this loop would never end.
    while (&other != this && !other.IsEmpty()) {
        auto* const element = static_cast<THashableElement*>(other.First());
        other.Unlink(element);
        Add(element);
    }
}

void TFlexHashMapImp::Unlink(THashableElement* element)
{
    // Must precede the list's Unlink, which nulls the next link that NextInBucket reads.
    if (THashableElement*& first = m_buckets[element->m_bucketIndex]; first == element)
        first = NextInBucket(element);
    TDoubleList::Unlink(element);
    if (m_innermostVisit)
        m_innermostVisit->StrikeOut(element);
}

void TFlexHashMapImp::Remove(THashableElement* element)
{
    // TDoubleList::Remove would call the list's own Unlink and leave the bucket pointing at a
    // destroyed element.
    Unlink(element);
    if (OwnsElements())
        element->obj_destroy();
}

void TFlexHashMapImp::Clear()
{
    // One by one, so that the map is in order whenever an element's destructor runs.
    while (OwnsElements() && !IsEmpty())
        Remove(static_cast<THashableElement*>(First()));

    // Borrowed elements are dropped here without passing through Unlink, so the buckets and
    // running visits are reset separately. The number of buckets stays.
    TDoubleList::Clear();
    std::ranges::fill(m_buckets, nullptr);
    if (m_innermostVisit)
        m_innermostVisit->StrikeOutAll();
}
