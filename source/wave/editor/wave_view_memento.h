#pragma once

#include "qtx/documents/doc_memento.h"
#include "wave/editor/loudness_display_config.h"
#include "wave/editor/spectrum_display_config.h"
#include "wave/editor/wave_scene_memento.h"

#include <cstdint>

/// What a wave window shows, kept in its wave's memento so that the window looks the same when the file is opened
/// again: the split between overview and main view, their coupling and the state of each view. Main thread.
class TWaveViewMemento final : public TAbstractViewMemento {
public:
    void Write(TTaggedOutputStream& stream, const char* tag) const override;
    bool Read(TTaggedInputStream& stream, const char* tag) override;

    int32_t mainHeight = 200;
    int32_t overviewHeight = 80;
    bool viewsSynced = false;
    TWaveSceneMemento mainScene;
    TWaveSceneMemento overviewScene;
    /// The display settings of the window; each counts only when the stored state held it.
    TSpectrumDisplayConfig spectrumConfig;
    TLoudnessDisplayConfig loudnessConfig;
    bool hasSpectrumConfig = false;
    bool hasLoudnessConfig = false;
};
