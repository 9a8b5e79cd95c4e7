/*
 * Checks the keys that identify plugins and the table those keys look up. A key text is built from
 * name, kind and extra bytes, and help ids, categories, opcode blocks and table rows are then
 * found through the key. Built-in rows come from the register functions, scanned ones from the
 * data of a plugin file, and both are read back with the same query. The table is reached through
 * free functions and no test here clears it, so a new test needs keys of its own.
 */
#include "audio_engine/ae_builtin_keys.h"
#include "audio_engine/ae_opcodes.h"
#include "plugins/registry/pi_builtin_registration.h"
#include "plugins/registry/pi_kind_texts.h"
#include "plugins/registry/pi_known_plugins.h"
#include "plugins/registry/pi_plugin_table.h"

#include <gtest/gtest.h>

namespace {

TEST(PluginKeys, KeyTextsFollowNameKindAndExtraBytes)
{
    // The text is the lower-cased name, the kind and, if present, the extra bytes. Extra bytes in
    // braces replace the whole text, so name and kind drop out. Kind 0 with a number as extra
    // bytes is written as 7, and a kind 5 without extra bytes or an empty name gives an empty
    // text.
    const struct {
        const char* name;
        int kind;
        QByteArray extra;
        QByteArray text;
    } cases[] = {
        {"Leveler", 1, {}, "[leveler/1]"},
        {"Ducker", 7, "1264862315", "[ducker/7/1264862315]"},
        {"Ducker", 0, "1264862315", "[ducker/7/1264862315]"},
        {"Anything", 5, "{C27B8C22-A943-4DE0-BEFF-F3FFB2BA68F1}", "{C27B8C22-A943-4DE0-BEFF-F3FFB2BA68F1}"},
        {"Anything", 5, {}, {}},
        {"", 2, {}, {}},
        {"ÄQUALIZER", 1, {}, "[äqualizer/1]"},
    };
    // The names are decoded from UTF-8 so that lower-casing also reaches letters outside ASCII, as
    // in the last case.
    for (const auto& c : cases)
        EXPECT_EQ(MakePluginKeyText(QString::fromUtf8(c.name), c.kind, c.extra), c.text) << c.name;
    EXPECT_EQ(TPluginKey::Make("", 2), TPluginKey::Null());
    // The change from 0 to 7 happens in the text alone; the key still reports the kind it was made
    // with.
    EXPECT_EQ(TPluginKey::Make("Ducker", 0, "1").Kind(), 0);
    EXPECT_EQ(BuiltInKey(EBuiltInKey::StereoToMono).Key(), "[stereo -> mono/9]");
    EXPECT_EQ(BuiltInKey(EBuiltInKey::PlaybackSource).Key(), "[sys: playback source/2]");
    EXPECT_EQ(KnownPluginKey(EKnownPluginKey::DuckerPxn2).Key(), "[ducker/7/1264862315]");
    EXPECT_EQ(TPluginKey::Make("resampler", 1), BuiltInKey(EBuiltInKey::Resampler));
}

TEST(PluginKeys, HelpIdsAndConverterClasses)
{
    EXPECT_EQ(PluginHelpId(BuiltInKey(EBuiltInKey::SummitGuard)), "[summit-guard-1]");
    EXPECT_EQ(PluginHelpId(BuiltInKey(EBuiltInKey::DitherNoiseShaping)), "[dither-&-noiseshaping-3]");
    // A text in braces is already usable as a help id and passes unchanged, while [resampler/1]
    // has its slash turned into a hyphen.
    EXPECT_EQ(PluginHelpId(TPluginKey::Make("Stereo Tools", 5, "{0D4398C3-3A5A-4671-9458-402EC1402FB3}")),
              "{0D4398C3-3A5A-4671-9458-402EC1402FB3}");
    EXPECT_EQ(PluginHelpId(TPluginKey::Make("Resampler", 1)), "[resampler-1]");
    EXPECT_TRUE(PluginHelpId(BuiltInKey(EBuiltInKey::PlaybackSource)).isEmpty());
    EXPECT_TRUE(PluginHelpId(BuiltInKey(EBuiltInKey::Trimmer)).isEmpty());
    EXPECT_TRUE(ChannelConverterClasses::Contains("{4A18B5A8-8A6B-44D4-B78F-6E2FCC4746A2}"));
    EXPECT_FALSE(ChannelConverterClasses::Contains("1264862315"));
    // Inserted as "Broken" and looked up as "broken": membership ignores the case of the name, as
    // the key text does.
    ThrowingPluginSet::Insert(TPluginKey::Make("Broken", 7, "1"));
    EXPECT_TRUE(ThrowingPluginSet::Contains(TPluginKey::Make("broken", 7, "1")));
}

TEST(PluginKeys, KindTexts)
{
    EXPECT_TRUE(PluginKindCategory(BuiltInKey(EBuiltInKey::LiveSource)).isEmpty());
    EXPECT_TRUE(PluginKindCategory(BuiltInKey(EBuiltInKey::Resampler)).isEmpty());
    EXPECT_EQ(PluginKindCategory(BuiltInKey(EBuiltInKey::MasterSectionVolume)), "Master Section built-in");
    EXPECT_EQ(PluginKindCategory(BuiltInKey(EBuiltInKey::AudioInjector)), "Offline");
    EXPECT_EQ(PluginKindCategory(BuiltInKey(EBuiltInKey::StereoToMono)), "Offline Multi-Pass");
    EXPECT_EQ(PluginKindCategory(TPluginKey::Make("X", 7, "5")), "Other category");
}

TEST(PluginTable, BuiltInRowsAndQueries)
{
    RegisterMasterSectionVolume();
    RegisterBuiltInProcessors();
    // The second call is deliberate: registering again must leave the rows usable for the queries
    // below.
    RegisterBuiltInProcessors();
    TPluginDescription row;
    ASSERT_TRUE(FindPluginDescription(BuiltInKey(EBuiltInKey::Resampler).Key(), row));
    EXPECT_EQ(row.vendor, "Quillmark");
    EXPECT_EQ(row.category, "Mastering");
    EXPECT_TRUE(row.specialGroup.isEmpty());
    EXPECT_TRUE(row.createPlugin && row.createOpcodes && row.doublePrecision);
    ASSERT_TRUE(FindPluginDescription(BuiltInKey(EBuiltInKey::MasterSectionVolume).Key(), row));
    EXPECT_EQ(row.category, "Master Section built-in");
    // The row still holds the previous hit here. A failed search has to reset it, or a caller that
    // ignores the result would go on with the wrong plugin.
    EXPECT_FALSE(FindPluginDescription("[nothing/1]", row));
    EXPECT_TRUE(row.key.IsNull());

    TOpcodesReference* block = CreateOpcodesForPlugin(BuiltInKey(EBuiltInKey::DitherNoiseShaping));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->count, 4);
    EXPECT_EQ(block->key, BuiltInKey(EBuiltInKey::DitherNoiseShaping));
    // The caller owns the new block and frees it through the object that the reference points back
    // to, not through the reference itself.
    delete block->block;
}

