#pragma once

#include "base/containers/list_element.h"

/// A doubly linked list whose links are in the elements. Most code uses it through TFlexList.
/// Copying clones the elements with obj_createClone; moving hands them over.
class TDoubleList : public TCollection {
public:
    explicit TDoubleList(EOwnership ownership = EOwnership::Owning, TElementFactory factory = nullptr)
        : TCollection(ownership, factory)
    {
    }
    TDoubleList(const TDoubleList& source, void* cloneContext = nullptr);
    TDoubleList(TDoubleList&& source) noexcept;
    TDoubleList& operator=(const TDoubleList& source) { return Assign(source); }
    TDoubleList& operator=(TDoubleList&& source) noexcept;
    ~TDoubleList() override;

    /// Replaces the elements by clones of the source's and takes its compare mode. Ownership and factory stay.
    TDoubleList& Assign(const TDoubleList& source);

    TCompareMode CompareMode() const { return m_compareMode; }
    void SetCompareMode(TCompareMode mode) { m_compareMode = mode; }

    TListElement* First() const { return m_first; }
    TListElement* Last() const { return m_last; }

    /// These three walk the list; they return null or -1 when there is no such element.
    TListElement* At(int index) const;
    int IndexOf(const TListElement* element) const;
    TListElement* FindEqual(const TListElement& key) const;

    void Append(TListElement* element) { InsertAfter(element, m_last); }
    void Prepend(TListElement* element) { InsertAfter(element, nullptr); }

    /// A null position stands for the end.
    void InsertBefore(TListElement* element, TListElement* position);

    /// A null position stands for the head.
    void InsertAfter(TListElement* element, TListElement* position);

    /// Inserts clones of the source's elements before a position, or at the end when it is null.
    void InsertClones(const TDoubleList& source, TListElement* before, void* cloneContext = nullptr);

    /// Moves all elements of the other list to the end of this one.
    void TakeAll(TDoubleList& other);

    /// Takes an element out without destroying it.
    void Unlink(TListElement* element);

    /// Takes an element out and destroys it if the list owns it.
    void Remove(TListElement* element);
    void Clear();

    /// Moves an element past the target: behind a later one, in front of an earlier one, to the head for null.
    void Move(TListElement* element, TListElement* target);

    /// A stable sort. Returns the new position of the element that was at `trackedIndex`, or that index if none was.
    int Sort(int trackedIndex = -1);

    /// Stores the persistent elements as one chunk.
    void WriteObjects(TTaggedOutputStream& stream, void* context, const char* name, int index = 0) const;

    /// Appends the elements of such a chunk, made by the factory. False when the chunk is missing.
    bool ReadObjects(TTaggedInputStream& stream, void* context, const char* name, int index = 0);

private:
    void Forget();
    void MergeSort();

    TCompareMode m_compareMode = 0;
    TListElement* m_first = nullptr;
    TListElement* m_last = nullptr;
};
