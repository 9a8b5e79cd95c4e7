#pragma once

#include "qtx/presets/abstract_preset.h"

#include <QString>

#include <array>
#include <cstdint>

class TAudioObject;
struct TTimeRulerFormat;

/// A rectangle of a spectral selection on one channel: the samples from first to last and a frequency band. Empty:
/// first 0, last -1, bottom 0, top -1.
struct TSpectralRegion {
    int64_t first = 0;
    int64_t last = -1;
    float bottom = 0.0f;
    float top = -1.0f;

    bool operator==(const TSpectralRegion&) const = default;
};

/// A range of a wave or montage described by rules: where it starts and ends, offsets, rounding of the length, zero
/// crossings, the channels and a frequency band. Resolved against a document it gives an inclusive first and last
/// sample. Sample counts are at the preset's own rate and are scaled to the document's where they are used. Stored
/// as presets of "Presets/AudioRange". A plain value; main thread, like the documents that it reads.
class TTimeRangeConfig : public TAbstractPreset {
public:
    /// Where an end lies. Start and end share the numbers; a start above kModeLength is read as kModeZero, an end
    /// above it as kModeEndOfFile.
    enum EMode : int {
        kModeNone = 0,
        kModeZero = 1,
        kModeEndOfFile = 2,
        kModeCursor = 3,
        kModeSelectionStart = 4,
        kModeSelectionEnd = 5,
        kModeMarker = 6,
        kModeCustom = 7,
        kModeLength = 8, ///< Relative to the other end, by the specific length.
    };

    TTimeRangeConfig();
    TTimeRangeConfig(const TTimeRangeConfig& other);
    /// Leaves this preset's keep-selection-length flag as it was.
    TTimeRangeConfig& operator=(const TTimeRangeConfig& other);
    ~TTimeRangeConfig() override;

    int ap_compare(const TAbstractPreset& other, int flags = 0) const override;
    std::unique_ptr<TAbstractPreset> ap_clone() const override;
    std::unique_ptr<TAbstractPreset> ap_createDefault(int reserved = 0, int* status = nullptr) const override;
    bool ap_resetToDefault(int context = 0, int reserved = 0) override;
    void ap_writeContents(TTaggedOutputStream& out, int flags, const char* tag, int index = 0) const override;
    bool ap_readContents(TTaggedInputStream& in, int flags, const char* tag, int index = 0) override;

    /// The inclusive range in the document's samples; last below first when there is none.
    void GetRange(const TAudioObject& document, int64_t& first, int64_t& last) const;
    /// One region per channel index; the channels of the mask get the range and the band, the others stay empty.
    std::array<TSpectralRegion, 64> GetSpectralRegions(const TAudioObject& document) const;
    /// Rich text that describes the resolved range in the format of the calling view.
    QString GetDescription(const TAudioObject& document, const TTimeRulerFormat& format) const;
    /// The halves of GetRange; -1 for the other end when it is not known yet.
    int64_t GetStart(const TAudioObject& document, int64_t endPosition) const;
    int64_t GetEnd(const TAudioObject& document, int64_t startPosition) const;

    /// A stored count of samples at the document's rate, rounded half away from zero.
    int64_t Scaled(int64_t count, const TAudioObject& document) const;

    int startMode = kModeZero;
    int endMode = kModeEndOfFile;
    int sampleRate = 44100;
    int64_t customStart = 0;
    int64_t customEnd = 0;
    int64_t specificLength = 0;
    float bottomFrequency = 8000.0f;
    float topFrequency = 22050.0f;
    int roundDownLength = 0;
    int startOffset = 0;
    int endOffset = 0;
    QString startMarkerName;
    QString endMarkerName;
    int64_t channelMask = -1; ///< Bit n is channel n.
    bool snapToZeroCrossing = false;
    bool roundDown = false;
    /// Working state of the editor: neither stored nor compared.
    bool keepSelectionLength = false;

private:
    void AssignStored(const TTimeRangeConfig& other);
    int64_t PositionOfMode(const TAudioObject& document, int mode, bool start, int64_t other) const;
};

/// Converts a sample count from one rate to another, rounded half away from zero.
int64_t ConvertSampleCount(int64_t count, double fromRate, double toRate);

/// Selects the resolved range of the preset in the document: the spectral selection of a wave whose view shows its
/// spectral display, else the time selection (and, in a wave, the channels). A null document is ignored.
void ApplyTimeRange(TAudioObject* document, const TTimeRangeConfig& preset);
/// Opens a stored time-range preset and applies it; a file that does not open changes nothing.
void ApplyTimeRangePresetFile(TAudioObject* document, const QString& file, FPresetLoadContexts flags);
