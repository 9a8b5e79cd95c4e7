/*
 * Mixes two images of a control into a third and draws the result, until the control hides and is
 * let go.
 */
#include "qtx/tool/effects/widget_animation.h"

#include <QEvent>
#include <QPainter>

namespace {

constexpr int kFullWeight = 256;
constexpr int kBytesPerPixel = 4;

} // namespace

TWidgetAnimation::TWidgetAnimation(QWidget* control) : m_widget(control)
{
    if (control)
        control->installEventFilter(this);
}

void TWidgetAnimation::Paint(QPainter* painter, const QRect& rect, float progress)
{
    if (fromImage.isNull() || toImage.isNull())
        return;
    // The copy supplies a buffer of the right size and depth. Where fromImage is smaller, the
    // pixels outside it stay those of toImage.
    if (blendedImage.size() != toImage.size() || blendedImage.depth() != toImage.depth())
        blendedImage = toImage;
    // Blend counts four bytes to a pixel, so images of other depths are not mixed.
    if (progress != 1.0f && fromImage.depth() == 32 && toImage.depth() == 32)
        Blend(std::clamp(qRound(progress * kFullWeight), 0, kFullWeight));
    painter->drawImage(rect, blendedImage);
}

void TWidgetAnimation::Blend(int weight)
{
    // The control may have been resized between its two states.
    const QSize size = fromImage.size().boundedTo(toImage.size());
    for (int y = 0; y < size.height(); ++y) {
        const uchar* from = fromImage.constScanLine(y);
        const uchar* to = toImage.constScanLine(y);
        uchar* blended = blendedImage.scanLine(y);
        // At weight 64, a byte going from 200 to 100 becomes (64 * 100 + 192 * 200) / 256 = 175.
        for (int i = 0; i < size.width() * kBytesPerPixel; ++i)
            blended[i] = uchar((weight * to[i] + (kFullWeight - weight) * from[i]) / kFullWeight);
    }
}

bool TWidgetAnimation::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Hide) {
        watched->removeEventFilter(this);
        m_widget.clear();
    }
    return false;
}
