/*
 * Covers the life of a document from opening through saving, renaming and closing to its
 * destruction, together with the manager that registers documents and the factories that create
 * them. Documents are kept alive by references, views, clients and processing holds, so many tests
 * drop their TRef and watch a QPointer, which does not keep the object, to see whether the others
 * still hold it. Counters and switches in the text factory and text document record calls and
 * provoke failures or cancellation. Questions to the user are answered in advance by a
 * TModalAnswers object, which has to exist before the call that asks. Tests with worker threads
 * join the worker first and then let the main thread process events, because destruction takes
 * place there.
 */
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/application/application.h"
#include "qtx/documents/client_of_documents_proxy.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_processing_ref.h"
#include "qtx/documents/doc_view.h"
#include "qtx/documents/text_document.h"
#include "support/environment.h"
#include "support/framework/modal_answers.h"
#include "support/waiting.h"

#include <QClipboard>
#include <QDir>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace {

// The manager is one shared instance, while folder and factory are new for each test. Members are
// destroyed in reverse order, so the factory goes before the folder that holds its files.
class Documents : public testing::Test {
protected:
    TFileName Write(const QString& name, const QByteArray& content = "saved")
    {
        return TFileName(m_folder.Write(name, content));
    }

    // Names no factory, so the manager has to find one by the file name.
    TRef<TDocument> Open(const TFileName& file)
    {
        return m_manager.OpenFile(nullptr, file, TDocViewPlacement::Ordinary(), 0);
    }

    // The cast is unchecked and valid only for a document that really is a TTextDocument.
    static TTextDocument& Text(const TRef<TDocument>& document) { return static_cast<TTextDocument&>(*document); }

    TDocManager& m_manager = *TDocManager::GetInstance();
    TScratchFolder m_folder;
    TTextFactory m_factory;
};

TEST_F(Documents, OpeningAFileTwiceGivesOneDocument)
{
    const TFileName lower = Write("a.txt");
    const TRef<TDocument> first = Open(lower);
    const TRef<TDocument> second = Open(lower);
    ASSERT_TRUE(first);
    EXPECT_EQ(first.get(), second.get());
    // The second call found the registered document and did not reach the factory.
    EXPECT_EQ(m_factory.opened, 1);

    // A name that differs in letter case is another file.
    const TRef<TDocument> upper = Open(Write("A.txt"));
    ASSERT_TRUE(upper);
    EXPECT_NE(upper.get(), first.get());
    EXPECT_EQ(m_manager.GetDocuments().size(), 2);
    EXPECT_EQ(m_manager.FindDocument(&m_factory, lower.ToQString()), first.get());
}

TEST_F(Documents, NoDocumentForAMissingFileOrAFileWithoutExtension)
{
    EXPECT_FALSE(Open(TFileName(m_folder.Path("missing.txt"))));
    // The bar separates the names of a document that has several files, so a name containing one
    // cannot be opened.
    EXPECT_FALSE(Open(Write("x|y.txt")));
    EXPECT_FALSE(Open(Write("plain")));
    EXPECT_TRUE(m_manager.GetDocuments().isEmpty());
}

TEST_F(Documents, OpeningAListSortsItAndOpensOneKindTogether)
{
    TFileNameList files;
    files.Append(Write("b.txt"));
    files.Append(Write("A.txt"));
    QSignalSpy several(&m_manager, &TDocManager::signalAboutToOpenMultipleFiles);
    m_manager.OpenFileList(nullptr, files, TDocViewPlacement::Ordinary(), 2);
    EXPECT_EQ(m_factory.openOrder, (QStringList{"A.txt", "b.txt"}));
    EXPECT_EQ(m_factory.begun, QList<int>{2});
    // One begin and one end enclose both opens; the group calls do not come once per file.
    EXPECT_EQ(m_factory.ended, 1);
    EXPECT_EQ(several.size(), 1);
}

