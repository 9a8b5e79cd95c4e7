/*
 * Keeps the latest block for each pair of id and kind in one map, from which nothing is removed
 * here.
 */
#include "audio/files/registry/file_data_memory.h"

#include <map>

namespace {

std::map<std::pair<EFileType, EFormatDataKind>, TFileDataMemory> gBlocks;

} // namespace

void RememberFormatData(const QByteArray& data, int32_t extra, EFileType id, EFormatDataKind kind)
{
    gBlocks[{id, kind}] = {data, extra, id, kind};
}

// The pointer outlasts later insertions, since map nodes do not move, but remembering the same
// pair again overwrites what it points to.
const TFileDataMemory* FindFormatData(EFileType id, EFormatDataKind kind)
{
    const auto found = gBlocks.find({id, kind});
    return found == gBlocks.end() ? nullptr : &found->second;
}
