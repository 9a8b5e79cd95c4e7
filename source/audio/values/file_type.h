#pragma once

#include <cstdint>

/// Names both the types of audio files and the encodings inside them. Presets store the values, and an external
/// format module may bring one of its own.
enum class EFileType : int32_t {
    None = 0,
    RawLittleEndian = 1,
    RawBigEndian = 2,
    Wav = 3,
    Aiff = 4,
    Au = 5,
    Paris = 6,
    Mp2 = 7,
    Mp3 = 8,
    Wma = 10,
    Avi = 11,
    SoundDesigner2 = 12,
    Zir = 13,
    MuLaw = 15,
    OggVorbis = 16,
    ALaw = 17,
    MsAdpcm = 18,
    DialogicVox = 20,
    Text = 21,
    Wave64 = 22,
    WavPack = 25,
    Aac = 27,
    Alac = 29,
    Flac = 33,
    AudioInVideo = 34,
    RawRecording = 35,   ///< Raw samples with a header side file.
    MatchSource = 10001, ///< In a format setting: the type of the source file.
    Montage = 10002,
};

/// Whether plain samples of this type have their most significant byte first.
constexpr bool IsBigEndianFileType(EFileType type)
{
    return type == EFileType::RawBigEndian || type == EFileType::Aiff || type == EFileType::Au ||
           type == EFileType::SoundDesigner2;
}
