/*
 * Tests the startup dialog on two levels. StartupDialogTest prepares a template folder and recent
 * files, lets CollectItems() sort them into groups, and checks the groups, their order and the
 * models without a window. StartupDialogWindow shows the dialog over a TStartupSetup and checks
 * that selecting a row writes into that setup at once, before OK is pressed. The item models show
 * the group that the global CurrentGroupIndex() points to, so code that switches it must put it
 * back. The tests empty the wave template folder, so its contents do not survive a run.
 */
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_types.h"
#include "qtx/documents/template_helper.h"
#include "qtx/windows/startup_setup.h"
#include "shell/startup/startup_dialog.h"
#include "shell/startup/startup_dialog_items.h"
#include "support/environment.h"
#include "support/waiting.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace StartupDialog;

namespace {

class StartupDialogTest : public testing::Test {
protected:
    // Starts from a folder that holds just four empty files, since the groups are formed from the
    // file names. The names give one plain template, one for each special prefix, and "podcast
    // low.aft", whose small letter must keep it out of the podcast group. The current group is
    // reset because it is global and outlives a test.
    void SetUp() override
    {
        m_manager = TDocManager::GetInstance();
        ASSERT_NE(m_manager, nullptr);
        m_waves = m_manager->GetFactory(kDocWave);
        ASSERT_NE(m_waves, nullptr);
        m_templates = TTemplateHelper::TemplateFolder(*m_waves).ToQString();
        QDir(m_templates).removeRecursively();
        QDir().mkpath(m_templates);
        for (const char* name : {"Broadcast.aft", "Podcast Show.aft", "Music Album.aft", "podcast low.aft"})
            QFile(m_templates + '/' + name).open(QIODevice::WriteOnly);
        CurrentGroupIndex() = kRecentGroup;
    }

    void TearDown() override { QDir(m_templates).removeRecursively(); }

    /// Adds a recent audio file of that name in a folder "Audio" of the scratch folder.
    QString AddRecentFile(const QString& name)
    {
        // The file really exists in the scratch folder but holds only four bytes. The history
        // belongs to the shared document manager and is not cleared by this fixture, so the
        // current time is passed to make this the newest entry.
        const QString path = m_folder.Write("Audio/" + name, "RIFF");
        m_manager->GetHistorian().addRecentFile(TWString(path), "Wave", QDateTime::currentDateTime(), {},
                                                TFileHistorian::EContext::ClosingFile);
        return path;
    }

    // Reads a group as the list would show it. The model has no group argument, so the group's
    // index is found by address, made current for the reading and then restored. Pass a reference
    // obtained from Group(): a copy would match no address, and the texts of the current group
    // would come back instead.
    static QStringList Texts(const TItemGroup& group)
    {
        QStringList texts;
        const int saved = CurrentGroupIndex();
        for (int g = 0; g < kGroupCount; ++g)
            if (&Group(g) == &group)
                CurrentGroupIndex() = g;
        // Declared before the model, which is given its address and so must be destroyed first.
        QListView list;
        TStartupDialogItemModel model(&list);
        for (int row = 0; row < model.rowCount(); ++row)
            texts << model.data(model.index(row, 0), Qt::DisplayRole).toString();
        CurrentGroupIndex() = saved;
        return texts;
    }

