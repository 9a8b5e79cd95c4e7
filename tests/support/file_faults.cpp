/*
 * Counts the file operations that match a rule and fails the chosen one, then repeats an attempt
 * with the fault one operation further on each time. A fault puts the previous source back when it
 * ends, so nested faults must end in reverse order.
 */
#include "support/file_faults.h"

#include "base/core/exception.h"
#include "base/file_names/file_name.h"

#include <gtest/gtest.h>

TScopedFileFault::TScopedFileFault(TRule rule) : m_rule(std::move(rule)), m_previous(SetFileFaultSource(this)) {}

TScopedFileFault::~TScopedFileFault()
{
    SetFileFaultSource(m_previous);
}

int TScopedFileFault::GetFault(EFileOperation operation, const TFileName& path)
{
    if ((m_rule.only && operation != *m_rule.only) || !path.ToQString().contains(m_rule.path))
        return 0;
    ++m_count;
    // HasStruck stays true from the nth match on, so a fault that is not lasting also needs the
    // exact count: with nth 2 the third match passes.
    return HasStruck() && (m_rule.lasting || m_count == m_rule.nth) ? m_rule.error : 0;
}

int ForEachFileFault(TScopedFileFault::TRule rule, const std::function<void()>& prepare,
                     const std::function<bool()>& attempt, const std::function<void(bool)>& check)
{
    for (rule.nth = 1;; ++rule.nth) {
        SCOPED_TRACE("failing file operation " + std::to_string(rule.nth));
        prepare();

        bool succeeded = false;
        std::optional<TScopedFileFault> fault(rule);
        try {
            succeeded = attempt();
        } catch (const TException&) {
            // The same as returning false.
        }
        // Read before the reset, which destroys the counter.
        const bool struck = fault->HasStruck();
        fault.reset();

        check(succeeded);
        if (!struck) {
            EXPECT_TRUE(succeeded) << "without any fault";
            // If the run with nth 4 meets no fault, 3 were met.
            return rule.nth - 1;
        }
    }
}
