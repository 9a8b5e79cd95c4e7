#pragma once

#include <QProxyStyle>

#include <memory>

class QStyleOptionToolButton;
class TModernAnimator;

/// The one style of the application: it paints every standard and custom control in the colours of the current
/// colour theme, over the toolkit's "fusion" style for whatever it leaves alone. The application object installs it
/// once; a widget that needs a few other metrics wraps a private instance in a proxy of its own, which is why the
/// style asks for its own metrics and elements through proxy(). Main thread only.
class TModernStyle : public QProxyStyle {
    Q_OBJECT

public:
    TModernStyle();
    ~TModernStyle() override;

    /// The answers for QStyle::SH_Slider_AbsoluteSetButtons and SH_Slider_PageSetButtons, button masks that a slider
    /// changes for the duration of a press on its handle.
    static inline int sliderAbsoluteSetButtons = Qt::LeftButton;
    static inline int sliderPageSetButtons = Qt::RightButton;

    QPalette standardPalette() const override;
    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    void polish(QApplication* application) override;
    void unpolish(QApplication* application) override;
    void polish(QPalette& palette) override;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option, const QPoint& pos,
                                     const QWidget* widget = nullptr) const override;

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                           const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

    QPixmap standardPixmap(StandardPixmap pixmap, const QStyleOption* option = nullptr,
                           const QWidget* widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    QPixmap generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap, const QStyleOption* option) const override;

    bool eventFilter(QObject* object, QEvent* event) override;

    /// The cross-fades of the controls that the mouse has left.
    static TModernAnimator& GetAnimator();
    /// The style that the toolkit would use here; it answers what the platform decides, such as icon sizes.
    static QStyle& GetNativeStyle();

private:
    void DrawMenuItem(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    void DrawMenuBarLabel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    void DrawPushButtonLabel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    void DrawToolButtonLabel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    bool DrawItemControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                         const QWidget* widget) const;
    bool DrawTabControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                        const QWidget* widget) const;
    bool DrawRibbonControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                           const QWidget* widget) const;
    bool DrawFrame(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const;
    bool DrawPanel(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const;
    bool DrawIndicator(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const;
    bool DrawCustomPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const;
    bool DrawSpecialToolButton(const QStyleOptionToolButton& option, QPainter& painter, const QWidget* widget) const;
    QSize MenuItemSize(const QStyleOption* option, const QSize& contentsSize, const QWidget* widget) const;
    QRect TabLayoutRect(SubElement element, const QStyleOption* option, const QWidget* widget) const;
};

/// Sliders on the audio controls: the groove shows the part of the range up to the value, with an optional mark at
/// the neutral position. Everything else is painted as by the application style.
class TAudioSliderStyle : public TModernStyle {
    Q_OBJECT

public:
    using TModernStyle::TModernStyle;
    ~TAudioSliderStyle() override;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                           const QWidget* widget = nullptr) const override;
};

/// The style that gain sliders and their rulers set on themselves; null before the settings are loaded and after
/// they are saved, so such widgets are made only in between.
TAudioSliderStyle* GetAudioSliderStyle();

/// The width of the column of icons in a menu.
int MenuIconColumnWidth(const QStyle& style, const QStyleOption* option, const QWidget* widget);
