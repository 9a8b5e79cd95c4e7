/*
 * Lists the start functions of the fifteen compiled-in format modules without calling any of them.
 * The order is part of the result: files are probed in it, and a lookup by type takes the first
 * record registered, so moving an entry can change which module handles a file. A new module needs
 * its header and an entry here.
 */
#include "audio/files/registry/built_in_formats.h"

#include "audio/formats/aac/aac_format.h"
#include "audio/formats/adpcm/adpcm_format.h"
#include "audio/formats/alac/alac_format.h"
#include "audio/formats/flac/flac_format.h"
#include "audio/formats/mp2/mp2_format.h"
#include "audio/formats/mp3/mp3_format.h"
#include "audio/formats/paris/paris_format.h"
#include "audio/formats/sd2/sd2_format.h"
#include "audio/formats/text/text_format.h"
#include "audio/formats/video/audio_in_video_format.h"
#include "audio/formats/vorbis/ogg_vorbis_format.h"
#include "audio/formats/vox/vox_format.h"
#include "audio/formats/wave64/wave64_format.h"
#include "audio/formats/wavpack/wavpack_format.h"
#include "audio/formats/zvl/zvl_format.h"

std::vector<TFioInitFunction> GetBuiltInFormats()
{
    return {
        Paf_InitPlugin,   SD2_InitPlugin,     Mp3_InitPlugin,   Ogg_InitPlugin,  Flac_InitPlugin,
        Mp2_InitPlugin,   WAVPACK_InitPlugin, Aac_InitPlugin,   Alac_InitPlugin, Aiv_InitPlugin,
        Ascii_InitPlugin, W64_InitPlugin,     Adpcm_InitPlugin, Vox_InitPlugin,  Zvl_InitPlugin,
    };
}
