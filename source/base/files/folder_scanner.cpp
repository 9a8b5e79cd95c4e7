/*
 * Walks folders and sorts their entries into files and sub-folders by wildcard, depth and options.
 * Scan takes the starting folders one by one. ScanFolder lists a folder, passes its files to
 * HandleFile at once and keeps the sub-folders until the listing is done. Accepted files go to a
 * name list, to the found list or straight to a callback, and to an index as well if one is set. A
 * false result climbs through the recursion and ends only the current starting folder. The static
 * functions set up a scanner of their own and return what it gathered.
 */
#include "base/files/folder_scanner.h"

#include "base/file_names/file_name_helpers.h"
#include "base/file_names/file_name_list.h"
#include "base/files/file.h"
#include "base/files/file_info.h"
#include "base/files/folder_walk.h"

#include <QDateTime>
#include <QDir>
#include <QScopedValueRollback>

#include <algorithm>

namespace {

/// A sub-folder that waits for its turn.
struct TFoundFileName {
    // With listFolders this points to the entry in the found list, so that ProbeFolder can mark it
    // later. Otherwise it is null and the folder is scanned.
    TFileName name;
    TFoundFile* record = nullptr;
};

// Stops at the first accepted file. It must be constructed without collectFirst, so that
// HandleFile calls OnFileFound during the scan and false cuts the scan short.
class TFileScannerForExistence : public TFolderScanner {
public:
    using TFolderScanner::TFolderScanner;

    bool existenceFound = false;

protected:
    bool OnFileFound(const TFileName&, const QFileInfo&, int) override
    {
        existenceFound = true;
        return false;
    }
};

QFileInfoList ListEntries(const TFileName& folder, bool skipHidden)
{
    QDir::Filters filter = QDir::AllEntries | QDir::NoDotAndDotDot;
    filter.setFlag(QDir::Hidden, !skipHidden);
    QFileInfoList entries = QDir(folder).entryInfoList(filter, QDir::NoSort);
    // The entries may be kept long after this call. An absolute path holds even if the current
    // folder changes.
    for (QFileInfo& entry : entries)
        entry.makeAbsolute();
    return entries;
}

} // namespace

int TFoundFile::obj_compare(const TListElement& element, TCompareMode sortKey) const
{
    // The list must hold nothing but TFoundFile elements, since the cast is not checked.
    const auto& other = static_cast<const TFoundFile&>(element);
    if (info.isDir() != other.info.isDir())
        return info.isDir() ? -1 : 1;

    // Gives -1, 0 or 1 without subtracting the values, whose difference may not fit an int. Sizes
    // 5 and 9 give 0 - 1 = -1.
    const auto compare = [](const auto& first, const auto& second) { return (first > second) - (first < second); };
    switch (sortKey) {
    case kByName: return name.GetFileName().CompareText(other.name.GetFileName(), false);
    case kBySize: return compare(info.size(), other.info.size());
    case kByTime: return compare(info.lastModified(), other.info.lastModified());
    default: return name.obj_compare(other.name, TFileName::kCompareText);
    }
}

TFolderScanner::TFolderScanner(const TFileName& folder, TWTextArg patterns, bool collectFirst, bool recurse)
    : collect(collectFirst), recursive(recurse), m_folders{folder}
{
    if (!patterns.IsNull())
        SetPatterns(patterns.ToString());
}

TFolderScanner::TFolderScanner(const TFileNameList& folders, TWTextArg patterns, bool collectFirst, bool recurse)
    : TFolderScanner(TFileName(), patterns, collectFirst, recurse)
{
    // Replaces the empty name that the other constructor has put into the list.
    m_folders.assign(folders.begin(), folders.end());
}

TFolderScanner::~TFolderScanner() = default;

void TFolderScanner::SetPatterns(const TWString& text)
{
    // A text without a separator is kept whole as one pattern, so after this call the patterns are
    // not empty for such a text and Scan does not read them from the folder names.
    const bool isList = text.View().find_first_of(u",;|") != std::u16string_view::npos;
    m_patterns = isList ? SplitPatternText(text) : std::vector{text};
}

void TFolderScanner::Scan()
{
    OnScanBegin();
    m_callbackIndex = 0;
    for (const TFileName& folder : m_folders) {
        // Asked anew for each folder: ScanSpecification sets the patterns only while it runs, so
        // the next folder finds them empty again.
        if (m_patterns.empty())
            ScanSpecification(folder);
        else
            ScanFolder(folder);
    }
    OnScanEnd();

    // The collected files are handed out after OnScanEnd. False from OnFileFound ends only this
    // loop, and the found list stays complete.
    if (!collect)
        return;
    for (const TFoundFile& file : found) {
        if (!OnFileFound(TFileName(file.name), file.info, m_callbackIndex++))
            break;
    }
}

void TFolderScanner::ScanSpecification(const TFileName& specification)
{
    std::vector<TWString> patterns = SplitPatternText(specification);
    if (patterns.empty())
        return;
    const TFileName first = patterns.front();
    patterns.front() = first.GetFileName();
    if (patterns.front().IsEmpty())
        return;

    const QScopedValueRollback ownPatterns(m_patterns, std::move(patterns));
    ScanFolder(first.GetParent());
}

