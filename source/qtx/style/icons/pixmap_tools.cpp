/*
 * Makes altered copies of pixmaps and draws stretchable ones in nine parts. Cached results are
 * filed under the source's toolkit cache key together with the parameters, so a pixmap whose
 * content changes, and with it its key, does not get an outdated result. Sizes of pixmaps are in
 * device pixels while painters work in logical ones, hence the conversions by the device pixel
 * ratio.
 */
#include "qtx/style/icons/pixmap_tools.h"

#include "qtx/style/fonts/fonts.h"
#include "qtx/style/icons/icon_caches.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <array>

namespace {

QPixmap TransparentPixmap(const QSize& size, qreal pixelRatio)
{
    // The size is in device pixels. The ratio only changes how painters read it, and the fill is
    // needed because a new pixmap has undefined contents.
    QPixmap pixmap(size);
    pixmap.setDevicePixelRatio(pixelRatio);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

Qt::Alignment AlignmentOf(EBadgeCorner corner)
{
    switch (corner) {
    case EBadgeCorner::TopRight: return Qt::AlignTop | Qt::AlignRight;
    case EBadgeCorner::BottomLeft: return Qt::AlignBottom | Qt::AlignLeft;
    default: return Qt::AlignBottom | Qt::AlignRight;
    }
}

/// The four borders of the three columns, or rows, of a nine-part drawing.
std::array<int, 4> Cuts(int start, int length, int before, int after)
{
    // A length of 30 from 0 with borders of 4 and 6 gives 0, 4, 24, 30.
    return {start, start + before, start + length - after, start + length};
}

} // namespace

QPixmap DrawNumberOnPixmap(const QPixmap& pixmap, int number, EBadgeCorner position, bool clear)
{
    if (pixmap.isNull())
        return pixmap;
    return CachedPixmap(
        QString::asprintf("_number_%llx|%d|%d|%d", pixmap.cacheKey(), number, int(position), clear), [&] {
            const QString text = QString::number(number);
            const QFontMetrics& metrics = TAutoSetting_Fonts::GetFontMetrics(EFontId::Small);
            const QSize textSize(metrics.horizontalAdvance(text), metrics.capHeight() + 2);
            // The painter works in logical pixels, so a 64-pixel pixmap of ratio 2 offers an area
            // 32 wide.
            const QRect area = QStyle::alignedRect(Qt::LeftToRight, AlignmentOf(position), textSize,
                                                   QRect(QPoint(), pixmap.size() / pixmap.devicePixelRatio()));
            // Painting detaches this copy, so the caller's pixmap stays unchanged.
            QPixmap result = pixmap;
            QPainter painter(&result);
            if (clear) {
                // DestinationOut erases according to the opacity of the fill, so any opaque colour
                // would do. The normal mode must be back before the text is drawn, or the digits
                // would erase as well.
                painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
                painter.fillRect(area, Qt::white);
                painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            }
            painter.setFont(TAutoSetting_Fonts::GetFont(EFontId::Small));
            painter.setPen(Qt::black);
            painter.drawText(area, Qt::AlignCenter | Qt::TextDontClip, text);
            painter.end();
            return result;
        });
}

QPixmap CropPixmap(const QPixmap& pixmap, const QMargins& margins)
{
    // Margins of 2 on each side of a 40x40 pixmap with ratio 2 take 4 pixels from each side and
    // leave 32x32. Margins that use up the whole size give a null pixmap.
    const QSize size = pixmap.size().shrunkBy(margins * pixmap.devicePixelRatio());
    if (pixmap.isNull() || size.isEmpty())
        return {};
    const QString key = QString::asprintf("_croped_%llx|%d,%d,%d,%d", pixmap.cacheKey(), margins.left(), margins.top(),
                                          margins.right(), margins.bottom());
    return CachedPixmap(key, [&] {
        QPixmap result = TransparentPixmap(size, pixmap.devicePixelRatio());
        // The offsets stay unscaled because the result has the source's ratio and the painter
        // applies it.
        QPainter(&result).drawPixmap(-margins.left(), -margins.top(), pixmap);
        return result;
    });
}

QPixmap RotatePixmap(const QPixmap& pixmap, int degrees, bool cache)
{
    // The result is made large enough for the turned picture: 20x10 turned by 90 degrees becomes
    // 10x20.
    const auto rotate = [&] { return pixmap.transformed(QTransform().rotate(degrees), Qt::SmoothTransformation); };
    return cache ? CachedPixmap(QString::asprintf("_rotated_%llx|%d", pixmap.cacheKey(), degrees), rotate) : rotate();
}

QPixmap FadePixmap(const QPixmap& pixmap, double opacity)
{
    // A painter cannot be opened on a null pixmap.
    if (pixmap.isNull())
        return pixmap;
    QPixmap result = TransparentPixmap(pixmap.size(), pixmap.devicePixelRatio());
    QPainter painter(&result);
    painter.setOpacity(opacity);
    painter.drawPixmap(0, 0, pixmap);
    painter.end();
    return result;
}

QPixmap MakeTranslucentPixmap(const QPixmap& pixmap, double opacity)
{
    // At full opacity the pixmap is returned as it is, without painting a copy.
    return opacity == 1 ? pixmap : FadePixmap(pixmap, opacity);
}

QPixmap MakeDisabledPixmap(const QPixmap& pixmap)
{
    QStyleOption option;
    option.palette = QApplication::palette();
    return QApplication::style()->generatedIconPixmap(QIcon::Disabled, pixmap, &option);
}

void DrawScalablePixmap(const QPixmap& pixmap, QPainter& painter, const QRect& target, const QRect& source,
                        QMargins margins)
{
    if (pixmap.isNull() || target.isEmpty() || margins.top() + margins.bottom() > source.height())
        return;
    // A target that is only a pixel smaller is squeezed as a whole.
    if (target.width() == source.width() - 1)
        margins = {0, margins.top(), 0, margins.bottom()};
    if (target.height() == source.height() - 1)
        margins = {margins.left(), 0, margins.right(), 0};
    if (margins.isNull()) {
        painter.drawPixmap(target, pixmap, source.isEmpty() ? pixmap.rect() : source);
        return;
    }

    // With a ratio of 2, a margin of 4 covers 8 source pixels drawn onto 4 logical ones, so
    // corners keep their sharpness on a dense screen. Ratios below 1 count as 1.
    const QMargins inSource = margins * std::max<qreal>(pixmap.devicePixelRatio(), 1);
    const auto sourceX = Cuts(source.x(), source.width(), inSource.left(), inSource.right());
    const auto sourceY = Cuts(source.y(), source.height(), inSource.top(), inSource.bottom());
    // The target uses the unscaled margins. Stretched to 50, borders of 4 and 6 give 0, 4, 44, 50,
    // so only the middle grows.
    const auto targetX = Cuts(target.x(), target.width(), margins.left(), margins.right());
    const auto targetY = Cuts(target.y(), target.height(), margins.top(), margins.bottom());
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const auto piece = [&](const auto& x, const auto& y) {
                return QRect(x[column], y[row], x[column + 1] - x[column], y[row + 1] - y[row]);
            };
            const QRect from = piece(sourceX, sourceY);
            const QRect to = piece(targetX, targetY);
            // Zero margins leave the outer rows or columns empty, and a target smaller than its
            // margins gives the middle a negative size. Both are skipped.
            if (!from.isEmpty() && !to.isEmpty())
                painter.drawPixmap(to, pixmap, from);
        }
    }
}
