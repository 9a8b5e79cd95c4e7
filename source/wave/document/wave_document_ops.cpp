/*
 * Saves and restores the editing state of a wave, rebuilds its content from the source files and
 * answers questions about its files. The memento holds selection, channels, cursor and view
 * snapshots but no audio. DiscardChanges and Revert both end in RestoreFromVersions, which resets
 * the content first and notifies the views afterwards.
 */
#include "audio/files/objects/audio_file.h"
#include "audio/files/registry/file_types.h"
#include "base/files/file.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/documents/doc_view.h"
#include "wave/document/wave.h"
#include "wave/document/wave_memento.h"
#include "wave/editor/wave_view_snapshot.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <mutex>

// The memento is returned and also kept in m_memento, so both refer to the same object. Its view
// part is filled only when a view exists.
std::shared_ptr<TDocMemento> TWave::SaveState()
{
    auto memento = std::make_shared<TWaveMemento>();
    if (TDocView* view = GetFirstView())
        memento->SetViewMemento(view->CreateMemento());
    memento->selectionStart = m_selectedRange.start;
    memento->selectionEnd = m_selectedRange.end;
    memento->channels = GetEffectiveChannelMask();
    memento->cursor = m_cursorPosition;
    memento->viewSnapshots = m_viewSnapshots;
    m_memento = memento;
    return memento;
}

bool TWave::RestoreState(const std::shared_ptr<TDocMemento>& state)
{
    const TScopedMutationTracker batch(*this);
    auto memento = std::dynamic_pointer_cast<TWaveMemento>(state);
    // Assigned before the check, so a state of another kind clears the kept memento, while
    // selection and cursor stay as they were.
    m_memento = memento;
    if (!memento)
        return false;
    m_selectedRange = {memento->selectionStart, memento->selectionEnd};
    const uint64_t file = GetSamplePattern().channels.mask;
    // The file may have other channels now than when the state was saved. If none of the saved
    // ones exist, all channels are selected.
    const uint64_t channels = (memento->channels & file) ? memento->channels : file;
    if (channels != m_selectedChannels) {
        m_selectedChannels = channels;
        emit signalNewCursorChannel();
    }
    m_cursorPosition = memento->cursor;
    m_viewSnapshots = memento->viewSnapshots;
    return true;
}

bool TWave::HasFileName(const TFileName& name) const
{
    if (TDocument::HasFileName(name))
        return true;
    // The disk files that the wave reads, a cached or decoded copy among them. File identity is case-sensitive.
    const auto matches = [&](const std::shared_ptr<TAudioFile>& file) {
        return file && file->GetDiskFile() &&
               (file->GetDiskFile()->GetFileName().ToQString() == name.ToQString() ||
                TFile::IsSameFile(file->GetDiskFile()->GetFileName(), name));
    };
    const TSourceFiles& files = GetSourceFiles();
    if (files.isEmpty() || !files[0] || !files[0]->GetDiskFile())
        return false;
    // The second file counts only for a two-file wave. If the list is too short, value(1) gives a
    // null pointer, which the lambda rejects.
    return matches(files[0]) || (IsTwoFileWave() && matches(files.value(1)));
}

int TWave::GetTabStatus(int status, bool ignoreChanges) const
{
    const TSourceFiles& files = GetSourceFiles();
    if (!files.isEmpty() && files[0] && files[0]->GetDiskFile() && files[0]->cachedCopy) {
        // TODO(wave): 4 while the sequencer exchange information names a project, once it is read from the file.
        status = 1;
    }
    // Unsaved changes take precedence over a cached copy; if neither applies, the caller's status
    // comes back unchanged.
    return !ignoreChanges && IsModified() ? 3 : status;
}

bool TWave::CanJoinProject()
{
    return GetChannelCount() <= 64;
}

// Asks no question, unlike Revert, and does nothing for a wave without clients.
void TWave::DiscardChanges()
{
    if (GetClientCount() > 0)
        RestoreFromVersions(GetSourceFiles());
}

// With force set, both the test for changes and the question are skipped, so the content is
// rebuilt even for an unmodified wave.
void TWave::Revert(bool force)
{
    if (!force) {
        if (!IsModified())
            return;
        const QString question = QCoreApplication::translate(
            "TWave",
            "This document contains unsaved changes. Are you sure you want to revert to the last saved version?");
        if (AskQuestion(question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
            return;
    }
    RestoreFromVersions(GetSourceFiles());
    emit signalDataChanged();
}

void TWave::OnLastViewClosed()
{
    StopUsing();
}

// Does nothing without a first source file or while processing blocks the change. Otherwise the
// wave's present pattern and segment lists give way to those derived from the files.
void TWave::RestoreFromVersions(const TSourceFiles& files)
{
    if (files.isEmpty() || !files[0] || CheckNotBeingProcessed(true, kOperationModify))
        return;
    const std::lock_guard lock(m_waveMutex);
    {
        const TScopedMutationTracker batch(*this);
        StopDocumentPlayback();
        deactivateJogAndShuttle();
        TSamplePattern pattern = files[0]->pattern;
        if (files.size() > 1) {
            pattern.channels.count = files.size();
            // Each file stands for one channel: two files give count 2 and mask (1 << 2) - 1 = 3.
            // From 64 files on, the shift would be undefined, so all bits are set directly.
            pattern.channels.mask = files.size() >= 64 ? ~uint64_t(0) : (uint64_t(1) << files.size()) - 1;
            pattern.channels.UpdateLayout();
        }
        {
            TWaveReadContext& content = WritableContent();
            // Files and pattern go in before the segments are rebuilt, and the version repository
            // is set up last so that it starts from the finished content.
            content.sourceFiles = files;
            content.pattern = pattern;
        }
        AdoptFormatOfFirstFile();
        RebuildChannelSegments(-1);
        m_versionControl.setupRepository(*this);
        if (m_contentState != kContentReady)
            m_contentState = kContentReady;
    }
    // Asks the base class directly, so the change signal is sent only when its modified flag was
    // really set.
    if (TDocument::IsModified()) {
        SetModifiedFlag(false);
        emit signalUpdatedChangeStatus();
    }
    UpdateEditMarks();
    emit signalPossibleStyleSwitch();
    SendUpdateHint(0);
    emit signalDataChanged();
    UpdateAnalysisAtCursor();
}

// Adds to the caller's list each known extension that maps to the wave's own file type, skipping
// those already there. The result is true whenever the list ends up with entries, including ones
// that the caller supplied.
bool TWave::GetRenameExtensions(QList<QByteArray>& extensions, bool) const
{
    if (!HasFileNames() || IsUntitled())
        return false;
    const EFileType type = Content().fileFormat.fileType;
    const QByteArray all = QByteArray(AudioFileExtensionList().c_str());
    for (const QByteArray& extension : all.split('|')) {
        if (!extension.isEmpty() && !extensions.contains(extension) &&
            GetFileTypeFromExtension(extension.constData(), false) == type)
            extensions.append(extension);
    }
    return !extensions.isEmpty();
}
