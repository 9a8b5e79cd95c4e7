/*
 * Supplies the fixed numbers of the frame format and the small calculations built on them.
 * mp2FrameLength and mp2AllocTableNumber work from a header, with mp2BitRate as their lookup. A
 * table number leads to mp2ExpandAllocTable, which spreads compact rows of subband ranges into one
 * entry per subband and allocation code, each naming a class of quantisation. That class indexes
 * the arrays of mp2QuantC and mp2QuantD, which come, like the scale factors and the window, from
 * one shared object computed on first use.
 */
#include "components/dsp/layer2/layer2_format.h"

#include <cmath>

namespace Quillmark::Mp2 {

namespace {

// Indexed by ID, layer less one and bit-rate index. Column 0 holds 0, which is also what
// mp2BitRate answers for an index out of range, so callers test one value for both.
constexpr int kBitRates[2][3][15] = {
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
};

constexpr int kSampleRates[2][3] = {{22050, 24000, 16000}, {44100, 48000, 32000}};

/// The levels of each class of quantisation.
constexpr int kLevels[17] = {3, 5, 7, 9, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 16383, 32767, 65535};

/// A row of a table: the subbands it covers, the width of their allocation field, and the class that each
/// allocation code above 0 selects.
struct Row {
    int first;
    int last;
    int nbal;
    // Only the first 2^nbal - 1 elements are read, so a 3-bit row uses seven. The rest are
    // zero-filled, and as 0 is a valid class, nothing marks an element as unused.
    int classes[15];
};

constexpr Row kTable0[] = {
    {0, 2, 4, {0, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
    {3, 10, 4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16}},
    {11, 22, 3, {0, 1, 2, 3, 4, 5, 16}},
    {23, 26, 2, {0, 1, 16}},
};
constexpr Row kTable1[] = {
    {0, 2, 4, {0, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
    {3, 10, 4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16}},
    {11, 22, 3, {0, 1, 2, 3, 4, 5, 16}},
    {23, 29, 2, {0, 1, 16}},
};
constexpr Row kTable2[] = {
    {0, 1, 4, {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    {2, 7, 3, {0, 1, 3, 4, 5, 6, 7}},
};
constexpr Row kTable3[] = {
    {0, 1, 4, {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    {2, 11, 3, {0, 1, 3, 4, 5, 6, 7}},
};
constexpr Row kTable4[] = {
    {0, 3, 4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
    {4, 10, 3, {0, 1, 3, 4, 5, 6, 7}},
    {11, 29, 2, {0, 1, 3}},
};

struct Table {
    const Row* rows;
    int count;
    // One more than the last subband of the final row, as in 27 for rows that end at 26, so it
    // must follow any change to the rows.
    int sblimit;
};

constexpr Table kTables[5] = {
    {kTable0, 4, 27}, {kTable1, 4, 30}, {kTable2, 2, 8}, {kTable3, 2, 12}, {kTable4, 3, 30},
};

// Smallest number of bits whose power of two reaches value: 9 and 16 both give 4, and 1 or less
// gives 0.
int ceilLog2(int value)
{
    int bits = 0;
    while ((1 << bits) < value)
        ++bits;
    return bits;
}

// In units of 1/65536, the divisor that Constants applies: the largest, 75038, becomes about
// 1.145.
constexpr int kWindow[512] = {
    0,      -1,     -1,     -1,     -1,     -1,     -1,     -2,     -2,     -2,     -2,     -3,     -3,     -4,
    -4,     -5,     -5,     -6,     -7,     -7,     -8,     -9,     -10,    -11,    -13,    -14,    -16,    -17,
    -19,    -21,    -24,    -26,    -29,    -31,    -35,    -38,    -41,    -45,    -49,    -53,    -58,    -63,
    -68,    -73,    -79,    -85,    -91,    -97,    -104,   -111,   -117,   -125,   -132,   -139,   -147,   -154,
    -161,   -169,   -176,   -183,   -190,   -196,   -202,   -208,   213,    218,    222,    225,    227,    228,
    228,    227,    224,    221,    215,    208,    200,    189,    177,    163,    146,    127,    106,    83,
    57,     29,     -2,     -36,    -72,    -111,   -153,   -197,   -244,   -294,   -347,   -401,   -459,   -519,
    -581,   -645,   -711,   -779,   -848,   -919,   -991,   -1064,  -1137,  -1210,  -1283,  -1356,  -1428,  -1498,
    -1567,  -1634,  -1698,  -1759,  -1817,  -1870,  -1919,  -1962,  -2001,  -2032,  -2057,  -2075,  -2085,  -2087,
    -2080,  -2063,  2037,   2000,   1952,   1893,   1822,   1739,   1644,   1535,   1414,   1280,   1131,   970,
    794,    605,    402,    185,    -45,    -288,   -545,   -814,   -1095,  -1388,  -1692,  -2006,  -2330,  -2663,
    -3004,  -3351,  -3705,  -4063,  -4425,  -4788,  -5153,  -5517,  -5879,  -6237,  -6589,  -6935,  -7271,  -7597,
    -7910,  -8209,  -8491,  -8755,  -8998,  -9219,  -9416,  -9585,  -9727,  -9838,  -9916,  -9959,  -9966,  -9935,
    -9863,  -9750,  -9592,  -9389,  -9139,  -8840,  -8492,  -8092,  -7640,  -7134,  6574,   5959,   5288,   4561,
    3776,   2935,   2037,   1082,   70,     -998,   -2122,  -3300,  -4533,  -5818,  -7154,  -8540,  -9975,  -11455,
    -12980, -14548, -16155, -17799, -19478, -21189, -22929, -24694, -26482, -28289, -30112, -31947, -33791, -35640,
    -37489, -39336, -41176, -43006, -44821, -46617, -48390, -50137, -51853, -53534, -55178, -56778, -58333, -59838,
    -61289, -62684, -64019, -65290, -66494, -67629, -68692, -69679, -70590, -71420, -72169, -72835, -73415, -73908,
    -74313, -74630, -74856, -74992, 75038,  74992,  74856,  74630,  74313,  73908,  73415,  72835,  72169,  71420,
    70590,  69679,  68692,  67629,  66494,  65290,  64019,  62684,  61289,  59838,  58333,  56778,  55178,  53534,
    51853,  50137,  48390,  46617,  44821,  43006,  41176,  39336,  37489,  35640,  33791,  31947,  30112,  28289,
    26482,  24694,  22929,  21189,  19478,  17799,  16155,  14548,  12980,  11455,  9975,   8540,   7154,   5818,
    4533,   3300,   2122,   998,    -70,    -1082,  -2037,  -2935,  -3776,  -4561,  -5288,  -5959,  6574,   7134,
    7640,   8092,   8492,   8840,   9139,   9389,   9592,   9750,   9863,   9935,   9966,   9959,   9916,   9838,
    9727,   9585,   9416,   9219,   8998,   8755,   8491,   8209,   7910,   7597,   7271,   6935,   6589,   6237,
    5879,   5517,   5153,   4788,   4425,   4063,   3705,   3351,   3004,   2663,   2330,   2006,   1692,   1388,
    1095,   814,    545,    288,    45,     -185,   -402,   -605,   -794,   -970,   -1131,  -1280,  -1414,  -1535,
    -1644,  -1739,  -1822,  -1893,  -1952,  -2000,  2037,   2063,   2080,   2087,   2085,   2075,   2057,   2032,
    2001,   1962,   1919,   1870,   1817,   1759,   1698,   1634,   1567,   1498,   1428,   1356,   1283,   1210,
    1137,   1064,   991,    919,    848,    779,    711,    645,    581,    519,    459,    401,    347,    294,
    244,    197,    153,    111,    72,     36,     2,      -29,    -57,    -83,    -106,   -127,   -146,   -163,
    -177,   -189,   -200,   -208,   -215,   -221,   -224,   -227,   -228,   -228,   -227,   -225,   -222,   -218,
    213,    208,    202,    196,    190,    183,    176,    169,    161,    154,    147,    139,    132,    125,
    117,    111,    104,    97,     91,     85,     79,     73,     68,     63,     58,     53,     49,     45,
    41,     38,     35,     31,     29,     26,     24,     21,     19,     17,     16,     14,     13,     11,
    10,     9,      8,      7,      7,      6,      5,      5,      4,      4,      3,      3,      2,      2,
    2,      2,      1,      1,      1,      1,      1,      1,
};

struct Constants {
    double c[17];
    double d[17];
    double scale[64];
    double window[512];

    Constants()
    {
        for (int q = 0; q < 17; ++q) {
            // x is the width that holds one code of the class. Both 5 and 7 levels need 3 bits, so
            // c is 8/5 = 1.6 for the one and 8/7 for the other.
            const int x = ceilLog2(kLevels[q]);
            c[q] = double(1 << x) / kLevels[q];
            // The power of two gives 0.5 for 3 levels and 0.25 for 7. For 5 and 9 levels it would
            // give 0.25 and 0.125, so these two classes are set apart.
            d[q] = (kLevels[q] == 5 || kLevels[q] == 9) ? 0.5 : std::ldexp(1.0, 1 - x);
        }
        // Three steps halve the factor: index 0 is 2.0, index 3 is 1.0 and index 6 is 0.5.
        for (int i = 0; i < 63; ++i)
            scale[i] = std::pow(2.0, 1.0 - i / 3.0);
        // A tiny value instead of 0 keeps a logarithm of this entry, or a division by it, finite.
        scale[63] = 1.0e-20;
        for (int i = 0; i < 512; ++i)
            window[i] = kWindow[i] / 65536.0;
    }
};

const Constants& constants()
{
    // Built once, on the first call, and kept until the program ends, so the pointers that the
    // accessors return stay valid and need no release.
    static const Constants values;
    return values;
}

} // namespace

const double* mp2QuantC()
{
    return constants().c;
}

const double* mp2QuantD()
{
    return constants().d;
}

const double* mp2ScaleFactors()
{
    return constants().scale;
}

const double* mp2SynthesisWindow()
{
    return constants().window;
}

int mp2BitRate(int id, int layer, int bitrate_index)
{
    if (layer < 1 || layer > 3 || bitrate_index < 0 || bitrate_index > 14)
        return 0;
    return kBitRates[id ? 1 : 0][layer - 1][bitrate_index];
}

int mp2SampleRate(int id, int sampling_frequency)
{
    return sampling_frequency >= 0 && sampling_frequency < 3 ? kSampleRates[id ? 1 : 0][sampling_frequency] : 0;
}

int mp2FrameLength(const TMp2FrameHeader& header)
{
    const int br = mp2BitRate(header.ID, header.layer, header.bitrate_index);
    const int fs = mp2SampleRate(header.ID, header.sampling_frequency);
    // Free format ends here too, because its bit rate reads as 0. A result of 0 therefore means
    // that the header does not give the length.
    if (br == 0 || fs == 0)
        return 0;
    if (header.layer == 1)
        return (12000 * br / fs + header.padding_bit) * 4;
    // The division truncates: 192 kbit/s at 44100 Hz gives 626, and 627 with padding. Layer II at
    // 384 kbit/s and 32000 Hz reaches 1728 + 1, which is kMp2LargestFrame.
    return 144000 * br / fs + header.padding_bit;
}

int mp2AllocTableNumber(const TMp2FrameHeader& header)
{
    if (header.ID == 0)
        return 4;
    const int channels = header.mode == 3 ? 1 : 2;
    // The choice rests on the rate per channel: 192 kbit/s in two channels is 96, which selects
    // table 1 at 44100 Hz but table 0 at 48000 Hz.
    const int b = mp2BitRate(1, 2, header.bitrate_index) / channels;
    const int f = header.sampling_frequency == 0 ? 44 : header.sampling_frequency == 1 ? 48 : 32;
    if ((f == 48 && b >= 56) || (b >= 56 && b <= 80))
        return 0;
    if (b >= 96)
        return 1;
    if (f != 32 && b <= 48)
        return 2;
    // Only 32 kHz with at most 48 kbit/s per channel gets here, since the Layer II rates leave no
    // value between 48 and 56 or between 80 and 96.
    return 3;
}

// number indexes kTables directly, so it must be 0 to 4.
int mp2ExpandAllocTable(int number, TMp2AllocTable& table)
{
    // Clearing first keeps entries of a larger table from surviving in the subbands above this
    // one's limit.
    table = {};
    const Table& source = kTables[number];
    for (int r = 0; r < source.count; ++r) {
        const Row& row = source.rows[r];
        for (int sb = row.first; sb <= row.last; ++sb) {
            table.entries[sb][0].bits = row.nbal;
            for (int code = 1; code < (1 << row.nbal); ++code) {
                const int q = row.classes[code - 1];
                const int steps = kLevels[q];
                const bool grouped = steps == 3 || steps == 5 || steps == 9;
                TMp2AllocEntry& entry = table.entries[sb][code];
                entry.steps = steps;
                // A grouped code numbers every combination of three samples: 27 fit in 5 bits, 125
                // in 7 and 729 in 10. Other step counts are one below a power of two, so 15 steps
                // take ceilLog2(16) = 4 bits per sample.
                entry.bits = grouped ? (steps == 3 ? 5 : steps == 5 ? 7 : 10) : ceilLog2(steps + 1);
                entry.group = grouped ? 1 : 3;
                entry.quant = q;
            }
        }
    }
    return source.sblimit;
}

int mp2JointStereoBound(int mode_extension)
{
    return 4 * (mode_extension + 1);
}

// The result can be passed back in as crc, so fields held in separate arrays can be covered by
// successive calls.
uint32_t mp2CrcUpdate(uint32_t crc, const uint8_t* bits, int count)
{
    for (int i = 0; i < count; ++i) {
        const bool out = (crc & 0x8000) != 0;
        crc = (crc << 1) & 0xFFFF;
        // Feedback applies when the bit shifted out differs from the input bit: from 0xFFFF, a 0
        // gives 0xFFFE ^ 0x8005 = 0x7FFB, while a 1 gives 0xFFFE.
        if (out != (bits[i] != 0))
            crc ^= 0x8005;
    }
    return crc;
}

} // namespace Quillmark::Mp2
