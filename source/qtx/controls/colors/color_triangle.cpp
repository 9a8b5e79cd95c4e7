/*
 * Draws a hue ring around a triangle whose corners are the pure hue, black and white, and turns
 * clicks, drags and keys into a colour. The state is the current colour, its hue kept apart, three
 * corner angles and the points derived from them. A change of hue works in order from angles to
 * corners to selector position, because each step reads the one before. Resizing repeats the
 * placing of the points without a signal. Painting takes the ring from a cached image and fills
 * the triangle row by row.
 */
#include "qtx/controls/colors/color_triangle.h"

#include <QColorDialog>
#include <QConicalGradient>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTwoPi = 2.0 * M_PI;

/// A colour as three real channels, for interpolation along the triangle's edges.
struct TRgb {
    double r = 0;
    double g = 0;
    double b = 0;

    TRgb operator+(const TRgb& o) const { return {r + o.r, g + o.g, b + o.b}; }
    TRgb operator-(const TRgb& o) const { return {r - o.r, g - o.g, b - o.b}; }
    TRgb operator*(double f) const { return {r * f, g * f, b * f}; }
    TRgb operator/(double f) const { return {r / f, g / f, b / f}; }
};

TRgb RgbOf(const QColor& color)
{
    return {double(color.red()), double(color.green()), double(color.blue())};
}

struct TVertex {
    QPointF point;
    TRgb color;
};

/// Sorts the corners by y, top first, swapping only when one lies strictly lower.
void SortByY(TVertex (&v)[3])
{
    if (v[0].point.y() > v[1].point.y())
        std::swap(v[0], v[1]);
    if (v[1].point.y() > v[2].point.y())
        std::swap(v[1], v[2]);
    if (v[0].point.y() > v[1].point.y())
        std::swap(v[0], v[1]);
}

double Length(const QPointF& v)
{
    return std::sqrt(v.x() * v.x() + v.y() * v.y());
}

double AngleBetween(const QPointF& u, const QPointF& v)
{
    const double lengths = Length(u) * Length(v);
    if (lengths == 0)
        return 0;
    // Rounding can push the quotient just past 1, where acos would give NaN.
    return std::acos(std::clamp((u.x() * v.x() + u.y() * v.y()) / lengths, -1.0, 1.0));
}

// Tells whether an angle lies in a sector that may cross zero. From 5.5 to 1.3, the end becomes
// 7.58 and an angle of 0.5 becomes 6.78, which is inside. The end is excluded, so a corner shared
// by two sectors counts for the one that starts there.
bool AngleBetween(double angle, double from, double to)
{
    if (from > to) {
        to += kTwoPi;
        if (angle < M_PI)
            angle += kTwoPi;
    }
    return from <= angle && angle < to;
}

// Here s to d is an edge, run counterclockwise on the screen, and z is the foot of the
// perpendicular from p. The direction of the edge tells its outer side: one that runs left and
// down is the upper left edge, so outside means left of or above z. Slanted edges compare whole
// pixels, so a point in the same pixel as its foot counts as inside.
bool IsOutsideEdge(const QPointF& p, const QPointF& z, const QPointF& s, const QPointF& d)
{
    const int sx = int(std::floor(s.x())), sy = int(std::floor(s.y()));
    const int dx = int(std::floor(d.x())), dy = int(std::floor(d.y()));
    const int px = int(std::floor(p.x())), py = int(std::floor(p.y()));
    const int zx = int(std::floor(z.x())), zy = int(std::floor(z.y()));
    if (sx > dx) {
        if (sy < dy)
            return px < zx || py < zy;
        if (sy > dy)
            return px > zx || py < zy;
        return p.y() < s.y();
    }
    if (sx < dx) {
        if (sy < dy)
            return px < zx || py > zy;
        if (sy > dy)
            return px > zx || py > zy;
        return p.y() > s.y();
    }
    if (sy < dy)
        return p.x() < s.x();
    if (sy > dy)
        return p.x() > s.x();
    return p != s;
}

