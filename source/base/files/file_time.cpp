/*
 * Converts between Qt's dates, the 100 ns ticks used for comparing and the whole seconds that the
 * system call for setting times accepts. Reading goes through one function, on which the other
 * queries build. Where a file does not exist, the queries leave the caller's variables untouched.
 */
#include "base/files/file_time.h"

#include "base/files/file.h"
#include "base/files/system_file.h"

#include <QDateTime>
#include <QFileInfo>

#include <utime.h>

namespace {

constexpr uint64_t kTicksPerMillisecond = 10000;
constexpr uint64_t kTicksAt1970 = 116444736000000000;

time_t ToSeconds(const QDateTime* time)
{
    constexpr qint64 kLatest = 4294967295;
    // A null pointer, an invalid date and a time before 1970 all become -1, and so end up as the
    // latest time, the largest unsigned 32-bit number.
    const qint64 seconds = time && time->isValid() ? time->toMSecsSinceEpoch() / 1000 : -1;
    return seconds < 0 ? kLatest : std::min(seconds, kLatest);
}

} // namespace

uint64_t ToFileTime(const QDateTime& time)
{
    // One second after the start of 1970 gives 116444736010000000. Earlier dates work too, as the
    // unsigned arithmetic wraps around twice: 1 ms before 1970 gives 116444735999990000.
    return time.isValid() ? uint64_t(time.toMSecsSinceEpoch()) * kTicksPerMillisecond + kTicksAt1970 : 0;
}

QDateTime GetCreationTime(const QFileInfo& info)
{
    const QDateTime birth = info.birthTime();
    return birth.isValid() ? birth : info.lastModified();
}

bool TFile::GetTimes(const TFileName& path, QDateTime* created, QDateTime* lastRead, QDateTime* lastModified)
{
    const QFileInfo info(path.ToQString());
    if (!info.exists())
        return false;
    if (created)
        *created = GetCreationTime(info);
    if (lastRead)
        *lastRead = info.lastRead();
    if (lastModified)
        *lastModified = info.lastModified();
    return true;
}

QDateTime TFile::GetModificationTime(const TFileName& path)
{
    QDateTime time;
    GetTimes(path, nullptr, nullptr, &time);
    // Invalid when the file does not exist.
    return time;
}

bool TFile::GetTimeStamps(const TFileName& path, uint64_t* created, uint64_t* lastRead, uint64_t* lastModified)
{
    QDateTime creation, access, modification;
    if (!GetTimes(path, &creation, &access, &modification))
        return false;
    if (created)
        *created = ToFileTime(creation);
    if (lastRead)
        *lastRead = ToFileTime(access);
    if (lastModified)
        *lastModified = ToFileTime(modification);
    return true;
}

bool TFile::SetTimes(const TFileName& path, const QDateTime*, const QDateTime* accessed, const QDateTime* modified)
{
    if (!Exists(path) || (!accessed && !modified))
        return false;
    // One time stands in for the other if that is absent or null. When neither is usable, both may
    // still be null pointers here, which ToSeconds accepts.
    if (!modified || modified->isNull())
        modified = accessed;
    if (!accessed || accessed->isNull())
        accessed = modified;
    const utimbuf times{.actime = ToSeconds(accessed), .modtime = ToSeconds(modified)};
    return ::utime(SystemFile::Encode(path).constData(), &times) == 0;
}

QDateTime TFile::Touch(const TFileName& path, const TFileName& second)
{
    const QDateTime now = QDateTime::currentDateTime();
    SetTimes(path, nullptr, &now, &now);
    SetTimes(second, nullptr, &now, &now);
    // Keeps its milliseconds, while the files store whole seconds: 10:00:00.700 is returned, but
    // 10:00:00 is read back.
    return now;
}
