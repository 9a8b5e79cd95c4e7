#pragma once

#include "base/containers/slot_sequence.h"

#include <iterator>
#include <memory>

/// An array of pointers to elements. It does not use their links, so they may be in a list as well.
/// Copying clones the elements with obj_createClone. Most code uses it through TFlexVector.
class TVectorBase : public TSlotSequence {
public:
    explicit TVectorBase(EOwnership ownership = EOwnership::Owning, TElementFactory factory = nullptr,
                         int growthStep = 20);
    TVectorBase(const TVectorBase& source, void* cloneContext = nullptr);
    TVectorBase(TVectorBase&& source) noexcept;
    TVectorBase& operator=(const TVectorBase& source);
    TVectorBase& operator=(TVectorBase&& source) noexcept;
    ~TVectorBase() override;

    /// Replaces the elements by clones of the source's, and takes its ownership and factory but not its compare mode.
    void Assign(const TVectorBase& source, void* cloneContext = nullptr);

    TCompareMode CompareMode() const { return m_compareMode; }
    void SetCompareMode(TCompareMode mode) { m_compareMode = mode; }

    /// Null for an index that is out of range.
    TListElement* At(int index) const { return index >= 0 && index < Count() ? Elements()[index] : nullptr; }
    int IndexOf(const TListElement* element) const;

    void Append(TListElement* element) { Insert(element, Count()); }
    void Insert(TListElement* element, int index) { InsertAt(&element, index); }

    /// Inserts into a sorted vector, behind all equal elements, and returns the index.
    int InsertSorted(TListElement* element);

    /// Takes an element out without destroying it.
    TListElement* UnlinkAt(int index);

    /// Takes an element out and destroys it if the vector owns it.
    void RemoveAt(int index);
    void Clear();

    /// Sorts all slots, or those from `first` to `last` inclusive. Equal elements may change places.
    void Sort() { Sort(0, Count() - 1); }
    void Sort(int first, int last);

    /// Stores the persistent elements as one chunk.
    void WriteObjects(TTaggedOutputStream& stream, void* context, const char* name, int index = 0) const;

    /// Appends the elements of such a chunk, made by the factory. False when the chunk is missing.
    bool ReadObjects(TTaggedInputStream& stream, void* context, const char* name, int index = 0);

protected:
    TListElement** Elements() const { return static_cast<TListElement**>(SlotAt(0)); }

private:
    void TakeOver(TVectorBase& source) noexcept;

    TCompareMode m_compareMode = 0;
};

/// A TVectorBase whose elements are of class T.
template <class T>
class TFlexVector : public TVectorBase {
public:
    /// Walks the elements as T&, or as const T&.
    template <class TValue>
    class TIterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = TValue*;
        using reference = TValue&;

        TIterator() = default;
        explicit TIterator(TListElement* const* slot) : m_slot(slot) {}

        TValue& operator*() const { return static_cast<TValue&>(**m_slot); }
        TValue* operator->() const { return static_cast<TValue*>(*m_slot); }
        TIterator& operator++() { return *this = TIterator(m_slot + 1); }
        TIterator operator++(int) { return TIterator(m_slot++); }
        bool operator==(const TIterator&) const = default;

    private:
        TListElement* const* m_slot = nullptr;
    };

    using TVectorBase::TVectorBase;

    T* At(int index) const { return static_cast<T*>(TVectorBase::At(index)); }
    T* First() const { return At(0); }
    T* Last() const { return At(Count() - 1); }

    TIterator<T> begin() { return TIterator<T>(Elements()); }
    TIterator<T> end() { return TIterator<T>(Elements() + Count()); }
    TIterator<const T> begin() const { return TIterator<const T>(Elements()); }
    TIterator<const T> end() const { return TIterator<const T>(Elements() + Count()); }

    T* Append(T* element)
    {
        TVectorBase::Append(element);
        return element;
    }

    T* Append(std::unique_ptr<T> element)
    {
        Append(element.get());
        return element.release();
    }

    T* UnlinkAt(int index) { return static_cast<T*>(TVectorBase::UnlinkAt(index)); }
};
