/*
 * Puts a typed face on a TDoubleList. Elements go in as T*, the untyped list does the linking, and
 * whatever comes out is cast back to T with static_cast. Nothing checks those casts at run time,
 * so a factory set on the list must create objects of class T. The iterator holds only the current
 * element and follows its link, so it needs no access to the list, and null marks the end.
 */
#pragma once

#include "base/containers/double_list.h"

#include <iterator>
#include <memory>

/// Walks linked elements as T&. The current element must stay in its container until the iterator has moved on.
template <class T>
class TElementIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::remove_const_t<T>;
    using difference_type = std::ptrdiff_t;
    using pointer = T*;
    using reference = T&;

    TElementIterator() = default;
    // A null element gives the same iterator as the default constructor, so begin() of an empty
    // list equals end().
    explicit TElementIterator(TListElement* element) : m_element(element) {}

    // Must not be used on the end iterator, which holds null.
    T& operator*() const { return static_cast<T&>(*m_element); }
    T* operator->() const { return static_cast<T*>(m_element); }
    bool operator==(const TElementIterator&) const = default;

    TElementIterator& operator++()
    {
        // The link is read from the current element itself, so that element must still be alive
        // and linked here.
        m_element = m_element->NextElement();
        return *this;
    }

    TElementIterator operator++(int)
    {
        const TElementIterator former = *this;
        ++*this;
        return former;
    }

private:
    TListElement* m_element = nullptr;
};

/// A TDoubleList, which see, of elements of class T. It owns them unless told otherwise.
template <class T>
class TFlexList {
public:
    TFlexList() = default;
    explicit TFlexList(EOwnership ownership, TElementFactory factory = nullptr) : m_list(ownership, factory) {}
    TFlexList(const TFlexList& source, void* cloneContext) : m_list(source.m_list, cloneContext) {}
    // The list is the only data member, so the defaulted copies and moves do exactly what
    // TDoubleList does.
    TFlexList(const TFlexList&) = default;
    TFlexList(TFlexList&&) noexcept = default;
    TFlexList& operator=(const TFlexList&) = default;
    TFlexList& operator=(TFlexList&&) noexcept = default;
    virtual ~TFlexList() = default;

    int Count() const { return m_list.Count(); }
    bool IsEmpty() const { return m_list.IsEmpty(); }
    bool OwnsElements() const { return m_list.OwnsElements(); }
    TCompareMode CompareMode() const { return m_list.CompareMode(); }
    void SetCompareMode(TCompareMode mode) { m_list.SetCompareMode(mode); }
    void SetFactory(TElementFactory factory) { m_list.SetFactory(factory); }

    T* First() const { return static_cast<T*>(m_list.First()); }
    T* Last() const { return static_cast<T*>(m_list.Last()); }
    // Needs no list, because the links lie in the element. The element must not be null; the
    // result is null behind the last one.
    static T* Next(const T* element) { return static_cast<T*>(element->NextElement()); }
    static T* Previous(const T* element) { return static_cast<T*>(element->PreviousElement()); }
    T* At(int index) const { return static_cast<T*>(m_list.At(index)); }
    int IndexOf(const T* element) const { return m_list.IndexOf(element); }
    bool Contains(const T* element) const { return IndexOf(element) >= 0; }
    T* FindEqual(const T& key) const { return static_cast<T*>(m_list.FindEqual(key)); }

    TElementIterator<T> begin() { return TElementIterator<T>(m_list.First()); }
    TElementIterator<T> end() { return {}; }
    // Iterating a const list yields const elements, whereas First, Last and At hand out mutable
    // ones even then.
    TElementIterator<const T> begin() const { return TElementIterator<const T>(m_list.First()); }
    TElementIterator<const T> end() const { return {}; }

    /// The inserting operations return the element.
    T* Append(T* element) { return InsertBefore(element, nullptr); }
    // The smart pointer lets go before the element is linked, so from here on its lifetime is the
    // list's concern.
    T* Append(std::unique_ptr<T> element) { return Append(element.release()); }
    T* Prepend(T* element) { return InsertAfter(element, nullptr); }
    T* Prepend(std::unique_ptr<T> element) { return Prepend(element.release()); }

    // A null position means the end of the list, which is what Append relies on. In InsertAfter it
    // means the front, as Prepend uses it.
    T* InsertBefore(T* element, T* position)
    {
        m_list.InsertBefore(element, position);
        return element;
    }

    T* InsertAfter(T* element, T* position)
    {
        m_list.InsertAfter(element, position);
        return element;
    }

    void InsertClones(const TFlexList& source, T* before = nullptr, void* cloneContext = nullptr)
    {
        m_list.InsertClones(source.m_list, before, cloneContext);
    }

    void Assign(const TFlexList& source) { m_list.Assign(source.m_list); }
    void TakeAll(TFlexList& other) { m_list.TakeAll(other.m_list); }
    void Unlink(T* element) { m_list.Unlink(element); }
    void Remove(T* element) { m_list.Remove(element); }
    void Clear() { m_list.Clear(); }
    void Move(T* element, T* target) { m_list.Move(element, target); }
    int Sort(int trackedIndex = -1) { return m_list.Sort(trackedIndex); }

    /// Hands an element of an owning list over to the caller. Null gives null.
    std::unique_ptr<T> Take(T* element)
    {
        // Unlink comes before the wrapping, so that the list and the smart pointer never both hold
        // the element as owners.
        if (element)
            Unlink(element);
        return std::unique_ptr<T>(element);
    }

    // Asks the predicate about each element once, from first to last. The predicate must leave the
    // list alone, because the iterator already rests on the following element while it runs.
    template <class TPredicate>
    void RemoveIf(TPredicate isUnwanted)
    {
        for (auto next = begin(); next != end();) {
            // The postfix increment steps on before the element is judged, since Remove may
            // destroy it and its link with it. With A, B, C and B unwanted, next already stands on
            // C when B goes.
            if (T& element = *next++; isUnwanted(element))
                Remove(&element);
        }
    }

    void WriteObjects(TTaggedOutputStream& stream, void* context, const char* name, int index = 0) const
    {
        m_list.WriteObjects(stream, context, name, index);
    }

    // Adds to what the list already holds. It returns false only for a missing chunk; without a
    // factory it returns true and adds nothing.
    bool ReadObjects(TTaggedInputStream& stream, void* context, const char* name, int index = 0)
    {
        return m_list.ReadObjects(stream, context, name, index);
    }

private:
    TDoubleList m_list;
};
