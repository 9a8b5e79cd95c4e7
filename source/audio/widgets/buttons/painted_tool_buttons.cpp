/*
 * Paints tool buttons for views that have no button widget. The four flags a caller tracks become
 * style state bits in a QStyleOptionToolButton, which the application style then draws as a
 * complex control. The coloured form adds group fields to the same option, so both look alike
 * apart from the panel.
 */
#include "audio/widgets/buttons/painted_tool_buttons.h"

#include "qtx/style/modern/style_options.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QStyle>

QStyleOptionToolButton PaintedToolButtonOption(const QRect& rect, const QIcon& icon, bool on, bool hovered,
                                               bool pressed, bool enabled)
{
    QStyleOptionToolButton option;
    option.rect = rect;
    option.state = QStyle::State_AutoRaise;
    if (enabled)
        option.state |= QStyle::State_Enabled;
    if (hovered)
        option.state |= QStyle::State_MouseOver;
    if (pressed)
        option.state |= QStyle::State_Sunken;
    if (on)
        option.state |= QStyle::State_On;
    // No subcontrol is requested or active, so the option names neither a button part nor a menu
    // part.
    option.subControls = QStyle::SC_None;
    option.activeSubControls = QStyle::SC_None;
    option.icon = icon;
    option.iconSize = QSize(16, 16);
    option.text.clear();
    option.toolButtonStyle = Qt::ToolButtonIconOnly;
    option.pos = rect.topLeft();
    return option;
}

void PaintColoredToolButton(QPainter* painter, const QRect& rect, const QIcon& icon, int colorCode, bool on,
                            bool hovered, bool pressed, bool enabled)
{
    TToolButtonGroupOption option;
    // The cast assigns only the base part of the larger option. That part includes the version, so
    // the version has to be set after this line or it would be overwritten.
    static_cast<QStyleOptionToolButton&>(option) = PaintedToolButtonOption(rect, icon, on, hovered, pressed, enabled);
    option.version = 2;
    option.groupStyle = 0;
    option.groupPosition = 1;
    option.groupColor = colorCode;
    option.groupSplit = false;
    // The widget argument is null, so the style has only the option to go by.
    QApplication::style()->drawComplexControl(QStyle::CC_ToolButton, &option, painter, nullptr);
}

void PaintToolButton(QPainter* painter, const QRect& rect, const QIcon& icon, bool on, bool hovered, bool pressed,
                     bool enabled)
{
    const QStyleOptionToolButton option = PaintedToolButtonOption(rect, icon, on, hovered, pressed, enabled);
    QApplication::style()->drawComplexControl(QStyle::CC_ToolButton, &option, painter, nullptr);
}
