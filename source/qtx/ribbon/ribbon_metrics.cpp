/*
 * Answers how large the parts of the ribbon are, by asking the style of the given widget, or the
 * application's style when there is none. An answer of 0 or less is replaced by a figure worked
 * out here, except that the ribbon's own style keeps its answer for the folded button. Nothing is
 * stored between calls, so a change of style or font shows at the next call.
 */
#include "qtx/ribbon/ribbon_metrics.h"

#include "qtx/style/fonts/fonts.h"
#include "qtx/style/modern/style_elements.h"
#include "qtx/style/painting/captions.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

namespace {

// The application style's sizes: a ribbon row is 24 pixels, the tab row 26.
constexpr int kRowHeight = 24;
constexpr int kTabBarHeight = 26;

QStyle* StyleOf(const QWidget* widget)
{
    return widget ? widget->style() : QApplication::style();
}

} // namespace

QSize GetRibbonIconSize(const QIcon& icon, int kind)
{
    switch (kind) {
    case kRibbonIcon16: return {16, 16};
    case kRibbonIcon24: return {24, 24};
    case kRibbonIcon32: return {32, 32};
    case kRibbonIconNatural: {
        const QList<QSize> sizes = icon.availableSizes();
        return sizes.isEmpty() ? QSize(16, 16) : sizes.first();
    }
    default: return {-1, -1};
    }
}

bool HasRibbonStyle(const QWidget* widget)
{
    // Compares class names along the inheritance chain, so derived styles count too. A proxy style
    // that merely wraps the ribbon style does not.
    return StyleOf(widget)->inherits("TModernStyle");
}

int RibbonPanelHeight(const QWidget* widget)
{
    const int height = StyleOf(widget)->pixelMetric(PM_RibbonPanelHeight, nullptr, nullptr);
    // Without an answer from the style this is 3 * 24 = 72 pixels.
    return height > 0 ? height : 3 * kRowHeight;
}

int RibbonPanelCaptionHeight(const QStyleOption* option, const QWidget* widget)
{
    const int height = StyleOf(widget)->pixelMetric(PM_RibbonPanelCaptionHeight, option, widget);
    return height > 0 ? height : TAutoSetting_Fonts::GetFontMetrics(EFontId::Medium).height() + 3;
}

int RibbonTabBarMetric(const QWidget* widget)
{
    const int height = StyleOf(widget)->pixelMetric(PM_RibbonTabBarHeight, nullptr, nullptr);
    return height > 0 ? height : kTabBarHeight;
}

int FoldedPanelButtonWidth(const QStyleOption* option, const QWidget* widget)
{
    const int width = StyleOf(widget)->pixelMetric(PM_FoldedPanelButtonWidth, option, widget);
    if (width > 0 || HasRibbonStyle(widget))
        return width;
    const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option);
    if (!button)
        return 0;
    const auto [first, second] = SplitRibbonText(button->text);
    const QString& longer = first.size() < second.size() ? second : first;
    // The longer line is the one with more characters. If it is 40 pixels wide the button gets 56;
    // at 20 pixels the sum of 36 is raised to 48.
    return std::max(button->fontMetrics.horizontalAdvance(longer) + 16, 48);
}
