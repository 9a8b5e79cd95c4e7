/*
 * Painting runs from paintEvent to ComposedStrip, which merges the knob and corona images and
 * keeps the result in QPixmapCache, then to FrameIndex, which turns the value into a frame of that
 * strip. Dragging is relative: a press stores position and value, and moves compute from these two
 * until the release. The public look fields have no setters, so a change shows at the next paint.
 */
#include "audio/widgets/knobs/film_strip_knob.h"

#include "qtx/application/gui_application.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>

#include <algorithm>

namespace Sonarix {

namespace {

Qt::KeyboardModifiers Modifiers(const QInputEvent* event)
{
    Qt::KeyboardModifiers modifiers = event->modifiers();
    if (TGuiApplication* application = TGuiApplication::GetInstance())
        modifiers |= application->GetEffectiveModifiers();
    return modifiers;
}

} // namespace

TKnob::TKnob(QWidget* parent) : QDial(parent) {}

TKnob::~TKnob() = default;

QString TKnob::StripPath(const char* suffix) const
{
    return ":icons/knob/" + (pixmapName.isEmpty() ? QStringLiteral("knob") : pixmapName) + suffix + ".png";
}

// Everything that ComposedStrip bakes into the pixels must be part of the key; an option left out
// would bring back a strip composed for another state.
QString TKnob::CacheKey() const
{
    return StripPath("") + coronaColor.name() + (bipolar ? "1" : "0") + (isEnabled() ? "E" : "D");
}

QPixmap TKnob::ComposedStrip() const
{
    const QString key = CacheKey();
    QPixmap strip;
    if (QPixmapCache::find(key, &strip))
        return strip;
    strip = QPixmap(StripPath(""));
    QPixmap corona(StripPath(bipolar ? "_corona_bi" : "_corona"));
    if (strip.isNull())
        return strip;
    if (!corona.isNull()) {
        QPainter tint(&corona);
        // SourceIn keeps the corona's alpha and replaces its colour, so the rectangle tints only
        // the arc.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        const QColor color = isEnabled() ? coronaColor : QColor(128, 128, 128);
        tint.setPen(color);
        tint.setBrush(color);
        tint.drawRect(corona.rect());
    }
    QPainter p(&strip);
    p.drawPixmap(0, 0, corona);
    if (!isEnabled()) {
        // DestinationIn scales the alpha by 128/255, which leaves the whole strip at about half
        // its opacity.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.fillRect(strip.rect(), QColor(0, 0, 0, 128));
    }
    p.end();
    QPixmapCache::insert(key, strip);
    return strip;
}

int TKnob::FrameIndex() const
{
    // A strip of 97 frames unless the images say otherwise; without images the count does not matter.
    const QPixmap strip = ComposedStrip();
    const int frames = strip.isNull() || strip.width() == 0 ? 97 : strip.height() / strip.width();
    if (maximum() == minimum())
        return 0;
    const double fraction = (double(value()) - minimum()) / (double(maximum()) - minimum());
    // Rounded down: 97 frames over a range of 0 to 100 give frame 48 at value 50 and frame 95 at
    // 99.
    return int((frames - 1) * fraction);
}

void TKnob::mousePressEvent(QMouseEvent* event)
{
    if (Modifiers(event) & Qt::ControlModifier)
        return;
    m_pressPosition = event->localPos().toPoint();
    m_pressed = true;
    m_valueAtPress = value();
}

void TKnob::mouseReleaseEvent(QMouseEvent*)
{
    m_pressed = false;
}

void TKnob::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return;
    const double step = (Modifiers(event) & Qt::ShiftModifier) ? singleStep() / 10.0 : double(singleStep());
    const int y = int(std::lround(event->localPos().y()));
    // Counted from the press, not from the last move, so truncated fractions do not add up. With a
    // step of 1, dragging 20 pixels up from 50 gives 70, or 52 with Shift.
    const double v = m_valueAtPress + step * (m_pressPosition.y() - y);
    setValue(int(std::clamp(v, double(minimum()), double(maximum()))));
}

void TKnob::paintEvent(QPaintEvent*)
{
    const QPixmap strip = ComposedStrip();
    if (strip.isNull() || strip.width() == 0)
        return;
    const int side = strip.width();
    const QRect source(0, FrameIndex() * side, side, side);
    const double s = std::min(width(), height());
    const QRectF target((width() - s) / 2, (height() - s) / 2, s, s);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(target, strip, source);
}

} // namespace Sonarix