/// Keeps the foot of a perpendicular on its edge.
QPointF LimitToSegment(const QPointF& z, const QPointF& s, const QPointF& d)
{
    const bool flat = std::floor(s.y()) == std::floor(d.y());
    if (s.x() > d.x()) {
        if (d.y() > s.y() && !flat) {
            // On an edge from (50, 10) to (20, 60), a foot at (56, 0) lies before the start, so
            // the start is returned.
            if (z.y() <= s.y() && z.x() >= s.x())
                return s;
            if (z.x() <= d.x() && z.y() >= d.y())
                return d;
        } else if (!flat) {
            if (z.x() >= s.x() && z.y() >= s.y())
                return s;
            if (z.x() <= d.x() && z.y() <= d.y())
                return d;
        } else {
            if (z.x() >= s.x())
                return s;
            if (z.x() <= d.x())
                return d;
        }
    } else {
        if (d.y() > s.y() && !flat) {
            if (z.x() <= s.x() && z.y() <= s.y())
                return s;
            if (z.x() >= d.x() && z.y() >= d.y())
                return d;
        } else if (!flat) {
            if (z.x() <= s.x() && z.y() >= s.y())
                return s;
            if (z.x() >= d.x() && z.y() <= d.y())
                return d;
        } else {
            if (z.x() <= s.x())
                return s;
            if (z.x() >= d.x())
                return d;
        }
    }
    return z;
}

/// Hue 360 stands for the same hue as 0, which the toolkit's colours do not accept.
QColor HsvColor(int hue, int saturation, int value)
{
    return QColor::fromHsv(hue % 360, saturation, value);
}

// The weights add up to 100, so the limit is a brightness of 128. Yellow reaches 22695 and gets a
// black pen, blue only 2805 and gets a white one.
bool WantsBlackPen(const QColor& color)
{
    return 30 * color.red() + 59 * color.green() + 11 * color.blue() > 12800;
}

/// The x and colour where a scan line crosses an edge, stepped row by row.
struct TEdgeRows {
    QVarLengthArray<double, 200> x;
    QVarLengthArray<TRgb, 200> color;

    void Resize(int rows)
    {
        x.resize(rows);
        color.resize(rows);
    }

    // Writes one entry for each row from the start to just before the end, so two edges that meet
    // can be filled one after the other. From (10, 2) to (16, 5), rows 2, 3 and 4 get x 10, 12 and
    // 14.
    void Fill(const TVertex& from, const TVertex& to)
    {
        const double height = to.point.y() - from.point.y();
        const double dx = height == 0 ? 0 : (to.point.x() - from.point.x()) / height;
        const TRgb dc = height == 0 ? TRgb{} : (to.color - from.color) / height;
        double cx = from.point.x();
        TRgb cc = from.color;
        const int last = std::min(int(std::floor(to.point.y())), int(x.size()));
        for (int row = int(std::floor(from.point.y())); row < last; ++row) {
            if (row >= 0) {
                x[row] = cx;
                color[row] = cc;
            }
            // The steps also run for rows above the image, so the first stored row has the right x
            // and colour.
            cx += dx;
            cc = cc + dc;
        }
    }
};

} // namespace

QtColorTriangle::QtColorTriangle(QWidget* parent) : QWidget(parent), m_background(100, 100, QImage::Format_RGB32)
{
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setFocusPolicy(Qt::StrongFocus);
    setWhatsThis(QCoreApplication::translate("UI", "Click in the surrounding circle to select the Hue.") + "\n" +
                 QCoreApplication::translate("UI", "Click in the triangle to adjust the Saturation and Lightness."));
    setColor(QColor::fromHsv(76, 184, 206));
}

QtColorTriangle::~QtColorTriangle() = default;

QSize QtColorTriangle::sizeHint() const
{
    return {100, 100};
}

int QtColorTriangle::heightForWidth(int width) const
{
    return width;
}

