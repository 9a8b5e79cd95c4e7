/*
 * Checks the submenu of multi format presets that the helper adds to a preset box, and how
 * choosing presets switches m_set between one format and a set of formats. Preset files are
 * written to the real preset folders of the two settings, the menu is built from them, and a
 * choice is played back through the box. The box's title and left icon then show which kind is
 * active.
 */
#include "audio/files/dialogs/audio_file_format_menu_helper.h"
#include "audio/files/registry/file_types.h"
#include "audio/files/registry/fio_registry.h"
#include "audio/files/settings/format_selection.h"
#include "base/file_names/file_name_list_cache.h"
#include "qtx/menus/menu.h"
#include "support/environment.h"
#include "support/printers.h"

#include <QDir>
#include <QSignalSpy>

namespace {

class FormatMenuHelper : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The registry outlives a test suite, so it is filled just when no other suite has done
        // it.
        if (GetFioPlugins().empty()) {
            InitFioPlugins();
            InitAudioFileFormat();
        }
    }

    void SetUp() override
    {
        // Presets left by an earlier test would appear in the menu. The cached list of names has
        // to go too, since the folder is removed without the cache being told.
        for (const TFileName& folder : {m_set.multi.ap_presetFolder(), m_set.single.ap_presetFolder()}) {
            QDir(folder.ToQString()).removeRecursively();
            InvalidateCachedFileNameList(folder);
        }
        m_box.SetPreset(nullptr, &m_set.single, false);
    }

    // Looks at the given menu alone, not at its submenus, and returns null when nothing matches.
    QAction* Entry(QMenu* menu, const QString& text) const
    {
        for (QAction* action : menu->actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }

    TAudioFileFormatSelection m_set;
    TPresetBox m_box;
    // Declared last because it takes the addresses of the two members above, which are constructed
    // first.
    TAudioFileFormatMenuHelper* m_helper = new TAudioFileFormatMenuHelper(&m_box, &m_set);
};

TEST_F(FormatMenuHelper, MultiPresetsAreOfferedOnlyWhenThereAreSome)
{
    ASSERT_TRUE(m_box.BuildPopupMenu());
    EXPECT_FALSE(Entry(m_box.GetMenuContent().menu.get(), "Multi Format Presets"));

    TMultiAudioFileFormatConfig pair;
    pair.entries.resize(2);
    ASSERT_TRUE(pair.ap_writeFile(nullptr, {pair.ap_presetFolder(), "Pair.dat"}, false, false));
    ASSERT_TRUE(m_box.BuildPopupMenu());
    QAction* holder = Entry(m_box.GetMenuContent().menu.get(), "Multi Format Presets");
    ASSERT_TRUE(holder && holder->menu());
    QAction* entry = Entry(holder->menu(), "Pair");
    ASSERT_TRUE(entry);
    // Ids of multi presets count from 200000, so the first one has exactly this id.
    EXPECT_EQ(entry->property("_cm_MenuItemId").toInt(), 200000);
}

TEST_F(FormatMenuHelper, ChoosingAMultiPresetSwitchesTheSetAndASinglePresetSwitchesBack)
{
    TMultiAudioFileFormatConfig pair;
    pair.entries.resize(2);
    const TFileName pairFile(pair.ap_presetFolder(), "Pair.dat");
    ASSERT_TRUE(pair.ap_writeFile(nullptr, pairFile, false, false));
    const TFileName singleFile(m_set.single.ap_presetFolder(), "Plain.dat");
    ASSERT_TRUE(m_set.single.ap_writeFile(nullptr, singleFile, false, false));

    QSignalSpy selected(m_helper, &TAudioFileFormatMenuHelper::signalSelectedForeignPreset);
    ASSERT_TRUE(m_box.BuildPopupMenu());
    QMenu* multiMenu = Entry(m_box.GetMenuContent().menu.get(), "Multi Format Presets")->menu();
    m_box.SetChosenAction(Entry(multiMenu, "Pair"));
    m_box.ExecutePopupChoice();
    EXPECT_TRUE(m_set.useMulti);
    EXPECT_EQ(m_set.multi.entries.size(), 2u);
    EXPECT_EQ(selected.count(), 1);
    EXPECT_EQ(m_box.GetText(), "Pair");
    EXPECT_FALSE(m_box.GetLeftIcon().isNull());

    m_set.multi.multicoreRendering = !m_set.multi.multicoreRendering;
    m_box.RefreshTitle();
    EXPECT_EQ(m_box.GetText(), "Pair *");

    ASSERT_TRUE(m_box.LoadPresetFile(singleFile, true, kUserPreset, kLoadByUser));
    EXPECT_FALSE(m_set.useMulti);
    EXPECT_TRUE(m_box.GetLeftIcon().isNull());
    EXPECT_EQ(m_box.GetText(), "Plain");

    // A set of formats loaded as a file goes into the set, not into the single format.
    ASSERT_TRUE(m_box.LoadPresetFile(pairFile, true, kUserPreset, kLoadByUser));
    EXPECT_TRUE(m_set.useMulti);
    // The single format still names its own preset file, which shows that loading the pair did not
    // touch it.
    EXPECT_EQ(m_set.single.GetCurrentFile(), singleFile);
    // Id 200005 would be the sixth preset, but there is just one, so no further signal is sent.
    m_helper->_SelectedMultiPreset(200005);
    EXPECT_EQ(selected.count(), 1);
}

} // namespace
