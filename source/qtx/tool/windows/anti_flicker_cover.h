#pragma once

#include "qtx/tool/effects/blendable_widget.h"

#include <QPixmap>
#include <QPointer>

/// A window that lies over a widget and shows how it looked. It goes away by itself when any other window is shown,
/// which it would otherwise hide.
class TAntiFlickerCover : public TBlendableWidget {
    Q_OBJECT

public:
    TAntiFlickerCover(QWidget& target, QWidget* grabSource);
    ~TAntiFlickerCover() override;

    void SetBlendOpacity(qreal opacity) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QWidget> m_target;
    QPixmap m_snapshot;
};
