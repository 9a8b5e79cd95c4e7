/*
 * Checks the list model behind the recent and favourite files against the history that the
 * document manager shares across the process. The tests create audio files in a scratch folder,
 * enter them in the history with chosen ages, reload a model for one document kind and compare its
 * rows. The fixture empties both wave lists first, so rows come from the running test alone.
 * Removals stay in the model until a later reload hands them to the history, which has to be saved
 * before a second historian can see them.
 */
#include "base/files/file.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_types.h"
#include "qtx/documents/file_historian.h"
#include "qtx/tool/transfer/drag_payloads.h"
#include "shell/backstage/lru_item_model.h"
#include "support/environment.h"

#include <QItemSelectionModel>
#include <QMimeData>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

using EContext = TFileHistorian::EContext;

// Recently used audio files, made by sox so that their properties are known.
class RecentFilesModel : public testing::Test {
protected:
    // A failed assertion here keeps the test body from running. Loading comes before the two
    // removals, so that stored entries are dropped too. The flag picks the list: false is the
    // recent one, as in GetEntries further down.
    void SetUp() override
    {
        ASSERT_NE(TDocManager::GetInstance()->GetFactory(kDocWave), nullptr);
        m_history.LoadHistory();
        m_history.RemoveEntriesOfKind(false, {}, kDocWave);
        m_history.RemoveEntriesOfKind(true, {}, kDocWave);
    }

    // The null input of sox has no end, so the trim cuts it to a tenth of a second: 2205 mono
    // samples at 22050 Hz. A helper that returns a value cannot use a fatal assertion, so the path
    // comes back even when sox fails.
    QString MakeWave(const QString& name, int rate)
    {
        const QString path = m_folder.Path(name);
        const int status = QProcess::execute(QStringLiteral("sox"), {"-n", "-r", QString::number(rate), "-c", "1", "-b",
                                                                     "16", path, "trim", "0", "0.1"});
        EXPECT_EQ(status, 0);
        return path;
    }

    // The age is subtracted from a fixed moment, so a larger number means an older entry. Without
    // a written time the entry counts as merely used.
    void Use(const QString& path, qint64 secondsAgo, const QDateTime& written = {})
    {
        m_history.addRecentFile(TWString(path), "Wave", m_now.addSecs(-secondsAgo), written, EContext::ClosingFile);
    }

    // Reads through the model's own indexes, so the names come in the order the model currently
    // shows them, after any sort or removal.
    QStringList Names(const TLruItemModel& model) const
    {
        QStringList names;
        for (int row = 0; row < model.rowCount(); ++row)
            names << model.index(row, TLruItemModel::kNameColumn).data().toString();
        return names;
    }

    TFileHistorian& m_history = TDocManager::GetInstance()->GetHistorian();
    TScratchFolder m_folder;
    // Taken once per test, so that the differences between entries are exactly the ages passed to
    // Use, however long sox takes.
    const QDateTime m_now = QDateTime::currentDateTime();
};

} // namespace

TEST_F(RecentFilesModel, RowsAreNewestFirstWithTheAudioColumnsOfTheirFiles)
{
    // Entered out of order, with values that tell the sort keys apart: by age new, mid, old; by
    // rate old, mid, new; by name mid, new, old.
    Use(MakeWave("old.wav", 22050), 300);
    Use(MakeWave("new.wav", 48000), 10);
    Use(MakeWave("mid.wav", 44100), 100);

    TLruItemModel model(nullptr, TLruItemModel::kRecentFiles, 1);
    model.Reload(kDocWave);
    ASSERT_EQ(model.columnCount(), 8);
    EXPECT_EQ(Names(model), (QStringList{"new.wav", "mid.wav", "old.wav"}));
    EXPECT_EQ(model.headerData(3, Qt::Horizontal, Qt::ToolTipRole).toString(), "Sample Rate in Hz");
    // The path column holds the folder without the file name, written with the platform's
    // separators.
    EXPECT_EQ(model.index(0, TLruItemModel::kPathColumn).data().toString(), QDir::toNativeSeparators(m_folder.Path()));
    EXPECT_FALSE(model.index(0, TLruItemModel::kSampleRateColumn).data().toString().isEmpty());

    // Descending puts the greatest age first, here 300, 100 and 10 seconds, the reverse of the
    // order after a reload.
    model.sort(TLruItemModel::kUsageDateColumn, Qt::DescendingOrder);
    EXPECT_EQ(Names(model), (QStringList{"old.wav", "mid.wav", "new.wav"}));
    model.sort(TLruItemModel::kSampleRateColumn, Qt::AscendingOrder);
    EXPECT_EQ(Names(model), (QStringList{"old.wav", "mid.wav", "new.wav"}));
    model.sort(TLruItemModel::kNameColumn, Qt::AscendingOrder);
    EXPECT_EQ(Names(model), (QStringList{"mid.wav", "new.wav", "old.wav"}));

    // Another kind has no audio columns.
    model.Reload(kDocBatch);
    EXPECT_EQ(model.columnCount(), 3);
}

