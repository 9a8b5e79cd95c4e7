/*
 * Counts how often a file is held open, so that other code can ask which files are in use. A
 * notification changes the counts under openFilesMutex and emits its signal after the lock is
 * released; the queries take the same lock. Two maps run side by side, one for all openings and
 * one for those that write.
 */
#include "qtx/application/application_state.h"

#include "base/files/file.h"

namespace {

bool OpensForWriting(int openFlags)
{
    return (openFlags & (kFileWrite | kFileReadWrite | kFileCreate)) != 0;
}

void CountDown(std::map<TFileName, int>& counts, const TFileName& fileName)
{
    // An entry goes when its count reaches zero, so being in the map means being open: after two
    // openings, one closing leaves 1 and the second erases it. A closing without an entry is
    // ignored.
    if (const auto entry = counts.find(fileName); entry != counts.end() && --entry->second == 0)
        counts.erase(entry);
}

} // namespace

void TApplication::NotifyOpenedFile(const TFileName& fileName, int openFlags)
{
    {
        const std::lock_guard lock(m_app->openFilesMutex);
        ++m_app->openFiles[fileName];
        if (OpensForWriting(openFlags))
            ++m_app->openFilesForWriting[fileName];
    }
    // std::mutex is not recursive: under the lock, a directly connected slot that calls IsFileOpen
    // would deadlock.
    emit signalOpenedFile(fileName.ToQString(), openFlags);
}

// The flags must say the same about writing as those of the opening, or the writing count does not
// come back down.
void TApplication::NotifyClosedFile(const TFileName& fileName, int openFlags)
{
    {
        const std::lock_guard lock(m_app->openFilesMutex);
        CountDown(m_app->openFiles, fileName);
        if (OpensForWriting(openFlags))
            CountDown(m_app->openFilesForWriting, fileName);
    }
    emit signalClosedFile(fileName.ToQString(), openFlags);
}

bool TApplication::IsFileOpen(const TFileName& fileName) const
{
    const std::lock_guard lock(m_app->openFilesMutex);
    return m_app->openFiles.contains(fileName);
}

bool TApplication::IsFileOpenForWriting(const TFileName& fileName) const
{
    const std::lock_guard lock(m_app->openFilesMutex);
    return m_app->openFilesForWriting.contains(fileName);
}

std::vector<TFileName> TApplication::GetOpenFiles() const
{
    const std::lock_guard lock(m_app->openFilesMutex);
    std::vector<TFileName> fileNames;
    for (const auto& [fileName, count] : m_app->openFiles)
        fileNames.push_back(fileName);
    return fileNames;
}

void TApplication::EmitSavedFile(const TFileName& fileName)
{
    emit signalSavedFile(fileName.ToQString());
}

void TApplication::EmitRenamedFile(const TFileName& fileName)
{
    emit signalRenamedFile(fileName.ToQString());
}

void TApplication::_DeleteFiles(const QStringList& fileNames)
{
    for (const QString& fileName : fileNames)
        TFile::Remove(fileName, false);
}

void TApplication::_RefreshPendindPaths()
{
    if (IsIrreversiblyQuitting())
        return;

    // A file that comes and goes makes the watchers of a folder read it again.
    for (const TFileName& folder : m_app->pendingPaths) {
        // The TFile is a temporary object, destroyed before the next folder's turn.
        if (!folder.IsEmpty())
            TFile().Open(folder, kFileTempName | kFileTemporary | kFileNoThrow);
    }
}
