#pragma once

#include "base/containers/flex_hash_map.h"
#include "base/file_names/file_name.h"
#include "base/files/folder_trail.h"

#include <QFileInfo>

#include <vector>

class TFileInfo;
class TFileNameList;

/// A file or folder that a TFolderScanner has collected.
class TFoundFile : public TListElement {
public:
    /// The compare modes. Folders always come first.
    enum ESortKey { kByPath = 0, kByName = 1, kBySize = 2, kByTime = 3 };

    TFoundFile(const TFileName& path, const QFileInfo& fileInfo) : name(path), info(fileInfo) {}

    int obj_compare(const TListElement& other, TCompareMode sortKey) const override;

    TFileName name;
    QFileInfo info;
    bool hasSubfolders = false;
};

/// Finds the files whose names match wildcards: those of a folder first, then those of its sub-folders, in the order
/// of the file system. Construct it, set the options, and scan once. A folder that cannot be read is passed over, and
/// so is a symbolic link that leads back to where the scan came from.
class TFolderScanner {
public:
    /// Patterns are separated by any of ",;|". With null patterns each "folder" names its own, as in "/a/*.wav;*.aif".
    /// With `collectFirst` the files are gathered in `found`, and given to OnFileFound when the scan has ended.
    TFolderScanner(const TFileName& folder, TWTextArg patterns, bool collectFirst, bool recurse);
    TFolderScanner(const TFileNameList& folders, TWTextArg patterns, bool collectFirst, bool recurse);
    virtual ~TFolderScanner();

    void SetPatterns(const TWString& text);
    void Scan();

    /// Both add to what the container holds, and return its size.
    static int CollectFiles(TFileNameList& names, const TFileName& folder, bool recurse, const TWString& patterns);
    static int CollectFileInfos(TFlexHashMap<TFileInfo>& index, const TFileName& folder, bool recurse,
                                const TWString& patterns, bool withFolders, TFileNameList* rejected = nullptr);
    static bool FolderContainsMatchingFile(const TFileName& folder, const TWString& patterns, bool recurse);
    /// Without hidden folders.
    static QStringList ListSubfolderNames(const TFileName& folder);

    bool collect;
    bool recursive;
    bool bundlesAsFiles = false;
    bool skipHidden = false;
    /// Lists one level: sub-folders go to `found`, marked if they have sub-folders themselves, and are not scanned.
    bool listFolders = false;
    /// Folders go to `fileIndex` too, and are always scanned.
    bool indexFolders = false;
    /// The key of each accepted name is its depth, 1 in a starting folder.
    bool recordDepth = false;

    /// Takes the accepted files in place of `found` and OnFileFound.
    TFileNameList* nameList = nullptr;
    TFileNameList* rejectList = nullptr;
    TFlexHashMap<TFileInfo>* fileIndex = nullptr;

    TFlexList<TFoundFile> found;
    int64_t totalBytes = 0;
    int fileCount = 0;

protected:
    /// This, or false from OnFileFound, ends the scan of the current starting folder.
    virtual bool IsCancelled() { return false; }
    virtual bool OnFileFound(const TFileName& name, const QFileInfo& info, int index);
    /// Asked about each file that matches; false sends it to `rejectList`.
    virtual bool AcceptFile(const TFileName& name, const QFileInfo& info);
    virtual void OnEnterFolder(const TFileName& folder);
    virtual void OnScanBegin() {}
    virtual void OnScanEnd() {}

    int GetDepth() const { return m_depth; }

private:
    void ScanSpecification(const TFileName& specification);
    bool ScanFolder(const TFileName& folder);
    bool ProbeFolder(const TFileName& folder, bool& hasSubfolders);
    bool HandleFile(TFileName name, const QFileInfo& info);
    bool IsFolder(const QFileInfo& info) const;

    std::vector<TFileName> m_folders;
    std::vector<TWString> m_patterns;
    TFolderTrail m_trail;
    int m_depth = 0;
    int m_callbackIndex = 0;
};
