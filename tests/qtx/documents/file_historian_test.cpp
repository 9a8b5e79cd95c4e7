/*
 * Exercises the recent-file, favourite and recent-folder lists, then the document view that feeds
 * the first of them. The Historian tests write real files to a scratch folder, push them into the
 * manager's historian and read the lists, the saved bytes or the filled menu back. Because that
 * historian hangs off a singleton, it is shared state, and the restart test builds a second one to
 * read the saved file afresh. The DocView tests open views on untitled or missing documents and
 * check attached widgets, the cover and the undo and redo actions.
 */
#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_view.h"
#include "qtx/documents/text_document.h"
#include "support/environment.h"
#include "support/pictures.h"

#include <QLabel>
#include <QMenu>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using EContext = TFileHistorian::EContext;

class Historian : public testing::Test {
protected:
    TFileName Write(const QString& name) { return TFileName(m_folder.Write(name, "x")); }

    QStringList RecentTexts() const
    {
        QStringList texts;
        for (const TFileHistorian::TListItem& item : m_history.GetEntries(false, 0))
            texts << item.fileText;
        return texts;
    }

    // The manager is the process-wide instance and the historian is reached through it, so
    // m_manager has to stay declared before m_history: members are initialised in declaration
    // order.
    TDocManager& m_manager = *TDocManager::GetInstance();
    TFileHistorian& m_history = m_manager.GetHistorian();
    TScratchFolder m_folder;
    TTextFactory m_factory;
};

TEST_F(Historian, RecentFilesSurviveARestart)
{
    const TFileName take = Write("take 1.txt");
    const TFileName mix = Write("mix.txt");
    const QDateTime closed = QDateTime::fromMSecsSinceEpoch(1600000000000, Qt::UTC);
    m_history.LoadHistory();
    m_history.addRecentFile(TWString(take.ToQString()), "Batch", closed, {}, EContext::ClosingFile);
    // Adding 500000 ms gives the favourite the date 1600000500000, so the expected text can show
    // that each entry keeps its own date.
    m_history.AddFavourite(TWString(mix.ToQString()), "Batch", closed.addMSecs(500000), false);
    m_history.SaveHistory(false);

    // The whole file is compared byte for byte, so tabs, CRLF line ends, key order and the zero
    // for an unset saved date are all part of the format under test.
    const QByteArray expected = "lru\r\n{\r\n\tFileHistory\r\n\t{\r\n\t\tItem\r\n\t\t{\r\n\t\t\tFile=" + take.ToUtf8() +
                                "\r\n\t\t\tId=Batch\r\n\t\t\tClosedDate=1600000000000\r\n\t\t\tSavedDate=0\r\n\t\t}\r\n"
                                "\t}\r\n\tFavouriteFiles\r\n\t{\r\n\t\tItem\r\n\t\t{\r\n\t\t\tFile=" +
                                mix.ToUtf8() +
                                "\r\n\t\t\tId=Batch\r\n\t\t\tClosedDate=1600000500000\r\n\t\t\tSavedDate=0\r\n\t\t}"
                                "\r\n\t}\r\n}\r\n";
    EXPECT_EQ(TFile::LoadBytes(TFileHistorian::GetHistoryFile()), expected);

    TFileHistorian restarted(&m_manager);
    restarted.LoadHistory();
    ASSERT_EQ(restarted.GetRecentEntries().size(), 1u);
    EXPECT_EQ(restarted.GetRecentEntries().front()->fileText, TWString(take.ToQString()));
    EXPECT_EQ(restarted.GetRecentEntries().front()->closedDate, closed);
    // The saved text holds the kind's Id but no title, so the group title has to be worked out
    // again while loading.
    EXPECT_EQ(restarted.GetRecentEntries().front()->groupTitle, "Recent Text Files");
    ASSERT_EQ(restarted.GetFavouriteEntries().size(), 1u);
    EXPECT_EQ(restarted.GetFavouriteEntries().front()->fileText, TWString(mix.ToQString()));
}

TEST_F(Historian, EntriesOfUnknownKindsAndMissingFilesAreDropped)
{
    // Each call breaks one condition: the first file exists but its kind is unknown, the second
    // has a known kind but was never written to disk.
    m_history.addRecentFile(TWString(Write("a.txt").ToQString()), "Nobody", {}, {}, EContext::ClosingFile);
    m_history.addRecentFile(TWString(m_folder.Path("gone.txt")), "Batch", {}, {}, EContext::ClosingFile);
    EXPECT_TRUE(m_history.GetRecentEntries().empty());
}

