/*
 * Turns help keys into addresses of manual pages and steers the application's help events. A key
 * is normalised, looked up in a map that is loaded on first need, and the page found is joined to
 * site root, folders and language before the browser opens it. The event filter feeds clicked
 * What's This links into the same path and extends tool tips with shortcuts and links. It also
 * replaces the toolkit's What's This mode and bubble with the program's own. The map is shared by
 * the whole process, while the address parts belong to the TAssistant object.
 */
#include "qtx/windows/help/assistant.h"

#include "base/logging/log.h"
#include "base/strings/qstring_tools.h"
#include "qtx/application/gui_application.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_view.h"
#include "qtx/documents/document.h"
#include "qtx/tool/help/help_log.h"
#include "qtx/tool/help/tool_tips_setting.h"
#include "qtx/tool/html/html_text.h"
#include "qtx/tool/texts/shortcut_texts.h"
#include "qtx/tool/windows/tip_label.h"
#include "qtx/windows/help/help_mapper.h"
#include "qtx/windows/help/whats_this.h"
#include "qtx/windows/help/widget_help.h"

#include <QApplication>
#include <QDesktopServices>
#include <QHelpEvent>
#include <QLocale>
#include <QMenu>
#include <QRegularExpression>
#include <QUrl>
#include <QWhatsThis>
#include <QWhatsThisClickedEvent>

namespace {

constexpr char kKeyTrimCharacters[] = "/\\ \t\"";

// Starts empty; ResolvePageName fills it on the first lookup and later lookups reuse it.
THelpMap& HelpMap()
{
    static THelpMap map;
    return map;
}

QString FromLatin1(const char* text)
{
    return text ? QString::fromLatin1(text) : QString();
}

bool IsInsideRibbon(const QWidget* widget)
{
    for (; widget; widget = widget->parentWidget()) {
        if (widget->inherits("TRibbon"))
            return true;
    }
    return false;
}

// Follows application, view, document and factory in turn; a missing link gives an empty name, and
// ParseMultiUrlKey then skips the groups bound to a document kind.
QByteArray ActiveDocumentKind()
{
    const TGuiApplication* application = TGuiApplication::GetInstance();
    const TDocView* view = application ? application->GetActiveView() : nullptr;
    const TDocument* document = view ? view->GetDocument() : nullptr;
    const TDocFactory* factory = document ? document->GetFactory() : nullptr;
    return factory ? factory->GetKindName() : QByteArray();
}

void OpenInBrowser(const QString& address)
{
    QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
}

} // namespace

QString HelpLanguageCode(const QLocale& locale)
{
    switch (locale.language()) {
    case QLocale::French: return "fr";
    case QLocale::German: return "de";
    case QLocale::Spanish: return "es";
    case QLocale::Italian: return "it";
    case QLocale::Japanese: return "ja";
    default: return "en";
    }
}

// Outer slashes are trimmed before the path test, so a bare name wrapped in slashes still goes to
// snake case. A code with an inner slash keeps its spelling: "edit/Zoom.html" becomes "edit/Zoom".
QString NormalisedHelpCode(const QString& key)
{
    QString code = key;
    TrimQString(code, kKeyTrimCharacters);
    if (!code.contains('/'))
        code = CamelCaseToUnderscores(code);
    if (code.endsWith(".html", Qt::CaseInsensitive))
        code.chop(5);
    return code;
}

// Groups are tried from left to right and the first fit wins, so an unqualified group belongs at
// the end as the fallback. With "{Wave::wave_zoom}{montage_zoom}" the kind "Wave" gives
// "wave_zoom", while another kind, or none, gives "montage_zoom".
QString ParseMultiUrlKey(const QString& text, const QByteArray& documentKind)
{
    static const QRegularExpression groups(R"(\{([\w:]+)\})");
    for (auto match = groups.globalMatch(text); match.hasNext();) {
        const QString content = match.next().captured(1);
        if (!content.contains("::"))
            return content;
        if (documentKind.isEmpty())
            continue;
        const QStringList parts = content.split("::");
        if (parts.size() == 2 && parts[0].toLatin1() == documentKind)
            return parts[1];
    }
    // The static flag limits the warning to once per run, as tool tips can ask for the same key
    // repeatedly.
    static bool reported = false;
    if (!std::exchange(reported, true))
        qCWarning(LogCategoryNoGoZone).noquote() << FormatCodeLocation("ParseMultiUrlKey", 531);
    return {};
}

