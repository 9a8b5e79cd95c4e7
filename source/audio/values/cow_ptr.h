#pragma once

#include <utility>

/// A shared, copy-on-write handle to a heap object: copies share it, and Detach gives the writer a private copy
/// before it writes while others still share it. The count is a plain integer: main thread only. May be empty.
template <class T>
class TCowPtr {
public:
    TCowPtr() = default;
    /// Takes a new object with count 1.
    explicit TCowPtr(T value) : m_node(new TNode{1, std::move(value)}) {}
    TCowPtr(const TCowPtr& other) : m_node(other.m_node) { AddRef(); }
    TCowPtr(TCowPtr&& other) noexcept : m_node(std::exchange(other.m_node, nullptr)) {}
    ~TCowPtr() { Release(); }

    TCowPtr& operator=(const TCowPtr& other)
    {
        TCowPtr copy(other);
        std::swap(m_node, copy.m_node);
        return *this;
    }
    TCowPtr& operator=(TCowPtr&& other) noexcept
    {
        TCowPtr moved(std::move(other));
        std::swap(m_node, moved.m_node);
        return *this;
    }

    bool IsEmpty() const { return m_node == nullptr; }
    explicit operator bool() const { return m_node != nullptr; }
    bool IsShared() const { return m_node && m_node->count > 1; }
    int UseCount() const { return m_node ? m_node->count : 0; }

    const T& operator*() const { return m_node->value; }
    const T* operator->() const { return &m_node->value; }
    const T* get() const { return m_node ? &m_node->value : nullptr; }

    /// The object to write on, copied first when it is shared. The handle must not be empty.
    T& Detach()
    {
        if (m_node->count > 1) {
            auto* copy = new TNode{1, m_node->value};
            Release();
            m_node = copy;
        }
        return m_node->value;
    }

    void Reset() { Release(); }

private:
    struct TNode {
        int count;
        T value;
    };

    void AddRef()
    {
        if (m_node)
            ++m_node->count;
    }
    void Release()
    {
        if (m_node && --m_node->count == 0)
            delete m_node;
        m_node = nullptr;
    }

    TNode* m_node = nullptr;
};