TEST_F(Historian, ClosingMovesAFileToTheFrontAndLettersCaseMakeTwoFiles)
{
    const QString lower = Write("a.txt").ToQString();
    const QString upper = Write("A.txt").ToQString();
    const QString other = Write("b.txt").ToQString();
    QSignalSpy updated(&m_history, &TFileHistorian::signalUpdatedFileHistory);
    // Newest first, the list grows as lower; other, lower; upper, other, lower; and the repeated
    // file then moves up, giving lower, upper, other. That move also signals, hence four signals
    // for three entries.
    for (const QString& file : {lower, other, upper, lower})
        m_history.addRecentFile(TWString(file), "Batch", QDateTime::currentDateTime(), {}, EContext::ClosingFile);
    EXPECT_EQ(RecentTexts(), (QStringList{lower, upper, other}));
    EXPECT_EQ(updated.size(), 4);
}

TEST_F(Historian, PruningKeepsTheNewestOfEachKind)
{
    TTextFactory other("Podcast", kDocPodcast, "500");
    other.recentFilesTitle = "Recent RSS Feeds";
    const QString feed = Write("feed.txt").ToQString();
    // The feed goes in before all the text files, so a limit counted over both kinds together
    // would push it out first.
    m_history.addRecentFile(TWString(feed), "Podcast", {}, {}, EContext::ClosingFile);
    const QString oldest = Write("0.txt").ToQString();
    m_history.addRecentFile(TWString(oldest), "Batch", {}, {}, EContext::ClosingFile);
    // With 0.txt this makes 101 text files against a limit of 100 per kind, so one goes and 100
    // plus the feed leaves 101. The dates are all null, which leaves the order of adding to decide
    // what is oldest.
    for (int i = 1; i <= 100; ++i)
        m_history.addRecentFile(TWString(Write(QString("%1.txt").arg(i)).ToQString()), "Batch", {}, {},
                                EContext::ClosingFile);
    const QStringList texts = RecentTexts();
    EXPECT_EQ(texts.size(), 101);
    EXPECT_FALSE(texts.contains(oldest));
    EXPECT_TRUE(texts.contains(feed));
}

TEST_F(Historian, TheRecentFilesMenuShowsTheLimit)
{
    struct {
        int files;
        bool multiple;
        int commands;
        QString last;
    } const cases[] = {
        {12, false, 10, "More Recent Files..."},
        {10, false, 10, "More Recent Files..."},
        {12, true, 10, "Select Multiple..."},
        {5, false, 5, ""},
        {1, true, 1, ""},
    };
    for (const auto& c : cases) {
        // The historian outlives each round of the loop, so the previous case's files must go
        // before the next count means anything.
        m_history.RemoveEntriesOfKind(false, {}, kDocBatch);
        m_factory.flags.multipleSelection = c.multiple;
        for (int i = 0; i < c.files; ++i)
            m_history.addRecentFile(TWString(Write(QString("%1.txt").arg(i)).ToQString()), "Batch", {}, {},
                                    EContext::ClosingFile);
        QMenu menu;
        EXPECT_EQ(m_history.FillRecentFilesMenu(nullptr, &menu, "Batch", -1, false), c.commands) << c.files;
        QStringList extras;
        // File commands carry data and the extra command does not, which is how the two are told
        // apart here.
        for (QAction* action : menu.actions())
            if (!action->isSeparator() && !action->data().isValid())
                extras << action->text();
        EXPECT_EQ(extras, c.last.isEmpty() ? QStringList() : QStringList{c.last}) << c.files;
        // For the cases without an extra command this compares with an empty text, so it also
        // fails if the menu ends in an untitled separator.
        EXPECT_EQ(menu.actions().last()->text() == c.last, !c.last.isEmpty()) << c.files;
    }
}

TEST_F(Historian, AFavouriteAddedTwiceIsListedOnceAtTheEnd)
{
    const TWString a(Write("a.txt").ToQString());
    const TWString b(Write("b.txt").ToQString());
    // The second adding of a moves it behind b instead of duplicating it, so the list ends as b,
    // a.
    for (const TWString& file : {a, b, a})
        m_history.AddFavourite(file, "Batch", {}, true);
    ASSERT_EQ(m_history.GetFavouriteEntries().size(), 2u);
    EXPECT_EQ(m_history.GetFavouriteEntries().back()->fileText, a);
}

