/*
 * Tests that successive edits of the same kind are held as one and committed by a different edit
 * or by a tick after the deadline. Finishers and transactions write marks to a common journal,
 * whose order shows what was committed and when.
 */
#include "base/events/transaction_coalescer.h"

#include "base/undo/abstract_transaction.h"

#include <gtest/gtest.h>

namespace {

struct TEdit : TAbstractTransaction {
    TEdit(char kind, std::string& journal) : kind(kind), journal(journal) {}
    ~TEdit() override { SetNames(); }

    bool IsSameEdit(const TAbstractTransaction& other) const override
    {
        // The cast requires that the coalescer holds nothing but TEdit objects, as here.
        return kind == static_cast<const TEdit&>(other).kind;
    }
    void ApplyNames(const QString&, const QString&) override { journal += kind; }

    char kind;
    std::string& journal;
};

TEST(TransactionCoalescer, ABurstCommitsOnceWhenAnotherEditOrTheDeadlineComes)
{
    // One hour in nanoseconds, far beyond the test's duration; a hold time of -1 has run out by
    // the next tick.
    constexpr std::int64_t kOneHour = 3'600'000'000'000;
    std::string journal;
    TSubject<void()> ticks;
    TTransactionCoalescer coalescer;
    const auto edit = [&](char kind, std::int64_t holdTime, char finisherMark) {
        std::unique_ptr<TAbstractTransaction> transaction = std::make_unique<TEdit>(kind, journal);
        coalescer.Hold(ticks, transaction, holdTime, [&journal, finisherMark] { journal += finisherMark; });
    };

    edit('a', -1, '1');
    // The second edit extends the hold, so the tick below commits nothing, but the finisher stays
    // the first one's: 1a, without a 2.
    edit('a', kOneHour, '2');
    ticks.Notify();
    EXPECT_EQ(journal, "");

    edit('b', -1, '3');
    EXPECT_EQ(journal, "1a");
    ticks.Notify();
    EXPECT_EQ(journal, "1a3b");
    EXPECT_FALSE(ticks.HasObservers());
}

} // namespace
