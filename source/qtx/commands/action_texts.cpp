/*
 * Builds the texts with which commands appear in tool tips, What's This help and short on-screen
 * feedback, and writes some of them back into actions or widgets. The functions keep no state
 * here; the one thing remembered between calls is the flag hasPrefixedText on the action, which
 * SetPrefixedText reads and updates. Both feedback calls compose a text and hand it to one local
 * routine, which checks the application's setting and shows the tip at the main window.
 */
#include "qtx/commands/action_texts.h"

#include "base/file_names/file_name.h"
#include "qtx/application/gui_application.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_descriptor.h"
#include "qtx/commands/action_germs.h"
#include "qtx/tool/html/html_text.h"
#include "qtx/tool/texts/shortcut_texts.h"
#include "qtx/tool/windows/tip_label.h"

#include <QCoreApplication>
#include <QWidget>

namespace {

constexpr int kFeedbackMs = 1500;

QString TextWithoutMnemonics(const QAction& action)
{
    return action.text().remove(u'&');
}

void ShowFeedback(const QString& text)
{
    TGuiApplication* application = TGuiApplication::GetInstance();
    if (!application || !application->State().commandFeedback)
        return;
    // TODO(qtx): the corner of the widget that the main window names as its work area.
    QWidget* area = application->GetMainWindow();
    if (!area)
        return;
    // Pixels count from 0, so a window of 800 by 600 gives the corner (799, 599), its last pixel,
    // before the mapping to the screen.
    const QPoint corner = area->mapToGlobal(QPoint(area->width() - 1, area->height() - 1));
    TTipLabel::ShowText(corner, text, area, {}, {}, TTipLabel::kLeft, 0, kFeedbackMs, false, true);
}

} // namespace

void AddFileNameToToolTip(TAction* action)
{
    if (!action || !action->Descriptor() || !(action->Descriptor()->flags & EActionFlag::FileArgument))
        return;
    const QString name = TFileName(action->data().toString()).GetFileName(false);
    if (name.isEmpty())
        return;
    const QString bold = MakeBoldHtml(name, true);
    const QString toolTip = action->toolTip();
    // A bold tag counts as a name already added, so a second call does not append the name again.
    if (toolTip.contains(QLatin1String("<b>")))
        return;
    // "Open" for a file take1 becomes "Open (<b>take1</b>)"; an empty tool tip becomes the bold
    // name alone.
    action->setToolTip(toolTip.isEmpty() ? bold : toolTip + QLatin1String(" (") + bold + u')');
}

QString ActionWhatsThisWithShortcut(QAction* action)
{
    if (!action)
        return {};
    QString text = action->whatsThis();
    // The shortcut is only an addition to a help text; without a help text it is left out too.
    if (!text.isEmpty()) {
        const QString shortcut = GetActionShortcutText(action, kShortcutLabelled);
        if (!shortcut.isEmpty())
            text += QLatin1String("<br><br>") + shortcut;
    }
    return ToRichTextHtml(text);
}

QString ActionTextWhyDisabled(const QObject* object)
{
    return object ? object->property("_cm_TextWhyDisabled").toString() : QString();
}

QString ToggleStateText(QAction* action, bool on)
{
    if (!action)
        return {};
    const QString state =
        on ? QCoreApplication::translate("TAction", "ON") : QCoreApplication::translate("TAction", "OFF");
    return TextWithoutMnemonics(*action) + QLatin1String(": ") + MakeBoldHtml(state, true);
}

void ShowToggleFeedback(QAction* action, bool on)
{
    if (action)
        ShowFeedback(ToggleStateText(action, on));
}

void ShowCommandFeedback(QAction* action)
{
    if (action)
        ShowFeedback(TextWithoutMnemonics(*action));
}

void SetPrefixedText(TAction* action, bool prefixed, const TActionKey& ownKey, const TActionKey& prefixKey)
{
    // The stored flag decides, not the text, so a repeated call with the same state leaves the
    // action untouched, even with other keys.
    if (!action || action->hasPrefixedText == prefixed)
        return;
    const TAction::TGerm* own = GetActionGerm(ownKey);
    QString text = own ? own->text : QString();
    if (prefixed) {
        const TAction::TGerm* prefix = GetActionGerm(prefixKey);
        // With the germ texts "Zoom" in front and "In" as its own, the result is "Zoom : In".
        text = (prefix ? prefix->text : QString()) + QLatin1String(" : ") + text;
    }
    action->setText(text);
    action->hasPrefixedText = prefixed;
}

void CopyActionPresentation(const QAction* from, QAction* to)
{
    if (!from || !to)
        return;
    // QAction derives an unset icon text and tool tip from its text. The copy sets them
    // explicitly, so those of the target no longer follow a later setText.
    to->setText(from->text());
    to->setIconText(from->iconText());
    to->setIcon(from->icon());
    to->setWhatsThis(from->whatsThis());
    to->setToolTip(from->toolTip());
    to->setStatusTip(from->statusTip());
}

void CopyWhatsThisFromToolTip(QWidget* widget)
{
    if (widget)
        widget->setWhatsThis(widget->toolTip());
}
