/*
 * Checks how menu numbers and quick preset names lead to preset files, and what the user is told
 * when none is found. Both tests run on the fixture's emptied user folder; the second adds factory
 * presets and reads the recorded message texts.
 */
#include "qtx/presets/preset_fixture.h"
#include "qtx/presets/preset_menus.h"

namespace {

using PresetMenus = TPresetFixture;

TEST_F(PresetMenus, MenuNumbersLeadBackToTheirFiles)
{
    TLevelConfig preset;
    TPresetMenuContent content;
    content.preset = &preset;
    content.userList.Append(TFileName("A.dat"));
    content.factoryList.Append(TFileName("Soft.dat"));
    content.factoryList.Append(TFileName("Live/Hard.dat"));
    ETypePreset kind = kNewPreset;
    EXPECT_EQ(ResolvePresetMenuChoice(content, 0, &kind), File("A.dat"));
    EXPECT_EQ(kind, kUserPreset);
    // Factory presets count from 100000: 100001 gives index 1, the second factory file, and 100002
    // is past the end of the two.
    EXPECT_EQ(ResolvePresetMenuChoice(content, 100001, &kind), TFileName(preset.GetFactoryFolder(), "Live/Hard.dat"));
    EXPECT_EQ(kind, kFactoryPreset);
    // A value that neither list gives shows that a failed lookup leaves kind untouched.
    kind = kNewPreset;
    EXPECT_TRUE(ResolvePresetMenuChoice(content, 1, &kind).IsEmpty());
    EXPECT_TRUE(ResolvePresetMenuChoice(content, 100002, &kind).IsEmpty());
    EXPECT_EQ(kind, kNewPreset);
}

TEST_F(PresetMenus, QuickPresetsPreferTheUsersAndBecomeTheLastUsed)
{
    const TFactoryPresets factory({{"Soft.dat", -6}, {"Hard.dat", 6}});
    // Soft.dat now exists twice, with level 2 for the user's file and -6 for the built-in one, so
    // the loaded level tells which won.
    Store("Soft.dat", 2);
    TLevelConfig preset;
    ASSERT_TRUE(preset.ApplyQuickPreset(nullptr, "Soft"));
    EXPECT_EQ(preset.level, 2);
    EXPECT_EQ(preset.GetCurrentFile(), File("Soft.dat"));
    ASSERT_TRUE(preset.ApplyQuickPreset(nullptr, "Hard"));
    EXPECT_EQ(preset.level, 6);
    TLevelConfig later;
    later.LoadLast();
    EXPECT_EQ(later.level, 6);

    const auto shown = [this](const char* start) {
        return std::ranges::any_of(m_messages.texts, [start](const QString& text) { return text.startsWith(start); });
    };
    EXPECT_FALSE(preset.ApplyQuickPreset(nullptr, ""));
    EXPECT_TRUE(shown("No preset has been assigned to this button."));
    EXPECT_FALSE(preset.ApplyQuickPreset(nullptr, "Missing"));
    EXPECT_TRUE(shown("The following preset could not be found or is damaged"));
}

} // namespace
