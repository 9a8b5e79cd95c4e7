/*
 * Drives a preset box through its public calls, its popup menu and its signals, and checks the
 * label, the preset and the files that result. The fixture ties one box to one TUnaskedConfig,
 * whose choice member replaces the save dialog and whose asked member counts the requests for a
 * name. Choose builds the menu, picks an entry by its text and carries it out, so no menu has to
 * open on screen. Signal spies show what owners of a box would be told.
 */
#include "qtx/dialogs/wizard.h"
#include "qtx/menus/menu.h"
#include "qtx/presets/preset_box.h"
#include "qtx/presets/preset_fixture.h"
#include "qtx/tool/html/html_text.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSignalSpy>

namespace {

// Runs at program start, so that the signal spies can store arguments of this type.
const int gContextType = qRegisterMetaType<FPresetLoadContexts>("FPresetLoadContexts");

class PresetBox : public TPresetFixture {
protected:
    void SetUp() override
    {
        // The override replaces the base version, so the base has to be called by hand, and first,
        // to have the folder ready before the box gets its preset.
        TPresetFixture::SetUp();
        m_box.SetPreset(nullptr, &m_preset, false);
    }

    // Without an argument it reads the box's own popup menu, which exists once BuildPopupMenu has
    // run.
    QStringList MenuTexts(QMenu* menu = nullptr) const
    {
        QStringList texts;
        for (const QAction* action : (menu ? menu : m_box.GetMenuContent().menu.get())->actions())
            texts << (action->isSeparator() ? "-" : action->text());
        return texts;
    }

    // Looks at one level only and returns the first match. Null means that the entry is not
    // offered, and several tests rely on that.
    QAction* MenuAction(const QString& text, QMenu* menu = nullptr) const
    {
        for (QAction* action : (menu ? menu : m_box.GetMenuContent().menu.get())->actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }

    /// Builds the menu and carries out the entry as if the user had chosen it.
    void Choose(const QString& text, const QString& subMenu = {})
    {
        // A failed ASSERT leaves just this helper, and the calling test goes on; its own checks
        // must then catch the missing effect.
        ASSERT_TRUE(m_box.BuildPopupMenu());
        QMenu* menu = nullptr;
        if (!subMenu.isEmpty()) {
            QAction* holder = MenuAction(subMenu);
            ASSERT_TRUE(holder && holder->menu()) << subMenu.toStdString();
            menu = holder->menu();
        }
        QAction* action = MenuAction(text, menu);
        ASSERT_TRUE(action) << text.toStdString();
        // Takes the place of the user's click; ExecutePopupChoice acts on the action noted here.
        m_box.SetChosenAction(action);
        m_box.ExecutePopupChoice();
    }

    QString Title() const { return m_box.GetLabel()->text(); }

    // Declared before the box that points to it, so it is destroyed after the box.
    TUnaskedConfig m_preset;
    TPresetBox m_box;
};

TEST_F(PresetBox, RootPathIsAnnouncedOnlyWhenItChanges)
{
    QSignalSpy spy(&m_box, &TPresetBox::signalUpdatedRootPath);
    // The box already uses this folder, so no signal is due.
    m_box.SetRootPath(m_folder);
    EXPECT_EQ(spy.count(), 0);
    m_box.SetRootPath(File("Live"));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), File("Live").ToQString());
}

TEST_F(PresetBox, TitlesFollowThePresetUnlessFixed)
{
    QSignalSpy titles(&m_box, &TPresetBox::signalUpdatedTitle);
    Store("Loud.dat", 7);
    m_preset.level = 7;
    m_box.RefreshTitle();
    EXPECT_EQ(Title(), "Loud");
    m_preset.level = 8;
    m_box._UpdateTitleFromPreset(true);
    EXPECT_EQ(Title(), m_preset.ap_title(true));
    // One signal for each of the two changes of title. Switching bold on rewrites the label as
    // HTML but announces nothing, so the count is still 2 afterwards.
    EXPECT_EQ(titles.count(), 2);

    m_box.SetTitleBold(true);
    EXPECT_EQ(Title(), MakeBoldHtml(m_preset.ap_title(true)));
    EXPECT_EQ(titles.count(), 2);
    m_box.SetTitleBold(false);

    // A fixed title wins over whatever SetTitle is given.
    m_box.fixedTitle = "Output";
    m_box.SetTitle("Anything");
    EXPECT_EQ(Title(), "Output");
}

