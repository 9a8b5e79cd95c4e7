/*
 * Packs and unpacks audio blocks with one shared recurrence: predict from the two previous
 * reconstructed samples, add a signed code times the delta, clamp to 16 bits, then scale the delta
 * by the code. The encoder first picks a predictor per channel from the untouched samples, then
 * overwrites them with its own reconstruction as it goes, so that each prediction rests on the
 * values a decoder will have. A change to the rounding, clamping or delta step on one side must be
 * made on the other too.
 */
#include "audio/formats/adpcm/ms_adpcm_codec.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Factors in 1/256, indexed by the raw four bits, so entries 8 to 15 belong to the codes -8 to -1.
// A delta of 100 becomes 89 after code 0 and 300 after code -8.
constexpr int kAdaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614, 768, 614, 512, 409, 307, 230, 230, 230};
constexpr int kMinimumDelta = 16;

int Clamp16(int value)
{
    return std::clamp(value, -32768, 32767);
}

/// The next delta, held in 16 bits as a decoder holds it, so that encoder and decoder stay in step.
int NextDelta(int delta, int code)
{
    // The wrap to 16 bits is part of the recurrence: 20000 with code 7 gives 47968, which wraps to
    // -17568 and so falls back to 16.
    const auto next = int16_t(uint16_t((delta * kAdaptation[code]) >> 8));
    return next < kMinimumDelta + 1 ? kMinimumDelta : next;
}

void Store16(uint8_t* to, int value)
{
    to[0] = uint8_t(value);
    to[1] = uint8_t(unsigned(value) >> 8);
}

int Load16(const uint8_t* from)
{
    return int16_t(uint16_t(from[0] | from[1] << 8));
}

struct TChannelChoice {
    int predictor = 0;
    int delta = kMinimumDelta;
};

// Sums the absolute prediction error of each pair over the source samples and takes a quarter of
// the average as the first delta. With 502 samples and a total error of 60000 the divisor is 2000
// and the delta 30. An average error below 4 ends the search at once; ties keep the lower number.
TChannelChoice ChoosePredictor(const int16_t* frames, int channels, int channel, int count)
{
    if (count < 3)
        return {};
    const int64_t divisor = 4 * int64_t(count - 2);
    TChannelChoice best;
    int64_t bestMean = -1;
    for (int p = 0; p < 7; ++p) {
        const int c1 = kAdpcmCoefficients[p][0];
        const int c2 = kAdpcmCoefficients[p][1];
        int64_t error = 0;
        for (int i = 2; i < count; ++i) {
            const int x = frames[i * channels + channel];
            const int newer = frames[(i - 1) * channels + channel];
            const int older = frames[(i - 2) * channels + channel];
            error += std::abs(x - ((c1 * newer + c2 * older) >> 8));
        }
        if (error < divisor)
            return {p, kMinimumDelta};
        const int64_t mean = error / divisor;
        if (bestMean < 0 || mean < bestMean) {
            bestMean = mean;
            best.predictor = p;
        }
    }
    best.delta = int(std::clamp<int64_t>(bestMean, kMinimumDelta, 32767));
    return best;
}

} // namespace

TAdpcmGeometry AdpcmGeometry(int channels, int sampleRate)
{
    TAdpcmGeometry geometry;
    channels = std::clamp(channels, 1, 2);
    const int64_t product = int64_t(sampleRate) * channels;
    geometry.blockBytes = product == 8000 || product == 11025 ? 256 : product == 16000 || product == 22050 ? 512 : 1024;
    // Seven header bytes per channel, two codes in each other byte, and two samples from the
    // header: mono in 256 bytes gives 249 * 2 + 2 = 500.
    geometry.samplesPerBlock = ((geometry.blockBytes - 7 * channels) * 8) / (4 * channels) + 2;
    geometry.averageBytesPerSecond = sampleRate / geometry.samplesPerBlock * geometry.blockBytes;
    return geometry;
}

void EncodeAdpcmBlock(int16_t* frames, int channels, int samplesPerBlock, uint8_t* block, int blockBytes)
{
    TChannelChoice choice[2];
    int delta[2] = {};
    for (int c = 0; c < channels; ++c) {
        choice[c] = ChoosePredictor(frames, channels, c, samplesPerBlock);
        delta[c] = choice[c].delta;
        block[c] = uint8_t(choice[c].predictor);
        Store16(block + channels + 2 * c, delta[c]);
        // The newer sample, frame 1, stands before frame 0 in the block header.
        Store16(block + 3 * channels + 2 * c, frames[channels + c]);
        Store16(block + 5 * channels + 2 * c, frames[c]);
    }
    int out = 7 * channels;
    bool high = true;
    for (int i = 2; i < samplesPerBlock; ++i) {
        for (int c = 0; c < channels; ++c) {
            const int c1 = kAdpcmCoefficients[choice[c].predictor][0];
            const int c2 = kAdpcmCoefficients[choice[c].predictor][1];
            const int s1 = frames[(i - 1) * channels + c];
            const int s2 = frames[(i - 2) * channels + c];
            const int predicted = (c1 * s1 + c2 * s2) >> 8;
            const int error = std::clamp((frames[i * channels + c] - predicted) / delta[c], -8, 7);
            frames[i * channels + c] = int16_t(Clamp16(predicted + error * delta[c]));
            const int code = error & 15;
            if (out < blockBytes) {
                // The high half comes first and assigns the whole byte, clearing old contents; the
                // low half is then merged in and moves on.
                if (high)
                    block[out] = uint8_t(code << 4);
                else
                    block[out++] |= uint8_t(code);
            }
            high = !high;
            delta[c] = NextDelta(delta[c], code);
        }
    }
}

// Needs at least 7 * channels bytes of block and room for two frames, as the header is read
// unconditionally. Codes beyond the end of the block count as 0, so the output continues on
// prediction alone.
void DecodeAdpcmBlock(const uint8_t* block, int blockBytes, int channels, int samplesPerBlock, int16_t* frames)
{
    int predictor[2] = {};
    int delta[2] = {};
    for (int c = 0; c < channels; ++c) {
        predictor[c] = block[c] > 6 ? 0 : block[c];
        delta[c] = Load16(block + channels + 2 * c);
        frames[channels + c] = int16_t(Load16(block + 3 * channels + 2 * c));
        frames[c] = int16_t(Load16(block + 5 * channels + 2 * c));
    }
    int in = 7 * channels;
    bool high = true;
    for (int i = 2; i < samplesPerBlock; ++i) {
        for (int c = 0; c < channels; ++c) {
            const int code = in < blockBytes ? (high ? block[in] >> 4 : block[in] & 15) : 0;
            if (!high)
                ++in;
            high = !high;
            const int c1 = kAdpcmCoefficients[predictor[c]][0];
            const int c2 = kAdpcmCoefficients[predictor[c]][1];
            const int s1 = frames[(i - 1) * channels + c];
            const int s2 = frames[(i - 2) * channels + c];
            const int signedCode = code >= 8 ? code - 16 : code;
            frames[i * channels + c] = int16_t(Clamp16(((c1 * s1 + c2 * s2) >> 8) + signedCode * delta[c]));
            delta[c] = NextDelta(delta[c], code);
        }
    }
}