QString ParseMultiUrlKey(const QString& text)
{
    return ParseMultiUrlKey(text, ActiveDocumentKind());
}

// HandleToolTip stores the result in the widget and passes it in again next time, so a tip that
// already holds a link must come back unchanged.
QString AddTellMeMoreLink(const QString& tip, const QString& whatsThis, int lineBreaks)
{
    if (whatsThis.isEmpty() || tip.contains("<a href="))
        return tip;
    const QString link = QCoreApplication::translate("UI", "Tell me more");
    if (whatsThis.startsWith('{') && whatsThis.endsWith('}'))
        return tip + UrlTag(link, ParseMultiUrlKey(whatsThis));
    if (tip == whatsThis)
        return tip;
    return ToRichTextHtml(tip) + QString("<br>").repeated(lineBreaks) + UrlTag(link, "_WhatsThis_");
}

// Null arguments become empty strings, and an empty base address makes PageUrl return nothing.
TAssistant::TAssistant(const char* baseUrl, const char* manualId, const char* startPagePath,
                       const char* pluginReferenceId, const char* versionFolder)
    : m_baseUrl(FromLatin1(baseUrl)), m_manualId(FromLatin1(manualId)), m_startPagePath(FromLatin1(startPagePath)),
      m_pluginReferenceId(FromLatin1(pluginReferenceId)), m_versionFolder(FromLatin1(versionFolder))
{
    if (qApp)
        qApp->installEventFilter(this);
}

TAssistant::~TAssistant() = default;

QString TAssistant::PageUrl(const QString& page, const QLocale& locale) const
{
    if (m_baseUrl.isEmpty())
        return {};
    const TGuiApplication* application = TGuiApplication::GetInstance();
    const QString beta = application ? application->GetBetaHelpUrl() : QString();
    QString url = beta.isEmpty() ? m_baseUrl : beta;
    const QString language = HelpLanguageCode(locale);
    if (!page.isEmpty()) {
        // No slash is added after the root, so the root must end in one. For manual folder "m",
        // version "v", German and page "a/b.html", this appends "m/v/de/a/b.html".
        url += (page.startsWith("_shared") ? m_pluginReferenceId : m_manualId) + '/' + m_versionFolder + '/' +
               language + '/' + page;
    } else {
        // The English start page sits directly below the root; other languages have a folder of
        // their own.
        if (language != "en")
            url += language + '/';
        url += m_startPagePath;
    }
    return url;
}

// A key without a mapped page leaves the page name empty, and PageUrl then gives the start page.
void TAssistant::ShowPage(const QString& key, QWidget*)
{
    const QString page = ResolvePageName(key);
    const TGuiApplication* application = TGuiApplication::GetInstance();
    const QLocale locale = application ? application->GetLocale() : QLocale();
    if (const QString url = PageUrl(page, locale); !url.isEmpty())
        OpenInBrowser(url);
    else
        ShowInformationMessage(tr("No address of the online manual is set, so its pages cannot be opened."));

    const QString message = QString("Page name is: '%1'").arg(page);
    qCInfo(LogCategoryAssistant).noquote() << message;
    Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
    if (TGuiApplication* gui = TGuiApplication::GetInstance())
        modifiers |= gui->GetEffectiveModifiers();
    if (modifiers.testFlag(Qt::ShiftModifier) && modifiers.testFlag(Qt::AltModifier))
        ShowMessageBox(nullptr, QMessageBox::Information, QCoreApplication::applicationName(), message,
                       QMessageBox::Ok);
}

