/*
 * Reads and writes samples as lines of decimal text through the callbacks in gHost, which
 * Ascii_InitPlugin has to fill before the others run. GetFileProperties parses the keyed lines at
 * the start of the file and hands the file size to InitDecoding through codecValues. Decode then
 * runs over the whole text from byte 0: ScanValue skips the keyed lines, picks out one number at a
 * time and calls Refill when the buffer runs dry. In the other direction InitEncoding writes the
 * header and Encode appends one line per frame, both moving writePosition along.
 */
#include "audio/formats/text/text_format.h"

#include "audio/files/registry/fio_plugin.h"

#include <QByteArrayList>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr uint32_t kAsciiFlags = kFioCanRead | kFioCanWrite;
// Header keys count only within this many bytes from the start of the file.
constexpr int kHeaderBytes = 1024;
constexpr int kBufferBytes = 4096;
// Decode tops up the buffer before a frame once fewer unread bytes than this remain. It need not
// cover a whole frame, because ScanValue also refills in the middle of one.
constexpr int kRefillBelow = 500;

FIO_THostInfo gHost;

struct TAsciiEncodeState {
    IAudioFileStreamer* file = nullptr;
    int64_t writePosition = 0;
    int64_t bytesWritten = 0;
    int32_t channels = 0;
    int32_t bits = 0;
    QByteArray text;
};

// The unread text lies in buffer from readIndex up to validBytes. filePosition and bytesConsumed
// both start at 0 and grow together by what Refill reads, so they run ahead of the values handed
// out.
struct TAsciiDecodeState {
    IFile* file = nullptr;
    int32_t validBytes = 0;
    int32_t readIndex = 0;
    int32_t bits = 0;
    int64_t filePosition = 0;
    int64_t fileLength = 0;
    int32_t channels = 0;
    int64_t bytesConsumed = 0;
    // Holds from the first letter of a label to the end of its line, so that the number behind a
    // key is not taken for a sample.
    bool inLabel = false;
    char buffer[kBufferBytes] = {};
};

// Goes by the extension alone, in upper or lower case. Whether the content describes audio is
// decided in GetFileProperties.
int32_t RecogniseFile(TFioSource, const char*, int32_t, const char* extension)
{
    return extension && QString::fromUtf8(extension).compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0;
}

// Accepts the rate and the channel count as they come and changes neither.
int32_t EncoderCan(int32_t*, int32_t*)
{
    return 1;
}

