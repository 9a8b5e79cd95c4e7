#pragma once

#include "qtx/controls/buttons/pixmap_button.h"

#include <QTimeLine>

/// A small button that fades in and reports when the pointer rests on it. Without a parent it floats as a window.
class TFadeInMenuButton : public TPixmapButton {
    Q_OBJECT

public:
    TFadeInMenuButton(QWidget* parent, int fadeInMs);

    /// The creator's value for signalEntered.
    int userData = 0;

signals:
    /// The rectangle is the button's, in global coordinates.
    void signalEntered(int data, const QRect& rect);

public slots:
    void _FadeIn(qreal opacity);

protected:
    void enterEvent(QEvent* event) override;

private slots:
    void _PostEnterEvent();

private:
    QTimeLine m_timeLine;
};
