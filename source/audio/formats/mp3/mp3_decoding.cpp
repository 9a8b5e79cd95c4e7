/*
 * Decodes MPEG audio to interleaved floats with libmpg123, which pulls its bytes from the host
 * through `ReadInput` and `SeekInput`. `Mp3GetFileProperties` opens a decoder of its own, scans
 * the whole stream for its length and discards it. `Mp3InitDecoding` opens a fresh one from the
 * offset and channel count found there, `Mp3Decode` draws frames from it, and `Mp3EndDecoding`
 * frees it. The decoder keeps a pointer to its `TMp3Input`, which therefore must neither move nor
 * die before it.
 */
#include "audio/formats/mp3/mp3_decoding.h"

#include "audio/formats/mp3/mp3_tags.h"

#include <mpg123.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <mutex>

namespace {

/// The host's file as libmpg123 reads it: positions are ours, the bytes come through the host's read callback.
struct TMp3Input {
    IFile* file = nullptr;
    /// Where the stream starts in the file, such as the data chunk of a WAV file; positions count from here.
    int64_t base = 0;
    // Relative to `base` and between 0 and `size`; `ReadInput` and `SeekInput` move it.
    int64_t position = 0;
    int64_t size = 0;
    // Remembers a failed host read, so that `Mp3GetFileProperties` can reject the file whatever
    // the scan reports.
    bool failed = false;
};

struct TMp3DecodeState {
    TMp3Input input;
    mpg123_handle* decoder = nullptr;
    // The channel count promised to the caller, on which the frame size in `Mp3Decode` rests.
    int32_t channels = 0;

