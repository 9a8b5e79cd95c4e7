/*
 * Reads the "smpl" and "inst" payloads of a WAV file into a sampler value and writes both chunks
 * from one. The readers are chained: each copies the value so far, replaces what its chunk holds
 * and returns the copy, so the shared input stays unchanged. In memory a loop's end is exclusive
 * and the fine tune may be negative; in the file the end is inclusive and the cents count upwards
 * from the note.
 */
#include "audio/metadata/sampler_metadata.h"

#include "audio/formats/riff/riff_chunk_list.h"
#include "base/streams/byte_reader.h"
#include "base/streams/byte_writer.h"

namespace {

// One cent in the chunk's pitch fraction, where a whole semitone is 2^32: 2^32 / 100, rounded
// down.
constexpr uint32_t kCentsToFraction = 42949672;
constexpr int kSmplHeaderSize = 36;
constexpr int kSmplLoopSize = 24;

/// The note and cents as the chunks store them: cents are never negative there.
std::pair<int32_t, int32_t> StoredTuning(const TSamplerMetaData& value)
{
    // Borrows a semitone to make the cents positive: note 61 with -25 cents is stored as note 60
    // with 75 cents.
    if (value.fineTune < 0)
        return {std::max(value.unityNote - 1, 0), value.fineTune + 100};
    return {value.unityNote, value.fineTune};
}

void ReadLoop(TByteReader& reader, TSamplerLoop& loop)
{
    reader.Skip(8);
    const uint32_t start = reader.ReadU32();
    const uint32_t end = reader.ReadU32();
    reader.Skip(4);
    const uint32_t playCount = reader.ReadU32();
    // A payload that ends inside the loop record leaves the slot as it was.
    if (!reader.Ok())
        return;
    loop.start = start;
    // The file names the last sample played, so one is added, after widening so that the largest
    // 32-bit end cannot wrap.
    loop.end = int64_t(end) + 1;
    // A count of 0 in the file means endless and becomes -1 here.
    loop.playCount = int32_t(playCount) - 1;
    loop.loopFlag = 1;
}

} // namespace

std::unique_ptr<TSamplerMetaData> NewSamplerMetaData(const TSamplerMetaData* from)
{
    return from ? std::make_unique<TSamplerMetaData>(*from) : std::make_unique<TSamplerMetaData>();
}

TSamplerMetaDataPtr ReadSamplerChunk(const TSamplerMetaDataPtr& current, const QByteArray& payload)
{
    if (payload.size() < kSmplHeaderSize)
        return current;
    std::unique_ptr<TSamplerMetaData> value = NewSamplerMetaData(current.get());
    TByteReader reader(payload);
    reader.Seek(12);
    value->unityNote = int8_t(reader.ReadU32() & 0xFF);
    const uint32_t fraction = reader.ReadU32();
    value->fineTune = int32_t(fraction / kCentsToFraction);
    // From 51 cents on, the tuning is expressed from the next note: note 60 with 75 cents becomes
    // note 61 with -25, the inverse of StoredTuning.
    if (fraction >= 51 * kCentsToFraction) {
        value->unityNote += 1;
        value->fineTune -= 100;
    }
    reader.Seek(28);
    const uint32_t loops = reader.ReadU32();
    for (uint32_t i = 0; i < std::min<uint32_t>(loops, 2); ++i) {
        // Each loop has its own reader, so one failed read does not affect the other slot. The
        // records start at byte 36 and byte 60.
        TByteReader loopReader(payload);
        loopReader.Seek(kSmplHeaderSize + kSmplLoopSize * i);
        ReadLoop(loopReader, value->loops[i]);
    }
    return value;
}

TSamplerMetaDataPtr ReadInstrumentChunk(const TSamplerMetaDataPtr& current, const QByteArray& payload)
{
    if (payload.size() < 7)
        return current;
    std::unique_ptr<TSamplerMetaData> value = NewSamplerMetaData(current.get());
    // The first two bytes, note and fine tune, are not read, so the tuning gathered so far stays.
    // The gain is a signed byte.
    value->gain = int8_t(payload[2]);
    value->lowNote = uint8_t(payload[3]);
    value->highNote = uint8_t(payload[4]);
    value->lowVelocity = uint8_t(payload[5]);
    value->highVelocity = uint8_t(payload[6]);
    return value;
}

std::vector<QByteArray> MakeSamplerChunks(const TSamplerMetaData* value, int sampleRate)
{
    if (!value)
        return {};
    // Also keeps the sample period below from dividing by zero.
    if (sampleRate <= 0)
        sampleRate = 44100;
    const auto [note, cents] = StoredTuning(*value);
    std::vector<const TSamplerLoop*> loops;
    // Empty slots are left out before the count is written, so the count matches the records that
    // follow.
    for (const TSamplerLoop& loop : value->loops) {
        if (loop.start >= 0)
            loops.push_back(&loop);
    }
    TByteWriter smpl;
    smpl.WriteU32(0);
    smpl.WriteU32(0);
    // The sample period in nanoseconds, rounded down: 22675 for 44100 Hz.
    smpl.WriteU32(uint32_t(1000000000 / sampleRate));
    smpl.WriteU32(uint32_t(note));
    smpl.WriteU32(uint32_t(cents) * kCentsToFraction);
    smpl.WriteU32(0);
    smpl.WriteU32(0);
    smpl.WriteU32(uint32_t(loops.size()));
    // The ninth 32-bit word completes the 36-byte header; the loop records must follow directly.
    smpl.WriteU32(0);
    for (const TSamplerLoop* loop : loops) {
        smpl.WriteU32(0);
        smpl.WriteU32(0);
        smpl.WriteU32(uint32_t(loop->start));
        // Back to the inclusive end: an exclusive end of 1000 is written as 999.
        smpl.WriteU32(uint32_t(loop->end - 1));
        smpl.WriteU32(0);
        smpl.WriteU32(uint32_t(std::max(loop->playCount, 0)));
    }
    const char inst[7] = {char(note),
                          char(cents),
                          char(value->gain),
                          char(value->lowNote),
                          char(value->highNote),
                          char(value->lowVelocity),
                          char(value->highVelocity)};
    return {MakeRiffChunk(smpl.Bytes(), "smpl"), MakeRiffChunk(QByteArray(inst, 7), "inst")};
}
