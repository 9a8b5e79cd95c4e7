#pragma once

#include <cstdint>

inline constexpr int kMaxChannels = 64;

/// An ordered set of loudspeakers, one for each channel. Files and presets store the values; only those that code
/// needs have a name.
enum class EChannelLayout : int32_t {
    None = -1,
    Mono = 0,
    Stereo = 1,

    FirstDvdAudio = 2, ///< The disc's channel assignments 0 to 20.
    DvdAudioMono = 2,
    DvdAudioStereo = 3,
    DvdAudio5_1 = 14,
    LastDvdAudio = 22,

    FirstSurround = 1000,
    StereoLfe = 1000,
    Lrc = 1001,
    Lrs = 1002,
    Quadro = 1006,
    Surround5_0 = 1009,
    Surround5_1 = 1010,
    Music6_1 = 1014,
    Surround7_1 = 1019,
    Surround7_0_2 = 1032,
    Surround7_1_2 = 1033,
    Surround7_0_4 = 1034,
    Auro11_1 = 1042,
    Auro13_0 = 1044,
    Auro13_1 = 1045,
    Surround22_2 = 1047,
    Surround9_0_6 = 1055,
    Surround9_1_6 = 1056,
    Surround22_0 = 1057,
    LastSurround = 1057,

    FirstAmbisonics = 2000, ///< Orders 1 to 7.
    LastAmbisonics = 2006,
    FirstMultiMono = 3000, ///< 1 to 64 channels.
    LastMultiMono = 3063,
    FirstMultiStereo = 4000, ///< 2 to 32 pairs.
    LastMultiStereo = 4030,

    Any = 10000,          ///< No particular speakers, up to 64 channels.
    Unclassified = 20000, ///< A channel count without a layout.
};

constexpr EChannelLayout DvdAudioLayout(int assignment)
{
    return EChannelLayout(int(EChannelLayout::FirstDvdAudio) + assignment);
}

constexpr EChannelLayout AmbisonicsLayout(int order)
{
    return EChannelLayout(int(EChannelLayout::FirstAmbisonics) + order - 1);
}

constexpr EChannelLayout MultiMonoLayout(int channels)
{
    return EChannelLayout(int(EChannelLayout::FirstMultiMono) + channels - 1);
}

constexpr EChannelLayout MultiStereoLayout(int pairs)
{
    return EChannelLayout(int(EChannelLayout::FirstMultiStereo) + pairs - 2);
}

constexpr bool IsDvdAudioLayout(EChannelLayout layout)
{
    return layout >= EChannelLayout::FirstDvdAudio && layout <= EChannelLayout::LastDvdAudio;
}

constexpr bool IsSurroundLayout(EChannelLayout layout)
{
    return layout >= EChannelLayout::FirstSurround && layout <= EChannelLayout::LastSurround;
}

constexpr bool IsAmbisonicsLayout(EChannelLayout layout)
{
    return layout >= EChannelLayout::FirstAmbisonics && layout <= EChannelLayout::LastAmbisonics;
}

constexpr bool IsMultiMonoLayout(EChannelLayout layout)
{
    return layout >= EChannelLayout::FirstMultiMono && layout <= EChannelLayout::LastMultiMono;
}

constexpr bool IsMultiStereoLayout(EChannelLayout layout)
{
    return layout >= EChannelLayout::FirstMultiStereo && layout <= EChannelLayout::LastMultiStereo;
}
