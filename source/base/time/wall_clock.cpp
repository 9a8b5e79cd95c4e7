/*
 * Reads the wall clock, turns it into time ids counted in ticks since 2000, and formats times as
 * local text.
 */
#include "base/time/wall_clock.h"

#include <QDateTime>

#include <atomic>

namespace {

constexpr int64_t kTicksPerMillisecond = 100000;
constexpr int64_t kMillisecondsFrom1970To2000 = 946684800000;

int64_t TimeIdOf(int64_t millisecondsSince1970)
{
    // One millisecond after the start of 2000 (UTC) gives 100000.
    return (millisecondsSince1970 - kMillisecondsFrom1970To2000) * kTicksPerMillisecond;
}

} // namespace

int64_t CurrentMSecsSinceEpoch()
{
    return QDateTime::currentMSecsSinceEpoch();
}

TAString NewUniqueTimeId()
{
    // The clock is read once; later ids count up from there, so two calls within one tick still
    // differ.
    static std::atomic<int64_t> next = TimeIdOf(CurrentMSecsSinceEpoch());
    const int64_t id = next++;
    return QByteArray(reinterpret_cast<const char*>(&id), sizeof id).toHex();
}

QString NewUniqueTimeIdString()
{
    return NewUniqueTimeId().ToQString();
}

int64_t TimeIdOfReferenceDate()
{
    static const int64_t id = TimeIdOf(QDateTime::fromString("2018-01-01T12:00:00", Qt::ISODate).toMSecsSinceEpoch());
    return id;
}

TWString FormatLocalTime(std::time_t time, const char* pattern)
{
    TAString format(pattern);
    // A pattern ending in a lone percent sign is undefined for strftime.
    format.Trim("%", ETrim::End);
    std::tm local;
    char text[256];
    if (!localtime_r(&time, &local) || std::strftime(text, sizeof text, format.c_str(), &local) == 0)
        return {};
    return text;
}
