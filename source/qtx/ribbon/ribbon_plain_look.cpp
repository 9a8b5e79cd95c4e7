/*
 * Paints the flat version of the ribbon directly with QPainter: background, section area, tabs,
 * panel frames and folded panel buttons. Each function looks up the current colour theme itself,
 * draws inside the rectangle or style option it receives and keeps nothing for the next call. Pens
 * and fonts set on the caller's painter are not restored, so code that goes on painting must set
 * its own. The panel frame and the folded button draw the same separator and both reserve the
 * caption height, so a panel keeps its outline when it folds.
 */
#include "qtx/ribbon/ribbon_plain_look.h"

#include "qtx/ribbon/ribbon_metrics.h"
#include "qtx/style/fonts/fonts.h"
#include "qtx/style/painting/captions.h"
#include "qtx/style/theme/color_theme.h"

#include <QPainter>
#include <QStyleOption>
#include <QWidget>

void PaintPlainRibbonBackground(QPainter& painter, const QRect& rect, const QRect& tabBarRect, bool folded)
{
    const auto& colors = GetColorTheme().ribbon;
    painter.fillRect(rect, colors.background);
    // QRect::bottom() is the last row inside the rectangle: a tab bar at top 0 with height 24 has
    // bottom 23, so the edge covers rows 24 and 25.
    if (folded && tabBarRect.isValid())
        painter.fillRect(QRect(rect.left(), tabBarRect.bottom() + 1, rect.width(), 2), colors.minimizedEdgeBottom);
}

void PaintPlainSectionArea(QPainter& painter, const QRect& rect)
{
    const TColorTheme& theme = GetColorTheme();
    painter.fillRect(rect, theme.ribbonPanelPalette.color(QPalette::Window));
    painter.setPen(theme.ribbon.galleryBorder);
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
}

void PaintPlainTab(QPainter& painter, const QStyleOptionHeader& option, bool drawLabel)
{
    const TColorTheme& theme = GetColorTheme();
    const bool selected = option.state & QStyle::State_Selected;
    const bool hovered = option.state & QStyle::State_MouseOver;
    // Selection wins over hovering. The two top rows stay unpainted, and a tab in neither state
    // gets no fill, so the ribbon background shows through.
    if (selected)
        painter.fillRect(option.rect.adjusted(0, 2, 0, 0), theme.ribbonPanelPalette.color(QPalette::Window));
    else if (hovered)
        painter.fillRect(option.rect.adjusted(0, 2, 0, 0), theme.ribbon.tabBarBackground.lighter(130));
    if (!drawLabel)
        return;
    QColor text = selected  ? theme.ribbon.tabTextSelected
                  : hovered ? theme.ribbon.tabTextHovered
                            : theme.ribbon.tabText;
    // Comes after the choice above so that a disabled tab is grey even when selected or hovered.
    if (!(option.state & QStyle::State_Enabled))
        text = theme.ribbon.tabTextDisabled;
    QRect textRect = option.rect;
    if (!option.icon.isNull()) {
        // Tab icons take the colour of the tab's text.
        QPixmap pixmap = option.icon.pixmap(16, 16);
        QPainter tint(&pixmap);
        // SourceIn keeps the pixmap's alpha and replaces its colour, so only the icon's shape is
        // filled.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(pixmap.rect(), text);
        tint.end();
        const int top = option.rect.top() + (option.rect.height() - 16) / 2;
        painter.drawPixmap(option.rect.left() + 6, top, pixmap);
        // 26 is the inset of 6, the icon's 16 and a gap of 4; the label is centred in what
        // remains.
        textRect.setLeft(option.rect.left() + 26);
    }
    painter.setPen(text);
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, option.text);
}

void PaintPlainPanelFrame(QPainter& painter, const QRect& rect, const QString& title, int alignment, int captionHeight,
                          const QWidget* panel)
{
    const TColorTheme& theme = GetColorTheme();
    painter.setPen(theme.ribbon.galleryBorder);
    painter.drawLine(rect.topRight() + QPoint(0, 4), rect.bottomRight() - QPoint(0, 4));
    // With bottom 99 and a caption height of 18 the band covers rows 82 to 99. The 3 columns taken
    // off the width keep the text clear of the separator.
    const QRect caption(rect.left(), rect.bottom() - captionHeight + 1, rect.width() - 3, captionHeight);
    painter.setFont(TAutoSetting_Fonts::GetFont(EFontId::Medium));
    painter.setPen(panel && !panel->isEnabled() ? theme.ribbon.panelClientGrayText : theme.ribbon.panelCaptionText);
    painter.drawText(caption, (alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::TextHideMnemonic, title);
}

void PaintPlainFoldedButton(QPainter& painter, const QStyleOptionToolButton& option, int captionHeight)
{
    const TColorTheme& theme = GetColorTheme();
    const QRect rect = option.rect;
    if (option.features & QStyleOptionToolButton::HasMenu)
        painter.fillRect(rect.adjusted(1, 1, -1, -1), theme.ribbon.galleryBackgroundHovered);
    else if (option.state & QStyle::State_MouseOver)
        painter.fillRect(rect.adjusted(1, 1, -1, -1), theme.ribbon.galleryBackground);
    painter.setPen(theme.ribbon.galleryBorder);
    painter.drawLine(rect.topRight() + QPoint(0, 4), rect.bottomRight() - QPoint(0, 4));
    const int iconTop = rect.top() + 6;
    if (!option.icon.isNull())
        painter.drawPixmap(rect.left() + (rect.width() - 32) / 2, iconTop, option.icon.pixmap(32, 32));
    const auto [first, second] = SplitRibbonText(option.text);
    const int bottom = rect.bottom() - captionHeight;
    painter.setPen(theme.ribbon.panelClientText);
    // The text starts 4 pixels below the 32 pixel icon and ends above the caption band. For rows 0
    // to 99 and a caption height of 18, iconTop is 6 and the text gets 39 rows from row 42.
    const QRect lines(rect.left() + 4, iconTop + 36, rect.width() - 8, bottom - iconTop - 36);
    painter.drawText(lines, Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic,
                     second.isEmpty() ? first + QString::fromUtf8(" \u25BE")
                                      : first + '\n' + second + QString::fromUtf8(" \u25BE"));
}
