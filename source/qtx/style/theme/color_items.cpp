/*
 * Keeps one list of colours and works out their final values. An item either holds its own colour
 * or derives it from a palette colour or another named item, made lighter or darker by its nuance.
 * Lookups that miss add an item when the caller gives a valid default, so the list grows as
 * colours are asked for. FindNamedColor resolves references through ResolveColorItem, and the
 * resolver in turn uses the lookups to find its base colours.
 */
#include "qtx/style/theme/color_items.h"

#include "base/logging/log.h"

#include <QHash>

namespace {

// The name works in both directions, from role to text and back, so two roles must not share one.
struct TRoleTexts {
    const char* name;
    const char* helpText;
};

/// In the order of QPalette::ColorRole.
constexpr TRoleTexts kRoleTexts[QPalette::NColorRoles] = {
    {"Window Foreground",
     "<b>QPalette:WindowText</b> aka <b>QPalette:Foreground</b>: general foreground color, usually for <b>text</b>."},
    {"Button Background",
     "<b>QPalette:Button</b>: general button background color. This background can be different from <b>Window "
     "Background</b> as some styles require a different background color for buttons."},
    {"Light", "<b>QPalette:Light</b>: lighter than <b>Button Background</b> color."},
    {"Mid-Light", "<b>QPalette:Midlight</b>: between <b>Button Background</b> and <b>Light</b>."},
    {"Dark", "<b>QPalette:Dark</b>: darker than <b>Button Background</b>."},
    {"Mid", "<b>QPalette:Mid</b>: between <b>Button Background</b> and <b>Dark</b>."},
    {"Text Edit", "<b>QPalette:Text</b>: foreground color used with <b>Text Edit Background</b>. This is usually the "
                  "same as the <b>Window Text</b>, in which case it must provide good contrast with <b>Window "
                  "Background</b> and <b>Text Edit Background</b>."},
    {"Bright Text",
     "<b>QPalette:BrightText</b>: text color that is very different from <b>Window Text</b>, and contrasts well with "
     "e.g. <b>Dark</b>. Typically used for text that needs to be drawn where <b>Text Edit</b> or <b>Window Text</b> "
     "would give poor contrast, such as on pressed push buttons."},
    {"Button Text", "<b>QPalette:ButtonText</b>: foreground color used with the <b>Button</b> color."},
    {"Text Edit Background",
     "<b>QPalette:Base</b>: used mostly as the background color for text edit widgets, but can also be used for other "
     "painting - such as the background of combobox drop down lists. It is usually white or another light color."},
    {"Window Background", "<b>QPalette:Window</b> aka <b>QPalette:Background</b>: general background color."},
    {"Shadow", "<b>QPalette:Shadow</b>: very dark color."},
    {"Highlight", "<b>QPalette:Highlight</b>: color to indicate a selected item or the current item."},
    {"Highlighted Text",
     "<b>QPalette:HighlightedText</b>: text color that contrasts with <b>Highlight</b>. Typically white."},
    {"Link", "<b>QPalette:Link</b>: text color used for unvisited hyper links."},
    {"Link Visited", "<b>QPalette:LinkVisited</b>: text color used for already visited hyper links."},
    {"Alternate List Background",
     "<b>QPalette:AlternateBase</b>: used as the alternate background color in views with alternating row colors."},
    {"Reserved", "<b>QPalette:NoRole</b>: reserved"},
    {"ToolTip Background",
     "<b>QPalette:ToolTipBase</b>: used as the background color for Tool Tips and Whats-This. Tool tips use the "
     "<b>Inactive</b> color group of the palette, because tool tips are not active windows."},
    {"ToolTip Text",
     "<b>QPalette::ToolTipText</b>: used as the foreground color for Tool Tips and Whats-This. Tool tips use the "
     "<b>Inactive</b> color group of the palette, because tool tips are not active windows."},
    {"", ""},
};

// Created on first use, so categories can be registered during static initialisation in whatever
// order.
QHash<QByteArray, QString>& CategoryHelpTexts()
{
    static QHash<QByteArray, QString> texts;
    return texts;
}

// Each lookup function passes its own flag, so each logs its first miss and stays quiet
// afterwards, even when it is called at every repaint.
QColor MissingColor(bool& reported, const QByteArray& location)
{
    if (!std::exchange(reported, true))
        qWarning().noquote() << location;
    return Qt::white;
}

QColor ApplyNuance(const QColor& color, int nuance)
{
    // A file may hold any number; far below this limit every colour is already black or white.
    constexpr int kLimit = 30000;
    // The limit also keeps the sums below from overflowing.
    nuance = std::clamp(nuance, -kLimit, kLimit);
    if (nuance == 0)
        return color;
    // Qt takes percentages: a nuance of 30 becomes lighter(130) and -30 becomes darker(130). Both
    // scale the brightness, so black stays black when lightened.
    return nuance > 0 ? color.lighter(100 + nuance) : color.darker(100 - nuance);
}

/// Nothing when the chain of references is longer than the list, which makes it a circle.
std::optional<QColor> Resolve(const TColorItem& item, size_t steps)
{
    // An item with its own colour ignores its nuance.
    if (item.type == EColorItemType::Absolute)
        return item.color;
    // FindPaletteColor looks at absolute items alone, so the chain of references ends here.
    if (item.type == EColorItemType::PaletteRelative)
        return ApplyNuance(FindPaletteColor(item.role, item.group), item.nuance);

    const int other = FindColorItem(item.otherColorCategory, item.otherColorName);
    // The target is not in the list, so FindNamedColor cannot lead back into this function and
    // just supplies its fallback.
    if (other < 0)
        return ApplyNuance(FindNamedColor(item.otherColorCategory, item.otherColorName), item.nuance);
    // A chain without a circle visits each item at most once. With 3 items it cannot get past step
    // 2, so reaching step 4 proves a circle.
    if (steps > GetColorItems().size())
        return std::nullopt;
    const std::optional<QColor> base = Resolve(GetColorItems()[other], steps + 1);
    // Nuances add up from the far end: the base colour gets its own nuance first, then this
    // item's. An empty result is handed up untouched, so no nuance tints the fallback for a
    // circle.
    return base ? std::optional(ApplyNuance(*base, item.nuance)) : std::nullopt;
}

} // namespace

