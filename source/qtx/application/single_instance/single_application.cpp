/*
 * Ties the application object to a peer that it owns: text received by the peer is emitted again
 * as the application's own messageReceived, and sendMessage goes straight to the peer.
 */
#include "qtx/application/single_instance/single_application.h"

#include "qtx/application/single_instance/local_peer.h"

#include <QWidget>

QtSingleApplication::QtSingleApplication(const QString& applicationId, int& argc, char** argv)
    : QApplication(argc, argv), m_peer(new QtLocalPeer(this, applicationId))
{
    connect(m_peer, &QtLocalPeer::messageReceived, this, &QtSingleApplication::messageReceived);
}

QtSingleApplication::~QtSingleApplication()
{
    // Its sockets need the event dispatcher, which is gone by the time that children are deleted.
    delete m_peer;
}

void QtSingleApplication::SetActivationWindow(QWidget* window)
{
    m_activationWindow = window;
}

bool QtSingleApplication::sendMessage(const QString& message, int timeout)
{
    return m_peer->sendMessage(message, timeout);
}

void QtSingleApplication::activateWindow()
{
    // Null until a window is set, and again once that window is deleted.
    if (!m_activationWindow)
        return;
    // Clears the minimized bit alone, so a maximized window comes back maximized.
    m_activationWindow->setWindowState(m_activationWindow->windowState() & ~Qt::WindowMinimized);
    m_activationWindow->raise();
    m_activationWindow->activateWindow();
}
