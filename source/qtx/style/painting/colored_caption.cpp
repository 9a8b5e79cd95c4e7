/*
 * Prepares a widget's caption and paints it. InitColoredCaption picks the colours, measures the
 * text and, for a caption in the margin, reserves room as contents margins, which the painting
 * then reads back as the size of the band. It therefore has to run before PaintColoredCaption,
 * with widget and placement already set in the record.
 */
#include "qtx/style/painting/colored_caption.h"

#include "qtx/style/fonts/fonts.h"
#include "qtx/style/theme/color_theme.h"

#include <QPainter>
#include <QWidget>

namespace {

constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignVCenter;

// An invalid colour means no band; the painting functions test for it.
QColor BandColour(ECaptionColor kind)
{
    const ThemeColors::TGradientColors& colours = GetColorTheme().gradientColors;
    switch (kind) {
    case ECaptionColor::None: return {};
    case ECaptionColor::Shade: return {0, 0, 0, 20};
    case ECaptionColor::Blue: return colours.blue;
    case ECaptionColor::Orange: return colours.orange;
    case ECaptionColor::Turquoise: return colours.turquoise;
    case ECaptionColor::Red: return colours.red;
    case ECaptionColor::Green: return colours.green;
    case ECaptionColor::Purple: return colours.purple;
    default: return colours.gray;
    }
}

bool LiesInMargin(const TColoredCaption& caption)
{
    return caption.placement == ECaptionPlacement::InContentsMargin;
}

QColor TextColour(const TColoredCaption& caption)
{
    return GetColorTheme().basePalette.color(caption.lightText ? QPalette::Light : QPalette::WindowText);
}

void PaintVertical(QPainter& painter, const TColoredCaption& caption)
{
    const int right = LiesInMargin(caption) ? caption.widget->contentsMargins().left() : 0;
    const QRect band(QPoint(1, 2), QPoint(right, caption.widget->height() - 2));
    if (caption.colour2.isValid())
        FillVerticalGradientRect(painter, caption.colour2, caption.colour1, band, band, caption.gradientKind,
                                 caption.gradientParameter);

    QFont font = painter.font();
    font.setLetterSpacing(QFont::PercentageSpacing, 120);
    painter.setFont(font);
    painter.setPen(TextColour(caption));

    const QRect inner = band.adjusted(2, 2, -2, -2);
    // Turns the painter so that the text runs upwards from the bottom of the band, in a rectangle
    // with its sides swapped: 16 by 196 becomes 196 by 16. Nothing is restored, as
    // PaintColoredCaption's painter ends right afterwards.
    painter.translate(inner.x() - 1, inner.y() + inner.height());
    painter.rotate(-90);
    painter.drawText(QRect(QPoint(6, 0), inner.size().transposed()), kTextFlags | Qt::TextDontClip, caption.text);
}

void PaintHorizontal(QPainter& painter, const TColoredCaption& caption)
{
    const QWidget& widget = *caption.widget;
    const bool hasBand = caption.colour1.isValid();
    const QRect band = LiesInMargin(caption) ? QRect(QPoint(hasBand ? 1 : 0, 1),
                                                     QPoint(widget.width() - 2, widget.contentsMargins().top() - 1))
                                             : widget.rect();
    if (hasBand)
        FillGradientRect(painter, caption.colour1, caption.colour2, band, false, caption.gradientKind,
                         caption.gradientParameter);

    // The shift by 6 indents the text; the icon's area loses 6 on the right again to stay inside
    // the band. A band over columns 1 to 198 gives 9 to 202 here and 9 to 196 for the icon.
    const QRect inner = band.adjusted(hasBand ? 2 : 0, 1, -2, -2).translated(6, 1);
    caption.icon.paint(&painter, inner.adjusted(0, 0, -6, 0), Qt::AlignRight | Qt::AlignVCenter,
                       widget.isEnabled() ? QIcon::Normal : QIcon::Disabled);
    painter.setPen(widget.isEnabled() ? TextColour(caption) : QColor(Qt::darkGray));
    painter.drawText(inner.translated(-1, -1), kTextFlags | Qt::TextDontClip, caption.text);
}

} // namespace

void InitColoredCaption(TColoredCaption& caption, ECaptionColor kind, ECaptionOrientation orientation,
                        const QString& text, const QIcon& icon)
{
    caption.colour1 = caption.colour2 = BandColour(kind);
    caption.gradientKind = EGradientKind::Plain;
    caption.gradientParameter = 0;
    caption.text = text;
    caption.icon = icon;
    caption.lightText = kind != ECaptionColor::None && kind != ECaptionColor::Shade;
    caption.orientation = orientation;

    QSize& size = caption.size;
    size =
        TAutoSetting_Fonts::GetFontMetrics(EFontId::Title, EFontVariant::Bold).size(Qt::TextSingleLine, text + "    ");
    const QList<QSize> iconSizes = icon.availableSizes();
    // Only a horizontal caption makes room for its icon. A 16 by 16 icon with text of 80 by 15
    // gives 16 + 80 + 12 = 108 by 18, and 20 high after the 2 added below.
    if (orientation == ECaptionOrientation::Horizontal && !iconSizes.isEmpty()) {
        caption.iconSize = iconSizes.first();
        size = {caption.iconSize.width() + std::max(caption.iconSize.width(), size.width()) + 12,
                std::max(caption.iconSize.height() + 2, size.height())};
    }
    size.rheight() += 2;

    // A vertical caption is turned, so its height becomes the left margin. The other margins
    // become 0, replacing whatever the widget had.
    if (caption.widget && LiesInMargin(caption)) {
        const bool vertical = orientation == ECaptionOrientation::Vertical;
        caption.widget->setContentsMargins(vertical ? size.height() : 0, vertical ? 0 : size.height(), 0, 0);
    }
}

void PaintColoredCaption(const TColoredCaption& caption)
{
    if (caption.orientation == ECaptionOrientation::None || !caption.widget)
        return;
    // Has to run within the widget's paintEvent, where Qt lets a painter open on it. The font set
    // here must stay the one InitColoredCaption measures with, or the reserved room no longer fits
    // the text.
    QPainter painter(caption.widget);
    painter.setFont(TAutoSetting_Fonts::GetFont(EFontId::Title, EFontVariant::Bold));
    if (caption.orientation == ECaptionOrientation::Vertical)
        PaintVertical(painter, caption);
    else
        PaintHorizontal(painter, caption);
}
