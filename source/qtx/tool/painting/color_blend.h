#pragma once

#include <QColor>

/// Opaque mixtures: a weight of 1 gives the first colour, 0 the second.
QColor BlendColorsHsv(const QColor& first, const QColor& second, float weight);
QColor BlendColorsRgb(const QColor& first, const QColor& second, float weight);
