#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

struct TSamplePattern;
struct TWaveFileInfo;
class TFileName;

// The format block of the "fmt " chunk: WAVEFORMATEX or its extensible form. Any thread.

/// A GUID as it is stored in a format block.
struct TWaveSubFormat {
    uint8_t bytes[16];
};

/// Whether we read and write this block without a decoder. `bits` receives the bits per sample, or 0 when not.
/// With `log`, the block is described on "Log.Riff".
bool IsSupportedWaveFormat(const QByteArray& block, int* bits = nullptr, bool log = false);

/// Applies the block to the sample pattern, channels, rate, encoding type and ambisonic flag. Throws TException when
/// the block asks for too many channels or describes no known format; nothing is rolled back then.
void WaveFormatToSamplePattern(const QByteArray& block, TWaveFileInfo& info, const TFileName& fileName);

/// The block of 16, 18 or 40 bytes for writing audio of this pattern.
QByteArray SamplePatternToWaveFormat(const TSamplePattern& pattern, bool ambisonic);

/// "This audio format is not recognized by ..." for this file.
QString FormatNotRecognizedMessage(const TFileName& fileName);
/// "This audio file has too many channels ..." for this file.
QString TooManyChannelsMessage(int channels, const TFileName& fileName);
