/*
 * Gathers processor, cache and memory figures from the Linux system interfaces once and keeps
 * them, while disk space is asked for afresh on each call. A figure that cannot be determined
 * keeps the default of THardwareInfo.
 */
#include "base/core/host_system.h"

#include <QFile>

#include <sched.h>
#include <set>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

QByteArray ReadTopology(int processor, const char* item)
{
    QFile file(QStringLiteral("/sys/devices/system/cpu/cpu%1/topology/%2").arg(processor).arg(item));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void CountProcessors(THardwareInfo& info)
{
    cpu_set_t usable;
    if (sched_getaffinity(0, sizeof usable, &usable) != 0)
        return;

    // Sets count distinct texts. Processors sharing a core report the same sibling list, so four
    // processors with 0-1, 0-1, 2-3, 2-3 make two cores.
    std::set<QByteArray> cores;
    std::set<QByteArray> packages;
    for (int processor = 0; processor < CPU_SETSIZE; ++processor) {
        if (!CPU_ISSET(processor, &usable))
            continue;
        // Where the topology is hidden, as in some containers, every processor counts as a core.
        const QByteArray siblings = ReadTopology(processor, "thread_siblings_list");
        cores.insert(siblings.isEmpty() ? QByteArray::number(processor) : siblings);
        // Where the id cannot be read, all processors share the empty text and count as one
        // package.
        packages.insert(ReadTopology(processor, "physical_package_id"));
    }
    info.logicalProcessors = CPU_COUNT(&usable);
    info.physicalCores = int(cores.size());
    info.packages = int(packages.size());
}

THardwareInfo ReadHardwareInfo()
{
    THardwareInfo info;
    CountProcessors(info);
    if (const long lineSize = sysconf(_SC_LEVEL1_DCACHE_LINESIZE); lineSize > 0)
        info.cacheLineSize = int(lineSize);
    // Widened before multiplying, so that the byte count is computed in 64 bits.
    if (const long pages = sysconf(_SC_PHYS_PAGES); pages > 0)
        info.memoryBytes = qint64(pages) * sysconf(_SC_PAGESIZE);
    return info;
}

} // namespace

const THardwareInfo& QueryHardwareInfo()
{
    // Initialized on the first call, even with several threads calling; later changes of the
    // affinity mask are not seen.
    static const THardwareInfo info = ReadHardwareInfo();
    return info;
}

// Either output may be null. On failure the outputs are set to 0 and the result is false.
bool GetDiskSpace(const QString& path, qint64* availableBytes, qint64* totalBytes)
{
    struct statvfs volume {};
    const bool known = statvfs(path.toUtf8().constData(), &volume) == 0;
    // f_bavail counts the blocks open to unprivileged users, so this can be less than all the free
    // space.
    if (availableBytes)
        *availableBytes = known ? qint64(volume.f_frsize * volume.f_bavail) : 0;
    if (totalBytes)
        *totalBytes = known ? qint64(volume.f_frsize * volume.f_blocks) : 0;
    return known;
}
