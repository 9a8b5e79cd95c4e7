#include "wave/document/wave_factory.h"

#include "documents/audio_object.h"
#include "qtx/documents/doc_manager.h"

TDocFactory* WaveFactory()
{
    // TODO(wave): the wave kind's own factory, which registers itself with the manager under kind 1.
    const TDocManager* manager = TDocManager::GetInstance();
    return manager ? manager->GetFactory(TAudioObject::kWaveKindId) : nullptr;
}
