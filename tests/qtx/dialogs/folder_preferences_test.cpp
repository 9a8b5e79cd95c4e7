/*
 * Checks which folders the preferences dialog lists, which options each row offers and when edits
 * reach the document kinds. The dialog is not handed the fixture's two kinds but finds them
 * itself, so they must exist before it is built. Edits are kept per row inside the dialog, and
 * accept() writes them back to the kinds. The boolean arguments and the context string decide
 * which rows appear.
 */
#include "qtx/application/application.h"
#include "qtx/controls/edits/file_path_edit_box.h"
#include "qtx/controls/numeric/numeric_spin_box.h"
#include "qtx/dialogs/files/folder_preferences.h"
#include "qtx/documents/text_document.h"
#include "support/pictures.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace {

QStringList Items(const QListWidget& list)
{
    QStringList texts;
    for (int row = 0; row < list.count(); ++row)
        texts << list.item(row)->text();
    return texts;
}

/// A kind that opens and saves, and one that only opens.
class FolderPreferences : public testing::Test {
protected:
    FolderPreferences()
    {
        m_saving.lastOpenFolder = TFileName("/tmp/open");
        m_saving.lastSaveFolder = TFileName("/tmp/save");
        m_opening.displayName = "Listing";
        // Places this kind ahead of the text files in the list.
        m_opening.displayOrder = 100;
        // A kind that only opens gets a single row, while the other one gets a row for each of its
        // two folders.
        m_opening.flags.openFolderOnly = true;
    }

    TTextFactory m_saving;
    TTextFactory m_opening{"Listing", kDocBatch + 1, "301"};
};

TEST_F(FolderPreferences, TheCompanionFolderAlone)
{
    TFolderPreferences dialog(nullptr, "---", false, true, false, false);
    dialog.show();
    // With "---" as the context neither of the fixture's kinds is listed, so the companion folder
    // is the only row and becomes the current one.
    EXPECT_EQ(Items(*dialog.m_list), QStringList("Companion Files"));
    EXPECT_EQ(dialog.m_list->currentRow(), 0);
    EXPECT_FALSE(dialog.m_currentPath->isHidden());
    EXPECT_EQ(dialog.m_labelCurrentPath->text(), "Folder");
    for (QWidget* rule : std::initializer_list<QWidget*>{dialog.m_keepLastUsed, dialog.m_changeWithOther,
                                                         dialog.m_useForFileBrowser, dialog.m_mustResetOnOpenApp})
        EXPECT_TRUE(rule->isHidden());
}

TEST_F(FolderPreferences, ListsTheKindsByTheirOrderWithTheirOpenAndSaveFolders)
{
    TApplication& application = *TApplication::GetInstance();
    // The application object is shared by the whole test program, so the count is put back. This
    // can happen right after the constructor, which has built the rows by then.
    const int tempFolders = application.GetTempFolderCount();
    application.SetTempFolderCount(2);
    TFolderPreferences dialog(nullptr, "Batch|Listing", true, false, true, false);
    application.SetTempFolderCount(tempFolders);
    EXPECT_EQ(Items(*dialog.m_list),
              QStringList({"Folder for Temporary Files #1", "Folder for Temporary Files #2", "Cache Folder", "Listing",
                           "Text File - Open Folder", "Text File - Save Folder"}));
    dialog.show();
    // The contexts are separated by "|". The first one wins although the row of the second,
    // "Listing", stands above it at 3.
    EXPECT_EQ(dialog.m_list->currentRow(), 4) << "the first context is selected";
    EXPECT_EQ(dialog.m_changeWithOther->text(), "Change When Save Folder Changes");
    EXPECT_FALSE(dialog.m_changeWithOther->isHidden());
    SavePicture(dialog, "folder_preferences");

    dialog.m_list->setCurrentRow(3);
    // Without a save folder there is no other folder to follow, so the option disappears.
    EXPECT_TRUE(dialog.m_changeWithOther->isHidden());
    EXPECT_EQ(dialog.m_labelCurrentPath->text(), "Current Folder");
    dialog.m_list->setCurrentRow(5);
    // On the save row the option names the open folder, the reverse of row 4.
    EXPECT_EQ(dialog.m_changeWithOther->text(), "Change When Open Folder Changes");
    EXPECT_EQ(dialog.m_currentPath->GetText(), "/tmp/save");
}

TEST_F(FolderPreferences, EditsStayWithTheirRowsAndReachTheKindOnlyWhenAccepted)
{
    {
        TFolderPreferences dialog(nullptr, "Batch", false, false, false, false);
        // Row 0 is the open folder and row 1 the save folder. Going to row 0 and back shows that a
        // row's edit survives while another one is edited in the same field.
        dialog.m_list->setCurrentRow(1);
        dialog.m_currentPath->SetText("/tmp/elsewhere");
        dialog.m_list->setCurrentRow(0);
        dialog.m_currentPath->SetText("/tmp/opened");
        dialog.m_list->setCurrentRow(1);
        EXPECT_EQ(dialog.m_currentPath->GetText(), "/tmp/elsewhere");
        dialog.reject();
    }
    // Rejecting leaves the kind as the fixture set it up.
    EXPECT_EQ(m_saving.lastSaveFolder.ToQString(), "/tmp/save");

    TFolderPreferences dialog(nullptr, "Batch", false, false, false, false);
    dialog.m_list->setCurrentRow(1);
    dialog.m_currentPath->SetText("/tmp/elsewhere");
    // The check box is shared by the rows too; with row 1 current it ends up in the flag for the
    // save folder.
    dialog.m_keepLastUsed->setChecked(true);
    dialog.accept();
    EXPECT_EQ(m_saving.lastSaveFolder.ToQString(), "/tmp/elsewhere");
    EXPECT_TRUE(m_saving.flags.keepLastSaveFolder);
    EXPECT_EQ(m_saving.lastOpenFolder.ToQString(), "/tmp/open");
}

TEST_F(FolderPreferences, WithoutTheCacheItsFieldsAreDisabled)
{
    TFolderPreferences dialog(nullptr, "---", false, false, true, false);
    dialog.show();
    EXPECT_EQ(dialog.m_stackedWidget->currentWidget(), dialog.m_cachePage);
    // setChecked() does not emit clicked(), so the handler is called by hand to start with the
    // cache switched on. The click() below then takes the same way as a user's click.
    dialog.m_useCache->setChecked(true);
    dialog._UseCacheFolder();
    EXPECT_TRUE(dialog.m_cacheDelay->isEnabled());
    dialog.m_useCache->click();
    EXPECT_FALSE(dialog.m_currentPath->isEnabled());
    EXPECT_FALSE(dialog.m_cacheDelay->isEnabled());
    EXPECT_FALSE(dialog.m_labCacheDelay->isEnabled());
}

} // namespace
