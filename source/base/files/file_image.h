#pragma once

#include "base/file_names/file_name.h"

#include <exception>
#include <span>
#include <vector>

/// The bytes of a whole file for the length of a scope, at the end of which they can be saved.
class TFileImage {
public:
    /// With `loadExisting` the image starts with the file's content, and a size of 0 stands for the file's size.
    /// Throws when the file cannot be read.
    TFileImage(const TFileName& path, int64_t size, bool loadExisting, bool writeBack);
    /// Saves if asked to, creating the folder, and throws when that fails. A scope left by an exception saves nothing.
    ~TFileImage() noexcept(false);
    Q_DISABLE_COPY_MOVE(TFileImage)

    std::span<char> GetBytes() { return m_bytes; }

private:
    std::vector<char> m_bytes;
    TFileName m_path;
    bool m_writeBack;
    int m_exceptionsAtStart = std::uncaught_exceptions();
};
