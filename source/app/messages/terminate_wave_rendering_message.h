#pragma once

#include "app/messages/open_wave_file_message.h"
#include "base/core/ref_counted.h"

#include <QVector>

#include <memory>

class TAudioFile;
class TDocument;

/// What the finishing of one output needs of the rendering job that wrote it.
struct TRenderedOutputJob {
    TRef<TDocument> sourceDocument;
    TFileName temporaryName; ///< Where the output was written.
    TFileName finalName;     ///< Where it is to be kept.
    bool sourceInView = false;
};

/// Finishes one rendered output on the main thread, while the writer waits for it: it puts the output written under
/// a temporary name in the place of its final name with its marker and peak files, or opens the result, and then
/// reports every written file to the application. The result word tells the writer whether that succeeded.
class TMessTerminateWaveRendering final : public TAbstractMainThreadVitalMessage {
public:
    TMessTerminateWaveRendering();
    ~TMessTerminateWaveRendering() override;

    void Process() override { Run(); }
    void Run();

    TRef<TDocument> sourceDocument;
    std::shared_ptr<TAudioFile> renderedAudioFile;
    bool openResult = false;
    int routing = 2;                   ///< 0: the document that shows the result is routed through the master section.
    TRenderedOutputJob* job = nullptr; ///< Not owned; null when the output has no job.
    bool markersWritten = false;       ///< The writer has written the output's marker file already.
    TDocOpenOptions openingOptions;
    QVector<TFileName> outputFiles;
    int result = 0;
};
