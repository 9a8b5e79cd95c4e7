/*
 * Takes snapshots of what the disk says about a file and compares them. An entry is filled once
 * from Qt's file information and goes stale until it is refreshed; lists sort such entries and
 * hash maps find them by path. The smaller stamp holds just enough to notice a change, and a
 * separate search climbs from a folder towards the root.
 */
#include "base/files/file_info.h"

#include "base/files/file.h"
#include "base/files/file_time.h"

#include <QDateTime>
#include <QDir>

namespace {

template <class T>
int CompareNumbers(T first, T second)
{
    // Gives -1, 0 or 1; the difference of two 64-bit sizes or times might not fit into an int.
    return (first > second) - (first < second);
}

int CompareByKey(const TFileInfo& first, const TFileInfo& second, TCompareMode sortKey)
{
    switch (sortKey) {
    case TFileInfo::kByName: return first.path.GetFileName().CompareText(second.path.GetFileName(), false);
    case TFileInfo::kBySize: return CompareNumbers(first.size, second.size);
    case TFileInfo::kByLastWriteTime: return CompareNumbers(first.lastWriteTime, second.lastWriteTime);
    case TFileInfo::kByAttributes: return int(first.attributes) - int(second.attributes);
    // Sorting by path ends up here, since the caller's tie-break already compares the paths.
    default: return 0;
    }
}

} // namespace

TFileInfo::TFileInfo(const TFileName& name, const QFileInfo& info)
    : path(name), creationTime(ToFileTime(GetCreationTime(info))), lastAccessTime(ToFileTime(info.lastRead())),
      lastWriteTime(ToFileTime(info.lastModified())), size(info.size())
{
    if (info.isDir())
        attributes |= kFolder;
    if (info.exists() && info.isHidden())
        attributes |= kHidden;
    // A missing file counts as read-only, which IsReadOnly alone would deny.
    if (!info.exists() || TFile::IsReadOnly(info.filePath()))
        attributes |= kReadOnly;
}

void TFileInfo::Refresh()
{
    *this = TFileInfo(path, QFileInfo(path.ToQString()));
}

int TFileInfo::obj_compare(const TListElement& element, TCompareMode sortKey) const
{
    const auto& other = static_cast<const TFileInfo&>(element);
    if (IsFolder() != other.IsFolder())
        return IsFolder() ? -1 : 1;
    const int order = CompareByKey(*this, other, sortKey);
    return order != 0 ? order : path.obj_compare(other.path, TFileName::kCompareText);
}

TListElement* TFileInfo::obj_createClone(void*) const
{
    return new TFileInfo(*this);
}

int TFileInfo::obj_getHashedValue() const
{
    return path.obj_getHashedValue();
}

TFileStamp::TFileStamp(const TFileName& file, bool takeValues)
{
    // The path stays empty as well, so the stamp of a missing file equals a default one.
    if (!takeValues || !TFile::Exists(file))
        return;
    path = file;
    size = TFile::GetFileSize(file);
    TFile::GetTimeStamps(file, nullptr, nullptr, &lastWriteTime);
}

TFileName FindFolderUpwards(const TFileName& base, const QString& subPath)
{
    QString folder = base.ToQString();
    // "/a/b/c" has three parts and so two levels: "/a/b/c" and "/a/b/c/.." are tried, "/a" is not.
    const int levels = folder.split('/', Qt::SkipEmptyParts).size() - 1;
    for (int level = 0; level < levels; ++level, folder += "/..") {
        if (TFile::IsFolder(TFileName(folder, subPath)))
            return QDir(folder).canonicalPath();
    }
    return {};
}
