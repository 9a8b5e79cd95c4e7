/*
 * Formats audio CD positions given in frames and durations given in whole seconds. Frame counts
 * are split into minutes, seconds and remaining frames by integer arithmetic, and the style then
 * selects the layout; the clock style converts to samples and leaves the work to the shared time
 * formatter.
 */
#include "audio/widgets/cd/cd_time_texts.h"

#include "base/texts/number_format.h"
#include "base/texts/time_texts.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kFramesPerSecond = 75;
constexpr int kFramesPerMinute = 60 * kFramesPerSecond;
// 44,100 samples a second divided by 75 frames a second.
constexpr int kSamplesPerFrame = 588;

} // namespace

char* FormatCdFrameTime(int frames, char* buffer, int style, bool colon)
{
    // Leaves an empty text for a style that the switch does not know.
    buffer[0] = 0;
    // The parts are taken from the absolute value and the sign is printed separately, since the
    // remainder of a negative number would be negative in each part. For example, 4580 frames are
    // 1 minute, 1 second and 5 frames.
    const int c = std::abs(frames);
    const int minutes = c / kFramesPerMinute;
    const int seconds = (c / kFramesPerSecond) % 60;
    const int rest = c % kFramesPerSecond;
    const bool negative = frames < 0;
    switch (style) {
    case 0: {
        const char* format = nullptr;
        if (!negative)
            format = colon ? "%02d:%02d:%02d" : "%02d:%02d.%02d";
        else if (colon)
            format = "-%02d:%02d:%02d";
        else
            // One minute digit below ten minutes keeps the width of the positive form.
            format = c < 10 * kFramesPerMinute ? "-%01d:%02d.%02d" : "-%02d:%02d.%02d";
        std::snprintf(buffer, kFormattedTextSize, format, minutes, seconds, rest);
        break;
    }
    case 1:
        // Leading units that are zero are left out: 80 frames give "1.05" and -80 give "-1.05".
        if (c >= kFramesPerMinute)
            std::snprintf(buffer, kFormattedTextSize, negative ? "-%d:%02d.%02d" : "%d:%02d.%02d", minutes, seconds,
                          rest);
        else if (seconds != 0)
            std::snprintf(buffer, kFormattedTextSize, negative ? "-%d.%02d" : "%d.%02d", seconds, rest);
        else
            std::snprintf(buffer, kFormattedTextSize, negative ? "-%d" : "%d", rest);
        break;
    case 2: {
        TTimeContext context;
        context.sampleRate = 44100;
        // Converting to double before multiplying keeps large frame counts from overflowing an
        // int. 75 frames become 44,100 samples, one second at the rate set above.
        TimeToString(buffer, TimeFlags::kClockToSeconds, context, 0, double(frames) * kSamplesPerFrame);
        break;
    }
    default: break;
    }
    return buffer;
}

QString CdTexts::FormatDuration(int64_t seconds)
{
    const int64_t minutes = seconds / 60;
    const int m = int(minutes % 60);
    const int s = int(seconds % 60);
    char buffer[64];
    // Hours appear once there are 60 whole minutes: 3725 seconds are 62 minutes, printed as 1h 2'
    // 5". Below that the minutes are shown unless they are zero.
    if (minutes < -59 || minutes >= 60)
        std::snprintf(buffer, sizeof buffer, "%dh %d' %d\"", int(minutes / 60), m, s);
    else if (m != 0)
        std::snprintf(buffer, sizeof buffer, "%d' %d\"", m, s);
    else
        std::snprintf(buffer, sizeof buffer, "%d\"", s);
    return QString::fromLatin1(buffer);
}
