/*
 * Checks how a preset's values, title and current file stay in step with what is on disk, in the
 * factory resources and in the last used values. The fixture's Store and File helpers prepare
 * files, and the outcome is often read back through a fresh TLevelConfig, so that it comes from
 * the file and not from memory. FindMatchingPreset serves as a probe: it names the stored preset
 * that holds the given value. Reports to the user land in m_messages, which also gives the answer
 * to a question.
 */
#include "qtx/presets/preset_fixture.h"

#include "qtx/application/run_modes.h"
#include "qtx/presets/preset_commands.h"
#include "qtx/presets/save_preset_request.h"
#include "support/file_faults.h"

namespace {

using Preset = TPresetFixture;

// Constructed at program start, before any test runs; CommandsFindTheirKindOfPreset depends on it.
TAutoSetting_AutoRegisterPreset<TLevelConfig> gRegistration("AutoRegisterPresetActLevel", "ActLevel",
                                                            "ActExplicitLevel");

TEST_F(Preset, TitleFollowsTheFileAndMarksChanges)
{
    TLevelConfig preset;
    EXPECT_FALSE(preset.ap_differsFromFile());
    ASSERT_TRUE(preset.ap_readFile(Store("Live/Loud.dat", 7), true, 0, false));
    EXPECT_EQ(preset.level, 7);
    EXPECT_EQ(preset.ap_title(true), "Loud");
    preset.level = 8;
    EXPECT_EQ(preset.ap_title(true), "Loud *");
    EXPECT_EQ(preset.ap_title(false), "Loud");
    EXPECT_EQ(preset.GetPortableFileName(), "Live/Loud.dat");
    EXPECT_EQ(preset.GetSaveFolder("/"), File("Live"));

    // A folder spelled in lower case keeps the current file, whereas the "xml" given below drops
    // it and leaves the title empty.
    preset.SetIdentity("Level", "presets/test levels");
    EXPECT_EQ(preset.GetCurrentFile(), File("Live/Loud.dat"));
    preset.SetIdentity("Level", "Presets/Test Levels", "xml");
    EXPECT_EQ(preset.ap_title(true), "");
}

TEST_F(Preset, FileHoldsTheBasePartAndTheValues)
{
    TLevelConfig preset(3);
    ASSERT_TRUE(preset.ap_writeFile(nullptr, File("Live/A.dat"), false, true));
    ASSERT_TRUE(preset.SaveLast());

    // Reads the tags directly to pin down the stored layout: the values sit in "pre", with "bas"
    // nested inside it. The file name is kept relative to the preset folder.
    TTaggedInputStream in(ETaggedEncoding::Binary, File(".__last__"));
    EXPECT_EQ(in.RootName(), "Level");
    ASSERT_TRUE(in.EnterChunk("pre"));
    EXPECT_EQ(in.ReadInt32(0, "lev"), 3);
    ASSERT_TRUE(in.EnterChunk("bas"));
    EXPECT_EQ(in.ReadWideString(nullptr, "ofn"), "Live/A.dat");
    EXPECT_EQ(in.ReadQString({}, "tit"), "A");
    EXPECT_TRUE(in.HasTag("mdt"));
}

TEST_F(Preset, LastUsedValuesPointToThePresetTheyCameFrom)
{
    TLevelConfig edited;
    edited.ap_readFile(Store("A.dat", 1), true, 0, false);
    edited.level = 2;
    edited.SaveLast();

    TLevelConfig preset;
    // The values 2 come with a reference to A.dat, which holds 1, hence the star.
    ASSERT_TRUE(preset.LoadLast());
    EXPECT_EQ(preset.ap_title(true), "A *");
    preset.level = 5;
    // Succeeds without reading again, so the 5 set by hand survives. Passing true forces the read,
    // and with A.dat gone by then the values return without a current file.
    EXPECT_TRUE(preset.LoadLast());
    EXPECT_EQ(preset.level, 5);

    TFile::Remove(File("A.dat"), true);
    EXPECT_TRUE(preset.LoadLast(true));
    EXPECT_EQ(preset.level, 2);
    EXPECT_TRUE(preset.GetCurrentFile().IsEmpty());
}

TEST_F(Preset, FactoryFilesAreReadFromTheResources)
{
    const TFactoryPresets factory({{"defFactory.dat", 4}, {"Soft.dat", -6}});
    TLevelConfig preset;
    // A named set of last used values that does not exist fails; the plain call falls back to
    // defFactory.dat and gets 4.
    EXPECT_FALSE(preset.LoadLast(false, "other"));
    EXPECT_TRUE(preset.LoadLast());
    EXPECT_EQ(preset.level, 4);

    ASSERT_TRUE(preset.OpenFile("%factory%/Soft", 0, false));
    EXPECT_EQ(preset.level, -6);
    EXPECT_TRUE(preset.IsFactoryPreset());
    EXPECT_EQ(preset.GetPortableFileName(), "%factory%/Soft.dat");

    preset.SaveLast();
    TLevelConfig later;
    later.LoadLast();
    EXPECT_EQ(later.ap_title(true), "Soft");
    EXPECT_EQ(TLevelConfig(-6).FindMatchingPreset(), "Soft");
}

TEST_F(Preset, NamesResolveBelowThePresetFolder)
{
    const TLevelConfig preset;
    // An extension in other case is normalised, a foreign one is kept as part of the name, and a
    // leading slash is dropped. "%factory%x" lacks the slash after the marker, so it counts as an
    // ordinary folder.
    for (const auto& [name, expected] : {std::pair{"A", "A.dat"},
                                         {"A.DAT", "A.dat"},
                                         {"A.xml", "A.xml.dat"},
                                         {"/x/A", "x/A.dat"},
                                         {"%factory%x/A", "%factory%x/A.dat"}})
        EXPECT_EQ(preset.MakePresetFilePath(name), File(expected));
}

TEST_F(Preset, OpeningByNameDoesNotTieItToThePresetItWasDerivedFrom)
{
    // B.dat is written by a preset that came from A.dat, so it could carry that origin along;
    // opened by name it must appear as B, not as a changed A.
    TLevelConfig derived;
    derived.ap_readFile(Store("A.dat", 1), true, 0, false);
    derived.level = 2;
    derived.ap_writeFile(nullptr, File("B.dat"), false, true);

    TLevelConfig preset;
    preset.ap_readFile(File("A.dat"), true, 0, false);
    ASSERT_TRUE(preset.OpenFile("B", 0, false));
    EXPECT_EQ(preset.GetCurrentFile(), File("B.dat"));
    EXPECT_EQ(preset.ap_title(true), "B");
}

TEST_F(Preset, AFileOfAnotherKindIsReportedOnlyToAUserWhoAskedForIt)
{
    TLevelConfig other(9);
    other.SetIdentity("Other", other.GetRelativeFolder());
    other.ap_writeFile(nullptr, File("A.dat"), false, false);
    EXPECT_EQ(TAbstractPreset::ReadRootName(File("A.dat")), "Other");

    TLevelConfig preset;
    // The same failure twice: quiet loading returns false and stays silent, and loading by the
    // user adds the message. Neither touches the level, which remains 0 and not 9.
    EXPECT_FALSE(preset.ap_readFile(File("A.dat"), true, kLoadQuiet, true));
    EXPECT_TRUE(m_messages.texts.isEmpty());
    EXPECT_FALSE(preset.ap_readFile(File("A.dat"), true, kLoadByUser, true));
    EXPECT_TRUE(m_messages.texts.value(0).startsWith("The following preset could not be found or is damaged:"));
    EXPECT_EQ(preset.level, 0);
}

TEST_F(Preset, AFailedWriteIsReportedAndChangesNothing)
{
    TLevelConfig preset;
    preset.ap_readFile(Store("A.dat", 1), true, 0, false);
    preset.level = 2;
    {
        // Limited to this block and to writing, so the checks after it can still read the file.
        const TScopedFileFault fault({.only = EFileOperation::Write});
        EXPECT_FALSE(preset.ap_writeFile(nullptr, File("A.dat"), false, true));
    }
    EXPECT_EQ(preset.ap_title(true), "A *");
    // The report comes through the event loop, so it has to be waited for.
    EXPECT_TRUE(WaitUntil([&] { return !m_messages.texts.isEmpty(); }));
    EXPECT_EQ(TLevelConfig(1).FindMatchingPreset(), "A");
}

TEST_F(Preset, AServiceWritesOnlyWhereItIsAllowed)
{
    // Restores serviceMode at the end of the test, also when a check returns early.
    const QScopedValueRollback mode(serviceMode, true);
    TLevelConfig preset;
    EXPECT_FALSE(preset.SaveDefault());
    EXPECT_FALSE(preset.HasDefault());
    preset.SetWriteInRestrictedModes(true);
    EXPECT_TRUE(preset.SaveDefault());
    EXPECT_TRUE(preset.HasDefault());
}

TEST_F(Preset, ListsLeaveOutTheProgramsOwnFilesAndSeeNewOnes)
{
    // Each name fails for its own reason: the ".__" prefix, the factory default's name in any
    // case, or a foreign extension.
    for (const char* name : {".__last__x.dat", ".__TEMP__.dat", ".__Default__", "DEFFACTORY.dat", "note.txt"})
        Store(name, 1);
    EXPECT_FALSE(TLevelConfig().HasPresetFiles());

    Store("Live/A.dat", 1);
    TFileNameList list;
    TLevelConfig().ListPresetFiles(list);
    EXPECT_EQ(list.ToQStringList(), QStringList{"Live/A.dat"});
}

TEST_F(Preset, ValuesAreRecognisedAmongTheStoredPresets)
{
    Store(".__hidden.dat", 5);
    Store("Six.dat", 6);
    TFile::SaveFile(File("Damaged.dat"), "rubbish", 7);

    // Level 5 exists just in the hidden file, so it gets no title; 0 matches the built-in defaults
    // and has no file. The damaged file must be passed over without a report.
    for (const auto& [level, title] : {std::pair{6, "Six"}, {5, ""}, {0, "Factory Default Settings"}}) {
        TLevelConfig preset(level);
        preset.UpdateTitle(true);
        EXPECT_EQ(preset.ap_title(true), title);
        EXPECT_EQ(preset.GetCurrentFile(), level == 6 ? File("Six.dat") : TFileName());
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_messages.texts.isEmpty());
}

TEST_F(Preset, SaveAsStaysInTheFolderAndAsksBeforeReplacing)
{
    TUnaskedConfig preset;
    preset.level = 2;
    TSavePresetRequest request;
    request.askBeforeReplacing = true;

    // Lies outside the preset folder, so it is refused before anything is written. The proposed
    // name shows that the slash becomes "_" and the change mark is cut off.
    preset.choice = File("../Elsewhere/A.dat");
    EXPECT_FALSE(preset.SaveAs(nullptr, request, "A/B *"));
    EXPECT_EQ(preset.proposed, "A_B");
    EXPECT_TRUE(m_messages.texts.value(0).startsWith("You are not allowed to save the preset to this location."));

    preset.choice = Store("Live/A.dat", 1);
    // Cancel must leave the 1 in A.dat. After Ok the file holds 2, and the request remembers the
    // folder used.
    m_messages.answer = QMessageBox::Cancel;
    EXPECT_FALSE(preset.SaveAs(nullptr, request, preset.ap_defaultName()));
    EXPECT_EQ(preset.proposed, "");
    EXPECT_EQ(TLevelConfig(1).FindMatchingPreset(), "A");

    m_messages.answer = QMessageBox::Ok;
    EXPECT_TRUE(preset.SaveAs(nullptr, request, {}));
    EXPECT_EQ(request.folder, File("Live"));
    EXPECT_EQ(preset.ap_title(true), "A");
    EXPECT_EQ(TLevelConfig(2).FindMatchingPreset(), "A");
}

TEST_F(Preset, CommandsFindTheirKindOfPreset)
{
    // The two lookups go by different keys: FindPresetCommand by the first one registered,
    // CreatePresetForCommand by the explicit one. Swapping them yields an empty result.
    EXPECT_EQ(FindPresetCommand("ActLevel").explicitKey, "ActExplicitLevel");
    EXPECT_EQ(CreatePresetForCommand("ActExplicitLevel")->GetTag(), "Level");
    EXPECT_FALSE(FindPresetCommand("ActExplicitLevel").factory);
    EXPECT_FALSE(CreatePresetForCommand("ActLevel"));
}

} // namespace
