/*
 * Creates the single instance on first use, with nothing memorized yet.
 */
#include "audio/values/memorized_times.h"

TMemorizedTimes& MemorizedTimes()
{
    static TMemorizedTimes times;
    return times;
}
