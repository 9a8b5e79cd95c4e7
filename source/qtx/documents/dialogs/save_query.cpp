/*
 * Decides whether closing, quitting or saving everything may go on while documents hold unsaved
 * changes. QuerySaveModifiedDocuments first lets the application and busy documents veto, then
 * collects the modified documents and asks: a single document being closed gets its own question,
 * other cases the list dialog. Both ways save what the user chose before they report success. Once
 * a quit is agreed, the application is marked as irreversibly quitting, and later queries pass at
 * once.
 */
#include "qtx/application/gui_application.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/documents/dialogs/save_all_dialog.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/tool/window_activation.h"

namespace {

QVector<TRef<TDocument>> CollectModified(TFileGroup* group, const QVector<TRef<TDocument>>* given)
{
    QVector<TRef<TDocument>> documents;
    // A given list is only stripped of null and unmodified entries; `group` plays no part for it.
    if (given) {
        for (const TRef<TDocument>& document : *given)
            if (document && document->IsModified())
                documents.append(document);
        return documents;
    }
    TDocManager* manager = TDocManager::GetInstance();
    if (!manager)
        return documents;
    TDocManager::TCollectFilter filter;
    filter.group = group;
    filter.modifiedOnly = true;
    filter.viewOrClient = true;
    filter.skipFileGroups = true;
    return manager->CollectDocuments(filter);
}

bool AskQuit()
{
    return AskQuestion(QObject::tr("Are you sure you want to quit $APP_NAME$?"), QMessageBox::Ok | QMessageBox::Cancel,
                       QMessageBox::Ok, {}, nullptr, {},
                       {.kind = kPrefAnswerKeepAnswer, .key = "AutoQuitOnLastWindow"}) == QMessageBox::Ok;
}

/// The single document's own question; nullopt when it has none and the list is to be shown.
std::optional<bool> AskAboutOne(QWidget* parent, const TRef<TDocument>& document)
{
    const QString question = document->GetSaveQuestion(0);
    if (question.isEmpty())
        return std::nullopt;
    const int answer =
        AskQuestion(question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::NoButton, {},
                    parent, {}, {.kind = kPrefAnswerKeepAnswer, .key = "SaveFileBeforeClosing"});
    if (answer == QMessageBox::Yes) {
        const bool saved = TDocument::SaveDocuments(parent, {document}, false, false) == kDocDone;
        // A failed save must not let the caller drop the changes without asking.
        if (!saved)
            document->SetSaveQuestion(true);
        return saved;
    }
    // No lets the caller go on, just as a successful save does. Cancel falls through to false and
    // leaves the document's save question untouched.
    if (answer == QMessageBox::No) {
        document->SetSaveQuestion(false);
        return true;
    }
    return false;
}

bool RunDialog(QWidget* parent, QVector<TRef<TDocument>>& documents, int mode)
{
    // On acceptance the dialog cuts `documents` down to the checked ones, so the full list is kept
    // here for the loop after a failed save.
    const QVector<TRef<TDocument>> listed = documents;
    TSaveAllDialog dialog(parent, &documents, mode);
    if (dialog.Exec() != QDialog::Accepted)
        return false;
    if (dialog.DiscardsChanges())
        return true;
    const bool quitting = IsQuitMode(mode);
    if (TDocument::SaveDocuments(parent, documents, quitting, quitting) == kDocDone)
        return true;
    // The documents that are still modified were neither saved nor given up: ask about them again when closing.
    for (const TRef<TDocument>& document : listed)
        if (document->IsModified())
            document->SetSaveQuestion(true);
    return false;
}

} // namespace

bool QuerySaveModifiedDocuments(QWidget* parent, TFileGroup* group, int mode, TDocument* leaveOut,
                                const QVector<TRef<TDocument>>* given)
{
    TApplication* application = TApplication::GetInstance();
    if (application && application->IsIrreversiblyQuitting())
        return true;
    auto* gui = TGuiApplication::GetInstance();
    if (QWidget* main = gui ? gui->GetMainWindow() : nullptr; main && main->isMinimized())
        ActivateWindowOf(main, true);

    TDocManager* manager = TDocManager::GetInstance();
    // Modes 2 and 3 both give 2 once the lowest bit is cleared and count as quitting; 0 and 1 give
    // 0.
    const bool quitting = IsQuitMode(mode);
    if (quitting) {
        if (application && !application->CanQuit(true))
            return false;
        if (manager)
            manager->ResetSaveQuestions();
    }
    if (group && manager && manager->IsAnyDocumentBeingProcessed(group, true, TDocument::kOperationClose))
        return false;
    // TODO(qtx): let the documents bring their state up to date first (TDocManager::PrepareModifiedDocuments).

    QVector<TRef<TDocument>> documents = CollectModified(group, given);
    // Removed before the count is tested: closing with two modified documents, one of them left
    // out, leads to the single document's question instead of the list.
    if (leaveOut)
        documents.erase(
            std::remove_if(documents.begin(), documents.end(),
                           [leaveOut](const TRef<TDocument>& document) { return document.get() == leaveOut; }),
            documents.end());

    bool result = true;
    if (documents.isEmpty()) {
        // With nothing to save, mode 2 still asks for confirmation; the others, mode 3 included,
        // go on at once.
        if (mode == kSaveQueryQuit)
            result = AskQuit();
    } else if (mode == kSaveQueryClose && documents.size() == 1) {
        const std::optional<bool> answer = AskAboutOne(parent, documents.first());
        // `answer` is tested for presence, not for its value: false means a cancel or a failed
        // save and must not open the list.
        result = answer ? *answer : RunDialog(parent, documents, mode);
    } else {
        result = RunDialog(parent, documents, mode);
    }

    // Done last, because the mark makes later queries return true without asking; a refused quit
    // must not set it.
    if (quitting && result && application) {
        application->NoticeCurrentRunErrors();
        application->SetIrreversiblyQuitting();
    }
    return result;
}
