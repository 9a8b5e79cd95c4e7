/*
 * Sets up an icon-only menu button and makes its symbol anew at each style change, so that it
 * follows the theme.
 */
#include "qtx/controls/buttons/tool_menu_button.h"

#include "qtx/style/icons/named_icons.h"
#include "qtx/style/icons/themed_icons.h"

#include <QEvent>

TToolMenuButton::TToolMenuButton(QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setPopupMode(QToolButton::InstantPopup);
    UpdateIcon();
    setProperty("_cm_ForceNoPopupMenuArrow", true);
}

void TToolMenuButton::UpdateIcon()
{
    setIcon(MakeThemeAwareIcon(GetNamedIcon("dock_menu 16"), parentWidget(), 1));
}

void TToolMenuButton::changeEvent(QEvent* event)
{
    // setIcon raises no StyleChange of its own, so replacing the icon here does not loop.
    if (event->type() == QEvent::StyleChange)
        UpdateIcon();
    QToolButton::changeEvent(event);
}
