/*
 * Checks the list, vector and hash map that hold elements by pointer: order, growth, cloning,
 * ownership and removal during a visit. The element type counts its living instances, and the
 * fixture expects that count to be back at zero after each test, so a leak or a double destruction
 * fails even where the test body does not look for it. Elements are ordered and hashed by key,
 * while letters given in order of insertion show where equal ones went.
 */
#include "base/containers/flex_hash_map.h"
#include "base/containers/flex_vector.h"

#include <gtest/gtest.h>

#include <random>

namespace {

/// Compared and hashed by its key; the letter tells equal ones apart.
struct TItem : THashableElement {
    explicit TItem(int itemKey, char itemLetter = '?') : key(itemKey), letter(itemLetter) { ++alive; }
    ~TItem() override { --alive; }

    // The cast relies on containers that hold nothing but this type. The difference of the keys
    // cannot overflow with the small keys used here.
    int obj_compare(const TListElement& other, TCompareMode descending) const override
    {
        return (key - static_cast<const TItem&>(other).key) * (descending ? -1 : 1);
    }
    // Keys, and so hash values, may be negative; the map has to find a bucket for them too.
    int obj_getHashedValue() const override { return key; }
    TListElement* obj_createClone(void*) const override { return new TItem(key, letter); }

    static inline int alive = 0;
    int key;
    char letter;
};

TFlexList<TItem> MakeList(std::initializer_list<int> keys)
{
    TFlexList<TItem> list;
    for (const int key : keys)
        list.Append(new TItem(key, static_cast<char>('A' + list.Count())));
    return list;
}

std::string Letters(const auto& container)
{
    std::string letters;
    for (const TItem& item : container)
        letters += item.letter;
    return letters;
}

class Containers : public testing::Test {
    // The exchange resets the count, so a leak in one test does not fail the tests after it.
    void TearDown() override { EXPECT_EQ(std::exchange(TItem::alive, 0), 0); }
};

} // namespace

TEST_F(Containers, MovePassesTheTarget)
{
    const struct {
        int element, target;
        const char* result;
    } cases[] = {{2, 0, "CAB"}, {0, 2, "BCA"}, {0, 1, "BAC"}, {1, 1, "ABC"}, {1, -1, "BAC"}};
    for (const auto& [element, target, result] : cases) {
        auto list = MakeList({0, 0, 0});
        // The element lands behind a target that stood after it and before one that stood ahead of
        // it: A moved to C gives BCA, C moved to A gives CAB.
        list.Move(list.At(element), list.At(target));
        EXPECT_EQ(Letters(list), result);
        // Letters walks forward, so the link back from the last element is checked separately.
        EXPECT_EQ(list.Previous(list.Last())->letter, result[1]);
    }
}

TEST_F(Containers, ListSortIsStableAndTracksAnElement)
{
    auto list = MakeList({3, 1, 2, 1, 3, 0, 2});
    // Sort returns the new index of the element that stood at the given one: A, first with key 3,
    // ends at 5. An index outside the list comes back unchanged, as 99 does below.
    EXPECT_EQ(list.Sort(0), 5);
    EXPECT_EQ(Letters(list), "FBDCGAE");
    list.SetCompareMode(1);
    EXPECT_EQ(list.Sort(99), 99);
    EXPECT_EQ(Letters(list), "AECGBDF");
}

TEST_F(Containers, ListsCloneAndOnlyOwnersDestroy)
{
    auto list = MakeList({1, 2});
    TFlexList<TItem> copy = list;
    // Source and target are the same list, so the clones just inserted must not be cloned again.
    copy.InsertClones(copy, copy.Last());
    EXPECT_EQ(Letters(copy), "AABB");
    list = copy;
    list.RemoveIf([](const TItem& item) { return item.key == 1; });
    EXPECT_EQ(Letters(list), "BB");
    // Four in the copy and two left in the list.
    EXPECT_EQ(TItem::alive, 6);

    // This one lives on the stack, so the view must not destroy it on Remove or Clear.
    TItem borrowed(0);
    TFlexList<TItem> view(EOwnership::NonOwning);
    view.Remove(view.Append(&borrowed));
    view.Append(&borrowed);
    view.Clear();
    EXPECT_EQ(TItem::alive, 7);
}