TEST_F(Documents, OpeningSeveralFilesEndsWhenTheUserCancels)
{
    TFileNameList files;
    for (const char* name : {"1.txt", "2.txt", "3.txt"})
        files.Append(Write(name));
    m_factory.cancelOn = "2.txt";
    // Cancelling discards the whole result, even 1.txt which had opened, and 3.txt is not tried.
    // The end call still has to come, or the factory would stay inside its group.
    EXPECT_TRUE(m_manager.OpenFiles(nullptr, files, &m_factory, true, true, 1, nullptr, {}).isEmpty());
    EXPECT_EQ(m_factory.openOrder, (QStringList{"1.txt", "2.txt"}));
    EXPECT_EQ(m_factory.ended, 1);

    // A file that merely fails is skipped.
    m_factory.cancelOn.clear();
    m_factory.failOn = "2.txt";
    EXPECT_EQ(m_manager.OpenFiles(nullptr, files, &m_factory, true, true, 1, nullptr, {}).size(), 2);

    // One file opens without the announcement and the group calls.
    QSignalSpy several(&m_manager, &TDocManager::signalAboutToOpenMultipleFiles);
    TFileNameList one;
    one.Append(files.ToVector().first());
    EXPECT_EQ(m_manager.OpenFiles(nullptr, one, &m_factory, true, true, 1, nullptr, {}).size(), 1);
    EXPECT_TRUE(several.isEmpty());
    // The two calls with three files account for both entries; the single file added none.
    EXPECT_EQ(m_factory.begun.size(), 2);
}

TEST_F(Documents, TheFilesOfOneDocumentStopAtTheFirstFailure)
{
    TFileNameList files;
    for (const char* name : {"1.txt", "2.txt", "3.txt"})
        files.Append(Write(name));
    m_factory.failOn = "2.txt";
    // Unlike separate files, where a failing one is skipped, the files of one document belong
    // together: the failure of 2.txt gives no document at all and 3.txt is not tried.
    EXPECT_FALSE(m_manager.OpenFileNameList(nullptr, &m_factory, files, nullptr, 0, nullptr, {}));
    EXPECT_EQ(m_factory.openOrder, (QStringList{"1.txt", "2.txt"}));
    EXPECT_EQ(m_factory.ended, 1);
}

TEST_F(Documents, FindDocumentPrefersTheOneThatHoldsEveryName)
{
    const TFileName a = Write("a.txt");
    const TFileName b = Write("b.txt");
    const TRef<TDocument> onlyA = Open(a);
    const TRef<TDocument> both = m_factory.NewDocumentForFiles(nullptr, {a, b});
    // Several names are searched for as one string, joined by a bar.
    const QString joined = a.ToQString() + '|' + b.ToQString();

    bool exact = false;
    EXPECT_EQ(m_manager.FindDocument(&m_factory, joined, &exact), both.get());
    EXPECT_TRUE(exact);
    // Both documents hold a.txt and neither holds c.txt, so there are two partial matches and the
    // one created later wins.
    EXPECT_EQ(m_manager.FindDocument(&m_factory, a.ToQString() + '|' + m_folder.Path("c.txt"), &exact), both.get())
        << "the later partial match";
    EXPECT_FALSE(exact);
    EXPECT_EQ(m_manager.FindDocument(&m_factory, QString(), &exact), nullptr);
}

TEST_F(Documents, TheRegistryKeepsSortKeyOrder)
{
    TTextFactory wave("Wave", kDocWave, "100");
    // The program's own file-group factory exists once the settings are loaded; stand in for it only without it.
    std::optional<TTextFactory> fileGroup;
    // A second factory of this kind would add another "FileGroup" entry to the order compared
    // below.
    if (!m_manager.GetFactory(kDocFileGroup))
        fileGroup.emplace("FileGroup", kDocFileGroup, "400");
    TTextFactory project("Project", kDocProject, "390");
    // A factory without a sort key goes behind all that have one.
    TTextFactory waveTemplate("WaveTemplate", kDocWaveTemplate, nullptr);
    QByteArrayList order;
    for (const TDocFactory* factory : m_manager.GetFactories())
        order << factory->GetKindName();
    EXPECT_EQ(order, (QByteArrayList{"Wave", "Batch", "Project", "FileGroup", "WaveTemplate"}));
    EXPECT_EQ(m_manager.GetFactory(kDocProject), &project);
    EXPECT_EQ(m_manager.FindKindOfTag("Project"), kDocProject);
}

TEST_F(Documents, FilterMatching)
{
    TTextFactory bare("Bare", 1 << 20, "999");
    bare.openFilterText.clear();
    // Extra extensions count for CanOpen() but not for MatchesFilter(), and letter case is
    // ignored: "clip" accepts song.CLIP.
    bare.extraExtensions = {"clip"};
    struct {
        TDocFactory* factory;
        const char* file;
        bool matches;
        bool opens;
    } const cases[] = {
        {&m_factory, "/x/TAKE.TXT", true, false}, // the kind names no accepted kinds
        {&m_factory, "/x/take", false, false},
        {&bare, "/x/a.txt", false, false}, // "*.*" matches nothing
        {&bare, "/x/song.CLIP", false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.factory->MatchesFilter(TFileName(c.file)), c.matches) << c.file;
        EXPECT_EQ(c.factory->CanOpen(TFileName(c.file)), c.opens) << c.file;
    }
    // Once the factory accepts its own kind, CanOpen() says yes to the file it refused in the
    // table.
    m_factory.acceptedKinds = {"Batch"};
    EXPECT_TRUE(m_factory.CanOpen(TFileName("/x/TAKE.TXT")));
    // An empty list matches nothing, although "all of none" could be read as true.
    EXPECT_FALSE(m_factory.MatchesFilterAll(TFileNameList()));
    EXPECT_FALSE(m_factory.CanOpenAll(TFileNameList()));
}

