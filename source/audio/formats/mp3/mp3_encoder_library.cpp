/*
 * Builds the table of LAME functions once per process, under a lock, and hands out pointers into
 * it by encoder number, so a caller can keep such a pointer until the process ends.
 */
#include "audio/formats/mp3/mp3_encoder_library.h"

#include <mutex>

namespace {

struct TMp3Encoders {
    std::mutex lock;
    bool done = false;
    TMp3EncoderOps entries[2];
    bool installed[2] = {false, false};
};

TMp3Encoders& Encoders()
{
    static TMp3Encoders encoders;
    return encoders;
}

TMp3EncoderOps LameOps()
{
    TMp3EncoderOps ops;
    ops.getVersion = LameEnc_GetVersion;
    ops.open = LameEnc_Open;
    ops.encode = LameEnc_Encode;
    ops.getFormatList = LameEnc_GetFormatList;
    ops.setBitRate = LameEnc_SetBitRate;
    ops.getOptions = LameEnc_GetOptions;
    ops.setOptions = LameEnc_SetOptions;
    ops.close = LameEnc_Close;
    ops.finalizeInit = LameEnc_FinalizeInit;
    ops.getVbrHeader = LameEnc_GetVbrHeader;
    return ops;
}

} // namespace

bool LoadMp3Encoders()
{
    TMp3Encoders& encoders = Encoders();
    const std::lock_guard guard(encoders.lock);
    if (!encoders.done) {
        // Set before the attempt, so a failed load is remembered and not tried again.
        encoders.done = true;
        if (LoadLameLibrary()) {
            // The codec library's encoder is LAME as well, so that the default choice works.
            for (int i = 0; i < 2; ++i) {
                encoders.entries[i] = LameOps();
                encoders.installed[i] = true;
            }
        }
    }
    return encoders.installed[0] || encoders.installed[1];
}

const TMp3EncoderOps* Mp3EncoderOps(int32_t encoder)
{
    // The range test comes first because the number indexes arrays of two: -1 or 2 gives null
    // without loading anything.
    if (encoder < 0 || encoder > 1 || !LoadMp3Encoders())
        return nullptr;
    // Read without the lock: the call above has passed through it, and nothing writes the tables
    // after that.
    const TMp3Encoders& encoders = Encoders();
    return encoders.installed[encoder] ? &encoders.entries[encoder] : nullptr;
}
