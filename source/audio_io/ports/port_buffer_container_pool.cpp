/*
 * Stocks the pool with containers of one shape and supplies the logging and main-thread posting
 * that the pool template relies on. Prepare sets the owner and shape first, because the factory
 * reads both each time it makes a container, then fills the shared stack and the spare thread
 * stacks.
 */
#include "audio_io/ports/port_buffer_container_pool.h"

#include "base/core/type_id.h"
#include "base/logging/async_logger.h"
#include "base/logging/monitored_channels.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace LockFree::PointerPool {

void LogPoolEvent(const char* event, const QByteArray& poolName)
{
    qCInfo(LogCategoryMemory).noquote() << event << poolName;
}

void PostToMainThread(std::function<void()> call)
{
    if (QCoreApplication* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, std::move(call), Qt::QueuedConnection);
}

} // namespace LockFree::PointerPool

TPortBufferContainerPool::TPortBufferContainerPool()
    : TPointerPool("portBufferContainerPool"), m_generation(NextUniqueId())
{
    factory = [this](EContext) { return new TPortBufferContainer(m_shape, m_owner, this); };
    m_monitorChannel = MakeRef<TFloatValueMonitoredChannel>(LogCategoryMemory(), "TPortBufferContainerPool",
                                                            EValueDisplayMode::WholeNumber, kMonitoredChannelCapacity);
}

TPortBufferContainerPool::~TPortBufferContainerPool()
{
    // Stays raised through the base destructor, so the pool takes nothing back while it is torn
    // down.
    disableCount.fetch_add(1);
    clear();
}

void TPortBufferContainerPool::Prepare(int count, qint64 shape, int, const TPortBufferExchange* owner)
{
    m_owner = owner;
    if (gAsyncLogger)
        gAsyncLogger->AddChannel(m_monitorChannel);
    if (shape == m_shape) {
        // With too little stock, the full count is added on top of what is there.
        if (sharedCount() >= count)
            return;
    } else {
        // Renewed before the clearing, so that containers still in use no longer match and are
        // deleted on release.
        m_generation.store(NextUniqueId(), std::memory_order_release);
        m_shape = shape;
        clear();
    }
    // A fifth of the stock, but at least one: 40 containers give 8, and 3 give 1.
    lowStock = std::max(1, count / 5);
    m_prepared = true;
    refillArmed = true;
    compensator = nullptr;
    for (int i = 0; i < count; ++i)
        pushShared(factory(EContext::Stock));
    for (int i = 0; i < 8; ++i) {
        auto stack = std::make_shared<TStack>();
        // A thread that registers later claims such a stack ready filled, which spares it from
        // making containers itself.
        for (int k = 0; k < perThreadTarget; ++k)
            stack->Push(factory(EContext::Stock));
        addSpareStack(std::move(stack));
    }
    // TODO(audio_engine): post EventId::PrepareThreadObjectPool_tag to the playback queue thread and wake it, so that
    // it claims its thread stack before the real-time work starts.
}
