/*
 * Checks the dialog that lets the user pick from the recent or favourite files. Rows come from the
 * shared history, selecting a row also checks it, and accepting turns the checked rows into a list
 * of file names. An entry can stand for several files joined by a bar; it is one row in the list
 * but several names in the result.
 */
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_types.h"
#include "qtx/views/table_view.h"
#include "shell/backstage/lru_item_model.h"
#include "shell/backstage/recent_files_dialog.h"
#include "support/environment.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class RecentFilesDialogTest : public testing::Test {
protected:
    // Writes a file for each part of the text but adds a single entry with the whole text. For a
    // left and right pair that means two files and one row. The folder part is cut off because
    // Write takes names inside the scratch folder.
    QString AddRecent(const QString& text)
    {
        for (const QString& name : text.split('|'))
            m_folder.Write(name.contains('/') ? name.mid(name.lastIndexOf('/') + 1) : name, "RIFF");
        TDocManager::GetInstance()->GetHistorian().addRecentFile(TWString(text), "Wave", QDateTime::currentDateTime(),
                                                                 {}, TFileHistorian::EContext::ClosingFile);
        return text;
    }

    TScratchFolder m_folder;
};

TEST_F(RecentFilesDialogTest, TheFavouritesHaveTheirOwnTitleAndNoCreatedFilesOption)
{
    // The second argument chooses the list, 0 for recent files and 1 for favourites. The dialogs
    // are not shown, so the checks use isHidden; isVisible would be false for both.
    TRecentFilesDialog recent(nullptr, 0, kDocWave, 1);
    EXPECT_EQ(recent.windowTitle(), "Recently Used Files");
    EXPECT_FALSE(recent.m_onlyShowRecentlyCreatedFiles->isHidden());
    TRecentFilesDialog favourites(nullptr, 1, kDocWave, 1);
    EXPECT_EQ(favourites.windowTitle(), "Favorite Files");
    EXPECT_TRUE(favourites.m_onlyShowRecentlyCreatedFiles->isHidden());
}

TEST_F(RecentFilesDialogTest, AcceptingReturnsTheCheckedFilesEachFileOfAMultiNameApart)
{
    const QString single = AddRecent(m_folder.Path("one.wav"));
    const QString multi = AddRecent(m_folder.Path("left.wav") + "|" + m_folder.Path("right.wav"));
    TRecentFilesDialog dialog(nullptr, 0, kDocWave, 1);
    // Three files make two rows, since the pair is one entry.
    ASSERT_EQ(dialog.Model()->rowCount(), 2);
    QPushButton* ok = dialog.m_buttonBox->button(QDialogButtonBox::Ok);
    EXPECT_FALSE(ok->isEnabled());

    // The selection has to use indexes of the model that the view shows, which need not be the one
    // returned by Model().
    QAbstractItemModel* shown = dialog.m_lruItems->model();
    for (int row = 0; row < shown->rowCount(); ++row)
        dialog.m_lruItems->selectionModel()->select(shown->index(row, 0),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(shown->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked) << "selecting checks";
    EXPECT_TRUE(ok->isEnabled());
    dialog.accept();
    QStringList names;
    for (const TFileName& file : dialog.Result())
        names << file.ToQString();
    // Sorting makes the comparison independent of the row order, as the entries are added almost
    // at the same moment.
    names.sort();
    EXPECT_EQ(names, QStringList({m_folder.Path("left.wav"), single, m_folder.Path("right.wav")}));
    Q_UNUSED(multi);
}

TEST_F(RecentFilesDialogTest, CancellingReturnsNothing)
{
    AddRecent(m_folder.Path("one.wav"));
    TRecentFilesDialog dialog(nullptr, 0, kDocWave, 1);
    // A row is selected first, so that the empty result comes from the rejection and not from a
    // lack of choice.
    dialog.m_lruItems->selectionModel()->select(dialog.m_lruItems->model()->index(0, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    dialog.reject();
    EXPECT_TRUE(dialog.Result().empty());
}

} // namespace