QPoint QtColorTriangle::Centre() const
{
    const QRect r = contentsRect();
    return {(r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2};
}

void QtColorTriangle::PlaceCorners()
{
    const QPoint centre = Centre();
    // The corners lie at 4/5 of the radius, on the inner rim of the ring, and the hue marker at
    // 9/10, in its middle: 40 and 45 for a radius of 50.
    const double r = m_outerRadius - m_outerRadius / 5.0;
    const auto place = [&](double angle, double radius) {
        // Angles grow counterclockwise but y grows downwards, so the sine is subtracted.
        return QPointF(centre.x() + std::cos(angle) * radius, centre.y() - std::sin(angle) * radius);
    };
    m_pa = place(m_a, r);
    m_pb = place(m_b, r);
    m_pc = place(m_c, r);
    m_pd = place(m_a, m_outerRadius - m_outerRadius / 10.0);
}

// Hue 0 points up and hues grow clockwise. Hue 120 gives 240 + 90 = 330 degrees, and the black and
// white corners follow at 90 and 210.
void QtColorTriangle::AnglesFromHue()
{
    m_a = (360 - m_curHue) * kTwoPi / 360 + M_PI / 2;
    if (m_a > kTwoPi)
        m_a -= kTwoPi;
    m_b = m_a + kTwoPi / 3;
    m_c = m_b + kTwoPi / 3;
    if (m_b > kTwoPi)
        m_b -= kTwoPi;
    if (m_c > kTwoPi)
        m_c -= kTwoPi;
}

void QtColorTriangle::resizeEvent(QResizeEvent*)
{
    const QRect r = contentsRect();
    m_outerRadius = std::min((r.width() - 1) / 2, (r.height() - 1) / 2);
    // A radius of 50 gives a pen of 1 and markers of 4 pixels. A smaller one gives a pen of 0,
    // which Qt draws one pixel wide.
    m_penWidth = int(std::floor(m_outerRadius / 50.0));
    m_ellipseSize = int(std::floor(m_outerRadius / 12.5));
    PlaceCorners();
    m_selectorPos = SelectorForColor(m_current);
    m_backgroundDirty = true;
    update();
}

void QtColorTriangle::setColor(const QColor& col)
{
    if (col == m_current)
        return;
    m_current = col;
    // A grey has no hue and reports -1; the last hue is then kept, so the triangle does not turn
    // when the colour loses its saturation.
    const int hue = col.hsvHue();
    if (hue != -1)
        m_curHue = hue;
    AnglesFromHue();
    PlaceCorners();
    m_selectorPos = SelectorForColor(col);
    update();
    emit colorChanged(m_current);
}

void QtColorTriangle::setRed(double red)
{
    QColor col = m_current;
    col.setRed(int(red));
    setColor(col);
}

void QtColorTriangle::setGreen(double green)
{
    QColor col = m_current;
    col.setGreen(int(green));
    setColor(col);
}

void QtColorTriangle::setBlue(double blue)
{
    QColor col = m_current;
    col.setBlue(int(blue));
    setColor(col);
}

void QtColorTriangle::invokeClassicMethod()
{
    const QColor col = QColorDialog::getColor(m_current, this, QString(), {});
    if (col.isValid())
        setColor(col);
}

// Measures counterclockwise from the right, in radians. acos covers only half a turn, so points
// level with or below the centre are mirrored: straight up gives a quarter turn, straight down
// three quarters, and exactly right a full turn, not 0. The centre itself gives 0.
double QtColorTriangle::AngleAt(const QPointF& point) const
{
    const QPoint centre = Centre();
    const double dx = point.x() - centre.x();
    const double dy = point.y() - centre.y();
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d == 0)
        return 0;
    return dy < 0 ? std::acos(dx / d) : kTwoPi - std::acos(dx / d);
}

