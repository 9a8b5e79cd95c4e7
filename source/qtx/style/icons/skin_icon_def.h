#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

enum class EIconEffect : quint8 {
    None = 0,
    Overlay = 1,   ///< Every pixel takes the colour and keeps its opacity.
    Colorize = 2,  ///< Black becomes the colour, white stays white.
    DualColor = 3, ///< Light pixels take the colour, dark ones the second colour.
    Unchanged = 4,
};

enum class EBadgeCorner : int { TopRight = 2, BottomLeft = 6, BottomRight = 8 };

/// Describes one icon or pixmap to build from an image.
struct TSkinIconDef {
    QString file; ///< The name of the icon resource, or whatever else identifies the source.
    QColor colour;
    QColor secondColour;
    int width = -1;
    int height = -1;
    QIcon::Mode mode = QIcon::Normal;
    QIcon::State state = QIcon::Off;
    int badgeNumber = 0;
    int threshold = 50; ///< The lightness from which a pixel counts as light.
    EBadgeCorner badgeCorner = EBadgeCorner::BottomRight;
    bool specFlag = false; ///< Built from an icon specification, with all its sizes.
    EIconEffect effect = EIconEffect::Overlay;

    /// A text that no other definition has.
    QString CacheKey() const;
};
