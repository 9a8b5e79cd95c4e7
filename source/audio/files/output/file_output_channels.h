#pragma once

#include "audio/files/registry/audio_file_format_config.h"

/// The plain choice of a format setting.
inline TFormatChoice& FormatChoiceOf(TAudioFileFormatConfig& format)
{
    return format;
}
inline const TFormatChoice& FormatChoiceOf(const TAudioFileFormatConfig& format)
{
    return format;
}

/// The channels that the module of the setting's encoding must be given for an input of `channels`, or 0 when it
/// takes what it gets.
int GetEncodedChannelCount(const TAudioFileFormatConfig& format, int channels);