TEST_F(PresetBox, LoadingAnnouncesTheValuesAndLetsReceiversCancelOrRefuse)
{
    QSignalSpy loaded(&m_box, &TPresetBox::signalLoadedPreset);
    QSignalSpy cancelled(&m_box, &TPresetBox::signalCancelledLoadPreset);
    // A missing file is neither a load nor a cancellation, so both signals stay silent.
    EXPECT_FALSE(m_box.LoadPresetFile(File("Missing.dat"), true, kUserPreset, kLoadByUser));
    EXPECT_EQ(loaded.count() + cancelled.count(), 0);

    const TFileName loud = Store("Loud.dat", 7);
    ASSERT_TRUE(m_box.LoadPresetFile(loud, true, kUserPreset, kLoadByUser));
    EXPECT_EQ(m_preset.level, 7);
    EXPECT_EQ(m_preset.GetCurrentFile(), loud);
    EXPECT_EQ(Title(), "Loud");
    ASSERT_EQ(loaded.count(), 1);
    EXPECT_EQ(loaded.at(0).at(0).value<ETypePreset>(), kUserPreset);

    const TFileName soft = Store("Soft.dat", 2);
    // Raising the flag before the load stops it in time, and the preset keeps its 7.
    auto cancel =
        QObject::connect(&m_box, &TPresetBox::signalAboutToLoadPreset,
                         [](ETypePreset, FPresetLoadContexts, const TFileName&, bool* stop) { *stop = true; });
    EXPECT_FALSE(m_box.LoadPresetFile(soft, true, kUserPreset, kLoadByUser));
    EXPECT_EQ(m_preset.level, 7);
    QObject::disconnect(cancel);

    // Refusing after the load is too late for the values, which are already 2. The call still
    // returns false and the label keeps the old title.
    QObject::connect(&m_box, &TPresetBox::signalLoadedPreset, [this] { m_box.loadRefused = true; });
    EXPECT_FALSE(m_box.LoadPresetFile(soft, true, kUserPreset, kLoadByUser));
    EXPECT_EQ(m_preset.level, 2);
    EXPECT_EQ(Title(), "Loud");

    TLevelConfig other(9);
    other.SetIdentity("Other", other.GetRelativeFolder());
    other.ap_writeFile(nullptr, File("Other.dat"), false, false);
    EXPECT_FALSE(m_box.LoadPresetFile(File("Other.dat"), true, kUserPreset, 0));
    // Four loads fail in this test, yet the cancel signal comes once; the missing file at the
    // start has been shown not to send it.
    EXPECT_EQ(cancelled.count(), 1);
}

