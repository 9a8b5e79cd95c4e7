/*
 * Copies a folder tree, deletes files from it or removes its empty folders. The TFile functions
 * turn their arguments into options, and one TFolderWalker does the work. Walk lists a folder and
 * hands each entry to VisitFile or VisitFolder, which calls Walk again for the level below. The
 * result that travels back up says whether something remains, and a folder is removed only when
 * nothing does. All levels share one progress object, through which the caller's callback can
 * cancel.
 */
#include "base/files/folder_walk.h"

#include "base/file_names/file_name_helpers.h"
#include "base/files/file.h"
#include "base/files/file_messages.h"
#include "base/files/folder_trail.h"
#include "base/files/system_file.h"
#include "base/strings/split.h"

#include <QDir>

#include <algorithm>

namespace {

// Turns "/a/b//" into "/a/b" but leaves the root "/" as it is. With a closing slash a path means
// the folder behind a link and not the link itself, and it has no last name to append to a
// destination.
TFileName CleanFolderName(TFileName folder)
{
    folder.StripWildcardName();
    while (folder.GetLength() > 1 && folder.EndsWith("/"))
        folder.Chop(1);
    return folder;
}

class TFolderWalker {
public:
    TFolderWalker(const TFolderWalkOptions& options, TFolderWalkProgress* progress)
        : m_options(options), m_progress(progress ? *progress : m_unobserved)
    {
        // Without a progress object of the caller, m_progress refers to this one, so errors are
        // reported instead of being counted where nobody sees them.
        m_unobserved.reportErrors = true;
    }

    /// Like the functions below, returns whether something remains.
    bool Walk(const TFileName& folder, const TFileName& destination, bool removeFolder);

private:
    bool IsCopying() const { return m_options.mode == EFolderWalkMode::Copy; }
    bool RemovesFolders() const { return !IsCopying() && m_options.mode != EFolderWalkMode::DeleteFiles; }
    bool IsSelected(const TWString& name) const;
    void Announce(const TFileName& path);
    bool VisitFolder(const TFileName& folder, const TFileName& destination);
    bool VisitFile(const TFileName& file, const TFileName& destinationFolder);
    bool DeleteFile(const TFileName& file);
    bool DeleteFolder(const TFileName& folder);

    const TFolderWalkOptions& m_options;
    TFolderWalkProgress m_unobserved;
    TFolderWalkProgress& m_progress;
    TFolderTrail m_trail;
};

bool TFolderWalker::Walk(const TFileName& folder, const TFileName& destination, bool removeFolder)
{
    // VisitFolder passes true for every sub-folder, so the mode has the last word here.
    removeFolder = removeFolder && RemovesFolders();
    // To the toolkit an empty name is the current folder. And whoever removes a link does not mean what is behind it.
    if (folder.IsEmpty() || (removeFolder && SystemFile::IsLink(CleanFolderName(folder))))
        return true;

    const TFolderTrail::TStep step(m_trail, folder);
    m_progress.currentPath = folder;
    QDir::Filters filter = QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot;
    // Pipes, sockets and broken links are listed only when something is to be deleted. There they
    // have to be seen, or their folder would pass for empty. A copy leaves them out.
    filter.setFlag(QDir::System, !IsCopying());

    bool remains = false;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(filter, QDir::NoSort)) {
        const TFileName child(folder, entry.fileName());
        // A copy goes into linked folders. The other modes treat such a link like a file, so what
        // lies behind it is not touched.
        if (entry.isDir() && (IsCopying() || !entry.isSymLink())) {
            // Returning true keeps this folder and those above it from being removed. The rest of
            // this folder is left alone, while the folder above goes on with its next entry.
            if (std::ranges::count(m_progress.stopFolders, child) > 0)
                return true;
            // The operator |= calls VisitFolder each time. With || the first thing that remains
            // would keep later folders from being visited.
            remains |= VisitFolder(child, TFileName(destination, entry.fileName()));
            m_progress.currentPath = folder;
        } else if (m_options.mode == EFolderWalkMode::RemoveEmptyFolders) {
            remains = true;
        } else {
            remains |= VisitFile(child, destination);
            Announce(child);
        }
        // Each level comes through here on its way back, so a cancelled walk unwinds without
        // removing a folder.
        if (m_progress.cancel)
            return true;
    }
    return removeFolder && !remains ? DeleteFolder(folder) : remains;
}

bool TFolderWalker::IsSelected(const TWString& name) const
{
    const auto matches = [&](const TWString& pattern) { return MatchWildcards(name, pattern); };
    // With patterns "*.wav" and processUnmatched, "a.wav" gives true != true and is left, while
    // "b.txt" gives false != true and is processed. Without patterns nothing matches, so
    // processUnmatched selects every file.
    return std::ranges::any_of(m_options.patterns, matches) != m_options.processUnmatched;
}

void TFolderWalker::Announce(const TFileName& path)
{
    m_progress.currentPath = path;
    if (m_progress.callback)
        m_progress.callback(m_progress);
}

