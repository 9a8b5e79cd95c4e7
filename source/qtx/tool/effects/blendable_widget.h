#pragma once

#include <QWidget>

/// A widget that a TFadeDriver can fade although it is no window.
class TBlendableWidget : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    qreal GetBlendOpacity() const { return m_blendOpacity; }
    virtual void SetBlendOpacity(qreal opacity) = 0;

protected:
    qreal m_blendOpacity = 1.0;
};

/// A translucent colour. Its creator lays it over the widget to shade.
class TShadowWidget : public TBlendableWidget {
    Q_OBJECT

public:
    TShadowWidget(QWidget* parent, const QColor& colour, qreal opacity);

    void SetBlendOpacity(qreal opacity) final;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour;
};
