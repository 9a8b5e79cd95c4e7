/*
 * Covers the dialogs for adding a folder's files, picking a list item, confirming files to create
 * and showing text, along with the helper that turns file types into patterns. Answers are queued
 * before each modal call and can inspect the dialog while it is open. Results come back as return
 * values or, for the folder dialog, through pointers to the caller's variables.
 */
#include "base/file_names/file_name_list.h"
#include "qtx/controls/edits/file_path_edit_box.h"
#include "qtx/dialogs/selection/list_dialogs.h"
#include "support/framework/modal_answers.h"
#include "support/pictures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

TEST(AddFilesInFolder, FileTypesBecomePatterns)
{
    // Commas separate the types and blanks around them are dropped. An empty entry is not skipped
    // but becomes "*.", so "wav,,aif" gives three patterns.
    for (const auto& [type, pattern] : std::vector<std::pair<QString, QString>>{
             {"mp3", "*.mp3"}, {"wav, aif", "*.wav|*.aif"}, {"wav,,aif", "*.wav|*.|*.aif"}})
        EXPECT_EQ(FileTypeToPattern(type), pattern) << qPrintable(type);
}

TEST(AddFilesInFolder, WritesTheCallersVariablesWhenAccepted)
{
    TFileName folder("/tmp/music/");
    bool subFolders = false;
    QString fileType = "WAV";
    QString pattern;
    // The dialog writes through these addresses when accepted, so the variables have to live until
    // Exec() returns.
    TAddFilesInFolderDialog dialog(nullptr, &folder, &subFolders, {"mp3", "wav", "flac, ogg"}, &fileType, &pattern);
    EXPECT_EQ(dialog.m_folderName->GetText(), "/tmp/music");
    // The stored type "WAV" finds the entry "wav", so upper and lower case do not matter.
    EXPECT_EQ(dialog.m_extensionCombo->currentText(), "wav");
    EXPECT_FALSE(dialog.m_subFolders->isChecked());

    TModalAnswers user;
    user.Then<TAddFilesInFolderDialog>([](TAddFilesInFolderDialog& shown) {
        SavePicture(shown, "add_files_in_folder");
        shown.m_folderName->SetText("/tmp/other");
        shown.m_subFolders->setChecked(true);
        shown.m_extensionCombo->setCurrentIndex(2);
        shown.accept();
    });
    ASSERT_EQ(dialog.Exec(), QDialog::Accepted);
    EXPECT_EQ(folder.ToQString(), "/tmp/other");
    EXPECT_TRUE(subFolders);
    // The type keeps the text of the list entry; the pattern is its converted form.
    EXPECT_EQ(fileType, "flac, ogg");
    EXPECT_EQ(pattern, "*.flac|*.ogg");
}

TEST(PickupList, ReturnsTheCurrentRowOnOkOnly)
{
    TModalAnswers user;
    user.Then<TPickupListDialog>([](TPickupListDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Markers");
        EXPECT_EQ(dialog.m_label->text(), "Pick one");
        dialog.m_items->setCurrentRow(2);
        SavePicture(dialog, "pickup_list");
        dialog.accept();
    });
    user.Then<TPickupListDialog>([](TPickupListDialog& dialog) {
        EXPECT_EQ(dialog.m_label->text(), "Select one item in the list");
        EXPECT_EQ(dialog.m_items->currentRow(), 1);
        dialog.reject();
    });
    // A start row of -1 leaves the choice to the user. The second call starts on row 1 but returns
    // -1, because a cancelled dialog does not report its current row.
    EXPECT_EQ(PickupListItem(nullptr, "Markers", {"a", "b", "c"}, -1, "Pick one"), 2);
    EXPECT_EQ(PickupListItem(nullptr, "", {"a", "b", "c"}, 1, ""), -1);
}

TEST(ConfirmFiles, ListsTheFilesOrReportsADuplicate)
{
    TFileNameList one;
    one.Append(TFileName("/tmp/a.wav"));
    // No answer is queued yet: a single file passes without a question when the last argument is
    // false.
    EXPECT_TRUE(ConfirmFilesToCreate(nullptr, one, false));

    TFileNameList files;
    // Out of order on purpose, since the dialog is expected to list the files sorted, one on each
    // line.
    for (const char* name : {"/tmp/c.wav", "/tmp/a.wav", "/tmp/b.wav"})
        files.Append(TFileName(name));
    TModalAnswers user;
    user.Then<TConfirmFileListDialog>([](TConfirmFileListDialog& dialog) {
        EXPECT_EQ(dialog.m_fileList->toPlainText(), "/tmp/a.wav\n/tmp/b.wav\n/tmp/c.wav\n");
        EXPECT_EQ(dialog.property("_cm_NameForScript").toString(), "ConfirmFileList");
        dialog.accept();
    });
    // Three different files are asked about in a list dialog, and accepting it gives true.
    EXPECT_TRUE(ConfirmFilesToCreate(nullptr, files, true));

    files.Append(TFileName("/tmp/a.wav"));
    // The duplicate brings up a message box instead of the list. Its OK button merely closes it,
    // so the result is still false.
    user.Click(QMessageBox::Ok);
    EXPECT_FALSE(ConfirmFilesToCreate(nullptr, files, false));
    EXPECT_TRUE(user.Texts().last().contains("present more than once")) << qPrintable(user.Texts().last());
    EXPECT_TRUE(user.Texts().last().contains("/tmp/a.wav"));
}

TEST(DisplayText, ShowsMarkupOrPlainText)
{
    TModalAnswers user;
    user.Then<TTextDisplayDialog>([](TTextDisplayDialog& dialog) {
        EXPECT_EQ(dialog.m_text->toPlainText(), "bold");
        dialog.reject();
    });
    user.Then<TTextDisplayDialog>([](TTextDisplayDialog& dialog) {
        EXPECT_EQ(dialog.m_text->toPlainText(), "<b>bold</b>");
        dialog.reject();
    });
    // The same string is shown twice: as markup the tags turn into formatting, as plain text they
    // stay visible.
    DisplayText(nullptr, "<b>bold</b>", true);
    DisplayText(nullptr, "<b>bold</b>", false);
}

} // namespace
