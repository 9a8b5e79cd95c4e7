#include "audio/values/audio_helpers.h"

#include "base/core/exception.h"

#include <new>

bool AllocateChannelArrays(TChannelBuffers<double>& arrays, int channels, int frames)
{
    arrays = TChannelBuffers<double>();
    if (channels < 0 || frames < 0)
        return false;
    try {
        arrays = TChannelBuffers<double>(channels, frames);
        return true;
    } catch (const TException&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
