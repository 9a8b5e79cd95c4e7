/*
 * Looks up the default metadata of a file type in a map that fills on demand; GetDefaultMetaData
 * goes to the preset loader only on a miss, and clearing the map makes later calls load again.
 */
#include "audio/metadata/default_metadata.h"

#include "audio/files/registry/audio_file_format.h"
#include "audio/files/registry/audio_file_format_config.h"
#include "audio/files/settings/pseudo_config.h"

#include <map>

namespace {

std::map<EFileType, QByteArray>& Cache()
{
    static std::map<EFileType, QByteArray> cache;
    return cache;
}

/// The metadata of the default attribute preset of a format setting of the type.
QByteArray LoadDefaultMetaData(EFileType fileType)
{
    TAudioFileFormatConfig setting(TAudioFileFormat(fileType, fileType));
    TPseudoConfig preset(&setting, TPseudoConfig::kAttributeBlock);
    preset.SetLocation();
    return preset.LoadDefault() ? preset.data : QByteArray();
}

} // namespace

QByteArray GetDefaultMetaData(EFileType fileType)
{
    auto& cache = Cache();
    if (const auto found = cache.find(fileType); found != cache.end())
        return found->second;
    // An empty result is kept too, so a type without a default is not loaded again.
    return cache.emplace(fileType, LoadDefaultMetaData(fileType)).first->second;
}

void ClearDefaultMetaDataCache()
{
    Cache().clear();
}
