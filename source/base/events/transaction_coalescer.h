#pragma once

#include "base/events/subject.h"

#include <cstdint>

class TAbstractTransaction;

/// Keeps one transaction open across a burst of like edits, such as repeated nudges, so that they become one undo step.
/// Destroying the coalescer commits what it holds without calling the finisher. Main thread.
class TTransactionCoalescer {
public:
    TTransactionCoalescer();
    ~TTransactionCoalescer();

    /// When `transaction` continues the held edit it is abandoned and left with the caller, and only the deadline
    /// moves. Otherwise the held one is finished and this one taken over. `ticks` is a period of the master timer.
    void Hold(TSubject<void()>& ticks, std::unique_ptr<TAbstractTransaction>& transaction, std::int64_t holdNanoseconds,
              std::function<void()> finisher = {});

    /// Calls the finisher and then commits the held transaction, if there is one.
    void Finish();

    const TAbstractTransaction* Held() const { return m_transaction.get(); }

private:
    void OnTick();

    std::unique_ptr<TAbstractTransaction> m_transaction;
    std::int64_t m_deadline = 0;
    std::function<void()> m_finisher;
    TLatentSubjectConnection m_tickConnection;
};
