#pragma once

#include <QSize>

class QIcon;
class QPainter;
class QRect;
class QString;
class QStyle;
class QStyleOption;
class QWidget;

/// Icon size kinds of ribbon buttons: 0 = 16 x 16, 1 = 24 x 24, 2 = 32 x 32, 3 = the icon's first available size.
enum TRibbonIconSizeKind : int { kRibbonIcon16 = 0, kRibbonIcon24 = 1, kRibbonIcon32 = 2, kRibbonIconNatural = 3 };

/// The size of the kind for the icon; (-1, -1) for an unknown kind.
QSize GetRibbonIconSize(const QIcon& icon, int kind);

// The sizes of the ribbon, asked of the widget's style. A style that does not know the ribbon answers 0; these
// then give the sizes of the application style, so that the ribbon keeps its proportions under any style.

/// Three rows of small buttons, the content height of every panel.
int RibbonPanelHeight(const QWidget* widget = nullptr);
/// The height of a panel's caption band, for a group-box option made from the panel.
int RibbonPanelCaptionHeight(const QStyleOption* option, const QWidget* widget);
/// The stored height of the tab row.
int RibbonTabBarMetric(const QWidget* widget = nullptr);
/// The width of a folded panel's button, for its tool-button option.
int FoldedPanelButtonWidth(const QStyleOption* option, const QWidget* widget);

/// True when the widget is painted by the application style, which draws the ribbon's own elements.
bool HasRibbonStyle(const QWidget* widget);
