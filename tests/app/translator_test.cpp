/*
 * Checks what the translator returns for texts with $APP_NAME$ and for plain ones, and how the set
 * of common texts is filled. A null answer means "not translated here": Qt then asks the next
 * translator and finally uses the source text.
 */
#include "app/sonarix_translator.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

TEST(SonarixTranslator, TextVariablesWorkWithAndWithoutATranslation)
{
    const QString name = QCoreApplication::applicationName();
    TSonarixTranslator english;
    english.SetUseSourceTexts(true);
    EXPECT_EQ(english.translate("Audio", "Quit $APP_NAME$"), "Quit " + name);
    EXPECT_EQ(english.translate("Audio", "Mono"), "Mono");

    // Another language without a catalogue entry: only texts with variables are answered here.
    TSonarixTranslator other;
    EXPECT_TRUE(other.translate("Audio", "Mono").isNull());
    EXPECT_EQ(other.translate("Audio", "Quit $APP_NAME$"), "Quit " + name);
    // A dollar sign alone does not make a variable.
    EXPECT_TRUE(other.translate("Audio", "Costs $5 or $6").isNull());

    other.SetTranslationEnabled(false);
    // Variables are replaced even with translation disabled, and the three dots become one
    // ellipsis character.
    EXPECT_EQ(other.translate("Audio", "About $APP_NAME$..."), "About " + name + "\u2026");
}

TEST(SonarixTranslator, CommonTextsAreFilledOnce)
{
    TSonarixCommonTexts texts;
    FillCommonTexts(texts);
    EXPECT_EQ(texts.mono, "Mono");
    EXPECT_EQ(texts.float64, "64 bit float");
    EXPECT_EQ(texts.sampleRateUtf8, TAString(texts.sampleRate.toUtf8().constData()));
    EXPECT_EQ(texts.qualityUtf8, TAString("Quality"));
    EXPECT_TRUE(texts.fileBusy.contains("%1"));
    EXPECT_FALSE(texts.playbackFailure.contains("$APP_NAME$"));
    EXPECT_TRUE(texts.pluginFailure.contains('\n'));
}

} // namespace