TEST_F(Documents, UntitledNumbersAreTheLowestFree)
{
    TRef<TDocument> first = m_factory.NewDocument(nullptr, nullptr, false, 0);
    TRef<TDocument> second = m_factory.NewDocument(nullptr, nullptr, false, 0);
    const TRef<TDocument> third = m_factory.NewDocument(nullptr, nullptr, false, 0);
    EXPECT_EQ(first->GetDisplayName(0), "Untitled 1");
    EXPECT_EQ(third->GetDisplayName(0), "Untitled 3");
    // Gives number 2 back while 1 and 3 stay in use, so the next document fills the gap and does
    // not become 4.
    second.reset();
    EXPECT_EQ(m_factory.NewDocument(nullptr, nullptr, false, 0)->GetDisplayName(0), "Untitled 2");

    // A base name of its own shows no number, yet takes one.
    const TRef<TDocument> named(new TTextDocument(&m_factory, nullptr, "Mix"));
    const TRef<TDocument> named2(new TTextDocument(&m_factory, nullptr, "Mix"));
    EXPECT_EQ(named->GetDisplayName(0), "Mix");
    // Both show plain "Mix", but each still occupies a number of its own.
    EXPECT_NE(named->GetUntitledNumber(), named2->GetUntitledNumber());
}

TEST_F(Documents, DisplayNames)
{
    TRef<TDocument> document = Open(Write("song.txt"));
    Text(document).modified = true;
    EXPECT_EQ(document->GetDisplayName(0), "song");
    EXPECT_EQ(document->GetDisplayName(TDocument::kKeepExtension), "song.txt");
    // The argument is a set of flags: 0 shows neither extension nor change mark, while 5 shows
    // both.
    EXPECT_EQ(document->GetDisplayName(5), "song.txt *");
    // An index beyond the document's names gives an empty name.
    EXPECT_EQ(document->GetFileNameAt(2), TFileName());
    EXPECT_TRUE(m_factory.NewDocument(nullptr, nullptr, false, 0)->FileNamesDiffer({}));
}

TEST_F(Documents, AnUntitledDocumentIsFoundByItsPseudoName)
{
    const TRef<TDocument> untitled = m_factory.NewDocument(nullptr, nullptr, false, 0);
    const TFileName pseudo = untitled->GetFileNameAt(0);
    EXPECT_TRUE(m_manager.IsUntitledFileName(pseudo, &m_factory));
    // No file of this name exists; the manager returns the living document that carries the pseudo
    // name. A pseudo name nobody carries gives no document.
    EXPECT_EQ(
        m_manager.OpenDocument(nullptr, &m_factory, pseudo, nullptr, 0, true, false, 1, nullptr, nullptr, {}).get(),
        untitled.get());
    EXPECT_FALSE(m_manager.OpenDocument(nullptr, &m_factory, TFileName("<nobody>.txt"), nullptr, 0, true, false, 1,
                                        nullptr, nullptr, {}));
}