    // The decoder is closed here, while `input` is still alive, because members are destroyed
    // after this body.
    ~TMp3DecodeState()
    {
        if (decoder) {
            mpg123_close(decoder);
            mpg123_delete(decoder);
        }
    }
};

// Cuts the request to what is left of the stream and to what the host's 32-bit count can hold.
// Answering 0 tells libmpg123 that the data has ended.
mpg123_ssize_t ReadInput(void* handle, void* buffer, size_t count)
{
    auto* input = static_cast<TMp3Input*>(handle);
    const int64_t left = std::max<int64_t>(0, input->size - input->position);
    const auto n = int32_t(std::min<int64_t>({int64_t(count), left, INT_MAX}));
    if (n == 0)
        return 0;
    if (GetFioHostInfo().ReadFile(input->file, input->base + input->position, static_cast<char*>(buffer), n) != 0) {
        input->failed = true;
        return -1;
    }
    input->position += n;
    return n;
}

// Seeking exactly to the end is allowed, and a refused seek leaves the position as it was. With
// 1000 bytes, -128 from the end leads to 872.
off_t SeekInput(void* handle, off_t offset, int whence)
{
    auto* input = static_cast<TMp3Input*>(handle);
    const int64_t base = whence == SEEK_CUR ? input->position : whence == SEEK_END ? input->size : 0;
    const int64_t target = base + int64_t(offset);
    if (target < 0 || target > input->size)
        return off_t(-1);
    input->position = target;
    return off_t(target);
}

void InitLibrary()
{
    // Decoders may be opened on several threads at once; the flag lets one of them initialise the
    // library while the others wait.
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

/// A decoder on the input that delivers 32-bit floats at any rate, or null.
mpg123_handle* OpenDecoder(TMp3Input& input)
{
    InitLibrary();
    int error = MPG123_OK;
    mpg123_handle* decoder = mpg123_new(nullptr, &error);
    if (!decoder)
        return nullptr;
    mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Clears the accepted formats first, so that only the float encoding added below remains and
    // libmpg123 cannot choose 16-bit output.
    mpg123_format_none(decoder);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(decoder, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    // The callbacks must be in place before the handle is opened, as opening may already read. No
    // cleanup callback is given, so closing the decoder leaves the host's file open.
    if (mpg123_replace_reader_handle(decoder, ReadInput, SeekInput, nullptr) != MPG123_OK ||
        mpg123_open_handle(decoder, &input) != MPG123_OK) {
        mpg123_delete(decoder);
        return nullptr;
    }
    return decoder;
}

} // namespace

int32_t Mp3GetFileProperties(TFioSource source, TFIO_FileProperties* properties, const TFIO_ReadRequest* request)
{
    if (!source.file || !properties)
        return -1;
    const int64_t fileSize = GetFioHostInfo().GetFileSize(source.file);
    const int64_t start = request ? request->start : 0;
    if (start < 0 || start > fileSize)
        return -1;
    TMp3Input input{.file = source.file, .base = start, .size = fileSize - start};
    // A length of 0 or less means everything up to the end of the file.
    if (request && request->length > 0)
        input.size = std::min(input.size, request->length);
    // An MPEG frame header alone takes four bytes.
    if (input.size < 4)
        return -1;
    // Declared after `input`, so it is destroyed first and the decoder closes while its input
    // still exists. The `input` member of this state stays unused.
    TMp3DecodeState state;
    state.decoder = OpenDecoder(input);
    if (!state.decoder)
        return -1;
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    // On a freshly opened stream this parses up to the first frame, so data without any MPEG frame
    // fails here.
    if (mpg123_getformat(state.decoder, &rate, &channels, &encoding) != MPG123_OK || channels < 1 || channels > 64 ||
        rate <= 0)
        return -1;
    mpg123_frameinfo info{};
    mpg123_info(state.decoder, &info);
    // Scanning reads every frame header, so the length is exact even without a VBR header.
    if (mpg123_scan(state.decoder) != MPG123_OK || input.failed)
        return -1;
    // Counted per channel; a negative value is libmpg123's error code.
    const off_t frames = mpg123_length(state.decoder);
    if (frames <= 0)
        return -1;
    properties->channels = channels;
    properties->sampleRate = int32_t(rate);
    properties->bits = -32;
    properties->flags = 0;
    properties->bitRate = info.bitrate * 1000;
    // Average bit rate counts as variable here, since only a constant rate gives 0.
    properties->codecFlag = info.vbr == MPG123_CBR ? 0 : 1;
    properties->codecValues[3] = 2;
    properties->exactLength = 0;
    properties->length = request && request->knownFrames ? request->knownFrames : int64_t(frames);
    properties->sourceLength = properties->length;
    // `Mp3InitDecoding` starts its input at this offset.
    properties->dataOffset = start;
    properties->encoderBlock.clear();
    properties->metadataBlock = ReadMp3Tags(source.file, start, start + input.size);
    SetMp3TextsFromId3v1(*properties);
    return 0;
}

void* Mp3InitDecoding(TFioSource source, const TFIO_FileProperties* properties, EFioDecodeMode, IFile*)
{
    if (!source.file || !properties || properties->channels < 1)
        return nullptr;
    // Lives on the heap so that the address of `input` given to the decoder stays the same after
    // `release`. Until then the early returns free everything.
    auto state = std::make_unique<TMp3DecodeState>();
    const int64_t fileSize = GetFioHostInfo().GetFileSize(source.file);
    if (properties->dataOffset < 0 || properties->dataOffset > fileSize)
        return nullptr;
    state->input.file = source.file;
    state->input.base = properties->dataOffset;
    state->input.size = fileSize - properties->dataOffset;
    state->channels = properties->channels;
    state->decoder = OpenDecoder(state->input);
    if (!state->decoder)
        return nullptr;
    // From here the caller owns the state and must return it through `Mp3EndDecoding`.
    return state.release();
}

int32_t Mp3Decode(void* handle, char* buffer, int32_t frames, double* progress, int32_t)
{
    auto* state = static_cast<TMp3DecodeState*>(handle);
    if (!state || frames < 0)
        return -1;
    // One frame is a sample for every channel: 8 bytes in stereo, so 1024 frames ask for 8192
    // bytes.
    const size_t frameBytes = size_t(state->channels) * sizeof(float);
    const size_t wanted = size_t(frames) * frameBytes;
    size_t filled = 0;
    int result = MPG123_OK;
    // One read may deliver less than was asked for, so this goes on until the buffer is full, the
    // stream ends or an error comes.
    while (filled < wanted) {
        size_t done = 0;
        result = mpg123_read(state->decoder, reinterpret_cast<unsigned char*>(buffer) + filled, wanted - filled, &done);
        filled += done;
        // Also reported before the first samples of a new decoder. A different channel count ends
        // decoding, because it would break the frame size; a new rate alone does not.
        if (result == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            mpg123_getformat(state->decoder, &rate, &channels, &encoding);
            if (channels != state->channels)
                return -1;
            continue;
        }
        if (result != MPG123_OK)
            break;
    }
    // Measured in bytes fetched from the host, so it can run ahead of the audio delivered.
    if (progress && state->input.size > 0)
        *progress = double(state->input.position) / double(state->input.size);
    // An error after some samples still hands those out. The end of the stream is no error and
    // gives 0 frames.
    if (filled == 0 && result != MPG123_OK && result != MPG123_DONE)
        return -1;
    return int32_t(filled / frameBytes);
}

int32_t Mp3EndDecoding(void* handle)
{
    // The destructor closes the decoder; a null handle does nothing.
    delete static_cast<TMp3DecodeState*>(handle);
    return 0;
}
