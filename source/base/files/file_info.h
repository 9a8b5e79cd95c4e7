#pragma once

#include "base/file_names/file_name.h"

class QFileInfo;

/// The entry of one file or folder, as an element of sorted lists and of hash maps keyed by the path.
/// Times are those of ToFileTime.
class TFileInfo : public THashableElement {
public:
    enum EAttribute : unsigned { kReadOnly = 0x01, kHidden = 0x02, kFolder = 0x10 };
    /// The compare modes. Folders always come first, and the path breaks ties.
    enum ESortKey { kByName = 0, kByPath = 1, kBySize = 2, kByLastWriteTime = 3, kByAttributes = 4 };

    TFileInfo() = default;
    TFileInfo(const TFileName& name, const QFileInfo& info);

    /// Reads everything but the path from the disk again.
    void Refresh();
    bool IsFolder() const { return attributes & kFolder; }

    int obj_compare(const TListElement& other, TCompareMode sortKey) const override;
    TListElement* obj_createClone(void* context) const override;
    int obj_getHashedValue() const override;

    TFileName path;
    unsigned attributes = 0;
    uint64_t creationTime = 0;
    uint64_t lastAccessTime = 0;
    uint64_t lastWriteTime = 0;
    int64_t size = 0;
};

/// What tells whether a file has changed since it was last seen.
struct TFileStamp {
    TFileStamp() = default;
    /// Stays empty when the file does not exist, or its values are not asked for.
    explicit TFileStamp(const TFileName& file, bool takeValues = true);

    bool operator==(const TFileStamp&) const = default;

    TFileName path;
    uint64_t lastWriteTime = 0;
    int64_t size = 0;
};

/// How TFile::MakeDerivedName names a file that is made from another, such as a peak file.
struct TDerivedFileRule {
    TFileName folder = {};
    bool prefixWithSourceName = false;
    bool mixInTime = false;
    bool mixInSize = false;
    TWString extension = {}; ///< Without a dot.
};

/// The nearest folder, from the base upwards but short of the top level, in which the sub-path is a folder.
/// Empty when there is none.
TFileName FindFolderUpwards(const TFileName& base, const QString& subPath);
