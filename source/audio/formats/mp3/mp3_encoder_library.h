#pragma once

#include "audio/formats/mp3/lame_encoder.h"

// The MP3 encoders that the settings block's `encoder` field chooses: 0 the encoder of the MP3 codec library, 1
// LAME. Here both are LAME. Bound once per process; the tables do not change afterwards.

/// The operations of one MP3 encoder, in the order a run calls them.
struct TMp3EncoderOps {
    void (*getVersion)(char* version, char* date) = nullptr;
    TLameEncoder* (*open)(int32_t sampleRate, int32_t channels, int32_t method, int32_t floatInput,
                          const char* name) = nullptr;
    int32_t (*encode)(TLameEncoder*, const void*, uint32_t, int32_t*, void*, int32_t) = nullptr;
    const TMp3FormatList* (*getFormatList)(TLameEncoder*, int32_t, int32_t) = nullptr;
    int32_t (*setBitRate)(TLameEncoder*, const TLameRateParams*) = nullptr;
    TLameOptions* (*getOptions)(TLameEncoder*) = nullptr;
    int32_t (*setOptions)(TLameEncoder*, const TLameOptions*, uint8_t) = nullptr;
    int32_t (*close)(TLameEncoder*) = nullptr;
    int32_t (*finalizeInit)(TLameEncoder*) = nullptr;
    int32_t (*getVbrHeader)(TLameEncoder*, void*, int32_t) = nullptr;
};

/// Binds the encoders on the first call; true when at least one can be opened. Later calls answer at once.
bool LoadMp3Encoders();
/// The operations of encoder 0 or 1, or null when that encoder is not available.
const TMp3EncoderOps* Mp3EncoderOps(int32_t encoder);
