#pragma once

#include "audio/values/fade_shape.h"

/// What the view does while the playback cursor moves.
enum class EScrollOnPlay : int32_t { Static = 0, FollowCursor = 1, Scroll = 3 };

/// What drags in the wave editor can snap to.
enum EMagnetKind : uint32_t {
    MagnetTimeMark = 0x1,
    MagnetMarker = 0x2,
    MagnetSelectionEnd = 0x4,
    MagnetSelectionStart = 0x8,
    MagnetCursor = 0x10,
    MagnetFileStart = 0x100,
    MagnetMarkerAlt = 0x200,
    MagnetFileEnd = 0x800,
    MagnetDrop = 0x1000,
    MagnetEditIndicator = 0x2000,
};

/// Markers, both selection edges, cursor, start and end of file and edit indicators; time-ruler marks off.
inline constexpr uint32_t kDefaultWaveMagnets = MagnetMarker | MagnetSelectionEnd | MagnetSelectionStart |
                                                MagnetCursor | MagnetFileStart | MagnetFileEnd | MagnetEditIndicator;

/// How audio files are opened, shown, edited and saved. Two more groups are stored with these: Wave::Options() and
/// TSampleRateConverter::DefaultQuality().
struct TWavePreferences {
    bool restrictMarkerLinesToChannels = true;
    bool backgroundFileSaving = false;
    bool allowRf64 = true; ///< For WAV files larger than 2 GB.
    bool writeRiffMarkers = true;
    bool writeBwfMarkers = true;
    bool writeMrkMarkers = true;      ///< A marker file beside the audio file.
    bool writePeakFiles = true;       ///< While rendering.
    bool deletePeakFiles = false;     ///< When their audio file is closed.
    int32_t numBitsInTempFiles = -32; ///< A depth code: -32 or -64.
    bool allowDualMonoOpen = true;
    int32_t defSampleRate = 8000; ///< Of files without a header.
    bool padAudioFiles = false;   ///< Enlarges WAV and AIFF headers for faster disk access.
    bool indPeakFilePath = false; ///< Peak files go to a folder of their own.
    bool warnOnMalformedHeader = true;
    bool processAllIfNoSelection = true;
    bool clearUndoAfterSavingWave = false;
    int32_t defFadeTimeAsMs = 10; ///< Of the fades that operations add by themselves.
    EFadeShape defFadeShape = EFadeShape::Linear;
    bool scrubberOnlyForPlayTool = false;
    int32_t scrubberDelay = 300; ///< Milliseconds of the loop played while scrubbing.
    bool interpolatedWaveZoomedCurve = true;
    bool saveWaveSettings = true;    ///< Zoom and rulers go to a companion file.
    bool saveWaveSettingsInd = true; ///< Companion files go to a folder of their own.
    bool noSnapIfHyperZoom = true;
    int32_t snapScanRange = 50;    ///< Milliseconds searched for a zero crossing, each way.
    int32_t openWaveSec = 10;      ///< Seconds shown of a newly opened file.
    bool displayWholeWave = false; ///< In place of those seconds.
    bool rangeIndicatorOnWaveform = false;
    bool openWaveWithOverView = true;
    int32_t waveChannelThresholdToOpenOverview = 2; ///< The most channels that get an overview.
    bool openWaveWithOverViewInExtraTabGroup = false;
    bool autoZoomOverview = true;
    bool saveErrorMarkers = false;
    bool snapToZeroCrossing = true;
    bool stopAfterPlaybackScrub = false;
    uint32_t magnetMask = kDefaultWaveMagnets; ///< EMagnetKind bits.
    bool useWaveUserMagnets = true;
    EScrollOnPlay scrollOnPlay = EScrollOnPlay::FollowCursor;
    bool displayFileExtensions = false; ///< In tabs.

    bool operator==(const TWavePreferences&) const = default;
};

/// Changed on the main thread only, without notice; any thread reads a value when it needs it.
extern TWavePreferences gWavePreferences;
