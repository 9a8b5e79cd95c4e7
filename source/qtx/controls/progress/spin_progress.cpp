/*
 * Paints a turning wheel of spokes that fade round the circle. Starting subscribes Tick to the
 * application's timer; each tick advances the angle by one spoke and requests a repaint, and
 * paintEvent takes the picture for that angle from the pixmap cache or draws it. The subscription
 * itself is the spinning state, so no separate flag has to be kept in step. Hiding the widget ends
 * the spin, and showing it again does not restart it.
 */
#include "qtx/controls/progress/spin_progress.h"

#include "base/threads/master_timer.h"
#include "qtx/application/gui_application.h"
#include "qtx/style/theme/color_theme.h"

#include <QEvent>
#include <QPainter>
#include <QPixmapCache>

namespace {

constexpr int kSpokes = 12;
constexpr int kStepDegrees = 360 / kSpokes;

QPixmap DrawSpokes(int side, int angle, const QColor& color)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double outer = side * 0.5;
    const double inner = 0.35 * outer;
    // For side 12, outer is 6 and inner 2.1, so a spoke is 3.9 long and 1.17 wide.
    const double width = 0.3 * (outer - inner);
    for (int spoke = 0; spoke < kSpokes; ++spoke) {
        painter.resetTransform();
        painter.translate((side - 1) / 2, (side - 1) / 2);
        // Later spokes trail behind the clockwise turn and are fainter: spoke 0 is opaque, spoke
        // 11 has an opacity of 1/12.
        painter.rotate(angle - kStepDegrees * spoke);
        QColor faded = color;
        faded.setAlphaF(1.0 - double(spoke) / kSpokes);
        painter.setBrush(faded);
        painter.drawRoundedRect(QRectF(-width / 2, -outer, width, outer - inner), width / 2, width / 2);
    }
    return pixmap;
}

} // namespace

TSpinProgress::TSpinProgress(QWidget* parent, bool accent) : QWidget(parent), m_accent(accent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    TakeColor();
}

TSpinProgress::~TSpinProgress() = default;

QSize TSpinProgress::sizeHint() const
{
    return {m_size, m_size};
}

int TSpinProgress::heightForWidth(int width) const
{
    return width;
}

void TSpinProgress::Tick()
{
    // Wrapping at 360 limits the wheel to 12 angles, hence to 12 cached pixmaps per size and
    // colour.
    m_angle = (m_angle + kStepDegrees) % 360;
    update();
}

void TSpinProgress::_StartSpinning()
{
    m_angle = 0;
    // A second start rewinds the angle but keeps the existing subscription.
    if (IsSpinning())
        return;
    if (TGuiApplication* application = TGuiApplication::GetInstance())
        m_subscription = application->GetMasterTimer().Every40ms().observeWith(this, &TSpinProgress::Tick);
}

void TSpinProgress::_StopSpinning()
{
    m_subscription.ReleaseConnection();
    update();
}

void TSpinProgress::TakeColor()
{
    const auto& tabs = GetColorTheme().tabs;
    const QColor color = m_accent ? tabs.spinWheelActiveTab : tabs.spinWheelInactiveTab;
    if (color != m_color) {
        m_color = color;
        update();
    }
}

void TSpinProgress::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::StyleChange)
        TakeColor();
    QWidget::changeEvent(event);
}

void TSpinProgress::hideEvent(QHideEvent* event)
{
    _StopSpinning();
    QWidget::hideEvent(event);
}

void TSpinProgress::paintEvent(QPaintEvent*)
{
    if (m_hideWhenStopped && !IsSpinning())
        return;
    const int side = std::min(width(), height());
    // The key must hold everything that DrawSpokes depends on, or a wrong picture would be reused.
    // Fixed eight-digit fields keep neighbouring numbers from running together.
    const QString key = QString("TSpinProgress-%1%2%3")
                            .arg(uint(m_angle), 8, 16, QChar('0'))
                            .arg(uint(side), 8, 16, QChar('0'))
                            .arg(m_color.rgba(), 8, 16, QChar('0'));
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = DrawSpokes(side, m_angle, m_color);
        QPixmapCache::insert(key, pixmap);
    }
    QPainter(this).drawPixmap(0, 0, pixmap);
}