// The position is where two lines cross. Points of equal value lie on a line parallel to the edge
// between hue and white, from p1 to p2; points of equal saturation lie on a line from the black
// corner to p3. Value 255 puts p1 and p2 on the hue and white corners, and saturation 255 puts p3
// on the hue corner.
QPointF QtColorTriangle::SelectorForColor(const QColor& col) const
{
    // For black, p1 and p2 fall together on the black corner and give no line.
    if (col.red() == 0 && col.green() == 0 && col.blue() == 0)
        return m_pb;
    if (col.red() == 255 && col.green() == 255 && col.blue() == 255)
        return m_pc;
    const double s = col.hsvSaturation();
    const double v = col.value();
    const QPointF p1 = m_pa + (m_pb - m_pa) * (255 - v) / 255;
    const QPointF p2 = m_pb + (m_pc - m_pb) * v / 255;
    const QPointF p3 = m_pa + (m_pc - m_pa) * (255 - s) / 255;
    if (p1.x() == p2.x()) {
        const double x = p1.x();
        // A saturation line straight above or below the black corner meets the vertical value line at that corner.
        if (m_pb.x() == p3.x())
            return m_pb;
        return {x, p3.y() + (m_pb.y() - p3.y()) * (x - p3.x()) / (m_pb.x() - p3.x())};
    }
    const double m1 = (p2.y() - p1.y()) / (p2.x() - p1.x());
    const double c1 = p1.y() - m1 * p1.x();
    if (m_pb.x() == p3.x())
        return {p3.x(), m1 * p3.x() + c1};
    const double m2 = (m_pb.y() - p3.y()) / (m_pb.x() - p3.x());
    const double c2 = p3.y() - m2 * p3.x();
    const double x = (c2 - c1) / (m1 - m2);
    return {x, m1 * x + c1};
}

// Mixes the corner colours by position: first along the two edges that the point's row crosses,
// then between those crossings. The point is expected in or on the triangle, as ClampToTriangle
// returns it.
QColor QtColorTriangle::ColorAtPoint(const QPointF& point) const
{
    double m = m_a - M_PI / 2;
    if (m < 0)
        m += kTwoPi;
    const QColor hueColor = HsvColor(360 - int(std::floor(m * 360 / kTwoPi)), 255, 255);
    TVertex v[3] = {{m_pa, RgbOf(hueColor)}, {m_pb, {0, 0, 0}}, {m_pc, {255, 255, 255}}};
    SortByY(v);
    const TVertex& top = v[0];
    const TVertex& middle = v[1];
    const TVertex& bottom = v[2];
    // The middle corner lies on the side of the two short edges; the long edge from top to bottom
    // is on the other.
    const bool leftHanded = middle.point.x() - top.point.x() < 0;

    const auto cross = [&](const TVertex& s, const TVertex& d, bool shortEdge, bool onLeft) -> TVertex {
        const double height = d.point.y() - s.point.y();
        // An edge less than one pixel high has no useful slope, so its outer end stands for the
        // crossing.
        if (shortEdge && std::floor(height) == 0) {
            const bool dIsOuter = onLeft ? d.point.x() < s.point.x() : d.point.x() > s.point.x();
            return dIsOuter ? d : s;
        }
        const double t = height == 0 ? 0 : (point.y() - s.point.y()) / height;
        return {{s.point.x() + (d.point.x() - s.point.x()) * t, point.y()}, s.color + (d.color - s.color) * t};
    };

    const bool upper = top.point.y() <= point.y() && point.y() < middle.point.y();
    const TVertex shortCross = upper ? cross(top, middle, true, leftHanded) : cross(middle, bottom, true, leftHanded);
    const TVertex longCross = cross(top, bottom, false, !leftHanded);
    const TVertex& left = leftHanded ? shortCross : longCross;
    const TVertex& right = leftHanded ? longCross : shortCross;

    TRgb result;
    const double span = right.point.x() - left.point.x();
    if (span != 0) {
        // With crossings at x 10 and 30, a point at 15 takes 0.75 of the left colour and 0.25 of
        // the right.
        result =
            left.color * ((right.point.x() - point.x()) / span) + right.color * ((point.x() - left.point.x()) / span);
    } else {
        result = (left.color + right.color) / 2;
    }
    const auto channel = [](double c) { return std::clamp(int(std::floor(c)), 0, 255); };
    return QColor(channel(result.r), channel(result.g), channel(result.b));
}

