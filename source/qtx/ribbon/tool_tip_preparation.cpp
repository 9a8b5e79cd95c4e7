/*
 * Gathers the title, body, icon and shortcut of a ribbon control's tool tip and shows them as a
 * rich tool tip. The static entry point makes one preparation per event and runs Prepare, which
 * collects texts from the widget, lets a related action override them, removes repetitions, adds
 * link and shortcut, and finally places the tip. The order matters, since later steps compare the
 * texts that earlier ones left behind. The result tells the caller whether the event is dealt
 * with, which can be true without a tip being shown.
 */
#include "qtx/ribbon/tool_tip_preparation.h"

#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"
#include "qtx/ribbon/ribbon_gallery.h"
#include "qtx/ribbon/ribbon_panel.h"
#include "qtx/ribbon/ribbon_section.h"
#include "qtx/ribbon/ribbon_tab_bar.h"
#include "qtx/ribbon/rich_tool_tip.h"
#include "qtx/ribbon/widget_with_caption.h"
#include "qtx/tool/html/html_text.h"
#include "qtx/tool/texts/shortcut_texts.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QToolButton>

namespace {

// Counted in characters: a text of 249 is shown in the tip itself, one of 250 goes behind a link.
constexpr int kLongWhatsThis = 250;
// Dynamic property through which a widget names its action in the registry, for widgets that hold
// no action pointer.
constexpr char kActionKeyProperty[] = "_cm_ActionKey";

bool ToolTipsEnabled()
{
    // TODO(shell): ask the general preference "Show Tooltips", once it exists; until then it counts as on.
    return true;
}

// Gives null when there is no registry or the key is empty, so a widget without the key property
// simply has no action.
QAction* LookUp(const QByteArray& key)
{
    TActionRegistry* registry = TActionRegistry::MainWindowRegistry();
    return registry && !key.isEmpty() ? registry->FindAction(key.constData()) : nullptr;
}

// Walks up the parents but not past the enclosing window; the window itself is still tested before
// the walk stops. Without includingItself the widget must not be null, since its parent is read at
// once.
template <class T>
T* Ancestor(QWidget* widget, bool includingItself)
{
    for (QWidget* w = includingItself ? widget : widget->parentWidget(); w; w = w->parentWidget()) {
        if (auto* found = qobject_cast<T*>(w))
            return found;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

/// The text with a link that expands the tip into the long text behind it.
QString AppendTellMeMoreLink(const QString& text, const QString& target, int lineBreaks)
{
    // A target in braces becomes the link address itself. Any other target is long text, which
    // does not go into the link; the fixed address _WhatsThis_ stands for it.
    if (target.isEmpty())
        return text;
    const QString link = QCoreApplication::translate("UI", "Tell me more");
    if (target.startsWith('{') && target.endsWith('}'))
        return text + QString("<a href=\"%1\">%2</a>").arg(target, link);
    // No link is added when it would lead to the same text again, or when the text already brings
    // a link of its own.
    if (text == target || text.contains(QLatin1String("<a href=")))
        return text;
    return ToRichTextHtml(text) + QString("<br>").repeated(lineBreaks) +
           QString("<a href=\"_WhatsThis_\">%1</a>").arg(link);
}

} // namespace

bool TToolTipPreparation::HandleToolTipEvent(const QPoint& globalPos, QWidget* widget)
{
    TToolTipPreparation preparation;
    preparation.globalPos = globalPos;
    preparation.widget = widget;
    preparation.toolTipsEnabled = ToolTipsEnabled();
    return preparation.Prepare();
}

// True also covers cases where the tip is deliberately suppressed; false leaves the event to the
// caller.
bool TToolTipPreparation::Prepare()
{
    // Claims the event, so that switching tips off also keeps Qt from showing its own.
    if (!toolTipsEnabled)
        return true;
    QWidget* w = widget;
    if (!w)
        return false;
    if (!qobject_cast<TRibbonGallery*>(w) && !Ancestor<TRibbonSection>(w, true) && !Ancestor<TRibbonTabBar>(w, true))
        return false;
    // The bare background of a panel or section, and anything inside a visible rich tip, swallows
    // the event without a new tip.
    if (qobject_cast<TRibbonPanel*>(w) || qobject_cast<TRibbonSection*>(w) || Ancestor<TRichToolTip>(w, true))
        return true;

    // Starting values from the widget itself; the branches below replace them where something
    // better is known. A long body stays in both fields for now and is cleared from the body
    // further down.
    toolTip = w->toolTip();
    title = toolTip;
    body = w->whatsThis();
    if (body.size() >= kLongWhatsThis)
        longWhatsThis = body;

    QString itemTitle, itemBody;
    if (RibbonGalleryHoveredItemTexts(w, &itemTitle, &itemBody)) {
        if (!itemBody.isEmpty()) {
            body = itemBody;
            title = itemTitle;
        } else {
            // An item with only a title puts it into the body, and the widget's own tool tip stays
            // as the title.
            body = itemTitle;
        }
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        icon = button->icon();
        if (button->text().isEmpty())
            buttonWithoutText = true;
        else
            title = button->text();
        if (auto* toolButton = qobject_cast<QToolButton*>(w)) {
            relatedAction = toolButton->defaultAction();
            // A proxy is replaced by its target, so texts, icon and shortcut come from the action
            // behind it.
            if (auto* proxy = qobject_cast<TProxyAction*>(relatedAction))
                relatedAction = proxy->Target();
        }
        if (!relatedAction)
            relatedAction = LookUp(w->property(kActionKeyProperty).toByteArray());
    } else if (auto* tab = qobject_cast<TRibbonTab*>(w)) {
        if (tab->Kind() == 1)
            return false;
        if (QAction* action = LookUp(w->property(kActionKeyProperty).toByteArray()))
            ribbonTabWhatsThis = action->whatsThis();
        icon = tab->Icon();
        title = tab->Text();
    }

    // Texts of the action take precedence over those of the widget, whereas its icon only fills a
    // gap.
    if (QAction* a = relatedAction) {
        if (!a->text().isEmpty()) {
            title = a->text();
        } else if (!a->toolTip().isEmpty()) {
            toolTip = a->toolTip();
            title = toolTip;
        }
        if (!a->whatsThis().isEmpty()) {
            if (a->whatsThis().size() < kLongWhatsThis)
                body = a->whatsThis();
            else
                longWhatsThis = a->whatsThis();
        }
        if (body.isEmpty() && a->toolTip() != title)
            body = a->toolTip();
        if (icon.isNull())
            icon = a->icon();
        shortcut = GetActionShortcutText(a, kShortcutEscaped);
        // An action without a shortcut may name another one whose shortcut is shown in its place.
        if (shortcut.isEmpty())
            if (QAction* b = LookUp(a->property("_cm_RelatedActionForShortcut").toByteArray()))
                shortcut = GetActionShortcutText(b, kShortcutEscaped);
    } else {
        shortcut = GetWidgetShortcutText(w, kShortcutEscaped);
    }

    // Cuts the ellipsis, as three dots or as one character, before the comparison with the body.
    // For an action "Save As..." Qt derives the tool tip "Save As", which became the body above;
    // the shortened title now equals it and the body is cleared.
    if (title.endsWith(QLatin1String("...")))
        title.chop(3);
    if (title.endsWith(QChar(0x2026)))
        title.chop(1);
    if (body == title)
        body.clear();
    if (!longWhatsThis.isEmpty() && body == longWhatsThis)
        body.clear();

    // In this mode the widget's full text is appended directly, so no link is needed.
    if (whatsThisMode) {
        body += w->whatsThis();
    } else if (!longWhatsThis.isEmpty()) {
        // A tool tip that repeats the title is dropped, and the link then stands without the two
        // line breaks before it.
        if (toolTip == title)
            toolTip.clear();
        body += AppendTellMeMoreLink(toolTip, longWhatsThis, toolTip.isEmpty() ? 0 : 2);
    } else if (!ribbonTabWhatsThis.isEmpty()) {
        body += AppendTellMeMoreLink(QString(), ribbonTabWhatsThis, 0);
    }

    const QString label = QObject::tr("Shortcut:");
    // A body that already contains the label is taken to state its shortcut, so no second one is
    // added.
    if (!shortcut.isEmpty() && !body.contains(label)) {
        if (!body.isEmpty())
            body += QLatin1String("<br><br>");
        body += label + QString(3, QChar(0x00A0)) + MakeBoldHtml(shortcut, true);
    }

    // Last resort for the icon: the one in front of a captioned control, found from the control or
    // its wrapper.
    if (icon.isNull())
        if (auto* wrapper = Ancestor<TWidgetWithCaption>(w, true))
            if (QLabel* caption = wrapper->IconLabel())
                icon = QIcon(caption->pixmap(Qt::ReturnByValue));

    if (title.isEmpty() && body.isEmpty())
        return false;
    // A lone title tells nothing new, so the event is claimed without a tip. A button without text
    // is the exception: its title is not visible on the button.
    if (!title.isEmpty() && !buttonWithoutText && body.isEmpty() && shortcut.isEmpty())
        return true;

    QPoint at = globalPos + QPoint(2, 21);
    if (auto* panel = Ancestor<TRibbonPanel>(w, true)) {
        if (panel->property("_cm_ExpandableRibbonPanel").isValid() && panel->childAt(panel->mapFromGlobal(globalPos)))
            at.setX(w->mapToGlobal(panel->childAt(panel->mapFromGlobal(globalPos))->pos()).x());
        else if (w == panel)
            at.setX(w->mapToGlobal(QPoint()).x());
        else {
            // Climbs to the direct child of the panel, so that the tip lines up with the whole
            // control and not with an inner part of it.
            QWidget* child = w;
            while (child->parentWidget() && child->parentWidget() != panel)
                child = child->parentWidget();
            QPoint anchor;
            if (auto* gallery = qobject_cast<TRibbonGallery*>(w); gallery && gallery->HoveredIndex() >= 0) {
                // Item rectangles are in scrolled content coordinates: an item at y 120 with a
                // scroll position of 100 appears at 20. The intersection keeps the anchor within
                // the visible item area.
                const QRect item = gallery->ItemRect(gallery->HoveredIndex()).translated(0, -gallery->ScrollPos());
                anchor = (item & gallery->rect().marginsRemoved(gallery->ItemAreaInsets())).topLeft();
            }
            at.setX(child->mapToGlobal(anchor).x());
        }
        // Puts the tip below the ribbon area, not over it. With a section whose top is at 100 and
        // height 90, the last row is 189 and the tip starts at 191. A panel that is a window of
        // its own uses its own bottom edge.
        if (panel->windowFlags() & (Qt::Window | Qt::Popup))
            at.setY(panel->mapToGlobal(panel->rect().bottomRight()).y() + 2);
        else if (auto* section = Ancestor<TRibbonSection>(w, true))
            at.setY(section->mapToGlobal(QPoint(0, section->height() - 1)).y() + 2);
    }
    TRichToolTip::ShowText(at, title, ToRichTextHtml(body), icon, w);
    return true;
}
