/*
 * Fills in, cancels and answers small modal dialogs for text input and messages. The static
 * functions block until their dialog closes, so each test first queues what the user will do; the
 * answers are used up in the order in which the dialogs appear. Results come back as return values
 * and through the ok pointer.
 */
#include "qtx/controls/edits/min_max_line_edit.h"
#include "qtx/dialogs/input_dialog.h"
#include "support/framework/modal_answers.h"
#include "support/pictures.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Returns the inner line edits in the order findChildren() lists them, which the test relies on to
// address the fields by index.
std::vector<QLineEdit*> Fields(QDialog& dialog)
{
    std::vector<QLineEdit*> fields;
    for (TMinMaxLineEdit* edit : dialog.findChildren<TMinMaxLineEdit*>())
        fields.push_back(edit->Form().m_lineEdit);
    return fields;
}

TEST(InputDialog, OkWaitsForEveryFieldAndLabelsShareAKey)
{
    TModalAnswers user;
    user.Then<TInputDialog>([](TInputDialog& dialog) {
        QPushButton* ok = FindStandardButton(dialog, QDialogButtonBox::Ok);
        const std::vector<QLineEdit*> fields = Fields(dialog);
        // A failed ASSERT leaves only this lambda, not the test around it.
        ASSERT_EQ(fields.size(), 3U);
        EXPECT_FALSE(ok->isEnabled());
        fields[0]->setText("user");
        fields[1]->setText("first");
        EXPECT_FALSE(ok->isEnabled());
        fields[2]->setText("second");
        EXPECT_TRUE(ok->isEnabled());
        // Emptying one field disables the button again, even though it was enabled before.
        fields[1]->clear();
        EXPECT_FALSE(ok->isEnabled());
        fields[1]->setText("first");
        SavePicture(dialog, "input_dialog");
        ok->click();
    });
    bool ok = false;
    const QHash<QString, QString> texts =
        TInputDialog::GetTexts(nullptr, "Account", "Enter your <a href=\"https://example.org\">account</a> data.",
                               {{"user", "User ID"}, {"token", "Token"}, {"other", "Token"}}, &ok);
    EXPECT_TRUE(ok);
    // The last two fields have the same label and share one entry. It keeps the key of the first,
    // "token", and the text of the last, "second".
    EXPECT_EQ(texts, (QHash<QString, QString>{{"user", "user"}, {"token", "second"}}));
}

TEST(InputDialog, CancelGivesNothingAndAMessageAnswersByRole)
{
    TModalAnswers user;
    // Three answers for three dialogs: the text input is cancelled, the first message gets a click
    // on No, and the second gets the Return key, which presses the default button.
    user.Reject().Click(QDialogButtonBox::No).Then<TInputDialog>([](TInputDialog& dialog) {
        EXPECT_TRUE(FindStandardButton(dialog, QDialogButtonBox::No)->isDefault());
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    // Starts as true so that the check shows the cancelled dialog writing false.
    bool ok = true;
    EXPECT_EQ(TInputDialog::GetText(nullptr, "Token", "Token", &ok), QString());
    EXPECT_FALSE(ok);
    const auto buttons = QDialogButtonBox::Yes | QDialogButtonBox::No;
    EXPECT_EQ(TInputDialog::ShowMessage(nullptr, "Delete", "Delete it?", buttons, QDialogButtonBox::No), 0);
    EXPECT_EQ(TInputDialog::ShowMessage(nullptr, "Delete", "Delete it?", buttons, QDialogButtonBox::No), 0);
}

} // namespace