    TDocManager* m_manager = nullptr;
    TDocFactory* m_waves = nullptr;
    QString m_templates;
    TScratchFolder m_folder;
};

TEST_F(StartupDialogTest, TheGroupsHoldTheRecentFilesAndTheTemplatesInTheirOrder)
{
    const QString take = AddRecentFile("take.wav");
    CollectItems(false);

    const TItemGroup& recent = Group(kRecentGroup);
    ASSERT_GE(recent.size(), 2u);
    // Row 0 is the entry for the files used last; real files start at row 1.
    EXPECT_EQ(recent[0], TItemProperties::LastFilesItem());
    EXPECT_EQ(recent[1].key, take);
    EXPECT_EQ(recent[1].operationCode, int(EStartupOpcode::OpenFiles));
    EXPECT_EQ(Texts(recent)[1], "take\n(" + QDir::toNativeSeparators(m_folder.Path("Audio")) + ")");

    // Without a default project template the group offers the empty project in its place; the templates whose
    // names begin with "Podcast " or "Music " (in that case) are kept apart and not shown.
    EXPECT_EQ(Texts(Group(kTemplateGroup)),
              QStringList({"Create Empty Window", "(Default Project)", "Broadcast", "podcast low"}));
    EXPECT_EQ(Texts(Group(kPodcastGroup)), QStringList({"Podcast Show"}));
    EXPECT_EQ(Texts(Group(kMusicGroup)), QStringList({"Music Album"}));
    // Index 2 is "Broadcast", the first real template after the two fixed entries.
    EXPECT_EQ(Group(kTemplateGroup)[2].operationCode, int(EStartupOpcode::NewDocument));

    // With true, the row after the first holds the empty-files item instead of a recent file.
    CollectItems(true);
    EXPECT_EQ(Group(kRecentGroup)[1], TItemProperties::EmptyFilesItem());
}

TEST_F(StartupDialogTest, ItemsWriteTheirChoiceIntoTheSetup)
{
    TStartupSetup setup;
    // The apply member is handed the item as an argument, so the same item appears twice. This one
    // gives an empty project without a factory, yet its special key is still passed on as the only
    // file.
    TItemProperties::NoUserDefaultItem().apply(TItemProperties::NoUserDefaultItem(), &setup);
    EXPECT_EQ(setup.opcode, EStartupOpcode::EmptyProject);
    EXPECT_TRUE(setup.factoryKey.isEmpty());
    ASSERT_EQ(setup.files.size(), 1u);
    EXPECT_EQ(setup.files[0].ToQString(), ":-k-EMPTY-FILES-:");

    TItemProperties file;
    file.key = "/audio/a.wav";
    file.documentKind = kDocWave;
    file.operationCode = int(EStartupOpcode::OpenFiles);
    // Set to true first, so that the check below proves that applying the item clears it.
    setup.showBackstage = true;
    file.apply(file, &setup);
    EXPECT_EQ(setup.opcode, EStartupOpcode::OpenFiles);
    EXPECT_EQ(setup.factoryKey, "Wave");
    EXPECT_FALSE(setup.showBackstage);
    // A null setup must be accepted; the call only has to return.
    TItemProperties::ApplyToSetup(file, nullptr);
}

TEST_F(StartupDialogTest, TemplatesSortByKindThenByTheProductsOrder)
{
    // All items share one key, so only the kind and the operation code can decide the order.
    const auto item = [](int kind, int code) {
        TItemProperties made;
        made.key = "/t/x.aft";
        made.documentKind = kind;
        made.operationCode = code;
        return made;
    };
    const int create = int(EStartupOpcode::NewDocument);
    EXPECT_TRUE(ItemLess(item(kDocProject, int(EStartupOpcode::DefaultProject)), item(kDocProject, create)));
    EXPECT_TRUE(ItemLess(item(kDocProject, create), item(kDocAudioMontage, create)));
    EXPECT_TRUE(ItemLess(item(kDocAudioMontage, create), item(kDocBatch, create)));
    EXPECT_TRUE(ItemLess(item(kDocPodcast, create), item(kDocWave, create)));
    // An item is not less than an equal one, as sorting with a strict ordering requires.
    EXPECT_FALSE(ItemLess(item(kDocWave, create), item(kDocWave, create)));
}

TEST_F(StartupDialogTest, TheKindFilterKeepsTheMarkerItems)
{
    AddRecentFile("take.wav");
    CollectItems(false);
    QListView list;
    TStartupDialogItemModel model(&list);
    TStartupDialogItemFilterModel filter;
    filter.setSourceModel(&model);
    EXPECT_EQ(filter.rowCount(), int(Group(kRecentGroup).size()));
    // The recent file is a wave and drops out; the entry for the files used last remains whatever
    // the mask.
    filter.SetKindMask(kDocAudioMontage);
    EXPECT_EQ(filter.rowCount(), 1);
    // -1 has all bits set, so it lets every kind through again.
    filter.SetKindMask(-1);
    // Unlike the kind mask, the text filter also applies to the entry for the files used last,
    // whose text does not contain "audio". One row is left, matched through its folder "Audio"
    // once case is ignored.
    filter.setFilterFixedString("audio");
    filter.setFilterCaseSensitivity(Qt::CaseInsensitive);
    // The folder line is part of the text.
    EXPECT_EQ(filter.rowCount(), 1);
    EXPECT_TRUE(filter.index(0, 0).data().toString().startsWith("take"));
}

// Adds a visible dialog to the prepared groups and keeps pointers to the child widgets that the
// tests operate.
class StartupDialogWindow : public StartupDialogTest {
protected:
    // The stored code goes into the setup before the dialog is built on it. The dialog finishes
    // its preparation later, and the OK button losing its plain "OK" text is the sign to wait for.
    // A failed assertion in here only leaves this helper, not the test that called it.
    void Show(EStartupOpcode stored)
    {
        m_setup.opcode = stored;
        m_dialog = std::make_unique<TStartupDialog>(&m_setup, nullptr);
        m_dialog->show();
        m_list = m_dialog->findChild<QListView*>("m_listView");
        ASSERT_NE(m_list, nullptr);
        m_ok = m_dialog->findChild<QDialogButtonBox*>("m_buttonBox")->button(QDialogButtonBox::Ok);
        m_useAsDefault = m_dialog->findChild<QCheckBox*>("m_dontShowMessageAgain");
        ASSERT_TRUE(WaitUntil([this] { return m_ok->text() != "OK"; }));
    }

    QLineEdit* Filter() const { return m_dialog->findChild<QLineEdit*>(); }
    // The Select flag adds to an existing selection, so the old one is cleared first. The dialog
    // therefore passes through a moment with nothing selected.
    void SelectRow(int row)
    {
        m_list->selectionModel()->clearSelection();
        m_list->selectionModel()->select(m_list->model()->index(row, 0), QItemSelectionModel::Select);
    }

