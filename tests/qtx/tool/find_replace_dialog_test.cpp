/*
 * Runs the find and replace dialog twice on one settings object, cancelling first and accepting
 * second, and checks that typed text and the clicked check box reach that object only on
 * acceptance.
 */
#include "qtx/tool/find/find_replace_dialog.h"
#include "support/framework/modal_answers.h"
#include "support/pictures.h"
#include "support/printers.h"

#include <gtest/gtest.h>

TEST(FindReplaceDialog, OnlyAcceptingChangesTheSettings)
{
    TFindReplaceSettings settings = {"Find and Replace", "take", "mix"};
    // Cancel has to come first because both rounds share the settings. After the Ok round they
    // hold "master" and a set matchCase, so a later Cancel round could no longer find "take mix".
    for (const auto button : {QDialogButtonBox::Cancel, QDialogButtonBox::Ok}) {
        TModalAnswers user;
        user.Then<TFindReplaceDialog>([button](TFindReplaceDialog& dialog) {
            EXPECT_EQ(dialog.minimumHeight(), dialog.maximumHeight());
            EXPECT_EQ(FindStandardButton(dialog, QDialogButtonBox::Ok)->text(), "Replace All");
            Child<QLineEdit>(dialog, "m_replace").setText("master");
            Child<QCheckBox>(dialog, "m_matchCase").click();
            SavePicture(dialog, "find_replace_dialog");
            FindStandardButton(dialog, button)->click();
        });
        const bool accepted = TFindReplaceDialog(nullptr, &settings).Exec() == QDialog::Accepted;
        EXPECT_EQ(accepted, button == QDialogButtonBox::Ok);
        EXPECT_EQ(settings.findText + ' ' + settings.replacement, accepted ? "take master" : "take mix");
        EXPECT_EQ(settings.matchCase, accepted);
    }
}
