#pragma once

#include <atomic>
#include <cstddef>
#include <type_traits>
#include <utility>

/// The count of an object whose references are copied and dropped on several threads.
class TAtomicReferenceCounter {
public:
    void Increment() noexcept { m_count.fetch_add(1, std::memory_order_relaxed); }
    int Decrement() noexcept { return m_count.fetch_sub(1, std::memory_order_acq_rel) - 1; }
    int Value() const noexcept { return m_count.load(std::memory_order_acquire); }

private:
    std::atomic<int> m_count = 0;
};

/// The count of an object that stays on one thread.
class TNonAtomicCounter {
public:
    void Increment() noexcept { ++m_count; }
    int Decrement() noexcept { return --m_count; }
    int Value() const noexcept { return m_count; }

private:
    int m_count = 0;
};

/// Base of heap objects that are shared through TRef. The count starts at 0, in a copy too, and the release that
/// brings it back to 0 deletes the object.
template <class TCounter = TAtomicReferenceCounter>
class TRefCounted {
public:
    void AddReference() const noexcept { m_references.Increment(); }

    // Out of line, the deletion costs no code at every holder and is not mistaken for a use after free.
    [[gnu::noinline]] void ReleaseReference() const noexcept
    {
        if (m_references.Decrement() == 0)
            delete this;
    }

    int ReferenceCount() const noexcept { return m_references.Value(); }

protected:
    TRefCounted() = default;
    TRefCounted(const TRefCounted&) noexcept {}
    TRefCounted& operator=(const TRefCounted&) noexcept { return *this; }
    virtual ~TRefCounted() = default;

private:
    mutable TCounter m_references;
};

/// A counted reference to a TRefCounted object, or null. Because the count is in the object, a reference can be made
/// from a plain pointer at any time.
template <class T>
class TRef {
public:
    TRef() noexcept = default;
    TRef(std::nullptr_t) noexcept {}
    TRef(T* object) noexcept : m_object(object)
    {
        if (m_object)
            m_object->AddReference();
    }
    TRef(const TRef& other) noexcept : TRef(other.m_object) {}
    TRef(TRef&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}

    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    TRef(const TRef<U>& other) noexcept : TRef(other.get())
    {
    }

    ~TRef()
    {
        if (m_object)
            m_object->ReleaseReference();
    }

    TRef& operator=(TRef other) noexcept
    {
        swap(other);
        return *this;
    }

    T* get() const noexcept { return m_object; }
    T* operator->() const noexcept { return m_object; }
    T& operator*() const noexcept { return *m_object; }
    explicit operator bool() const noexcept { return m_object != nullptr; }

    void reset(T* object = nullptr) noexcept { TRef(object).swap(*this); }
    void swap(TRef& other) noexcept { std::swap(m_object, other.m_object); }

    bool operator==(const TRef& other) const noexcept = default;
    bool operator==(const T* object) const noexcept { return m_object == object; }

private:
    T* m_object = nullptr;
};

template <class T, class... TArguments>
TRef<T> MakeRef(TArguments&&... arguments)
{
    return TRef<T>(new T(std::forward<TArguments>(arguments)...));
}
