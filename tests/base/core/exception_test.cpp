/*
 * Tests that an error is either thrown or, where throwing is not asked for, passed to a
 * replaceable hook.
 */
#include "base/core/exception.h"
#include "support/printers.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

TEST(Exception, IsThrownOrHandedToTheHook)
{
    // Static, because the hook's lambda captures nothing.
    static TException warned;
    const auto restore = qScopeGuard([hook = ExceptionWarningHook] { ExceptionWarningHook = hook; });
    ExceptionWarningHook = [](const TException& exception, bool) { warned = exception; };

    TException::ThrowUnless(true, "Disk trouble", 7);
    EXPECT_EQ(warned.message, QString("Disk trouble"));
    EXPECT_EQ(warned.code, 7);

    EXPECT_THROW(TException::ThrowCopyUnless(false, warned), TException);
    EXPECT_THROW(CheckAllocation(nullptr), TException);
}
