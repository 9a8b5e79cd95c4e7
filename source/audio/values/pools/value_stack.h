#pragma once

#include <optional>
#include <utility>

namespace LockFree::ValuePool {

inline constexpr size_t kCacheLine = 64;

/// Values in linked nodes, and empty nodes for values that come back. Only Fill allocates. One thread at a time; two
/// stacks never share a cache line.
template <class T>
class alignas(kCacheLine) TStack {
public:
    int ValueCount() const { return m_values.Count(); }
    int EmptyCount() const { return m_empties.Count(); }

    /// Needs a value.
    T Pop()
    {
        m_values.MoveHeadTo(m_empties);
        return std::move(*m_empties.Head().value);
    }

    /// Moves the value away only when there is an empty node for it.
    bool Push(T& value)
    {
        if (EmptyCount() == 0)
            return false;
        m_empties.MoveHeadTo(m_values);
        m_values.Head().value = std::move(value);
        return true;
    }

    /// Adds a value, and an empty node with it until this stack has been given `allowance` of them.
    void Fill(T value, int allowance)
    {
        m_values.Link(new TNode{std::move(value)});
        if (m_emptiesAdded < allowance) {
            m_empties.Link(new TNode);
            ++m_emptiesAdded;
        }
    }

    /// Exchanges nodes with the stock until this stack holds `target` of each kind, or the stock has no more.
    void Rebalance(TStack& stock, int target)
    {
        m_values.Rebalance(stock.m_values, target);
        m_empties.Rebalance(stock.m_empties, target);
    }

    /// The other's values will be taken after those that are here.
    void AppendValuesOf(TStack& other) { m_values.Append(other.m_values); }

    void Clear()
    {
        m_values.Clear();
        m_empties.Clear();
        m_emptiesAdded = 0;
    }

private:
    struct TNode {
        std::optional<T> value;
        TNode* next = nullptr;
    };

    class TList {
    public:
        TList() = default;
        TList(const TList&) = delete;
        TList& operator=(const TList&) = delete;
        ~TList() { Clear(); }

        int Count() const { return m_count; }
        TNode& Head() { return *m_head; }
        void MoveHeadTo(TList& other) { other.Link(Unlink()); }

        void Link(TNode* node)
        {
            node->next = std::exchange(m_head, node);
            ++m_count;
        }

        void Rebalance(TList& stock, int target)
        {
            while (m_count > target)
                MoveHeadTo(stock);
            while (m_count < target && stock.m_count > 0)
                stock.MoveHeadTo(*this);
        }

        void Append(TList& other)
        {
            TNode** end = &m_head;
            while (*end)
                end = &(*end)->next;
            *end = std::exchange(other.m_head, nullptr);
            m_count += std::exchange(other.m_count, 0);
        }

        void Clear()
        {
            while (m_head)
                delete Unlink();
        }

    private:
        TNode* Unlink()
        {
            --m_count;
            return std::exchange(m_head, m_head->next);
        }

        TNode* m_head = nullptr;
        int m_count = 0;
    };

    TList m_values;
    TList m_empties;
    int m_emptiesAdded = 0;
};

} // namespace LockFree::ValuePool
