/*
 * Draws attention to a widget by laying a translucent yellow window over it that fades out,
 * optionally with a magenta frame around it. The time line drives the fade and deletes the object
 * at its end, so the object must be created with new and needs a running event loop. Meanwhile an
 * event filter on the target sends the veil after it by animation, and a second one on the veil
 * keeps the frame around the veil.
 */
#include "qtx/tool/effects/eye_catcher.h"

#include <QApplication>
#include <QResizeEvent>

namespace {

constexpr qreal kVeilOpacity = 0.2;
constexpr int kFrameWidth = 3;
constexpr QMargins kFrameMargins(kFrameWidth, kFrameWidth, kFrameWidth, kFrameWidth);
constexpr int kUsualFollowMs = 300;

void MakeOverlay(QWidget& widget, QPalette::ColorRole role, const QColor& colour)
{
    // The overlays are windows of their own because setWindowOpacity() and global coordinates
    // apply only to windows. Input passes through them.
    widget.setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput);
    widget.setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette palette = QApplication::palette();
    palette.setColor(role, colour);
    widget.setPalette(palette);
}

} // namespace

TEyeCatcher::TEyeCatcher(QWidget* target, bool withFrame, int durationMs)
    : m_target(target), m_veilRect(target->contentsRect().translated(target->mapToGlobal({}))), m_timeLine(durationMs)
{
    CreateVeil();
    if (withFrame)
        CreateFrame();

    connect(&m_timeLine, &QTimeLine::valueChanged, this, &TEyeCatcher::_Flash);
    connect(&m_timeLine, &QTimeLine::finished, this, &QObject::deleteLater);
    m_timeLine.setEasingCurve(QEasingCurve::InCurve);
    m_timeLine.start();
    target->installEventFilter(this);
}

TEyeCatcher::~TEyeCatcher()
{
    // The members are destroyed after this body, and the veil must not call back into a
    // half-destroyed object.
    m_veil->removeEventFilter(this);
    if (m_target)
        m_target->removeEventFilter(this);
}

void TEyeCatcher::CreateVeil()
{
    m_veil = std::make_unique<QWidget>();
    MakeOverlay(*m_veil, m_veil->backgroundRole(), Qt::yellow);
    m_veil->setAutoFillBackground(true);
    m_veil->setWindowOpacity(kVeilOpacity);
    m_veil->setGeometry(m_veilRect);
    m_veil->show();
}

void TEyeCatcher::CreateFrame()
{
    m_frame = std::make_unique<QFrame>();
    MakeOverlay(*m_frame, QPalette::WindowText, Qt::magenta);
    m_frame->setAttribute(Qt::WA_TranslucentBackground);
    m_frame->setFrameShape(QFrame::Box);
    m_frame->setFrameShadow(QFrame::Plain);
    m_frame->setLineWidth(kFrameWidth);
    m_frame->setGeometry(m_veilRect + kFrameMargins);
    m_frame->show();
    m_veil->installEventFilter(this);
}

void TEyeCatcher::_Flash(qreal progress)
{
    // At half progress the opacity is 0.5 * 0.2 = 0.1. The frame does not fade.
    m_veil->setWindowOpacity((1.0 - progress) * kVeilOpacity);
}

bool TEyeCatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Move && event->type() != QEvent::Resize)
        return false;
    // Only CreateFrame() installs the filter on the veil, so m_frame exists here.
    if (watched == m_veil.get())
        m_frame->setGeometry(m_veil->frameGeometry() + kFrameMargins);
    else if (event->type() == QEvent::Resize)
        Follow(m_sizeAnimation, "size", m_veilRect.size(), static_cast<QResizeEvent*>(event)->size());
    else
        Follow(m_positionAnimation, "pos", m_veilRect.topLeft(), m_target->mapToGlobal({}));
    return false;
}

void TEyeCatcher::Follow(QPointer<QPropertyAnimation>& animation, const char* property, const QVariant& from,
                         const QVariant& to)
{
    if (animation) {
        // A running animation is only given a new goal, so a series of moves does not start one
        // after another.
        animation->setEndValue(to);
    } else if (m_target->isVisible()) {
        const int durationMs = m_timeLine.duration();
        animation = new QPropertyAnimation(m_veil.get(), property, m_veil.get());
        animation->setStartValue(from);
        animation->setEndValue(to);
        animation->setEasingCurve(QEasingCurve::OutQuart);
        // At least half and at most all of the effect's duration: 1000 ms gives 500, 400 gives
        // 300, and 200 gives 200.
        animation->setDuration(std::clamp(kUsualFollowMs, durationMs / 2, durationMs));
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    }
}
