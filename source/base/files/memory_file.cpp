/*
 * Keeps a file's bytes in a buffer and offers them to an optional callback at the end.
 */
#include "base/files/memory_file.h"

#include "base/core/type_id.h"

TMemoryFile::TMemoryFile(int length, TCompletion completion)
    : m_buffer(length), m_completion(std::move(completion)), m_id(NextUniqueId())
{
}

TMemoryFile::~TMemoryFile()
{
    // Members are destroyed after this body, so the buffer is still whole here.
    if (m_completion)
        m_completion(m_buffer.Data(), m_buffer.Count());
}

QString TMemoryFile::GetName() const
{
    return QStringLiteral("MemoryFile %1").arg(m_id);
}
