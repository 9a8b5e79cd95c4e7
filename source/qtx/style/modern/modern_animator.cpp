/*
 * Fades a control from its hover look back to its normal one when the mouse leaves.
 * paintAnimatedWidget compares the option's state with the one stored on the widget; when hover
 * ends, StartFade paints the old and new looks into images and gives them to the shared animator.
 * Its timer then requests repaints, which come back through paintAnimatedWidget and draw a blend
 * of both images. When the time is up the animation is dropped, and the caller draws the control
 * itself again.
 */
#include "qtx/style/modern/modern_animator.h"

#include "qtx/style/modern/modern_style.h"
#include "qtx/style/modern/style_options.h"

#include <QPainter>
#include <QScopeGuard>
#include <QStyleOption>
#include <QTimerEvent>
#include <QWidget>

namespace {

// Dynamic properties on the widget that remember the state and rectangle of its last painting;
// without them there is nothing to compare with.
constexpr char kAnimStateProperty[] = "_cm_AnimState";
constexpr char kAnimRectProperty[] = "_cm_AnimRect";

// A widget that is gone, hidden, disabled or in a minimised window ends its fade early. The null
// test must come first, as the others use the pointer.
bool IsOver(TWidgetAnimation& animation)
{
    const QWidget* widget = animation.target;
    return !widget || !widget->isVisible() || !widget->isEnabled() || widget->window()->isMinimized() ||
           !animation.running;
}

void PaintLook(const QStyle& style, QImage& image, const QWidget* widget, EAnimatedElementKind kind, int element,
               const QStyleOption& option)
{
    QPainter painter(&image);
    switch (kind) {
    case EAnimatedElementKind::Primitive:
        style.drawPrimitive(QStyle::PrimitiveElement(element), &option, &painter, widget);
        break;
    case EAnimatedElementKind::Control:
        style.drawControl(QStyle::ControlElement(element), &option, &painter, widget);
        break;
    case EAnimatedElementKind::ComplexControl:
        style.drawComplexControl(QStyle::ComplexControl(element),
                                 qstyleoption_cast<const QStyleOptionComplex*>(&option), &painter, widget);
        break;
    }
}

// Only buttons, headers and complex controls have their state tracked. Options of other types
// neither store a state nor start a fade.
bool TakesPart(const QStyleOption& option)
{
    return option.version >= 1 && (option.type == QStyleOption::SO_Button || option.type == QStyleOption::SO_Header ||
                                   option.type >= QStyleOption::SO_Complex);
}

/// A copy in the option's own type, so that painting it again draws the same control.
std::unique_ptr<QStyleOption> CopyOption(const QStyleOption& option)
{
    if (const auto* o = qstyleoption_cast<const QStyleOptionButton*>(&option))
        return std::make_unique<QStyleOptionButton>(*o);
    if (const auto* o = qstyleoption_cast<const QStyleOptionHeader*>(&option))
        return std::make_unique<QStyleOptionHeader>(*o);
    if (const auto* o = qstyleoption_cast<const QStyleOptionComboBox*>(&option))
        return std::make_unique<QStyleOptionComboBox>(*o);
    if (const auto* o = qstyleoption_cast<const QStyleOptionGroupBox*>(&option))
        return std::make_unique<QStyleOptionGroupBox>(*o);
    if (const auto* o = qstyleoption_cast<const TToolButtonGroupOption*>(&option))
        return std::make_unique<TToolButtonGroupOption>(*o);
    if (const auto* o = qstyleoption_cast<const QStyleOptionToolButton*>(&option))
        return std::make_unique<QStyleOptionToolButton>(*o);
    // Must come after the specific complex types: this cast accepts any complex option, so placed
    // earlier it would copy a combo box without its own fields.
    if (const auto* o = qstyleoption_cast<const QStyleOptionComplex*>(&option))
        return std::make_unique<QStyleOptionComplex>(*o);
    return std::make_unique<QStyleOption>(option);
}

// The image has size * ratio real pixels and is painted in logical ones. It must be filled because
// a new QImage holds undefined data. Both ends of a fade are made here, so Blend can rely on equal
// formats.
QImage BlankImage(const QSize& size, int ratio)
{
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

void StartFade(const QStyle& style, QWidget& widget, EAnimatedElementKind kind, int element, const QStyleOption& option,
               QStyle::State oldState)
{
    TModernAnimator& animator = TModernStyle::GetAnimator();
    // The ratio is rounded to a whole number of at least 1: 1.25 gives 1 and 1.5 gives 2.
    const int ratio = std::max(1, qRound(widget.devicePixelRatioF()));
    std::unique_ptr<QStyleOption> copy = CopyOption(option);
    // The images start at the origin, so the control's offset in the widget is taken out here;
    // Paint puts it back through the target rectangle.
    copy->rect = QRect(QPoint(), option.rect.size());

    auto animation = std::make_unique<TWidgetAnimation>();
    animation->target = &widget;
    animation->fromImage = BlankImage(copy->rect.size(), ratio);
    // A fade already running on this widget supplies its present frame as the start, so the
    // picture does not jump. It has to be read before AddAnimation, which deletes the old
    // animation.
    if (TWidgetAnimation* running = animator.FindAnimation(&widget)) {
        QPainter painter(&animation->fromImage);
        running->Paint(painter, copy->rect);
    } else {
        copy->state = oldState;
        PaintLook(style, animation->fromImage, &widget, kind, element, *copy);
    }
    copy->state = option.state;
    animation->toImage = BlankImage(copy->rect.size(), ratio);
    PaintLook(style, animation->toImage, &widget, kind, element, *copy);
    // Started after both looks are painted, so the time that takes is not lost from the fade.
    animation->clock.start();
    animator.AddAnimation(std::move(animation));
}

} // namespace

// The share of the duration that has passed: 50 ms of 200 give 0.25. Reaching the end clears
// `running`, which is how the timer learns that the animation can go.
double TWidgetAnimation::Progress()
{
    if (!running || durationMs < 1)
        return 1.0;
    const qint64 elapsed = clock.elapsed();
    if (elapsed < durationMs)
        return double(elapsed) / durationMs;
    running = false;
    return 1.0;
}

void TWidgetAnimation::Paint(QPainter& painter, const QRect& rect)
{
    const double progress = Progress();
    // At the end the last blend is drawn once more rather than recomputed. The final look comes
    // from the control's ordinary painting after the timer has dropped the animation.
    if (progress < 1.0 || m_frame.isNull())
        m_frame = Blend(progress);
    painter.drawImage(rect, m_frame);
}

// Mixes the images byte by byte with a weight b from 0 to 256. At progress 0.25, b is 64, and
// bytes 200 and 100 give (200 * 192 + 100 * 64) / 256 = 175. Premultiplied pixels allow colour and
// alpha to be mixed alike.
QImage TWidgetAnimation::Blend(double progress) const
{
    // Images of unequal size cannot be mixed byte by byte, so the new look appears at once.
    if (progress >= 1.0 || fromImage.size() != toImage.size())
        return toImage;
    const int b = qRound(progress * 256);
    QImage frame = fromImage;
    const uchar* to = toImage.constBits();
    // bits() detaches the copy, so fromImage stays intact for the next frame.
    uchar* bits = frame.bits();
    for (qsizetype i = 0; i < frame.sizeInBytes(); ++i)
        bits[i] = uchar((bits[i] * (256 - b) + to[i] * b) / 256);
    return frame;
}

TModernAnimator::~TModernAnimator()
{
    m_timer.stop();
}

// Takes ownership and keeps at most one animation per widget. Those of other widgets are marked as
// finished, so one fade runs at a time; the next timer tick removes them.
void TModernAnimator::AddAnimation(std::unique_ptr<TWidgetAnimation> animation)
{
    RemoveAnimation(animation->target);
    for (const auto& earlier : m_animations)
        earlier->running = false;
    m_animations.push_back(std::move(animation));
    if (!m_timer.isActive())
        m_timer.start(kIntervalMs, this);
}

TWidgetAnimation* TModernAnimator::FindAnimation(const QWidget* widget) const
{
    // Null must not reach the search, where it would match an animation whose target is null.
    if (!widget)
        return nullptr;
    const auto found = std::ranges::find_if(m_animations, [widget](const auto& a) { return a->target == widget; });
    return found == m_animations.end() ? nullptr : found->get();
}

void TModernAnimator::RemoveAnimation(const QWidget* widget)
{
    if (!widget)
        return;
    const auto found = std::ranges::find_if(m_animations, [widget](const auto& a) { return a->target == widget; });
    if (found != m_animations.end())
        m_animations.erase(found);
}

void TModernAnimator::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer.timerId())
        return QObject::timerEvent(event);

    // Walks backwards so that erasing is harmless: with a, b, c and b finished, erase returns c,
    // and the next step goes to a.
    for (auto it = m_animations.end(); it != m_animations.begin();) {
        --it;
        TWidgetAnimation& animation = **it;
        // Requested before the test below, so a finished animation still gets a last repaint.
        // update() merely schedules it, and by then the animation is gone and the control draws
        // itself.
        if (animation.target)
            animation.target->update();
        if (IsOver(animation))
            it = m_animations.erase(it);
    }
    if (m_animations.empty())
        m_timer.stop();
}