TEST_F(Documents, EachAnswerToTheClosingQuestionDoesWhatItSays)
{
    // Yes writes the file and clears the change. No leaves the file alone, discards the changes
    // once and turns the question off, though the document still counts as modified. Cancel leaves
    // everything as it was.
    struct {
        QMessageBox::StandardButton answer;
        int result;
        QByteArray onDisk;
        bool modified;
        bool asksAgain;
    } const cases[] = {
        {QMessageBox::Yes, kDocDone, "edited", false, true},
        {QMessageBox::No, kDocDone, "saved", true, false},
        {QMessageBox::Cancel, kDocCancelled, "saved", true, true},
    };
    for (const auto& c : cases) {
        // Written anew in each round because the Yes case leaves "edited" on disk.
        const TFileName file = Write("note.txt", "saved");
        TRef<TDocument> document = Open(file);
        auto* view = new TDocView(nullptr, document.get());
        Text(document).text = "edited";
        Text(document).modified = true;

        TModalAnswers user;
        user.Click(c.answer);
        EXPECT_EQ(document->QueryClose(nullptr, 0, false), c.result) << c.answer;
        EXPECT_TRUE(user.Texts().value(0).contains("Do you want to save this document before closing it?"));
        EXPECT_EQ(m_folder.Read("note.txt"), c.onDisk) << c.answer;
        EXPECT_EQ(document->IsModified(), c.modified) << c.answer;
        EXPECT_EQ(document->GetSaveQuestion(), c.asksAgain) << c.answer;
        EXPECT_EQ(Text(document).discards, c.answer == QMessageBox::No ? 1 : 0);

        // A QPointer does not keep the document, so it shows when the reference and the view, its
        // two holders, are both gone.
        QPointer<TDocument> alive(document.get());
        document.reset();
        view->CloseView();
        EXPECT_FALSE(alive) << "the last view and reference are gone";
    }
}

TEST_F(Documents, AFailedSaveKeepsTheDocumentOpenAndModified)
{
    TRef<TDocument> declined = Open(Write("a.txt"));
    TRef<TDocument> failing = Open(Write("b.txt"));
    new TDocView(nullptr, declined.get());
    new TDocView(nullptr, failing.get());
    Text(declined).modified = true;
    Text(failing).modified = true;
    Text(failing).failWrites = true;
    const QPointer<TDocument> alive(failing.get());
    // From here the views alone keep the two documents alive, as they would in a running program.
    declined.reset();
    failing.reset();

    TModalAnswers user;
    // No goes to a.txt and Yes to b.txt, whose write then fails. That failure makes closeAll()
    // return false, so a.txt must not lose its question either.
    user.Click(QMessageBox::No).Click(QMessageBox::Yes);
    EXPECT_FALSE(m_manager.closeAll(nullptr, nullptr));
    ASSERT_TRUE(alive);
    EXPECT_TRUE(alive->IsModified());
    EXPECT_EQ(alive->GetViews().size(), 1);
    // The failed attempt is counted as well, which shows that saving was tried once and not
    // repeated.
    EXPECT_EQ(Text(TRef<TDocument>(alive.data())).writes, 1);
    // The document whose changes the user declined to save before the refusal is asked again next time.
    for (TDocument* document : m_manager.GetDocuments())
        EXPECT_TRUE(document->GetSaveQuestion()) << document->GetDisplayName(1).toStdString();
    EXPECT_EQ(m_folder.Read("b.txt"), "saved");
    // The views are the last holders, so closing them lets both documents go before the factory is
    // destroyed.
    m_manager.CloseAllViews();
}

TEST_F(Documents, ClosingAllWithoutChangesClosesEveryView)
{
    TRef<TDocument> document = Open(Write("a.txt"));
    new TDocView(nullptr, document.get());
    // Two views on one document: it may go only after both are closed.
    new TDocView(nullptr, document.get());
    const QPointer<TDocument> alive(document.get());
    document.reset();
    EXPECT_TRUE(m_manager.closeAll(nullptr, nullptr));
    EXPECT_FALSE(alive);
}

TEST_F(Documents, AnIrreversibleQuitClosesEverythingWithoutAsking)
{
    TRef<TDocument> document = Open(Write("a.txt"));
    new TDocView(nullptr, document.get());
    Text(document).modified = true;
    const QPointer<TDocument> alive(document.get());
    document.reset();
    // The document is modified and no answer is prepared, yet closing must succeed without any
    // question.
    TApplication::GetInstance()->SetIrreversiblyQuitting();
    EXPECT_TRUE(m_manager.closeAll(nullptr, nullptr));
    EXPECT_FALSE(alive);
}

TEST_F(Documents, FileInformation)
{
    const TRef<TDocument> untitled = m_factory.NewDocument(nullptr, nullptr, false, 0);
    EXPECT_EQ(untitled->GetFileInformation(false), "Name : Untitled 1");

    const TFileName first = Write("one.txt", "12345");
    const TFileName second = Write("two.txt");
    const TRef<TDocument> pair = m_factory.NewDocumentForFiles(nullptr, {first, second});
    const QStringList lines = pair->GetFileInformation(false).split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "Name : one.txt | two.txt");
    EXPECT_EQ(lines[1], "Folder : " + m_folder.Path() + '/');
    // Size and date describe the first file and say so in brackets, while the name line lists
    // both. "12345" is 5 bytes.
    EXPECT_EQ(lines[2], "Size : 5 B (one.txt)");
    EXPECT_TRUE(lines[3].startsWith("Date : ") && lines[3].endsWith(" (one.txt)"));

    pair->CopyNamesToClipboard(TDocument::kFormFolder);
    // The clipboard gets one folder per file even when they are equal, unlike the folder line
    // above, which shows the common one once.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), m_folder.Path() + " | " + m_folder.Path());
    pair->CopyNamesToClipboard(TDocument::kFormBaseName);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "one | two");
}

