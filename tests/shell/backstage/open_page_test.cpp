/*
 * Drives the open page of the backstage as a user would: show it, wait for the navigator's sub
 * entries, trigger the recent list, then select and remove rows. Entries go into the shared
 * history before the page is shown, and the page presents them through a list model. Navigator and
 * list are filled with a delay, so the test waits for them before touching the buttons.
 */
#include "qtx/backstage/navigator_menu.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_types.h"
#include "qtx/views/table_view.h"
#include "shell/backstage/backstage_open_page.h"
#include "shell/backstage/lru_item_model.h"
#include "support/environment.h"
#include "support/framework/modal_answers.h"
#include "support/waiting.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class BackstageOpenPageTest : public testing::Test {
protected:
    // Four bytes are enough content here, since the list needs a file that exists and not one that
    // can be decoded.
    QString AddRecent(const QString& name)
    {
        const QString path = m_folder.Write(name, "RIFF");
        TDocManager::GetInstance()->GetHistorian().addRecentFile(TWString(path), "Wave", QDateTime::currentDateTime(),
                                                                 {}, TFileHistorian::EContext::ClosingFile);
        return path;
    }

    // Looks the action up by the id in its data at each call, so no pointer is kept across a
    // rebuild of the navigator. Null means that the page does not offer this entry.
    QAction* SubEntry(int sub)
    {
        const QVariant id = TBackstageOpenPage::SubEntryId("Wave", sub);
        for (QAction* action : m_page->Navigator().SubEntries())
            if (action->data() == id)
                return action;
        return nullptr;
    }

    // Members are constructed in this order, and the page takes the address of the view, so the
    // view has to come before it.
    TScratchFolder m_folder;
    QWidget m_view;
    TBackstageOpenPage* m_page = new TBackstageOpenPage(&m_view);
};

TEST_F(BackstageOpenPageTest, SubEntryIdsFollowTheHighestBitOfTheKind)
{
    // The sub page is added to a base taken from the kind: 256 + 3 = 259. An unknown kind has base
    // 0, which leaves the bare 2.
    EXPECT_EQ(TBackstageOpenPage::SubEntryId("Wave", 0), 256u);
    EXPECT_EQ(TBackstageOpenPage::SubEntryId("Wave", 3), 259u);
    EXPECT_EQ(TBackstageOpenPage::SubEntryId("NoSuchKind", 2), 2u);
}

TEST_F(BackstageOpenPageTest, TheAudioFileEntryOffersItsSubPagesAndTheRecentListRemovesMissingFiles)
{
    const QString kept = AddRecent("kept.wav");
    const QString gone = AddRecent("gone.wav");
    m_view.show();
    m_page->show();
    ASSERT_TRUE(WaitUntil([this] { return SubEntry(TBackstageOpenPage::kRecentFiles) != nullptr; }));
    EXPECT_EQ(SubEntry(TBackstageOpenPage::kRevertToBackup), nullptr) << "only montages have backups";
    ASSERT_NE(SubEntry(TBackstageOpenPage::kRevertToSaved), nullptr);
    EXPECT_FALSE(SubEntry(TBackstageOpenPage::kRevertToSaved)->isEnabled()) << "no modified audio file";

    SubEntry(TBackstageOpenPage::kRecentFiles)->trigger();
    ASSERT_TRUE(WaitUntil([this] { return m_page->Model() && m_page->Model()->rowCount() == 2; }));
    QPushButton* open = m_page->m_buttonBox->button(QDialogButtonBox::Open);
    // Opening and removing the selection need a selected row. Removing missing files works on the
    // whole list and is available without one.
    EXPECT_FALSE(open->isEnabled());
    EXPECT_FALSE(m_page->m_removeSelected->isEnabled());
    EXPECT_TRUE(m_page->m_removeNonExisting->isEnabled());

    m_page->m_lruItems->selectionModel()->select(m_page->m_lruItems->model()->index(0, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_TRUE(open->isEnabled());
    EXPECT_TRUE(m_page->m_removeSelected->isEnabled());

    // The file disappears after the list was filled, so its row stays until the button is pressed.
    QFile::remove(gone);
    TModalAnswers user;
    // The answer has to be arranged before the click, because the message box blocks until
    // somebody closes it.
    user.Click(QMessageBox::Ok);
    m_page->m_removeNonExisting->click();
    ASSERT_EQ(user.Texts().size(), 1);
    EXPECT_TRUE(user.Texts()[0].contains("Number of removed files: 1"));
    ASSERT_EQ(m_page->Model()->rowCount(), 1);
    EXPECT_EQ(m_page->Model()->Items()[0].m_path, kept);
}

} // namespace