TEST_F(RecentFilesModel, AWrittenFileComesFirstAmongEqualNamesAndPassesTheWrittenFilter)
{
    const QString plain = MakeWave("take.wav", 44100);
    // Both files are called take.wav. The plain one was used 50 seconds ago and the written one
    // 60, so by usage alone the written file would come second.
    Use(plain, 50);
    const QString written = m_folder.Path("sub/take.wav");
    // QFile::copy does not create folders, so the subfolder has to exist first.
    QDir().mkpath(m_folder.Path("sub"));
    QFile::copy(plain, written);
    Use(written, 60, m_now);

    TLruItemModel model(nullptr, TLruItemModel::kRecentFiles, 0);
    model.Reload(kDocWave);
    model.sort(TLruItemModel::kNameColumn, Qt::AscendingOrder);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_TRUE(model.Items().at(0).m_written);
    EXPECT_TRUE(model.index(0, 0).data(Qt::ForegroundRole).isValid());
    // Descending order turns the tie-break round as well, which moves the written file from row 0
    // to row 1.
    model.sort(TLruItemModel::kNameColumn, Qt::DescendingOrder);
    EXPECT_TRUE(model.Items().at(1).m_written);

    model.FilterProxy()->setSourceModel(&model);
    // The flag is a plain field that tells nobody about its change, so the proxy must be
    // invalidated before it filters again.
    model.FilterProxy()->m_onlyWritten = true;
    model.FilterProxy()->invalidate();
    ASSERT_EQ(model.FilterProxy()->rowCount(), 1);
    // The two names are equal, so it is the folder in column 1 that shows which file passed.
    EXPECT_EQ(model.FilterProxy()->index(0, 1).data().toString(), QDir::toNativeSeparators(m_folder.Path("sub")));
}