bool TFolderScanner::ScanFolder(const TFileName& folder)
{
    if (folder.IsEmpty())
        return false;
    // Scan starts at depth 0, so a starting folder has depth 1 and its sub-folders have depth 2.
    // Both guards undo their step on every way out.
    const QScopedValueRollback deeper(m_depth, m_depth + 1);
    const TFolderTrail::TStep step(m_trail, folder);
    OnEnterFolder(folder);

    // Sub-folders wait here until all files of this folder are handled, which puts the files
    // first.
    std::vector<TFoundFileName> subfolders;
    for (const QFileInfo& entry : ListEntries(folder, skipHidden)) {
        const TFileName name(folder, entry.fileName());
        if (IsFolder(entry)) {
            if (indexFolders && fileIndex)
                fileIndex->Add(new TFileInfo(name, entry));
            subfolders.push_back({name, listFolders ? found.Append(new TFoundFile(name, entry)) : nullptr});
        } else if (!HandleFile(name, entry)) {
            return false;
        }
        if (IsCancelled())
            return false;
    }

    // Without recursion the sub-folders are still needed to be probed for listFolders or to be
    // indexed for indexFolders.
    if (!recursive && !listFolders && !indexFolders)
        return true;
    // all_of stops at the first false, which passes a cancelled scan up to the starting folder.
    return std::ranges::all_of(subfolders, [this](const TFoundFileName& subfolder) {
        if (IsCancelled())
            return false;
        if (subfolder.record)
            return ProbeFolder(subfolder.name, subfolder.record->hasSubfolders);
        // A folder that leads back counts as done, so it is skipped without ending the scan.
        return m_trail.LeadsBack(subfolder.name) || ScanFolder(subfolder.name);
    });
}

bool TFolderScanner::ProbeFolder(const TFileName& folder, bool& hasSubfolders)
{
    // Looks one level down and goes no deeper, so it needs no step on the trail. Files are passed
    // over, and the first folder settles the answer.
    const QScopedValueRollback deeper(m_depth, m_depth + 1);
    OnEnterFolder(folder);
    for (const QFileInfo& entry : ListEntries(folder, skipHidden)) {
        if (IsFolder(entry)) {
            if (indexFolders && fileIndex)
                fileIndex->Add(new TFileInfo(TFileName(folder, entry.fileName()), entry));
            hasSubfolders = true;
            break;
        }
        if (IsCancelled())
            return false;
    }
    return true;
}

bool TFolderScanner::HandleFile(TFileName name, const QFileInfo& info)
{
    const TWString fileName = name.GetFileName();
    const bool matches =
        std::ranges::any_of(m_patterns, [&](const TWString& pattern) { return MatchWildcards(fileName, pattern); });
    // The name is a copy, so the depth goes into what is stored or passed on and not into the
    // caller's name.
    if (matches && recordDepth)
        name.key = m_depth;
    // AcceptFile is asked only about names that match. Both kinds of refusal end up in the reject
    // list, and neither stops the scan.
    if (!matches || !AcceptFile(name, info)) {
        if (rejectList)
            rejectList->Append(new TFileName(name));
        return true;
    }

    totalBytes += info.size();
    ++fileCount;
    if (fileIndex)
        fileIndex->Add(new TFileInfo(name, info));
    // Only one of these receives the file: the name list goes before the found list, and the
    // callback comes last. The index above is filled in addition.
    if (nameList)
        nameList->Append(new TFileName(name));
    else if (collect)
        found.Append(new TFoundFile(name, info));
    else
        return OnFileFound(name, info, m_callbackIndex++);
    return true;
}

bool TFolderScanner::IsFolder(const QFileInfo& info) const
{
    // With bundlesAsFiles a bundle goes to HandleFile like a plain file, so it must match the
    // patterns and nobody looks inside it.
    return info.isDir() && !(bundlesAsFiles && TFile::IsBundle(info.filePath()));
}

bool TFolderScanner::OnFileFound(const TFileName&, const QFileInfo&, int)
{
    return true;
}

bool TFolderScanner::AcceptFile(const TFileName&, const QFileInfo&)
{
    return true;
}

void TFolderScanner::OnEnterFolder(const TFileName&) {}

int TFolderScanner::CollectFiles(TFileNameList& names, const TFileName& folder, bool recurse, const TWString& patterns)
{
    TFolderScanner scanner(folder, nullptr, false, recurse);
    // Set directly, since null patterns were given to the constructor. If the split leaves no
    // pattern, Scan takes the folder name as a specification.
    scanner.m_patterns = SplitPatternText(patterns);
    scanner.nameList = &names;
    scanner.Scan();
    return names.Count();
}

int TFolderScanner::CollectFileInfos(TFlexHashMap<TFileInfo>& index, const TFileName& folder, bool recurse,
                                     const TWString& patterns, bool withFolders, TFileNameList* rejected)
{
    TFolderScanner scanner(folder, nullptr, false, recurse);
    scanner.m_patterns = SplitPatternText(patterns);
    // Neither a name list nor collecting is set, so each file also reaches the default
    // OnFileFound, whose true keeps the scan going.
    scanner.fileIndex = &index;
    scanner.indexFolders = withFolders;
    scanner.rejectList = rejected;
    scanner.Scan();
    return index.Count();
}

bool TFolderScanner::FolderContainsMatchingFile(const TFileName& folder, const TWString& patterns, bool recurse)
{
    TFileScannerForExistence scanner(folder, nullptr, false, recurse);
    scanner.m_patterns = SplitPatternText(patterns);
    scanner.Scan();
    return scanner.existenceFound;
}

QStringList TFolderScanner::ListSubfolderNames(const TFileName& folder)
{
    // QDir takes an empty path for the current folder, which nobody asked for here.
    return folder.IsEmpty() ? QStringList()
                            : QDir(folder).entryList(QDir::AllDirs | QDir::NoDotAndDotDot, QDir::NoSort);
}
