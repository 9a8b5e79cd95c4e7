/*
 * Prepares the application's fonts in three variants each, with their metrics, and hands out
 * references to them. Every lookup goes through FindFont, which builds the table on first use. The
 * references point into that table and end with it in FreeDeinit.
 */
#include "qtx/style/fonts/fonts.h"

#include <QApplication>
#include <QScreen>

#include <array>
#include <map>

namespace {

constexpr char kProportionalFamily[] = "Inter";
constexpr char kFixedFamily[] = "DejaVu Sans Mono";

struct TFontRow {
    EFontId id;
    const char* family;
    int designPoints;
};

constexpr TFontRow kFontRows[] = {
    {EFontId::Small, kProportionalFamily, 8},    {EFontId::Medium, kProportionalFamily, 9},
    {EFontId::Large, kProportionalFamily, 10},   {EFontId::Title, kProportionalFamily, 15},
    {EFontId::Default, kProportionalFamily, 10}, {EFontId::TitleBar, kProportionalFamily, 10},
    {EFontId::ToolTip, kProportionalFamily, 10}, {EFontId::Fixed, kFixedFamily, 10},
};

// The metrics are initialised from the font, so the font must stay the first member.
struct TPreparedFont {
    QFont font;
    QFontMetrics metrics{font};
};

/// Indexed by EFontVariant.
using TFontSet = std::array<TPreparedFont, 3>;
using TFontTable = std::map<EFontId, TFontSet>;

// A plain pointer: fonts must not be destroyed after the application object.
TFontTable* gFontTable = nullptr;
TAutoSetting_Fonts gFontsSetting;

TFontSet MakeFontSet(const TFontRow& row)
{
    QFont normal(row.family);
    normal.setStyleHint(row.id == EFontId::Fixed ? QFont::Monospace : QFont::SansSerif);
    normal.setPointSizeF(ScreenPointSize(row.designPoints));
    QFont bold = normal;
    bold.setBold(true);
    QFont italic = normal;
    italic.setItalic(true);
    return {{{normal}, {bold}, {italic}}};
}

// An unknown id, None included, falls back to the default row, so the table must always have one.
// A variant outside the array gives the normal font; a negative one turns into a huge index and
// ends there too.
const TPreparedFont& FindFont(EFontId id, EFontVariant variant)
{
    TAutoSetting_Fonts::CreateTable();
    const auto found = gFontTable->find(id);
    const TFontSet& set = found != gFontTable->end() ? found->second : gFontTable->at(EFontId::Default);
    return size_t(variant) < set.size() ? set[size_t(variant)] : set.front();
}

} // namespace

TAutoSetting_Fonts::TAutoSetting_Fonts() : TAutoSetting(102, "Fonts", ESettingKind::Lifetime) {}

// The pointer is set and the rows are filled before GetFont is called, because GetFont comes back
// here and must find the table in place.
void TAutoSetting_Fonts::CreateTable()
{
    if (gFontTable)
        return;
    gFontTable = new TFontTable;
    for (const TFontRow& row : kFontRows)
        gFontTable->emplace(row.id, MakeFontSet(row));
    QApplication::setFont(GetFont(EFontId::Default));
}

const QFont& TAutoSetting_Fonts::GetFont(EFontId id, EFontVariant variant)
{
    return FindFont(id, variant).font;
}

const QFontMetrics& TAutoSetting_Fonts::GetFontMetrics(EFontId id, EFontVariant variant)
{
    return FindFont(id, variant).metrics;
}

EFontId TAutoSetting_Fonts::FindFontForHeight(int height, bool allowNone, int margin, bool bold)
{
    const EFontVariant variant = bold ? EFontVariant::Bold : EFontVariant::Normal;
    // Ordered from large to small, so the first match is the largest that fits.
    for (const EFontId id : {EFontId::Title, EFontId::Default, EFontId::Large, EFontId::Medium, EFontId::Small}) {
        if (GetFontMetrics(id, variant).height() <= height + margin)
            return id;
    }
    if (!allowNone)
        return EFontId::Small;
    // A negative margin asks for spare room. If nothing fits that way, a second pass tries the
    // bare height; its margin of 0 ends the recursion.
    return margin < 0 ? FindFontForHeight(height, true, 0, bold) : EFontId::None;
}

void TAutoSetting_Fonts::FreeDeinit()
{
    delete std::exchange(gFontTable, nullptr);
}

// Rounds to whole pixels first, then converts to points for the screen. The default 10 gives
// floor(11.4) = 11 pixels, which at 96 dpi is 11 * 72 / 96 = 8.25 points. Without a screen, 96 dpi
// is assumed.
double ScreenPointSize(double designPoints)
{
    // Our face runs narrow, so it is set a tenth larger: the default font has 11 pixels.
    const double pixels = std::floor(designPoints * 1.1 + 0.4);
    const QScreen* screen = QGuiApplication::primaryScreen();
    return pixels * 72 / (screen ? screen->logicalDotsPerInchY() : 96);
}
