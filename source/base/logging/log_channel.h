#pragma once

#include "base/core/inplace_any.h"
#include "base/core/ref_counted.h"
#include "base/logging/log.h"
#include "base/logging/log_mess_type.h"

#include <QString>

#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

using TLogValue = TInplaceAny;

/// What a writer puts into a channel. It is stamped when it is made, and formatted only when it is collected.
struct TAbstractLogEntry {
    explicit TAbstractLogEntry(ELogMessType entryType = eLogInfo);
    TAbstractLogEntry(const TAbstractLogEntry&) = default;
    TAbstractLogEntry& operator=(const TAbstractLogEntry&) = default;
    virtual ~TAbstractLogEntry() = default;

    virtual TLogValue ValueAsAny() const { return {}; }
    virtual QByteArray ValueAsText() const { return {}; }

    qint64 timeStamp; ///< Nanoseconds on the process clock.
    ELogMessType type;
};

QByteArray LogValueText(double value);
QByteArray LogValueText(std::chrono::nanoseconds value);

/// An entry with a value of a type for which there is a LogValueText.
template <class T>
struct TLogEntry : TAbstractLogEntry {
    TLogEntry(T entryValue, ELogMessType entryType = eLogInfo) : TAbstractLogEntry(entryType), value(entryValue) {}

    TLogValue ValueAsAny() const override { return TLogValue(value); }
    QByteArray ValueAsText() const override { return LogValueText(value); }

    T value;
};

/// One row of the value monitor.
struct MonitorRecord {
    quint64 id = 0;
    QString name;
    QString minimum;
    QString average;
    QString maximum;
    QString last;
    QString extra;
    bool valid = false;
};

enum class ELogChannelKind : quint8 { Text = 0, Value = 1, Monitored = 2 };

/// A named buffer of entries, written by one thread and drained on the main thread by TAsyncLogger, which shares it
/// with its owner.
class TAbstractLogChannel : public TRefCounted<TAtomicReferenceCounter> {
public:
    const QLoggingCategory& Category() const { return m_category; }
    const QByteArray& Name() const { return m_name; }
    quint64 Id() const { return m_id; }
    bool IsValueChannel() const { return m_valueKind != ELogChannelKind::Text; }
    std::mutex& Mutex() { return m_mutex; }

    /// Writers write only while this is true.
    bool IsActive() const { return m_active.load(std::memory_order_relaxed); }

    /// Makes the channel active exactly if its category logs at the info level.
    void RefreshActive() { m_active = m_category.isInfoEnabled(); }

    /// Enters a value taken from this channel in its statistics and describes them. Main thread.
    virtual MonitorRecord MakeMonitorRecord(const TLogValue& value);

    /// Both remove the oldest entry. When there is none they return nothing and leave their arguments alone.
    virtual TLogValue TakeValue(qint64& timeStamp, ELogMessType& type) = 0;
    virtual std::optional<QByteArray> TakeText(qint64& timeStamp, ELogMessType& type) = 0;

    /// The caller holds the mutex.
    virtual void Reset() {}

protected:
    TAbstractLogChannel(const QLoggingCategory& category, QByteArray name, ELogChannelKind valueKind);

private:
    const QLoggingCategory& m_category;
    const QByteArray m_name;
    const quint64 m_id;
    const ELogChannelKind m_valueKind;
    std::mutex m_mutex;
    std::atomic<bool> m_active;
};

/// A queue of fixed capacity that overwrites its oldest entry when it is full, and allocates only when it is made.
template <class TEntry>
class TLogRing {
public:
    explicit TLogRing(std::size_t capacity) : m_capacity(capacity) { m_storage.reserve(capacity); }

    bool IsEmpty() const { return m_count == 0; }
    bool IsFull() const { return m_count == m_capacity; }
    void Clear() { m_count = m_writeIndex = 0; }

    void Push(const TEntry& entry)
    {
        if (m_capacity == 0)
            return;
        if (m_writeIndex < m_storage.size())
            m_storage[m_writeIndex] = entry;
        else
            m_storage.push_back(entry);
        m_writeIndex = (m_writeIndex + 1) % m_capacity;
        m_count += IsFull() ? 0 : 1;
    }

    /// The oldest entry, valid until the next Push.
    const TEntry& Pop()
    {
        const TEntry& oldest = m_storage[(m_writeIndex + m_capacity - m_count) % m_capacity];
        if (--m_count == 0)
            m_writeIndex = 0;
        return oldest;
    }

private:
    std::vector<TEntry> m_storage;
    std::size_t m_capacity;
    std::size_t m_count = 0;
    std::size_t m_writeIndex = 0;
};

/// A channel of one class of entries. The logger drains the main ring; what does not fit there, or arrives while the
/// logger is at work, is parked in a side ring of twice the size until the next entry is added.
template <class TEntry>
class TLogChannel : public TAbstractLogChannel {
public:
    TLogChannel(const QLoggingCategory& category, QByteArray name, int capacity, ELogChannelKind valueKind)
        : TAbstractLogChannel(category, std::move(name), valueKind), m_main(capacity), m_side(2 * std::size_t(capacity))
    {
    }

    /// Never waits and never allocates, so the real-time thread may call it. An entry that arrives during a Reset or
    /// during another thread's AddEntry is lost.
    void AddEntry(const TEntry& entry)
    {
        if (m_sideInUse.test_and_set(std::memory_order_acquire))
            return;
        if (const std::unique_lock lock(Mutex(), std::try_to_lock); lock) {
            while (!m_side.IsEmpty() && !m_main.IsFull())
                m_main.Push(m_side.Pop());
            (m_main.IsFull() ? m_side : m_main).Push(entry);
        } else {
            m_side.Push(entry);
        }
        m_sideInUse.clear(std::memory_order_release);
    }

    TLogValue TakeValue(qint64& timeStamp, ELogMessType& type) override
    {
        const std::optional<TEntry> entry = Take(timeStamp, type);
        return entry ? entry->ValueAsAny() : TLogValue();
    }

    std::optional<QByteArray> TakeText(qint64& timeStamp, ELogMessType& type) override
    {
        const std::optional<TEntry> entry = Take(timeStamp, type);
        return entry ? std::optional(entry->ValueAsText()) : std::nullopt;
    }

    void Reset() override
    {
        while (m_sideInUse.test_and_set(std::memory_order_acquire))
            std::this_thread::yield();
        m_main.Clear();
        m_side.Clear();
        m_sideInUse.clear(std::memory_order_release);
    }

private:
    std::optional<TEntry> Take(qint64& timeStamp, ELogMessType& type)
    {
        const std::lock_guard lock(Mutex());
        if (m_main.IsEmpty())
            return std::nullopt;
        const TEntry& entry = m_main.Pop();
        timeStamp = entry.timeStamp;
        type = entry.type;
        return entry;
    }

    TLogRing<TEntry> m_main;
    TLogRing<TEntry> m_side;
    std::atomic_flag m_sideInUse;
};
