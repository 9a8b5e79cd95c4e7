/*
 * Holds back painting while widgets are rebuilt, by a freeze count per window, a snapshot window
 * on top, or Qt's own updates switch. The constructor applies the means that the mode selects and
 * the destructor undoes it. Events are pumped along the way, and the target or the cover may be
 * deleted meanwhile, so both are held in a QPointer and tested again after pumping. The layout
 * functions at the end are independent of the scopes and work on a dynamic property.
 */
#include "qtx/tool/windows/anti_flicker.h"

#include "base/threads/event_pumping.h"
#include "qtx/application/gui_application.h"
#include "qtx/application/widget_properties.h"
#include "qtx/tool/deferred/posted_call.h"
#include "qtx/tool/effects/fading.h"
#include "qtx/tool/windows/anti_flicker_cover.h"

#include <QTimer>

namespace {

constexpr char kUpdateEnablingCounterProperty[] = "_cm_UpdateEnablingCounter";
constexpr char kBeginLabel[] = "TScopedAntiFlicker::TScopedAntiFlicker(EAntiFlickerMode, QWidget *, QWidget *, int)";
constexpr char kEndLabel[] = "TScopedAntiFlicker::~TScopedAntiFlicker()";

QHash<const QObject*, int>& FrozenWindows()
{
    return TGuiApplication::GetInstance()->State().frozenWindows;
}

} // namespace

TScopedAntiFlicker::TScopedAntiFlicker(EAntiFlickerMode mode, QWidget* target, QWidget* grabSource, int durationMs)
    : m_target(target), m_mode(mode), m_durationMs(durationMs)
{
    const TGuiApplication* application = TGuiApplication::GetInstance();
    // With this mode the destructor finds no branch to run either.
    if (!target || !application || application->IsIrreversiblyQuitting())
        m_mode = kNoAntiFlicker;

    switch (m_mode) {
    case kFreezeWindowUpdates: Freeze(); break;
    case kSnapshotCover:
    case kFadingSnapshotCover: Cover(grabSource); break;
    case kSuspendWidgetUpdates: SetWidgetUpdatesEnabled(target, false, true); break;
    default: break;
    }
}

TScopedAntiFlicker::~TScopedAntiFlicker()
{
    if (m_cover) {
        Uncover();
    } else if (m_target && m_mode == kFreezeWindowUpdates) {
        Thaw();
    } else if (m_target && m_mode == kSuspendWidgetUpdates) {
        auto* procedure = new TAsynchroProcedure(TGuiApplication::GetInstance(), "_SetUpdatesEnabled", m_target);
        procedure->Start(m_target->isWindow() ? kDelayQueued : kDelay10ms);
    }
}

void TScopedAntiFlicker::Freeze()
{
    // Kept as the window, so that Thaw decrements the same entry even if the widget has moved to
    // another window.
    m_target = m_target->window();
    ++FrozenWindows()[m_target];
    // Otherwise a later window at the same address would be born frozen.
    m_windowDestroyed =
        QObject::connect(m_target, &QObject::destroyed, [](const QObject* window) { FrozenWindows().remove(window); });
}

void TScopedAntiFlicker::Thaw()
{
    const bool ready = TGuiApplication::GetInstance()->IsReady();
    ProcessApplicationEvents(kEndLabel, 1, ready ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    if (!m_target)
        return;

    QObject::disconnect(m_windowDestroyed);
    // Two nested scopes count 2, 1, 0, and the window is asked to repaint once, at 0.
    if (--FrozenWindows()[m_target] == 0) {
        FrozenWindows().remove(m_target);
        QCoreApplication::postEvent(m_target, new QEvent(QEvent::UpdateRequest));
    }
}

void TScopedAntiFlicker::Cover(QWidget* grabSource)
{
    m_cover = new TAntiFlickerCover(*m_target, grabSource);
    m_cover->show();
    // The first round lets the cover appear, the second lets the target repaint beneath it.
    ProcessApplicationEvents(kBeginLabel, 1, QEventLoop::ExcludeUserInputEvents);
    if (m_target)
        m_target->update();
    ProcessApplicationEvents(kBeginLabel, 1, QEventLoop::ExcludeUserInputEvents);
}

void TScopedAntiFlicker::Uncover()
{
    ProcessApplicationEvents(kEndLabel, 2, QEventLoop::ExcludeUserInputEvents);
    if (!m_cover)
        return;

    // A fade starts at the present opacity and its driver deletes the cover at the end. A hidden
    // cover or a duration of 0 leaves nothing to fade.
    if (m_mode != kFadingSnapshotCover)
        delete m_cover.data();
    else if (m_durationMs > 0 && m_cover->isVisible())
        (new TFadeDriver(m_cover, m_durationMs, m_cover->windowOpacity(), 0.0))->deleteWidgetAtEnd = true;
    else
        m_cover->deleteLater();
}

void SetWidgetUpdatesEnabled(QWidget* widget, bool enable, bool counted)
{
    if (!widget)
        return;
    if (counted) {
        // A missing property reads as 0. Two disables give 1 and 2, of which the first acts; two
        // enables give 1 and 0, of which the last acts. Calls must balance, or the count no longer
        // passes through these values.
        const int count = widget->property(kUpdateEnablingCounterProperty).toInt() + (enable ? -1 : 1);
        widget->setProperty(kUpdateEnablingCounterProperty, count);
        if (count != (enable ? 0 : 1))
            return;
    }
    widget->setUpdatesEnabled(enable);
}

QVector<QPointer<QWidget>> SuspendLayoutPropagationStops(QWidget* root)
{
    QVector<QPointer<QWidget>> marks;
    if (!root)
        return marks;
    for (QWidget* widget : root->findChildren<QWidget*>() + QWidgetList{root}) {
        if (widget->property(kStopLayoutPropagationProperty).isValid()) {
            // Setting an invalid value removes the dynamic property.
            widget->setProperty(kStopLayoutPropagationProperty, {});
            marks << widget;
        }
    }
    return marks;
}

void RestoreLayoutPropagationStops(QVector<QPointer<QWidget>> marks)
{
    // The pause gives pending layout events time to run without the stops. Widgets deleted by then
    // read as null.
    QTimer::singleShot(1, Qt::PreciseTimer, [marks = std::move(marks)] {
        for (QWidget* widget : marks) {
            if (widget)
                widget->setProperty(kStopLayoutPropagationProperty, true);
        }
    });
}
