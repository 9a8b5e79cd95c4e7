#include "audio/metadata/default_metadata.h"

#include <map>

namespace {

std::map<EFileType, QByteArray>& Cache()
{
    static std::map<EFileType, QByteArray> cache;
    return cache;
}

QByteArray LoadDefaultMetaData(EFileType)
{
    // TODO(audio): read the default attribute preset of the format setting of this file type.
    return {};
}

} // namespace

QByteArray GetDefaultMetaData(EFileType fileType)
{
    auto& cache = Cache();
    if (const auto found = cache.find(fileType); found != cache.end())
        return found->second;
    return cache.emplace(fileType, LoadDefaultMetaData(fileType)).first->second;
}

void ClearDefaultMetaDataCache()
{
    Cache().clear();
}
