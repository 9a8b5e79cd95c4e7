#pragma once

struct TMusicalTempo {
    double beatsPerMinute = 120; ///< Quarter notes.
    int ticksPerBeat = 480;      ///< Ticks of a quarter note.
    int beatsPerMeasure = 4;
    int beatWidth = 4; ///< The denominator of the time signature.

    bool operator==(const TMusicalTempo&) const = default;
};

/// What it takes to show a number of samples as a clock time, a timecode or bars and beats.
struct TTimeContext {
    enum EOption : int {
        kDropFrame = 0x1, ///< 29.97 frames per second are counted as drop-frame timecode.
    };

    double sampleRate = 44100;
    double exactFrameRate = 25;   ///< For EFrameRate::Custom.
    double nominalFrameRate = 25; ///< For EFrameRate::Custom: frames per timecode second.
    TMusicalTempo tempo;
    int options = 0;

    bool operator==(const TTimeContext&) const = default;
};
