/*
 * Carries a document through saving and closing. Save writes straight to the current file when all
 * names are valid and otherwise goes to SaveAs, where PrepareSaveDialog fills the selector,
 * SelectNameAndFormat runs the dialog and FinishSaveAs takes the resulting name. Both routes end
 * in SaveToFile, and a completed write leads to AfterSave, which updates names, modified state and
 * file history. The mode in TSaveRequest steers these steps and can change before the write.
 * QueryClose uses Save for a Yes answer and hands its result on to the caller.
 */
#include "base/core/exception.h"
#include "base/file_names/file_name_list.h"
#include "base/files/file.h"
#include "base/files/file_format.h"
#include "qtx/application/gui_application.h"
#include "qtx/dialogs/files/file_selector.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/documents/application_calls.h"
#include "qtx/documents/dialogs/save_file_as_dialog.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_view.h"
#include "qtx/documents/document.h"

#include <QFile>

namespace {

bool IsNameMode(int mode)
{
    // In these modes the document takes over the name it was written to; a copy or an export
    // leaves m_fileNames alone.
    return mode == TSaveRequest::kSaveInPlace || mode == TSaveRequest::kSaveNew ||
           mode == TSaveRequest::kSaveRequired || mode == TSaveRequest::kSaveTemplate;
}

bool ViewsMayRefresh()
{
    auto* application = TGuiApplication::GetInstance();
    return !application || application->IsReady();
}

} // namespace

void TDocument::ClearModifiedState()
{
    // Both flags are cleared before the signal, so its receivers see the new state, and an
    // unmodified document sends none.
    if (m_modified || m_shownModified) {
        m_modified = false;
        m_shownModified = false;
        emit signalUpdatedChangeStatus();
    }
}

bool TDocument::SaveToFile(QWidget* parent, QWidget* window, const std::shared_ptr<TAbstractFileFormat>& format,
                           const TFileName& fileName, const TSaveRequest& request, std::unique_ptr<QObject>* result,
                           TBackupMethod backup, bool writerFlag1, bool writerFlag2)
{
    const TSaveRequest saving = request;
    const QVector<TFileName> target{fileName};
    const bool namesDiffer = FileNamesDiffer(target);

    // TODO(qtx): consult the calling thread's override of the backup method before the kind's rules.
    TBackupMethod chosen = backup;
    // Method 0 leaves the choice to the kind. With a factory method of 2, saving in place under
    // the same name gives {1, 1}, while saving as new gives the factory's own pair. flagC is
    // tested before the factory's method, so in place it gives {1, 2} whatever that method is.
    if (backup.method == 0) {
        const TBackupMethod kind{m_factory ? m_factory->backupMethod : 1, m_factory ? m_factory->backupOption : 1};
        if (saving.mode == TSaveRequest::kSaveTemplate)
            chosen = {1, 1};
        else if (saving.mode != TSaveRequest::kSaveNew && saving.mode != TSaveRequest::kSaveRequired && m_factory &&
                 m_factory->flags.flagC)
            chosen = {1, 2};
        else if (kind.method != 2 && kind.method != 3)
            chosen = {1, 1};
        else if (saving.mode == TSaveRequest::kSaveInPlace && !namesDiffer)
            chosen = {1, 1};
        else
            chosen = kind;
    }
    // This comes last so that it also overrides a method the caller gave explicitly.
    if (saving.mode == TSaveRequest::kSaveNoBackup)
        chosen = {1, 1};

    // A refused target ends the save before signalAboutToSave, so listeners are not told of a save
    // that does not start.
    if (!CheckSaveTarget(fileName, window, chosen, namesDiffer))
        return false;

    // AfterSave replaces m_fileNames, so the old names that NotifyRenamed needs are copied first.
    const QVector<TFileName> oldNames = m_fileNames;
    const QString oldDisplayName = IsUntitled() ? GetDisplayName(0) : QString();
    emit signalAboutToSave();
    bool completed = true;
    if (!doc_streamDataOut(parent, window, fileName, saving, completed, format, writerFlag1, writerFlag2))
        return false;
    // A true result from streaming with completed false still counts as success, but names and
    // modified state stay as they were because AfterSave is not run.
    if (completed) {
        std::unique_ptr<QObject> left;
        AfterSave(saving, window, fileName.IsEmpty() ? QVector<TFileName>() : target, oldNames, oldDisplayName,
                  result ? result : &left);
    }
    return true;
}

