/*
 * Decides which tool tip appears when help is requested for a widget, and whether the request
 * counts as handled. HandleToolTip() takes the text from a dynamic request if the widget carries
 * the marking property and the answer has text, and otherwise from the widget itself. It may then
 * append a shortcut, store the result in the widget and show it. The helpers keep no state apart
 * from one compiled pattern.
 */
#include "app/sonarix_application.h"

#include "qtx/application/tool_tip_data.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"
#include "qtx/tool/texts/shortcut_texts.h"
#include "qtx/tool/windows/tip_label.h"
#include "qtx/windows/help/whats_this.h"

#include <QAbstractButton>
#include <QHelpEvent>
#include <QMenu>
#include <QRegularExpression>

namespace {

constexpr char kDynamicToolTipProperty[] = "_cm_DynamicToolTip";
constexpr char kToolTipRequestSlot[] = "_ToolTipRequest(QWidget*,QHelpEvent*)";

bool LiesInRibbon(const QWidget* widget)
{
    // The widget itself is tested first and the walk ends at its window, so a ribbon above a
    // separate dialog does not count.
    for (; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget())
        if (widget->inherits("TRibbon"))
            return true;
    return false;
}

/// Asks the nearest object from the widget up that offers a tip for it.
TToolTipData RequestDynamicToolTip(QWidget* widget, QHelpEvent* event)
{
    TToolTipData data;
    for (QObject* object = widget; object; object = object->parent()) {
        if (object->metaObject()->indexOfMethod(kToolTipRequestSlot) < 0)
            continue;
        // The call is direct because the result and the event pointer are needed at once. The
        // search ends here even if the answer is empty.
        QMetaObject::invokeMethod(object, "_ToolTipRequest", Qt::DirectConnection, Q_RETURN_ARG(TToolTipData, data),
                                  Q_ARG(QWidget*, widget), Q_ARG(QHelpEvent*, event));
        break;
    }
    return data;
}

/// A button named after a command ("m_ActPlay") shows the shortcut of that command in its window.
QString ShortcutTextOf(QWidget* widget)
{
    const QString own = GetWidgetShortcutText(widget, kShortcutLabelled);
    if (!own.isEmpty() || !qobject_cast<QAbstractButton*>(widget))
        return own;
    static const QRegularExpression commandButton(QRegularExpression::wildcardToRegularExpression("m_Act*"));
    const QString name = widget->objectName();
    if (!commandButton.match(name).hasMatch())
        return {};
    // Cuts off just the "m_", so "m_ActPlay" looks up the key "ActPlay".
    const QByteArray key = name.mid(2).toUtf8();
    return GetActionShortcutText(
        TActionRegistry::FindActionInWindow(TActionKey(key.constData(), key.size()), widget->window(), nullptr),
        kShortcutLabelled);
}

} // namespace

bool TSonarixApplication::HandleToolTip(QWidget* widget, QHelpEvent* event)
{
    // TODO(qtx): suppress the tip while the context-help assistant's tool-tip setting is off.
    if (InWhatsThisMode())
        return true;
    if (qobject_cast<QMenu*>(widget) || LiesInRibbon(widget))
        return false;

    TToolTipData data;
    if (widget->property(kDynamicToolTipProperty).isValid())
        data = RequestDynamicToolTip(widget, event);
    QString tip = data.text.isEmpty() ? widget->toolTip() : data.text;
    if (tip.isEmpty())
        return false;
    if (data.addShortcut) {
        const QString shortcut = ShortcutTextOf(widget);
        // A tip stored through setAsToolTip may already include the shortcut; this test keeps it
        // from being added again at the next request.
        if (!shortcut.isEmpty() && !tip.contains(shortcut))
            tip += "<br>" + shortcut;
    }
    // TODO(qtx): with addWhatsThis, combine the tip with the What's This help (CombineToolTipWithWhatsThis).
    if (data.setAsToolTip && widget->toolTip() != tip)
        widget->setToolTip(tip);
    auto* button = qobject_cast<QAbstractButton*>(widget);
    // A button whose caption equals the tip gets no label, yet the request still counts as
    // handled.
    if (!button || button->text() != tip) {
        TTipLabel::ShowText(event->globalPos(), tip, widget, {}, {}, TTipLabel::kBelow, 0, 0, false, true);
    }
    return true;
}
