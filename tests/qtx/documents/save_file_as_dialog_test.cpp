/*
 * Drives the save-as dialog without a user: the tests fill its folder and title boxes directly and
 * read back the composed file name, the copy box and the options it was given. The options object
 * is both input and output, since its mode sets up the copy box and accepting the dialog writes
 * the chosen mode back. Files and folders are kept inside a scratch folder.
 */
#include "base/file_names/file_name.h"
#include "qtx/controls/edits/file_path_edit_box.h"
#include "qtx/controls/edits/line_edit.h"
#include "qtx/documents/dialogs/save_file_as_dialog.h"
#include "support/environment.h"
#include "support/pictures.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

TEST(SaveFileAsDialog, TheExtensionIsAddedUnlessTheNameHasIt)
{
    const TScratchFolder folder;
    TFileSelector selector;
    TSaveAsOptions options;
    TSaveFileAsDialog dialog(selector, "Text", "wav", &options, false);
    dialog.m_folderName->SetFolderPath(TFileName(folder.Path()));
    // The title is trimmed first, and only the dialog's own extension counts as present:
    // "take.mp3" still becomes "take.mp3.wav".
    const std::pair<QString, QString> rows[] = {
        {"take", "take.wav"}, {"take.wav", "take.wav"}, {"take.mp3", "take.mp3.wav"}, {"  take  ", "take.wav"}};
    for (const auto& [typed, expected] : rows) {
        dialog.m_fileTitle->GetLineEdit()->setText(typed);
        EXPECT_EQ(dialog.ComposeFileName(), TFileName(folder.Path(expected))) << typed.toStdString();
    }
    // With an empty extension nothing is appended, so "notes.txt" stays as typed.
    TSaveFileAsDialog plain(selector, "Text", "", &options, false);
    plain.m_folderName->SetFolderPath(TFileName(folder.Path()));
    plain.m_fileTitle->GetLineEdit()->setText("notes.txt");
    EXPECT_EQ(plain.ComposeFileName(), TFileName(folder.Path("notes.txt")));
}

TEST(SaveFileAsDialog, SaveCopyIsOfferedForASaveAsAndForcedForACopy)
{
    const TScratchFolder folder;
    TFileSelector selector;
    struct TRow {
        int mode;
        bool allowCopy;
        bool visible;
        bool checked;
        bool enabled;
    };
    // Mode 4 shows the box ticked and locked; mode 2 leaves the choice open, but only where a copy
    // is allowed.
    const TRow rows[] = {{2, true, true, false, true},
                         {4, true, true, true, false},
                         {2, false, false, false, true},
                         {1, true, false, false, true}};
    for (const TRow& row : rows) {
        TSaveAsOptions options{row.mode, {}};
        TSaveFileAsDialog dialog(selector, "Text", "txt", &options, row.allowCopy);
        // The dialog has not been shown here, so isVisible() would be false in each row;
        // isVisibleTo() asks whether the box would appear along with it.
        EXPECT_EQ(dialog.m_saveCopy->isVisibleTo(&dialog), row.visible) << row.mode;
        EXPECT_EQ(dialog.m_saveCopy->isChecked(), row.checked) << row.mode;
        EXPECT_EQ(dialog.m_saveCopy->isEnabled(), row.enabled) << row.mode;
    }

    // Ticking the box and accepting asks for a copy; a folder that is missing is made.
    TSaveAsOptions options{2, {}};
    TSaveFileAsDialog dialog(selector, "Text", "txt", &options, true);
    EXPECT_EQ(dialog.windowTitle(), "Save Text as");
    dialog.m_folderName->SetFolderPath(TFileName(folder.Path("new")));
    dialog.m_fileTitle->GetLineEdit()->setText("notes");
    dialog.m_saveCopy->setChecked(true);
    SavePicture(dialog, "save_file_as_dialog");
    dialog.done(QDialog::Accepted);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The ticked box turned the incoming mode 2 into 4.
    EXPECT_EQ(options.mode, 4);
    EXPECT_TRUE(QDir(folder.Path("new")).exists());
}

} // namespace