// The angle of p around the centre picks the edge it faces. A point inside the triangle comes back
// unchanged; one outside moves to the nearest point of that edge.
QPointF QtColorTriangle::ClampToTriangle(const QPointF& p, const QPointF& a, const QPointF& b, const QPointF& c) const
{
    const double angleA = AngleAt(a), angleB = AngleAt(b), angleC = AngleAt(c), angleP = AngleAt(p);
    QPointF s, d;
    if (AngleBetween(angleP, angleA, angleB)) {
        s = a;
        d = b;
    } else if (AngleBetween(angleP, angleB, angleC)) {
        s = b;
        d = c;
    } else if (AngleBetween(angleP, angleC, angleA)) {
        s = c;
        d = a;
    } else {
        return p;
    }
    const double length = Length(d - s);
    if (length == 0)
        return p;
    const double alpha = AngleBetween(p - s, d - s);
    // The cosine times the distance is the signed length along the edge, negative when p lies
    // behind s.
    const QPointF z = s + (d - s) / length * std::cos(alpha) * Length(p - s);
    if (!IsOutsideEdge(p, z, s, d))
        return p;
    return LimitToSegment(z, s, d);
}

// Takes the angle straight from the pointer instead of through the whole-degree hue, so the
// triangle turns smoothly. With emitAlways a press reports the colour even if the hue stays the
// same; a drag reports only changes.
void QtColorTriangle::ChooseHueAt(const QPoint& point, bool emitAlways)
{
    m_a = AngleAt(point);
    m_b = m_a + kTwoPi / 3;
    m_c = m_b + kTwoPi / 3;
    if (m_b > kTwoPi)
        m_b -= kTwoPi;
    if (m_c > kTwoPi)
        m_c -= kTwoPi;
    double m = m_a - M_PI / 2;
    if (m < 0)
        m += kTwoPi;
    // Yields 1 to 360: a point straight up gives 360, one exactly right gives 90.
    m_curHue = 360 - int(m * 360 / kTwoPi);

    int h, s, v;
    m_current.getHsv(&h, &s, &v);
    const bool hueChanged = m_curHue != h;
    if (hueChanged)
        m_current = HsvColor(m_curHue, s, v);
    PlaceCorners();
    m_selectorPos = SelectorForColor(m_current);
    if (emitAlways)
        emit colorChanged(m_current);
    if (hueChanged)
        emit colorChanged(m_current);
    update();
}

void QtColorTriangle::ChooseInTriangleAt(const QPoint& point, bool keepHue)
{
    m_selectorPos = ClampToTriangle(point, m_pa, m_pb, m_pc);
    const QColor col = ColorAtPoint(m_selectorPos);
    if (col != m_current) {
        // During a drag the hue comes from m_curHue, because a mixed colour near black or white
        // loses its hue or rounds to a neighbouring one. The corners do not move in either case.
        m_current = keepHue ? HsvColor(m_curHue, col.hsvSaturation(), col.value()) : col;
        emit colorChanged(m_current);
    }
    update();
}

void QtColorTriangle::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint p = event->pos();
    const QPoint centre = Centre();
    const double d = std::hypot(double(p.x() - centre.x()), double(p.y() - centre.y()));
    // There is no outer limit, so a press in the corners of the widget also picks a hue. The mode
    // lasts until the left button is released, so a drag begun on the ring goes on turning the hue
    // inside the triangle.
    if (d > m_outerRadius - m_outerRadius / 5) {
        m_selMode = 1;
        ChooseHueAt(p, true);
    } else {
        m_selMode = 2;
        ChooseInTriangleAt(p, false);
    }
}

