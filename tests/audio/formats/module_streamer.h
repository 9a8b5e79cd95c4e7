/*
 * Backs the host's positioned writes and reads with a seek and a transfer on one QFile, so a test
 * can let a module encode into a real file.
 */
#pragma once

#include "audio/files/registry/fio_host.h"

#include <QFile>

/// An output file for the modules that write through the host.
class TFileStreamer : public IAudioFileStreamer {
public:
    explicit TFileStreamer(const QString& path) : m_file(path)
    {
        m_file.open(QIODevice::ReadWrite | QIODevice::Truncate);
    }
    int32_t WriteAt(int64_t position, const void* data, int32_t size) override
    {
        if (failWrites || !m_file.seek(position))
            return -1;
        return m_file.write(static_cast<const char*>(data), size) == size ? 0 : -1;
    }
    int32_t ReadAt(int64_t position, void* buffer, int32_t size) override
    {
        // A short read counts as none: the result is the full size or 0.
        return m_file.seek(position) && m_file.read(static_cast<char*>(buffer), size) == size ? size : 0;
    }
    int32_t CloseFile() override
    {
        m_file.close();
        return 0;
    }

    bool failWrites = false;

private:
    QFile m_file;
};
