#include "audio/files/registry/built_in_formats.h"

std::vector<TFioInitFunction> GetBuiltInFormats()
{
    return {
        // TODO(audio): the Ensoniq Paris format module.
        // TODO(audio): the Sound Designer II format module.
        // TODO(audio): the MP3 format module.
        // TODO(audio): the Ogg Vorbis format module.
        // TODO(audio): the FLAC format module.
        // TODO(audio): the MP2 format module.
        // TODO(audio): the WavPack format module.
        // TODO(audio): the AAC format module.
        // TODO(audio): the ALAC format module.
        // TODO(audio): the audio-in-video format module.
        // TODO(audio): the text format module.
        // TODO(audio): the Wave 64 format module.
        // TODO(audio): the Microsoft ADPCM format module.
        // TODO(audio): the Dialogic VOX format module.
        // TODO(audio): the ZIR format module.
    };
}
