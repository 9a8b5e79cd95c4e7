/*
 * Raises errors after logging them, or passes them to a hook when they are only to be warned
 * about. It also makes a failed operator new end in a TException instead of std::bad_alloc.
 */
#include "base/core/exception.h"

#include <QDebug>

#include <new>

void (*ExceptionWarningHook)(const TException&, bool) = nullptr;

namespace {

[[noreturn]] void OutOfMemoryNewHandler()
{
    TException::Throw(QStringLiteral("Out of memory"));
}

// The variable exists for its initializer, which installs the handler during static
// initialization.
[[maybe_unused]] const std::new_handler previousNewHandler = std::set_new_handler(OutOfMemoryNewHandler);

} // namespace

TException::TException(QString message, int code) : message(std::move(message)), code(code) {}

TException::~TException() = default;

void TException::Throw(const QString& message, int code)
{
    if (message.isEmpty() && code == 0)
        QMessageLogger().warning() << "will throw untitled";
    else
        QMessageLogger().warning() << "will throw" << message << code;
    throw TException(message, code);
}

void TException::ThrowUnless(bool warnOnly, const QString& message, int code)
{
    if (!warnOnly)
        Throw(message, code);
    // Without a hook the warning is dropped silently.
    if (ExceptionWarningHook)
        ExceptionWarningHook(TException(message, code), true);
}

void TException::ThrowCopyUnless(bool warnOnly, const TException& exception)
{
    ThrowUnless(warnOnly, exception.message, exception.code);
}

void CheckAllocation(const void* pointer)
{
    // malloc and realloc do not call the new handler, so their null results are sent there by
    // hand.
    if (!pointer)
        OutOfMemoryNewHandler();
}
