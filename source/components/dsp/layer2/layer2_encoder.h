#pragma once

#include "components/dsp/layer2/layer2_format.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Quillmark::DSP::Tool::Transform {
template <typename T>
class FFT;
}

namespace Quillmark::Mp2 {

/// The first 20 bytes of the MP2 format's stored settings; the encoder reads nothing else of them.
struct TMp2EncoderSettings {
    int32_t bitRate = 192; ///< kbit/s; 0 for the highest rate of the version.
    int32_t psychoModel = 1;
    int32_t mode = 0; ///< 0 stereo, 1 joint stereo, 2 dual channel, 3 single channel.
    uint8_t copyright = 0;
    uint8_t originalCopy = 0;
    uint8_t errorProtection = 0;
    uint8_t privateBit = 0;
    int32_t encodePeaks = 1; ///< Every frame ends with the peak levels of its input.
};
static_assert(sizeof(TMp2EncoderSettings) == 20);

/// The parameters of the frames that the encoder makes, fixed at creation but for the joint-stereo bound.
struct TMp2EncoderFrameInfo {
    TMp2FrameHeader* header = nullptr;
    int32_t actualMode = 0;
    std::unique_ptr<TMp2AllocTable> allocTable;
    int32_t tableNumber = -1;
    int32_t channels = 2;
    int32_t jsbound = 0;
    int32_t sblimit = 0;
};

/// Packs bits most significant first. Complete bytes leave in batches: each time 4096 are staged the oldest 4092 go
/// to the caller's output, and the flush hands over the rest.
struct TMp2BitWriter {
    std::vector<uint8_t> data;
    int32_t size = 4096;
    int32_t byteIndex = 0; ///< Staged complete bytes.
    int32_t bitsFree = 8;
    bool released = false;
};

/// One line of the first psychoacoustic model's spectrum.
struct TMp2SpectralLine {
    double level = 0;
    int32_t type = 0; ///< 0 none, 10 noise component, 20 tonal component.
    int32_t next = -100;
    int32_t map = 0;
};

struct TMp2ThresholdEntry {
    int32_t line = 0;
    double bark = 0;
    double quiet = 0;
    double mask = 0;
};

/// The encoder of one output stream. Owned by its caller, used by one thread at a time; the owner creates it with
/// Mp2EncoderCreate and releases what it holds with Mp2EncoderDestroy.
struct TMp2Encoder {
    int32_t bufferedSamples = 0;
    int32_t inputChannels = 0;
    uint8_t* outputArea = nullptr;
    int32_t outputCapacity = 0;
    int32_t outputLength = 0;
    bool encodePeaks = false;

    // Analysis output by channel, part, block of 32 and subband.
    std::unique_ptr<double[][3][12][32]> subbandSamples;
    std::unique_ptr<double[][12][32]> jointSamples;
    std::unique_ptr<double[][512]> windowed;
    std::unique_ptr<uint32_t[][3][12][32]> sampleCodes;
    TMp2BitWriter bitWriter;
    int32_t windowOffset[2] = {};
    double history[2][512] = {};
    bool crcOverheadFixed = false;
    int32_t crcOverheadBits = 0;
    TMp2EncoderFrameInfo frame;
    TMp2FrameHeader header;
    const float* readPositions[2] = {};
    float frameBuffer[2][1152] = {};
    uint32_t allocation[2][32] = {};
    uint32_t scfsi[2][32] = {};
    uint32_t scaleIndex[2][3][32] = {};
    uint32_t jointScaleIndex[3][32] = {};
    double smr[2][32] = {};
    double maxScale[2][32] = {};
    int32_t wholeBytes = 0;
    int32_t extraSlot = 0;
    double fraction = 0;
    double slotLag = 0;
    int32_t psychoModel = 1;
    uint32_t crc = 0;
    int32_t availableBits = 0;
    int32_t bitsPerSlot = 8;

    // The first psychoacoustic model, set up on its first frame.
    int32_t bandCount = 0;
    std::vector<int32_t> bandBounds;
    int32_t thresholdCount = 0;
    int32_t model1Offsets[2] = {256, 256};
    bool model1Ready = false;
    std::unique_ptr<double[][1408]> model1History;
    std::vector<TMp2SpectralLine> model1Lines;
    std::vector<TMp2ThresholdEntry> model1Thresholds;
    std::unique_ptr<DSP::Tool::Transform::FFT<double>> model1Transform;
    std::vector<double> model1Spectrum;

