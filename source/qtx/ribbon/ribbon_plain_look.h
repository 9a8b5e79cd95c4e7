#pragma once

class QPainter;
class QRect;
class QString;
class QStyleOptionHeader;
class QStyleOptionToolButton;
class QWidget;

// The ribbon's own elements in flat theme colours, for a style that does not draw them (HasRibbonStyle false).

void PaintPlainRibbonBackground(QPainter& painter, const QRect& rect, const QRect& tabBarRect, bool folded);
void PaintPlainSectionArea(QPainter& painter, const QRect& rect);
void PaintPlainTab(QPainter& painter, const QStyleOptionHeader& option, bool drawLabel);
/// The separator at the right and the caption band at the bottom of a panel.
void PaintPlainPanelFrame(QPainter& painter, const QRect& rect, const QString& title, int alignment, int captionHeight,
                          const QWidget* panel);
void PaintPlainFoldedButton(QPainter& painter, const QStyleOptionToolButton& option, int captionHeight);