void TDocument::AfterSave(const TSaveRequest& request, QWidget*, const QVector<TFileName>& newNames,
                          const QVector<TFileName>& oldNames, const QString&, std::unique_ptr<QObject>*)
{
    const bool keptUntitled = m_nameKeptUntitled;
    m_noNameProposal = false;
    // This has to be worked out before SetFileNames, after which the lists would be equal; the
    // final reset of the untitled state depends on it too.
    const bool namesDiffer = FileNamesDiffer(newNames);
    const int mode = request.mode;

    // SetFileNames runs only for a naming mode with different names. If it declines, the next
    // branch treats the save as one without a rename.
    if (IsNameMode(mode) && namesDiffer && SetFileNames(newNames)) {
        // The number is cleared before the manager is notified, but its old value is needed below:
        // a document that was untitled with number 2 gets no history entry on this save, while a
        // renamed file with number 0 can get one.
        const int untitledNumber = std::exchange(m_untitledNumber, 0);
        if (m_manager)
            m_manager->NotifyRenamed(oldNames, newNames, this);
        m_spareWords[0] = m_spareWords[1] = 0;
        // GetDisplayName takes its mark from the modified state, so this must precede the refresh
        // of the views.
        ClearModifiedState();
        if (ViewsMayRefresh())
            UpdateClientViews(false);
        AfterSaveHook(false);
        if (untitledNumber == 0 && !keptUntitled && m_recentFiles && WantsRecentFile(newNames) && m_manager)
            m_manager->GetHistorian().addRecentFile(TWString(JoinFileNames(newNames, "|")), m_factory->GetKindName(),
                                                    {}, QDateTime::currentDateTime(),
                                                    TFileHistorian::EContext::ClosingFile);
    } else if (IsNameMode(mode) || mode == TSaveRequest::kSaveRefresh) {
        // A refresh written to a different file does not bring the document's own file up to date,
        // so the document stays modified.
        if (!namesDiffer || mode != TSaveRequest::kSaveRefresh)
            ClearModifiedState();
        if (ViewsMayRefresh())
            UpdateClientViews(false);
        AfterSaveHook(mode == TSaveRequest::kSaveRefresh && !namesDiffer);
    } else if (mode == TSaveRequest::kSaveCopy) {
        if (WantsRecentFile(newNames) && m_manager && m_factory)
            m_manager->GetHistorian().addRecentFile(TWString(JoinFileNames(newNames, "|")), m_factory->GetKindName(),
                                                    {}, QDateTime::currentDateTime(),
                                                    TFileHistorian::EContext::ClosingFile);
    }
    // Receivers of signalSaved run before the untitled state is reset; signalNewFileName follows
    // from ResetUntitledState.
    emit signalSaved();
    if (mode != TSaveRequest::kSaveCopy && namesDiffer)
        ResetUntitledState();
}

int TDocument::Save(QWidget* parent, const QString& note, bool copy, bool writerFlag1, bool writerFlag2)
{
    if (!CanSave(true))
        return kDocFailed;
    int mode = TSaveRequest::kSaveNew;
    // For a document with a host, kSaveInPlace makes SaveAs skip its dialog, whereas kSaveNew
    // would be turned into a copy by PrepareSaveDialog.
    if (m_hostDocument)
        mode = copy ? TSaveRequest::kSaveCopy : TSaveRequest::kSaveInPlace;
    // One invalid name is enough to send the document to SaveAs, although only the first name
    // would be written.
    const bool allValid = !m_fileNames.isEmpty() && std::all_of(m_fileNames.begin(), m_fileNames.end(),
                                                                [](const TFileName& name) { return name.IsValid(); });
    if (allValid) {
        if (!copy)
            mode = TSaveRequest::kSaveInPlace;
        const TSaveRequest request{mode, note};
        const auto format = GetDefaultFileFormat(request, false);
        return SaveToFile(parent, parent, format, m_fileNames.first(), request, nullptr, {0, 1}, writerFlag1,
                          writerFlag2)
                   ? kDocDone
                   : kDocFailed;
    }
    // The note ends up in the dialog caption, and is passed on only for a document without file
    // names.
    return SaveAs(parent, writerFlag1, {mode, m_fileNames.isEmpty() ? note : QString()}, nullptr, nullptr, nullptr);
}

