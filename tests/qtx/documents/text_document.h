/*
 * Supplies a small document kind and its factory, with which tests drive the document framework
 * against real files. The factory reads a file into the text of a new document, and saving writes
 * that text back. Both count the calls they get, and public switches make an opening or a save
 * fail, or look cancelled or unfinished. Tests set these switches before the call under test and
 * read the counters after it.
 */
#pragma once

#include "base/files/file.h"
#include "base/threads/call_stack_tag_scope.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/document.h"

#include <QFile>
#include <QThread>

#include <functional>

/// A kind of document that holds a line of text and stores it in a file: enough of a real kind to drive the base.
class TTextDocument : public TDocument {
public:
    using TDocument::TDocument;
    // Reports the thread that destroys the document, if a test asked for it. The pointer that
    // destroyedOn refers to must outlive the document, as it is written here.
    ~TTextDocument() override
    {
        if (destroyedOn)
            *destroyedOn = QThread::currentThread();
    }

    bool IsModified() const override { return modified; }

    bool doc_streamDataOut(QWidget*, QWidget*, const TFileName& fileName, const TSaveRequest&, bool& completed,
                           const std::shared_ptr<TAbstractFileFormat>&, bool, bool) override
    {
        // Counted before the failure check, so writes is the number of attempts, not of successful
        // saves.
        ++writes;
        if (failWrites)
            return false;
        // Only reached when the write is not made to fail; a failed save leaves the caller's value
        // as it was.
        completed = !deferCompletion;
        QFile file(fileName.ToQString());
        // Opening with WriteOnly truncates the file, so the old content is replaced. A short write
        // counts as failure too.
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    }

    void AfterSave(const TSaveRequest& request, QWidget* window, const QVector<TFileName>& newNames,
                   const QVector<TFileName>& oldNames, const QString& oldDisplayName,
                   std::unique_ptr<QObject>* result) override
    {
        // The base runs first and still sees the document as modified; the flag is cleared only
        // after that.
        TDocument::AfterSave(request, window, newNames, oldNames, oldDisplayName, result);
        modified = false;
    }

    // Only counts the call. The text and the modified flag stay as they are.
    void DiscardChanges() override { ++discards; }

    QByteArray text;
    bool modified = false;
    bool failWrites = false;
    bool deferCompletion = false; ///< The writer finishes later, as one on a saving thread does.
    int writes = 0;
    int discards = 0;
    // Null means that nobody wants to know the thread.
    QThread** destroyedOn = nullptr;
};

/// The kind of TTextDocument: files ending in ".txt".
class TTextFactory : public TDocFactory {
public:
    // The arguments let a test create several factories that differ in kind and sort key; the file
    // type and the other settings below are the same for each.
    explicit TTextFactory(const char* kindName = "Batch", int kindId = kDocBatch, const char* sortKey = "300")
        : TDocFactory(kindName, kindId, sortKey)
    {
        displayName = "Text File";
        defaultExtension = "txt";
        openFilterText = "{txt}Text (*.txt)|*.txt|";
        saveFilterText = "{txt}Text (*.txt)|*.txt|";
        recentFilesTitle = "Recent Text Files";
        displayOrder = 300;
        flags.flagM = true;
        flags.initialDocumentFlag = true;
        flags.addToProject = true;
    }

    TRef<TDocument> OpenDocument(QWidget*, const TFileName& file, const std::shared_ptr<TDocMemento>&, bool, int, bool,
                                 void*, bool*, bool) override
    {
        // Recorded before the checks below, so failed and cancelled openings are counted and
        // listed as well.
        ++opened;
        openOrder << file.GetFileName().ToQString();
        if (file.GetFileName().ToQString() == failOn)
            return {};
        if (file.GetFileName().ToQString() == cancelOn) {
            // A cancelled opening differs from a failed one only by this flag, set on a tag scope
            // found further up the call stack. If no such scope is active, the result looks like a
            // plain failure.
            if (TCallStackTagScope* cancelled = FindCallStackTag(TTypeId::Of<kCancelledOperation_tag>()))
                cancelled->SetFlag();
            return {};
        }
        // The document gets its file name at construction and its text afterwards. The modified
        // flag keeps its default, false.
        const QVector<TFileName> names{file};
        auto* document = new TTextDocument(this, &names, {});
        document->text = TFile::LoadBytes(file);
        return TRef<TDocument>(document);
    }

    TRef<TDocument> NewDocument(QWidget*, const TSamplePattern*, bool, int) override
    {
        // Without file names and with empty text, which is how tests recognise a blank document.
        return TRef<TDocument>(new TTextDocument(this, nullptr, {}));
    }

    bool BeginOpening(int fileCount) override
    {
        // One entry is added per batch, holding its file count; ended should grow in step when the
        // calls are paired.
        begun << fileCount;
        return true;
    }
    void EndOpening() override { ++ended; }

    int opened = 0;
    QStringList openOrder;
    QString failOn;   ///< The file of this name gives no document.
    QString cancelOn; ///< Opening the file of this name plays a user who cancels.
    QList<int> begun;
    int ended = 0;
};