TEST_F(PresetBox, SaveWritesTheCurrentFileOrAsksForANameWithoutAskingToReplace)
{
    QSignalSpy saved(&m_box, &TPresetBox::signalSavedPreset);
    m_preset.level = 3;
    m_preset.choice = Store("Taken.dat", 1);
    // Cancel would stop the save if a question about replacing came up. Save still overwrites
    // Taken.dat, since the preset has no file yet and the name alone is asked for.
    m_messages.answer = QMessageBox::Cancel;
    ASSERT_TRUE(m_box.Save());
    EXPECT_EQ(m_preset.asked, 1);
    EXPECT_TRUE(m_messages.texts.isEmpty());
    EXPECT_EQ(TLevelConfig(3).FindMatchingPreset(), "Taken");
    EXPECT_EQ(Title(), "Taken");

    m_preset.level = 4;
    ASSERT_TRUE(m_box.Save());
    // The preset now has a current file, so Save writes to it without asking for a name again.
    EXPECT_EQ(m_preset.asked, 1);
    EXPECT_EQ(TLevelConfig(4).FindMatchingPreset(), "Taken");

    m_preset.level = 5;
    // SaveAs does ask before replacing, and with Cancel the file keeps its 4. The count of two
    // below covers the two calls of Save.
    EXPECT_FALSE(m_box.SaveAs());
    EXPECT_TRUE(m_messages.texts.value(0).contains("This file already exists."));
    EXPECT_EQ(TLevelConfig(4).FindMatchingPreset(), "Taken");
    EXPECT_EQ(saved.count(), 2);

    m_box.fixedTitle = "Output";
    m_box.SetTitle({});
    m_preset.ForgetFile();
    m_messages.answer = QMessageBox::Ok;
    EXPECT_TRUE(m_box.SaveAs());
    // A fixed title such as "Output" is a label and not a preset name, so it is not proposed for
    // the file.
    EXPECT_EQ(m_preset.proposed, "");
}

TEST_F(PresetBox, AnUnchangedFactoryPresetIsNotWrittenAndAChangedOneIsSavedAs)
{
    const TFactoryPresets factory({{"defFactory.dat", 4}, {"Soft.dat", -6}});
    ASSERT_TRUE(m_preset.OpenFile("%factory%/Soft", kLoadByUser, false));
    m_preset.choice = File("Mine.dat");
    // Reports success although nothing is written or asked, because the values still equal the
    // factory file. After the change to 1 the same call needs a name, as a factory file cannot be
    // the target.
    EXPECT_TRUE(m_box.Save());
    EXPECT_EQ(m_preset.asked, 0);
    m_preset.level = 1;
    EXPECT_TRUE(m_box.Save());
    EXPECT_EQ(m_preset.asked, 1);
    EXPECT_TRUE(TFile::Exists(File("Mine.dat")));
}

TEST_F(PresetBox, FactoryRestoreUsesTheHandlerAndTheDefaultMode)
{
    QSignalSpy loaded(&m_box, &TPresetBox::signalLoadedPreset);
    m_preset.level = 9;
    // Without a handler the box resets the preset itself, here from 9 to 0.
    m_box.RestoreFactoryDefaults(&m_preset, kLoadByUser);
    EXPECT_EQ(m_preset.level, 0);
    int mode = -1;
    m_box.setProperty("CanSaveAsDefaut", true);
    m_box.factoryResetHandler = [&mode](int resetMode, TAbstractPreset*) { mode = resetMode; };
    m_box.RestoreFactoryDefaults(&m_preset, kLoadByUser);
    // The handler receives 2 when the property is set. The -1 it started with would reveal a
    // handler that was not called, and the loaded signal is sent in both cases.
    EXPECT_EQ(mode, 2);
    ASSERT_EQ(loaded.count(), 2);
    EXPECT_EQ(loaded.at(1).at(0).value<ETypePreset>(), kFactoryPreset);
}

TEST_F(PresetBox, OwnerEntriesRunAndAnOnlyEntryRunsWithoutAMenu)
{
    QSignalSpy edited(&m_box, &TPresetBox::signalPresetHasBeenEdited);
    int runs = 0;
    // Returning true reports an edit, which leads to signalPresetHasBeenEdited.
    m_box.AddMenuAction([&runs] { return ++runs > 0; });
    EXPECT_EQ(m_box.MenuEntries().front().text, "Edit...");
    EXPECT_FALSE(m_box.MenuEntries().front().icon.isNull());
    // One entry exists, with index 0, so index 1 is out of range: the call returns false and runs
    // nothing.
    EXPECT_FALSE(m_box.ExecuteMenuEntry(1));
    EXPECT_EQ(edited.count(), 0);

    // The two properties remove the box's own entries. With a single entry left,
    // ExecutePopupChoice runs it although no action was chosen.
    m_box.setProperty("ReadPresetOnly", true);
    m_box.setProperty("CanExplorePreset", false);
    ASSERT_TRUE(m_box.BuildPopupMenu());
    m_box.ExecutePopupChoice();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(edited.count(), 1);

    // A stored preset adds a second entry, so the shortcut no longer applies and, with nothing
    // chosen, nothing runs.
    Store("A.dat", 1);
    ASSERT_TRUE(m_box.BuildPopupMenu());
    m_box.ExecutePopupChoice();
    EXPECT_EQ(runs, 1);
}

