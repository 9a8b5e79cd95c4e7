#pragma once

#include "audio/files/registry/audio_file_format_config.h"
#include "audio/values/sample_pattern.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/document.h"

/// The properties of new audio files: their audio properties and, when attached, the file format that saving them
/// proposes. Stored as a template file of the wave kind (extension "aft"). Main thread.
class TWaveTemplate : public TDocument {
public:
    explicit TWaveTemplate(TDocFactory* factory);

    /// Writes the template file, creating its folder; a failure is logged.
    bool WriteFile(const TFileName& file) const;
    /// What ReadFile found.
    enum EReadResult : int { kNoTemplate = 0, kTemplate = 1, kAudioFile = 2 };
    /// kTemplate when the settings were read. kAudioFile for a file that is not tagged, which may be an audio file
    /// serving as a template; kNoTemplate, without a message, for a missing file, a tagged file of another kind or a
    /// template file without the settings. A template file that cannot be read is logged and gives kNoTemplate.
    int ReadFile(const TFileName& file);

    bool doc_streamDataOut(QWidget* parent, QWidget* window, const TFileName& fileName, const TSaveRequest& request,
                           bool& completed, const std::shared_ptr<TAbstractFileFormat>& format, bool writerFlag1,
                           bool writerFlag2) override;

    TSamplePattern pattern;
    bool useOutputFormat = true;
    TAudioFileFormatConfig outputFormat;
};

/// The kind of the audio-file templates; a new document is a template with the defaults.
class TWaveTemplateFactory : public TDocFactory {
public:
    TWaveTemplateFactory();

    TRef<TDocument> NewDocument(QWidget* parent, const TSamplePattern* properties, bool flag, int option) override;
};

/// The factory of the template kind; null while there is no document manager.
TWaveTemplateFactory* WaveTemplateFactory();
