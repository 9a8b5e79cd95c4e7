/*
 * Draws tab bars by overriding a few steps of a TModernStyle and passing the rest on to it. A tab
 * is painted in two calls to drawControl, one for the shape and one for the label, and the label
 * asks subElementRect for its place. The style keeps no state between calls, so one shared object
 * can serve several tab bars.
 */
#include "wave/editor/scene_tab_bar_style.h"

#include "qtx/style/modern/modern_style.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionTab>

// QProxyStyle takes ownership of the base style passed to it.
TSceneTabBarStyle::TSceneTabBarStyle() : QProxyStyle(new TModernStyle) {}

TSceneTabBarStyle* TSceneTabBarStyle::Instance()
{
    // Parented to the application, so that it goes at the end of the run.
    static QPointer<TSceneTabBarStyle> instance;
    if (!instance) {
        instance = new TSceneTabBarStyle;
        // QWidget::setStyle does not take ownership, so the application has to be the owner. It
        // must exist before the first call.
        instance->setParent(qApp);
    }
    return instance;
}

int TSceneTabBarStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    if (metric == PM_TabBarTabVSpace)
        return 2;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

void TSceneTabBarStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                      const QWidget* widget) const
{
    if (element == PE_FrameTabBarBase)
        return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void TSceneTabBarStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const
{
    const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
    if (!tab || (element != CE_TabBarTabShape && element != CE_TabBarTabLabel)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const bool selected = tab->state & State_Selected;
    // A disabled tab does not count as hovered, so it keeps the dimmed look under the mouse.
    const bool hovered = (tab->state & State_Enabled) && (tab->state & State_MouseOver);
    if (element == CE_TabBarTabShape) {
        // TODO(qtx): the skin's five-frame selector image, once the theme ships it; these are its frames in colours.
        QColor fill = tab->palette.color(QPalette::Button);
        // Selection wins over hovering. A hovered tab keeps the plain button colour; the others
        // are darkened, a brightness of 230 becoming 200.
        if (selected)
            fill =
                tab->palette.color(tab->state & State_Active ? QPalette::Active : QPalette::Inactive, QPalette::Base);
        else if (!hovered)
            fill = fill.darker(115);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        // Leaves a gap of 2 pixels before the next tab, so an 80-pixel tab is drawn 78 wide. The
        // last or only tab has no neighbour and keeps its full width.
        const QRect rect = tab->position == QStyleOptionTab::End || tab->position == QStyleOptionTab::OnlyOneTab
                               ? tab->rect
                               : tab->rect.adjusted(0, 0, -2, 0);
        painter->drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        painter->restore();
        return;
    }
    QPalette palette = tab->palette;
    QColor text = palette.color(QPalette::WindowText);
    if (!selected && !hovered)
        text.setAlphaF(0.6);
    // Without a colour group this sets the role in all groups of the local copy, so drawItemText
    // finds the dimmed colour whichever group is current.
    palette.setColor(QPalette::WindowText, text);
    const QRect rect = subElementRect(SE_TabBarTabText, option, widget);
    drawItemText(painter, rect, Qt::AlignCenter, palette, tab->state & State_Enabled, tab->text, QPalette::WindowText);
}

QRect TSceneTabBarStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const
{
    QRect rect = QProxyStyle::subElementRect(element, option, widget);
    if (element == SE_TabBarTabText)
        rect.translate(0, -2);
    return rect;
}
