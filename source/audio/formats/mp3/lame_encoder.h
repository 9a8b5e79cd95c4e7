#pragma once

#include <cstdint>
#include <vector>

// LAME behind the shape of an MP3 encoder that takes blocks of any size and hands out whole frames: a configuration
// record, nine operations from opening to closing, and the formats that LAME offers. Each encoder belongs to one
// caller at a time; encoders share nothing, so several may run at once.

/// The configuration record of a LAME stream, 312 bytes in native byte order.
struct TLameConfig {
    uint32_t kind = 0;    ///< 256 for this layout.
    uint32_t version = 0; ///< 1.
    uint32_t size = 0;    ///< 312.
    uint32_t inputRate = 0;
    uint32_t outputRate = 0; ///< 0 lets the encoder decide.
    int32_t channelMode = 0; ///< 0 stereo, 1 joint stereo, 2 dual channel, 3 mono.
    uint32_t bitRate = 0;    ///< kbit/s; the minimum for variable bit rate.
    uint32_t maximumBitRate = 0;
    int32_t preset = 0; ///< 0 normal, 2 high quality.
    uint32_t mpegVersion = 0;
    uint32_t psychoacousticModel = 0;
    uint32_t emphasis = 0;
    uint8_t privateBit = 0;
    uint8_t crc = 0;
    uint8_t copyright = 0;
    uint8_t original = 0;
    uint8_t writeVbrHeader = 0;
    uint8_t variableBitRate = 0;
    uint8_t padding[2] = {};
    int32_t vbrQuality = 0; ///< 0 best to 9.
    uint32_t averageBitRate = 0;
    int32_t vbrMethod = 0;
    uint8_t disableReservoir = 0;
    uint8_t strictIso = 0;
    uint16_t quality = 0;
    uint8_t reserved[240] = {};
};
static_assert(sizeof(TLameConfig) == 312);

/// What the caller sets between `LameEnc_GetOptions` and `LameEnc_SetOptions`.
struct TLameOptions {
    int32_t method = 0;
    int32_t intensityStereo = 0;
    int32_t reserved1 = 0;
    int32_t reserved2 = 0;
    int32_t zero = 0;
    int32_t crc = 0;
    int32_t unused = 0;
    int32_t privateBit = 0;
    int32_t copyright = 0;
    int32_t original = 0;
};

/// The rate and mode of an encoding, for `LameEnc_SetBitRate`.
struct TLameRateParams {
    int32_t sampleRate = 0;
    int32_t channelMode = 2; ///< 1 mono, 2 stereo, 3 joint stereo, 4 dual mono.
    int32_t unused = 2;
    int32_t constantBitRate = 0; ///< bits/s; 0 for variable bit rate.
    int32_t vbrQuality = 0;      ///< 20 to 100; 0 for constant bit rate.
};

/// One output format that the LAME encoder offers.
struct TMp3FormatRow {
    int32_t sampleRate = 0;
    int32_t channelMode = 0; ///< 1 mono, 2 stereo, 4 dual mono; 3 is read as stereo with intensity coding.
    int32_t formatTag = 2;
    int32_t bitRate = 0; ///< In bits per second.
    int32_t reserved = 0;
};

struct TMp3FormatList {
    int32_t count = 0;
    std::vector<TMp3FormatRow> rows;
};

struct TLameEncoder;

/// Whether LAME can be used; it is linked into the program, so this only fails when it cannot make an encoder.
bool LoadLameLibrary();

/// Makes a LAME stream as the record says. 0 on success, with the samples per chunk (all channels counted), the
/// bytes one chunk may produce and the stream; otherwise the status of LAME.
int32_t beInitStream(const TLameConfig* config, uint32_t* samplesPerChunk, uint32_t* outputBufferSize, void** stream);

/// Writes "major.minor" of LAME and an empty date into two texts of 128 bytes.
void LameEnc_GetVersion(char* version, char* date);
/// A new encoder for a source; `floatInput` 1 means that blocks hold floats in the 16-bit scale, else 16-bit samples.
TLameEncoder* LameEnc_Open(int32_t sampleRate, int32_t channels, int32_t method, int32_t floatInput, const char* name);
TLameOptions* LameEnc_GetOptions(TLameEncoder* encoder);
int32_t LameEnc_SetOptions(TLameEncoder* encoder, const TLameOptions* options, uint8_t noLongFrames);
int32_t LameEnc_SetBitRate(TLameEncoder* encoder, const TLameRateParams* params);
/// The bytes that one call of `LameEnc_Encode` may write, or -1; 0 when called again after a failure.
int32_t LameEnc_FinalizeInit(TLameEncoder* encoder);
/// Takes at most one chunk of the block and writes the frames it completes; a size of 0 ends the stream and writes
/// the rest. Bytes written, or -1.
int32_t LameEnc_Encode(TLameEncoder* encoder, const void* input, uint32_t inputSize, int32_t* consumed, void* output,
                       int32_t capacity = 0);
/// The final VBR header frame of an ended stream, to be written over the placeholder frame in front of the audio;
/// bytes written, 0 when the stream has none.
int32_t LameEnc_GetVbrHeader(TLameEncoder* encoder, void* buffer, int32_t size);
const TMp3FormatList* LameEnc_GetFormatList(TLameEncoder* encoder, int32_t, int32_t);
int32_t LameEnc_Close(TLameEncoder* encoder);