QByteArray Trimmed(const QByteArray& text)
{
    int start = 0;
    int end = text.size();
    while (start < end && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    return text.mid(start, end - start);
}

// Reads up to the first character that is no digit, so "44100 Hz" gives 44100; text without a
// leading number gives 0.
int LeadingInteger(const QByteArray& text)
{
    return int(std::strtol(text.constData(), nullptr, 10));
}

int32_t GetFileProperties(TFioSource source, TFIO_FileProperties* properties, const TFIO_ReadRequest*)
{
    if (!properties)
        return -1;
    // These values stand for keys that the header leaves out, so a text without keyed lines is
    // read as 16-bit mono at 44100.
    properties->channels = 1;
    properties->sampleRate = 44100;
    properties->bits = 16;
    const int64_t size = std::max<int64_t>(0, gHost.GetFileSize(source.file));
    QByteArray head(int(std::min<int64_t>(size, kHeaderBytes)), '\0');
    if (!head.isEmpty() && gHost.ReadFile(source.file, 0, head.data(), head.size()) != 0)
        return -1;
    // A CR becomes a line end too, so files with CR, LF or CRLF split alike. The empty line that
    // CRLF produces has no colon and is skipped.
    for (QByteArray line : head.replace('\r', '\n').split('\n')) {
        line = Trimmed(line);
        if (!line.contains(':'))
            continue;
        QByteArrayList parts;
        for (const QByteArray& part : line.split(':'))
            if (const QByteArray trimmed = Trimmed(part); !trimmed.isEmpty())
                parts << trimmed;
        // Empty parts are already gone here: "CHANNELS: 2" leaves two parts and counts, while
        // "NOTE: TAKE: 2" leaves three and is ignored.
        if (parts.size() != 2)
            continue;
        const int value = LeadingInteger(parts[1]);
        // Keys match by exact case, and a repeated key overrides the earlier one. A value that is
        // no number arrives as 0, which the check after the loop rejects.
        if (parts[0] == "BITSPERSAMPLE")
            properties->bits = value;
        else if (parts[0] == "CHANNELS")
            properties->channels = value;
        else if (parts[0] == "SAMPLERATE")
            properties->sampleRate = value;
    }
    // A header that names no channel, no rate or a depth without a sample layout describes no audio.
    const int bits = properties->bits;
    const bool known = bits == 8 || bits == 16 || bits == 20 || bits == 24 || bits == 32 || bits == -32 || bits == -64;
    if (!known || properties->channels < 1 || properties->channels > 64 || properties->sampleRate < 1)
        return -1;
    properties->dataOffset = 0;
    // The 64-bit size travels to InitDecoding as two 32-bit halves: 5000000000 bytes become
    // 705032704 here and 1 in the next value.
    properties->codecValues[0] = int32_t(uint32_t(uint64_t(size)));
    properties->codecValues[1] = int32_t(uint64_t(size) >> 32);
    // The number of frames would only be known after scanning all the text, so the length is left
    // at 0.
    properties->exactLength = 0;
    properties->length = 0;
    return 0;
}

void* InitDecoding(TFioSource source, const TFIO_FileProperties* properties, EFioDecodeMode, IFile*)
{
    if (!properties)
        return nullptr;
    auto* state = new (std::nothrow) TAsciiDecodeState;
    if (!state)
        return nullptr;
    state->file = source.file;
    state->bits = properties->bits;
    state->channels = properties->channels;
    // Both halves go through uint32_t first. Otherwise a low half with its top bit set would
    // spread its sign over the high half.
    state->fileLength =
        int64_t(uint64_t(uint32_t(properties->codecValues[1])) << 32 | uint32_t(properties->codecValues[0]));
    return state;
}

bool IsNumberCharacter(char c)
{
    return c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9');
}

/// Moves the unread bytes to the front and reads more behind them; false when the read fails.
bool Refill(TAsciiDecodeState& state)
{
    // With 300 bytes unread, these move to the front and at most 3796 new ones follow. The two
    // ranges can overlap, hence memmove.
    const int unread = state.validBytes - state.readIndex;
    std::memmove(state.buffer, state.buffer + state.readIndex, size_t(unread));
    const auto count = int32_t(std::min<int64_t>(state.fileLength - state.bytesConsumed, kBufferBytes - unread));
    state.validBytes = unread;
    state.readIndex = 0;
    // Nothing left to read is no failure; the caller sees the end by comparing bytesConsumed with
    // fileLength.
    if (count <= 0)
        return true;
    if (gHost.ReadFile(state.file, state.filePosition, state.buffer + unread, count) != 0)
        return false;
    state.filePosition += count;
    state.bytesConsumed += count;
    state.validBytes = unread + count;
    return true;
}

enum class EScan { Value, End, Failed };

/// The next value of the text. A line longer than the buffer is read on as it goes, and a number that ends the file
/// still counts.
EScan ScanValue(TAsciiDecodeState& state, double& value, int64_t& integer)
{
    // The digits are gathered outside the buffer, so a number cut by the buffer's end is completed
    // after the refill.
    QByteArray token;
    bool accept = true;
    for (;;) {
        if (state.readIndex >= state.validBytes) {
            if (state.bytesConsumed >= state.fileLength)
                break;
            // The buffer is empty and the file has bytes left at this point, so a successful
            // refill brings at least one byte and the loop moves on.
            if (!Refill(state))
                return EScan::Failed;
            continue;
        }
        const char c = state.buffer[state.readIndex++];
        if (IsNumberCharacter(c)) {
            if (accept)
                token.append(c);
            continue;
        }
        if (!token.isEmpty())
            break;
        // The range from ':' to 127 holds the letters. In "CHANNELS: 2" the C starts a label, the
        // 2 is passed over, and the line end lets numbers count again. A tab does not end a label;
        // other characters, such as spaces and commas, only separate numbers.
        const auto byte = uint8_t(c);
        if (c == '\t') {
            accept = !state.inLabel;
        } else if (c == '\r' || c == '\n') {
            state.inLabel = false;
            accept = true;
        } else if (byte >= ':' && byte <= 127) {
            state.inLabel = true;
            accept = false;
        }
    }
    if (token.isEmpty())
        return EScan::End;
    // The token is read both ways and Decode picks by depth: "12.7" gives 12.7 for the
    // floating-point depths and 12 for the integer ones.
    value = std::strtod(token.constData(), nullptr);
    integer = std::strtoll(token.constData(), nullptr, 10);
    return EScan::Value;
}

int32_t Decode(void* handle, char* out, int32_t frames, double* progress, int32_t)
{
    auto* state = static_cast<TAsciiDecodeState*>(handle);
    if (!state || frames < 0)
        return -1;
    int32_t done = 0;
    for (; done < frames; ++done) {
        if (state->validBytes - state->readIndex < kRefillBelow && !Refill(*state))
            return -1;
        int channel = 0;
        for (; channel < state->channels; ++channel) {
            double value = 0;
            int64_t integer = 0;
            const EScan scan = ScanValue(*state, value, integer);
            if (scan == EScan::Failed)
                return -1;
            if (scan == EScan::End)
                break;
            switch (state->bits) {
            // The text holds signed values but 8-bit output is unsigned, so -128 becomes 0 and 127
            // becomes 255.
            case 8: *out++ = char(uint8_t(integer + 128)); break;
            // Integer samples are laid out low byte first, whatever the byte order of the machine.
            case 16:
                *out++ = char(integer);
                *out++ = char(integer >> 8);
                break;
            case 20:
            case 24:
                // Files of 20 bits carry values of the 24-bit scale, as they are written.
                *out++ = char(integer);
                *out++ = char(integer >> 8);
                *out++ = char(integer >> 16);
                break;
            case 32:
                for (int shift = 0; shift < 32; shift += 8)
                    *out++ = char(integer >> shift);
                break;
            case -32: {
                const auto single = float(value);
                std::memcpy(out, &single, 4);
                out += 4;
                break;
            }
            case -64:
                std::memcpy(out, &value, 8);
                out += 8;
                break;
            default: break;
            }
        }
        // A last frame with too few numbers is not counted, although its first channels are
        // already in the output.
        if (channel < state->channels)
            break;
    }
    // Measures the bytes read into the buffer, so it can reach 1 while values are still waiting
    // there.
    if (progress && state->fileLength > 0)
        *progress = double(state->bytesConsumed) / double(state->fileLength);
    return done;
}

int32_t EndDecoding(void* handle)
{
    delete static_cast<TAsciiDecodeState*>(handle);
    return 0;
}

void* InitEncoding(TFioTarget target, TFIO_FileProperties* properties, QString*, IAudioFileStreamer*)
{
    if (!properties || properties->channels < 1)
        return nullptr;
    auto state = std::unique_ptr<TAsciiEncodeState>(new (std::nothrow) TAsciiEncodeState);
    if (!state)
        return nullptr;
    state->file = target.stream;
    state->writePosition = properties->dataOffset;
    state->channels = properties->channels;
    state->bits = properties->bits;
    const QByteArray header = QString::asprintf("BITSPERSAMPLE:\t%d\r\nCHANNELS:\t%d\r\nSAMPLERATE:\t%d\r\n",
                                                properties->bits, properties->channels, properties->sampleRate)
                                  .toLatin1();
    // When this write fails, the unique_ptr frees the state and the host gets null.
    if (gHost.StreamWrite(state->file, 0, header.constData(), header.size()) != 0)
        return nullptr;
    state->writePosition += header.size();
    state->bytesWritten += header.size();
    return state.release();
}

// Cuts towards zero, then clamps. At 16 bits 0.5 becomes 16384, while 1.0 scales to 32768, one
// above the range, and is written as 32767.
void AppendInteger(QByteArray& text, float sample, double scale, int64_t low, int64_t high)
{
    const double scaled = std::trunc(double(sample) * scale);
    text.append(QByteArray::number(qlonglong(std::clamp<double>(scaled, double(low), double(high)))));
}

// Writes fixed notation because ScanValue does not take an exponent as part of a number. 0.5 is
// formatted as 0.500000000 and shortened to 0.5; 1.0 loses its zeros and then the point. The sign
// is added last, so that a tiny negative sample that rounds to zero gives 0 and not -0.
void AppendDecimal(QByteArray& text, float sample)
{
    QByteArray digits = QByteArray::number(std::fabs(double(sample)), 'f', 9);
    while (digits.endsWith('0'))
        digits.chop(1);
    if (digits.endsWith('.'))
        digits.chop(1);
    if (sample < 0 && digits != "0")
        text.append('-');
    text.append(digits);
}

// Takes one plane of floats per channel and turns them into lines with tabs between the channels.
// The block is built up in memory and written with a single call; without frames nothing is
// written.
int32_t Encode(void* handle, const void* samples, int32_t frames, int32_t* framesTaken, int64_t*, QString*)
{
    auto* state = static_cast<TAsciiEncodeState*>(handle);
    if (!state || frames < 0)
        return -1;
    const auto* planes = static_cast<const float* const*>(samples);
    state->text.clear();
    for (int32_t i = 0; i < frames; ++i) {
        for (int c = 0; c < state->channels; ++c) {
            if (c > 0)
                state->text.append('\t');
            const float sample = planes[c][i];
            switch (state->bits) {
            case 8: AppendInteger(state->text, sample, 128.0, -128, 127); break;
            case 16: AppendInteger(state->text, sample, 32768.0, -32768, 32767); break;
            case 20:
            case 24: AppendInteger(state->text, sample, 8388608.0, -8388608, 8388607); break;
            default: AppendDecimal(state->text, sample); break;
            }
        }
        state->text.append("\r\n");
    }
    if (framesTaken)
        *framesTaken = frames;
    if (state->text.isEmpty())
        return 0;
    if (gHost.StreamWrite(state->file, state->writePosition, state->text.constData(), state->text.size()) != 0)
        return -1;
    state->writePosition += state->text.size();
    state->bytesWritten += state->text.size();
    return 0;
}

} // namespace

