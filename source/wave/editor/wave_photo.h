#pragma once

#include "base/settings/auto_setting.h"
#include "wave/editor/wave_zoom.h"

#include <QVarLengthArray>

#include <cstdint>
#include <vector>

class TWave;

/// Column value: two half-precision numbers holding sample values × 2048, the larger in the low half.
using TPeakColumn = uint32_t;

/// The maximum and the minimum of a column value, as sample values × 2048.
struct TPeakPair {
    float max = 0;
    float min = 0;
};
TPeakColumn MakePeakColumn(float max, float min);
TPeakPair ReadPeakColumn(TPeakColumn column);

/// The state of a photo.
enum EWavePhotoState : int { kPhotoReady = 0, kPhotoBuildingPeaks = 1, kPhotoFailed = 3 };

/// The per-view cache of per-column peaks of a sample range at one zoom, so that repainting the same range costs
/// nothing and scrolling computes only the new columns. Owned by its view (or shared by clips through the reference
/// count); used on the painting thread only.
class TWavePhoto {
public:
    /// A negative capacity sizes the photo to the screens when the program has a user interface, else to the
    /// first build.
    explicit TWavePhoto(int capacity);
    ~TWavePhoto();
    TWavePhoto(const TWavePhoto&) = delete;
    TWavePhoto& operator=(const TWavePhoto&) = delete;

    /// Exactly `count` buffers, each of the column capacity and zero-filled.
    void SetChannelCount(int count);
    /// Forgets the cached range; the next build computes everything.
    void ResetRange()
    {
        firstSample = 0;
        lastSample = -1;
    }

    int referenceCount = 0;
    std::vector<std::vector<TPeakColumn>> columns; ///< One buffer per channel.
    int columnCapacity = -1;
    int columnsFilled = 0;
    int64_t firstSample = 0;
    int64_t lastSample = -1;
    int16_t channelCount = 0;
    int8_t kind = 0; ///< 0 plain channels, 1 mid and side.
    double samplesPerPixel = 0;
    int state = kPhotoReady;
    bool followsScreens = false;
    /// Columns computed by the last build (not copied from the cache), for those who measure it.
    int64_t computedColumns = 0;
};

/// Pointers to the first requested column of each channel.
using TPhotoColumns = QVarLengthArray<const TPeakColumn*, 64>;

/// Fills the photo for the range at the zoom and answers its state. Bit 16 of `channelsAndKind` selects mid and side
/// over the first two channels; its low 16 bits are the channel count. On return `out` holds one pointer per
/// channel to the column of `first` and `capacity` the columns that each buffer can be read to. Main thread.
int buildWavePhoto(TWavePhoto& photo, const TWave& wave, int channelsAndKind, const TWaveZoom& zoom, int64_t first,
                   int64_t last, TPhotoColumns& out, int& capacity);

/// The setting "WavePhoto" stores nothing: it makes the process-wide previous photos at start and frees them at quit.
class TAutoSetting_WavePhoto : public TAutoSetting {
public:
    TAutoSetting_WavePhoto();
};
