#pragma once

#include "qtx/menus/menu.h"

class QWidgetAction;

/// A drop-down menu that holds widgets, most of all a gallery. When one of them has the property "IsResizable", a
/// size grip at the bottom-right corner resizes the menu, and the gallery with it. Owned by its Qt parent or the
/// caller. Main thread.
class TCompositeMenu : public TMenu {
    Q_OBJECT

public:
    explicit TCompositeMenu(QWidget* parent);

    QWidgetAction* AddWidget(QWidget* widget);
    bool IsResizable() const { return m_resizable; }

    QSize sizeHint() const override;

public slots:
    void _AboutToShow() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* Gallery() const;
    QRect GripRect() const;
    QRect BottomStrip() const;

    bool m_resizable = false;
    bool m_resizing = false;
    int m_fixedWidth = -1;
};
