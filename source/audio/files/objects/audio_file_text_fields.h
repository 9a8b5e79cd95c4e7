#pragma once

#include <QString>

#include <cstdint>

/// One loop of the sample attributes.
struct TSampleLoop {
    int32_t beginMarkerId = -1; ///< AIFF marker ids.
    int32_t endMarkerId = -1;
    QString beginMarkerName;
    QString endMarkerName;
    int64_t begin = -1;  ///< The first frame; -1 when not set.
    int64_t end = -1;    ///< The frame after the last one.
    int32_t mode = 0;    ///< 0 no loop, 1 forward, 3 forward and backward.
    int32_t repeat = -1; ///< Play count minus 1.

    bool operator==(const TSampleLoop&) const = default;
};

/// The instrument and loop data of a file, which header readers produce and documents share. Copied before a change.
struct TAudioFileTextFields {
    TSampleLoop firstLoop;
    TSampleLoop secondLoop; ///< The AIFF release loop, or the second loop of a WAV file.
    int32_t baseNote = 72;  ///< MIDI note of the unshifted pitch.
    int32_t detune = 0;     ///< Cents.
    int32_t lowNote = 0;
    int32_t highNote = 127;
    int32_t lowVelocity = 1;
    int32_t highVelocity = 127;
    int32_t gain = 0; ///< dB.

    bool operator==(const TAudioFileTextFields&) const = default;
};