TEST(PluginTable, ScannedVendorsCategoriesAndResolving)
{
    const TPluginKey shell = TPluginKey::Make("Comp", 5, "{11111111-0000-0000-0000-000000000001}");
    // The table shortens this vendor text to its first word and takes the category after the bar,
    // so "Fx|Dynamics" becomes "Dynamics".
    RegisterScannedPlugin(shell, "/p/a.pxn3", "Quillmark Media Works", "Fx|Dynamics", {}, true, false, true);
    const TPluginKey bridged = TPluginKey::Make("Old", 7, "42");
    // The bridge tag in the vendor text is rewritten to [32], and "Fx" without a second part
    // counts as no category.
    RegisterScannedPlugin(bridged, "/p/b.so", "Acme [JBRIDGE]", "Fx", {}, false, false, false);
    const TPluginKey plain = TPluginKey::Make("Plain", 5, "{11111111-0000-0000-0000-000000000002}");
    RegisterScannedPlugin(plain, "/p/c.pxn3", "", "", {}, false, false, false);
    TPluginDescription row;
    ASSERT_TRUE(FindPluginDescription(shell.Key(), row));
    EXPECT_EQ(row.vendor, "Quillmark");
    EXPECT_EQ(row.category, "Dynamics");
    EXPECT_EQ(PluginDisplayName(shell), "Quillmark: Comp");
    ASSERT_TRUE(FindPluginDescription(bridged.Key(), row));
    EXPECT_EQ(row.vendor, "Acme [32]");
    EXPECT_EQ(row.category, "Other category");
    ASSERT_TRUE(FindPluginDescription(plain.Key(), row));
    EXPECT_EQ(row.vendor, "Other vendor");
    EXPECT_EQ(row.category, "Other category");
    EXPECT_TRUE(ListPluginCategories().contains("Dynamics"));

    // A key text that is given wins even if no row has it, so a reference to a plugin that is not
    // in the table survives.
    EXPECT_EQ(ResolvePluginKey("[gone/1]", "Gone", 1, {}).Key(), "[gone/1]");
    EXPECT_EQ(ResolvePluginKey({}, "Vitreo Resampler", 1, {}), BuiltInKey(EBuiltInKey::Resampler));
    // With an empty key text the extra bytes are tried: "42" finds the row although the name
    // differs. In the next call "43" matches nothing, and the name decides, ignoring case.
    EXPECT_EQ(ResolvePluginKey({}, "Renamed", 7, "42"), bridged);
    EXPECT_EQ(ResolvePluginKey({}, "OLD", 7, "43"), bridged);
}

} // namespace