TEST_F(Documents, OnlyOtherDocumentsThatReferToAFilePreventItsDeletion)
{
    TRef<TDocument> document = Open(Write("a.txt"));
    new TDocView(nullptr, document.get());
    EXPECT_TRUE(document->PrepareDeletion(true, nullptr)) << "views do not count";
    TClientOfDocumentsProxy user;
    document->AddClient(&user);
    // With false as its first argument the call ignores the client; with true the same
    // registration leads to a message and a refusal.
    EXPECT_TRUE(document->PrepareDeletion(false, nullptr));
    TModalAnswers answers;
    answers.Click(QMessageBox::Ok);
    EXPECT_FALSE(document->PrepareDeletion(true, nullptr));
    EXPECT_TRUE(answers.Texts().value(0).contains("Some open documents have a reference to this file."));
    document->RemoveClient(&user, false);
    m_manager.CloseAllViews();
}

TEST_F(Documents, TheLastReferenceDroppedOnAWorkerDestroysTheDocumentOnTheMainThread)
{
    // Filled in by the document when it is destroyed, so it is declared before the document and
    // outlives it.
    QThread* destroyedOn = nullptr;
    TRef<TDocument> document = Open(Write("a.txt"));
    Text(document).destroyedOn = &destroyedOn;
    const QPointer<TDocument> alive(document.get());
    // The reference moves into the thread, which makes the worker's reset() the last one. The
    // lambda is mutable because reset() changes the captured reference.
    std::thread worker([held = std::move(document)]() mutable { held.reset(); });
    worker.join();
    // The worker has finished, but the main thread has not processed events since, so the document
    // still exists. WaitUntil() gives it the chance to destroy the document.
    EXPECT_TRUE(alive) << "a worker never destroys";
    ASSERT_TRUE(WaitUntil([&] { return !alive; }));
    EXPECT_EQ(destroyedOn, QThread::currentThread());
}

TEST_F(Documents, AReferenceTakenAgainBeforeTheMainThreadDecidesKeepsTheDocument)
{
    TRef<TDocument> document = Open(Write("a.txt"));
    TDocument* raw = document.get();
    std::thread worker([held = std::move(document)]() mutable { held.reset(); });
    worker.join();
    // Taken after the worker dropped the last reference and before events are processed. The raw
    // pointer is still valid because destruction is left to the main thread, which must look at
    // the count again before it acts.
    const TRef<TDocument> again(raw);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_manager.GetDocuments().size(), 1);
}

TEST_F(Documents, ClientsKeepADocumentAlive)
{
    TClientOfDocumentsProxy client;
    TRef<TDocument> document = Open(Write("a.txt"));
    const QPointer<TDocument> alive(document.get());
    document->AddClient(&client);
    document->AddClient(&client);
    // Registering twice lists the document once but counts twice, so two removals are needed.
    // After the first, one registration is left and still holds the document.
    EXPECT_EQ(client.GetDocuments().size(), 1);
    document.reset();
    ASSERT_TRUE(alive);
    alive->RemoveClient(&client, true);
    EXPECT_EQ(alive->FindClient(&client), 1);
    alive->RemoveClient(&client, true);
    EXPECT_FALSE(alive) << "the last registration held it";
}

TEST_F(Documents, DestroyingAClientReleasesItsDocuments)
{
    auto client = std::make_unique<TClientOfDocumentsProxy>();
    QList<QPointer<TDocument>> documents;
    for (int i = 0; i < 10; ++i) {
        TRef<TDocument> document = Open(Write(QString("f%1.txt").arg(i)));
        document->AddClient(client.get());
        // The list keeps QPointers and the TRef ends with each turn, so the client is the sole
        // holder of the documents.
        documents << document.get();
    }
    documents.first()->RemoveClient(client.get(), false);
    // Dropping its only registration destroys the document at once, and the client's sorted list
    // shrinks to the other nine.
    EXPECT_FALSE(documents.first());
    EXPECT_EQ(client->GetDocuments().size(), 9);
    EXPECT_TRUE(std::is_sorted(client->GetDocuments().begin(), client->GetDocuments().end()));
    // The client's destructor has to release the rest; a registration left behind would keep its
    // document in the manager.
    client.reset();
    EXPECT_TRUE(m_manager.GetDocuments().isEmpty());
}

