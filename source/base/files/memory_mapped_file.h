#pragma once

#include "base/files/file_interface.h"

class TFile;

/// A whole open TFile as one block of memory, which is writable if the file is. The TFile must outlive it, and must not
/// be shortened meanwhile.
class TMemoryMappedFile : public IFile {
public:
    /// Throws TException for a closed or an empty file.
    explicit TMemoryMappedFile(TFile& file);
    ~TMemoryMappedFile() override;
    Q_DISABLE_COPY_MOVE(TMemoryMappedFile)

    char* GetData() const { return m_data; }
    /// The size that the file had when it was mapped.
    int64_t GetSize() const override { return m_size; }
    QString GetName() const override;
    TFileId GetId() const override;

private:
    TFile& m_file;
    const int64_t m_size;
    char* m_data = nullptr;
};
