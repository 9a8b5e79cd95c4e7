/*
 * Saves and restores a time context and its musical tempo as named chunks of tagged fields, and
 * derives the pair of frame rates from a single number.
 */
#include "base/time/time_context_stream.h"

#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"

#include <cmath>

namespace {

/// The rates that are 1000/1001 of a whole one, as people write them.
constexpr struct {
    double written;
    double nominal;
} kPulledDownRates[] = {{29.97, 30}, {23.98, 24}, {24.97, 25}, {59.94, 60}, {47.95, 48}, {49.95, 50}};

// Serves both directions, so that reading and writing cannot differ in tags or order. Without the
// chunk the tempo stays untouched.
bool TempoFields(auto& stream, auto& tempo, const char* name)
{
    const auto chunk = stream.Chunk(name);
    if (!chunk)
        return false;
    stream.Field(tempo.beatsPerMinute, "tp");
    stream.Field(tempo.ticksPerBeat, "ti");
    stream.Field(tempo.beatsPerMeasure, "bm");
    stream.Field(tempo.beatWidth, "bw");
    return true;
}

} // namespace

void SetFrameRate(TTimeContext& context, double rate)
{
    context.exactFrameRate = context.nominalFrameRate = rate;
    for (const auto& [written, nominal] : kPulledDownRates) {
        // 23.976 is within 0.01 of 23.98, so it becomes exactly 24000/1001 with a nominal rate of
        // 24. A true 24 is 0.02 away and stays as it is.
        if (std::abs(rate - written) <= 0.01) {
            context.exactFrameRate = nominal * 1000 / 1001;
            context.nominalFrameRate = nominal;
        }
    }
}

void WriteTimeContext(const TTimeContext& context, TTaggedOutputStream& stream, const char* name)
{
    const auto chunk = stream.Chunk(name);
    stream.Field(context.sampleRate, "sr");
    // The nominal rate is not written, because reading derives it again through SetFrameRate.
    stream.Field(context.exactFrameRate, "fs");
    stream.Field(context.options, "opt");
    WriteMusicalTempo(context.tempo, stream, "tm");
}

bool ReadTimeContext(TTimeContext& context, TTaggedInputStream& stream, const char* name)
{
    const auto chunk = stream.Chunk(name);
    if (!chunk)
        return false;
    context.sampleRate = stream.ReadDouble(44100, "sr");
    SetFrameRate(context, stream.ReadDouble(30, "fs"));
    stream.Field(context.options, "opt");
    // The result is ignored: a context without a tempo chunk still counts as read and keeps the
    // tempo it had.
    ReadMusicalTempo(context.tempo, stream, "tm");
    return true;
}

void WriteMusicalTempo(const TMusicalTempo& tempo, TTaggedOutputStream& stream, const char* name)
{
    TempoFields(stream, tempo, name);
}

bool ReadMusicalTempo(TMusicalTempo& tempo, TTaggedInputStream& stream, const char* name)
{
    return TempoFields(stream, tempo, name);
}
