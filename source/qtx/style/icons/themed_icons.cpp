/*
 * Recolours existing icons for the widget that shows them and puts a save sign on document icons.
 * The two MakeThemeAware functions ask the application for a set of colours and hand it to
 * BuildThemedIcon. That settles the flags, turns the colours into a normal and an On effect, and
 * looks in the cache before RecolourIcon builds the pictures.
 */
#include "qtx/style/icons/themed_icons.h"

#include "qtx/application/gui_application.h"
#include "qtx/style/icons/colored_pixmaps.h"
#include "qtx/style/icons/icon_caches.h"
#include "qtx/style/icons/icon_tools.h"
#include "qtx/style/icons/pixmap_tools.h"
#include "qtx/style/icons/skin_pixmaps.h"
#include "qtx/style/theme/color_theme.h"

#include <QPainter>

namespace {

// A valid light colour is what makes a set two-coloured; the main colour then moves to the dark
// parts.
TSkinIconDef MakeEffect(const QColor& light, const QColor& main)
{
    if (light.isValid())
        return {.colour = light, .secondColour = main, .effect = EIconEffect::DualColor};
    return {.colour = main};
}

// Goes through the sizes of the icon and adds pictures for the modes and states that the flags
// name. With normal and hover (2 + 8 = 10), Off pictures get the normal effect and Active ones the
// On effect. The swap flag has no meaning here; the caller has already exchanged the effects.
QIcon RecolourIcon(const QIcon& icon, int flags, const TSkinIconDef& normalEffect, const TSkinIconDef& onEffect)
{
    const bool distinctOn = IconStatesDiffer(icon, false);
    QIcon result;
    for (const QSize& size : icon.availableSizes()) {
        const QPixmap off = GetStoredIconPixmap(icon, size);
        // An icon without a separate On picture lends its Off picture, so that On can still differ
        // by colour.
        const QPixmap on = distinctOn ? GetStoredIconPixmap(icon, size, QIcon::Normal, QIcon::On) : off;

        // With the On flag alone the Off picture takes the On effect. With neither flag no normal
        // picture is added.
        if (flags & (kIconNormalState | kIconOnState))
            result.addPixmap(BuildColoredPixmap(off, flags & kIconNormalState ? normalEffect : onEffect));
        if (flags & kIconOnState)
            result.addPixmap(BuildColoredPixmap(on, onEffect), QIcon::Normal, QIcon::On);
        else if ((flags & kIconNormalState) && distinctOn)
            result.addPixmap(BuildColoredPixmap(on, normalEffect), QIcon::Normal, QIcon::On);

        if (flags & kIconHoverState) {
            result.addPixmap(BuildColoredPixmap(off, onEffect), QIcon::Active, QIcon::Off);
            if (distinctOn)
                result.addPixmap(BuildColoredPixmap(on, onEffect), QIcon::Active, QIcon::On);
        }
    }
    return result;
}

int EffectFlagsOf(QObject* widget)
{
    TGuiApplication* application = TGuiApplication::GetInstance();
    return application ? application->GetIconColorRole(widget) : kIconNormalState;
}

QColor IconColourOf(QObject* widget)
{
    TGuiApplication* application = TGuiApplication::GetInstance();
    return application ? application->GetThemeAwareIconColors(widget).main
                       : GetColorTheme().iconColors.generalIconColor;
}

// Puts the badge in the lower right corner. The positions are logical pixels, hence the division
// by each pixel ratio: a 16x16 base and an 8x9 badge leave (8, 7).
QPixmap WithSaveBadge(QPixmap base, const QColor& colour)
{
    const QPixmap badge = CropPixmap(ColorizePixmap(GetSkinPixmapByName("save 10"), colour), {1, 1, 1, 0});
    const QSize free = base.size() / base.devicePixelRatio() - badge.size() / badge.devicePixelRatio();
    QPainter painter(&base);
    // SourceIn replaces what lies under the badge's rectangle, one pixel higher, so the base
    // vanishes where the badge is transparent. The second pass draws the whole badge, also where
    // the base has no pixels.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.drawPixmap(free.width(), free.height() - 1, badge);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawPixmap(free.width(), free.height(), badge);
    // The painter must let go of `base` before it is returned; its destructor would run only after
    // the return value is made.
    painter.end();
    return base;
}

} // namespace

QIcon MakeThemeAwareIcon(const QIcon& icon, QObject* widget, int flags)
{
    TGuiApplication* application = TGuiApplication::GetInstance();
    return application ? BuildThemedIcon(icon, widget, flags, application->GetThemeAwareIconColors(widget)) : icon;
}

// Without an application object this gives a null icon, whereas MakeThemeAwareIcon returns the
// icon it was given.
QIcon MakeThemeAwareDualColorIcon(const QIcon& icon, QObject* widget, int flags)
{
    TGuiApplication* application = TGuiApplication::GetInstance();
    return application ? BuildThemedIcon(icon, widget, flags, application->GetDualColorIconColors(widget)) : QIcon();
}

QIcon BuildThemedIcon(const QIcon& icon, QObject* widget, int flags, const TIconColors& colors)
{
    const bool twoColours = colors.light.isValid();
    const bool fixedByWidget = widget && widget->property("_cm_FixedIconColor").isValid();
    // The widget's property and the mark on the icon count for two-colour sets alone; a single
    // colour is applied regardless.
    if (icon.isNull() || (twoColours && (fixedByWidget || IsColoredIcon(icon))))
        return icon;

    // Compared as a whole, not as a bit: 1 asks the application, while 1 + 2 stays 3 and works
    // like 2.
    if (flags == kIconFlagsOfWidget)
        flags = EffectFlagsOf(widget);
    TSkinIconDef normalEffect = MakeEffect(colors.light, colors.main);
    TSkinIconDef onEffect = MakeEffect(colors.lightOn, colors.mainOn);
    // Swapped before the key is made, so the key describes the effects that are really applied.
    if (flags & kIconSwapStates)
        std::swap(normalEffect, onEffect);

    const QIcon source = twoColours ? NeutralIcon(icon) : icon;
    // The flags are in the key because they decide which pictures the icon contains, even when the
    // colours are equal.
    const QString key = GetIconKeyString(source) + normalEffect.CacheKey() + onEffect.CacheKey() + colors.suffix + '|' +
                        QString::number(flags);
    QIcon result = FindColoredIcon(key);
    if (result.isNull()) {
        result = RecolourIcon(source, flags, normalEffect, onEffect);
        CacheColoredIcon(key, result);
    }
    MarkIconKeepsColors(result);
    return result;
}

QIcon MakeSaveHintIcon(const QIcon& icon, QObject* widget)
{
    const QList<QSize> sizes = icon.availableSizes();
    // An icon without listed sizes offers no picture to draw on and comes back without the sign.
    if (sizes.isEmpty())
        return icon;
    const QColor colour = IconColourOf(widget);
    // The result holds the first size only. HexArgb keeps colours that differ just in alpha apart
    // in the cache.
    return CachedPixmap(GetIconKeyString(icon) + "_save_hint" + colour.name(QColor::HexArgb),
                        [&] { return WithSaveBadge(icon.pixmap(sizes.first()), colour); });
}