TEST_F(Historian, RecentFoldersKeepTheNewestTwenty)
{
    // The loop runs 21 times, one more than the limit, so d0 drops out. A file path is passed in,
    // but its folder is what gets listed.
    for (int i = 0; i <= 20; ++i)
        TFileHistorian::AddRecentFolder(TFileName(m_folder.Write(QString("d%1/a.txt").arg(i), "x")), false);
    const QVector<TFileName> folders = TFileHistorian::GetRecentFolders();
    ASSERT_EQ(folders.size(), 20);
    EXPECT_EQ(folders.first(), TFileName(m_folder.Path("d20")));
    EXPECT_FALSE(folders.contains(TFileName(m_folder.Path("d0"))));
}

TEST_F(Historian, AViewedFileIsListedOnlyOnceItsLastViewCloses)
{
    const TFileName file = Write("a.txt");
    TRef<TDocument> document = m_manager.OpenFile(nullptr, file, TDocViewPlacement::Ordinary(), 0);
    auto* first = new TDocView(nullptr, document.get());
    auto* second = new TDocView(nullptr, document.get());
    EXPECT_TRUE(RecentTexts().isEmpty()) << "open files are left out";
    // The test gives up its own reference so that the two views alone hold the document; otherwise
    // it would still be open after the second close.
    document.reset();
    first->CloseView();
    EXPECT_TRUE(RecentTexts().isEmpty());
    second->CloseView();
    EXPECT_EQ(RecentTexts(), QStringList{file.ToQString()});
    EXPECT_TRUE(m_manager.GetDocuments().isEmpty());
}

TEST_F(Historian, AnUntitledDocumentIsNotReportedByItsView)
{
    TRef<TDocument> document = m_factory.NewDocument(nullptr, nullptr, false, 0);
    (new TDocView(nullptr, document.get()))->CloseView();
    EXPECT_TRUE(m_history.GetRecentEntries().empty());
}

TEST(DocView, AttachedWidgetsFollowTheView)
{
    TTextFactory factory;
    TRef<TDocument> document = factory.NewDocument(nullptr, nullptr, false, 0);
    auto* view = new TDocView(nullptr, document.get());
    // This widget lives on the stack, so taking over slot 5 must detach it from the view: closing
    // deletes what is attached, and deleting a stack object would crash.
    QWidget replaced;
    auto* kept = new QWidget;
    QPointer<QWidget> keptGuard(kept);
    view->AttachWidget(5, &replaced);
    view->AttachWidget(5, kept);
    view->show();
    EXPECT_TRUE(kept->isVisible());
    EXPECT_FALSE(replaced.isVisible());
    view->hide();
    EXPECT_FALSE(kept->isVisible());
    view->CloseView();
    EXPECT_FALSE(keptGuard) << "closing deletes the attached widgets";
}

TEST(DocView, AMissingFileIsCovered)
{
    TTextFactory factory;
    TRef<TDocument> document = factory.NewDocument(nullptr, nullptr, false, 0);
    document->AssignFileNames({TFileName("/nowhere/take.txt")}, false);
    auto* view = new TDocView(nullptr, document.get());
    view->resize(400, 240);
    view->show();
    ASSERT_TRUE(view->GetMissingFileLabel());
    EXPECT_EQ(view->GetMissingFileLabel()->text(), "The file cannot be found");
    EXPECT_EQ(view->GetMissingFileCover()->size(), view->size());
    const QImage picture = SavePicture(*view, "doc_view_missing_file");
    EXPECT_FALSE(picture.isNull());
    view->CloseView();
}

TEST(DocView, UndoAndRedoAreOffForAViewThatKeepsNoHistory)
{
    TTextFactory factory;
    TRef<TDocument> document = factory.NewDocument(nullptr, nullptr, false, 0);
    auto* view = new TDocView(nullptr, document.get());
    TActionRegistry registry(view, "TestView");
    for (const char* key : {"ActUndo", "ActRedo2"}) {
        TAction* action = registry.CreateAction(key);
        ASSERT_TRUE(action) << key;
        // Enabled beforehand, so that finding the action disabled later proves the view's handler
        // did it.
        action->setEnabled(true);
        QObject::connect(action, &TAction::signalUpdateRequest, view, [view, &registry, key] {
            // The handler is looked up by name at run time, ActUndo leading to _ActUndo. Renaming
            // the slot or changing its parameter type still compiles, but the call then finds
            // nothing and the checks below fail.
            QMetaObject::invokeMethod(view, ("_" + QByteArray(key)).constData(),
                                      Q_ARG(const TActionRegistry*, &registry));
        });
        registry.RefreshAction(action);
        EXPECT_TRUE(registry.answered) << key;
        EXPECT_FALSE(action->isEnabled()) << key;
    }
    view->CloseView();
}

} // namespace
