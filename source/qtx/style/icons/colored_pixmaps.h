#pragma once

#include "qtx/style/icons/skin_icon_def.h"

#include <QPixmap>

// Recolouring of pixmaps. The results keep the size and the device pixel ratio of their source. Main thread only.

/// Applies the effect of the definition. Cached.
QPixmap BuildColoredPixmap(const QPixmap& source, const TSkinIconDef& request);
/// The shape of the pixmap in one colour. Cached.
QPixmap ColorizePixmap(const QPixmap& pixmap, const QColor& colour);

QPixmap OverlayColorOnPixmap(const QPixmap& pixmap, const QColor& colour);
/// Pixels of at least the threshold's lightness take the first colour, the others the second.
QPixmap BuildDualColoredPartsPixmap(const QPixmap& source, const QColor& lightColour, int threshold,
                                    const QColor& darkColour);
