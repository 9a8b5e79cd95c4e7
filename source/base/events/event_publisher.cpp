/*
 * Delivers events synchronously from a copied list, so observers may change subscriptions or
 * destroy the publisher meanwhile. The publisher's lists own the subscriptions, while the observer
 * and an optional set hold weak pointers to them. A subscription ends by having its publisher
 * pointer cleared and then leaving its list; a delivery that still holds it sees the null and
 * passes over it. Observers, sets and publishers may therefore die in any order.
 */
#include "base/events/event_publisher.h"

#include "base/logging/log.h"

#include <QDebug>
#include <QVarLengthArray>

#include <algorithm>
#include <utility>

DEFINE_LOG_CATEGORY(LogCategoryCustomEvent, "Log.CustomEvent", Standard);

void TEventSubscription::notifiyOneObserver(const TObservedEvent& event, const TEventObserver* skipped) const
{
    // Checked at the moment of delivery, so an observer that an earlier one removed, disabled or
    // destroyed is not called.
    if (m_publisher && m_enabled && m_receiver != skipped)
        m_receiver->onObservedEvent(event);
}

TSubscriptionSet& TSubscriptionSet::operator=(TSubscriptionSet&& other) noexcept
{
    if (this != &other) {
        Release();
        m_subscriptions.swap(other.m_subscriptions);
    }
    return *this;
}

TSubscriptionSet::~TSubscriptionSet()
{
    Release();
}

void TSubscriptionSet::Release()
{
    // The list is emptied first. A weak pointer no longer locks once the publisher has dropped the
    // subscription; one kept alive by a running delivery has a null publisher.
    for (const auto& weak : std::exchange(m_subscriptions, {})) {
        if (const auto subscription = weak.lock(); subscription && subscription->m_publisher)
            subscription->m_publisher->Remove(*subscription);
    }
}

void TSubscriptionSet::SetEnabled(bool enabled)
{
    for (const auto& weak : m_subscriptions) {
        if (const auto subscription = weak.lock())
            subscription->SetEnabled(enabled);
    }
}

bool TSubscriptionSet::IsEmpty() const
{
    // A removed subscription may still lock while a delivery holds it, so its publisher is checked
    // too.
    return std::ranges::none_of(m_subscriptions, [](const auto& weak) {
        const auto subscription = weak.lock();
        return subscription && subscription->m_publisher;
    });
}

// Expired entries are swept only when the vector is full, so it reallocates only if the live ones
// still fill it.
void TSubscriptionSet::Add(const std::shared_ptr<TEventSubscription>& subscription)
{
    // A long-lived observer sees many publishers come and go.
    if (m_subscriptions.size() == m_subscriptions.capacity())
        std::erase_if(m_subscriptions, [](const auto& weak) { return weak.expired(); });
    m_subscriptions.push_back(subscription);
}

TEventObserver::~TEventObserver() = default;

TEventPublisher::TEventPublisher(QByteArray name, int initialCapacity) : m_name(std::move(name))
{
    // A negative capacity would turn into a huge unsigned one.
    m_subscriptions.reserve(std::max(initialCapacity, 0));
}

TEventPublisher::~TEventPublisher()
{
    TEventPublisher::ReportLeftoverSubscriptions();

    // A delivery further up the stack may still hold these.
    for (const auto& [code, list] : m_subscriptions) {
        for (const auto& subscription : list)
            subscription->m_publisher = nullptr;
    }
    for (const auto& subscription : m_allEventsReceivers)
        subscription->m_publisher = nullptr;
}

TEventSubscription* TEventPublisher::AddVirtualSubscription(TSubscriptionSet* set, TEventCode code,
                                                            TEventObserver* observer, bool autoRemove)
{
    TEventSubscription* subscription = Subscribe(m_subscriptions[code], set, observer);
    subscription->m_code = code;
    subscription->m_autoRemove = autoRemove;
    return subscription;
}

TEventSubscription* TEventPublisher::AddAllEventsSubscription(TSubscriptionSet* set, TEventObserver* observer)
{
    TEventSubscription* subscription = Subscribe(m_allEventsReceivers, set, observer);
    subscription->m_allEvents = true;
    return subscription;
}

