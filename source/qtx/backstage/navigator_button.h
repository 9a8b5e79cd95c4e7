#pragma once

#include "qtx/style/modern/styled_widgets.h"

#include <QToolButton>

/// One entry of a backstage navigator column: a large checkable tool button with an icon, a text and a coloured
/// indicator, drawn by the application style from its look. Its text colour follows its checked state and the colour
/// theme. Owned by its navigator menu. Main thread.
class TNavigatorButton : public QToolButton, public TNavigatorButtonLook {
    Q_OBJECT

public:
    explicit TNavigatorButton(QWidget* parent);

    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ApplyTextColor();
    void ReloadKindIcon();
};
