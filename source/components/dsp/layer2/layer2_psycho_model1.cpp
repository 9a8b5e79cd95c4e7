/*
 * Turns 1152 new samples per channel into one signal-to-mask ratio per subband. Mp2PsychoModel1
 * has SetUp build the tables on the first call, then refills model1Lines for each channel and
 * passes them through FindTonal, FindNoise, Decimate and GlobalThreshold. Each stage reads what
 * the one before left in the lines, so their order is fixed. The lines, the spectrum and the
 * thresholds' masks are working space that the next channel overwrites, while the sample history
 * and its offset are kept per channel from frame to frame.
 */
#include "components/dsp/layer2/layer2_encoder.h"
#include "components/dsp/layer2/layer2_encoder_tables.h"
#include "components/dsp/transforms/fft.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// The first psychoacoustic model of the standard: tonal and noise components of a 1024-point spectrum, their masking
// over the critical-band rate, and the resulting signal-to-mask ratio of each subband.

namespace Quillmark::Mp2 {

namespace {

// One frame of 1152 samples plus 256 older ones, of which the analysis window reaches back over
// 192.
constexpr int kRing = 1408;
constexpr int kLines = 512;
constexpr int kNone = 0;
constexpr int kNoise = 10;
constexpr int kTonal = 20;
constexpr int kEndOfList = -1;
constexpr int kNotListed = -100;
// Marks a line whose energy was dropped or moved into another line. Measured levels start near
// -109.7 dB, so none of them equals it, and Mp2AddLevels returns such a level unchanged when this
// is added.
constexpr double kSilent = -200.0;

struct Tables {
    double addDb[5000];
    double window[1024];