QString TAssistant::ResolvePageName(const QString& key)
{
    QString code = key;
    TrimQString(code, kKeyTrimCharacters);
    static const QRegularExpression address(R"(^https?://[-A-Z0-9+&@#/%?=~_|!:,.;]*[-A-Z0-9+&@#/%=~_|]$)",
                                            QRegularExpression::CaseInsensitiveOption);
    if (address.match(QString::fromLatin1(code.toLatin1())).hasMatch()) {
        OpenInBrowser(code);
        return {};
    }
    code = NormalisedHelpCode(code);
    if (code.isEmpty())
        return {};
    // A file that yields no entries leaves the map empty, so the next lookup reads it again; once
    // filled, the map is kept for the rest of the run.
    if (HelpMap().isEmpty())
        LoadHelpMapper(GetHelpMapperFile(), HelpMap());
    qCInfo(LogCategoryAssistant) << "Sonarix Code:" << code;
    QString page = HelpMap().value(code);
    qCInfo(LogCategoryAssistant) << "URL:" << page;
    if (!page.isEmpty() && !page.endsWith(".html", Qt::CaseInsensitive))
        page += ".html";
    return page;
}

void TAssistant::_ShowPageFromMessageBox()
{
    // The sender is null unless a signal invoked the slot, so a direct call does nothing.
    const auto* action = qobject_cast<const QAction*>(sender());
    if (!action)
        return;
    if (const QString key = action->data().toString(); !key.isEmpty())
        ShowPage(key, action->parentWidget());
}

bool TAssistant::eventFilter(QObject* object, QEvent* event)
{
    switch (event->type()) {
    case QEvent::WhatsThisClicked:
        ShowPage(static_cast<QWhatsThisClickedEvent*>(event)->href(), qobject_cast<QWidget*>(object));
        return true;
    case QEvent::ToolTip: return HandleToolTip(object, static_cast<QHelpEvent&>(*event));
    case QEvent::WhatsThis:
        // The toolkit's own requests for a text show it in our bubble.
        if (auto* widget = qobject_cast<QWidget*>(object); widget && !widget->whatsThis().isEmpty()) {
            ShowWhatsThisText(static_cast<QHelpEvent*>(event)->globalPos(), widget->whatsThis(), widget);
            return true;
        }
        return false;
    case QEvent::EnterWhatsThisMode:
        // The toolkit's own mode, entered by a window's help button, gives way to ours.
        if (QWhatsThis::inWhatsThisMode()) {
            // EnterWhatsThisMode sends this same event type to the top-level windows, so it comes
            // back through this filter. Leaving the toolkit's mode first makes the test above fail
            // then, which stops the recursion.
            QWhatsThis::leaveWhatsThisMode();
            EnterWhatsThisMode();
        }
        return false;
    default: return QObject::eventFilter(object, event);
    }
}

bool TAssistant::HandleToolTip(QObject* object, QHelpEvent& event)
{
    // Returning true suppresses the tip altogether; the false returns below leave the event to its
    // receiver.
    if (!ShowToolTips() || InWhatsThisMode())
        return true;
    auto* widget = qobject_cast<QWidget*>(object);
    if (qobject_cast<QMenu*>(widget) || IsInsideRibbon(widget))
        return false;
    // Climbs to the nearest ancestor with a tip, and gives up at a tip window so that tips do not
    // get tips of their own.
    for (; widget; widget = widget->parentWidget()) {
        if (widget->inherits("TTipLabel") || widget->inherits("QTipLabel"))
            return false;
        if (!widget->toolTip().isEmpty())
            break;
    }
    if (!widget)
        return false;

    QString tip = widget->toolTip();
    const QString shortcut = GetWidgetShortcutText(widget, kShortcutLabelled);
    // The extended tip is written back to the widget below, so this test keeps the shortcut from
    // being added again at the next hover.
    if (!shortcut.isEmpty() && !tip.contains(shortcut))
        tip += shortcut;
    tip = AddTellMeMoreLink(tip, widget->whatsThis(), 2);
    widget->setToolTip(tip);
    TTipLabel::ShowText(event.globalPos(), tip, widget, {}, {}, TTipLabel::kBelow, 0, 0, false, true);
    return true;
}
