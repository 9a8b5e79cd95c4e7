#pragma once

#include "audio/values/file_type.h"

#include <QByteArray>

/// Which channels go into which files. Presets store the values.
enum class EChannelChoice : int32_t {
    FollowSource = 0,
    Left = 1,
    Right = 2,
    MonoMix = 3,
    MonoMixMinus3dB = 4,
    MonoMixMinus6dB = 5,
    Stereo = 6,
    DualMono = 7,
    MultiMono = 8,       ///< A file for each channel.
    MultiStereoMono = 9, ///< A file for each pair or single speaker of the layout.
    MultiChannel = 10,   ///< All channels in one file.
    MultiStereo = 11,    ///< A file for every two channels.
};

/// The choices that write one channel, taken or mixed from the source, into one file.
constexpr bool IsMonoChoice(EChannelChoice choice)
{
    return choice >= EChannelChoice::Left && choice <= EChannelChoice::MonoMixMinus6dB;
}

/// The format in which a file is to be written: the plain part of TAudioFileFormatConfig.
struct TFormatChoice {
    EFileType fileType = EFileType::Wav;
    /// Differs from the type only for data that is wrapped in a WAV file.
    EFileType encoding = EFileType::Wav;
    EChannelChoice channelChoice = EChannelChoice::FollowSource;
    /// These two are 0 while they are not chosen.
    int32_t sampleRate = 0;
    int32_t bits = 0;
    QByteArray encoderBlock;
    QByteArray attributeBlock;
    QByteArray metadataBlock;
};
