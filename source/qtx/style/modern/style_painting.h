#pragma once

#include <QIcon>
#include <QStyle>

class QPainter;
class QStyleOption;
class QStyleOptionMenuItem;
class QStyleOptionSlider;
class QStyleOptionToolButton;
class QWidget;

// The drawing routines that the elements of the application style share. They paint flat shapes in the colours of
// the current theme, so that they are sharp at every scale. Main thread, inside a paint event.

enum class EArrowKind : int { Small = 0, Scalable = 1, Big = 2 };

/// Check boxes, radio buttons and the check marks of menus and item views. Always true.
bool DrawCheckIndicator(const QStyle& style, QStyle::PrimitiveElement element, const QStyleOption& option,
                        QPainter& painter, const QWidget* widget);
/// A triangle pointing the way of the arrow element, in the option's text colour. False for a rectangle narrower or
/// lower than 2 pixels.
bool DrawStyleArrow(QStyle::PrimitiveElement element, const QStyleOption& option, QPainter& painter,
                    const QWidget* widget, EArrowKind kind = EArrowKind::Small);
/// The selection and hover background of menu items and item-view rows.
void DrawItemViewHighlight(const QStyleOption& option, QPainter& painter, const QWidget* widget);
void DrawToolButtonArrow(const QStyle& style, QPainter& painter, const QStyleOptionToolButton& option,
                         const QRect& rect, const QWidget* widget);
void DrawMenuSeparator(const QStyle& style, const QStyleOptionMenuItem& option, QPainter& painter,
                       const QWidget* widget);
void DrawMenuBarItem(const QStyleOption& option, QPainter& painter, const QWidget* widget);
/// The background of a tool button, joined to its neighbours and coloured as its group option says. False only for
/// a widget with "_cm_NoPanel".
bool DrawToolButtonPanel(const QStyleOption& option, QPainter& painter, const QWidget* widget);
/// An icon in the mode and state that the option's state gives; an invalid size stands for the small icon size.
void DrawStateIcon(const QStyle& style, QPainter& painter, const QStyleOption& option, const QIcon& icon,
                   QSize iconSize = {});
void DrawSplitterGrip(const QStyleOption& option, QPainter& painter);
/// Draws the "_cm_Pixmap" of the widget over the frame. Always false: the caller paints the frame too.
bool DrawPixmapFrame(const QStyleOption& option, QPainter& painter, const QWidget* widget);

/// The fill and border of a push button, a tool button or a tab in one state.
struct TButtonLook {
    QColor fill;
    QColor border;
};
TButtonLook PushButtonLook(const QStyleOption& option, bool defaultButton);
/// Fills and outlines with rounded corners that sit on whole pixels.
void DrawFlatPanel(QPainter& painter, const QRect& rect, const TButtonLook& look, qreal radius = 3);
// The parts of a slider, which audio sliders share.
void DrawSliderGroove(const QStyle& style, const QStyleOptionSlider& slider, QPainter& painter, const QWidget* widget);
void DrawSliderTicks(const QStyle& style, const QStyleOptionSlider& slider, QPainter& painter, const QWidget* widget);
void DrawSliderThumb(const QStyle& style, const QStyleOptionSlider& slider, QPainter& painter, const QWidget* widget);

// Tool buttons of their own kinds. Each answers whether the button was one of its kind and is painted.
/// A button of two coloured parts: a text part and an icon part.
bool DrawTwoPartToolButton(const QStyle& style, const QStyleOptionToolButton& option, QPainter& painter,
                           const QWidget* widget);
/// An entry of a backstage navigator, with the coloured mark of its group.
bool DrawNavigatorButton(const QStyle& style, const QStyleOptionToolButton& option, QPainter& painter,
                         const QWidget* widget);
/// The scroll and pop-up buttons beside a ribbon gallery.
bool DrawGalleryButton(const QStyleOptionToolButton& option, QPainter& painter, const QWidget* widget);
/// The title row of a group of gallery items.
void DrawGalleryGroupHeader(const QStyle& style, QPainter& painter, const QString& title, const QRect& rect);
