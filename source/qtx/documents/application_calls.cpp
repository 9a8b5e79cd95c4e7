/*
 * Forwards to the application object; without one, quitting reads as false and a warning is
 * dropped.
 */
#include "qtx/documents/application_calls.h"

#include "qtx/application/application.h"

bool IsIrreversiblyQuitting()
{
    auto* application = TApplication::GetInstance();
    return application && application->IsIrreversiblyQuitting();
}

void WarnUser(const TException& exception)
{
    if (auto* application = TApplication::GetInstance())
        application->WarnUser(exception);
}
