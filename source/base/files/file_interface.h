#pragma once

#include <QString>

#include <cstdint>

class IFile;

/// Names one opening of one file, for caches that must not mistake it for a later one.
struct TFileId {
    const IFile* file = nullptr;
    int64_t id = 0;

    bool operator==(const TFileId&) const = default;
};

/// A sequence of bytes with a name: a file on disk, a mapped file or a file in memory.
class IFile {
public:
    virtual ~IFile() = default;

    virtual int64_t GetSize() const = 0;
    virtual QString GetName() const = 0;
    virtual TFileId GetId() const = 0;
};
