#pragma once

#include "base/settings/auto_setting.h"

#include <QString>

#include <cstdint>

struct TWaveCopyRange;
class TWave;
template <typename T>
class TChannelBuffers;

/// The values that the paste-mix command remembers: linear gains of the destination and of the clipboard audio,
/// and whether either is inverted first. Main thread.
struct TPasteMixSettings {
    bool invertClipboard = false;
    bool invertDest = false;
    float mixDestGain = 1.0f;
    float mixClipboardGain = 1.0f;
};

/// Loads and saves the paste-mix values with the general settings (chunk "AudioProcessMisc").
class TAutoSetting_AudioProcessMisc final : public TAutoSetting {
public:
    TAutoSetting_AudioProcessMisc();

    static TPasteMixSettings& Values();

    void ReadFromStream(TTaggedInputStream& stream) override;
    void WriteToStream(TTaggedOutputStream& stream) override;
};

/// Read frames first..last of the mask's channels of the wave's current version into the buffers, the lowest channel
/// first; with edit mode 1 as mid and side. Buffers of the right size are reused. False when the audio could not be
/// read; the buffers then hold nothing meaningful. Any thread that may read the wave.
bool ReadWaveRangeIntoDoubleBuffers(const TWave& wave, TChannelBuffers<double>& buffers, int editMode,
                                    const TWaveCopyRange& range);
bool ReadWaveRangeIntoFloatBuffers(const TWave& wave, TChannelBuffers<float>& buffers, int editMode,
                                   const TWaveCopyRange& range);

/// The refusal of a process that needs at least that much audio.
QString MinimumLengthMessage(int milliseconds);
/// The progress callback of work that is never cancelled.
bool AlwaysContinue();
