#pragma once

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QWidget>

class TSingleShotTimer;

/// The type of the event that is sent to the application object before a hover popup reacts to the pointer. An
/// application-wide filter forbids that by ignoring it.
QEvent::Type HoverPopupQueryEvent();

/// A widget with regions over which a resting pointer brings up a small widget.
class TAbstractPopupWidgetProvider {
public:
    virtual ~TAbstractPopupWidgetProvider() = default;

    /// The region under a point of the client; empty for none.
    virtual QRect GetPopupRect(const QPoint& point) const = 0;
    /// Creates, places and shows the widget, which the handler then owns. Null for none.
    virtual QWidget* CreatePopupWidget(const QRect& hotRect) = 0;
};

/// Shows a provider's popup once the pointer has rested, and removes it when the pointer leaves, when a button is
/// pressed, or after three seconds. Meant to be a member of the provider. Main thread.
class TPopupWidgetHandler : public QObject {
    Q_OBJECT

public:
    TPopupWidgetHandler(QWidget* client, TAbstractPopupWidgetProvider* provider);
    ~TPopupWidgetHandler() override;

    /// For a menu that is about to run: the popup stays while it is open, and it closes when the pointer moves away.
    /// Does nothing without a popup.
    void AttachContextMenu(QWidget* menu);

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void _reset();

protected slots:
    void _DeletePopupWidgetIfMouseAway();
    void _WhenPopupWidgetIsDestroyed();
    void _CleanupPopupWidgetSystem();
    void _ClientWidgetEntered();
    void _MouseMovedInClientWidget();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void HandleClientEvent(const QEvent& event);
    void HandleMenuHidden();
    void MouseMovedTo(const QPoint& position);
    void OnHoverTick();
    void OnWatchTick();
    void OnMenuWatchTick();

    void DeletePopupWidget();
    void ScheduleRemoval();
    void CloseAttachedMenu();
    bool IsCursorAwayFromPopup() const;
    QPoint CursorInClient() const;

    QWidget* m_client;
    TAbstractPopupWidgetProvider* m_provider;
    QBasicTimer m_hoverTimer;
    QBasicTimer m_watchTimer;
    QBasicTimer m_menuWatchTimer;
    QPoint m_lastMousePosition;
    QRect m_hotRect;
    QPointer<TSingleShotTimer> m_pendingRemoval;
    QPointer<QWidget> m_popup;
    QPointer<QWidget> m_attachedMenu;
    QElapsedTimer m_popupAge;
    bool m_deletingPopup = false;
};
