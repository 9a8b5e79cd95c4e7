#pragma once

#include "qtx/style/fonts/fonts.h"
#include "qtx/style/painting/colored_caption.h"

#include <utility>

class QPainter;

/// A text marked up as "<color1>...</color1><color2>...</color2>", drawn as two runs. Main thread only.
struct TTwoPartCaption {
    void Init(const QString& markedUpText, const QColor& firstColour, const QColor& secondColour,
              EFontVariant firstVariant = EFontVariant::Normal, EFontVariant secondVariant = EFontVariant::Normal);
    /// Left-aligned and centred vertically.
    void Paint(QPainter& painter, const QRect& rect) const;

    QString part1;
    QString part2;
    QColor colour1;
    QColor colour2;
    EFontVariant variant1 = EFontVariant::Normal;
    EFontVariant variant2 = EFontVariant::Normal;
    EFontId fontId = EFontId::Default;
};

/// Empty when either tag is missing.
QString ExtractTaggedText(const QString& text, const QString& opening, const QString& closing);
std::pair<QString, QString> SplitTwoPartText(const QString& text);
/// Both parts, without the mark-up and whatever lies outside it.
QString TwoPartPlainText(const QString& text);

/// The two lines of a large ribbon button, broken at the blank nearest to the middle. The second may be empty.
std::pair<QString, QString> SplitRibbonText(const QString& text);
