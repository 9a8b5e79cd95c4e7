#include "qtx/application/single_instance/instance_presence.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

// These locks belong to the open descriptor, so other code that opens and closes the folder does not drop them.

TInstancePresence::TInstancePresence(const QString& folder)
{
    QDir().mkpath(folder);
    m_descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct flock shared = {};
    shared.l_type = F_RDLCK;
    ::fcntl(m_descriptor, F_OFD_SETLK, &shared);
}

TInstancePresence::~TInstancePresence()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

bool TInstancePresence::IsAlone() const
{
    struct flock exclusive = {};
    exclusive.l_type = F_WRLCK;
    return ::fcntl(m_descriptor, F_OFD_GETLK, &exclusive) != 0 || exclusive.l_type == F_UNLCK;
}
