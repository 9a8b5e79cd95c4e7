#include "audio/values/time_range_config.h"
#include "base/threads/call_stack_tag_scope.h"
#include "documents/audio_object.h"
#include "wave/document/wave.h"

void ApplyTimeRange(TAudioObject* document, const TTimeRangeConfig& preset)
{
    if (!document)
        return;
    // The documents' selection handling asks whether a range is being selected this way.
    const TScopedTag<kNowSelectingAudioRange_tag> selecting;
    // TODO(components): a wave whose view shows the spectral display gets the preset's spectral regions in its
    // spectral selection instead, once the spectrum selector exists.
    int64_t first = 0;
    int64_t last = -1;
    preset.GetRange(*document, first, last);
    if (first > last) {
        document->Deselect(true);
    } else {
        document->SetSelectionStart(first);
        document->SetSelectionEnd(last);
    }
    if (auto* wave = qobject_cast<TWave*>(document))
        wave->SetSelectedChannels(uint64_t(preset.channelMask), true, true);
}

void ApplyTimeRangePresetFile(TAudioObject* document, const QString& file, FPresetLoadContexts flags)
{
    TTimeRangeConfig preset;
    if (preset.OpenFile(file, flags, true))
        ApplyTimeRange(document, preset);
}
