/*
 * Implements the part of a document that deals with its files on disk: describing them, reverting,
 * checking that they are saved, deleting and renaming. Deletion first asks PrepareDeletion for
 * permission and the file list, then closes the document, and leaves the disk work to the manager
 * in a later event. Renaming runs through RenameFile, which checks the target, lets doc_doRenameAs
 * change the disk, and only then updates m_fileNames and tells the manager. Both paths depend on
 * the untitled state and the factory's internalCreation flag. Refusals are mostly reported in
 * message boxes, and callers get a plain false.
 */
#include "base/core/exception.h"
#include "base/file_names/file_name_list.h"
#include "base/files/file.h"
#include "qtx/application/gui_application.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/documents/application_calls.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_view.h"
#include "qtx/documents/document.h"
#include "qtx/project/project.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

namespace {

/// The size with the unit that suits it, in steps of 1024.
QString FormatSize(qint64 bytes)
{
    static const char* const units[] = {"B", "kB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes);
    int unit = 0;
    // Stops at the last unit, so the index stays within the table and huge sizes remain in TB. For
    // example, 1536 bytes is divided once and gives "1.5 kB", while 1023 stays "1023 B".
    while (value >= 1024.0 && unit < 4) {
        value /= 1024.0;
        ++unit;
    }
    return unit == 0 ? QStringLiteral("%1 B").arg(bytes)
                     : QStringLiteral("%1 %2").arg(value, 0, 'f', 1).arg(units[unit]);
}

QString Line(const QString& label, const QString& value)
{
    return label + QStringLiteral(" : ") + value;
}

} // namespace

QString TDocument::GetFileInformation(bool)
{
    QStringList lines;
    // Without file names there is nothing on disk to describe, so the display name is the whole
    // answer.
    if (m_fileNames.isEmpty()) {
        lines << Line(QFile::tr("Name", "File Name"), GetDisplayName(kKeepExtension));
        return lines.join('\n');
    }
    QStringList names;
    for (const TFileName& file : m_fileNames)
        names << file.GetFileName(true).ToQString();
    lines << Line(QFile::tr("Name", "File Name"), names.join(QStringLiteral(" | ")));
    const TFileName& first = m_fileNames.first();
    if (const TFileName folder = first.GetParent(); !folder.IsEmpty()) {
        QString path = folder.ToQString();
        // A root folder may already end in a slash; it must not get a second one.
        if (!path.endsWith('/'))
            path += '/';
        lines << Line(QFile::tr("Folder"), path);
    }
    if (TFile::Exists(first)) {
        // Size and date are read from the first file alone, so with two or more files its name is
        // appended to show which one they belong to.
        const QString which =
            m_fileNames.size() >= 2 ? QStringLiteral(" (") + first.GetFileName(true).ToQString() + ')' : QString();
        QDateTime modified;
        TFile::GetTimes(first, nullptr, nullptr, &modified);
        lines << Line(QCoreApplication::translate("Common", "Size"),
                      FormatSize(TFile::GetFileSize(first, true)) + which);
        lines << Line(QCoreApplication::translate("Common", "Date"), modified.toString(Qt::TextDate) + which);
    }
    return lines.join('\n');
}

void TDocument::ShowFileInformation(QWidget*)
{
    if (m_factory && m_factory->flags.flagE)
        ShowInformationMessage(GetFileInformation(false));
}

void TDocument::Revert(bool silent)
{
    // A document whose file is marked as not present can still be reverted if its first file has
    // since turned up on disk.
    if (!m_filePresent && (m_fileNames.isEmpty() || !TFile::Exists(m_fileNames.first())))
        return;
    if (m_manager)
        m_manager->Revert(this, silent);
}

bool TDocument::CheckFileSaved(bool report)
{
    // A document whose name is kept untitled counts as unsaved here, even if it has file names and
    // no changes.
    if (!IsUntitled() && !IsModified())
        return true;
    if (report)
        ShowWarningMessage(QFile::tr("The active file is not saved. Please save it, then call this function again."));
    return false;
}

bool TDocument::GetFileNamesForUse(TFileNameList& names, bool, bool report)
{
    // On failure the caller's list is left untouched.
    const bool saved = CheckFileSaved(report);
    if (saved)
        names.Assign(m_fileNames);
    return saved;
}

bool TDocument::PrepareDeletion(bool report, TFileNameList* files)
{
    if ((m_factory && m_factory->flags.internalCreation) || IsLocked() || m_fileNames.isEmpty() || !m_filePresent)
        return false;
    int references = 0;
    // Clients that are views do not block a deletion, since they close with the document; every
    // other client counts as a reference to the file.
    for (const TClientRecord& record : std::as_const(m_clients))
        if (!dynamic_cast<TView_ClientOfDocumentsProxy*>(record.client))
            ++references;
    if (references > 0 && report) {
        ShowErrorMessage(
            QFile::tr("Some open documents have a reference to this file. It is not possible to delete it."));
        return false;
    }
    if (files)
        files->Assign(m_fileNames);
    return true;
}

void TDocument::DeleteFile(bool alreadyDeleted)
{
    TFileNameList files;
    if (!PrepareDeletion(true, &files))
        return;
    // Both flags are lowered before QueryClose, so that closing neither asks to save a file about
    // to be deleted nor records it as recent. The old values are kept in case the close is
    // refused.
    const bool askedBefore = m_saveQuestion;
    const bool recentBefore = m_recentFiles;
    m_saveQuestion = false;
    m_recentFiles = false;
    auto* application = TGuiApplication::GetInstance();
    // During an irreversible quit the close query is skipped, and the deletion goes ahead without
    // it.
    if (!(application && application->IsIrreversiblyQuitting())) {
        QWidget* window = application ? application->GetMainWindow() : nullptr;
        if (QueryClose(window, 0, true) != kDocDone) {
            // The document stays open, so its edits must still be asked about when it closes.
            m_saveQuestion = askedBefore;
            m_recentFiles = recentBefore;
            return;
        }
    }
    if (TProject* project = TProject::GetInstance())
        project->RemoveDocument(this);
    if (TDocManager* manager = m_manager) {
        // The deletion waits for the event loop and captures the manager and a copy of the names,
        // never the document, which may be gone by then. With the manager as context, the call is
        // dropped if the manager is destroyed first.
        QTimer::singleShot(0, manager, [manager, files = files.ToVector(), alreadyDeleted] {
            TFileNameList list;
            list.Assign(files);
            manager->DeleteFiles(list, alreadyDeleted);
        });
    }
}

bool TDocument::CheckRenameTarget(const TFileName& name, TFileName* existing)
{
    // True means the name may be used. A document with a host accepts any name without looking at
    // the disk.
    if (m_hostDocument || !TFile::Exists(name))
        return true;
    if (existing && existing != &name)
        *existing = name;
    return false;
}

bool TDocument::doc_doRenameAs(const TFileName& newName, QVector<TFileName>* oldNames, QVector<TFileName>* newNames,
                               int index)
{
    // A negative index renames only the untitled document: no file is touched and both output
    // lists stay as they were.
    if (index < 0) {
        m_fileNames.clear();
        MakeUniqueUntitledName(QDir::toNativeSeparators(newName.ToQString()));
        m_noNameProposal = false;
        return true;
    }
    const TFileName old = index < m_fileNames.size() ? m_fileNames.at(index) : TFileName();
    if (newName == old)
        return true;
    // A failure, returned or thrown, leaves before the untitled state and the lists change. The
    // new name is not stored in m_fileNames here; RenameFile does that after success.
    try {
        if (!TFile::Rename(old, newName, true, true))
            return false;
    } catch (const TException& exception) {
        WarnUser(exception);
        return false;
    }
    ResetUntitledState();
    if (oldNames)
        oldNames->append(old);
    if (newNames)
        newNames->append(newName);
    return true;
}

bool TDocument::RenameFile(const TFileName& newName, int index, QVector<TFileName>* replaced)
{
    TFileName old;
    // Index -1 marks the untitled path from here on, whatever index was passed. It skips the
    // read-only, volume and folder checks, which concern a real file.
    if ((m_factory && m_factory->flags.internalCreation) || IsUntitled()) {
        old = TFileName(m_untitledBaseName);
        index = -1;
    } else {
        if (index < 0 || index >= m_fileNames.size())
            return false;
        old = m_fileNames.at(index);
        if (TFile::IsReadOnly(old)) {
            ShowErrorMessage(QFile::tr("The file is set as \"read-only\". It cannot be modified."));
            return false;
        }
        // Volumes are compared without regard to case, so "C:" and "c:" count as the same one.
        if (old.GetVolume().ToQString().compare(newName.GetVolume().ToQString(), Qt::CaseInsensitive) != 0) {
            ShowErrorMessage(QFile::tr("The file could not be renamed: it must remain on the same volume."));
            return false;
        }
        const TFileName folder = newName.GetParent();
        if (!TFile::Exists(folder, EPathKind::Folder)) {
            const QString question =
                QFile::tr("The following directory does not exist. Do you want to create it?\n\n\"%1\"")
                    .arg(folder.ToQString());
            if (AskQuestion(question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
                return false;
            try {
                if (!TFile::CreateFolder(folder, true))
                    return false;
            } catch (const TException& exception) {
                WarnUser(exception);
                return false;
            }
        }
    }
    if (newName == old)
        return true;
    // Names that differ only in letter case are two files where the file system tells case apart: the target is
    // checked unless it is the very file being renamed.
    if (index < 0 || !TFile::IsSameFile(old, newName)) {
        TFileName existing;
        if (!CheckRenameTarget(newName, &existing)) {
            ShowErrorMessage(
                QFile::tr("The file could not be renamed because the following file already exists:\n\n\"%1\"")
                    .arg(QDir::toNativeSeparators(existing.ToQString())));
            return false;
        }
    }
    if (!ConfirmRename())
        return false;
    QVector<TFileName> oldNames;
    QVector<TFileName> newNames;
    // The qualified call bypasses overrides for untitled documents, so kinds take part only when a
    // real file is renamed.
    const bool renamed = index < 0 ? TDocument::doc_doRenameAs(newName, &oldNames, &newNames, -1)
                                   : doc_doRenameAs(newName, &oldNames, &newNames, index);
    if (!renamed)
        return false;
    bool notified = false;
    if (index >= 0) {
        m_fileNames[index] = newName;
        // An override may succeed without filling the lists; then the plain signal below announces
        // the rename instead, as it does for untitled documents.
        if (!oldNames.isEmpty() && !newNames.isEmpty() && m_manager) {
            m_manager->NotifyRenamed(oldNames, newNames, this);
            notified = true;
        }
    }
    if (replaced)
        *replaced = oldNames;
    m_noNameProposal = false;
    UpdateClientViews(true);
    if (!notified && m_manager)
        emit m_manager->signalRenamedDocument(this);
    return true;
}
