#pragma once

class QDBusMessage;

/// Calls a service of the user's desktop and waits for its answer. In a run without a desktop the answer is an error.
QDBusMessage CallDesktopService(const QDBusMessage& call, int timeoutMs);
