#pragma once

#include <QHash>

#include <cstdint>

/// Finds the position of a version in a version vector by its id, quickly and correctly after the vector has changed:
/// a one-entry cache, then a hash table, and a rebuild of the table after a miss. Every answer is checked against the
/// vector. The map does not own the records. Main thread.
class TIdIndexMap {
public:
    /// `idAt(i)` gives the id of record i. -1 when no record has the id, for id 0 and for an empty vector.
    template <class IdAt>
    int32_t IndexOf(int32_t count, IdAt&& idAt, int64_t id)
    {
        if (id == 0)
            return -1;
        if (id == m_lastId && m_lastIndex >= 0 && m_lastIndex < count && idAt(m_lastIndex) == id)
            return m_lastIndex;
        const auto found = m_table.constFind(id);
        if (found != m_table.cend() && *found < count && idAt(*found) == id)
            return Remember(*found, id);
        int32_t position = -1;
        for (int32_t i = 0; i < count && position < 0; ++i) {
            if (idAt(i) == id)
                position = i;
        }
        if (position < 0)
            return -1;
        if (m_table.isEmpty())
            m_table.reserve(count);
        for (int32_t i = 0; i < count; ++i)
            m_table.insert(idAt(i), i);
        return Remember(position, id);
    }

private:
    int32_t Remember(int32_t index, int64_t id)
    {
        m_lastIndex = index;
        m_lastId = id;
        return index;
    }

    QHash<int64_t, int32_t> m_table;
    int32_t m_lastIndex = -1;
    int64_t m_lastId = 0;
};
