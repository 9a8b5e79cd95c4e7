/*
 * Checks the fonts' sizes and fallbacks, the choice of a font by available height, and the
 * expansion of macros in source texts. Height limits are read from the font metrics at run time,
 * so the choices hold on any screen.
 */
#include "qtx/style/fonts/fonts.h"
#include "qtx/style/texts/translator.h"
#include "support/printers.h"

#include <gtest/gtest.h>

using TFonts = TAutoSetting_Fonts;

TEST(Fonts, HaveTheirDesignedPixelSizeAndFitARibbonRow)
{
    const QFont& font = TFonts::GetFont(EFontId::Default);
    EXPECT_EQ(QFontInfo(font).family(), "Inter");
    EXPECT_EQ(QFontInfo(font).pixelSize(), 11);
    EXPECT_EQ(QApplication::font(), font);
    EXPECT_LE(TFonts::GetFontMetrics(EFontId::Title, EFontVariant::Bold).height(), 24);
    EXPECT_TRUE(QFontInfo(TFonts::GetFont(EFontId::Fixed)).fixedPitch());
    // Compares addresses: these values must lead to the very object that Default returned, not to
    // an equal copy.
    EXPECT_EQ(&TFonts::GetFont(EFontId(3), EFontVariant(7)), &font);
}

TEST(Fonts, TheLargestThatFitsIsChosen)
{
    const int normal = TFonts::GetFontMetrics(EFontId::Default).height();
    const int small = TFonts::GetFontMetrics(EFontId::Small).height();
    EXPECT_EQ(TFonts::FindFontForHeight(100, true, 0, false), EFontId::Title);
    EXPECT_EQ(TFonts::FindFontForHeight(normal, true, 0, false), EFontId::Default);
    // An offset of -1 goes one font down from the one that fits, but stops at Small, as the next
    // line shows.
    EXPECT_EQ(TFonts::FindFontForHeight(normal, true, -1, false), EFontId::Medium);
    EXPECT_EQ(TFonts::FindFontForHeight(small, true, -1, false), EFontId::Small);
    // One pixel too few for Small: the second argument decides between None and Small as a last
    // resort.
    EXPECT_EQ(TFonts::FindFontForHeight(small - 1, true, 0, false), EFontId::None);
    EXPECT_EQ(TFonts::FindFontForHeight(small - 1, false, 0, false), EFontId::Small);
}

TEST(Translator, ExpandsMacrosAndEllipses)
{
    TTranslator translator;
    EXPECT_TRUE(translator.translate("UI", "Open...").isEmpty()) << "no catalogue: the next translator is asked";

    translator.SetUseSourceTexts(true);
    // Covers macros that touch each other and single dollar signs: " or " between two of them is
    // no macro and stays as it is.
    const std::pair<const char*, QString> cases[] = {
        {"Open...", "Open…"},
        {"$CtrlKey$+A$then$$AltKey$", "Control Key+A then Alt Key"},
        {"$Explorer$, $theExplorer$", "File Manager, the File Manager"},
        {"$APP_NAME$ for 5$ or $6", QCoreApplication::applicationName() + " for 5$ or $6"},
        {"$INFO$Note", "<img src=':/icons/Dark/info 16.png'/>\u00A0Note"},
    };
    for (const auto& [source, expected] : cases)
        EXPECT_EQ(translator.translate("UI", source), expected);
    EXPECT_TRUE(translator.translate("UI", "$CHECK_RED$")
                    .startsWith("<img width='12' height='12' src='data:image/png;base64,iVBOR"));
}
