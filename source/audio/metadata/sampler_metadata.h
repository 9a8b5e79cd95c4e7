#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <memory>
#include <vector>

// The values that a sampler needs of an audio file: two loops, the unity note and the key and velocity ranges. In a
// WAV file they are the chunks "smpl" and "inst". A value is never changed once it is shared: holders replace it.

struct TSamplerLoop {
    int64_t id = -1; ///< Only copied along.
    QString startName;
    QString endName;
    int64_t start = -1; ///< Negative when the slot is empty.
    int64_t end = -1;   ///< Exclusive: the loop-end marker stands here.
    int32_t loopFlag = 0;
    int32_t playCount = -1; ///< The file's play count less one; negative means endless.

    bool operator==(const TSamplerLoop&) const = default;
};

struct TSamplerMetaData {
    std::array<TSamplerLoop, 2> loops;
    int32_t unityNote = 72;
    int32_t fineTune = 0; ///< In cents.
    int32_t lowNote = 0;
    int32_t highNote = 127;
    int32_t lowVelocity = 1;
    int32_t highVelocity = 127;
    int32_t gain = 0; ///< In dB.

    bool operator==(const TSamplerMetaData&) const = default;
};

using TSamplerMetaDataPtr = std::shared_ptr<const TSamplerMetaData>;

/// A copy of the given value, or the defaults.
std::unique_ptr<TSamplerMetaData> NewSamplerMetaData(const TSamplerMetaData* from);
/// The value of a file after its "smpl" chunk, starting from what the file gave so far. A payload too short for the
/// header gives the current value back.
TSamplerMetaDataPtr ReadSamplerChunk(const TSamplerMetaDataPtr& current, const QByteArray& payload);
/// The current value with the instrument values of an "inst" chunk; a payload under 7 bytes changes nothing.
TSamplerMetaDataPtr ReadInstrumentChunk(const TSamplerMetaDataPtr& current, const QByteArray& payload);
/// The chunks "smpl" and "inst", whole; none for a null value. A rate of 0 counts as 44100.
std::vector<QByteArray> MakeSamplerChunks(const TSamplerMetaData* value, int sampleRate);
