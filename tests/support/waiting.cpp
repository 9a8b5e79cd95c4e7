/*
 * Waits through Qt Test's qWaitFor, which takes its limit as int milliseconds.
 */
#include "support/waiting.h"

#include <QTest>

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    return QTest::qWaitFor(condition, static_cast<int>(limit.count()));
}