void QtColorTriangle::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    if (m_selMode == 1)
        ChooseHueAt(event->pos(), false);
    else
        ChooseInTriangleAt(event->pos(), true);
}

void QtColorTriangle::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_selMode = 0;
    else
        invokeClassicMethod();
}

void QtColorTriangle::StepHsv(int hue, int saturation, int value)
{
    setColor(HsvColor(hue, saturation, value));
}

void QtColorTriangle::keyPressEvent(QKeyEvent* event)
{
    const int s = m_current.hsvSaturation();
    const int v = m_current.value();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // Steps of 5 stop at the ends: 7 goes down to 2 and 5 to 0, while 249 goes up to 254 and 250
    // to 255.
    const auto down = [](int x) { return x < 6 ? 0 : x - 5; };
    const auto up = [](int x) { return x >= 250 ? 255 : x + 5; };
    switch (event->key()) {
    // The hue can be 360 after ChooseHueAt; left then gives 359 and right gives 1, as if it were
    // 0.
    case Qt::Key_Left: StepHsv(m_curHue > 0 ? m_curHue - 1 : m_curHue + 359, s, v); break;
    case Qt::Key_Right: StepHsv(m_curHue < 359 ? m_curHue + 1 : m_curHue - 359, s, v); break;
    case Qt::Key_Up: StepHsv(m_curHue, shift ? down(s) : s, shift ? v : down(v)); break;
    case Qt::Key_Down: StepHsv(m_curHue, shift ? up(s) : s, shift ? v : up(v)); break;
    default: break;
    }
    event->accept();
}

