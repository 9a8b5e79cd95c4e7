/*
 * Prepares the tag template for an output file and later writes the measured gain and peak into
 * it. ReplaceVariablesInId3 takes the tag apart, expands texts, resets the replay-gain frames to
 * placeholders and builds a new tag. FillReplayGainInId3 then searches the finished bytes for
 * exactly those placeholders, so it has to run on a tag that still carries them. Both halves
 * depend on the same names and on placeholders of one width.
 */
#include "audio/formats/id3/id3_replay_gain.h"

#include "audio/formats/id3/id3_frame_bodies.h"
#include "audio/formats/id3/id3_frame_text.h"
#include "audio/formats/id3/id3_tag.h"
#include "audio/formats/id3/id3_tag_writer.h"
#include "audio/formats/riff/metadata_text_expander.h"
#include "base/texts/number_texts.h"

#include <cmath>

namespace {

// The loudness that gives a gain of 0; a loudness of -23.0 gives -16.41 + 23.0 = +6.59.
constexpr double kReplayGainReference = -16.41;
// The length of both placeholders, +000.00 dB and 000.000000. A placeholder of another length
// would break the in-place replacement.
constexpr int kValueBytes = 10;

QByteArray PlaceholderBody(const char* description, const char* value)
{
    return MakeId3FrameBody("TXXX", description, value);
}

struct TReplayGainFrames {
    bool gain = false;
    bool peak = false;
};

// Resets a replay-gain frame to its placeholder, or drops a second one. True when the frame was one of them.
bool ResetReplayGainFrame(TId3FrameMap& frames, TId3FrameMap::iterator& it, const QString& description,
                          TReplayGainFrames& met)
{
    for (const auto& [name, value, seen] : {std::tuple{kReplayGainTrackGain, kReplayGainGainPlaceholder, &met.gain},
                                            std::tuple{kReplayGainTrackPeak, kReplayGainPeakPlaceholder, &met.peak}}) {
        // The name may come in any letter case, but the placeholder is written with the exact
        // constant, which the later byte search needs.
        if (description.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (*seen) {
            // erase returns the next entry and the other branch steps on itself, so the caller
            // must not advance again.
            it = frames.erase(it);
        } else {
            it.value() = PlaceholderBody(name, value);
            *seen = true;
            ++it;
        }
        return true;
    }
    return false;
}

QByteArray FixedValueBytes(const QString& text)
{
    // Pads with zero bytes or cuts to ten: 0.501187 has eight characters and gets two zero bytes.
    return text.toLatin1().leftJustified(kValueBytes, '\0', true);
}

void ReplaceValue(QByteArray& tag, const char* description, const char* placeholder, const QByteArray& value)
{
    // One zero byte between name and value, as in a single-byte text encoding.
    const QByteArray prefix = QByteArray(description) + '\0';
    const QByteArray pattern = prefix + placeholder;
    for (int at = tag.indexOf(pattern); at >= 0; at = tag.indexOf(pattern, at + int(pattern.size())))
        tag.replace(at + int(prefix.size()), kValueBytes, value);
}

} // namespace

bool ReplaceVariablesInId3(IMetaDataTextExpander& variables, const QByteArray& templateTag, QByteArray& output,
                           bool replayGain)
{
    bool changed = false;
    QByteArray working = templateTag;
    if (working.isEmpty()) {
        if (!replayGain)
            return false;
        TId3FrameMap placeholders;
        placeholders.insert("TXXX", PlaceholderBody(kReplayGainTrackPeak, kReplayGainPeakPlaceholder));
        placeholders.insert("TXXX", PlaceholderBody(kReplayGainTrackGain, kReplayGainGainPlaceholder));
        working = BuildId3v2Tag(placeholders, {});
        changed = true;
    }
    TId3FrameMap known, special, other;
    ClassifyId3Frames(ExtractId3Frames(working), known, special, other);

    TReplayGainFrames met;
    for (auto it = known.begin(); it != known.end();) {
        QString description;
        QString text = Id3FrameText(it.key(), it.value(), &description);
        if (replayGain && ResetReplayGainFrame(known, it, description, met)) {
            changed = true;
            continue;
        }
        // Bodies are encoded anew just where Expand returns true; the others keep their bytes.
        if (!text.isEmpty() && variables.Expand(text, true)) {
            it.value() = MakeId3FrameBody(it.key(), description, text);
            changed = true;
        }
        ++it;
    }
    // special also holds the pictures, so the loop ends at the first other id.
    for (auto it = special.find("USLT"); it != special.end() && it.key() == "USLT"; ++it) {
        QString text = Id3FrameText("USLT", it.value());
        if (!text.isEmpty() && variables.Expand(text, true)) {
            it.value() = MakeId3CommentBody({}, text);
            changed = true;
        }
    }
    if (replayGain && !met.gain) {
        known.insert("TXXX", PlaceholderBody(kReplayGainTrackGain, kReplayGainGainPlaceholder));
        changed = true;
    }
    if (replayGain && !met.peak) {
        known.insert("TXXX", PlaceholderBody(kReplayGainTrackPeak, kReplayGainPeakPlaceholder));
        changed = true;
    }
    if (!changed)
        return false;
    // An id lies in just one of the three maps, so uniting them does not mix frames of one id.
    TId3FrameMap frames = known;
    frames.unite(special);
    frames.unite(other);
    output = BuildId3v2Tag(frames, {});
    return true;
}

bool FillReplayGainInId3(QByteArray& tag, const std::array<float, 6>& loudness)
{
    const float gain = float(kReplayGainReference - double(loudness[2]));
    char16_t buffer[kFormattedTextSize];
    AudioLevelToStringW(buffer, LevelKind::kDecibels,
                        NumberFormat::Decimals(2) | NumberFormat::kTrailingZeros | NumberFormat::kPlusSign, nullptr,
                        gain);
    ReplaceValue(tag, kReplayGainTrackGain, kReplayGainGainPlaceholder, FixedValueBytes(QString::fromUtf16(buffer)));

    const double peakLevel = loudness[5];
    // The factor is ln(10) / 20, so exp gives 10 to the power of dB / 20: -6 dB becomes 0.501187.
    // Levels of -144 dB and below give a peak of 0.
    const double peak = peakLevel == 0.0 ? 1.0 : peakLevel <= -144.0 ? 0.0 : std::exp(peakLevel * 0.11512925464970229);
    DoubleToStringW(buffer, NumberFormat::Decimals(6) | NumberFormat::kTrailingZeros, peak);
    ReplaceValue(tag, kReplayGainTrackPeak, kReplayGainPeakPlaceholder, FixedValueBytes(QString::fromUtf16(buffer)));
    return true;
}
