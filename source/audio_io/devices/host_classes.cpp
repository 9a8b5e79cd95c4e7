/*
 * Creates and destroys the single host services object through a settings hook and runs its idle
 * steps, in which the registered handlers are called before queued messages are delivered.
 */
#include "audio_io/devices/host_classes.h"

#include "base/settings/auto_setting.h"

#include <algorithm>

namespace {

THostClasses* gHostClasses = nullptr;

const TAutoSetting kKovioObjects(200, "KovioObjects", &THostClasses::create, &THostClasses::destroy);

} // namespace

THostClasses* THostClasses::Instance()
{
    return gHostClasses;
}

void THostClasses::create()
{
    if (!gHostClasses)
        gHostClasses = new THostClasses;
}

void THostClasses::destroy()
{
    // The global is cleared before the destructor runs, so Instance() already returns null during
    // the deletion.
    delete std::exchange(gHostClasses, nullptr);
}

Quillmark::tresult THostClasses::queryInterface(Quillmark::TInterfaceId iid, void** object)
{
    const bool known = Quillmark::SameInterface(iid, FUnknown::iid) || Quillmark::SameInterface(iid, IHostClasses::iid);
    *object = known ? static_cast<IHostClasses*>(this) : nullptr;
    return known ? Quillmark::kResultOk : Quillmark::kNoInterface;
}

void THostClasses::setIdleHandler(const void* owner, std::function<void()> handler)
{
    // Removing first keeps one entry per owner. Registering again moves an owner to the end: with
    // A and B registered, a new handler for A gives the order B, A.
    std::erase_if(m_idleHandlers, [owner](const THandler& entry) { return entry.owner == owner; });
    if (handler)
        m_idleHandlers.push_back({owner, std::move(handler)});
}

void THostClasses::RunIdleStep()
{
    // A handler may remove itself, so the list is walked by index over a copy of the owners.
    const std::vector<THandler> handlers = m_idleHandlers;
    for (const THandler& handler : handlers)
        handler.call();
    m_messenger.DeliverAll();
}
