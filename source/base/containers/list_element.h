#pragma once

#include <QtGlobal>

class TTaggedInputStream;
class TTaggedOutputStream;

/// What a container passes to every comparison of its elements. Its meaning belongs to the element class.
using TCompareMode = quint64;

class TObject {};

/// Base of everything that lives in an intrusive container. The element carries the links, so it is in at most one
/// list or map at a time, and a copy of it is in none.
///
/// A class overrides the operations that its containers use. The others report to the no-go-zone log and fail.
/// A `context` is whatever the container's caller handed in.
class TListElement : public TObject {
public:
    static constexpr int kTypeNameSize = 60;

    TListElement() = default;
    TListElement(const TListElement&) noexcept : TObject() {}
    TListElement& operator=(const TListElement&) noexcept { return *this; }
    virtual ~TListElement() = default;

    /// Negative, 0 or positive as this element sorts before, with or after the other.
    virtual int obj_compare(const TListElement& other, TCompareMode mode) const;
    virtual bool obj_isEqual(const TListElement& other, TCompareMode mode) const;
    virtual int obj_getHashedValue() const;

    /// A new, unlinked element of the same class, which the caller owns.
    virtual TListElement* obj_createClone(void* context) const;
    virtual TListElement* obj_createDefault(void* context, int& status) const;
    virtual bool obj_setDefaultValues();

    /// Names the element's class in a stream, for containers that mix classes: by `name`, a buffer of kTypeNameSize
    /// characters, or by `id` when the name is left empty. False, the default, stores neither.
    virtual bool obj_getTypeId(int& id, char* name) const;
    virtual bool obj_isPersistent(void* context) const;
    virtual void obj_writeState(TTaggedOutputStream& stream, void* context, const char* tag, int index) const;
    virtual bool obj_restoreState(TTaggedInputStream& stream, void* context, const char* tag, int index);

    /// How containers dispose of an element.
    void obj_destroy() { delete this; }

    TListElement* NextElement() const { return m_nextElement; }
    TListElement* PreviousElement() const { return m_previousElement; }

private:
    friend class TDoubleList;

    TListElement* m_nextElement = nullptr;
    TListElement* m_previousElement = nullptr;
};

/// An element that can be filed in a hash map. It overrides obj_getHashedValue, and obj_isEqual or obj_compare.
class THashableElement : public TListElement {
public:
    THashableElement() = default;
    THashableElement(const THashableElement& other) noexcept : TListElement(other) {}
    THashableElement& operator=(const THashableElement&) noexcept { return *this; }

private:
    friend class TFlexHashMapImp;

    int m_bucketIndex = 0;
};

/// Creates an element that is about to be read from a stream, or returns null. Without a stored identity the id is -1
/// and the name is empty.
using TElementFactory = TListElement* (*)(void* context, int typeId, const char* typeName);

/// The factory of a container whose elements are all of one class.
template <class T>
TListElement* CreateElement(void*, int, const char*)
{
    return new T;
}

/// An owning container destroys the elements that it removes or still holds at its end.
enum class EOwnership { NonOwning, Owning };

/// What all intrusive containers have in common. They are not locked: one thread at a time.
class TCollection {
public:
    virtual ~TCollection() = default;

    int Count() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    bool OwnsElements() const { return m_ownership == EOwnership::Owning; }

    /// Whether the container has ever been sorted.
    bool IsSorted() const { return m_sorted; }

    TElementFactory Factory() const { return m_factory; }
    void SetFactory(TElementFactory factory) { m_factory = factory; }

protected:
    TCollection(EOwnership ownership, TElementFactory factory) : m_ownership(ownership), m_factory(factory) {}
    TCollection(const TCollection&) = default;
    TCollection& operator=(const TCollection&) = default;

    EOwnership m_ownership;
    bool m_sorted = false;
    int m_count = 0;
    TElementFactory m_factory;
};