TColorItemList& GetColorItems()
{
    static TColorItemList items;
    return items;
}

// Colour, nuance and help text are not compared, so items that differ in nothing else count as
// equal in the order.
bool ColorItemLess(const TColorItem& a, const TColorItem& b)
{
    const auto key = [](const TColorItem& item) {
        return std::tie(item.category, item.name, item.group, item.role, item.type, item.otherColorCategory,
                        item.otherColorName);
    };
    return key(a) < key(b);
}

// Returns the index of the first match, or -1. The group matters for base palette items alone,
// where the same role name can occur once for each group; other items match by category and name.
int FindColorItem(const QByteArray& category, const QByteArray& name, QPalette::ColorGroup group)
{
    const TColorItemList& items = GetColorItems();
    const auto found = std::ranges::find_if(items, [&](const TColorItem& item) {
        return item.name == name && item.category == category && (item.group == group || !item.IsBasePaletteItem());
    });
    return found == items.end() ? -1 : int(found - items.begin());
}

QColor FindNamedColor(const QByteArray& category, const QByteArray& name, const QColor& defaultColor,
                      const char* helpText)
{
    if (const int index = FindColorItem(category, name); index >= 0)
        return ResolveColorItem(GetColorItems()[index]);

    static bool reported = false;
    if (!defaultColor.isValid())
        return MissingColor(reported, FormatCodeLocation(__func__, __LINE__));

    // Storing the default means that the first caller decides: a later call with another default
    // gets the stored colour.
    GetColorItems().push_back({.category = category, .name = name, .color = defaultColor, .helpText = helpText});
    return defaultColor;
}

QColor FindPaletteColor(QPalette::ColorRole role, QPalette::ColorGroup group, const QColor& defaultColor)
{
    for (TColorItem& item : GetColorItems()) {
        if (item.type == EColorItemType::Absolute && item.role == role && item.group == group) {
            // An item listed without a colour takes the first valid default it is offered and
            // keeps it.
            if (!item.color.isValid())
                item.color = defaultColor;
            return item.color;
        }
    }

    static bool reported = false;
    if (!defaultColor.isValid())
        return MissingColor(reported, FormatCodeLocation(__func__, __LINE__));

    TColorItem item{.category = kBasePaletteCategory, .group = group, .role = role, .color = defaultColor};
    // Name and help text come from the same table row, so a new palette item carries the role's
    // standard name.
    item.name = PaletteRoleName(role, &item.helpText);
    GetColorItems().push_back(item);
    return defaultColor;
}

// A circle of references ends up as plain white.
QColor ResolveColorItem(const TColorItem& item)
{
    return Resolve(item, 0).value_or(QColor(Qt::white));
}

QString NuanceText(const TColorItem& item)
{
    if (item.type == EColorItemType::Absolute)
        return {};
    if (item.nuance == 0)
        return "Same";
    // Shows half the stored nuance, rounded towards zero: 30 reads "Lighter +15" and -30 reads
    // "Darker +15". The sign is told by the word, so the number is always positive or zero.
    return (item.nuance > 0 ? "Lighter +" : "Darker +") + QString::number(std::abs(item.nuance / 2));
}

// Registering a category again replaces its help text.
void RegisterColorCategory(const QByteArray& category, const QString& helpText)
{
    CategoryHelpTexts().insert(category, helpText);
}

QString GetColorCategoryHelp(const QByteArray& category)
{
    // An unknown category gives an empty string and is not added.
    return CategoryHelpTexts().value(category);
}

QByteArray PaletteRoleName(QPalette::ColorRole role, QString* helpText)
{
    // Roles past the end of the table share the row of NoRole, which keeps the index within
    // bounds.
    const TRoleTexts& texts = kRoleTexts[role < QPalette::NColorRoles ? role : QPalette::NoRole];
    if (helpText)
        *helpText = texts.helpText;
    return texts.name;
}

QPalette::ColorRole PaletteRoleFromName(const QByteArray& name)
{
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        if (name == kRoleTexts[role].name)
            return QPalette::ColorRole(role);
    }
    // Unknown names fall back to WindowText, so a caller cannot tell them from a real "Window
    // Foreground". The comparison is exact, including case.
    return QPalette::WindowText;
}
