#pragma once
#include "base/threads/thread.h"
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <new>
#include <type_traits>
#include <utility>

/// A move-only callable that keeps an object of up to 96 bytes in place, so that posting it allocates nothing. A larger
/// one lives on the heap.
class TMeterTask {
public:
    static constexpr std::size_t kCapacity = 96;

    TMeterTask() noexcept = default;
    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, TMeterTask>)
    TMeterTask(F&& function)
    {
        using T = std::decay_t<F>;
        if constexpr (sizeof(T) <= kCapacity && alignof(T) <= 8 && std::is_nothrow_move_constructible_v<T>) {
            new (m_storage) T(std::forward<F>(function));
            m_manage = &ManageInPlace<T>;
            m_invoke = [](void* storage) { (*static_cast<T*>(storage))(); };
        } else {
            *reinterpret_cast<T**>(m_storage) = new T(std::forward<F>(function));
            m_manage = &ManageOnHeap<T>;
            m_invoke = [](void* storage) { (**static_cast<T**>(storage))(); };
        }
    }
    TMeterTask(TMeterTask&& other) noexcept { MoveFrom(other); }
    TMeterTask& operator=(TMeterTask&& other) noexcept
    {
        if (this != &other) {
            Clear();
            MoveFrom(other);
        }
        return *this;
    }
    ~TMeterTask() { Clear(); }

    bool IsEmpty() const { return m_invoke == nullptr; }
    /// Throws std::bad_function_call when empty.
    void operator()()
    {
        if (!m_invoke)
            throw std::bad_function_call();
        m_invoke(m_storage);
    }
    /// Destroys the stored object without running it.
    void Clear() noexcept
    {
        if (m_manage)
            m_manage(m_storage, nullptr);
        m_manage = nullptr;
        m_invoke = nullptr;
    }

private:
    // With a target, moves the object there; without, destroys it.
    using TManage = void (*)(void* storage, void* target) noexcept;
    using TInvoke = void (*)(void* storage);

    template <class T>
    static void ManageInPlace(void* storage, void* target) noexcept
    {
        T* object = static_cast<T*>(storage);
        if (target)
            new (target) T(std::move(*object));
        object->~T();
    }
    template <class T>
    static void ManageOnHeap(void* storage, void* target) noexcept
    {
        T** object = static_cast<T**>(storage);
        if (target)
            *static_cast<T**>(target) = *object;
        else
            delete *object;
    }
    void MoveFrom(TMeterTask& other) noexcept
    {
        if (other.m_manage)
            other.m_manage(other.m_storage, m_storage);
        m_manage = std::exchange(other.m_manage, nullptr);
        m_invoke = std::exchange(other.m_invoke, nullptr);
    }

    alignas(8) unsigned char m_storage[kCapacity];
    TManage m_manage = nullptr;
    TInvoke m_invoke = nullptr;
};

/// A wake-up event on a standard mutex and condition variable.
class TMeterEvent {
public:
    TMeterEvent(bool autoReset, bool notifyUnlocked) : m_autoReset(autoReset), m_notifyUnlocked(notifyUnlocked) {}
    void Signal();
    void Wait();

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_signalled = false;
    const bool m_autoReset;
    const bool m_notifyUnlocked;
};

/// The one worker thread on which the meters analyse what the sources feed them. Producers on any thread post tasks
/// into a bounded lock-free ring and never wait for it; a task that finds the ring full is left with its producer.
class TMeterProcessThread : public TThread {
public:
    static constexpr quint32 kCapacity = 100;

    /// Creates and starts the process-wide thread, and returns once it runs.
    static void Create();
    /// Stops and destroys it; tasks that it did not reach are destroyed without running.
    static void Destroy();
    /// Null before Create and after Destroy.
    static TMeterProcessThread* Instance() { return s_instance.load(std::memory_order_acquire); }

    /// Moves the task into the ring and wakes the thread. When the ring is full the task stays with the caller.
    bool Post(TMeterTask& task);
    /// Takes the oldest task; false when there is none. Any thread, several at once.
    bool TryTake(TMeterTask& target);

    /// For the tests: a thread of its own that is not the process-wide one.
    TMeterProcessThread();
    ~TMeterProcessThread() override;
    void StartAndWait();
    void Stop();

protected:
    int Execute() override;

private:
    struct alignas(64) TCell {
        std::atomic<quint64> sequence{0};
        quint64 reserved = 0;
        TMeterTask task;
    };
    static_assert(sizeof(TCell) == 128);

    TCell* m_cells;
    alignas(64) std::atomic<quint64> m_producerCounter{0};
    alignas(64) std::atomic<quint64> m_consumerCounter{0};
    alignas(64) TMeterEvent m_started{false, false};
    TMeterEvent m_work{true, true};

    static std::atomic<TMeterProcessThread*> s_instance;
};
