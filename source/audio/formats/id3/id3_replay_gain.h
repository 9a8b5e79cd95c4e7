#pragma once

#include <QByteArray>

#include <array>

class IMetaDataTextExpander;

// The ID3v2 tag of written files as a template: its texts are expanded for each file, and it carries placeholder
// frames for the replay gain that are filled in place once the audio is analysed, so that the tag keeps its size.
// On the thread of the file output.

inline constexpr char kReplayGainTrackGain[] = "REPLAYGAIN_TRACK_GAIN";
inline constexpr char kReplayGainTrackPeak[] = "REPLAYGAIN_TRACK_PEAK";
inline constexpr char kReplayGainGainPlaceholder[] = "+000.00 dB";
inline constexpr char kReplayGainPeakPlaceholder[] = "000.000000";

/// Expands the variables of the template's texts and, with replayGain, leaves exactly one gain and one peak
/// placeholder. True when a new tag went to output; otherwise output is untouched.
bool ReplaceVariablesInId3(IMetaDataTextExpander& variables, const QByteArray& templateTag, QByteArray& output,
                           bool replayGain);

/// Writes the gain and peak into the placeholders, in place. The loudness values are those of the file output, of
/// which the third (LUFS for the gain) and the sixth (true peak, dB) are read. Always true.
bool FillReplayGainInId3(QByteArray& tag, const std::array<float, 6>& loudness);