    // Declared before the dialog, which works on its address, so that it is destroyed after it.
    TStartupSetup m_setup;
    std::unique_ptr<TStartupDialog> m_dialog;
    QListView* m_list = nullptr;
    QPushButton* m_ok = nullptr;
    QCheckBox* m_useAsDefault = nullptr;
};

TEST_F(StartupDialogWindow, TheStoredChoiceOfTheLastDocumentsIsSelectedAgain)
{
    Show(EStartupOpcode::Ask);
    ASSERT_TRUE(WaitUntil([this] { return m_list->selectionModel()->hasSelection(); }));
    EXPECT_EQ(m_list->selectionModel()->selectedIndexes().first().data().toString(), "Recently Used Files");
    EXPECT_EQ(m_ok->text(), "Open");
    EXPECT_TRUE(m_useAsDefault->isEnabled());
    // Selecting the first entry writes Ask back, so the stored code stays as it was.
    EXPECT_EQ(m_setup.opcode, EStartupOpcode::Ask);
}

TEST_F(StartupDialogWindow, AMissingDefaultProjectBecomesAnEmptyWindow)
{
    Show(EStartupOpcode::DefaultProject);
    ASSERT_TRUE(WaitUntil([this] { return m_list->selectionModel()->hasSelection(); }));
    EXPECT_EQ(m_list->selectionModel()->selectedIndexes().first().data().toString(), "(Default Project)");
    // The template folder holds no default project, so the entry stays selected but the stored
    // code is replaced by the one for an empty window.
    EXPECT_EQ(m_setup.opcode, EStartupOpcode::EmptyProject);
    EXPECT_FALSE(m_useAsDefault->isEnabled());
    EXPECT_EQ(m_ok->text(), "Create");

    // A template cannot be repeated from the stored code alone; an empty window can.
    m_useAsDefault->setChecked(true);
    SelectRow(2);
    EXPECT_EQ(m_setup.opcode, EStartupOpcode::NewDocument);
    EXPECT_EQ(m_setup.factoryKey, "Wave");
    EXPECT_FALSE(m_useAsDefault->isEnabled());
    // The box is unticked as well as disabled, so a tick made for another entry cannot carry over
    // to the template.
    EXPECT_FALSE(m_useAsDefault->isChecked());
    // Row 0 writes the same code as "(Default Project)" did, yet here the box is enabled. The code
    // alone therefore does not decide whether a choice can become the default.
    SelectRow(0);
    EXPECT_EQ(m_setup.opcode, EStartupOpcode::EmptyProject);
    EXPECT_TRUE(m_useAsDefault->isEnabled());
    EXPECT_EQ(m_ok->text(), "Create Empty");
}

TEST_F(StartupDialogWindow, TheTextFilterSelectsTheFirstMatchAndArrowDownMovesIntoTheList)
{
    AddRecentFile("take.wav");
    Show(EStartupOpcode::EmptyProject);
    // A stored empty window selects no row; the button alone shows what will happen.
    EXPECT_FALSE(m_list->selectionModel()->hasSelection());
    EXPECT_EQ(m_ok->text(), "Create Empty");

    // Sends real key events, so the text passes through the same path as typing. The first match
    // is selected and written into the setup without a click.
    QTest::keyClicks(Filter(), "take");
    ASSERT_EQ(m_list->selectionModel()->selectedIndexes().size(), 1);
    EXPECT_EQ(m_setup.opcode, EStartupOpcode::OpenFiles);
    EXPECT_EQ(m_ok->text(), "Open");
    // Removing the filter also removes the selection it made, and the dialog falls back to the
    // empty window.
    Filter()->clear();
    EXPECT_FALSE(m_list->selectionModel()->hasSelection());
    EXPECT_EQ(m_ok->text(), "Create Empty");

    QTest::keyClick(Filter(), Qt::Key_Down);
    ASSERT_EQ(m_list->selectionModel()->selectedIndexes().size(), 1);
    EXPECT_EQ(m_list->selectionModel()->selectedIndexes().first().row(), 0);
    m_dialog->activateWindow();
    // Focus can only be expected while the window is active. Some desktops refuse the activation,
    // so an inactive window also passes.
    EXPECT_TRUE(WaitUntil([this] { return m_list->hasFocus() || !m_dialog->isActiveWindow(); }));
    // From the last row, arrow down neither stays nor wraps to the top; it clears the selection.
    SelectRow(m_list->model()->rowCount() - 1);
    QTest::keyClick(Filter(), Qt::Key_Down);
    EXPECT_FALSE(m_list->selectionModel()->hasSelection());
}

TEST_F(StartupDialogWindow, EscapeCancelsWhateverWasSelected)
{
    Show(EStartupOpcode::Ask);
    bool useAsDefault = false;
    bool cancelled = false;
    // Run() opens its own dialog and blocks until it is closed. The timer is therefore queued
    // beforehand and fires inside that dialog's event loop, where it rejects the active modal
    // dialog.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    TStartupSetup setup;
    TStartupDialog::Run(setup, nullptr, useAsDefault, cancelled);
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(useAsDefault);
}

} // namespace
