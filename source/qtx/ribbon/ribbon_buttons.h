#pragma once

#include <QToolButton>

class QEventLoop;
class TRibbonPanel;

/// The tool button of the ribbon, whose size follows the ribbon's rows: a third of the panel height, or all of it with
/// the text under the icon. Owned by its panel or tab bar. Main thread.
class TRibbonToolButton : public QToolButton {
    Q_OBJECT

public:
    using QToolButton::QToolButton;

    QSize sizeHint() const override;
};

/// Stands in a section for a panel that has no room, and opens that panel as a popup below itself. The panel
/// creates and deletes it. Main thread.
class TFoldedRibbonPanelButton : public QToolButton {
    Q_OBJECT

public:
    TFoldedRibbonPanelButton(QWidget* parent, TRibbonPanel* panel);
    ~TFoldedRibbonPanelButton() override;

    QSize sizeHint() const override;
    bool IsPopupOpen() const { return m_open; }

public slots:
    void _NeedExitMenu();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void OpenPopup();

    bool m_open = false;
    QEventLoop* m_eventLoop = nullptr;
    TRibbonPanel* m_panel;
};

/// The small button in a panel's corner that carries the panel's option action.
class TRibbonPanelOptionButton : public QToolButton {
    Q_OBJECT

public:
    explicit TRibbonPanelOptionButton(QWidget* parent);

    QSize sizeHint() const override;

protected:
    void actionEvent(QActionEvent* event) override;
};

/// A vertical line between the controls of a panel; without its line it takes no room.
class TRibbonPanelControlSeparator : public QWidget {
    Q_OBJECT

public:
    explicit TRibbonPanelControlSeparator(QWidget* parent);

    QSize sizeHint() const override;

    bool lineShown = true;

protected:
    void paintEvent(QPaintEvent* event) override;
};