TEST_F(Containers, MapGrowsAtALoadOfOne)
{
    TFlexHashMap<TItem> map;
    EXPECT_EQ(map.BucketCount(), 0);
    // Three elements fit three buckets; the fourth would exceed one per bucket and brings seven.
    for (const int expected : {3, 3, 3, 7}) {
        map.Add(new TItem(map.Count()));
        EXPECT_EQ(map.BucketCount(), expected);
    }
    map.Remap(1, true);
    EXPECT_EQ(map.BucketCount(), 7);
    map.Remap(1, false);
    EXPECT_EQ(map.BucketCount(), 3);

    TItem* const item = map.Find(TItem(2));
    item->key = -40;
    // The changed key belongs to another bucket, so the element must be moved before Find can
    // reach it.
    map.Rehash(item);
    EXPECT_EQ(map.Find(TItem(-40)), item);
    EXPECT_EQ(map.Count(), 4);
}

TEST_F(Containers, MapAgreesWithAStandardSet)
{
    std::mt19937 random(1);
    std::set<int> expected;
    TFlexHashMap<TItem> map;
    for (int i = 0; i < 5000; ++i) {
        const int key = static_cast<int>(random() % 600) - 300;
        if (random() % 3 != 0) {
            bool existed = false;
            // The new element is passed even when its key exists; the map must then destroy it, or
            // the fixture's count would not return to zero.
            EXPECT_EQ(map.AddUnique(new TItem(key), &existed)->key, key);
            ASSERT_EQ(existed, !expected.insert(key).second);
        } else if (TItem* const found = map.Find(TItem(key))) {
            map.Remove(found);
            ASSERT_EQ(expected.erase(key), 1u);
        }
    }
    TFlexHashMap<TItem> other;
    other.TakeAll(map);
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(other.Count(), static_cast<int>(expected.size()));
    for (const int key : expected)
        EXPECT_TRUE(other.Find(TItem(key)));
}

TEST_F(Containers, VisitorsMayRemoveElementsAndEvenTheMap)
{
    auto map = std::make_unique<TFlexHashMap<TItem>>();
    for (const int key : {5, 5, 5, 12, 5})
        map->Add(new TItem(key));

    int outerVisits = 0;
    const int matches = map->ForEachEqual(TItem(5), [&](TItem& visited) {
        ++outerVisits;
        map->ForEachEqual(TItem(5), [&](TItem& other) {
            if (&other != &visited && map->Count() > 3)
                map->Remove(&other);
        });
    });
    // The result counts the matches at the start. The first visit removes two of the four, which
    // leaves three elements in the map, so just one more 5 is visited.
    EXPECT_EQ(matches, 4);
    EXPECT_EQ(outerVisits, 2);

    int lastVisits = 0;
    map->ForEachEqual(TItem(5), [&](TItem&) {
        ++lastVisits;
        // Destroys the map during its own visit, with a second match still ahead; the visit must
        // end without touching it.
        map.reset();
    });
    EXPECT_EQ(lastVisits, 1);
}

TEST_F(Containers, VectorInsertsBehindEqualsAndCopies)
{
    TFlexVector<TItem> vector(EOwnership::Owning, nullptr, 2);
    for (const int key : {2, 1, 2, 3, 1})
        vector.InsertSorted(new TItem(key, static_cast<char>('A' + vector.Count())));
    // Capacity grows in steps of two: 2, 4, 6 for five elements.
    EXPECT_EQ(vector.Capacity(), 6);

    const TFlexVector<TItem> copy = vector;
    vector.RemoveAt(1);
    EXPECT_EQ(Letters(copy), "BEACD");
    EXPECT_EQ(Letters(vector), "BACD");
}

TEST_F(Containers, VectorSortsAnySize)
{
    std::mt19937 random(2);
    // Keys come from 0 to 39, so sizes above 40 must contain equal ones.
    for (int size = 0; size < 200; ++size) {
        TFlexVector<TItem> vector;
        while (vector.Count() < size)
            vector.Append(new TItem(static_cast<int>(random() % 40)));
        vector.Sort();
        ASSERT_TRUE(std::ranges::is_sorted(vector, {}, &TItem::key)) << size;
    }
}
