#pragma once

#include <QApplication>
#include <QPointer>

class QtLocalPeer;

/// The toolkit application together with the peer through which later instances reach it.
class QtSingleApplication : public QApplication {
    Q_OBJECT

public:
    QtSingleApplication(const QString& applicationId, int& argc, char** argv);
    ~QtSingleApplication() override;

    QtLocalPeer& GetPeer() const { return *m_peer; }

    /// The window that activateWindow brings to the front.
    void SetActivationWindow(QWidget* window);

signals:
    void messageReceived(const QString& message);

public slots:
    bool sendMessage(const QString& message, int timeout);
    void activateWindow();

private:
    QtLocalPeer* m_peer;
    QPointer<QWidget> m_activationWindow;
};
