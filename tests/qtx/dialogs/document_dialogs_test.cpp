/*
 * Runs the dialogs that choose among open documents or kinds of document, and checks their
 * buttons, rows and results. The fixture supplies one kind and two documents, and the tests reach
 * into the dialogs' widgets directly. Where a function runs its dialog modally, the answers are
 * queued before the call, because it returns only once the dialog is closed.
 */
#include "qtx/dialogs/selection/document_dialogs.h"
#include "qtx/documents/text_document.h"
#include "support/framework/modal_answers.h"
#include "support/pictures.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class DocumentDialogs : public testing::Test {
protected:
    TRef<TDocument> Make(const char* name)
    {
        const QVector<TFileName> names{TFileName(QString("/tmp/songs/") + name)};
        return TRef<TDocument>(new TTextDocument(&m_kind, &names, {}));
    }
    // Clicks three quarters of the way across the name cell, to hit the text and not the tick box
    // at its left. The rectangle is in viewport coordinates, so the click goes to the viewport.
    void ClickName(TDocSelectionDialog& dialog, int row)
    {
        const QRect cell = dialog.m_list->visualItemRect(dialog.m_list->item(row, 0));
        QTest::mouseClick(dialog.m_list->viewport(), Qt::LeftButton, {}, cell.center() + QPoint(cell.width() / 4, 0));
    }

    // Has to stay above the documents: members are built in order and destroyed in reverse, and
    // each document is given a pointer to this kind.
    TTextFactory m_kind;
    TRef<TDocument> m_first = Make("first.txt");
    TRef<TDocument> m_second = Make("second.txt");
};

TEST_F(DocumentDialogs, TicksChooseTheDocumentsAndSelectTheirRows)
{
    TDocSelectionDialog dialog(nullptr, {m_first.get(), m_second.get()}, kDocSelectByTicks);
    dialog.show();
    QPushButton* ok = dialog.m_buttonBox->button(QDialogButtonBox::Ok);
    EXPECT_EQ(ok->text(), "Select");
    EXPECT_FALSE(ok->isEnabled());
    // The name column drops the extension, and the folder column has no slash at the end.
    EXPECT_EQ(dialog.m_list->item(1, 0)->text(), "second");
    EXPECT_EQ(dialog.m_list->item(1, 1)->text(), "/tmp/songs");

    // One click on the name both ticks the document and selects its row; the second click further
    // down undoes both.
    ClickName(dialog, 1);
    EXPECT_EQ(dialog.m_list->item(1, 0)->checkState(), Qt::Checked);
    EXPECT_TRUE(dialog.m_list->item(1, 1)->isSelected());
    EXPECT_TRUE(ok->isEnabled());
    ASSERT_EQ(dialog.GetChosenDocuments().size(), 1);
    EXPECT_EQ(dialog.GetChosenDocuments()[0].get(), m_second.get());
    SavePicture(dialog, "doc_selection");

    ClickName(dialog, 1);
    EXPECT_EQ(dialog.m_list->item(1, 0)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(dialog.m_list->item(1, 1)->isSelected());
    EXPECT_FALSE(ok->isEnabled());
}

TEST_F(DocumentDialogs, BySelectionTheTickBoxesCannotBeTicked)
{
    TModalAnswers user;
    user.Then<TDocSelectionDialog>([](TDocSelectionDialog& dialog) {
        EXPECT_FALSE(dialog.m_list->item(0, 0)->flags() & Qt::ItemIsUserCheckable);
        dialog.m_list->selectRow(0);
        dialog.accept();
    });
    // Without the tick flag the selected rows are the result. A cancelled dialog gives an empty
    // list.
    const QVector<TRef<TDocument>> chosen = SelectDocuments(nullptr, {m_first.get(), m_second.get()}, 0);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0].get(), m_first.get());
    user.Reject();
    EXPECT_TRUE(SelectDocuments(nullptr, {m_first.get()}, 0).isEmpty());
}

TEST_F(DocumentDialogs, WithoutBrowseThereIsNoHelpAndNoBrowseButton)
{
    TDocumentSelectionDialog plain(nullptr, &m_kind, nullptr, false, false);
    EXPECT_EQ(plain.m_buttonBox->button(QDialogButtonBox::Help), nullptr);
    // Tests isHidden() because the dialog has not been shown yet, and isVisible() would be false
    // for both variants.
    EXPECT_TRUE(plain.m_browse->isHidden());
    EXPECT_EQ(plain.windowTitle(), "Select Text File");

    TDocumentSelectionDialog browsing(nullptr, nullptr, nullptr, true, false);
    EXPECT_NE(browsing.m_buttonBox->button(QDialogButtonBox::Help), nullptr);
    EXPECT_FALSE(browsing.m_browse->isHidden());
    SavePicture(browsing, "document_selection");
}

} // namespace