TEST_F(Documents, ProcessingHoldsLockTheDocument)
{
    TRef<TDocument> document = Open(Write("a.txt"));
    QSignalSpy locked(document.get(), &TDocument::signalLockedDocument);
    auto first = std::make_unique<TDocProcessingRef>(document.get());
    auto second = std::make_unique<TDocProcessingRef>(document.get());
    // Despite its name the call returns true while a hold exists and false once none is left, as
    // the check after the resets shows.
    EXPECT_TRUE(document->CheckNotBeingProcessed(false, TDocument::kOperationModify));
    EXPECT_EQ(document->QueryClose(nullptr, 0, false), kDocFailed);
    first.reset();
    second.reset();
    // Two holds taken and two dropped give only two signals: true with the first hold and false
    // with the last release.
    ASSERT_EQ(locked.size(), 2);
    EXPECT_TRUE(locked.at(0).at(0).toBool());
    EXPECT_FALSE(locked.at(1).at(0).toBool());
    EXPECT_FALSE(document->CheckNotBeingProcessed(true, TDocument::kOperationClose));

    // A hold is also a reference, and the last one may go on a worker.
    const QPointer<TDocument> alive(document.get());
    TDocProcessingRef hold(document.get());
    document.reset();
    // Capturing by reference is fine because the worker is joined before the hold goes out of
    // scope.
    std::thread worker([&hold] { hold.Reset(); });
    worker.join();
    EXPECT_TRUE(WaitUntil([&] { return !alive; }));
}

TEST_F(Documents, RenamingNeverOverwritesAFileThatDiffersOnlyInCase)
{
    const TFileName lower = Write("a.txt", "lower");
    Write("A.txt", "upper");
    TRef<TDocument> document = Open(lower);
    QSignalSpy renamed(&m_manager, &TDocManager::signalRenamedDocument);

    TModalAnswers user;
    user.Click(QMessageBox::Ok);
    // On a file system that tells letter case apart, A.txt is a file of its own. The rename is
    // refused with a message, and files, document name and signal count stay as they were.
    EXPECT_FALSE(document->RenameFile(TFileName(m_folder.Path("A.txt")), 0, nullptr));
    EXPECT_TRUE(user.Texts().value(0).contains("already exists"));
    EXPECT_EQ(m_folder.Read("a.txt"), "lower");
    EXPECT_EQ(m_folder.Read("A.txt"), "upper");
    EXPECT_EQ(document->GetFileNames().first(), lower);
    EXPECT_TRUE(renamed.isEmpty());

    const TFileName target(m_folder.Path("b.txt"));
    QVector<TFileName> replaced;
    EXPECT_TRUE(document->RenameFile(target, 0, &replaced));
    EXPECT_EQ(m_folder.Read("b.txt"), "lower");
    // The list receives the name the document had before.
    EXPECT_EQ(replaced, QVector<TFileName>{lower});
    EXPECT_EQ(document->GetFileNames().first(), target);
    EXPECT_EQ(renamed.size(), 1);
    // Renaming to the current name succeeds but does nothing, so the signal count stays at 1.
    EXPECT_TRUE(document->RenameFile(target, 0, nullptr)) << "its own name";
    EXPECT_EQ(renamed.size(), 1);
}

TEST_F(Documents, ADeletionThatCannotCloseKeepsTheClosingQuestion)
{
    const TFileName file = Write("a.txt");
    TRef<TDocument> document = Open(file);
    Text(document).modified = true;
    // A processing hold makes QueryClose() fail, so the deletion cannot close the document.
    TDocProcessingRef hold(document.get());
    document->DeleteFile(false);
    // Lets any queued part of the deletion run, so that the checks below do not pass merely
    // because it has not started.
    QCoreApplication::processEvents();
    EXPECT_TRUE(TFile::Exists(file));
    // A deletion that did not happen must leave both flags on, or a later close would drop the
    // changes without asking.
    EXPECT_TRUE(document->GetSaveQuestion());
    EXPECT_TRUE(document->GetRecentFilesFlag());
}

TEST_F(Documents, DeleteFileRemovesTheFiles)
{
    const TFileName file = Write("a.txt");
    TRef<TDocument> document = Open(file);
    document->DeleteFile(false);
    // The test still holds its reference, so the file has to go without waiting for the document's
    // destruction.
    EXPECT_TRUE(WaitUntil([&] { return !TFile::Exists(file); }));
}

