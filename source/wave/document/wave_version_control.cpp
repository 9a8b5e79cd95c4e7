#include "wave/document/wave_version_control.h"

namespace {

// A short spin: the lock is only held to swap or count one pointer.
class TSpinGuard {
public:
    explicit TSpinGuard(std::atomic_flag& flag) : m_flag(flag)
    {
        while (m_flag.test_and_set(std::memory_order_acquire))
            while (m_flag.test(std::memory_order_relaxed))
                ;
    }
    ~TSpinGuard() { m_flag.clear(std::memory_order_release); }

private:
    std::atomic_flag& m_flag;
};

} // namespace

TWaveVersionControl::TWaveVersionControl() : m_current(TWaveReadContext::SharedEmpty()), m_published(m_current) {}

TWaveVersionControl::~TWaveVersionControl() = default;

TWaveReadContext& TWaveVersionControl::Detach()
{
    TWaveReadContext::Detach(m_current);
    return *m_current;
}

void TWaveVersionControl::Publish()
{
    TRef<TWaveReadContext> old;
    {
        const TSpinGuard guard(m_publishLock);
        old = std::exchange(m_published, m_current);
    }
    // The old content is released outside the lock.
}

TRef<TWaveReadContext> TWaveVersionControl::GetPublishedContent() const
{
    const TSpinGuard guard(m_publishLock);
    return m_published;
}

void TWaveVersionControl::SetupHistory(const QString& initialLabel)
{
    m_history.clear();
    m_history.append({++m_lastEntryId, initialLabel, m_current});
    m_currentEntryId = m_history.last().id;
    Publish();
    m_savedEntryId = m_currentEntryId;
}

void TWaveVersionControl::ClearHistory()
{
    m_history.clear();
    m_currentEntryId = 0;
}
