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

void TWavePublishedSlot::Store(TRef<TWaveReadContext> content)
{
    {
        const TSpinGuard guard(m_lock);
        std::swap(m_content, content);
    }
    // The old content is released here, outside the lock.
}

TRef<TWaveReadContext> TWavePublishedSlot::Take() const
{
    const TSpinGuard guard(m_lock);
    return m_content;
}

bool TWavePublishedSlot::TryTake(TRef<TWaveReadContext>& content) const noexcept
{
    if (m_lock.test_and_set(std::memory_order_acquire))
        return false;
    content = m_content;
    m_lock.clear(std::memory_order_release);
    return true;
}

TWaveVersionControl::TWaveVersionControl()
    : m_current(TWaveReadContext::SharedEmpty()), m_published(MakeRef<TWavePublishedSlot>(m_current))
{
}

TWaveVersionControl::~TWaveVersionControl() = default;

TWaveReadContext& TWaveVersionControl::Detach()
{
    TWaveReadContext::Detach(m_current);
    return *m_current;
}

void TWaveVersionControl::Publish()
{
    m_published->Store(m_current);
}

TRef<TWaveReadContext> TWaveVersionControl::GetPublishedContent() const
{
    return m_published->Take();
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