    TMp2Encoder();
    ~TMp2Encoder();
};

/// Prepares the encoder for one or two input channels. False when the sample rate or the bit rate is not one of the
/// format's, or when the settings ask for a psychoacoustic model other than 1. Throws the integer 0 when memory runs
/// out.
bool Mp2EncoderCreate(TMp2Encoder& encoder, int32_t channels, int32_t sampleRate, const TMp2EncoderSettings& settings);
/// Takes interleaved floats into the frame being collected and codes it once it is full. Answers the bytes written to
/// the output area (at most one frame is coded for each call). 0 bytes make the finishing call: a partial frame is
/// completed with silence, and a call with nothing collected hands over the rest of the stream.
uint32_t Mp2EncoderEncode(TMp2Encoder& encoder, const float* samples, int32_t byteCount, int32_t* consumedBytes,
                          uint8_t* outputArea, int32_t outputCapacity);
/// Releases what the encoder holds; also after a failed creation.
void Mp2EncoderDestroy(TMp2Encoder& encoder);

void Mp2PutBits(TMp2Encoder& encoder, TMp2BitWriter& writer, uint32_t value, int32_t count);
void Mp2PutBit(TMp2Encoder& encoder, TMp2BitWriter& writer, uint32_t bit);
void Mp2BitWriterFlush(TMp2Encoder& encoder, TMp2BitWriter& writer);

// The steps that code one frame.
int32_t Mp2EncPickAllocTable(TMp2EncoderFrameInfo& frame);
void Mp2EncWindowInput(TMp2Encoder& encoder, int channel);
void Mp2EncFilterSubbands(const double* windowed, double* output);
void Mp2EncScaleFactors(const double (*samples)[3][12][32], uint32_t (*indices)[3][32], int channels, int sblimit);
void Mp2EncChooseScfsi(uint32_t (*scaleIndex)[3][32], uint32_t (*scfsi)[32], const TMp2EncoderFrameInfo& frame);
int32_t Mp2EncBitsForMasking(const double (*smr)[32], const uint32_t (*scfsi)[32], const TMp2EncoderFrameInfo& frame);
void Mp2EncChooseJointBound(TMp2Encoder& encoder);
void Mp2EncAllocateBits(TMp2Encoder& encoder, const double (*smr)[32], const uint32_t (*scfsi)[32],
                        uint32_t (*allocation)[32], int32_t& availableBits, const TMp2EncoderFrameInfo& frame);
void Mp2EncLayerIICrc(const TMp2EncoderFrameInfo& frame, const uint32_t (*allocation)[32], const uint32_t (*scfsi)[32],
                      uint32_t& crc);
void Mp2EncWriteHeader(TMp2Encoder& encoder, const TMp2EncoderFrameInfo& frame, TMp2BitWriter& writer);
void Mp2EncWriteScaleFactors(TMp2Encoder& encoder, const uint32_t (*allocation)[32], const uint32_t (*scfsi)[32],
                             const uint32_t (*scaleIndex)[3][32], const TMp2EncoderFrameInfo& frame,
                             TMp2BitWriter& writer);
void Mp2EncQuantize(const uint32_t (*scaleIndex)[3][32], const double (*subbandSamples)[3][12][32],
                    const uint32_t (*jointScaleIndex)[32], const double (*jointSamples)[12][32],
                    const uint32_t (*allocation)[32], uint32_t (*sampleCodes)[3][12][32],
                    const TMp2EncoderFrameInfo& frame);
void Mp2EncWriteSamples(TMp2Encoder& encoder, const uint32_t (*sampleCodes)[3][12][32],
                        const uint32_t (*allocation)[32], const TMp2EncoderFrameInfo& frame, TMp2BitWriter& writer);

/// The signal-to-mask ratios of the first psychoacoustic model for every coded channel and subband below sblimit.
void Mp2PsychoModel1(TMp2Encoder& encoder, const float (*samples)[1152], const double (*maxScale)[32],
                     double (*smr)[32], const TMp2EncoderFrameInfo& frame);
/// The louder of two levels in dB raised by the other, through a table.
double Mp2AddLevels(double a, double b);

} // namespace Quillmark::Mp2
