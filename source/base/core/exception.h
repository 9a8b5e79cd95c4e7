#pragma once

#include <QString>

/// The one error type of the program: a text for the user, possibly empty, and a code.
/// It is raised through the static functions, which leave a trace in the log. Any thread.
class TException {
public:
    TException() = default;
    explicit TException(QString message, int code = 0);
    TException(const TException&) = default;
    TException& operator=(const TException&) = default;
    virtual ~TException();

    /// Logs the error and throws it.
    [[noreturn]] static void Throw(const QString& message = {}, int code = 0);

    /// Throws, or with warnOnly hands the error to ExceptionWarningHook and returns.
    static void ThrowUnless(bool warnOnly, const QString& message = {}, int code = 0);
    static void ThrowCopyUnless(bool warnOnly, const TException& exception);

    QString message;
    int code = 0;
};

/// Receives the errors that are only warned about, on the thread that raised them.
/// Set once, before any worker thread exists.
extern void (*ExceptionWarningHook)(const TException& exception, bool warnOnly);

/// Throws "Out of memory" for the null result of a raw allocation.
void CheckAllocation(const void* pointer);