int TDocument::SaveAs(QWidget* parent, bool writerFlag, const TSaveRequest& request,
                      const std::shared_ptr<TAbstractFileFormat>& format,
                      const std::shared_ptr<TAbstractFileFormat>& extraFormat, TFileName* nameOut)
{
    if (!CanSave(true))
        return kDocFailed;
    TFileSelector selector;
    // A working copy is needed because PrepareSaveDialog and then the dialog may change the mode,
    // and FinishSaveAs must see the final one.
    TSaveRequest saving = request;
    QString extension;
    bool options = true;
    std::shared_ptr<TAbstractFileFormat> chosenFormat;
    bool untitled = false;
    PrepareSaveDialog(parent, selector, saving, format, extraFormat, &extension, &options, &chosenFormat, &untitled);

    // Tested after PrepareSaveDialog, since that call can change the mode.
    const bool skipped = m_hostDocument && saving.mode == TSaveRequest::kSaveInPlace;
    selector.m_currentFormat = chosenFormat;
    selector.m_formatGivenByRequester = bool(format);
    if (!skipped) {
        const QByteArray key = "SaveDialog_" + (m_factory ? m_factory->GetKindName() : QByteArray());
        // The qualified call uses this class's own dialog step for kSaveRequired, even where a
        // derived class overrides it.
        const bool chosen = saving.mode == TSaveRequest::kSaveRequired
                                ? TDocument::SelectNameAndFormat(selector, extension, saving, options, extraFormat, key)
                                : SelectNameAndFormat(selector, extension, saving, options, extraFormat, key);
        if (!chosen)
            return kDocCancelled;
        if (selector.m_chosenFormat)
            chosenFormat = selector.m_chosenFormat;
    }
    return FinishSaveAs(parent, writerFlag, saving, chosenFormat, extraFormat, nameOut, selector, skipped);
}

int TDocument::FinishSaveAs(QWidget* parent, bool writerFlag, const TSaveRequest& request,
                            const std::shared_ptr<TAbstractFileFormat>& format,
                            const std::shared_ptr<TAbstractFileFormat>&, TFileName* nameOut, TFileSelector& selector,
                            bool dialogSkipped)
{
    TFileName name = dialogSkipped && !m_fileNames.isEmpty() ? m_fileNames.first() : selector.GetChosenFile();
    // A copy must not land on one of the document's own files; the other modes may reuse the name.
    if (request.mode == TSaveRequest::kSaveCopy && HasFileName(name)) {
        ShowNameInUse();
        return kDocFailed;
    }
    if (!AdjustFileName(name, format))
        return kDocFailed;
    // Folder and filter are remembered before the write, so they are kept even if it fails.
    // IsUntitled also has to be read here, because a successful save can give the document its
    // file name.
    if (!dialogSkipped && m_factory) {
        m_factory->updateSavePathHistory(name.GetParent(), IsUntitled());
        m_factory->lastUsedSaveFilter =
            selector.m_filters.GetKey(selector.GetChosenFilterIndex()).ToQString().toLatin1();
    }
    const bool saved = SaveToFile(parent, parent, format, name, request, nullptr, {0, 1}, writerFlag, false);
    if (saved && nameOut)
        *nameOut = name;
    return saved ? kDocDone : kDocFailed;
}

