/*
 * Draws captions of two runs and splits texts for them and for ribbon buttons. Init cuts the
 * marked-up text into the parts that Paint draws, so it comes first. Tags are matched literally.
 */
#include "qtx/style/painting/captions.h"

#include "qtx/style/painting/painter_state.h"

void TTwoPartCaption::Init(const QString& markedUpText, const QColor& firstColour, const QColor& secondColour,
                           EFontVariant firstVariant, EFontVariant secondVariant)
{
    std::tie(part1, part2) = SplitTwoPartText(markedUpText);
    colour1 = firstColour;
    colour2 = secondColour;
    variant1 = firstVariant;
    variant2 = secondVariant;
    fontId = EFontId::Default;
}

void TTwoPartCaption::Paint(QPainter& painter, const QRect& rect) const
{
    // The first font alone sets the shared baseline and the start of the second run. With height
    // 16 and ascent 12, a rectangle 24 high at top 0 gives 0 + 4 + 12 = 16.
    const QFontMetrics& metrics = TAutoSetting_Fonts::GetFontMetrics(fontId, variant1);
    const int baseline = rect.top() + (rect.height() - metrics.height()) / 2 + metrics.ascent();

    const TScopedPainterState saved(painter);
    painter.setFont(TAutoSetting_Fonts::GetFont(fontId, variant1));
    painter.setPen(colour1);
    painter.drawText(rect.left(), baseline, part1);
    painter.setFont(TAutoSetting_Fonts::GetFont(fontId, variant2));
    painter.setPen(colour2);
    painter.drawText(rect.left() + metrics.horizontalAdvance(part1) + 1, baseline, part2);
}

QString ExtractTaggedText(const QString& text, const QString& opening, const QString& closing)
{
    const int tag = text.indexOf(opening);
    if (tag < 0)
        return {};
    const int start = tag + opening.size();
    const int end = text.indexOf(closing, start);
    return end < 0 ? QString() : text.mid(start, end - start);
}

std::pair<QString, QString> SplitTwoPartText(const QString& text)
{
    return {ExtractTaggedText(text, "<color1>", "</color1>"), ExtractTaggedText(text, "<color2>", "</color2>")};
}

QString TwoPartPlainText(const QString& text)
{
    const auto [part1, part2] = SplitTwoPartText(text);
    return part1 + part2;
}

std::pair<QString, QString> SplitRibbonText(const QString& text)
{
    constexpr int kShortestToSplit = 4;
    if (text.size() < kShortestToSplit || text.indexOf(' ') <= 0)
        return {text, {}};

    const int middle = text.size() / 2;
    // Searches outwards from the middle. "Add Page" has 8 characters: distance 0 tries 4 and 5,
    // distance 1 finds the blank at 3. The bound keeps both positions inside the text but never
    // reaches index 1, so "A Bcdef" stays whole.
    for (int distance = 0; distance < std::max(1, middle - 1); ++distance) {
        for (const int position : {middle - distance, middle + distance + 1}) {
            if (text[position] == ' ')
                return {text.left(position), text.mid(position + 1)};
        }
    }
    return {text, {}};
}
