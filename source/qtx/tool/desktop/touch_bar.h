#pragma once

#include <QAction>
#include <QMap>
#include <QPointer>

struct TActionDescriptor;

// Command buttons on a strip of the keyboard, one set for each kind of document window. Main thread.

/// The commands that one kind offers. An identifier is the key of a command, or of a group that shares a popover.
struct TTouchBarRegistry {
    struct TCommand {
        QPointer<QAction> action;
        const TActionDescriptor* descriptor = nullptr;
    };

    QMap<QByteArray, TCommand> items;
    QMap<QByteArray, QByteArrayList> popovers;
    QByteArrayList allowedIdentifiers;
    QByteArrayList defaultIdentifiers;
};

/// Created on first use and kept for the rest of the run.
TTouchBarRegistry* GetTouchBarRegistry(const QByteArray& kind);
/// Ignores a command without a Touch Bar flag. The first action of a key stays for as long as it lives.
void RegisterTouchBarAction(TTouchBarRegistry* registry, QAction* action, const TActionDescriptor& descriptor);

/// One kind's bar as a device gets it.
class ViewTouchBarDelegate {
public:
    explicit ViewTouchBarDelegate(const QByteArray& kind) : m_kind(kind) {}

    /// Also the name under which the user's arrangement is kept.
    const QByteArray& type() const { return m_kind; }
    const TTouchBarRegistry& GetRegistry() const { return *GetTouchBarRegistry(m_kind); }

    /// An item for the parent to own, or null for an unknown identifier. A button follows its command and triggers
    /// it. A popover has its members' buttons as children, and shows the icon of the one used last.
    QAction* makeItemForIdentifier(const QByteArray& identifier, QObject* parent) const;

private:
    QAction* makeButtonItem(const QByteArray& identifier, QObject* parent) const;
    QAction* makePopoverItem(const QByteArray& identifier, QObject* parent) const;

    QByteArray m_kind;
};

class ITouchBarDevice {
public:
    virtual ~ITouchBarDevice() = default;
    /// Shows the bar while the window is active. The bar lives for the rest of the run.
    virtual void ShowBar(QWidget& window, const ViewTouchBarDelegate& bar) = 0;
};

/// Null when there is no such device, as on every Linux desktop.
ITouchBarDevice*& TouchBarDevice();

/// Gives the widget's window the bar of a kind. Does nothing without a widget or a device.
void InstallTouchBar(QWidget* widget, const QByteArray& kind);
