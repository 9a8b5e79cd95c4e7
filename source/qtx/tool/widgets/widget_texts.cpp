/*
 * Manages help texts, background decorations and deferred texts of widgets. The background
 * functions store their content in dynamic properties under the style's property names and ask for
 * a repaint. PostWidgetText only records a text in a static list, and the widget changes when
 * ApplyPostedWidgetTexts is called.
 */
#include "qtx/tool/widgets/widget_texts.h"

#include "qtx/style/modern/style_properties.h"

#include <QLabel>
#include <QPointer>
#include <QToolButton>

namespace {

struct TPendingText {
    QPointer<QObject> widget;
    QString text;
};

std::vector<TPendingText>& PendingTexts()
{
    static std::vector<TPendingText> texts;
    return texts;
}

template <class Widget>
void ApplyTextIfChanged(const TPendingText& pending)
{
    // The cast gives null for a destroyed widget or one of another class. Comparing first spares
    // the widget an update when the text is the same.
    if (auto* widget = qobject_cast<Widget*>(pending.widget); widget && widget->text() != pending.text)
        widget->setText(pending.text);
}

} // namespace

void ShareWhatsThisWithBuddies(QWidget* widget, bool clear)
{
    if (!widget)
        return;
    for (QLabel* label : widget->findChildren<QLabel*>()) {
        QWidget* buddy = label->buddy();
        if (!buddy)
            continue;
        if (clear) {
            label->setWhatsThis({});
            // Otherwise only the side without a text is filled, so a label and a buddy that both
            // have one keep their own.
            buddy->setWhatsThis({});
        } else if (label->whatsThis().isEmpty()) {
            label->setWhatsThis(buddy->whatsThis());
        } else if (buddy->whatsThis().isEmpty()) {
            buddy->setWhatsThis(label->whatsThis());
        }
    }
}

void CopyToolTipToWhatsThis(QWidget* widget)
{
    widget->setWhatsThis(widget->toolTip());
}

void CopyToolTipsToWhatsThis(const QObject* object)
{
    if (!object)
        return;
    // Covers descendants at every depth, but not `object` itself, and keeps the What's This texts
    // that exist.
    for (QWidget* widget : object->findChildren<QWidget*>()) {
        if (widget->whatsThis().isEmpty())
            CopyToolTipToWhatsThis(widget);
    }
}

void SetBackgroundText(QWidget* widget, const QString& text)
{
    widget->setAttribute(Qt::WA_StyledBackground, !text.isEmpty());
    // Setting an invalid QVariant removes a dynamic property, so an empty text leaves nothing
    // behind.
    widget->setProperty(kBackgroundTextProperty, text.isEmpty() ? QVariant() : text);
    widget->update();
}

void SetBackgroundIcon(QWidget* widget, const QIcon& icon, int options, const QString& caption)
{
    widget->setAttribute(Qt::WA_StyledBackground, !icon.isNull());
    if (icon.isNull()) {
        for (const char* name :
             {kBackgroundIconProperty, kBackgroundDisplayOptionsProperty, kBackgroundIconCaptionProperty})
            widget->setProperty(name, {});
    } else {
        widget->setProperty(kBackgroundIconProperty, icon);
        widget->setProperty(kBackgroundIconCaptionProperty, caption);
        if (options != kDefaultBackgroundDisplayOptions)
            widget->setProperty(kBackgroundDisplayOptionsProperty, options);
    }
    widget->update();
}

void PostWidgetText(QObject* widget, const QString& text)
{
    if (!widget)
        return;
    for (TPendingText& pending : PendingTexts()) {
        // A later text replaces the waiting one: after "10 %" and "11 %" only "11 %" is applied.
        // Entries of destroyed widgets hold null and never match.
        if (pending.widget == widget) {
            pending.text = text;
            return;
        }
    }
    PendingTexts().push_back({widget, text});
}

void ApplyPostedWidgetTexts()
{
    // The list is emptied before the loop, so a text posted while these are applied goes into the
    // fresh list and doesn't disturb the iteration.
    for (const TPendingText& pending : std::exchange(PendingTexts(), {})) {
        ApplyTextIfChanged<QLabel>(pending);
        ApplyTextIfChanged<QToolButton>(pending);
    }
}
