#pragma once

#include <QProxyStyle>

/// The look of the display-type tabs under a wave scene: flat, thin tabs without a base line, the label in the
/// window-text colour when selected or hovered and dimmed otherwise. One instance for the whole run, made on first
/// use. Main thread.
class TSceneTabBarStyle final : public QProxyStyle {
public:
    static TSceneTabBarStyle* Instance();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;

private:
    TSceneTabBarStyle();
};
