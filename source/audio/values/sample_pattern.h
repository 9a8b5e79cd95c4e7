#pragma once

#include "audio/values/channels/channel_config.h"
#include "audio/values/file_type.h"
#include "components/dsp/conversion/sample_format.h"

/// The encodings that the user can give a file without a header. Presets store the values.
enum class ERawSampleFormat : int32_t { ALaw, MuLaw, Int8, UInt8, Int16, Int20, Int24, Int32, Float32, Float64 };

/// How the samples of a file without a header are to be read: the plain part of TSpecialAudioFileConfig.
struct TRawSampleSettings {
    int32_t sampleRate = 44100;
    int32_t channels = 1;
    ERawSampleFormat sampleFormat = ERawSampleFormat::Int16; ///< An unknown value counts as Int16.
    bool littleEndian = true;

    bool operator==(const TRawSampleSettings&) const = default;
};

/// The audio properties of a stream, file or document. A new one describes no audio at all.
struct TSamplePattern {
    TSampleFormat sampleFormat;
    TChannelConfig channels;
    int32_t sampleRate = 0;

    /// The size in bits, negative for floating point.
    int DepthCode() const { return sampleFormat.format & kFloat ? -sampleFormat.size : sampleFormat.size; }
    int BytesPerFrame() const { return BytesPerSample(sampleFormat.format) * channels.count; }

    void AssignFromSpecialFileConfig(const TRawSampleSettings& settings);

    void Write(TTaggedOutputStream& stream, const char* tag, int index = 0) const;
    /// False, with nothing changed, when the chunk is missing.
    bool Read(TTaggedInputStream& stream, const char* tag, int index = 0);

    bool operator==(const TSamplePattern&) const = default;
};

/// The pattern of every new file, montage and preset, and that of an audio CD.
inline constexpr TSamplePattern kDefaultSamplePattern = [] {
    TSamplePattern pattern{{}, kStereoChannels, 44100};
    pattern.sampleFormat.format = kFormatInt16;
    pattern.sampleFormat.size = 16;
    return pattern;
}();

inline constexpr TSamplePattern kMonoSamplePattern{kDefaultSamplePattern.sampleFormat, kMonoChannels,
                                                   kDefaultSamplePattern.sampleRate};

inline constexpr TSamplePattern kFloatSamplePattern = [] {
    TSamplePattern pattern = kDefaultSamplePattern;
    pattern.sampleFormat.format = kFormatFloat32;
    pattern.sampleFormat.size = 32;
    return pattern;
}();

/// The sample-format word for writing a file of this type. A type that is not written as plain samples, or an unknown
/// depth code, gives kFormatInt16.
uint32_t SelectSampleFormat(EFileType type, int depthCode);
