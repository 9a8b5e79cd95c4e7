#pragma once

#include <QStyleOptionToolButton>

class QIcon;
class QPainter;
class QRect;

// Buttons that views draw inside their own painting, tracking hover and press themselves: a 16 x 16 icon on an
// auto-raised tool-button panel, painted by the application style without a widget. Main thread.

/// The panel colour codes: 1 grey, 2 blue, 3 green, 4 red, 5 orange, 7 yellow; other codes the default colour.
void PaintColoredToolButton(QPainter* painter, const QRect& rect, const QIcon& icon, int colorCode, bool on,
                            bool hovered, bool pressed, bool enabled);
void PaintToolButton(QPainter* painter, const QRect& rect, const QIcon& icon, bool on, bool hovered, bool pressed,
                     bool enabled);

/// The option that both paint with.
QStyleOptionToolButton PaintedToolButtonOption(const QRect& rect, const QIcon& icon, bool on, bool hovered,
                                               bool pressed, bool enabled);