void TDocument::PrepareSaveDialog(QWidget* parent, TFileSelector& selector, TSaveRequest& request,
                                  const std::shared_ptr<TAbstractFileFormat>& format,
                                  const std::shared_ptr<TAbstractFileFormat>&, QString* extension, bool* options,
                                  std::shared_ptr<TAbstractFileFormat>* chosenFormat, bool* untitled)
{
    if (options)
        *options = request.mode != TSaveRequest::kSaveRequired;
    if (extension)
        extension->clear();
    // A hosted document does not take a new name of its own, so these modes become a copy. The
    // change comes before the filter list is fetched, which depends on the mode.
    if (m_hostDocument && (request.mode == TSaveRequest::kSaveNew || request.mode == TSaveRequest::kSaveRequired))
        request.mode = TSaveRequest::kSaveCopy;

    const TFileTypeFilterList filters =
        m_factory ? m_factory->GetSaveFilterList(request.mode, 0, 0) : TFileTypeFilterList();
    selector.m_mode = TFileSelector::kSave;
    selector.m_parent = parent;
    selector.m_icon = m_factory ? m_factory->GetIcon(parent) : QIcon();
    selector.m_filters = filters;

    const bool isUntitled = IsUntitled();
    if (untitled)
        *untitled = isUntitled;
    QString textName;
    TFileName proposed;
    if (isUntitled) {
        // A base name of its own, such as Notes, is both shown and proposed as the file name. With
        // the factory's base name the caption shows the numbered name, such as "Text 2", and no
        // file name is proposed.
        if (m_factory && m_untitledBaseName != m_factory->untitledBaseName && !m_noNameProposal) {
            textName = m_untitledBaseName;
            proposed = TFileName(m_untitledBaseName);
        } else {
            textName = GetDisplayName(0);
        }
    } else {
        const QString proposal = ProposeSaveName(request, filters, format);
        if (!proposal.isEmpty()) {
            textName = proposal;
            // Only the caption loses its extension; the proposed file name is still built from the
            // full proposal.
            if (m_factory && m_factory->flags.hideExtension)
                textName = TFileName(proposal).GetFileName(false).ToQString();
            proposed = TFileName(m_fileNames.first().GetParent(), TWString(proposal));
        }
    }

    const QString kindName = m_factory ? m_factory->displayName : QString();
    if (request.mode == TSaveRequest::kSaveExport && format)
        selector.m_caption = QFile::tr("Export %1 \"%2\" as %3").arg(kindName, textName, format->GetDisplayName());
    else if (request.mode == TSaveRequest::kSaveRequired)
        selector.m_caption = QFile::tr("Save %1").arg(kindName);
    else
        selector.m_caption = QFile::tr("Save %1 \"%2\"").arg(kindName, textName);
    if (!request.note.isEmpty())
        selector.m_caption += QStringLiteral(" (") + request.note + ')';

    std::shared_ptr<TAbstractFileFormat> used = format ? format : GetDefaultFileFormat(request, false);
    if (chosenFormat)
        *chosenFormat = used;

    const QString formatKey = used ? used->extension.ToQString() : QString();
    if (!isUntitled && !formatKey.isEmpty() && !proposed.IsEmpty()) {
        const TWString ext = proposed.GetExtension();
        // The extension of the proposed name survives in two cases: it is among the filters and no
        // filter has been used yet, or the requested format matches the last used filter and has
        // the same extension. So a.txt stays a.txt on the first save of its kind if txt is
        // offered, and becomes a if txt is not among the filters.
        bool keep;
        if (!filters.HasExtension(ext))
            keep = false;
        else if (m_factory && m_factory->lastUsedSaveFilter.isEmpty())
            keep = true;
        else if (m_factory && m_factory->lastUsedSaveFilter == formatKey.toLatin1() && format)
            keep = ext.ToQString().compare(used->GetExtension().ToQString(), Qt::CaseInsensitive) == 0;
        else
            keep = false;
        if (!keep)
            proposed.RemoveExtension();
    }

    const QByteArray selectedKey = !formatKey.isEmpty() ? formatKey.toLatin1()
                                   : m_factory          ? m_factory->lastUsedSaveFilter
                                                        : QByteArray();
    // -1 remains when no filter has the wanted key; otherwise the first match is selected.
    selector.m_selectedFilterIndex = -1;
    for (int i = 0; i < filters.GetCount(); ++i) {
        if (QByteArray(filters.GetKey(i).c_str()) == selectedKey) {
            selector.m_selectedFilterIndex = i;
            break;
        }
    }

    TFileName folder;
    // The order is a preference: the last save folder if the kind insists on it, the document's
    // own folder, the alternate one, the last save folder again, then the initial one. A last save
    // folder that no longer exists is passed over, while the initial folder is taken unchecked.
    if (m_factory && m_factory->flags.keepLastSaveFolder && TFile::IsFolder(m_factory->lastSaveFolder))
        folder = m_factory->lastSaveFolder;
    else if (!m_fileNames.isEmpty())
        folder = m_fileNames.first().GetParent();
    else if (const TFileName alternate = GetAlternateFileName(); !alternate.IsEmpty())
        folder = alternate;
    else if (m_factory && TFile::IsFolder(m_factory->lastSaveFolder))
        folder = m_factory->lastSaveFolder;
    else if (m_factory)
        folder = m_factory->initialSaveFolder;
    selector.m_initialFolder = folder;
    // A bare name is placed in the chosen folder, so Notes with /d becomes /d/Notes; an absolute
    // name keeps its own folder.
    selector.m_defaultFile = proposed.IsEmpty() || proposed.IsAbsolute() ? proposed : TFileName(folder, proposed);

    selector.m_preferredExtension = m_factory ? m_factory->defaultExtension : QString();
    if (m_factory && m_factory->flags.hideExtension && extension)
        *extension = format ? format->GetExtension().ToQString() : m_factory->defaultExtension;
}