int Ascii_InitPlugin(int index, const FIO_THostInfo* host, FIO_TPluginInfo* record)
{
    if (index > 0 || !record)
        return 0;
    // The callbacks above read this copy, so it has to be in place before the host uses the
    // record.
    gHost = host ? *host : GetFioHostInfo();
    record->flags = kAsciiFlags;
    record->bitDepths = kFioDepth8 | kFioDepth16 | kFioDepth24 | kFioDepthFloat32;
    record->encodeSampleType = EFioSampleType::PlanarFloat32;
    record->typeId = EFileType::Text;
    record->shortName = "ascii";
    record->name = QStringLiteral("Text/Excel (ASCII)");
    record->shortDisplayName = QStringLiteral("ASCII");
    record->openExtensions = QStringLiteral("txt");
    record->saveExtensions = record->openExtensions;
    record->defaultExtension = QStringLiteral("txt");
    record->description = QStringLiteral("Text/Excel (ASCII)");
    record->openDescription = record->description;
    record->saveDescription = record->description;
    record->EncoderCan = EncoderCan;
    record->Probe = RecogniseFile;
    record->GetFileProperties = GetFileProperties;
    record->InitDecoding = InitDecoding;
    record->Decode = Decode;
    record->EndDecoding = EndDecoding;
    record->InitEncoding = InitEncoding;
    record->Encode = Encode;
    record->EndEncoding = EndCountedEncoding<TAsciiEncodeState>;
    return 1;
}