void QtColorTriangle::BuildBackground()
{
    const QRect contents = contentsRect();
    m_background = QImage(contents.size(), QImage::Format_ARGB32);
    m_background.fill(Qt::transparent);
    QPainter p(&m_background);
    p.setRenderHint(QPainter::Antialiasing);
    const QPoint centre = m_background.rect().center();
    const int gx = centre.x(), gy = centre.y();
    const int outer = m_outerRadius;
    const int inner = outer - outer / 5;

    QConicalGradient gradient(gx, gy, 90);
    double position = 0;
    // The gradient runs counterclockwise from the top, so the hues are added in falling order to
    // agree with AnglesFromHue: 324 stands at 0.1, that is 36 degrees left of the top. The minimum
    // guards the summed position against rounding past 1.
    for (int hue = 360; hue >= 0; hue -= 36) {
        gradient.setColorAt(std::min(position, 1.0), HsvColor(hue, 255, 255));
        position += 0.1;
    }
    QPainterPath ring;
    ring.setFillRule(Qt::OddEvenFill);
    ring.addEllipse(QRect(gx - inner, gy - inner, 2 * inner + 1, 2 * inner + 1));
    ring.addEllipse(QRect(gx - outer, gy - outer, 2 * outer + 1, 2 * outer + 1));
    p.save();
    p.setClipPath(ring);
    p.fillRect(m_background.rect(), gradient);
    p.restore();

    const double penWidth = m_background.width() / 400.0;
    const QRect innerRect(gx - inner, gy - inner, 2 * inner + 1, 2 * inner + 1);
    const QRect outerRect(gx - outer, gy - outer, 2 * outer + 1, 2 * outer + 1);
    // Arcs are given in sixteenths of a degree: 5760 is a full turn, 1440 is the top, and a step
    // of 20 is 1.25 degrees clockwise. e falls from 255 at f 1800 to 0 at f 4680, and the two rims
    // use it in opposite ways, so one is pale where the other is deep, which gives a raised look.
    for (int f = 0; f <= 5760; f += 20) {
        const int e = int((std::cos((f - 1800) / 5760.0 * kTwoPi) * 0.5 + 0.5) * 255);
        const int hue = int(f / 5760.0 * 360);
        p.setPen(QPen(HsvColor(hue, (255 - e) / 2 + 128, 255 - (255 - e) / 4), penWidth, Qt::SolidLine, Qt::SquareCap,
                      Qt::BevelJoin));
        p.drawArc(innerRect, 1440 - f, 20);
        p.setPen(QPen(HsvColor(hue, e / 2 + 128, 255 - e / 4), penWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        p.drawArc(outerRect, 1440 - f, 20);
    }
}

void QtColorTriangle::DrawTriangle(QImage& image) const
{
    const QPointF offset = contentsRect().topLeft();
    TVertex v[3] = {{m_pa - offset, RgbOf(HsvColor(m_curHue, 255, 255))},
                    {m_pb - offset, {0, 0, 0}},
                    {m_pc - offset, {255, 255, 255}}};
    SortByY(v);
    const TVertex& top = v[0];
    const TVertex& middle = v[1];
    const TVertex& bottom = v[2];
    const bool leftHanded = middle.point.x() - top.point.x() < 0;

    const int rows = std::max(0, int(std::floor(bottom.point.y() + 1)));
    TEdgeRows left, right;
    left.Resize(rows);
    right.Resize(rows);
    (leftHanded ? right : left).Fill(top, bottom);
    TEdgeRows& shortSide = leftHanded ? left : right;
    shortSide.Fill(top, middle);
    shortSide.Fill(middle, bottom);

    const int lastRow = std::min(int(std::floor(bottom.point.y())), image.height());
    for (int y = std::max(0, int(std::floor(top.point.y()))); y < lastRow; ++y) {
        const double span = right.x[y] - left.x[y];
        if (span == 0)
            continue;
        const TRgb step = (right.color[y] - left.color[y]) / span;
        TRgb color = left.color[y];
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const int first = int(std::floor(left.x[y]));
        const int last = int(std::floor(right.x[y]));
        for (int x = first; x < last; ++x) {
            // Columns outside the image are not written but still advance the colour.
            if (x >= 0 && x < image.width())
                line[x] = qRgb(int(color.r), int(color.g), int(color.b));
            color = color + step;
        }
    }
}

void QtColorTriangle::paintEvent(QPaintEvent* event)
{
    QPainter widgetPainter(this);
    const QRect contents = contentsRect();
    if (event->rect().intersects(contents))
        widgetPainter.setClipRegion(event->region().intersected(contents));
    if (m_backgroundDirty) {
        BuildBackground();
        m_backgroundDirty = false;
    }

    // The triangle goes onto a copy, so the cached ring can serve the next hue.
    QImage image = m_background.copy();
    DrawTriangle(image);
    QPixmap pixmap = QPixmap::fromImage(image);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(-contents.topLeft());
    p.setPen(QPen(QColor(0, 0, 0, 128), 0));
    p.drawLine(m_pa, m_pb);
    p.drawLine(m_pb, m_pc);
    p.drawLine(m_pc, m_pa);

    const int e = m_ellipseSize;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(WantsBlackPen(HsvColor(m_curHue, 255, 255)) ? Qt::black : Qt::white, m_penWidth));
    p.drawEllipse(QRect(int(m_pd.x() - e / 2.0), int(m_pd.y() - e / 2.0), e, e));
    p.setPen(QPen(WantsBlackPen(m_current) ? Qt::black : Qt::white, m_penWidth));
    p.drawEllipse(QRectF(m_selectorPos.x() - e / 2.0, m_selectorPos.y() - e / 2.0, e + 0.5, e + 0.5));

    if (isEnabled()) {
        const int w = width(), h = height();
        // In a widget of 200 × 200 the four colour patches are 20 × 20 pixels, starting at 4 and
        // 176 in both directions.
        const int sw = w / 10, sh = h / 10;
        for (const QPoint& corner :
             {QPoint(4, 4), QPoint(w - sw - 4, 4), QPoint(w - sw - 4, h - sh - 4), QPoint(4, h - sh - 4)})
            p.fillRect(QRect(corner, QSize(sw, sh)), m_current);
    } else {
        widgetPainter.setOpacity(0.2);
    }
    p.end();
    widgetPainter.drawPixmap(contents.topLeft(), pixmap);
}