bool TDocument::SelectNameAndFormat(TFileSelector& selector, const QString& extension, TSaveRequest& request,
                                    bool options, const std::shared_ptr<TAbstractFileFormat>&, const QByteArray& key)
{
    TSaveAsOptions saveAs{request.mode, {}};
    const QString kind = m_factory ? m_factory->displayName : QString();
    const bool chosen = TSaveFileAsDialog::Run(selector, kind, extension.toLatin1(), &saveAs, options,
                                               CreateNamingContext(), nullptr, key, {});
    // The dialog may have changed the mode, and SaveAs continues with the value stored here.
    request.mode = saveAs.mode;
    return chosen;
}

QString TDocument::ProposeSaveName(const TSaveRequest&, const TFileTypeFilterList&,
                                   const std::shared_ptr<TAbstractFileFormat>&)
{
    // AfterSave clears m_noNameProposal, so the suppression lasts until the next completed save.
    if (m_noNameProposal || m_fileNames.isEmpty())
        return {};
    return m_fileNames.first().GetFileName(true).ToQString();
}

std::shared_ptr<TAbstractFileFormat> TDocument::GetDefaultFileFormat(const TSaveRequest&, bool)
{
    return std::make_shared<TAbstractFileFormat>();
}

bool TDocument::AdjustFileName(TFileName&, const std::shared_ptr<TAbstractFileFormat>&)
{
    // Every name is accepted unchanged here; a false result would make FinishSaveAs stop before
    // anything is written.
    return true;
}

bool TDocument::CheckSaveTarget(const TFileName& fileName, QWidget*, TBackupMethod backup, bool namesDiffer)
{
    // The backup method chosen in SaveToFile has no effect on a hosted document.
    if (m_hostDocument)
        return true;
    TBackupPolicy policy;
    policy.mode = static_cast<unsigned>(backup.method);
    policy.storedChoice = backup.option;
    return TFile::PrepareOverwrite(fileName, namesDiffer, policy, m_factory ? m_factory->backupMark : nullptr);
}

bool TDocument::SaveAsTemplate(QWidget* parent, const QString* name)
{
    bool asTemplate = true;
    QString templateName = name ? *name : QString();
    TRef<TDocument> document = CreateTemplateDocument(parent, templateName, &asTemplate);
    if (!document || !m_factory)
        return false;
    const TFileName file = m_factory->GetTemplateFile(templateName);
    const TSaveRequest request{asTemplate ? TSaveRequest::kSaveTemplate : TSaveRequest::kSaveCopy, {}};
    const auto format = GetDefaultFileFormat(request, false);
    bool saved = false;
    // Catching here lets AfterTemplateSaved run after a failed write too.
    try {
        // The explicit method 2 bypasses the rules in SaveToFile, which would give {1, 1} for
        // kSaveTemplate.
        saved = document->SaveToFile(parent, parent, format, file, request, nullptr, {2, 1}, true, false);
    } catch (const TException&) {
        saved = false;
    }
    document->AfterTemplateSaved();
    return saved;
}

bool TDocument::EnsureSavedFile(QWidget* parent, const QString& question)
{
    if (!m_fileNames.isEmpty())
        return true;
    if (!question.isEmpty() &&
        AskQuestion(question, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, {}, parent) != QMessageBox::Ok)
        return false;
    SaveAs(parent, true, {TSaveRequest::kSaveRequired, {}}, nullptr, nullptr, nullptr);
    // The names decide, not the result of SaveAs: a cancelled dialog leaves them empty, and so
    // does a hosted document's save, which is turned into a copy.
    return !m_fileNames.isEmpty();
}

