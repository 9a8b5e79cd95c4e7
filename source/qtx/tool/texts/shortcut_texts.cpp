/*
 * Formats key sequences for display, taken from an action, a pair of actions or a widget. The
 * functions build on each other: a widget leads to an action, an action to its sequence, and
 * FormatShortcutText adds label and markup as the mode asks. A missing action counts as an empty
 * sequence, which gives an empty text.
 */
#include "qtx/tool/texts/shortcut_texts.h"

#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"
#include "qtx/style/texts/translation_contexts.h"
#include "qtx/tool/html/html_text.h"

#include <QAction>
#include <QWidget>

namespace {

QString SequenceText(const QKeySequence& sequence, EShortcutTextMode mode)
{
    const QString text = sequence.toString(QKeySequence::NativeText);
    switch (mode) {
    case kShortcutLabelled: return MakeBoldHtml(EscapeHtml(text));
    case kShortcutEscaped: return EscapeHtml(text);
    default: return text;
    }
}

QString Label(const QString& label, EShortcutTextMode mode)
{
    return mode == kShortcutLabelled ? label + QString(3, QChar::Nbsp) : QString();
}

QKeySequence ShortcutOf(const QAction* action)
{
    return action ? action->shortcut() : QKeySequence();
}

} // namespace

QString FormatShortcutText(const QKeySequence& sequence, EShortcutTextMode mode)
{
    return sequence.isEmpty() ? QString() : Label(UI::tr("Shortcut:"), mode) + SequenceText(sequence, mode);
}

QString GetActionShortcutText(const QAction* action, EShortcutTextMode mode)
{
    return FormatShortcutText(ShortcutOf(action), mode);
}

QString GetActionPairShortcutText(const QAction* first, const QAction* second, EShortcutTextMode mode)
{
    const QKeySequence one = ShortcutOf(first);
    const QKeySequence other = ShortcutOf(second);
    // With one shortcut missing the other is shown alone, under the singular label; with both
    // missing the text is empty.
    if (one.isEmpty() || other.isEmpty())
        return FormatShortcutText(one.isEmpty() ? other : one, mode);

    const QStringList lines = {Label(UI::tr("Shortcuts:"), mode), SequenceText(one, mode), UI::tr("or"),
                               SequenceText(other, mode)};
    return lines.join(u'\n');
}

QString GetWidgetShortcutText(const QWidget* widget, EShortcutTextMode mode)
{
    if (!widget)
        return {};
    // With no action or several, none can be singled out, and the property decides.
    if (const QList<QAction*> actions = widget->actions(); actions.size() == 1)
        return GetActionShortcutText(actions.first(), mode);
    const QByteArray key = widget->property("_cm_ActionKey").toByteArray();
    TActionRegistry* registry = TActionRegistry::MainWindowRegistry();
    if (key.isEmpty() || !registry)
        return {};
    // If the lookup gives null, the text is empty, since ShortcutOf accepts a null action.
    return GetActionShortcutText(registry->FindAction(TActionKey(key.constData(), key.size())), mode);
}
