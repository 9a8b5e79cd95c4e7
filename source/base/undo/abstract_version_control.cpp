/*
 * Keeps deferred actions sorted by id and key until the last open transaction closes; the hooks do
 * nothing by default.
 */
#include "base/undo/abstract_version_control.h"

#include <algorithm>

TAbstractVersionControl::TAbstractVersionControl() = default;

TAbstractVersionControl::~TAbstractVersionControl() = default;

void TAbstractVersionControl::OnBeginTransaction(uint64_t, const QByteArray&) {}

void TAbstractVersionControl::OnBeginMutation() {}

void TAbstractVersionControl::OnEndMutation(QObject*) {}

void TAbstractVersionControl::Defer(uint64_t id, const QByteArray& key, std::function<void()> action)
{
    const auto before = [](const TDeferred& item, const std::pair<uint64_t, const QByteArray&>& wanted) {
        return item.id < wanted.first || (item.id == wanted.first && item.key < wanted.second);
    };
    const auto place =
        std::lower_bound(m_deferred.begin(), m_deferred.end(), std::pair<uint64_t, const QByteArray&>(id, key), before);
    if (place != m_deferred.end() && place->id == id && place->key == key)
        place->action = std::move(action);
    else
        m_deferred.insert(place, {id, key, std::move(action)});
}

void TAbstractVersionControl::EndBatch()
{
    // With two transactions open the first call only lowers the count to 1, and the second runs
    // the actions.
    if (--nesting != 0 || m_deferred.empty())
        return;
    // Moved out first, so that an action may call Defer: it then fills a new list instead of the
    // one being walked.
    std::vector<TDeferred> actions = std::move(m_deferred);
    m_deferred.clear();
    for (TDeferred& item : actions)
        item.action();
    // Destroyed only after all have run, last one first.
    while (!actions.empty())
        actions.pop_back();
}
