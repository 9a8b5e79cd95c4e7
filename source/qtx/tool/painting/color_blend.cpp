/*
 * Mixes two colours channel by channel, in HSV or in RGB, through one weighted mean.
 */
#include "qtx/tool/painting/color_blend.h"

#include <algorithm>

namespace {

// 0.2 and 0.6 with weight 0.75 give 0.3. The clamp also catches the hue of -1 that Qt reports for
// greys.
qreal Mix(qreal first, qreal second, float weight)
{
    return std::clamp(first + (second - first) * (1.0 - weight), 0.0, 1.0);
}

} // namespace

QColor BlendColorsHsv(const QColor& first, const QColor& second, float weight)
{
    const QColor a = first.toHsv();
    const QColor b = second.toHsv();
    return QColor::fromHsvF(Mix(a.hueF(), b.hueF(), weight), Mix(a.saturationF(), b.saturationF(), weight),
                            Mix(a.valueF(), b.valueF(), weight));
}

QColor BlendColorsRgb(const QColor& first, const QColor& second, float weight)
{
    return QColor::fromRgbF(Mix(first.redF(), second.redF(), weight), Mix(first.greenF(), second.greenF(), weight),
                            Mix(first.blueF(), second.blueF(), weight));
}
