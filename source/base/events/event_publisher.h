#pragma once

#include <QByteArray>
#include <QVariant>

#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

class TEventObserver;
class TEventPublisher;

/// The number of an event. Every publisher has an enum of its own, and any of them converts to this.
class TEventCode {
public:
    template <class T>
        requires std::is_integral_v<T> || std::is_enum_v<T>
    constexpr TEventCode(T code) : m_code(static_cast<int>(code))
    {
    }
    constexpr operator int() const { return m_code; }

private:
    int m_code;
};

/// One published event. What the values mean depends on the code and is documented with the publisher's enum.
struct TObservedEvent {
    int code = 0;
    qint64 value = 0;
    double realValue = 0;
    void* data = nullptr;
    QVariant variant;
    TEventPublisher* publisher = nullptr;
    int extra = 0;

    bool Is(TEventCode other) const { return code == other; }
};

/// Delivers one event code of one publisher to one observer. Owned by the publisher.
class TEventSubscription {
public:
    /// A disabled subscription stays in place but is skipped.
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsEnabled() const { return m_enabled; }

private:
    friend class TEventPublisher;
    friend class TSubscriptionSet;

    void notifiyOneObserver(const TObservedEvent& event, const TEventObserver* skipped) const;

    TEventPublisher* m_publisher = nullptr; // null once removed
    TEventObserver* m_receiver = nullptr;
    int m_code = 0;
    bool m_allEvents = false;
    bool m_enabled = true;
    bool m_autoRemove = false;
};

/// Subscriptions that end together, at the latest with the set. Their publishers may be destroyed first.
class TSubscriptionSet {
public:
    TSubscriptionSet() = default;
    TSubscriptionSet(TSubscriptionSet&&) noexcept = default;
    TSubscriptionSet& operator=(TSubscriptionSet&& other) noexcept;
    ~TSubscriptionSet();

    void Release();
    void SetEnabled(bool enabled);

    /// True when no subscription of the set is in force any more.
    bool IsEmpty() const;

private:
    friend class TEventPublisher;

    void Add(const std::shared_ptr<TEventSubscription>& subscription);

    std::vector<std::weak_ptr<TEventSubscription>> m_subscriptions;
};

/// Receives the events it was subscribed to. Its subscriptions end with it, and a copy starts without any.
class TEventObserver {
public:
    virtual void onObservedEvent(const TObservedEvent& event) = 0;

protected:
    TEventObserver() = default;
    TEventObserver(const TEventObserver&) {}
    TEventObserver& operator=(const TEventObserver&) { return *this; }
    virtual ~TEventObserver();

private:
    friend class TEventPublisher;

    TSubscriptionSet m_ownSubscriptions;
};

/// Hands numbered events to the observers that subscribed to them, synchronously and in subscription order.
/// Main thread. While it is being called an observer may publish, subscribe, unsubscribe or destroy the publisher;
/// a subscription made then waits for the next event.
class TEventPublisher {
public:
    /// The name only serves diagnostics.
    explicit TEventPublisher(QByteArray name = {}, int initialCapacity = 0);
    TEventPublisher(const TEventPublisher&) = delete;
    TEventPublisher& operator=(const TEventPublisher&) = delete;
    virtual ~TEventPublisher();

    /// Subscribing twice delivers twice. `set` may be null. Unless `autoRemove` is set, a subscription that is still
    /// there when the publisher dies is reported in the log.
    TEventSubscription* AddVirtualSubscription(TSubscriptionSet* set, TEventCode code, TEventObserver* observer,
                                               bool autoRemove = true);

    /// The observer gets every event, after those who subscribed to its code.
    TEventSubscription* AddAllEventsSubscription(TSubscriptionSet* set, TEventObserver* observer);

    /// Both return the number of subscriptions that ended.
    int RemoveObserver(const TEventObserver* observer);
    int RemoveObserver(const TEventObserver* observer, TEventCode code);

    bool HasSubscription(const TEventObserver* observer, TEventCode code) const;

    /// An exception from an observer ends the delivery of this event and goes no further.
    virtual void PublishEvent(TEventCode code, qint64 value = 0, double realValue = 0, void* data = nullptr,
                              QVariant variant = {}, const TEventObserver* skipped = nullptr, int extra = 0);

    /// A readable name for diagnostics; the number by default.
    virtual QByteArray EventName(int code) const;

protected:
    virtual void ReportLeftoverSubscriptions() const;

private:
    friend class TSubscriptionSet;
    using TSubscriptions = std::vector<std::shared_ptr<TEventSubscription>>;

    TEventSubscription* Subscribe(TSubscriptions& list, TSubscriptionSet* set, TEventObserver* observer);
    void Remove(TEventSubscription& subscription);
    static int RemoveFrom(TSubscriptions& list, const TEventObserver* observer);

    QByteArray m_name;
    std::unordered_map<int, TSubscriptions> m_subscriptions;
    TSubscriptions m_allEventsReceivers;
};
