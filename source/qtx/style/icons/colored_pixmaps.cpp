/*
 * Recolours pixmaps for icons by overlay, colorizing or a split into light and dark parts.
 * BuildColoredPixmap is the cached way in: it combines the source's key with that of the request
 * and calls ApplyEffect to build the result. The overlay and dual-colour functions can also be
 * called directly and then bypass the cache. Colorizing shares one graphics scene, which is
 * created on first use and released at quit.
 */
#include "qtx/style/icons/colored_pixmaps.h"

#include "base/logging/log.h"
#include "base/settings/auto_setting.h"
#include "qtx/style/icons/icon_caches.h"

#include <QGraphicsColorizeEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QPointer>

namespace {

/// The toolkit applies its colorize effect only to the items of a scene.
class TColorizeScene : public QGraphicsScene {
public:
    // The item takes ownership of the effect, and the scene owns the item.
    TColorizeScene() { m_item->setGraphicsEffect(m_effect); }

    QPixmap Colorize(const QPixmap& source, const QColor& colour)
    {
        QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // At ratio 1 one scene unit is one image pixel, so the render covers the whole image. A 32
        // pixel image of ratio 2 would otherwise measure only 16 units. The source's ratio is put
        // back at the end.
        image.setDevicePixelRatio(1);
        m_item->setPixmap(QPixmap::fromImage(image));
        m_effect->setColor(colour);

        QPainter painter(&image);
        render(&painter, image.rect(), image.rect());
        // Painting has to be finished before the image is changed and converted.
        painter.end();
        image.setDevicePixelRatio(source.devicePixelRatio());
        return QPixmap::fromImage(image);
    }

private:
    QGraphicsPixmapItem* m_item = addPixmap({});
    QGraphicsColorizeEffect* m_effect = new QGraphicsColorizeEffect;
};

/// Stores nothing; releases the shared scene at quit.
class TAutoSetting_TColoredPixmapEffect : public TAutoSetting {
public:
    TAutoSetting_TColoredPixmapEffect() : TAutoSetting(102, "TColoredPixmapEffect", ESettingKind::Lifetime) {}

    TColorizeScene& Scene()
    {
        if (!m_scene) {
            m_scene = new TColorizeScene;
            // The application object may delete the scene as its child before the setting is
            // released. The guarded pointer is then null, and the delete in FreeDeinit does
            // nothing.
            m_scene->setParent(QCoreApplication::instance());
        }
        return *m_scene;
    }

protected:
    void FreeDeinit() override { delete m_scene; }

private:
    QPointer<TColorizeScene> m_scene;
} gColorizeSetting;

/// The pixels that pass the test of their lightness, in one colour.
QPixmap BuildColoredPartPixmap(const QPixmap& pixmap, const QColor& colour, const auto& keep)
{
    // Not premultiplied, so that the lightness is that of the colour itself and does not drop with
    // transparency.
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (QRgb& pixel : std::span(reinterpret_cast<QRgb*>(image.scanLine(y)), image.width())) {
            if (qAlpha(pixel) != 0 && !keep(QColor(pixel).lightness()))
                pixel = 0;
        }
    }
    return OverlayColorOnPixmap(QPixmap::fromImage(image), colour);
}

QPixmap ApplyEffect(const QPixmap& source, const TSkinIconDef& request)
{
    switch (request.effect) {
    case EIconEffect::Overlay: return OverlayColorOnPixmap(source, request.colour);
    case EIconEffect::Colorize: return gColorizeSetting.Scene().Colorize(source, request.colour);
    case EIconEffect::DualColor:
        return BuildDualColoredPartsPixmap(source, request.colour, request.threshold, request.secondColour);
    case EIconEffect::Unchanged: return source;
    // An unknown effect gives a null pixmap and is logged once per run, not on every request.
    default:
        static bool reported = false;
        if (!std::exchange(reported, true))
            qWarning().noquote() << FormatCodeLocation("BuildColoredPixmap", __LINE__);
        return {};
    }
}

} // namespace

QPixmap BuildColoredPixmap(const QPixmap& source, const TSkinIconDef& request)
{
    if (source.isNull())
        return source;
    // The source's cache key identifies its content, so the same request on another pixmap gets an
    // entry of its own.
    return CachedPixmap(QString::number(source.cacheKey(), 16) + '|' + request.CacheKey(),
                        [&] { return ApplyEffect(source, request); });
}

QPixmap ColorizePixmap(const QPixmap& pixmap, const QColor& colour)
{
    return BuildColoredPixmap(pixmap, {.colour = colour});
}

QPixmap OverlayColorOnPixmap(const QPixmap& pixmap, const QColor& colour)
{
    if (pixmap.isNull())
        return pixmap;
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // Paints only where the pixmap has content and keeps its transparency, so the shape and its
    // soft edges survive. A half-transparent colour mixes with the old one.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    // An invalid colour counts as black.
    painter.fillRect(image.rect(), colour.isValid() ? colour : QColor(Qt::black));
    painter.end();
    return QPixmap::fromImage(image);
}

QPixmap BuildDualColoredPartsPixmap(const QPixmap& source, const QColor& lightColour, int threshold,
                                    const QColor& darkColour)
{
    if (source.isNull())
        return source;
    // The two tests exclude each other, so each visible pixel lands in exactly one part. With a
    // threshold of 128, lightness 128 takes the light colour and 127 the dark one.
    const QPixmap light = BuildColoredPartPixmap(source, lightColour, [&](int value) { return value >= threshold; });
    QPixmap result = BuildColoredPartPixmap(source, darkColour, [&](int value) { return value < threshold; });
    // The temporary painter ends with this statement, so the result is no longer being painted on
    // when it is returned.
    QPainter(&result).drawPixmap(0, 0, light);
    return result;
}