TEST_F(PresetBox, MenuOffersSavingOnlyForChangedValues)
{
    Store("Live/A.dat", 1);
    ASSERT_TRUE(m_box.LoadPresetFile(File("Live/A.dat"), true, kUserPreset, kLoadByUser));
    ASSERT_TRUE(m_box.BuildPopupMenu());
    // The box's own commands come first and the stored presets last, with the folder Live as a
    // submenu. Save is present but disabled while the values equal the file.
    EXPECT_EQ(MenuTexts(), QStringList({"Save", "Save As...", "-", "Organize Presets...",
                                        "Restore Factory Default Settings", "-", "Live"}));
    EXPECT_FALSE(MenuAction("Save")->isEnabled());
    m_preset.level = 2;
    ASSERT_TRUE(m_box.BuildPopupMenu());
    EXPECT_TRUE(MenuAction("Save")->isEnabled());

    // Builds the menu anew, then loads A.dat again, which replaces the changed 2 with the stored
    // 1.
    Choose("A", "Live");
    EXPECT_EQ(m_preset.level, 1);
}

TEST_F(PresetBox, FactoryPresetsGetASubmenuUnlessThereIsOnlyTheDefault)
{
    {
        // Kept in a block of its own so that this set of factory files is gone before the larger
        // one is set up.
        const TFactoryPresets factory({{"defFactory.dat", 4}});
        ASSERT_TRUE(m_box.BuildPopupMenu());
        EXPECT_TRUE(MenuAction("Restore Factory Default Settings"));
        EXPECT_FALSE(MenuAction("Factory Presets"));
    }
    const TFactoryPresets factory({{"defFactory.dat", 4}, {"Soft.dat", -6}, {"Hard.dat", 6}});
    ASSERT_TRUE(m_box.BuildPopupMenu());
    EXPECT_FALSE(MenuAction("Restore Factory Default Settings"));
    ASSERT_TRUE(MenuAction("Factory Presets"));
    // Default comes first, set apart by a separator; the others are sorted by name, so Hard
    // precedes Soft although it was given later.
    EXPECT_EQ(MenuTexts(MenuAction("Factory Presets")->menu()), QStringList({"Default", "-", "Hard", "Soft"}));

    QSignalSpy loaded(&m_box, &TPresetBox::signalLoadedPreset);
    Choose("Soft", "Factory Presets");
    EXPECT_EQ(m_preset.level, -6);
    EXPECT_EQ(loaded.at(0).at(0).value<ETypePreset>(), kFactoryPreset);
    Choose("Default", "Factory Presets");
    // Default resets the preset to 0 and does not take the 4 from defFactory.dat.
    EXPECT_EQ(m_preset.level, 0);
}

