// The film strips of the painted knob: 97 square frames of 52 pixels, one for each pointer position over 270 degrees,
// with a corona strip from the start of the travel and a bipolar one from the top.

#include "jobs.h"
#include "resource_pack.h"

#include <QImage>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>

namespace {

constexpr int kFrame = 52;
constexpr int kFrames = 97;
constexpr double kTravel = 270.0;

/// Degrees clockwise from the top of pointer position k.
double PointerAngle(int k)
{
    return -kTravel / 2 + kTravel * k / (kFrames - 1);
}

QImage EmptyStrip()
{
    QImage strip(kFrame, kFrame * kFrames, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    return strip;
}

QImage KnobStrip()
{
    QImage strip = EmptyStrip();
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    const double radius = 18.5;
    for (int k = 0; k < kFrames; ++k) {
        const QPointF centre(kFrame / 2.0, kFrame * k + kFrame / 2.0);
        QRadialGradient face(centre - QPointF(6, 8), radius * 1.6);
        face.setColorAt(0, QColor(0xd8, 0xd8, 0xd8));
        face.setColorAt(1, QColor(0x6a, 0x6a, 0x6a));
        p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.2));
        p.setBrush(face);
        p.drawEllipse(centre, radius, radius);
        const double angle = PointerAngle(k) * M_PI / 180;
        const QPointF direction(std::sin(angle), -std::cos(angle));
        p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(centre + direction * 5, centre + direction * (radius - 3));
    }
    return strip;
}

/// Red arcs around the knob from `from` degrees to each pointer position.
QImage CoronaStrip(bool bipolar)
{
    QImage strip = EmptyStrip();
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 0, 0), 3.5, Qt::SolidLine, Qt::FlatCap));
    const double radius = 23;
    for (int k = 0; k < kFrames; ++k) {
        const double from = bipolar ? 0 : -kTravel / 2;
        const double to = PointerAngle(k);
        const QRectF box(kFrame / 2.0 - radius, kFrame * k + kFrame / 2.0 - radius, 2 * radius, 2 * radius);
        // The painter's angles run counter-clockwise from three o'clock.
        p.drawArc(box, int(std::lround((90 - from) * 16)), int(std::lround(-(to - from) * 16)));
    }
    return strip;
}

} // namespace

void AddKnobStrips(TResourcePack& pack)
{
    const QImage knob = KnobStrip();
    const QImage corona = CoronaStrip(false);
    const QImage bipolar = CoronaStrip(true);
    // One density only: the knob scales its frame to the widget.
    pack.AddImage("icons/knob/knob.png", knob);
    pack.AddImage("icons/knob/knob_corona.png", corona);
    pack.AddImage("icons/knob/knob_corona_bi.png", bipolar);
}
