#pragma once

#include "base/containers/flex_list.h"

#include <vector>

/// A hash map over an intrusive list, in which the elements of a bucket are neighbours. The key is part of the
/// element, and equal keys may occur more than once. Most code uses it through TFlexHashMap.
class TFlexHashMapImp : private TDoubleList {
public:
    using TVisitor = void (*)(THashableElement& element, void* context);

    explicit TFlexHashMapImp(int capacity = 0, EOwnership ownership = EOwnership::Owning,
                             TElementFactory factory = nullptr);
    ~TFlexHashMapImp() override;
    Q_DISABLE_COPY_MOVE(TFlexHashMapImp)

    using TDoubleList::CompareMode;
    using TDoubleList::Count;
    using TDoubleList::First;
    using TDoubleList::IsEmpty;
    using TDoubleList::Last;
    using TDoubleList::OwnsElements;
    using TDoubleList::SetCompareMode;
    using TDoubleList::SetFactory;
    using TDoubleList::WriteObjects;

    int BucketCount() const { return static_cast<int>(m_buckets.size()); }

    /// Sizes the buckets for `count` elements, or for those present when it is below 1.
    void Remap(int count, bool growOnly);

    /// An element equal to the key, or null.
    THashableElement* Find(const THashableElement& key) const;

    /// Files an element that is in no container, without looking for an equal one.
    void Add(THashableElement* element);

    /// Files the element unless an equal one is present; an owning map then destroys the newcomer.
    /// Returns the element that is in the map.
    THashableElement* AddUnique(THashableElement* element, bool* existed = nullptr);

    /// Files an element again after its key has changed, or for the first time. Walks the whole map.
    THashableElement* Rehash(THashableElement* element);

    /// Visits the elements equal to the key in the order of their addresses and returns how many there were.
    /// The visitor may add and remove elements and start further visits; a removed element is not visited.
    int ForEachEqual(const THashableElement& key, TVisitor visit, void* context);

    /// Moves all elements of the other map into this one.
    void TakeAll(TFlexHashMapImp& other);

    void Unlink(THashableElement* element);
    void Remove(THashableElement* element);
    void Clear();

    /// Replaces the elements by those of a chunk that WriteObjects stored. False when the chunk is missing.
    bool ReadObjects(TTaggedInputStream& stream, void* context, const char* name, int index = 0)
    {
        Clear();
        TDoubleList elements(m_ownership, m_factory);
        const bool found = elements.ReadObjects(stream, context, name, index);
        m_buckets.clear();
        if (found)
            Refile(elements, BucketCountFor(elements.Count()));
        return found;
    }

private:
    class TVisit;

    static int BucketCountFor(int elementCount);
    static THashableElement* NextInBucket(const THashableElement* element);
    int BucketOf(const THashableElement& element) const;
    THashableElement* FirstCandidate(const THashableElement& key) const;
    void File(THashableElement* element);
    void Refile(TDoubleList& elements, int bucketCount);

    std::vector<THashableElement*> m_buckets;
    TVisit* m_innermostVisit = nullptr;
};

/// A TFlexHashMapImp, which see, of elements of class T. It owns them unless told otherwise.
template <class T>
class TFlexHashMap {
public:
    TFlexHashMap() = default;
    explicit TFlexHashMap(int capacity, EOwnership ownership = EOwnership::Owning, TElementFactory factory = nullptr)
        : m_map(capacity, ownership, factory)
    {
    }
    virtual ~TFlexHashMap() = default;

    int Count() const { return m_map.Count(); }
    bool IsEmpty() const { return m_map.IsEmpty(); }
    int BucketCount() const { return m_map.BucketCount(); }
    TCompareMode CompareMode() const { return m_map.CompareMode(); }
    void SetCompareMode(TCompareMode mode) { m_map.SetCompareMode(mode); }
    void SetFactory(TElementFactory factory) { m_map.SetFactory(factory); }

    T* First() const { return static_cast<T*>(m_map.First()); }
    static T* Next(const T* element) { return static_cast<T*>(element->NextElement()); }
    T* Find(const THashableElement& key) const { return static_cast<T*>(m_map.Find(key)); }

    TElementIterator<T> begin() { return TElementIterator<T>(m_map.First()); }
    TElementIterator<T> end() { return {}; }
    TElementIterator<const T> begin() const { return TElementIterator<const T>(m_map.First()); }
    TElementIterator<const T> end() const { return {}; }

    T* Add(T* element)
    {
        m_map.Add(element);
        return element;
    }

    T* Add(std::unique_ptr<T> element) { return Add(element.release()); }
    T* AddUnique(T* element, bool* existed = nullptr) { return static_cast<T*>(m_map.AddUnique(element, existed)); }
    T* AddUnique(std::unique_ptr<T> element, bool* existed = nullptr) { return AddUnique(element.release(), existed); }
    T* Rehash(T* element) { return static_cast<T*>(m_map.Rehash(element)); }
    void Remap(int count, bool growOnly) { m_map.Remap(count, growOnly); }
    void TakeAll(TFlexHashMap& other) { m_map.TakeAll(other.m_map); }
    void Unlink(T* element) { m_map.Unlink(element); }
    void Remove(T* element) { m_map.Remove(element); }
    void Clear() { m_map.Clear(); }

    /// `visit` takes a T&.
    template <class TFunction>
    int ForEachEqual(const THashableElement& key, TFunction visit)
    {
        const auto call = [](THashableElement& element, void* function) {
            (*static_cast<TFunction*>(function))(static_cast<T&>(element));
        };
        return m_map.ForEachEqual(key, call, &visit);
    }

    template <class TPredicate>
    void RemoveIf(TPredicate isUnwanted)
    {
        for (auto next = begin(); next != end();) {
            if (T& element = *next++; isUnwanted(element))
                Remove(&element);
        }
    }

    void WriteObjects(TTaggedOutputStream& stream, void* context, const char* name, int index = 0) const
    {
        m_map.WriteObjects(stream, context, name, index);
    }

    bool ReadObjects(TTaggedInputStream& stream, void* context, const char* name, int index = 0)
    {
        return m_map.ReadObjects(stream, context, name, index);
    }

private:
    TFlexHashMapImp m_map;
};
