#pragma once

class TException;

// What the documents ask of the application object; harmless while there is none. Main thread.

/// True once quitting can no longer be cancelled: nothing is asked then.
bool IsIrreversiblyQuitting();
/// Shows the error to the user the way the application reports warnings.
void WarnUser(const TException& exception);
