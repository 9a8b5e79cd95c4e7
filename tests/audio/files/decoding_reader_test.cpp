/*
 * Runs the decoding reader against a fake plugin module whose callbacks produce a known count
 * instead of decoding a file. The reader calls them through the module's function pointers and
 * passes the decoder as an opaque handle, so the test can inspect that state directly.
 */
#include "audio/files/decoding/decoding_reader.h"
#include "audio/files/registry/fio_plugin.h"

#include <cstring>

namespace {

/// A decoder of stereo 16-bit frames whose left sample counts up; it ends after 10000 frames.
struct TCountingDecoder {
    int produced = 0;
    bool ended = false;
};

int32_t Decode(void* handle, char* buffer, int32_t frames, double*, int32_t)
{
    auto& decoder = *static_cast<TCountingDecoder*>(handle);
    // Shortens the last block and then yields 0, which is the end of the stream: after two blocks
    // of 4096, 1808 frames remain.
    const int32_t count = std::min(frames, 10000 - decoder.produced);
    for (int32_t i = 0; i < count; ++i) {
        const int16_t frame[2] = {int16_t(decoder.produced + i), -1000};
        std::memcpy(buffer + 4 * i, frame, 4);
    }
    decoder.produced += count;
    return count;
}

int32_t EndDecoding(void* handle)
{
    static_cast<TCountingDecoder*>(handle)->ended = true;
    return 0;
}

TEST(DecodingReader, ConvertsBlocksAndEndsTheDecoder)
{
    FIO_TPluginInfo module;
    module.Decode = &Decode;
    module.EndDecoding = &EndDecoding;
    TCountingDecoder decoder;
    TDecodingReader reader;
    reader.module = &module;
    reader.handle = &decoder;
    reader.channels = 2;
    reader.convert = true;

    std::vector<double> left(8000), right(8000);
    double* channels[] = {left.data(), right.data()};
    EXPECT_EQ(ReadDecoded(reader, channels, 8000), 4096) << "one block at most";
    EXPECT_EQ(left[4095], 4095 / 32768.0);
    EXPECT_EQ(right[0], -1000 / 32768.0);
    // An unchanged address after the next call shows that the conversion buffer was not
    // reallocated.
    const char* conversion = reader.conversion.data();
    EXPECT_EQ(ReadDecoded(reader, channels, 8000), 4096);
    EXPECT_EQ(reader.conversion.data(), conversion) << "the buffer is kept";
    EXPECT_EQ(ReadDecoded(reader, channels, 8000), 10000 - 8192);
    EXPECT_EQ(ReadDecoded(reader, channels, 8000), 0);

    TDecodeReaderState state{&module, &decoder};
    // The decoder ran dry above and must be rewound. The block starts at frame 0, so the 7 in
    // position has to be overwritten.
    decoder.produced = 0;
    std::vector<char> raw(400);
    int64_t position = 7;
    EXPECT_EQ(ReadDecodedBlock(state, raw.data(), 100, &position), 100);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(state.framesRead, 100);

    CloseDecoder(reader);
    EXPECT_TRUE(decoder.ended);
    EXPECT_TRUE(reader.conversion.empty());
}

} // namespace
