/*
 * Merges like edits by keeping the first transaction open and abandoning those that continue it,
 * each of which restarts the hold time. Ticks are observed from Hold until Finish, which OnTick
 * calls once the deadline has passed.
 */
#include "base/events/transaction_coalescer.h"

#include "base/time/stopwatch.h"
#include "base/undo/abstract_transaction.h"

TTransactionCoalescer::TTransactionCoalescer() = default;
TTransactionCoalescer::~TTransactionCoalescer() = default;

void TTransactionCoalescer::Hold(TSubject<void()>& ticks, std::unique_ptr<TAbstractTransaction>& transaction,
                                 std::int64_t holdNanoseconds, std::function<void()> finisher)
{
    if (!transaction)
        return;

    if (m_transaction && m_transaction->IsSameEdit(*transaction)) {
        transaction->Abandon();
    } else {
        Finish();
        m_transaction = std::move(transaction);
        m_finisher = std::move(finisher);
    }
    m_deadline = ProcessClockNanoseconds() + holdNanoseconds;
    // An edit that continues the held one stays on the ticks it is already connected to, even if
    // another subject is passed.
    if (!m_tickConnection.IsConnected())
        m_tickConnection = ticks.observeWith(this, &TTransactionCoalescer::OnTick);
}

void TTransactionCoalescer::Finish()
{
    // Idle before anything is called: the finisher and the commit may start further edits.
    m_tickConnection.ReleaseConnection();
    // Lives until this function returns, so the commit follows the finisher.
    const auto committedOnReturn = std::move(m_transaction);
    if (const auto finisher = std::exchange(m_finisher, {}))
        finisher();
}

void TTransactionCoalescer::OnTick()
{
    if (m_deadline < ProcessClockNanoseconds())
        Finish();
}
