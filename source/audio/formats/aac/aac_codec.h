#pragma once

#include "audio/files/registry/fio_plugin.h"

#include <QByteArray>
#include <QPair>
#include <QVector>

// AAC reading and writing on libavformat and libavcodec, for the AAC format module: raw ADTS and LATM streams and the
// MP4 family of files. Input comes through the host's read callbacks; an MP4 file is written by path, a raw stream
// through the host's output. Any thread; each handle belongs to one caller at a time.

using TAacPairs = QVector<QPair<QByteArray, QByteArray>>;

/// The AAC types, as the settings block stores them.
enum EAacType : int32_t { AacLowComplexity = 0, AacHighEfficiency = 2, AacHighEfficiencyV2 = 3 };
enum EBitRateMode : int32_t { ConstantBitRate = 0, VariableBitRate = 1 };

/// The encoder settings block: six little-endian 32-bit fields. A block of any other size counts as none.
struct TAacSettings {
    int32_t container = 1; ///< 1 an MP4 file, 6 a LATM/LOAS transport.
    int32_t type = AacLowComplexity;
    int32_t bitRateMode = ConstantBitRate;
    int32_t bitRate = 128000;
    int32_t vbrQuality = 3; ///< 0 lowest to 3 highest bit rate.
    int32_t reserved = 0;
};
static_assert(sizeof(TAacSettings) == 24);

/// True when the input holds an AAC track; the properties then describe it and the pairs hold its tags.
bool AAC_GetFileProperties(const FIO_THostInfo& host, IFile* input, TFIO_FileProperties* properties, TAacPairs* pairs);
/// A decoder that delivers interleaved 32-bit floats, or null.
void* AAC_InitDecoding(const FIO_THostInfo& host, IFile* input, const TFIO_FileProperties* properties);
int32_t AAC_Decode(void* decoder, char* buffer, int32_t frames, double* progress, int32_t available);
void AAC_EndDecoding(void* decoder);

/// Writes an MP4 file at the path when the flags ask for the module's own container, else an ADTS stream through the
/// host's output. Null on failure, with the reason in `error`.
void* AAC_InitEncoding(const FIO_THostInfo& host, TFioTarget target, TFIO_FileProperties* properties,
                       const TAacPairs& pairs, QString* error);
int32_t AAC_Encode(void* encoder, const void* samples, int32_t frames, int32_t* framesTaken, int64_t* position,
                   QString* error);
int32_t AAC_EndEncoding(void* encoder, int64_t framesWritten, int64_t* bytesWritten, QString* error);
int32_t AAC_EncoderCan(int32_t* sampleRate, int32_t* channels);
/// The constant bit rates, in bits per second, that the encoder offers for a type, rate and channel count.
QVector<int> PossibleBitRates(EAacType type, int sampleRate, int channels);
