#pragma once

#include <cstdint>

class IFile;
struct FIO_THostInfo;
struct TZvlDecoder;

// The bit stream and the sample decoding of ZVL files: blocks of Rice-coded or raw residuals over fixed predictors,
// read through a window of the file that is refilled as it is consumed.

constexpr int32_t kZvlWindowBytes = 16000;

/// The running mean of a channel's last residual magnitudes, which chooses the next Rice parameter.
struct TZvlRiceWindow {
    int32_t entries[3] = {};
    double sum = 0;
    int32_t count = 0;
    int32_t position = 0;
    int32_t size = 3;

    void Reset();
    /// Takes the residual and answers the Rice parameter for the next one.
    int32_t Adapt(int32_t residual);
};

/// Reads single bits and bit fields, least significant bit of each byte first, from the decoder's window.
class TZvlInputMemoryBitStream {
public:
    TZvlInputMemoryBitStream(TZvlDecoder* source, uint8_t* window);
    virtual ~TZvlInputMemoryBitStream() = default;

    /// `n` bits as a number, sign-extended when asked; 0 when the data runs out.
    int32_t ReadBits(int32_t n, bool isSigned);
    int32_t ReadRice(int32_t k, bool isSigned);
    /// One bit; 0, not consumed, when the data runs out.
    int32_t ReadBit();
    void AlignToByte();

    /// Set once a read found no more data, or a field that no valid stream holds.
    bool Failed() const { return m_failed; }

private:
    bool Refill();
    /// Whether `n` bits can be read, refilling once when fewer remain.
    bool Ensure(int32_t n);

    TZvlDecoder* m_source;
    uint8_t* m_window;
    int32_t m_bitPosition;
    int32_t m_bitLength;
    bool m_failed = false;
    friend struct TZvlDecoder;
};

/// What the decoder needs of the file's properties.
struct TZvlStreamInfo {
    const FIO_THostInfo* host = nullptr;
    IFile* file = nullptr;
    int32_t channels = 0;
    int32_t blockLength = 0;
    int32_t bitsPerSample = 0;
    int64_t frameCount = 0;
    int64_t dataOffset = 0;
    int64_t streamBytes = 0;
};

struct TZvlHistoryRow {
    int32_t taps[4] = {}; ///< The most recent value first.
    int32_t halfResidual = 0;
};

/// The state of one file's decoding, from the first frame on.
struct TZvlDecoder {
    explicit TZvlDecoder(const TZvlStreamInfo& info);

    /// Up to `frames` frames into `out`, interleaved at the file's width; the number decoded, or -1 when the data
    /// ended before a frame that the header announced.
    int32_t Decode(char* out, int32_t frames, double* progress);

    TZvlRiceWindow riceWindows[2];
    int64_t blockFramesLeft = 0;
    int64_t totalFrames = 0;
    int64_t framesRemaining = 0;
    int64_t streamBytesRemaining = 0;
    int32_t channelRow[2] = {0, -1};
    const FIO_THostInfo* host = nullptr;
    IFile* file = nullptr;
    /// Where the file ends; a stream that claims more is read up to here.
    int64_t fileSize = 0;
    int64_t nextFilePosition = 0;
    int64_t framesDelivered = 0;
    int32_t channels = 0;
    int32_t predictionMode[2] = {};
    int32_t rawWidth[2] = {};
    int32_t riceParameter[2] = {};
    bool stereoDifference = false;
    bool shift = false;
    int32_t blockLength = 0;
    int32_t bitsPerSample = 0;
    TZvlHistoryRow rows[3];
    int32_t codingMethod[2] = {};
    uint8_t window[kZvlWindowBytes] = {};
    TZvlInputMemoryBitStream bits;

private:
    void ReadBlockHeader();
    /// The value of channel `c` in this frame, before the stereo rows are applied.
    int32_t DecodeValue(int c);
    void WriteSample(char*& out, int32_t sample) const;
};
