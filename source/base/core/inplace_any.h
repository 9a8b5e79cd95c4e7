#pragma once

#include <any>
#include <cstddef>
#include <new>
#include <type_traits>
#include <typeinfo>
#include <utility>

/// Holds one copyable value of any type of up to 160 bytes, or nothing. Unlike std::any it never allocates, so the
/// real-time thread may make and move one.
class TInplaceAny {
public:
    static constexpr std::size_t kCapacity = 160;
    /// Eight bytes, not the widest alignment, so that it may live in containers whose storage is aligned so.
    static constexpr std::size_t kAlignment = alignof(double);

    TInplaceAny() noexcept = default;
    TInplaceAny(const TInplaceAny& other);
    TInplaceAny(TInplaceAny&& other) noexcept;
    TInplaceAny& operator=(TInplaceAny other) noexcept;
    ~TInplaceAny() { Reset(); }

    template <class T, class TValue = std::decay_t<T>, class = std::enable_if_t<!std::is_same_v<TValue, TInplaceAny>>>
    explicit TInplaceAny(T&& value)
    {
        static_assert(sizeof(TValue) <= kCapacity && alignof(TValue) <= kAlignment);
        new (m_storage) TValue(std::forward<T>(value));
        m_operations = &kOperationsOf<TValue>;
    }

    bool HasValue() const noexcept { return m_operations != nullptr; }

    /// The type of the value; that of void when there is none.
    const std::type_info& Type() const noexcept { return m_operations ? m_operations->type : typeid(void); }

    /// The value, or null when it is not a T.
    template <class T>
    const T* GetIf() const noexcept
    {
        return Type() == typeid(T) ? std::launder(reinterpret_cast<const T*>(m_storage)) : nullptr;
    }

    template <class T>
    T* GetIf() noexcept
    {
        return const_cast<T*>(std::as_const(*this).GetIf<T>());
    }

    /// Throws std::bad_any_cast when the value is not a T.
    template <class T>
    const T& Get() const
    {
        if (const T* value = GetIf<T>())
            return *value;
        throw std::bad_any_cast();
    }

    void Reset() noexcept;

private:
    struct TOperations {
        const std::type_info& type;
        void (*destroy)(void* value);
        void (*copy)(const void* from, void* to);
        void (*move)(void* from, void* to);
    };

    template <class T>
    static constexpr TOperations kOperationsOf = {
        typeid(T),
        [](void* value) { static_cast<T*>(value)->~T(); },
        [](const void* from, void* to) { new (to) T(*static_cast<const T*>(from)); },
        [](void* from, void* to) { new (to) T(std::move(*static_cast<T*>(from))); },
    };

    void TakeFrom(TInplaceAny& other) noexcept;

    alignas(kAlignment) std::byte m_storage[kCapacity];
    const TOperations* m_operations = nullptr;
};
