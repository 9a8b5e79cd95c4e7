#include "app/messages/terminate_wave_rendering_message.h"

#include "audio/files/objects/audio_file.h"
#include "qtx/application/application.h"
#include "qtx/documents/document.h"
#include "wave/document/marker_side_file.h"
#include "wave/document/saving/rendered_output_files.h"
#include "wave/document/wave.h"

namespace {

bool SameName(const TFileName& a, const TFileName& b)
{
    return a.ToQString().compare(b.ToQString(), Qt::CaseInsensitive) == 0;
}

} // namespace

TMessTerminateWaveRendering::TMessTerminateWaveRendering() : TAbstractMainThreadVitalMessage(false) {}

TMessTerminateWaveRendering::~TMessTerminateWaveRendering() = default;

void TMessTerminateWaveRendering::Run()
{
    if (sourceDocument) {
        // TODO(processing): put the rendered audio into the source document in place (ApplyRenderedAudioInPlace)
        // once in-place rendering exists; until then an output with a source document is only reported.
        result = 0;
    } else if (!openResult) {
        if (job && !job->sourceInView)
            if (auto* wave = dynamic_cast<TWave*>(job->sourceDocument.get())) {
                const TFileName own = wave->GetFileName();
                if (!markersWritten && !SameName(own, job->temporaryName) && !SameName(own, job->finalName))
                    WriteMarkerFile(&wave->GetMarkers(), job->temporaryName);
            }
        renderedAudioFile.reset();
        result = 1;
        if (job && !job->sourceInView && !(job->finalName.ToQString() == job->temporaryName.ToQString())) {
            job->sourceDocument = nullptr;
            result = MoveRenderedOutputIntoPlace(job->temporaryName, job->finalName) ? 1 : 0;
        }
    } else if (renderedAudioFile && !renderedAudioFile->GetFileName().IsEmpty()) {
        // TODO(montage): a montage built from the outputs, or read from their cue sheet, when the job asks for one.
        TMessOpenWaveFile open(false);
        open.fileName = renderedAudioFile->GetFileName();
        open.options = openingOptions;
        open.routeThroughMasterSection = routing == 0;
        renderedAudioFile.reset();
        open.Process();
        result = 1;
    } else {
        result = 1;
    }

    if (TApplication* application = TApplication::GetInstance())
        for (const TFileName& file : outputFiles)
            application->EmitSavedFile(file);
}