bool TFolderWalker::VisitFolder(const TFileName& folder, const TFileName& destination)
{
    Announce(folder);
    // A folder that is not entered counts as remaining, which protects its parent. The callback
    // has just run and may have set cancel.
    if (!m_options.recurse || m_progress.cancel)
        return true;
    // A copy would never end if it went round a link, or into its own destination.
    if (IsCopying() && (m_trail.LeadsBack(folder) || TFile::IsSameFile(folder, m_options.destination)))
        return false;
    return Walk(folder, destination, true);
}

bool TFolderWalker::VisitFile(const TFileName& file, const TFileName& destinationFolder)
{
    const TWString name = file.GetFileName();
    // A file that is not selected stays, and so does its folder.
    if (!IsSelected(name))
        return true;

    bool remains = false;
    if (IsCopying()) {
        // Created only when there is a file to copy, so a folder without selected files leaves no
        // empty folder in the destination.
        TFile::CreateFolder(destinationFolder, true);
        TFile::Copy(file, TFileName(destinationFolder, name), m_options.force, true);
    } else {
        remains = DeleteFile(file);
    }
    // Counts each selected file, also one that could not be deleted.
    ++m_progress.handledCount;
    return remains;
}

bool TFolderWalker::DeleteFile(const TFileName& file)
{
    // A spared file remains but is not a failure, so failedCount does not change. A link is not
    // asked for read-only rights.
    if (!m_options.force && !SystemFile::IsLink(file) && TFile::IsReadOnly(file))
        return true;
    // Pipes and sockets are not the business of Remove, which leaves them.
    if (TFile::Remove(file, m_progress.reportErrors, true))
        return SystemFile::GetLinkStatus(file).has_value();
    ++m_progress.failedCount;
    return true;
}

bool TFolderWalker::DeleteFolder(const TFileName& folder)
{
    if (!m_options.force && TFile::IsReadOnly(folder))
        return true;
    // A folder that is already gone counts as removed. rmdir refuses a folder that is not empty,
    // so a file that has appeared since the listing is not lost.
    if (!TFile::IsFolder(folder) || QDir().rmdir(folder))
        return false;
    FileMessages::Fail(m_progress.reportErrors, FileMessages::CannotDelete());
    return true;
}

} // namespace

bool TFile::WalkFolder(const TFileName& folder, const TFolderWalkOptions& options, TFolderWalkProgress* progress)
{
    return TFolderWalker(options, progress).Walk(folder, options.destination, options.removeFolder);
}

void TFile::CopyFolder(const TFileName& source, TFolderWalkProgress* progress, bool intoSubfolder,
                       const TFileName& destination, bool recurse, const TWString& patterns, bool processUnmatched,
                       bool force)
{
    const TFileName folder = CleanFolderName(source);
    TFolderWalkOptions options;
    options.destination = CleanFolderName(destination);
    // Copying "/a/b" to "/c" then fills "/c/b".
    if (intoSubfolder)
        options.destination.AppendPath(folder.GetFileName());
    options.recurse = recurse;
    options.patterns = SplitPatternText(patterns);
    options.processUnmatched = processUnmatched;
    options.force = force;
    WalkFolder(folder, options, progress);
}

void TFile::DeleteFiles(const TFileName& folder, TFolderWalkProgress* progress, bool removeFolderItself, bool recurse,
                        const TWString& patterns, bool force, bool removeEmptiedFolders)
{
    TFolderWalkOptions options;
    options.mode = removeEmptiedFolders ? EFolderWalkMode::DeleteFilesAndFolders : EFolderWalkMode::DeleteFiles;
    options.removeFolder = removeFolderItself;
    options.recurse = recurse;
    options.patterns = SplitPatternText(patterns);
    options.force = force;
    // Anything that is not an existing folder is passed over without an error.
    if (const TFileName cleanFolder = CleanFolderName(folder); IsFolder(cleanFolder))
        WalkFolder(cleanFolder, options, progress);
}

bool TFile::RemoveEmptyFolders(const TFileName& folder, TFolderWalkProgress* progress, bool removeFolderItself)
{
    TFolderWalkOptions options;
    options.mode = EFolderWalkMode::RemoveEmptyFolders;
    options.removeFolder = removeFolderItself;
    options.recurse = true;
    options.force = true;
    // Walk says whether something remains, and the caller wants to know whether all is gone.
    return !WalkFolder(folder, options, progress);
}

void TFile::DeleteAppTempFiles(const TFileName& folder)
{
    // A null progress would report errors. This one leaves reportErrors false, so a file that
    // cannot be deleted is only counted.
    TFolderWalkProgress quiet;
    DeleteFiles(folder, &quiet, false, false, GetApplicationHash(false, nullptr) + "*.*", true, false);
}

std::vector<TWString> SplitPatternText(const TWString& text)
{
    std::vector<TWString> patterns;
    SplitStringW(patterns, text, u",;|", true, false);
    return patterns;
}
