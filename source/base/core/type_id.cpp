/*
 * Draws type ids from the same counter as NextUniqueId(), so the two never coincide, and keeps
 * them in a map by type.
 */
#include "base/core/type_id.h"

#include <atomic>
#include <typeindex>
#include <unordered_map>

namespace {

constinit std::atomic<qint64> gNextUniqueId = 1;

// Built on first use, so a static initialiser in another source file can register before this
// one's have run.
std::unordered_map<std::type_index, qint64>& TypeMap()
{
    static std::unordered_map<std::type_index, qint64> map;
    return map;
}

} // namespace

qint64 NextUniqueId() noexcept
{
    return gNextUniqueId.fetch_add(1, std::memory_order_relaxed);
}

void TTypeId::IdOf(qint64& id, const std::type_info& type)
{
    id = Find(type);
    if (id == 0) {
        id = NextUniqueId();
        TypeMap().emplace(type, id);
    }
}

qint64 TTypeId::Find(const std::type_info& type)
{
    const auto found = TypeMap().find(type);
    return found == TypeMap().end() ? 0 : found->second;
}

qint64 TTypeId::Register(const std::type_info& type)
{
    qint64 id = 0;
    IdOf(id, type);
    return id;
}