TEST_F(Documents, SavingAnUntitledDocumentNamesIt)
{
    TRef<TDocument> document = m_factory.NewDocument(nullptr, nullptr, false, 0);
    Text(document).text = "fresh";
    Text(document).modified = true;
    QSignalSpy saved(document.get(), &TDocument::signalSaved);
    const TFileName target(m_folder.Path("fresh.txt"));
    EXPECT_TRUE(document->SaveToFile(nullptr, nullptr, nullptr, target, {TSaveRequest::kSaveNew, {}}, nullptr, {0, 1},
                                     true, false));
    EXPECT_EQ(m_folder.Read("fresh.txt"), "fresh");
    EXPECT_EQ(document->GetFileNames(), QVector<TFileName>{target});
    // Saving gives the document a real name and frees its number, so the next new document is
    // "Untitled 1" again.
    EXPECT_EQ(document->GetUntitledNumber(), 0);
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(saved.size(), 1);
    EXPECT_EQ(m_factory.NewDocument(nullptr, nullptr, false, 0)->GetDisplayName(0), "Untitled 1");
}

TEST_F(Documents, AWriterThatFinishesLaterSignalsTheSaveThen)
{
    TRef<TDocument> document = m_factory.NewDocument(nullptr, nullptr, false, 0);
    Text(document).deferCompletion = true;
    QSignalSpy aboutToSave(document.get(), &TDocument::signalAboutToSave);
    QSignalSpy saved(document.get(), &TDocument::signalSaved);
    const TFileName target(m_folder.Path("later.txt"));
    const TSaveRequest request{TSaveRequest::kSaveNew, {}};
    // Returns true although the writer has not finished: the save is announced, but the document
    // stays untitled.
    ASSERT_TRUE(document->SaveToFile(nullptr, nullptr, nullptr, target, request, nullptr, {0, 1}, true, false));
    EXPECT_EQ(aboutToSave.size(), 1);
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_TRUE(document->IsUntitled());
    // The test takes the writer's part and reports completion. Only this call assigns the file
    // name and emits signalSaved.
    document->AfterSave(request, nullptr, {target}, {}, {}, nullptr);
    EXPECT_EQ(saved.size(), 1);
    EXPECT_EQ(document->GetFileNames(), QVector<TFileName>{target});
}

TEST_F(Documents, TheChangeStatusIsAnnouncedOnceAndAtTheEnd)
{
    TRef<TDocument> document = Open(Write("a.txt"));
    QSignalSpy status(document.get(), &TDocument::signalUpdatedChangeStatus);
    QSignalSpy announced(&m_manager, &TDocManager::signalDocumentUpdatedChangeStatus);
    QSignalSpy modified(&m_manager, &TDocManager::signalModifiedDocument);
    Text(document).modified = true;
    emit document->signalDataChanged();
    emit document->signalDataChanged();
    // Both signals report a data change, but the document became modified only once, so the status
    // is announced once while the manager passes on each modification.
    EXPECT_EQ(status.size(), 1);
    EXPECT_EQ(modified.size(), 2);
    ASSERT_EQ(announced.size(), 1);
    EXPECT_EQ(announced.at(0).at(0).value<TDocSessionId>(), document->GetSessionId());

    document.reset();
    ASSERT_EQ(announced.size(), 2) << "a modified document that goes away";
    // The session id is null because the document it would name no longer exists for the receiver.
    EXPECT_TRUE(announced.at(1).at(0).value<TDocSessionId>().isNull());
}

TEST_F(Documents, TheOneArgumentSelectionRequestClearsAndSelects)
{
    const TRef<TDocument> document = m_factory.NewDocument(nullptr, nullptr, false, 0);
    QItemSelectionModel::SelectionFlags flags;
    QObject::connect(document.get(), &TDocument::signalDesiredCurrentIndex,
                     [&flags](const QModelIndex&, QItemSelectionModel::SelectionFlags f) { flags = f; });
    // Called by name with one argument, so the flags come from the signal's default. The result 3
    // is Clear (1) plus Select (2); the variable starts out empty and cannot give that by itself.
    QMetaObject::invokeMethod(document.get(), "signalDesiredCurrentIndex", Q_ARG(QModelIndex, QModelIndex()));
    EXPECT_EQ(int(flags), 3);
}

