/*
 * Maps an open file into memory for as long as the object lives, and takes its name and id from
 * that file.
 */
#include "base/files/memory_mapped_file.h"

#include "base/core/exception.h"
#include "base/files/file.h"
#include "base/files/file_messages.h"

#include <QFile>

#include <sys/mman.h>

TMemoryMappedFile::TMemoryMappedFile(TFile& file) : m_file(file), m_size(file.GetSize())
{
    if (!file.IsOpen())
        TException::Throw(FileMessages::CannotOpen(file.GetFileName()));

    const int access = file.GetFlags() & kFileRead ? PROT_READ : PROT_READ | PROT_WRITE;
    // With MAP_SHARED, writes to the memory reach the file.
    void* const address = ::mmap(nullptr, m_size, access, MAP_SHARED, file.GetDescriptor(), 0);
    // mmap refuses a length of 0, so an empty file ends up here.
    if (address == MAP_FAILED)
        TException::Throw(QFile::tr("Unknown file error: Unable to create mapped file."));
    m_data = static_cast<char*>(address);
}

// Runs only after a successful constructor, so there is a mapping to release.
TMemoryMappedFile::~TMemoryMappedFile()
{
    ::munmap(m_data, m_size);
}

QString TMemoryMappedFile::GetName() const
{
    return m_file.GetName();
}

TFileId TMemoryMappedFile::GetId() const
{
    return {this, m_file.GetId().id};
}
