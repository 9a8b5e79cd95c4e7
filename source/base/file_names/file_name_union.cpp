/*
 * Implements a group of files that share one folder. The union stores the folder once and the bare
 * names beside it; full paths are joined on request, and the list, URL and existence functions
 * build on ToVector. Equality and hash rest on the folder and the model name, and the two
 * functions must change together.
 */
#include "base/file_names/file_name_union.h"

#include "base/file_names/file_name_list.h"
#include "base/files/file.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"

#include <QUrl>

#include <algorithm>

// The other constructor sets the name and the model name; only the folder is left to add.
TFileNameUnion::TFileNameUnion(const TFileName& file) : TFileNameUnion(file.GetFileName().ToQString())
{
    folder = file.GetParent();
}

TFileName TFileNameUnion::GetFileName(int index) const
{
    return index >= 0 && index < names.size() ? TFileName(folder, names[index]) : TFileName();
}

QVector<TFileName> TFileNameUnion::ToVector() const
{
    QVector<TFileName> files;
    files.reserve(names.size());
    for (const QString& name : names)
        files.append(TFileName(folder, name));
    return files;
}

QStringList TFileNameUnion::ToQStringList() const
{
    return FileNamesToQStringList(ToVector());
}

QList<QUrl> TFileNameUnion::ToUrlList() const
{
    QList<QUrl> urls;
    for (const TFileName& file : ToVector())
        urls.append(file.ToUrl());
    return urls;
}

bool TFileNameUnion::AllFilesExist() const
{
    // all_of is true for an empty range, so a union without names needs its own test.
    return !names.isEmpty() &&
           std::ranges::all_of(ToVector(), [](const TFileName& file) { return TFile::Exists(file); });
}

void TFileNameUnion::WriteToStream(TTaggedOutputStream& stream, const TFileName* baseFolder, const char* chunkName,
                                   int index) const
{
    const auto chunk = stream.Chunk(chunkName, index);
    // No count is written. The reader stops at the first missing index, so the indexes must run
    // from 0 without gaps.
    for (int i = 0; i < names.size(); ++i)
        stream.WriteQString(names[i], "tit", i);
    stream.WriteQString(modelName, "mod");
    if (baseFolder)
        stream.WritePathPair(folder, baseFolder, "ipa");
    else
        stream.WriteWideString(folder, "ipa");
}

bool TFileNameUnion::ReadFromStream(TTaggedInputStream& stream, const TFileName* baseFolder, const char* chunkName,
                                    int index)
{
    const auto chunk = stream.Chunk(chunkName, index);
    if (!chunk)
        return false;
    modelName = stream.ReadQString({}, "mod");
    // The loop below appends, so names from before have to go first.
    names.clear();
    for (int i = 0; stream.HasTag("tit", i); ++i)
        names.append(stream.ReadQString({}, "tit", i));
    // The names must have been read by now, because the first of them is passed along; value(0)
    // gives an empty string if there are none.
    if (baseFolder)
        folder = stream.ReadPathPair(baseFolder, names.value(0), "ipa");
    else
        folder = TFileName(stream.ReadWideString(folder.c_str(), "ipa"));
    return true;
}

bool operator==(const TFileNameUnion& a, const TFileNameUnion& b)
{
    return a.folder.obj_isEqual(b.folder) && a.modelName == b.modelName &&
           (a.names.size() != b.names.size() || a.names == b.names);
}

uint qHash(const TFileNameUnion& files, uint seed)
{
    // The names are left out because unions with different numbers of names can be equal, and
    // equal values need equal hashes.
    return qHash(files.modelName, seed ^ uint(files.folder.obj_getHashedValue()));
}

QVector<TFileNameUnion> MakeFileNameUnions(const TFileNameList& files)
{
    QVector<TFileNameUnion> unions;
    unions.reserve(files.Count());
    for (const TFileName& file : files)
        unions.append(TFileNameUnion(file));
    return unions;
}
