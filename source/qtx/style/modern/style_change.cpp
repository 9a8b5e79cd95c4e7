/*
 * Moves a running application to the current theme: polished widgets and the application are
 * unpolished, the style's standard palette is installed, and both are polished again before icons
 * are reloaded and style change events go out. The passes share one list of guarded pointers taken
 * at the start, so widgets deleted on the way are skipped and ones created on the way are not
 * visited.
 */
#include "qtx/style/modern/style_change.h"

#include "base/threads/event_pumping.h"
#include "qtx/application/gui_application.h"
#include "qtx/commands/action.h"
#include "qtx/tool/windows/anti_flicker.h"

#include <QApplication>
#include <QPointer>
#include <QSet>
#include <QStyle>
#include <QWidget>

namespace {

/// Guarded, because a widget may delete others when it learns of the change.
using TWidgets = std::vector<QPointer<QWidget>>;

TWidgets AllWidgets()
{
    TWidgets widgets;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (widget->windowType() != Qt::Desktop)
            widgets.emplace_back(widget);
    }
    return widgets;
}

void ForEachPolished(const TWidgets& widgets, const auto& action)
{
    for (const QPointer<QWidget>& widget : widgets) {
        // Widgets not polished yet are left out; Qt polishes them before they are first shown.
        if (widget && widget->testAttribute(Qt::WA_WState_Polished))
            action(widget.data());
    }
}

} // namespace

void BroadcastStyleChange()
{
    const TWidgets widgets = AllWidgets();
    ForEachPolished(widgets, [](QWidget* widget) { widget->style()->unpolish(widget); });

    QStyle* style = QApplication::style();
    style->unpolish(qApp);
    QApplication::setPalette(style->standardPalette());
    style->polish(qApp);

    ForEachPolished(widgets, [](QWidget* widget) { widget->style()->polish(widget); });
    // A set, because one action can sit on several widgets and its icon needs reloading once.
    QSet<TAction*> actions;
    ForEachPolished(widgets, [&actions](QWidget* widget) {
        for (QAction* action : widget->actions())
            if (auto* own = qobject_cast<TAction*>(action))
                actions.insert(own);
    });
    for (TAction* action : actions)
        action->ReloadIcon();

    for (const QPointer<QWidget>& widget : widgets) {
        QEvent event(QEvent::StyleChange);
        if (widget)
            QApplication::sendEvent(widget, &event);
        // Tested again, since the event just sent may have deleted the widget.
        if (widget)
            widget->update();
    }

    const TGuiApplication* application = TGuiApplication::GetInstance();
    // Lives until the function returns, so the events below are processed while it is in force.
    const TScopedAntiFlicker frozen(kFreezeWindowUpdates, application ? application->GetMainWindow() : nullptr);
    ProcessApplicationEvents("BroadcastStyleChange", 10, QEventLoop::ExcludeUserInputEvents);
    // TODO(qtx): post a QEvent::LayoutRequest to the layout host of the TAppMainWindow.
}
