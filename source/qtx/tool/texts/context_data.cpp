/*
 * Fills the source, destination, time and random engine that text variables draw on; SetFile can
 * later replace the destination alone.
 */
#include "qtx/tool/texts/context_data.h"

#include "base/math/random_seed.h"

// Members are initialised in the order of their declaration, so creationDateTime must stay
// declared before creationTime, which is computed from it.
TAbstractContextData::TAbstractContextData(const TFileName& source, const TFileName& folder,
                                           const TFileName& destination)
    : sourceFolder(folder.IsEmpty() ? source.GetParent() : folder), sourceFile(source),
      creationDateTime(QDateTime::currentDateTime()), creationTime(creationDateTime.toSecsSinceEpoch()),
      randomEngine(GetRandomDeviceNumber())
{
    randomEngine.discard(1);
    SetFile(destination);
}

void TAbstractContextData::SetFile(const TFileName& destination)
{
    TWString extension;
    destinationFolder = destination.GetParent();
    destinationBaseName = destination.GetFileName(false, &extension);
    destinationExtension = extension;
}
