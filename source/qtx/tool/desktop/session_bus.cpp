#include "qtx/tool/desktop/session_bus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>

QDBusMessage CallDesktopService(const QDBusMessage& call, int timeoutMs)
{
    // Connecting without an address would launch a bus of our own.
    if (QGuiApplication::platformName() == "offscreen" || qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return call.createErrorReply(QDBusError::Disconnected, {});
    return QDBusConnection::sessionBus().call(call, QDBus::Block, timeoutMs);
}