    Tables()
    {
        for (int i = 0; i < 5000; ++i) {
            const double x = i / 100.0;
            // The gain over the louder of two levels that lie x dB apart: 3.01 dB at 0 and 0.41 dB
            // at 10.
            addDb[i] = 10.0 * std::log10(std::pow(10.0, x / 10.0) + 1.0) - x;
        }
        // A Hann window scaled by the square root of 2/3, which brings its mean square to 1, then
        // divided by the transform length.
        for (int i = 0; i < 1024; ++i)
            window[i] = 0.816496580927726 * (1.0 - std::cos(6.28318530717958 * i / 1024.0)) / 1024.0;
    }
};

const Tables& tables()
{
    static const Tables values;
    return values;
}

void SetUp(TMp2Encoder& e, const TMp2FrameHeader& header)
{
    // The empty parentheses zero both histories, so the first frame is analysed as if silence came
    // before it.
    e.model1History.reset(new double[2][kRing]());
    e.model1Lines.assign(kLines, {});
    // Rows 0 to 2 serve ID 1 and rows 4 to 6 ID 0; row 3 would be the reserved index. The first
    // frame's header decides, and the choice holds while model1Ready stays set.
    const int row = header.ID ? header.sampling_frequency : header.sampling_frequency + 4;
    static constexpr int32_t kBounds[7][27] = {
        {1, 2, 3, 5, 7, 10, 13, 16, 19, 22, 26, 30, 35, 40, 46, 54, 64, 76, 90, 104, 124, 148, 176, 216, 264, 360, 464},
        {1, 2, 3, 5, 7, 9, 12, 14, 17, 20, 24, 27, 32, 37, 42, 50, 58, 70, 82, 100, 116, 136, 164, 200, 248, 328, 432},
        {1, 3, 6, 10, 13, 17, 21, 25, 30, 35, 41, 47, 54, 64, 74, 88, 104, 124, 148, 176, 208, 248, 296, 368, 480},
        {},
        {1, 5, 9, 14, 19, 25, 30, 36, 43, 50, 58, 68, 78, 92, 108, 124, 148, 176, 208, 248, 296, 352, 424, 480},
        {1, 4, 9, 13, 18, 23, 28, 33, 39, 46, 54, 62, 72, 84, 100, 116, 136, 164, 192, 232, 272, 328, 392, 480},
        {1, 6, 13, 20, 27, 34, 42, 50, 60, 70, 80, 94, 108, 124, 148, 172, 208, 248, 288, 344, 408, 480},
    };
    e.bandBounds.clear();
    // Shorter rows are zero-filled and no bound is 0, so a 0 ends the row. The bounds are edges: n
    // of them enclose n - 1 bands.
    for (int32_t bound : kBounds[row]) {
        if (bound == 0)
            break;
        e.bandBounds.push_back(bound);
    }
    e.bandCount = int32_t(e.bandBounds.size());

    const TMp2ThresholdTable& table = kMp2ThresholdTables[row];
    // Entry 0 is a filler, so the real entries run from 1 to thresholdCount - 1.
    e.thresholdCount = table.count + 1;
    e.model1Thresholds.assign(size_t(e.thresholdCount), {});
    for (int i = 0; i < table.count; ++i) {
        const TMp2ThresholdRecord& record = table.records[i];
        if (record.line == 0) {
            std::puts("Internal error (read_freq_band())");
            break;
        }
        e.model1Thresholds[size_t(i + 1)] = {record.line, record.bark, record.quiet, 0.0};
    }
    for (int i = 1; i < e.thresholdCount; ++i)
        for (int line = e.model1Thresholds[size_t(i - 1)].line;
             line <= e.model1Thresholds[size_t(i)].line && line < kLines; ++line)
            e.model1Lines[size_t(line)].map = i;

    e.model1Transform = std::make_unique<DSP::Tool::Transform::FFT<double>>();
    e.model1Transform->requestedLength = 1024;
    e.model1Transform->create();
    if (e.model1Transform->length() != 1024)
        throw 0;
    e.model1Spectrum.assign(1026, 0.0);
    // Set last, so that a throw above leaves the setup to be done again on the next call.
    e.model1Ready = true;
}

// How many lines on each side of k are tested and cleared around a tonal component. The reach
// grows with frequency, from 2 lines at k = 3 to 12 from k = 255 on.
int RunOf(int k)
{
    if (k < 3 || k > 500)
        return 0;
    if (k < 63)
        return 2;
    if (k < 127)
        return 3;
    if (k < 255)
        return 6;
    return 12;
}

void Remove(TMp2SpectralLine& line)
{
    line.level = kSilent;
    line.type = kNone;
    line.next = kNotListed;
}

/// The first component of a list and the links of the rest, rebuilt from the indices in ascending order.
int Link(std::vector<TMp2SpectralLine>& lines, const std::vector<int>& members)
{
    for (size_t i = 0; i < members.size(); ++i)
        lines[size_t(members[i])].next = i + 1 < members.size() ? members[i + 1] : kEndOfList;
    return members.empty() ? kEndOfList : members.front();
}

std::vector<int> FindTonal(std::vector<TMp2SpectralLine>& lines)
{
    std::vector<int> candidates;
    // Stopping at 499 matters: with the widest run of 12, k + j reaches 511, the last line. On a
    // plateau the first line wins, because only the left comparison is strict.
    for (int k = 2; k < 500; ++k)
        if (lines[size_t(k)].level > lines[size_t(k - 1)].level &&
            lines[size_t(k)].level >= lines[size_t(k + 1)].level) {
            lines[size_t(k)].type = kTonal;
            candidates.push_back(k);
        }
    Link(lines, candidates);
    std::vector<int> accepted;
    int skipUpTo = -1;
    for (int k : candidates) {
        TMp2SpectralLine& line = lines[size_t(k)];
        // A candidate inside the run of an accepted component is dropped together with its level,
        // so it does not count as noise either.
        if (k <= skipUpTo || line.type != kTonal) {
            if (line.type == kTonal)
                Remove(line);
            continue;
        }
        const int run = RunOf(k);
        bool tonal = true;
        for (int j = 2; j <= run && tonal; ++j)
            tonal = lines[size_t(k - j)].level <= line.level - 7.0 && lines[size_t(k + j)].level <= line.level - 7.0;
        // A peak that fails the 7 dB test keeps its level, which FindNoise later adds to its band.
        if (!tonal) {
            line.type = kNone;
            line.next = kNotListed;
            continue;
        }
        if (!accepted.empty() && accepted.back() >= k - run) {
            Remove(lines[size_t(accepted.back())]);
            accepted.pop_back();
        }
        accepted.push_back(k);
        skipUpTo = k + run;
        // The component takes in the power of both neighbours: 60 dB between two lines of 50 dB
        // becomes about 60.8 dB. This has to precede the loop below, which silences them.
        line.level = Mp2AddLevels(line.level, Mp2AddLevels(lines[size_t(k - 1)].level, lines[size_t(k + 1)].level));
        for (int j = 1; j <= run; ++j) {
            if (lines[size_t(k - j)].type == kTonal)
                continue;
            Remove(lines[size_t(k - j)]);
            Remove(lines[size_t(k + j)]);
        }
    }
    Link(lines, accepted);
    return accepted;
}

std::vector<int> FindNoise(TMp2Encoder& e)
{
    std::vector<TMp2SpectralLine>& lines = e.model1Lines;
    std::vector<int> noise;
    for (int b = 0; b + 1 < e.bandCount; ++b) {
        const int lower = e.bandBounds[size_t(b)];
        const int upper = e.bandBounds[size_t(b + 1)];
        const int width = upper - lower;
        double sum = kSilent;
        double weight = 0.0;
        for (int line = lower; line < upper; ++line) {
            TMp2SpectralLine& l = lines[size_t(line)];
            if (l.type == kTonal || l.level == kSilent)
                continue;
            sum = Mp2AddLevels(l.level, sum);
            weight += double(line - lower) / width * std::pow(10.0, l.level / 10.0);
            // The energy now lives in sum, so the band's lines are emptied before one of them
            // receives the total.
            l.level = kSilent;
        }
        // A band with nothing left has no total to divide by, so its middle line stands in at the
        // silent level.
        int centre = sum <= kSilent ? (lower + upper) / 2 : lower + int(weight / std::pow(10.0, sum / 10.0) * width);
        centre = std::clamp(centre, 0, kLines - 1);
        if (lines[size_t(centre)].type == kTonal)
            centre =
                centre + 1 < kLines && lines[size_t(centre + 1)].type == kTonal ? centre + 1 : std::max(centre - 1, 0);
        lines[size_t(centre)].level = sum;
        lines[size_t(centre)].type = kNoise;
        noise.push_back(centre);
    }
    Link(lines, noise);
    return noise;
}

void Decimate(TMp2Encoder& e, std::vector<int>& tonal, std::vector<int>& noise)
{
    std::vector<TMp2SpectralLine>& lines = e.model1Lines;
    // Drops the components below the threshold in quiet of the table entry their line maps to.
    const auto audible = [&](std::vector<int>& list) {
        std::vector<int> kept;
        for (int k : list) {
            TMp2SpectralLine& line = lines[size_t(k)];
            if (line.level < e.model1Thresholds[size_t(line.map)].quiet)
                Remove(line);
            else
                kept.push_back(k);
        }
        list = kept;
    };
    audible(tonal);
    audible(noise);
    const auto bark = [&](int k) { return e.model1Thresholds[size_t(lines[size_t(k)].map)].bark; };
    std::vector<int> kept;
    for (int k : tonal) {
        // Tonal components closer than 0.5 Bark compete and the louder stays, the earlier one on a
        // tie. The comparison is with the last survivor: at 5.0, 5.3 and 5.6 Bark with 60, 65 and
        // 50 dB, only the second remains.
        if (!kept.empty() && bark(k) - bark(kept.back()) < 0.5) {
            if (lines[size_t(k)].level > lines[size_t(kept.back())].level) {
                Remove(lines[size_t(kept.back())]);
                kept.back() = k;
            } else {
                Remove(lines[size_t(k)]);
            }
            continue;
        }
        kept.push_back(k);
    }
    tonal = kept;
    Link(lines, tonal);
    Link(lines, noise);
}

// Change in dB of the masking at dz Bark from a masker of level x, negative dz lying below it. The
// pieces meet at -1, 0 and 1. For x = 60, one Bark below costs 30 dB and two Bark above cost 17 +
// 8 = 25 dB, since the upper side flattens as x grows.
double Slope(double dz, double x)
{
    if (dz < -1.0)
        return 17.0 * (dz + 1.0) - (0.4 * x + 6.0);
    if (dz < 0.0)
        return (0.4 * x + 6.0) * dz;
    if (dz < 1.0)
        return -17.0 * dz;
    return -17.0 - (17.0 - 0.15 * x) * (dz - 1.0);
}

void GlobalThreshold(TMp2Encoder& e, const std::vector<int>& tonal, const std::vector<int>& noise,
                     const TMp2EncoderFrameInfo& frame)
{
    const std::vector<TMp2SpectralLine>& lines = e.model1Lines;
    // From 96 kbit/s per channel on, the threshold in quiet is taken 12 dB lower, which asks for
    // finer coding.
    const bool lowered = mp2BitRate(frame.header->ID, 2, frame.header->bitrate_index) / frame.channels >= 96;
    for (int i = 1; i < e.thresholdCount; ++i) {
        TMp2ThresholdEntry& entry = e.model1Thresholds[size_t(i)];
        double mask = kSilent;
        const auto add = [&](const std::vector<int>& components, double slope, double offset) {
            for (int k : components) {
                const double z = e.model1Thresholds[size_t(lines[size_t(k)].map)].bark;
                const double dz = entry.bark - z;
                if (dz < -3.0 || dz >= 8.0)
                    continue;
                const double x = lines[size_t(k)].level;
                // At its own place a 60 dB component at 10 Bark masks up to 60 - 2.75 - 1.525 -
                // 4.5 = 51.225 dB if tonal, and up to 56.225 dB if noise.
                mask = Mp2AddLevels(mask, x - slope * z - 1.525 - offset + Slope(dz, x));
            }
        };
        add(tonal, 0.275, 4.5);
        add(noise, 0.175, 0.5);
        entry.mask = Mp2AddLevels(lowered ? entry.quiet - 12.0 : entry.quiet, mask);
    }
}

} // namespace

double Mp2AddLevels(double a, double b)
{
    // The difference in hundredths of a dB, truncated, is the table index. Beyond 49 dB the weaker
    // level would add less than 0.0001 dB, so the louder is returned alone.
    const int d = int(float((a - b) * 100.0));
    const double* table = tables().addDb;
    if (d >= 0)
        return d <= 4900 ? a + table[d] : a;
    return d >= -4900 ? b + table[-d] : b;
}

void Mp2PsychoModel1(TMp2Encoder& e, const float (*samples)[1152], const double (*maxScale)[32], double (*smr)[32],
                     const TMp2EncoderFrameInfo& frame)
{
    if (!e.model1Ready)
        SetUp(e, *frame.header);
    const Tables& t = tables();
    double* spectrum = e.model1Spectrum.data();
    for (int ch = 0; ch < frame.channels; ++ch) {
        double* ring = e.model1History[ch];
        int32_t& offset = e.model1Offsets[ch];
        for (int i = 0; i < 1152; ++i)
            ring[(offset + i) % kRing] = double(samples[ch][i]);
        double* input = e.model1Transform->buffer();
        // As 1216 is 192 short of the ring's length, the window starts 192 samples before this
        // frame and covers its first 832. The offset may advance only after this read.
        for (int i = 0; i < 1024; ++i)
            input[i] = ring[(offset + 1216 + i) % kRing] * t.window[i];
        offset = (offset + 1152) % kRing;
        e.model1Transform->forward(input, spectrum);

        std::vector<TMp2SpectralLine>& lines = e.model1Lines;
        for (int k = 0; k < kLines; ++k) {
            const double power = spectrum[2 * k] * spectrum[2 * k] + spectrum[2 * k + 1] * spectrum[2 * k + 1];
            // The floor keeps silence finite for the logarithm, at about -109.7 dB. The constant
            // 90.309 is 20 log10(32768), the same scale that is applied to maxScale below.
            lines[size_t(k)].level = 10.0 * std::log10(std::max(power, 1e-20)) + 90.309;
            lines[size_t(k)].type = kNone;
            lines[size_t(k)].next = kNotListed;
        }
        // Taken before FindTonal, because the later stages move and erase the levels. Sixteen
        // lines make up each of the 32 subbands.
        double signal[32];
        for (int sb = 0; sb < 32; ++sb) {
            double sum = 1e-20;
            for (int k = 16 * sb; k < 16 * sb + 16; ++k)
                sum += std::pow(10.0, lines[size_t(k)].level / 10.0);
            signal[sb] = 10.0 * std::log10(sum);
        }
        std::vector<int> tonal = FindTonal(lines);
        std::vector<int> noise = FindNoise(e);
        Decimate(e, tonal, noise);
        GlobalThreshold(e, tonal, noise, frame);

        // Entries are in ascending line order, so one cursor serves all subbands. A subband
        // without an entry of its own takes the mask of the next one above, and past the end the
        // last entry's threshold in quiet is used.
        int cursor = 1;
        for (int sb = 0; sb < frame.sblimit; ++sb) {
            double minimum;
            if (cursor >= e.thresholdCount - 1) {
                minimum = e.model1Thresholds[size_t(e.thresholdCount - 1)].quiet;
            } else {
                minimum = e.model1Thresholds[size_t(cursor)].mask;
                while (cursor < e.thresholdCount && e.model1Thresholds[size_t(cursor)].line / 16 == sb) {
                    minimum = std::min(minimum, e.model1Thresholds[size_t(cursor)].mask);
                    ++cursor;
                }
            }
            // The signal is the louder of the spectrum and the scale factor less 10 dB, so a scale
            // factor of 1.0 counts as at least 80.309 dB. Subbands from sblimit up are not
            // written.
            smr[ch][sb] = std::max(signal[sb], 20.0 * std::log10(maxScale[ch][sb] * 32768.0) - 10.0) - minimum;
        }
    }
}

} // namespace Quillmark::Mp2
