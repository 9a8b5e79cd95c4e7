/*
 * Paints one tab at a time for the style, as two separate control elements: shape and label. Both
 * steps classify the bar anew from its widget, and the class picks the fill, text colours and icon
 * tint. The records carried by docking bars supply open positions, document hints and two-part
 * captions. Open edge tabs and hints are looked up by the tab's rectangle, so the option has to
 * keep it in the bar's coordinates.
 */
#include "qtx/style/icons/colored_pixmaps.h"
#include "qtx/style/icons/icon_tools.h"
#include "qtx/style/icons/pixmap_tools.h"
#include "qtx/style/icons/themed_icons.h"
#include "qtx/style/modern/modern_style.h"
#include "qtx/style/modern/style_elements.h"
#include "qtx/style/modern/style_options.h"
#include "qtx/style/modern/style_painting.h"
#include "qtx/style/painting/captions.h"
#include "qtx/style/theme/color_theme.h"

#include <QDialog>
#include <QPainter>
#include <QPixmapCache>
#include <QTabBar>
#include <QTabWidget>
#include <QUuid>

namespace {

// ToolWindow is what remains: a bar outside dialogs that carries neither docking record. A group
// bar of kToolWindowTabs is classed as Dock.
enum class ETabBarClass { Dialog, File, FileGroup, Dock, ToolWindow };

struct TTabBarInfo {
    ETabBarClass kind = ETabBarClass::ToolWindow;
    bool dialogStyle = false;
    const TTabGroupBarLook* group = nullptr;
    const TEdgeTabBarLook* edge = nullptr;
};

bool IsInDialog(const QWidget* widget)
{
    // The walk starts at the parent and tests a window before stopping there. A dialog counts when
    // it is the bar's window, but not when it merely owns that window.
    for (const QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (qobject_cast<const QDialog*>(w))
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

TTabBarInfo Classify(const QWidget* widget)
{
    TTabBarInfo info;
    // The records are no QObjects, so a dynamic_cast across the bases finds them. It gives null
    // for other bars and for a null widget.
    info.group = dynamic_cast<const TTabGroupBarLook*>(widget);
    info.edge = dynamic_cast<const TEdgeTabBarLook*>(widget);
    info.dialogStyle = widget && (qobject_cast<const QTabWidget*>(widget->parentWidget()) || IsInDialog(widget) ||
                                  widget->window()->property(kDialogStyleTabProperty).isValid());
    if (info.group && info.group->kind == kFileTabs)
        info.kind = ETabBarClass::File;
    else if (info.group && info.group->kind == kFileGroupTabs)
        info.kind = ETabBarClass::FileGroup;
    else if (info.group || info.edge)
        info.kind = ETabBarClass::Dock;
    // Applied last, so that it outranks the docking kinds: a file tab bar inside a dialog becomes
    // Dialog, though group stays set for later tests.
    if (info.dialogStyle)
        info.kind = ETabBarClass::Dialog;
    return info;
}

bool IsVertical(QTabBar::Shape shape)
{
    return shape == QTabBar::RoundedWest || shape == QTabBar::RoundedEast || shape == QTabBar::TriangularWest ||
           shape == QTabBar::TriangularEast;
}

bool IsOpenEdgeTab(const TTabBarInfo& info, const QStyleOptionTab& tab)
{
    // Matches the exact start along the bar, so tab.rect must not be transformed: a west tab at x
    // 0, y 120 is open when the set holds 120.
    return info.edge && info.edge->openTabPositions.contains(IsVertical(tab.shape) ? tab.rect.y() : tab.rect.x());
}

QColor HintColor(int hint)
{
    const TColorTheme& theme = GetColorTheme();
    switch (hint) {
    case kTabHintGreen: return theme.textColor.green;
    case kTabHintPurple: return theme.textColor.purple;
    case kTabHintRed: return theme.textColor.red;
    case kTabHintYellow: return theme.textColor.yellow;
    case kTabHintWhite: return theme.textColor.forDarkBackground;
    default: return {};
    }
}

int TabHint(const TTabBarInfo& info, const QStyleOptionTab& tab, const QWidget* widget)
{
    const auto* bar = qobject_cast<const QTabBar*>(widget);
    if (!info.group || !bar || (info.kind != ETabBarClass::File && info.kind != ETabBarClass::FileGroup))
        return kNoTabHint;
    // The data is found through the tab under the rectangle's centre. A miss gives index -1, whose
    // invalid data does not convert to QUuid, and so no hint.
    const QVariant data = bar->tabData(bar->tabAt(tab.rect.center()));
    if (!data.canConvert<QUuid>())
        return kNoTabHint;
    return info.group->tabStates.value(data.toUuid(), kNoTabHint);
}

/// Which side of the tab lies against the pane: the selected tab is joined to it.
QRect EdgeLine(const QRect& r, QTabBar::Shape shape, int width)
{
    // QRect's bottom and right are inclusive, hence the + 1: a south tab with rows 0 to 23 and a
    // width of 2 gets rows 22 and 23. North shapes take the default, along the top.
    switch (shape) {
    case QTabBar::RoundedSouth:
    case QTabBar::TriangularSouth: return QRect(r.left(), r.bottom() - width + 1, r.width(), width);
    case QTabBar::RoundedWest:
    case QTabBar::TriangularWest: return QRect(r.left(), r.top(), width, r.height());
    case QTabBar::RoundedEast:
    case QTabBar::TriangularEast: return QRect(r.right() - width + 1, r.top(), width, r.height());
    default: return QRect(r.left(), r.top(), r.width(), width);
    }
}

void DrawTabShape(const QStyleOptionTab& tab, QPainter& painter, const QWidget* widget)
{
    if (tab.rect.width() < 2)
        return;
    const TColorTheme& theme = GetColorTheme();
    const TTabBarInfo info = Classify(widget);
    // Several panels of an edge bar can be open at once, so the recorded positions decide here,
    // not the bar's single current tab.
    const bool selected = info.edge ? IsOpenEdgeTab(info, tab) : bool(tab.state & QStyle::State_Selected);
    bool active = tab.state & QStyle::State_Active;
    // For file tabs the parent's property replaces the window's state; its presence counts,
    // whatever its value.
    if (info.kind == ETabBarClass::File && widget && widget->parentWidget())
        active = widget->parentWidget()->property(kActiveGroupProperty).isValid();
    const bool hovered = (tab.state & QStyle::State_MouseOver) && (tab.state & QStyle::State_Enabled);
    const QColor accent = theme.basePalette.color(QPalette::Active, QPalette::Highlight);

    QColor fill;
    QColor base = info.kind == ETabBarClass::Dialog ? theme.dialogPalette.window().color().lighter(106)
                                                    : tab.palette.window().color();
    if (info.kind == ETabBarClass::File || info.kind == ETabBarClass::FileGroup)
        base = theme.itemView.background;
    if (selected)
        fill = base;
    else if (hovered || (tab.state & QStyle::State_Sunken))
        fill = theme.hoverBox2.hoveredTopGradient;

    painter.save();
    QRect r = tab.rect;
    // Leaves the last pixel column to the separator, which is painted at tab.rect.right().
    if (!selected)
        r = r.adjusted(0, 0, -1, 0);
    if (fill.isValid())
        painter.fillRect(r, fill);
    // Unselected tabs get a separator instead of the edge line, except at the End position, just
    // before the selected tab and on vertical bars. It is inset by 5 pixels at both ends: a tab 24
    // high gets 14, one of 10 or less gets none.
    if (selected)
        painter.fillRect(EdgeLine(tab.rect, tab.shape, 2), active ? accent : theme.windowElements.groupBoxWidgetFrames);
    else if (tab.position != QStyleOptionTab::End && tab.selectedPosition != QStyleOptionTab::NextIsSelected &&
             !IsVertical(tab.shape))
        painter.fillRect(QRect(tab.rect.right(), tab.rect.top() + 5, 1, std::max(0, tab.rect.height() - 10)),
                         theme.windowElements.generalWidgetFrames);
    if (const QColor hint = HintColor(TabHint(info, tab, widget)); hint.isValid()) {
        const QRect strip(tab.rect.right() - 6, tab.rect.top() + 5, 3, std::max(0, tab.rect.height() - 10));
        painter.fillRect(strip, active ? hint : hint.darker(130));
    }
    painter.restore();
}

QColor TabTextColor(const TTabBarInfo& info, const QStyleOptionTab& tab, const QWidget* widget)
{
    const ThemeColors::TTabColors& colors = GetColorTheme().tabs;
    const bool enabled = tab.state & QStyle::State_Enabled;
    const bool selected = tab.state & QStyle::State_Selected;
    const bool hovered = (tab.state & QStyle::State_MouseOver) && enabled;
    // Disabled counts as plain even when selected, so pick never gives a disabled tab the chosen
    // colour.
    const bool plain = !enabled || (!selected && !hovered);
    // The open state is tested before the enabled one, so an open edge tab keeps the selected
    // colour even while disabled.
    if (info.edge)
        return hovered || IsOpenEdgeTab(info, tab) ? colors.dockTextSelected
               : enabled                           ? colors.dockText
                                                   : colors.dockTextDisabled;
    const auto pick = [&](const QColor& text, const QColor& disabled, const QColor& chosen) {
        return plain ? (enabled ? text : disabled) : chosen;
    };
    if (info.kind == ETabBarClass::File || info.kind == ETabBarClass::FileGroup ||
        (widget && widget->property(kTabTextAltColorsProperty).isValid()))
        return pick(colors.documentText, colors.documentTextDisabled, colors.documentTextSelected);
    // Reads the group's own kind, not info.kind, so a tool window bar inside a dialog keeps the
    // dock text colours although its shape is painted as Dialog.
    if (info.group && info.group->kind == kToolWindowTabs)
        return pick(colors.dockText, colors.dockTextDisabled, colors.dockTextSelected);
    return pick(colors.dialogText, colors.dialogTextDisabled, colors.dialogTextSelected);
}

QPixmap TintedTabIcon(const QPixmap& pixmap, const QColor& colour)
{
    // Fixed widths keep different pairs from running together into the same key. Cache key 0x2a in
    // opaque red gives CX_TBar000000000000002affff0000.
    const QString key =
        QStringLiteral("CX_TBar%1%2").arg(pixmap.cacheKey(), 16, 16, QChar('0')).arg(colour.rgba(), 8, 16, QChar('0'));
    QPixmap tinted;
    if (!QPixmapCache::find(key, &tinted)) {
        tinted = ColorizePixmap(pixmap, colour);
        QPixmapCache::insert(key, tinted);
    }
    return tinted;
}

void DrawTabLabel(const QStyle& style, const QStyleOptionTab& tab, QPainter& painter, const QWidget* widget)
{
    const TColorTheme& theme = GetColorTheme();
    const TTabBarInfo info = Classify(widget);
    const QColor colour = TabTextColor(info, tab, widget);
    QPalette palette = tab.palette;
    palette.setColor(QPalette::All, QPalette::WindowText, colour);

    painter.save();
    QStyleOptionTab upright = tab;
    // Moves the origin to the corner where the text begins and turns the axes: west text reads
    // upwards from the bottom left, east text downwards from the top right. The + 1 steps past the
    // inclusive edge.
    if (tab.shape == QTabBar::RoundedWest || tab.shape == QTabBar::TriangularWest) {
        painter.translate(tab.rect.left(), tab.rect.bottom() + 1);
        painter.rotate(-90);
    } else if (tab.shape == QTabBar::RoundedEast || tab.shape == QTabBar::TriangularEast) {
        painter.translate(tab.rect.right() + 1, tab.rect.top());
        painter.rotate(90);
    }
    // Width and height swap for the turned painter: a tab 24 wide and 100 high is laid out as 100
    // by 24 at the origin. The original option stays unchanged for IsOpenEdgeTab.
    if (IsVertical(tab.shape))
        upright.rect = QRect(0, 0, tab.rect.height(), tab.rect.width());

    const QRect textRect = style.proxy()->subElementRect(QStyle::SE_TabBarTabText, &upright, widget);
    const auto* bar = qobject_cast<const QTabBar*>(widget);
    int flags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextShowMnemonic;
    if (info.group && bar && widget->property(kSingleTabIsWideProperty).isValid() && bar->count() == 1)
        flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic;
    if (!style.styleHint(QStyle::SH_UnderlineShortcut, &tab, widget))
        flags |= Qt::TextHideMnemonic;

    // Titles are keyed by the displayed text, so a tab whose text does not match exactly falls
    // back to plain drawing.
    const TRichTabBar* rich = info.group ? static_cast<const TRichTabBar*>(info.group) : info.edge;
    const QString caption = rich ? rich->richTitles.value(tab.text) : QString();
    if (!caption.isEmpty()) {
        TTwoPartCaption twoPart;
        twoPart.Init(caption, colour, colour);
        twoPart.Paint(painter, textRect);
    } else {
        style.proxy()->drawItemText(&painter, textRect, flags, palette, tab.state & QStyle::State_Enabled, tab.text,
                                    QPalette::WindowText);
    }

    if (!tab.icon.isNull()) {
        const bool enabled = tab.state & QStyle::State_Enabled;
        const bool selected = tab.state & QStyle::State_Selected;
        const bool hovered = (tab.state & QStyle::State_MouseOver) && enabled;
        const QIcon icon = MakeThemeAwareDualColorIcon(tab.icon, const_cast<QWidget*>(widget));
        QPixmap pixmap = GetCachedIconPixmap(icon, tab.iconSize, enabled ? QIcon::Normal : QIcon::Disabled,
                                             selected ? QIcon::On : QIcon::Off);
        // A disabled icon stays untinted, as does a file group icon for which IconStatesDiffer
        // holds.
        if (enabled && info.kind == ETabBarClass::FileGroup && !IconStatesDiffer(tab.icon, false))
            pixmap =
                TintedTabIcon(pixmap, selected || hovered ? theme.tabs.documentTextSelected : theme.tabs.documentText);
        else if (enabled && info.kind == ETabBarClass::Dock) {
            const bool quiet = info.edge ? !IsOpenEdgeTab(info, tab) && !hovered
                                         : info.group && info.group->kind == kToolWindowTabs && !hovered && !selected;
            pixmap = TintedTabIcon(pixmap, quiet ? theme.tabs.dockText : theme.tabs.dockSelectedIconColor);
        }
        const QRect iconRect = style.proxy()->subElementRect(SE_TabBarTabIcon, &upright, widget);
        painter.drawPixmap(iconRect.topLeft(), pixmap);
    }
    painter.restore();
}

} // namespace

// True means drawn. A null or foreign option, one below version 3 or another element gives false,
// with the painter untouched.
bool TModernStyle::DrawTabControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const
{
    const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
    if (!tab || tab->version < 3)
        return false;
    if (element == CE_TabBarTabShape)
        DrawTabShape(*tab, *painter, widget);
    else if (element == CE_TabBarTabLabel)
        DrawTabLabel(*this, *tab, *painter, widget);
    else
        return false;
    return true;
}
