#include "qtx/documents/companion_file.h"

#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_types.h"
#include "qtx/tool/desktop/app_folders.h"

TFileName GetCompanionFileName(const TDocFactory& factory, const TFileName& file)
{
    if (file.IsEmpty() || factory.GetKindId() != kDocWave)
        return {};
    // TODO(wave): keep the companion beside the file when the wave setting "SaveWaveSettings" or
    // "SaveWaveSettingsInd" is off.
    const TFileName mapped = GetCompanionFileName(file);
    if (mapped.GetParent().IsEmpty())
        return {};
    return TFileName(mapped.ToQString() + ".vs");
}