TEST_F(RecentFilesModel, CheckMarksSelectTheirRows)
{
    // With ages of 30 and 20 seconds, b.wav takes row 0 and a.wav row 1.
    Use(MakeWave("a.wav", 44100), 30);
    Use(MakeWave("b.wav", 44100), 20);
    TLruItemModel model(nullptr, TLruItemModel::kRecentFiles, 1);
    model.Reload(kDocWave);
    QItemSelectionModel selection(&model);
    model.SetSelectionModel(&selection);

    EXPECT_TRUE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsUserCheckable));
    EXPECT_FALSE(model.flags(model.index(0, 1)).testFlag(Qt::ItemIsUserCheckable));
    // A check is accepted on column 0 with the check role. Another column or another role is
    // refused, and setData returns false.
    EXPECT_FALSE(model.setData(model.index(1, 1), Qt::Checked, Qt::CheckStateRole));
    EXPECT_FALSE(model.setData(model.index(1, 0), Qt::Checked, Qt::EditRole));
    ASSERT_TRUE(model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(selection.isRowSelected(1, {}));
    // One check mark selects the whole row, so there are as many selected indexes as columns.
    EXPECT_EQ(selection.selectedIndexes().size(), model.columnCount());
    EXPECT_EQ(model.index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    model.setData(model.index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_TRUE(selection.selectedIndexes().isEmpty());

    TLruItemModel plain(nullptr, TLruItemModel::kRecentFiles, 0);
    plain.Reload(kDocWave);
    EXPECT_FALSE(plain.flags(plain.index(0, 0)).testFlag(Qt::ItemIsUserCheckable));
    // An invalid variant converts to 0 as well, which is Qt::Unchecked, so this holds whether the
    // model answers with a state or with nothing.
    EXPECT_EQ(plain.index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
}

TEST_F(RecentFilesModel, RemovedAndMissingEntriesLeaveTheStoredHistory)
{
    const QString keep = MakeWave("keep.wav", 44100);
    const QString drop = MakeWave("drop.wav", 44100);
    const QString gone = MakeWave("gone.wav", 44100);
    // One history entry can name several files joined by a bar. This one counts as a single row.
    const QString pair = MakeWave("pair.wav", 44100) + '|' + MakeWave("half.wav", 44100);
    for (const QString& path : {keep, drop, gone, pair})
        Use(path, 10);
    QFile::remove(gone);
    // The pair loses one of its two files, which is enough for the entry to count as missing.
    // Together with gone.wav that makes the 2 removals below.
    QFile::remove(m_folder.Path("half.wav"));
    // Saving resets the modified state, so that a later IsModified can be put down to the
    // removals.
    m_history.SaveHistory(true);
    ASSERT_FALSE(m_history.IsModified());

    TLruItemModel model(nullptr, TLruItemModel::kRecentFiles, 1);
    model.Reload(kDocWave);
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.RemoveNonExisting(), 2);
    EXPECT_EQ(model.RemoveNonExisting(), 0);
    // The entries share one usage time, so the row is looked up by name and not assumed.
    const int dropRow = int(Names(model).indexOf("drop.wav"));
    // Two indexes of the same row must remove one entry. Counting them separately would take
    // keep.wav as well.
    model.RemoveEntries({model.index(dropRow, 0), model.index(dropRow, 1)}, nullptr);
    EXPECT_EQ(Names(model), QStringList{"keep.wav"});
    // Nothing reaches the history before the commit.
    EXPECT_EQ(m_history.GetEntries(false, kDocWave).size(), 4);

    model.Reload(kDocWave);
    EXPECT_EQ(Names(model), QStringList{"keep.wav"});
    // The removal marks the history, or the next save would bring the entries back.
    ASSERT_TRUE(m_history.IsModified());
    m_history.SaveHistory(true);
    // A second historian reads what was stored, independent of the lists that the shared one holds
    // in memory.
    TFileHistorian restarted(TDocManager::GetInstance());
    restarted.LoadHistory();
    const QVector<TFileHistorian::TListItem> stored = restarted.GetEntries(false, kDocWave);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().fileText, keep);
}

TEST_F(RecentFilesModel, FavouritesAreAListOfTheirOwnAndRowsDragAsFiles)
{
    const QString a = MakeWave("a.wav", 44100);
    const QString b = MakeWave("b.wav", 44100);
    // This recent entry must not add a row to the favourites, which are filled separately below.
    // There b.wav is newer than a.wav by 5 seconds and so comes first.
    Use(a, 10);
    m_history.AddFavourite(TWString(b), "Wave", m_now, false);
    m_history.AddFavourite(TWString(a), "Wave", m_now.addSecs(-5), false);

    TLruItemModel model(nullptr, TLruItemModel::kFavouriteFiles, 0);
    model.Reload(kDocWave);
    EXPECT_EQ(Names(model), (QStringList{"b.wav", "a.wav"}));
    EXPECT_EQ(model.mimeData({}), nullptr);
    // The caller owns the returned data. Three indexes cover two rows, and row 0 must give its
    // address once.
    std::unique_ptr<QMimeData> data(model.mimeData({model.index(0, 0), model.index(0, 1), model.index(1, 0)}));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->urls(), (QList<QUrl>{QUrl::fromLocalFile(b), QUrl::fromLocalFile(a)}));
    // The extra format is derived from the model's address, so a drop target can recognise which
    // model the rows came from.
    EXPECT_TRUE(data->hasFormat(MimeTypeForPointer(&model)));
    EXPECT_EQ(model.mimeTypes(), QStringList{"text/uri-list"});
}