TEST_F(Documents, SaveDocumentsStopsAtTheFirstFailure)
{
    TRef<TDocument> first = Open(Write("a.txt"));
    TRef<TDocument> failing = Open(Write("b.txt"));
    TRef<TDocument> last = Open(Write("c.txt"));
    Text(failing).failWrites = true;
    // The first document is written although the test never marked it as modified; the failure of
    // the second keeps the third from being tried.
    EXPECT_EQ(TDocument::SaveDocuments(nullptr, {first, failing, last}, false, false), kDocFailed);
    EXPECT_EQ(Text(first).writes, 1);
    EXPECT_EQ(Text(last).writes, 0);
}

TEST_F(Documents, CollectDocumentsSortsByName)
{
    const TRef<TDocument> b = Open(Write("b.txt"));
    const TRef<TDocument> a = Open(Write("A.txt"));
    const TRef<TDocument> untitled = m_factory.NewDocument(nullptr, nullptr, false, 0);
    TDocManager::TCollectFilter named;
    // With 0 the filter leaves out the untitled document, while a default filter returns all
    // three.
    named.nameFilter = 0;
    EXPECT_EQ(m_manager.CollectDocuments(named), (QVector<TRef<TDocument>>{a, b}));
    EXPECT_EQ(m_manager.CollectDocuments({}).size(), 3);
    TDocManager::TCollectFilter others;
    others.kind = &m_factory;
    // Turns the kind filter around: every document here comes from m_factory, so nothing is left.
    others.excludeKind = true;
    EXPECT_TRUE(m_manager.CollectDocuments(others).isEmpty());
}

TEST_F(Documents, RevertOpensTheFileAgain)
{
    const TFileName file = Write("a.txt", "saved");
    TRef<TDocument> document = Open(file);
    new TDocView(nullptr, document.get());
    Text(document).text = "edited";
    Text(document).modified = true;
    const QPointer<TDocument> old(document.get());
    document.reset();
    TModalAnswers user;
    user.Click(QMessageBox::Yes);
    old->Revert(false);
    // Reverting does not reload in place. The old document goes away with its view and the factory
    // opens the file a second time, so pointers to the old one must not be kept.
    EXPECT_FALSE(old);
    EXPECT_EQ(m_factory.opened, 2);
}

} // namespace

namespace {

// The tag "FactoryText" has to be the one LoadSettings() is given later, or the settings would not
// be found.
QByteArray SavedFolders(TDocFactory& factory)
{
    TTaggedOutputStream out(ETaggedEncoding::Binary, "Prefs");
    factory.SaveSettings(out, "FactoryText");
    return out.ToByteArray();
}

TEST_F(Documents, TheFoldersOfAKindSurviveARestart)
{
    m_factory.updateSavePathHistory(TFileName(m_folder.Path()), false);
    EXPECT_EQ(m_factory.GetOpenFolder(), TFileName(m_folder.Path())) << "the open folder follows a save";
    m_factory.lastUsedSaveFilter = "txt";
    const QByteArray saved = SavedFolders(m_factory);

    // A factory of another kind stands in for the restarted program. It can read the settings
    // because they are looked up by tag and not by kind.
    TTextFactory restarted("Other", 1 << 21, "998");
    TTaggedInputStream in(ETaggedEncoding::Binary, saved);
    EXPECT_TRUE(restarted.LoadSettings(in, "FactoryText"));
    EXPECT_EQ(restarted.lastOpenFolder, TFileName(m_folder.Path()));
    EXPECT_EQ(restarted.lastUsedSaveFilter, "txt");
    EXPECT_EQ(restarted.favouriteFolders.ToVector(), restarted.defaultFavouriteFolders.ToVector());

    // The flag takes effect through the saved settings: the restarted factory loads the initial
    // folder in place of the last one used.
    m_factory.flags.resetOpenFolder = true;
    TTaggedInputStream withReset(ETaggedEncoding::Binary, SavedFolders(m_factory));
    restarted.LoadSettings(withReset, "FactoryText");
    EXPECT_EQ(restarted.lastOpenFolder, m_factory.initialOpenFolder) << "a reset starts from the initial folder";
}

TEST_F(Documents, TheOpenFolderWalksUpToAFolderThatExists)
{
    const QString root = m_folder.Path();
    QDir().mkpath(root + "/x");
    // With no last folder the search starts from the initial one. Of x/y/z/w only x exists, so it
    // climbs three levels and stops there.
    m_factory.lastOpenFolder = TFileName();
    m_factory.initialOpenFolder = TFileName(root + "/x/y/z/w");
    EXPECT_EQ(m_factory.GetOpenFolder(), TFileName(root + "/x"));
}

} // namespace
