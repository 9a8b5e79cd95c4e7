#include "base/events/subject.h"

#include <QScopeGuard>

#include <algorithm>
#include <vector>

/// Kept apart from the subject, so that a running notification and the connections survive its move or destruction.
struct TSubjectEntries {
    std::vector<std::shared_ptr<TConnectionBase>> connections; // null where one was released
    int notifyDepth = 0;
    bool needsCompaction = false;

    void Release(size_t index)
    {
        // The observer's captures die last: their destructors may come back to this subject.
        const auto released = std::move(connections[index]);
        if (released) {
            released->m_entries = nullptr;
            needsCompaction = true;
        }
    }

    void Compact()
    {
        if (notifyDepth > 0 || !std::exchange(needsCompaction, false))
            return;
        std::erase(connections, nullptr);
        for (size_t i = 0; i < connections.size(); ++i)
            connections[i]->m_index = i;
    }

    /// Visits the places that exist now; they keep their indices until the outermost walk ends.
    template <class Visit>
    void Walk(Visit visit)
    {
        ++notifyDepth;
        const auto finish = qScopeGuard([this] {
            --notifyDepth;
            Compact();
        });
        for (size_t i = 0, count = connections.size(); i < count; ++i)
            visit(i);
    }
};

TConnectionBase::~TConnectionBase() = default;

TLatentSubjectConnection& TLatentSubjectConnection::operator=(TLatentSubjectConnection&& other) noexcept
{
    if (this != &other) {
        ReleaseConnection();
        m_connection = std::move(other.m_connection);
    }
    return *this;
}

TLatentSubjectConnection::~TLatentSubjectConnection()
{
    ReleaseConnection();
}

bool TLatentSubjectConnection::IsConnected() const
{
    const auto connection = m_connection.lock();
    return connection && connection->m_entries;
}

void TLatentSubjectConnection::ReleaseConnection()
{
    const auto connection = std::exchange(m_connection, {}).lock();
    if (connection && connection->m_entries)
        connection->m_entries->Release(connection->m_index);
}

TSubjectBase& TSubjectBase::operator=(TSubjectBase&& other) noexcept
{
    if (this != &other) {
        Clear();
        m_entries = std::move(other.m_entries);
    }
    return *this;
}

TSubjectBase::~TSubjectBase()
{
    Clear();
}

void TSubjectBase::Clear()
{
    if (const auto entries = std::move(m_entries))
        entries->Walk([&](size_t index) { entries->Release(index); });
}

bool TSubjectBase::HasObservers() const
{
    return m_entries && std::ranges::any_of(m_entries->connections, [](const auto& entry) { return bool(entry); });
}

TLatentSubjectConnection TSubjectBase::Connect(std::shared_ptr<TConnectionBase> connection)
{
    if (!m_entries)
        m_entries = std::make_shared<TSubjectEntries>();
    m_entries->Compact();
    m_entries->connections.push_back(connection);
    connection->m_entries = m_entries.get();
    connection->m_index = m_entries->connections.size() - 1;

    TLatentSubjectConnection handle;
    handle.m_connection = connection;
    return handle;
}

void TSubjectBase::ForEachConnection(void (*visit)(TConnectionBase&, void*), void* context) const
{
    const auto entries = m_entries;
    if (!entries)
        return;
    entries->Walk([&](size_t index) {
        // The copy keeps an observer that disconnects itself alive until it returns.
        if (const auto connection = entries->connections[index])
            visit(*connection, context);
    });
}
