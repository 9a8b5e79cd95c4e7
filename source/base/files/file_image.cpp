/*
 * Reads a file into a vector at construction and, if asked, writes the whole vector back at
 * destruction.
 */
#include "base/files/file_image.h"

#include "base/files/file.h"

TFileImage::TFileImage(const TFileName& path, int64_t size, bool loadExisting, bool writeBack)
    : m_path(path), m_writeBack(writeBack)
{
    const int64_t existingSize = loadExisting ? TFile::GetFileSize(path, true) : 0;
    m_bytes.resize(size > 0 ? size : existingSize);
    // With a size of 10, a 4-byte file fills 4 bytes and leaves 6 zeros.
    if (loadExisting)
        TFile(path, kFileRead).Read(m_bytes.data(), std::min<int64_t>(existingSize, m_bytes.size()));
}

TFileImage::~TFileImage() noexcept(false)
{
    if (m_writeBack && std::uncaught_exceptions() == m_exceptionsAtStart)
        TFile::SaveFile(m_path, m_bytes.data(), m_bytes.size(), nullptr, false, true);
}
