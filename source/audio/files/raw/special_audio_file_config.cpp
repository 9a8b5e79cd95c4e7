/*
 * Converts between sample patterns and raw-reading settings, and works out how many frames a file
 * holds under such a setting. A pattern's format word is looked up in a table that yields the
 * sample format and byte order together. The frame count goes the other way, through
 * ToSamplePattern, to learn the bytes per frame. Only the sample settings reach a pattern; the
 * skipped bytes, the extension and the usage do not.
 */
#include "audio/files/raw/special_audio_file_config.h"

namespace {

struct TFormatWord {
    uint32_t word;
    ERawSampleFormat index;
    bool littleEndian;
};

// The sample-format words that a raw setting can stand for. Any other, A-law and u-law included, reads as 16 bit.
constexpr TFormatWord kFormatWords[] = {
    {kFormatInt8, ERawSampleFormat::Int8, true},
    {kFormatUInt8, ERawSampleFormat::UInt8, true},
    {kFormatInt20, ERawSampleFormat::Int20, true},
    {kFormatInt24, ERawSampleFormat::Int24, true},
    {kFormatInt32, ERawSampleFormat::Int32, true},
    {kFormatFloat32, ERawSampleFormat::Float32, true},
    {kFormatFloat64, ERawSampleFormat::Float64, true},
    {BigEndianSampleFormat(kFormatInt16), ERawSampleFormat::Int16, false},
    {BigEndianSampleFormat(kFormatInt20), ERawSampleFormat::Int20, false},
    {BigEndianSampleFormat(kFormatInt24), ERawSampleFormat::Int24, false},
    {BigEndianSampleFormat(kFormatInt32), ERawSampleFormat::Int32, false},
    {BigEndianSampleFormat(kFormatFloat32), ERawSampleFormat::Float32, false},
    {BigEndianSampleFormat(kFormatFloat64), ERawSampleFormat::Float64, false},
};

} // namespace

TSpecialAudioFileConfig::TSpecialAudioFileConfig() : TPresetOf("SpecialAudioFile", "Presets/SpecialAudioFile") {}

TSpecialAudioFileConfig::TSpecialAudioFileConfig(const TSamplePattern* pattern, ESpecialFileUsage usage)
{
    SetFromSamplePattern(pattern, usage);
}

void TSpecialAudioFileConfig::SetFromSamplePattern(const TSamplePattern* pattern, ESpecialFileUsage newUsage)
{
    samples = {};
    headerSize = 0;
    tailSize = 0;
    extension.Clear();
    if (pattern) {
        samples.sampleRate = pattern->sampleRate;
        samples.channels = pattern->channels.count;
        // Stands when no table entry matches, which is why little-endian 16 bit has no entry of
        // its own.
        samples.sampleFormat = ERawSampleFormat::Int16;
        samples.littleEndian = true;
        for (const TFormatWord& entry : kFormatWords) {
            if (entry.word == pattern->sampleFormat.format) {
                samples.sampleFormat = entry.index;
                samples.littleEndian = entry.littleEndian;
                break;
            }
        }
    }
    usage = newUsage;
}

TSamplePattern TSpecialAudioFileConfig::ToSamplePattern() const
{
    TSamplePattern pattern;
    pattern.AssignFromSpecialFileConfig(samples);
    return pattern;
}

int64_t TSpecialAudioFileConfig::FramesIn(int64_t fileSize) const
{
    const int frame = ToSamplePattern().BytesPerFrame();
    const int64_t data = fileSize - int64_t(headerSize) - int64_t(tailSize);
    // The last test also catches a header and tail that together exceed the file, where the
    // difference is negative. With a 44-byte header, no tail and 4-byte frames, 1050 bytes leave
    // 1006, so 251 frames, and the odd 2 bytes are dropped.
    if (fileSize < 0 || frame <= 0 || data < frame)
        return 0;
    return data / frame;
}