int TDocument::SaveDocuments(QWidget* parent, const QVector<TRef<TDocument>>& documents, bool flagA, bool flagB)
{
    if (documents.isEmpty())
        return kDocDone;
    auto* application = TGuiApplication::GetInstance();
    // False only if both flags are off and the application exists with saveAllWriterOption on.
    // Documents saved in the ordered pass get true regardless.
    const bool otherFlag = flagA || flagB || !(application && application->State().saveAllWriterOption);
    TDocManager* manager = TDocManager::GetInstance();
    const QVector<QByteArray> order = manager ? manager->SaveOrder() : QVector<QByteArray>();
    auto inOrder = [&order](const TDocument* document) {
        return document->GetFactory() && order.contains(document->GetFactory()->GetKindName());
    };
    // Kinds named in the order go first, then the rest in list order: with order P, T and
    // documents T1, X1, P1 the sequence is P1, T1, X1. The first result other than kDocDone stops
    // the run, and documents saved by then stay saved.
    for (const QByteArray& kind : order)
        for (const TRef<TDocument>& document : documents)
            if (document->GetFactory() && document->GetFactory()->GetKindName() == kind)
                if (const int result = document->Save(parent, {}, false, true, flagB); result != kDocDone)
                    return result;
    for (const TRef<TDocument>& document : documents)
        if (!inOrder(document.get()))
            if (const int result = document->Save(parent, {}, false, otherFlag, flagB); result != kDocDone)
                return result;
    return kDocDone;
}

void TDocument::ShowNameInUse()
{
    ShowErrorMessage(QFile::tr("The name you have specified is used by a file which is currently open. Please close "
                               "that file or use another name."));
}

// Closing

int TDocument::QueryClose(QWidget* parent, int flags, bool skip)
{
    if (m_busyCount != 0)
        return kDocFailed;
    // Once quitting cannot be undone, even a document still being processed may close; only
    // m_busyCount, tested earlier, can refuse.
    if (IsIrreversiblyQuitting())
        return kDocDone;
    if (CheckNotBeingProcessed(true, kOperationClose))
        return kDocFailed;
    if (skip)
        return kDocDone;
    // Holding Shift closes without a question and, unlike the answer No, without calling
    // DiscardChanges.
    if (auto* application = TGuiApplication::GetInstance())
        if (application->GetEffectiveModifiers() & Qt::ShiftModifier)
            return kDocDone;
    if (m_factory && (m_factory->flags.internalCreation || m_factory->flags.neverSaved))
        return kDocDone;
    if (m_views.isEmpty() || !m_views.first() || !IsModified() || IsInternal() || IsNeverSaved() || !m_saveQuestion)
        return kDocDone;
    try {
        const int answer = AskQuestion(GetSaveQuestion(flags), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                       QMessageBox::NoButton, {}, parent);
        // The result of Save decides about closing, so cancelling its file dialog also cancels the
        // close.
        if (answer == QMessageBox::Yes)
            return Save(parent, {}, false, DefaultSaveFlag(), false);
        if (answer == QMessageBox::No) {
            DiscardChanges();
            // A repeated QueryClose will not ask again after the changes were given up.
            m_saveQuestion = false;
            return kDocDone;
        }
        return kDocCancelled;
    } catch (const TException& exception) {
        WarnUser(exception);
        return kDocFailed;
    }
}

QString TDocument::GetSaveQuestion(int)
{
    const QString name = '"' + GetDisplayName(3) + '"';
    return (m_factory ? m_factory->displayName : QString()) + QStringLiteral(": ") +
           QFile::tr("%1\nDo you want to save this document before closing it?").arg(name);
}

void TDocument::RememberClosedFile()
{
    if (m_hostDocument || m_fileNames.isEmpty() || m_nameKeptUntitled || !m_recentFiles ||
        !WantsRecentFile(m_fileNames) || !m_manager || !m_factory)
        return;
    // The current time goes into the first of the two time arguments here, whereas AfterSave
    // passes it as the second.
    m_manager->GetHistorian().addRecentFile(TWString(JoinFileNames(m_fileNames, "|")), m_factory->GetKindName(),
                                            QDateTime::currentDateTime(), {}, TFileHistorian::EContext::ClosingFile);
}