TEST_F(PresetBox, ReceiversAddEntriesAndGetTheirChoicesBack)
{
    QAction* foreign = nullptr;
    QObject::connect(&m_box, &TPresetBox::signalAddMenuOpportunity,
                     [&foreign](TMenu* menu, TPresetBox::EMenuLocation where) {
                         // The signal names the place in the menu, so the receiver must check it
                         // to add its entry in one spot.
                         if (where == TPresetBox::kMenuBeforePresetList) {
                             foreign = menu->addAction("Other");
                             // The number is how the receiver recognises its entry: the choice
                             // comes back with it through signalSelectedForeignPreset2, and the
                             // box loads nothing.
                             foreign->setProperty("_cm_MenuItemId", 200001);
                         }
                     });
    QSignalSpy selected(&m_box, &TPresetBox::signalSelectedForeignPreset2);
    QSignalSpy loaded(&m_box, &TPresetBox::signalLoadedPreset);
    Choose("Other");
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toInt(), 200001);
    EXPECT_EQ(loaded.count(), 0);

    // Clearing the flag keeps the box from adding entries of its own, so Mine stands alone under
    // the usual caption.
    auto only = QObject::connect(&m_box, &TPresetBox::signalStartMenuOpportunity, [](TMenu* menu, bool* more) {
        menu->addAction("Mine");
        *more = false;
    });
    ASSERT_TRUE(m_box.BuildPopupMenu());
    EXPECT_EQ(MenuTexts(), QStringList({"Mine"}));
    EXPECT_EQ(m_box.GetMenuContent().menu->caption.text, "Presets");
    QObject::disconnect(only);
}

TEST_F(PresetBox, TemporaryPresetsKeepTheTitleWhenRestored)
{
    m_box.setProperty("TempPresetsAllowed", true);
    Store("A.dat", 1);
    ASSERT_TRUE(m_box.LoadPresetFile(File("A.dat"), true, kUserPreset, kLoadByUser));
    ASSERT_TRUE(m_box.BuildPopupMenu());
    // Nothing has been stored in slot 2 yet, so it cannot be restored.
    EXPECT_FALSE(MenuAction("#2", MenuAction("Restore")->menu())->isEnabled());

    m_preset.level = 5;
    Choose("#2", "Store Temporarily");
    EXPECT_EQ(Title(), "A *");
    // Puts value and title back to the saved state, so that the restore has something to change.
    // Afterwards the level is 5 again, while the title stays "A" without a star and A.dat is still
    // the current file.
    m_preset.level = 1;
    m_box.SetTitle("A");
    Choose("#2", "Restore");
    EXPECT_EQ(m_preset.level, 5);
    EXPECT_EQ(Title(), "A");
    EXPECT_EQ(m_preset.GetCurrentFile(), File("A.dat"));
}

TEST_F(PresetBox, QuickButtonsAndShortcutsNeedASavedPreset)
{
    TPresetBox::TQuickPresetNames names;
    m_box.quickPresetNames = &names;
    Choose("#3", "Assign to Preset Button");
    EXPECT_TRUE(m_messages.texts.value(0).startsWith("The current preset does not have a name"));
    // Buttons are numbered from 1 and names from 0, so "#3" is names[2]. It stays empty because
    // the preset has no file whose name could be assigned.
    EXPECT_EQ(names[2], "");

    Store("A.dat", 1);
    ASSERT_TRUE(m_box.LoadPresetFile(File("A.dat"), true, kUserPreset, kLoadByUser));
    Choose("#3", "Assign to Preset Button");
    EXPECT_EQ(names[2], "A");

    // Dropping the file leaves the values but no name, and a shortcut needs a name to refer to.
    m_preset.ForgetFile();
    m_box.DefineShortcutForCurrentPreset();
    EXPECT_TRUE(m_messages.texts.contains("You must load or save settings before you can define a shortcut."));
}

TEST_F(PresetBox, AWizardKeepsItsBoxBesideTheButtons)
{
    TWizard wizard;
    wizard.addPage(new QWizardPage);
    auto* box = new TPresetBox(&wizard);
    wizard.resize(500, 400);
    wizard.show();
    // Positions are read once the wizard is visible, since its buttons are laid out by then.
    ASSERT_TRUE(WaitUntil([&] { return wizard.isVisible(); }));
    EXPECT_EQ(box->x(), 10);
    const QAbstractButton* cancel = wizard.button(QWizard::CancelButton);
    // Whether the wizard shows a Cancel button depends on its style. With one, the box sits 3
    // pixels below the button's top; without one, 30 pixels above the lower edge, which is 370 at
    // a height of 400.
    EXPECT_EQ(box->y(), cancel->isVisible() ? cancel->geometry().top() + 3 : wizard.height() - 30);
}

} // namespace
