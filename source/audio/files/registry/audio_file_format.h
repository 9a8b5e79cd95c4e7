#pragma once

#include "audio/files/registry/fio_properties.h"
#include "audio/values/file_type.h"
#include "audio/values/metadata_process_flags.h"
#include "base/strings/tstring.h"

#include <vector>

class TFileName;
struct TFormatChoice;
struct TSamplePattern;

/// The format of one file that is read or written. The module is the registry's and lives until quit.
struct TAudioFileFormat {
    TAudioFileFormat() = default;
    TAudioFileFormat(EFileType type, EFileType encodingId);
    /// For a file that this module has recognised.
    TAudioFileFormat(EFileType type, const FIO_TPluginInfo* encodingModule);
    explicit TAudioFileFormat(const TFormatChoice& config);

    /// Appends the extensions of the file type: mode 1 those it opens, 2 those it writes, any other both lists.
    /// False when the first list is empty.
    bool ListExtensions(std::vector<TAString>& out, int32_t mode) const;

    /// Replaces everything but the options.
    void AssignFromConfig(const TFormatChoice& config, bool dropAttributes);

    EFileType fileType = EFileType::None;
    EFileType encoding = EFileType::None;
    /// That of the encoding; null for the host's own formats.
    const FIO_TPluginInfo* module = nullptr;
    TFIO_FileProperties properties;
    TAString key;
    TMetaDataProcessFlags options;

private:
    void SetEncoding(EFileType encodingId, const FIO_TPluginInfo* encodingModule);
};

/// Compares type, encoding, metadata and options, but neither the audio properties nor the encoder's settings.
bool IsSameFormat(const TAudioFileFormat& first, const TAudioFileFormat& second);

/// The sample-format word of data that has no bit depth.
inline constexpr uint32_t kFormatNotPcm = uint32_t(-2);

void PropertiesToSamplePattern(const TFIO_FileProperties& properties, TSamplePattern* out, EFileType encoding);

TFileName GetFormatPresetFolder();
