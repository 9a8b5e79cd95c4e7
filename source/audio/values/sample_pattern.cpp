/*
 * Fills an audio format description from raw-file settings or from a tagged stream, writes it
 * back, and chooses the sample word for writing a file type. Read mirrors the chunk layout of
 * Write, so the two must change together. The choice of a word goes by companded types first, then
 * byte order, then depth, and ends at kFormatInt16 when nothing fits.
 */
#include "audio/values/sample_pattern.h"

#include "base/logging/log.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"

#include <algorithm>
#include <atomic>

namespace {

bool IsLittleEndianPcmType(EFileType type)
{
    return type == EFileType::RawLittleEndian || type == EFileType::Wav || type == EFileType::Paris ||
           type == EFileType::Wave64 || type == EFileType::Zir;
}

bool IsDepthCode(int code)
{
    return std::ranges::count(std::initializer_list<int>{8, 16, 20, 24, 32, -32, -64}, code) > 0;
}

} // namespace

void TSamplePattern::AssignFromSpecialFileConfig(const TRawSampleSettings& settings)
{
    // By ERawSampleFormat.
    static constexpr uint32_t kWords[] = {kFormatALaw,  kFormatMuLaw, kFormatInt8,  kFormatUInt8,   kFormatInt16,
                                          kFormatInt20, kFormatInt24, kFormatInt32, kFormatFloat32, kFormatFloat64};
    // The cast turns a negative enum value into a huge index, so the one range test below catches
    // values on both sides of the table.
    const auto index = size_t(settings.sampleFormat);
    const uint32_t word = index < std::size(kWords) ? kWords[index] : kFormatInt16;

    sampleRate = settings.sampleRate;
    channels.SetCount(settings.channels);
    sampleFormat = TSampleFormat(settings.littleEndian ? word : BigEndianSampleFormat(word));
}

void TSamplePattern::Write(TTaggedOutputStream& stream, const char* tag, int index) const
{
    const auto chunk = stream.Chunk(tag, index);
    channels.Write(stream);
    if (const auto attributes = stream.Chunk("at"))
        stream.Field(sampleFormat.format, "for");
    stream.Field(sampleRate, "sr");
}

bool TSamplePattern::Read(TTaggedInputStream& stream, const char* tag, int index)
{
    const auto chunk = stream.Chunk(tag, index);
    if (!chunk)
        return false;

    // Channels, "at", then the rate: the order in which Write puts them. Without an "at" chunk the
    // sample format stays as it was.
    channels.Read(stream);
    if (const auto attributes = stream.Chunk("at"))
        sampleFormat = TSampleFormat(stream.ReadInt32(kFormatInt16, "for"));
    // Old versions kept the flag here.
    if (stream.Encoding() != ETaggedEncoding::Raw)
        stream.Field(channels.interleaved, "int");
    sampleRate = stream.ReadInt32(kDefaultSamplePattern.sampleRate, "sr");
    return true;
}

uint32_t SelectSampleFormat(EFileType type, int depthCode)
{
    // Must precede the byte-order test: Au with depth 8 means mu-law here, while Au with any other
    // depth goes on to the tests below.
    if (type == EFileType::MuLaw || (type == EFileType::Au && depthCode == 8))
        return kFormatMuLaw;
    if (type == EFileType::ALaw)
        return kFormatALaw;

    const bool bigEndian = IsBigEndianFileType(type);
    if (!bigEndian && !IsLittleEndianPcmType(type))
        return kFormatInt16;
    if (IsDepthCode(depthCode))
        return GetSampleFormatFromDescription(depthCode, bigEndian, !bigEndian);

    // One flag for each byte order, so a process logs at most two of these warnings; the atomic
    // test keeps that true across threads.
    static std::atomic_flag warned[2];
    if (!warned[bigEndian].test_and_set())
        qWarning().noquote() << FormatCodeLocation(__func__, __LINE__);
    return kFormatInt16;
}
