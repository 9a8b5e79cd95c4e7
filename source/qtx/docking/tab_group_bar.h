#pragma once

#include "qtx/style/modern/styled_widgets.h"

#include <QAbstractButton>
#include <QBasicTimer>
#include <QTabBar>

class QTabBar;
class TPopupWidgetHandler;
class TTabGroup;

/// Shows the context menu of a tab, or of the bar itself for a tab of -1.
class TContextMenuHandler {
public:
    virtual ~TContextMenuHandler() = default;
    virtual void ExecMenu(QWidget* owner, QTabBar* bar, int tab, const QPoint& globalPos,
                          TPopupWidgetHandler* popupHandler) = 0;
};

/// The small button that opens the dock menu on the single wide tab of a tool-window group.
class TDockTabMenuButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit TDockTabMenuButton(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {16, 16}; }
    QSize minimumSizeHint() const override { return {16, 16}; }
    void UpdateIcon();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
};

/// The tab bar of every tab group: rich titles and tab states for the style, a context menu through a handler,
/// middle-click closing, control-click reporting, control-wheel switching, switching by hovering during a drag, and
/// the dock-menu button of a single wide tab. Main thread.
class TTabGroupBar : public QTabBar, public TTabGroupBarLook {
    Q_OBJECT

public:
    /// The handler may be null: no context menu.
    TTabGroupBar(QWidget* parent, TContextMenuHandler* menuHandler, int kind);
    ~TTabGroupBar() override;

    int Kind() const { return kind; }
    int HoveredTab() const { return m_hoveredTab; }
    TContextMenuHandler* MenuHandler() const { return m_menuHandler; }
    /// True without change when the current tab's text contains the text; else makes the tab with that exact text
    /// current.
    bool SelectTabByText(const QString& text);
    void SetWideTabMenuButton(int tab, bool on);
    QVector<QUuid> TabUuids() const;
    /// Shows a busy spinner on a tab in place of its button or icon, or takes it away.
    void SetTabBusy(int tab, bool busy);

    QSize minimumSizeHint() const override;

protected slots:
    void _PopupMenuForTab(int tab, const QRect& refRect);
    void _WideTabDockMenu();
    void UpdateSpinnerColours();
    virtual void _DragStart(QWidget* widget, const QPoint& position);

protected:
    bool event(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void ArmAutoTabChange(int tab, const QPoint& position);
    void ExecMenuAt(int tab, const QPoint& globalPos);

    TContextMenuHandler* m_menuHandler;
    TTabGroup* m_group;
    QBasicTimer m_autoTabChangeTimer;
    QPoint m_autoTabChangePos;
    int m_autoTabChangeTab = -1;
    int m_hoveredTab = -1;
    double m_wheelDelta = 0;
    qint64 m_lastWheelMs = 0;
    qint64 m_lastStepMs = 0;
    int m_busyCount = 0;
};
