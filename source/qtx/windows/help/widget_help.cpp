/*
 * Builds help links for What's This texts and menus, and finds the help page that applies to a
 * given object. The link functions all go through UrlTag and put the help key in the href.
 * FindHelpLink walks up the parent chain and lets the nearest object that decides the matter win;
 * ShowHelpForWidget hands the key it finds to the assistant.
 */
#include "qtx/windows/help/widget_help.h"

#include "qtx/application/gui_application.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"
#include "qtx/dialogs/dialog_base.h"
#include "qtx/documents/doc_view.h"
#include "qtx/menus/menu_entries.h"
#include "qtx/ribbon/ribbon_tab_bar.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/style/texts/html_images.h"
#include "qtx/tool/html/html_text.h"
#include "qtx/windows/help/assistant.h"
#include "qtx/windows/main_window.h"

#include <QAbstractSlider>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QStatusBar>
#include <QToolBar>

namespace {

QString DocumentationText()
{
    return QCoreApplication::translate("TAssistant", "Documentation about this topic");
}

// Cuts at the first NUL, so the bytes "a.html", NUL, "x" give "a.html"; without a NUL the bytes
// come back whole.
QByteArray UpToNul(const QByteArray& bytes)
{
    const int end = bytes.indexOf('\0');
    return end < 0 ? bytes : bytes.left(end);
}

// Bounds the walk in FindHelpLink, which asks the object itself first. A button in a tool bar thus
// consults the button and the bar, but not the main window around them.
bool EndsTheSearch(const QObject* object)
{
    const auto* widget = qobject_cast<const QWidget*>(object);
    return qobject_cast<const QToolBar*>(object) || qobject_cast<const QDockWidget*>(object) ||
           qobject_cast<const QStatusBar*>(object) || qobject_cast<const QAbstractSlider*>(object) ||
           (widget && widget->isWindow());
}

QWidget* DialogHelpButton(QWidget* dialog)
{
    for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>()) {
        if (QWidget* button = box->button(QDialogButtonBox::Help))
            return button;
    }
    return nullptr;
}

// Takes the help from the What's This text registered for the tab's action. An empty link results
// when the tab has no action key, the main window has no registry, or the action is unknown there.
THelpLink RibbonTabHelp(const TRibbonTab& tab)
{
    const QByteArray actionKey = tab.property("_cm_ActionKey").toByteArray();
    const TGuiApplication* application = TGuiApplication::GetInstance();
    auto* window = application ? qobject_cast<TMainWindow*>(application->GetMainWindow()) : nullptr;
    TActionRegistry* registry = window ? window->Registry() : nullptr;
    if (actionKey.isEmpty() || !registry || !registry->FindAction(TActionKey(actionKey)))
        return THelpLink{};
    return THelpLink{tab.Text(), ParseMultiUrlKey(registry->GetActionWhatsThis(TActionKey(actionKey))).toUtf8()};
}

} // namespace

QString UrlTag(const QString& text, const QString& key)
{
    // Both arguments go in with one call, so markers inside the key stay untouched. With chained
    // calls, the "%2F" in a key such as "a%2Fb.html" would be taken for the second marker.
    return QString("<a href=\"%1\">%2</a>").arg(key, text);
}

void SetWhatsThisLinkToManual(QWidget* widget, const QString& text, const char* key)
{
    if (!widget)
        return;
    // The object name is read now, so it must be set before this call; "options" gives
    // "options.html".
    const QString target =
        key && *key ? QString::fromUtf8(key) : QString::fromLatin1(widget->objectName().toLatin1()) + ".html";
    widget->setWhatsThis(UrlTag(text, target));
}

void AddHelpLinkToWhatsThis(QString& text, const char* key)
{
    // The test looks for the phrase, not the key, so a text already linked to one page gets no
    // second link to another.
    if (text.contains(DocumentationText()))
        return;
    text += "<br><br>" + UrlTag(DocumentationText(), QString::fromUtf8(key));
    text = ToRichTextHtml(text);
}

void AddHelpLinkToWhatsThis(QAction* action, const char* key)
{
    if (!action)
        return;
    QString text = action->whatsThis();
    AddHelpLinkToWhatsThis(text, key);
    action->setWhatsThis(text);
}

void AddHelpLinkToWhatsThis(QWidget* widget, const char* key)
{
    if (!widget)
        return;
    QString text = widget->whatsThis();
    AddHelpLinkToWhatsThis(text, key);
    widget->setWhatsThis(text);
}

QString DocAboutTopic(const char* key)
{
    if (!key)
        return {};
    return "<br><br>" + HtmlImageTag("help 16", 0, 2) + UrlTag(DocumentationText(), QString::fromUtf8(key));
}

TAction* AddHelpAction(QWidget* widget, const char* key, const QString& text, bool separatorFirst)
{
    if (separatorFirst)
        AddSeparatorAction(widget);
    auto* action = new TAction(GetNamedIcon("help 16"),
                               text.isEmpty() ? QCoreApplication::translate("TAssistant", "Help") : text, widget);
    widget->addAction(action);
    action->setData(QString::fromLatin1(key));
    return action;
}

THelpLink FindHelpLink(QObject* widget, QWidget** helpButton)
{
    for (QObject* object = widget; object; object = object->parent()) {
        // A property that is set ends the search even when its value is empty, which lets a widget
        // switch off the help of its ancestors.
        if (const QVariant url = object->property("_cm_HelpUrl"); url.isValid())
            return {object->property("_cm_HelpTitle").toString(), UpToNul(url.toByteArray())};
        if (const auto* view = qobject_cast<const TDocView*>(object); view && view->GetDocument()) {
            // TODO(qtx): the help title and key of the document's factory, once document kinds name them.
            return {};
        }
        // The tab's answer is final, even when empty; its ancestors are not asked.
        if (const auto* tab = qobject_cast<const TRibbonTab*>(object))
            return RibbonTabHelp(*tab);
        if (auto* window = qobject_cast<TMainWindow*>(object)) {
            const THelpToken token = window->GetHelpToken(false);
            // A window without a page falls through to the end test below.
            if (!token.page.isEmpty()) {
                if (helpButton)
                    *helpButton = window->findChild<QWidget*>("m_qtx_helpButton");
                return {token.title, token.page};
            }
        } else if (auto* asWidget = qobject_cast<QWidget*>(object)) {
            if (TDialogBase* dialog = dynamic_cast<TDialogBase*>(asWidget)) {
                if (helpButton)
                    *helpButton = DialogHelpButton(asWidget);
                // The title stays empty here, since a dialog supplies only its key.
                if (const QByteArray key = dialog->GetHelpName().toUtf8(); !key.isEmpty())
                    return {{}, key};
            }
        }
        if (EndsTheSearch(object))
            break;
    }
    return {};
}

void ShowHelpForWidget(QWidget* widget)
{
    TGuiApplication* application = TGuiApplication::GetInstance();
    TAssistant* assistant = application ? application->GetAssistant() : nullptr;
    if (!assistant)
        return;
    // A modal dialog takes precedence because the user is working in it, whichever widget asked.
    QWidget* target = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : widget;
    if (const THelpLink link = FindHelpLink(target); !link.key.isEmpty())
        assistant->ShowPage(QString::fromUtf8(link.key), target);
}
