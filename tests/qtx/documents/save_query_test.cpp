/*
 * Checks what the user is asked about modified documents before saving all, closing or quitting,
 * and what becomes of the documents afterwards. Each test opens modified documents through the
 * fixture, queues the answers of a pretended user and then runs the query, whose result says
 * whether the caller may go on. The answers have to be queued before the query, because the modal
 * dialogs run inside it. The effects are read from the write counters of the documents and from
 * their save question, which tells whether closing still has to ask.
 */
#include "qtx/documents/dialogs/save_all_dialog.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/text_document.h"
#include "support/environment.h"
#include "support/framework/modal_answers.h"
#include "support/pictures.h"

#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

// Holds the documents of one test and hands exactly these to the query. Members are destroyed in
// reverse order, so the document references go before the factory and the scratch folder.
class SaveQuery : public testing::Test {
protected:
    // Writes "saved" to disk, opens that file through the manager and then changes the document in
    // memory only. A later save can therefore be recognised by the file holding the new text
    // instead of "saved".
    TRef<TDocument> OpenModified(const QString& name, QByteArray text = "edited")
    {
        TRef<TDocument> document =
            m_manager.OpenFile(nullptr, TFileName(m_folder.Write(name, "saved")), TDocViewPlacement::Ordinary(), 0);
        Text(document).modified = true;
        Text(document).text = std::move(text);
        m_documents.append(document);
        return document;
    }

    static TTextDocument& Text(const TRef<TDocument>& document) { return static_cast<TTextDocument&>(*document); }

    // Passes the fixture's own list, so the outcome depends on the documents opened by the test. A
    // document given as leaveOut is not asked about even if it is modified.
    bool Query(int mode, TDocument* leaveOut = nullptr)
    {
        return QuerySaveModifiedDocuments(nullptr, nullptr, mode, leaveOut, &m_documents);
    }

    static QPushButton* Button(TSaveAllDialog& dialog, QDialogButtonBox::StandardButton which)
    {
        return Child<QDialogButtonBox>(dialog, "m_buttonBox").button(which);
    }

    TDocManager& m_manager = *TDocManager::GetInstance();
    TScratchFolder m_folder;
    TTextFactory m_factory;
    QVector<TRef<TDocument>> m_documents;
};

TEST_F(SaveQuery, NothingModifiedAsksNothingExceptBeforeQuitting)
{
    TModalAnswers user;
    EXPECT_TRUE(Query(kSaveQuerySaveAll));
    EXPECT_TRUE(Query(kSaveQueryClose));
    const TRef<TDocument> left = OpenModified("left.txt");
    // The only modified document is left out, which makes this the same as having none.
    EXPECT_TRUE(Query(kSaveQueryClose, left.get()));

    // Quitting asks for confirmation even with nothing to save, and Cancel turns the result to
    // false. The one recorded text also shows that the three queries before it asked nothing.
    user.Click(QMessageBox::Cancel);
    EXPECT_FALSE(Query(kSaveQueryQuit, left.get()));
    ASSERT_EQ(user.Texts().size(), 1);
    EXPECT_TRUE(user.Texts()[0].contains("Are you sure you want to quit"));
    EXPECT_EQ(Text(left).writes, 0);
}

TEST_F(SaveQuery, OneDocumentBeingClosedGetsItsOwnQuestion)
{
    const TRef<TDocument> document = OpenModified("one.txt");
    TModalAnswers user;
    // One answer is used up by each query below, in this order: Cancel stops the closing, No lets
    // it go on without a write, and Yes tries to save.
    user.Click(QMessageBox::Cancel).Click(QMessageBox::No).Click(QMessageBox::Yes);
    EXPECT_FALSE(Query(kSaveQueryClose));
    EXPECT_TRUE(document->GetSaveQuestion());
    EXPECT_TRUE(Query(kSaveQueryClose));
    // Answering No settles the question for this document, whereas Cancel left it open.
    EXPECT_FALSE(document->GetSaveQuestion());
    EXPECT_EQ(Text(document).writes, 0);
    EXPECT_TRUE(user.Texts()[0].contains("Do you want to save this document before closing it?"));

    // The document counts the attempt before it reports failure, so writes becomes 1 although
    // nothing reaches the file.
    Text(document).failWrites = true;
    EXPECT_FALSE(Query(kSaveQueryClose));
    EXPECT_EQ(Text(document).writes, 1);
    // The failed save brings the question back, so that closing does not drop the changes unasked.
    EXPECT_TRUE(document->GetSaveQuestion());
}

