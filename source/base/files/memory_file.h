#pragma once

#include "base/containers/buffer.h"
#include "base/files/file_interface.h"

#include <functional>

/// A file of fixed size whose bytes are in memory, for data that is too small to be worth a file on disk.
class TMemoryFile final : public IFile {
public:
    /// The owner's last look at the bytes, while the file is being destroyed. It must not throw.
    using TCompletion = std::function<void(const char* data, int length)>;

    /// The bytes start as zeros.
    explicit TMemoryFile(int length, TCompletion completion = {});
    ~TMemoryFile() override;
    Q_DISABLE_COPY_MOVE(TMemoryFile)

    char* Data() { return m_buffer.Data(); }
    const char* Data() const { return m_buffer.Data(); }

    int64_t GetSize() const override { return m_buffer.Count(); }
    QString GetName() const override;
    TFileId GetId() const override { return {this, m_id}; }

private:
    TBuffer<char> m_buffer;
    const TCompletion m_completion;
    const int64_t m_id;
};