// Returns true when a frame was painted. On false the caller has to draw the control in the
// ordinary way.
bool paintAnimatedWidget(const QStyle& style, QPainter& painter, const QWidget* widget, EAnimatedElementKind kind,
                         int element, const QStyleOption& option)
{
    TModernAnimator& animator = TModernStyle::GetAnimator();
    if (!widget || animator.guard != 0 || !animator.enabled)
        return false;
    // StartFade lets the style paint the control into images. Should that lead back here, the
    // raised guard returns false and the real look is drawn instead of another fade. The scope
    // guard lowers it again on each way out.
    ++animator.guard;
    const auto leave = qScopeGuard([&animator] { --animator.guard; });

    if (TakesPart(option) && !widget->testAttribute(Qt::WA_Disabled)) {
        auto* target = const_cast<QWidget*>(widget);
        // Both properties are read before they are overwritten, since the old state is needed
        // below.
        const QVariant stored = widget->property(kAnimStateProperty);
        const QRect widgetRect = widget->rect();
        const bool sameRect = widget->property(kAnimRectProperty).toRect() == widgetRect;
        const auto oldState = QStyle::State(stored.toInt());
        if (!stored.isValid() || oldState != option.state)
            target->setProperty(kAnimStateProperty, int(option.state));
        if (!stored.isValid() || !sameRect)
            target->setProperty(kAnimRectProperty, widgetRect);
        // The first painting just records the state; there is no earlier look to fade from.
        if (!stored.isValid())
            return false;

        constexpr auto kRestarting = QStyle::State_Enabled | QStyle::State_Active;
        // A new size, or a change of the enabled or active state, makes the stored images
        // outdated, so a running fade is dropped.
        if (!sameRect || (oldState & kRestarting) != (option.state & kRestarting))
            animator.RemoveAnimation(widget);
        const bool hoverChanged = (oldState ^ option.state) & QStyle::State_MouseOver;
        // The mouse arriving starts no fade, and the caller paints the hover look at once. Leaving
        // is what starts one below, if the style's hint allows animation.
        if (hoverChanged && (option.state & QStyle::State_MouseOver))
            return false;
        if (hoverChanged && style.styleHint(QStyle::SH_Widget_Animate, &option, widget))
            StartFade(style, *target, kind, element, option, oldState);
    }
    // Also reached without a change of state, as in the repaints the timer asks for, which then
    // show the current frame.
    TWidgetAnimation* animation = animator.FindAnimation(widget);
    if (!animation)
        return false;
    animation->Paint(painter, option.rect);
    return true;
}