TEST_F(SaveQuery, SaveAllWritesOnlyTheCheckedRows)
{
    const TRef<TDocument> first = OpenModified("a.txt", "first");
    const TRef<TDocument> second = OpenModified("b.txt", "second");
    TModalAnswers user;
    user.Then<TSaveAllDialog>([](TSaveAllDialog& dialog) {
        auto& table = Child<QTableWidget>(dialog, "m_documentList");
        ASSERT_EQ(table.rowCount(), 2);
        EXPECT_EQ(table.item(0, 0)->text(), "a.txt");
        EXPECT_EQ(dialog.windowTitle(), "Modified Files");
        // Any cell of a row toggles it.
        SavePicture(dialog, "save_all_dialog");
        // Column 2 is clicked, yet the check box in column 0 changes. This unticks "a.txt" and
        // leaves "b.txt" as the only row to save.
        emit table.cellClicked(0, 2);
        EXPECT_EQ(table.item(0, 0)->checkState(), Qt::Unchecked);
        // Close stays hidden as long as a row is still ticked.
        EXPECT_FALSE(Button(dialog, QDialogButtonBox::Close)->isVisible());
        Button(dialog, QDialogButtonBox::Save)->click();
    });
    EXPECT_TRUE(Query(kSaveQuerySaveAll));
    // The unticked document is not written at all, while the ticked one replaces "saved" in its
    // file.
    EXPECT_EQ(Text(first).writes, 0);
    EXPECT_EQ(Text(second).writes, 1);
    EXPECT_EQ(m_folder.Read("b.txt"), "second");
    // Saving everything decides nothing about closing.
    EXPECT_TRUE(first->GetSaveQuestion());
}

TEST_F(SaveQuery, CloseWithoutSavingSavesNothingAndDecidesEveryRow)
{
    const TRef<TDocument> first = OpenModified("a.txt");
    const TRef<TDocument> second = OpenModified("b.txt");
    TModalAnswers user;
    user.Then<TSaveAllDialog>([](TSaveAllDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Unsaved Files");
        QPushButton* save = Button(dialog, QDialogButtonBox::Save);
        QPushButton* close = Button(dialog, QDialogButtonBox::Close);
        EXPECT_FALSE(close->isVisible());
        // With no row ticked there is nothing to save: Save is disabled and Close appears as the
        // way to go on.
        Child<QPushButton>(dialog, "m_selectNone").click();
        EXPECT_FALSE(save->isEnabled());
        EXPECT_TRUE(close->isVisible());
        EXPECT_EQ(close->text(), "Close without Saving");
        close->click();
    });
    EXPECT_TRUE(Query(kSaveQueryClose));
    EXPECT_EQ(Text(first).writes + Text(second).writes, 0);
    // Closing without saving counts as a decision for both documents, so neither asks again when
    // it is closed.
    EXPECT_FALSE(first->GetSaveQuestion());
    EXPECT_FALSE(second->GetSaveQuestion());
}

TEST_F(SaveQuery, QuittingShowsOneOfSaveAndQuitOrQuitWithoutSaving)
{
    OpenModified("a.txt");
    TModalAnswers user;
    user.Then<TSaveAllDialog>([](TSaveAllDialog& dialog) {
        QPushButton* save = Button(dialog, QDialogButtonBox::Save);
        QPushButton* close = Button(dialog, QDialogButtonBox::Close);
        EXPECT_EQ(save->text(), "Save and Quit");
        EXPECT_EQ(close->text(), "Quit without Saving");
        EXPECT_TRUE(save->isVisible());
        EXPECT_FALSE(close->isVisible());
        // The dialog marks its Close button with this dynamic property when it is opened for
        // quitting.
        EXPECT_TRUE(close->property("_cm_QuitMode").toBool());
        SavePicture(dialog, "save_all_dialog_quitting");
        Child<QPushButton>(dialog, "m_selectNone").click();
        // When quitting, the two buttons change places: Save is hidden here, not just disabled as
        // in the closing dialog.
        EXPECT_FALSE(save->isVisible());
        EXPECT_TRUE(close->isVisible());
        Button(dialog, QDialogButtonBox::Cancel)->click();
    });
    EXPECT_FALSE(Query(kSaveQueryExit));
}

// Saving goes through the documents in list order and ends at the first failure. The counts 1, 1,
// 0 mean that "a.txt" was saved, "b.txt" was tried and "c.txt" was not reached.
TEST_F(SaveQuery, AFailedSaveStopsAndAsksAgainAboutTheUnsaved)
{
    const TRef<TDocument> first = OpenModified("a.txt");
    const TRef<TDocument> failing = OpenModified("b.txt");
    const TRef<TDocument> third = OpenModified("c.txt");
    Text(failing).failWrites = true;
    TModalAnswers user;
    user.Then<TSaveAllDialog>([](TSaveAllDialog& dialog) { Button(dialog, QDialogButtonBox::Save)->click(); });
    EXPECT_FALSE(Query(kSaveQueryClose));
    EXPECT_EQ(Text(first).writes, 1);
    EXPECT_EQ(Text(failing).writes, 1);
    EXPECT_EQ(Text(third).writes, 0);
    EXPECT_FALSE(first->IsModified());
    // The result is false, so both documents that still hold unsaved changes must ask again,
    // including the one that was not tried.
    EXPECT_TRUE(failing->GetSaveQuestion());
    EXPECT_TRUE(third->GetSaveQuestion());
}

} // namespace
