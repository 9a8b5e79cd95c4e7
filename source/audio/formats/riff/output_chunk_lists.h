#pragma once

#include "audio/values/file_type.h"
#include "audio/values/metadata_process_flags.h"

#include <QByteArray>

class IMetaDataTextExpander;
struct TRiffChunkSet;

/// What a format setting does with metadata. Presets store the values.
enum class EMetaDataMode : int32_t {
    NotChosen = 0,
    SaveNothing = 1,
    InheritFromSource = 2,
    SpecificToConfiguration = 3,
};

/// The metadata of a format setting as the writer of one output file sees it. The setting's metadata and switches are
/// changed in place; whoever calls must not share them with another thread meanwhile.
struct TOutputMetaData {
    EFileType fileType = EFileType::Wav;
    EMetaDataMode mode = EMetaDataMode::NotChosen;
    QByteArray& metadata;
    TMetaDataProcessFlags& switches;
};

/// Turns the setting's metadata, merged with the source's and with its variables expanded, into the header list (the
/// ID3 chunk, written in front of the audio) and the trailer list (all else, appended behind it). Without variables
/// no metadata is merged or distributed. `rateRatio` is the source's sample rate over the output's.
void UpdateChunkListWithEditableMetaData(TOutputMetaData setting, TRiffChunkSet& header, TRiffChunkSet& trailer,
                                         IMetaDataTextExpander* variables, bool isWav, const QByteArray& source,
                                         double rateRatio);
