#pragma once

#include "base/file_names/file_name.h"

class TFileNameList;

/// Files of one folder that are handled as one, such as the channels of a recording. A value.
struct TFileNameUnion {
    TFileNameUnion() = default;
    explicit TFileNameUnion(const TFileName& file);
    /// A name without a folder.
    explicit TFileNameUnion(const QString& name) : names(name), modelName(name) {}

    /// The full path; empty for an index out of range.
    TFileName GetFileName(int index) const;
    QVector<TFileName> ToVector() const;
    QStringList ToQStringList() const;
    QList<QUrl> ToUrlList() const;
    /// False for a union without names.
    bool AllFilesExist() const;

    /// With a base folder the folder is stored relative as well; read with one exactly if it was written with one.
    void WriteToStream(TTaggedOutputStream& stream, const TFileName* baseFolder, const char* chunkName,
                       int index = 0) const;
    bool ReadFromStream(TTaggedInputStream& stream, const TFileName* baseFolder, const char* chunkName, int index = 0);

    TFileName folder;
    QStringList names;
    /// What the union is known by; at first the name of its first file.
    QString modelName;
};

/// Folder and model name identify a union. The names are compared only when there are equally many of them.
bool operator==(const TFileNameUnion& a, const TFileNameUnion& b);
uint qHash(const TFileNameUnion& files, uint seed = 0);

/// One union for each file.
QVector<TFileNameUnion> MakeFileNameUnions(const TFileNameList& files);

Q_DECLARE_METATYPE(TFileNameUnion)
