#pragma once

#include "qtx/style/painting/paint_helpers.h"

#include <QIcon>
#include <QString>

class QWidget;

enum class ECaptionColor : int {
    None = 1, ///< No band.
    Shade = 2,
    Blue = 3,
    Gray = 4,
    Orange = 5,
    Turquoise = 6,
    Red = 7,
    Green = 8,
    Purple = 9,
};

enum class ECaptionOrientation : int {
    None = -1,
    Horizontal = 0, ///< Across the top.
    Vertical = 1,   ///< Down the left side, with the text turned.
};

enum class ECaptionPlacement : int { OverWidget = 0, InContentsMargin = 1 };

/// A caption band that a widget embeds. The owner sets `widget` and `placement`, then calls InitColoredCaption
/// whenever the text changes and PaintColoredCaption from its paint event. Main thread only.
struct TColoredCaption {
    QString text;
    QIcon icon; ///< Shown in horizontal captions only.
    QSize iconSize;
    QColor colour1;
    QColor colour2;
    EGradientKind gradientKind = EGradientKind::Plain;
    float gradientParameter = 0;
    ECaptionOrientation orientation = ECaptionOrientation::None;
    QWidget* widget = nullptr;
    QSize size; ///< What the caption needs.
    ECaptionPlacement placement = ECaptionPlacement::OverWidget;
    bool lightText = false;
};

void InitColoredCaption(TColoredCaption& caption, ECaptionColor kind, ECaptionOrientation orientation,
                        const QString& text, const QIcon& icon = {});
void PaintColoredCaption(const TColoredCaption& caption);
