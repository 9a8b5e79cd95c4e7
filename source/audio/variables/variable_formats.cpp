/*
 * Turns numeric format ids into texts for dates, times, durations and track numbers. Dates and
 * times mostly go through a strftime pattern chosen by id, while two date ids take the system
 * locale's own form. Durations look up flags in a table and hand them to the shared time
 * formatter, or print a plain count. The functions keep no state between calls.
 */
#include "audio/variables/variable_formats.h"

#include "base/texts/number_format.h"
#include "base/texts/number_texts.h"
#include "base/texts/time_texts.h"
#include "base/time/wall_clock.h"

#include <QLocale>

#include <cstdlib>

namespace {

// Ids 209 and 210 never get here from FormatDate, which handles them through the locale. The
// default serves 200 as well as unknown ids.
const char* DatePattern(int formatId)
{
    switch (formatId) {
    case 201: return "%B %d, %Y";
    case 202: return "%d-%m-%Y";
    case 203: return "%d-%m-%y";
    case 204: return "%m-%d-%Y";
    case 205: return "%m-%d-%y";
    case 206: return "%B %Y";
    case 207: return "%B, %Y";
    case 208: return "%m-%Y";
    case 211: return "%Y-%m-%d";
    case 212: return "%Y%m%d";
    case 213: return "%y-%m-%d";
    default: return "%d %B %Y";
    }
}

const char* TimePattern(int formatId)
{
    switch (formatId) {
    case 301: return "%I:%M %p";
    case 302: return "%H:%M:%S";
    case 303: return "%H:%M:%S %p";
    default: return "%H:%M";
    }
}

struct TDurationFormat {
    TTimeFlags flags;
    TNumberFormat format;
    int frameRate;
};

// Indexed by format id minus 100, so the order of the entries is part of the format ids. The 15
// entries must match the range 100 to 114 that FormatDuration checks. A frame rate of -1 keeps the
// default of 25.
constexpr TDurationFormat kDurationFormats[] = {
    {0x2000181, 0, -1}, {0x2000181, 0x40000, -1}, {0x42000181, 0, -1}, {0x42000181, 0x40000, -1}, {0x4000181, 0, -1},
    {0x181, 0, -1},     {0x1c1, 0, -1},           {0x10140002, 0, -1}, {0x140002, 0, -1},         {0x18140002, 0, -1},
    {0x8140002, 0, -1}, {0x180002, 0, -1},        {0x3c1, 0, -1},      {0x20000002, 0, -1},       {0x2, 0, 10},
};

QString LocalTimeText(const std::time_t* time, const char* pattern)
{
    // A missing time gives an empty text, whatever the id.
    if (!time)
        return {};
    return FormatLocalTime(*time, pattern).ToQString();
}

} // namespace

QString FormatDate(const QDateTime& dateTime, const std::time_t* time, int formatId)
{
    if (formatId == 209 || formatId == 210) {
        const QLocale locale = QLocale::system();
        QString text = locale.toString(dateTime, formatId == 209 ? QLocale::ShortFormat : QLocale::LongFormat);
        // Both kinds of slash become hyphens, so a locale's 31/12/2024 comes out as 31-12-2024.
        text.replace(QLatin1Char('/'), QLatin1Char('-'));
        text.replace(QLatin1Char('\\'), QLatin1Char('-'));
        return text;
    }
    return LocalTimeText(time, DatePattern(formatId));
}

QString FormatTime(const std::time_t* time, int formatId)
{
    return LocalTimeText(time, TimePattern(formatId));
}

TWString FormatDuration(int64_t samples, int formatId, int sampleRate, int multiplier, const QString* suffix)
{
    const int64_t value = samples * (multiplier == 0 ? 1 : multiplier);
    TWString text;
    if (formatId >= 100 && formatId <= 114) {
        const TDurationFormat& format = kDurationFormats[formatId - 100];
        TTimeContext context;
        context.sampleRate = sampleRate == -1 ? 44100 : std::abs(sampleRate);
        context.exactFrameRate = context.nominalFrameRate = 25;
        // Only the last entry, id 114, has a rate of its own: it counts 10 frames a second.
        if (format.frameRate > 0)
            context.exactFrameRate = context.nominalFrameRate = format.frameRate;
        char16_t buffer[kFormattedTextSize] = {};
        TimeToString<char16_t>(buffer, format.flags, context, format.format, double(value));
        text = TWString(buffer);
    } else if (formatId == 129 || formatId == 130) {
        char16_t buffer[kFormattedTextSize] = {};
        // Id 129 prints the samples as passed and ignores the multiplier. With 1000 samples and a
        // multiplier of 2, id 129 counts 1000 and id 130 counts 2000.
        Int64ToStringW(formatId == 129 ? samples : value, buffer, 0, NumberFormat::kBlanksBetweenMarks);
        text = TWString(buffer);
    }
    if (suffix)
        text = TWString(text.ToQString() + QStringLiteral(" (") + *suffix + QLatin1Char(')'));
    return text;
}

TWString FormatTrackNumber(int number, int formatId)
{
    int digits = 0;
    TNumberFormat format = 0;
    // The id doubles as the digit count: number 7 with id 3 becomes 007. Ids outside 2 to 11 leave
    // both settings at 0, which gives the plain number.
    if (formatId >= 2 && formatId <= 9)
        digits = formatId;
    else if (formatId == 10)
        format = NumberFormat::kRoman | NumberFormat::kUpperCaseRoman;
    else if (formatId == 11)
        format = NumberFormat::kRoman;
    char buffer[kFormattedTextSize] = {};
    IntToStringA(number, buffer, digits, format);
    return TWString(buffer);
}
