#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

class QObject;

// Icons in the colours that the theme has for the place where they are shown. Main thread only.

/// The colours that the application chooses for the icons of a widget. The light ones are valid only in a two-colour
/// set, where the main ones are those of the dark parts.
struct TIconColors {
    QString suffix; ///< Becomes part of cache keys.
    QColor light;
    QColor lightOn;
    QColor main;
    QColor mainOn;
};

/// Which pictures of an icon are recoloured. The values are combined.
enum EIconEffectFlags : int {
    kIconFlagsOfWidget = 1, ///< Alone: the application chooses.
    kIconNormalState = 2,
    kIconOnState = 4,    ///< Without kIconNormalState the Off pictures take the On colours too.
    kIconHoverState = 8, ///< Adds hover pictures in the On colours.
    kIconSwapStates = 16,
};

/// The icon in the single colour of the widget, which may be null.
QIcon MakeThemeAwareIcon(const QIcon& icon, QObject* widget = nullptr, int flags = kIconFlagsOfWidget);
/// The icon in the two colours of the widget. Icons that keep their colours, and those of a widget with the property
/// "_cm_FixedIconColor", stay as they are.
QIcon MakeThemeAwareDualColorIcon(const QIcon& icon, QObject* widget = nullptr, int flags = kIconFlagsOfWidget);
QIcon BuildThemedIcon(const QIcon& icon, QObject* widget, int flags, const TIconColors& colors);

/// A document icon with the small sign that it needs saving.
QIcon MakeSaveHintIcon(const QIcon& icon, QObject* widget);
