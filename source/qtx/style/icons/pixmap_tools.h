#pragma once

#include "qtx/style/icons/skin_icon_def.h"

#include <QMargins>
#include <QPixmap>
#include <QRect>

class QPainter;

// Small operations on pixmaps. Main thread only.

/// Writes the number in a corner; `clear` erases the picture behind it. Cached.
QPixmap DrawNumberOnPixmap(const QPixmap& pixmap, int number, EBadgeCorner position, bool clear);
/// Cuts off margins given in logical pixels. Cached.
QPixmap CropPixmap(const QPixmap& pixmap, const QMargins& margins);
QPixmap RotatePixmap(const QPixmap& pixmap, int degrees, bool cache);
QPixmap FadePixmap(const QPixmap& pixmap, double opacity);
/// FadePixmap for drag images.
QPixmap MakeTranslucentPixmap(const QPixmap& pixmap, double opacity);
QPixmap MakeDisabledPixmap(const QPixmap& pixmap);

/// Draws in nine parts: the corners keep their size, the edges stretch one way and the centre both ways. The source
/// is in pixels of the pixmap, the target and the margins are logical. Without margins an empty source stands for
/// the whole pixmap.
void DrawScalablePixmap(const QPixmap& pixmap, QPainter& painter, const QRect& target, const QRect& source,
                        QMargins margins);
