/*
 * Covers renaming and deleting a document's file through their dialogs. The extension box is first
 * filled directly for known, unknown and absent extensions. The rename test then scripts a whole
 * dialog, from typed name to resulting path, and opens a second one to see the folder choice
 * carried over in global variables. The last test cancels a deletion and looks for the file on
 * disk.
 */
#include "base/files/file.h"
#include "qtx/controls/edits/file_path_edit_box.h"
#include "qtx/documents/dialogs/rename_dialog.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/text_document.h"
#include "support/environment.h"
#include "support/framework/modal_answers.h"
#include "support/pictures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

class RenameDialog : public testing::Test {
protected:
    TRef<TDocument> Open(const QString& name)
    {
        return TDocManager::GetInstance()->OpenFile(nullptr, TFileName(m_folder.Write(name, "text")),
                                                    TDocViewPlacement::Ordinary(), 0);
    }
    static QStringList Items(const QComboBox& box)
    {
        QStringList items;
        for (int i = 0; i < box.count(); ++i)
            items << box.itemText(i);
        return items;
    }

    TScratchFolder m_folder;
    TTextFactory m_factory;
};

TEST_F(RenameDialog, TheExtensionBoxOffersThreeCasesAndKeepsAnUnknownExtension)
{
    const TRef<TDocument> upper = Open("take.TXT");
    ASSERT_TRUE(upper);
    QComboBox box;
    // The three spellings come from the known extension txt, and the one matching the file's own
    // case is selected, here TXT.
    TRenameDialog::FillExtensionBox(*upper, box, true);
    EXPECT_EQ(Items(box), (QStringList{"txt", "Txt", "TXT"}));
    EXPECT_EQ(box.currentText(), "TXT");
    EXPECT_TRUE(box.isEnabled());

    const TRef<TDocument> other = m_factory.OpenDocument(nullptr, TFileName(m_folder.Write("take.xyz", "x")), nullptr,
                                                         false, 0, false, nullptr, nullptr, false);
    ASSERT_TRUE(other);
    // The same box is refilled without being cleared by the test, so filling must replace the old
    // items. The unknown xyz is added as a fourth item, whose data is 3, counting from zero.
    TRenameDialog::FillExtensionBox(*other, box, true);
    EXPECT_EQ(Items(box), (QStringList{"txt", "Txt", "TXT", "xyz"}));
    EXPECT_EQ(box.currentText(), "xyz");
    EXPECT_EQ(box.currentData().toInt(), 3);

    const TRef<TDocument> untitled = m_factory.NewDocument(nullptr, nullptr, false, 0);
    // An untitled document has no file name to take an extension from, so the box ends up empty
    // and disabled.
    TRenameDialog::FillExtensionBox(*untitled, box, true);
    EXPECT_EQ(box.count(), 0);
    EXPECT_FALSE(box.isEnabled());
}

TEST_F(RenameDialog, AcceptingMakesTheNameFromTheBoxesAndRemembersTheFolderChoice)
{
    const TRef<TDocument> document = Open("take.txt");
    // These globals carry the folder choice from one dialog to the next, so they are reset to keep
    // an earlier rename from deciding what this dialog starts with.
    gRenameChangeFolder = gRenameKeepDefault = false;
    gRenameDefaultFolder = TFileName();
    TRenameOptions options;
    options.extraOptionCaption = u"Rename Related Clips as File Name";
    TModalAnswers user;
    const QString elsewhere = m_folder.Path("moved");
    TFile::CreateFolder(TFileName(elsewhere), false);
    // Runs while RunRenameDialog is blocking, so the locals captured by reference are still alive.
    user.Then<TRenameDialog>([&](TRenameDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Rename File");
        EXPECT_EQ(Child<QLineEdit>(dialog, "m_renNewName").text(), "take");
        EXPECT_TRUE(Child<QCheckBox>(dialog, "m_renExtraOption1").isVisibleTo(&dialog));
        EXPECT_FALSE(Child<TFolderNameEditBox>(dialog, "m_renNewPath").isEnabled());
        SavePicture(dialog, "rename_dialog");
        // The blanks are trimmed, the typed .txt is taken off and item 1 of the box, Txt, is put
        // on, which gives final.Txt rather than final.txt.Txt.
        Child<QLineEdit>(dialog, "m_renNewName").setText("  final.txt ");
        Child<QComboBox>(dialog, "m_renNewExt").setCurrentIndex(1);
        // The folder box stays disabled until this is ticked, so the tick comes before the new
        // path is set.
        Child<QCheckBox>(dialog, "m_renCanNewPath").setChecked(true);
        EXPECT_TRUE(Child<TFolderNameEditBox>(dialog, "m_renNewPath").isEnabled());
        Child<QCheckBox>(dialog, "m_renDefNewPath").setChecked(true);
        Child<TFolderNameEditBox>(dialog, "m_renNewPath").SetFolderPath(TFileName(elsewhere));
        Child<QCheckBox>(dialog, "m_renExtraOption1").setChecked(true);
        dialog.accept();
        // Changed and Result are read after accept but inside the handler, while the dialog object
        // still exists.
        EXPECT_TRUE(dialog.Changed());
        EXPECT_EQ(dialog.Result().GetFileName().ToQString(), "final.Txt") << "a typed known extension is replaced";
        EXPECT_EQ(dialog.Result().GetParent().ToQString(), TFileName(elsewhere).ToQString());
    });
    RunRenameDialog(nullptr, *document, options);
    EXPECT_TRUE(options.extraOptionState);
    EXPECT_TRUE(gRenameKeepDefault);
    EXPECT_EQ(gRenameDefaultFolder.ToQString(), TFileName(elsewhere).ToQString());

    // The next dialog starts in the kept folder; cancelling it changes nothing.
    const TRef<TDocument> next = Open("next.txt");
    user.Then<TRenameDialog>([&](TRenameDialog& dialog) {
        // Both ticks come from the globals stored by the first dialog, as this one was given fresh
        // options and another document.
        EXPECT_TRUE(Child<QCheckBox>(dialog, "m_renCanNewPath").isChecked());
        EXPECT_TRUE(Child<QCheckBox>(dialog, "m_renDefNewPath").isChecked());
        EXPECT_EQ(TFileName(Child<TFolderNameEditBox>(dialog, "m_renNewPath").GetFilePath()).ToQString(),
                  TFileName(elsewhere).ToQString());
        dialog.reject();
    });
    TRenameOptions plain;
    EXPECT_FALSE(RunRenameDialog(nullptr, *next, plain));
    EXPECT_TRUE(gRenameKeepDefault);
}

TEST_F(RenameDialog, DeletingAsksFirstAndACancelKeepsTheFile)
{
    const TRef<TDocument> document = Open("doomed.txt");
    TModalAnswers user;
    // Cancel is queued before the question appears. The recorded text then proves that the file
    // survived because the user was asked, not because deletion was never attempted.
    user.Click(QMessageBox::Cancel);
    EXPECT_FALSE(ConfirmAndDeleteDocumentFile(nullptr, *document));
    ASSERT_EQ(user.Texts().size(), 1);
    EXPECT_TRUE(user.Texts()[0].startsWith("Are you sure you want to delete this file?"));
    EXPECT_TRUE(TFile::Exists(TFileName(m_folder.Path("doomed.txt"))));
}

} // namespace