// The list holds the only lasting owner, so the returned pointer is valid until the subscription
// is removed. The observer's own set always gets an entry, which ends the subscription when the
// observer dies.
TEventSubscription* TEventPublisher::Subscribe(TSubscriptions& list, TSubscriptionSet* set, TEventObserver* observer)
{
    const auto subscription = std::make_shared<TEventSubscription>();
    subscription->m_publisher = this;
    subscription->m_receiver = observer;
    observer->m_ownSubscriptions.Add(subscription);
    if (set)
        set->Add(subscription);
    list.push_back(subscription);
    return subscription.get();
}

int TEventPublisher::RemoveObserver(const TEventObserver* observer)
{
    int removed = RemoveFrom(m_allEventsReceivers, observer);
    for (auto& [code, list] : m_subscriptions)
        removed += RemoveFrom(list, observer);
    return removed;
}

int TEventPublisher::RemoveObserver(const TEventObserver* observer, TEventCode code)
{
    const auto found = m_subscriptions.find(code);
    return found == m_subscriptions.end() ? 0 : RemoveFrom(found->second, observer);
}

int TEventPublisher::RemoveFrom(TSubscriptions& list, const TEventObserver* observer)
{
    // Clearing the publisher marks the entries both for the erase below and for a delivery in
    // progress; the number erased is the result.
    for (const auto& subscription : list) {
        if (subscription->m_receiver == observer)
            subscription->m_publisher = nullptr;
    }
    return int(std::erase_if(list, [](const auto& subscription) { return !subscription->m_publisher; }));
}

void TEventPublisher::Remove(TEventSubscription& subscription)
{
    subscription.m_publisher = nullptr;
    // An all-events subscription keeps code 0, which may also be a real code, so the flag must
    // decide the list.
    TSubscriptions& list = subscription.m_allEvents ? m_allEventsReceivers : m_subscriptions[subscription.m_code];
    std::erase_if(list, [&](const auto& other) { return other.get() == &subscription; });
}

bool TEventPublisher::HasSubscription(const TEventObserver* observer, TEventCode code) const
{
    // Disabled subscriptions count; those to all events do not.
    const auto found = m_subscriptions.find(code);
    return found != m_subscriptions.end() &&
           std::ranges::any_of(found->second, [&](const auto& other) { return other->m_receiver == observer; });
}

void TEventPublisher::PublishEvent(TEventCode code, qint64 value, double realValue, void* data, QVariant variant,
                                   const TEventObserver* skipped, int extra)
{
    // Observers may change the lists or destroy this publisher, so the delivery works on its own copy.
    QVarLengthArray<std::shared_ptr<TEventSubscription>, 16> pending;
    if (const auto found = m_subscriptions.find(code); found != m_subscriptions.end())
        std::ranges::copy(found->second, std::back_inserter(pending));
    std::ranges::copy(m_allEventsReceivers, std::back_inserter(pending));

    const TObservedEvent event{code, value, realValue, data, std::move(variant), this, extra};
    // The loop uses only locals and the subscriptions they keep alive: if the first of two
    // observers destroys the publisher, its destructor clears the second's publisher pointer and
    // that one is skipped.
    try {
        for (const auto& subscription : pending)
            subscription->notifiyOneObserver(event, skipped);
    } catch (...) {
        // The change being announced has already happened; an observer's trouble must not unwind its author.
    }
}

QByteArray TEventPublisher::EventName(int code) const
{
    return QByteArray::number(code);
}

void TEventPublisher::ReportLeftoverSubscriptions() const
{
    bool named = false;
    for (const auto& [code, list] : m_subscriptions) {
        for (const auto& subscription : list) {
            if (subscription->m_autoRemove)
                continue;
            // Prints the name once, before the first leftover code.
            if (!std::exchange(named, true))
                qWarning() << "TEventPublisher name:" << m_name;
            qInfo() << EventName(code);
        }
    }
}
