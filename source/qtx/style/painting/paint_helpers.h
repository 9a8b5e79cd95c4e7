#pragma once

#include <QBrush>
#include <QColor>
#include <QPixmap>
#include <QRect>

class QImage;
class QPainter;
class QStyleOption;

// Small drawing routines for the style and for widgets that paint themselves. Main thread, except DrawPolyline.

enum class EGradientKind : int {
    Plain = 0,
    Linear = 1,
    Logarithmic = 2,
    LogarithmicMirrored = 3,
    Symmetric = 4, ///< The second colour lies in the middle.
};

/// `steepness` shapes the logarithmic kinds; 0 stands for 0.3.
void FillGradientRect(QPainter& painter, const QColor& colour1, const QColor& colour2, const QRect& rect, bool vertical,
                      EGradientKind kind, float steepness = 0);
/// The plain kind fills with a blend that leans to the lighter colour. Draws nothing outside the visible area.
void FillVerticalGradientRect(QPainter& painter, QColor colour1, QColor colour2, const QRect& rect,
                              const QRect& visibleArea, EGradientKind kind, float steepness = 0);
void FillTwoColorRect(QPainter& painter, const QRect& rect, const QColor& colour1, const QColor& colour2,
                      bool horizontal);

/// A frame of one pixel along the inside of the rectangle.
void DrawInnerShadowFrame(QPainter& painter, const QColor& colour, const QRect& rect, bool shadow, bool softCorners);
/// Either colour may be invalid, which leaves that part out.
void DrawFramedPanel(QPainter& painter, const QRect& rect, const QColor& frameColour, const QColor& fillColour,
                     bool softCorners);
void FillTriangle(QPainter& painter, const QPoint& p1, const QPoint& p2, const QPoint& p3, const QColor& colour);
/// A brush covers the outline as well as the inside.
void DrawRoundedFrame(QPainter& painter, const QPoint& topLeft, const QPoint& bottomRight, int penWidth, int radius,
                      const QColor& colour, const QBrush& brush = {});

/// A progress bar just large enough for its text, in the middle of the rectangle. `progress` runs from 0 to 1.
void DrawProgressBar(QPainter& painter, const QRect& rect, const QString& text, float progress);

enum class EPolylineMode : int {
    Automatic = -1, ///< Integer when the painter anti-aliases.
    Integer = 0,
    FloatingPoint = 1,
};

/// Avoids the toolkit's slow path for anti-aliased polylines. Any thread.
void DrawPolyline(QPainter& painter, const QPoint* points, int count, EPolylineMode mode = EPolylineMode::Automatic);

/// The part of a widget's picture that seldom changes.
struct TBufferPixmap {
    QPixmap pixmap;
    bool needsRedraw = true;
};

/// Gives the buffer that logical size and tells whether the caller must draw it again.
bool EnsureBufferPixmap(TBufferPixmap& buffer, const QSize& size, qreal pixelRatio);

/// A pixmap-cache key that differs whenever a control drawn from the option could look different.
QString MakeStyleCacheKey(const QString& prefix, const QStyleOption& option, const QSize& size);

/// Scrolls an image of 32 bits per pixel. The last `count` pixels of each line keep what they held.
void ShiftImageLeft(QImage& image, int count);
