/*
 * These tests drive the ADPCM, Vox and Wave64 modules through the function table each one fills
 * in, the way a host would. The helpers encode samples to a scratch file, load the bytes back, and
 * decode that file again in calls of a chosen size, so the results can be compared as interleaved
 * 16-bit samples. Where a module is reached by opening a file, InitFioPlugins has to run first.
 * Command line tools judge the written files independently. The wave preferences are global state,
 * so a test that depends on the default sample rate sets it itself.
 */
#include "audio/files/objects/audio_file.h"
#include "audio/files/opening/open_audio_file.h"
#include "audio/files/registry/fio_plugin.h"
#include "audio/files/registry/fio_registry.h"
#include "audio/formats/adpcm/adpcm_format.h"
#include "audio/formats/adpcm/ms_adpcm_codec.h"
#include "audio/formats/module_streamer.h"
#include "audio/formats/vox/vox_format.h"
#include "audio/formats/wave64/wave64_format.h"
#include "audio/values/wave_preferences.h"
#include "base/containers/aligned_short_array.h"
#include "base/files/file.h"
#include "support/environment.h"
#include "support/tools.h"

#include <QRandomGenerator>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Index 0 must yield a record and index 1 must be refused, which shows that the module registers
// exactly one format. Both calls get the same record, so a refused index has to leave it untouched
// for the returned table to be usable.
FIO_TPluginInfo MakeRecord(TFioInitFunction init)
{
    FIO_TPluginInfo record;
    EXPECT_EQ(init(0, &GetFioHostInfo(), &record), 1);
    EXPECT_EQ(init(1, &GetFioHostInfo(), &record), 0);
    return record;
}

// The result is interleaved, and channel c carries (c + 1) times the frequency, so swapped or
// mixed channels show up as a large error. With 441 Hz at 22050 the first channel repeats after 50
// frames and the second after 25. The peak of 12000 leaves headroom below 32767, so a codec that
// overshoots slightly does not clip.
std::vector<int16_t> Tone(int frames, int channels, double frequency, int rate)
{
    std::vector<int16_t> samples(size_t(frames * channels));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[size_t(i * channels + c)] =
                int16_t(std::lround(12000 * std::sin(2 * M_PI * frequency * (c + 1) * i / rate)));
    return samples;
}

/// Encodes the samples in calls of `chunk` frames, then the final call; the encoded bytes start at `offset`.
QByteArray EncodeWith(const FIO_TPluginInfo& module, TFIO_FileProperties properties, const QString& path,
                      const std::vector<int16_t>& samples, int chunk, int64_t offset = 0)
{
    TFileStreamer stream(path);
    // The properties came in by value, so neither this offset nor what the module writes into them
    // reaches the caller.
    properties.dataOffset = offset;
    QString error;
    void* encoder = module.InitEncoding(&stream, &properties, &error, &stream);
    EXPECT_TRUE(encoder);
    const int channels = properties.channels;
    const int frames = int(samples.size()) / channels;
    for (int done = 0; done < frames;) {
        int32_t taken = 0;
        const int count = std::min(chunk, frames - done);
        EXPECT_EQ(module.Encode(encoder, samples.data() + done * channels, count, &taken, nullptr, &error), 0);
        // A module has to take the whole call even if it ends in the middle of a block; the rest
        // is its own to keep until the next call.
        EXPECT_EQ(taken, count);
        done += count;
    }
    // A call with null samples and no frames marks the end of the input. This is where a partly
    // filled block or an unpaired sample gets written, so it must come before EndEncoding.
    EXPECT_EQ(module.Encode(encoder, nullptr, 0, nullptr, nullptr, &error), 0);
    int64_t bytes = -1;
    EXPECT_EQ(module.EndEncoding(encoder, frames, &bytes, &error), 0);
    // The file is read back through its path below, so the stream has to be closed first.
    stream.CloseFile();
    return TFile::LoadBytes(TFileName(path)).mid(int(offset));
}

// Reads frames until the module returns none, and expects the progress to have reached exactly 1
// by then. The default of 777 frames is no multiple of the 500 frame blocks or the two-sample
// bytes used here, so calls end inside them. The buffer holds 16-bit samples, so the module must
// decode to that format.
std::vector<int16_t> DecodeWith(const FIO_TPluginInfo& module, const TFIO_FileProperties& properties,
                                const QString& path, int chunk = 777)
{
    TFile file(TFileName(path), kFileRead | kFileShareDefault);
    void* decoder = module.InitDecoding(&file, &properties, EFioDecodeMode::File, &file);
    EXPECT_TRUE(decoder);
    std::vector<int16_t> out;
    std::vector<int16_t> block(size_t(chunk * properties.channels));
    double progress = 0;
    for (;;) {
        const int32_t got = module.Decode(decoder, reinterpret_cast<char*>(block.data()), chunk, &progress, INT32_MAX);
        EXPECT_GE(got, 0);
        // An error code ends the loop as well; otherwise a failing decoder would keep the test
        // running forever.
        if (got <= 0)
            break;
        // Decode counts frames, so the number of samples to copy is that count times the channels.
        out.insert(out.end(), block.begin(), block.begin() + got * properties.channels);
    }
    EXPECT_DOUBLE_EQ(progress, 1.0);
    module.EndDecoding(decoder);
    return out;
}

// Only the common length is compared, so a missing or surplus tail goes unnoticed here and callers
// check lengths on their own. The subtraction happens in int, where even 32767 - (-32768) = 65535
// fits. If either input is empty the result is 0 / 0, a NaN, which fails every "less than" check.
double RmsDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b)
{
    double sum = 0;
    const size_t count = std::min(a.size(), b.size());
    for (size_t i = 0; i < count; ++i)
        sum += double(a[i] - b[i]) * double(a[i] - b[i]);
    return std::sqrt(sum / double(count));
}

// Wraps encoded data in a RIFF file with a fact chunk, whose frame count tells a reader where the
// audio ends inside a padded last block.
QByteArray WaveFile(const QByteArray& format, const QByteArray& data, uint32_t factFrames)
{
    // The size field states the payload without its pad byte, while the pad byte still goes into
    // the file so that the next chunk starts at an even offset. A payload of 5 bytes gives a size
    // of 5 and 14 bytes in all.
    const auto chunk = [](const char* id, const QByteArray& payload) {
        QByteArray bytes(id);
        char size[4];
        qToLittleEndian<uint32_t>(uint32_t(payload.size()), size);
        bytes.append(size, 4).append(payload);
        if (payload.size() % 2)
            bytes.append('\0');
        return bytes;
    };
    char fact[4];
    qToLittleEndian<uint32_t>(factFrames, fact);
    QByteArray body =
        QByteArray("WAVE") + chunk("fmt ", format) + chunk("fact", QByteArray(fact, 4)) + chunk("data", data);
    // The outer chunk uses the same helper. Its payload already contains the padding of the inner
    // chunks, so its size counts those bytes too.
    return chunk("RIFF", body);
}

// The second argument of Resize decides what growth does: with true the old elements survive and
// the new ones are zero, with false only the length is expected to change.
TEST(AlignedShortArray, GrowsAlignedAndKeepsItsElements)
{
    TAlignedShortArray array;
    int16_t* first = array.Resize(10, true);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 64, 0u);
    for (int i = 0; i < 10; ++i)
        array[i] = int16_t(i + 1);
    array.Resize(4, false);
    array.Resize(10, false);
    EXPECT_EQ(array[9], 10) << "shrinking keeps the storage and its elements";
    array.Resize(5, false);
    // Elements 5 to 7 still hold 6, 7 and 8 from the first fill, so reading 0 at index 5 shows
    // that growth clears leftovers and not just fresh memory.
    array.Resize(8, true);
    EXPECT_EQ(array[4], 5);
    EXPECT_EQ(array[5], 0);
    // This size calls for far more storage than ten elements, so both the alignment and the copied
    // elements must hold for a new allocation. The pointer is fetched again because the old one
    // may no longer be valid.
    first = array.Resize(100000, true);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 64, 0u);
    EXPECT_EQ(array[4], 5);
    EXPECT_EQ(array[99999], 0);
}

TEST(MsAdpcm, FormatRecordAndEncoderLimits)
{
    const FIO_TPluginInfo module = MakeRecord(Adpcm_InitPlugin);
    EXPECT_EQ(module.flags, 0x6403u);
    TFIO_FileProperties properties;
    properties.channels = 2;
    properties.sampleRate = 44100;
    auto* record = reinterpret_cast<char*>(module.GetWaveFormat(&properties));
    ASSERT_TRUE(record);
    // The bytes are copied out before FioFree gives the module's allocation back.
    const QByteArray bytes(record, 50);
    FioFree(record);
    EXPECT_EQ(bytes.left(22).toHex(), "02000200"
                                      "44ac0000"
                                      "00ac0000"
                                      "0004"
                                      "0400"
                                      "2000"
                                      "f403"
                                      "0700");
    EXPECT_EQ(bytes.mid(22).toHex(), "00010000"
                                     "000200ff"
                                     "00000000"
                                     "c0004000"
                                     "f0000000"
                                     "cc0130ff"
                                     "8801"
                                     "18ff");
    // A mono block starts with 7 header bytes that already carry two samples, and each remaining
    // byte holds two more: (1024 - 7) * 2 + 2 = 2036.
    EXPECT_EQ(AdpcmGeometry(1, 6000).blockBytes, 1024);
    EXPECT_EQ(AdpcmGeometry(1, 6000).samplesPerBlock, 2036);
    // The average counts whole blocks in a second. Blocks of 256 bytes hold 500 mono samples,
    // 11025 / 500 gives 22, and 22 * 256 = 5632.
    EXPECT_EQ(AdpcmGeometry(1, 11025).averageBytesPerSecond, 5632);

    // EncoderCan returns 1 if it can take the values as they are; otherwise it returns 0 and
    // replaces the unsuitable one in place. Three channels become 2, and the rate of 48000 falls
    // back to this preference instead of to the nearest usable rate.
    gWavePreferences.defSampleRate = 8000;
    int32_t rate = 44100;
    int32_t channels = 3;
    EXPECT_EQ(module.EncoderCan(&rate, &channels), 0);
    EXPECT_EQ(channels, 2);
    rate = 48000;
    channels = 1;
    EXPECT_EQ(module.EncoderCan(&rate, &channels), 0);
    EXPECT_EQ(rate, 8000);
    rate = 22050;
    channels = 2;
    EXPECT_EQ(module.EncoderCan(&rate, &channels), 1);
}

// At 8000 Hz a mono block has 256 bytes and 500 frames: two samples in the 7 byte header and 249 *
// 2 = 498 in the codes. The frame counts below are chosen around that size.
TEST(MsAdpcm, BlocksAreWrittenAsTheyFillAndTheLastIsPaddedWithSilence)
{
    const TScratchFolder folder;
    const FIO_TPluginInfo module = MakeRecord(Adpcm_InitPlugin);
    TFIO_FileProperties properties;
    properties.channels = 1;
    properties.sampleRate = 8000;
    TFileStreamer stream(folder.Path("blocks.bin"));
    QString error;
    void* encoder = module.InitEncoding(&stream, &properties, &error, &stream);
    const std::vector<int16_t> silence(1001, 0);
    int32_t taken = 0;
    // 1000 frames fill exactly two blocks, so nothing is left waiting in the encoder after this
    // call.
    EXPECT_EQ(module.Encode(encoder, silence.data(), 1000, &taken, nullptr, &error), 0);
    EXPECT_EQ(taken, 1000);
    EXPECT_EQ(stream.ReadAt(0, nullptr, 0), 0);
    // Frame 1001 opens a third block, which stays in the encoder until the final call fills its
    // other 499 places.
    EXPECT_EQ(module.Encode(encoder, silence.data(), 1, &taken, nullptr, &error), 0);
    EXPECT_EQ(module.Encode(encoder, nullptr, 0, nullptr, nullptr, &error), 0);
    int64_t bytes = 0;
    EXPECT_EQ(module.EndEncoding(encoder, 1001, &bytes, &error), 0);
    // The reported size counts the padded block in full, so 1001 frames take as many bytes as 1500
    // would.
    EXPECT_EQ(bytes, 3 * 256);
    stream.CloseFile();
    const QByteArray file = TFile::LoadBytes(TFileName(folder.Path("blocks.bin")));
    ASSERT_EQ(file.size(), 768);
    EXPECT_EQ(file.left(7).toHex(), "00100000000000") << "silence: predictor 0, delta 16";
    EXPECT_EQ(file.mid(7, 249), QByteArray(249, '\0')) << "every code of silence is 0";

    TFileStreamer failing(folder.Path("fail.bin"));
    failing.failWrites = true;
    encoder = module.InitEncoding(&failing, &properties, &error, &failing);
    // 600 frames complete one block, so the write is attempted inside this very call and its
    // failure comes back at once. With fewer than 500 frames nothing would be written yet and the
    // call could not fail this way.
    EXPECT_EQ(module.Encode(encoder, silence.data(), 600, &taken, nullptr, &error), -1);
    // The encoder still has to be ended after a failure; -1 stands in for the frame count and the
    // byte count is not asked for.
    module.EndEncoding(encoder, -1, nullptr, &error);
}

// Encodes a tone, wraps it as a wave file and decodes it twice, once by opening it here and once
// with ffmpeg. The tone has an RMS of about 8485 (12000 / √2), so the limit of 200 allows an error
// of roughly 2.4 percent.
TEST(MsAdpcm, WaveFilesRoundTripWithinTheCodecsErrorAndFfmpegAgrees)
{
    const TScratchFolder folder;
    // The opener is given only a file name, so the modules have to be registered before it can
    // find one for the content.
    InitFioPlugins();
    const FIO_TPluginInfo module = MakeRecord(Adpcm_InitPlugin);
    for (const int channels : {1, 2}) {
        TFIO_FileProperties properties;
        properties.channels = channels;
        properties.sampleRate = 22050;
        const std::vector<int16_t> samples = Tone(3001, channels, 441, 22050);
        // Calls of 700 frames do not line up with the blocks, and 3001 frames leave the last block
        // partly filled.
        const QByteArray data = EncodeWith(module, properties, folder.Path("data.bin"), samples, 700);
        auto* record = reinterpret_cast<char*>(module.GetWaveFormat(&properties));
        const QByteArray format(record, 50);
        FioFree(record);
        const QString path = folder.Write(QString("adpcm%1.wav").arg(channels), WaveFile(format, data, 3001));

        const std::shared_ptr<TAudioFile> opened = OpenAudioFile(TFileName(path), {});
        ASSERT_TRUE(opened) << channels;
        EXPECT_EQ(opened->length, 3001) << "the fact chunk limits the last block";
        EXPECT_EQ(opened->pattern.channels.count, channels);
        // The opened audio lives in a file of bare 16-bit samples without a header, so its bytes
        // can be compared directly.
        const QByteArray decoded = TFile::LoadBytes(opened->GetFileName());
        std::vector<int16_t> ours(samples.size());
        // This stops the test on a wrong size, as the copy below would otherwise write past the
        // vector.
        ASSERT_EQ(decoded.size(), int(ours.size() * 2));
        std::memcpy(ours.data(), decoded.constData(), size_t(decoded.size()));
        EXPECT_LT(RmsDifference(ours, samples), 200.0) << channels;

        const TToolResult theirs = RunTool("ffmpeg", {"-v", "error", "-i", path, "-f", "s16le", "-"});
        ASSERT_EQ(theirs.exitCode, 0) << theirs.errors.data();
        std::vector<int16_t> reference(size_t(theirs.output.size() / 2));
        std::memcpy(reference.data(), theirs.output.constData(), reference.size() * 2);
        // The other decoder may also deliver the padding of the last block, so it is only required
        // to return no fewer samples. The comparisons then run over the shorter length.
        EXPECT_GE(reference.size(), ours.size());
        // Another decoder rounds its prediction toward zero where ours shifts, so the two drift apart a little.
        EXPECT_LT(RmsDifference(reference, samples), 200.0) << "another decoder reads our blocks";
        EXPECT_LT(RmsDifference(ours, reference), 50.0);
    }
}

// The decoder must get its frame count right from the known frames, from the data length, or from
// a cut block, and must get through a damaged block without stopping.
TEST(MsAdpcm, DecoderLimitsAndDamagedBlocks)
{
    const TScratchFolder folder;
    const FIO_TPluginInfo module = MakeRecord(Adpcm_InitPlugin);
    TFIO_FileProperties write;
    write.channels = 1;
    write.sampleRate = 8000;
    QByteArray data = EncodeWith(module, write, folder.Path("d.bin"), Tone(1001, 1, 300, 8000), 1001);
    ASSERT_EQ(data.size(), 768);
    // Byte 256 is the first byte of the second block, which selects the predictor. The format has
    // seven of them, 0 to 6, so 9 selects none; the frame counts below must come out as if the
    // block were intact.
    data[256] = char(9);
    const QString path = folder.Write("d.bin", data);

    auto* record = reinterpret_cast<char*>(module.GetWaveFormat(&write));
    QByteArray format(record, 50);
    FioFree(record);
    struct TCase {
        int64_t knownFrames;
        int64_t length;
        size_t frames;
    };
    // With a known count, 1001 frames come out of the three blocks; with 0 for unknown, all 3 *
    // 500 = 1500 do. A length of 600 leaves 600 - 512 = 88 bytes for the third block: 7 of header
    // with two samples and 81 of codes with 162, so 1000 + 2 + 162 = 1164. The file on disk keeps
    // its 768 bytes, so the decoder has to obey the length in the request.
    for (const TCase test :
         {TCase{1001, 768, 1001}, TCase{0, 768, 1500}, TCase{0, 600, 1000 + 2 + (600 - 512 - 7) * 2}}) {
        TFIO_ReadRequest request;
        request.length = test.length;
        request.knownFrames = test.knownFrames;
        request.waveFormat = reinterpret_cast<const TWaveFormatEx*>(format.constData());
        TFIO_FileProperties properties;
        // No file is passed, so the layout has to come from the wave format and the request alone.
        ASSERT_EQ(module.GetFileProperties(static_cast<IFile*>(nullptr), &properties, &request), 0);
        EXPECT_EQ(DecodeWith(module, properties, path, 500).size(), test.frames) << test.length;
    }
    format[2] = 3;
    TFIO_ReadRequest request;
    // The request points into the buffer of the format array, so the edits further down reach it
    // without building a new request.
    request.waveFormat = reinterpret_cast<const TWaveFormatEx*>(format.constData());
    TFIO_FileProperties properties;
    EXPECT_EQ(module.GetFileProperties(static_cast<IFile*>(nullptr), &properties, &request), -1)
        << "three channels have no layout";
    // The channel count goes back to 1 first, so the block size at bytes 12 and 13 is the only
    // thing left to refuse. It becomes 2, less than the 7 bytes of a mono header.
    format[2] = 1;
    format[12] = 2;
    format[13] = 0;
    EXPECT_EQ(module.GetFileProperties(static_cast<IFile*>(nullptr), &properties, &request), -1)
        << "a block shorter than its header";
}

TEST(DialogicVox, SilenceStepsAndLimits)
{
    const TScratchFolder folder;
    const FIO_TPluginInfo module = MakeRecord(Vox_InitPlugin);
    EXPECT_EQ(module.flags, 0x2403u);
    TFIO_FileProperties properties;
    properties.channels = 1;
    properties.sampleRate = 8000;
    const QByteArray silence = EncodeWith(module, properties, folder.Path("s.vox"), std::vector<int16_t>(1000), 333);
    // Two samples share a byte, so 1000 frames make 500 bytes. The coder cannot express "no
    // change": it steps up by the smallest amount and back down, which gives the codes 0 and 8 in
    // turn.
    EXPECT_EQ(silence, QByteArray(500, '\x08'));

    TFIO_FileProperties read;
    TFile file(TFileName(folder.Path("s.vox")), kFileRead);
    ASSERT_EQ(module.GetFileProperties(&file, &read, nullptr), 0);
    const std::vector<int16_t> decoded = DecodeWith(module, read, folder.Path("s.vox"));
    ASSERT_EQ(decoded.size(), 1000u);
    // This is the smallest step up, 2 in the codec's own range, scaled by 16. The next code takes
    // it back, so silence decodes as 32, 0, 32, 0 and does not drift.
    EXPECT_EQ(decoded[0], 32);
    EXPECT_EQ(decoded[1], 0);

    // The codec works in a 12-bit range, where 32767 / 16 = 2047 is the top. 200 rounds give the
    // step size ample time to grow, and the signal must then rest at 2047, which is 2047 * 16 =
    // 32752 in 16 bits.
    TVoxCodecState state;
    int16_t last = 0;
    for (int i = 0; i < 200; ++i)
        last = DecodeVoxNibble(EncodeVoxNibble(32767 / 16, state), state);
    EXPECT_EQ(state.signal, 2047);
    EXPECT_EQ(last, 32752) << "a full-scale input stops at the top instead of wrapping";

    // Neither a file nor any leading bytes are given, so the extension alone decides, whatever its
    // case.
    for (const char* extension : {"vox", "VOX", "Vox"})
        EXPECT_NE(module.Probe(static_cast<IFile*>(nullptr), nullptr, 0, extension), 0) << extension;
    EXPECT_EQ(module.Probe(static_cast<IFile*>(nullptr), nullptr, 0, "bak"), 0);

    auto* record = reinterpret_cast<char*>(module.GetWaveFormat(&properties));
    EXPECT_EQ(QByteArray(record, 18).toHex(), "17000100401f0000a00f000000000400"
                                              "0000");
    FioFree(record);
    gWavePreferences.defSampleRate = 8000;
    // Each call breaks one limit only, so the replaced value shows which one was applied: first
    // the rate, then the channel count.
    int32_t rate = 44100;
    int32_t channels = 1;
    EXPECT_EQ(module.EncoderCan(&rate, &channels), 0);
    EXPECT_EQ(rate, 8000);
    rate = 8000;
    channels = 2;
    EXPECT_EQ(module.EncoderCan(&rate, &channels), 0);
    EXPECT_EQ(channels, 1);
}

// 77 is odd, so every other call ends with a sample that has no partner for its byte. It has to be
// joined with the first sample of the next call, or the tone would lose samples and shift.
TEST(DialogicVox, OddCallsLoseNoSampleAndFilesOpenAsAudio)
{
    const TScratchFolder folder;
    InitFioPlugins();
    const FIO_TPluginInfo module = MakeRecord(Vox_InitPlugin);
    TFIO_FileProperties properties;
    properties.channels = 1;
    properties.sampleRate = 8000;
    const std::vector<int16_t> tone = Tone(1001, 1, 200, 8000);
    const QByteArray bytes = EncodeWith(module, properties, folder.Path("t.vox"), tone, 77);
    EXPECT_EQ(bytes.size(), 501) << "odd calls keep a frame for the next; the last is paired with silence";
    const std::shared_ptr<TAudioFile> opened = OpenAudioFile(TFileName(folder.Path("t.vox")), {});
    ASSERT_TRUE(opened);
    // The data has no field for the frame count, so the length follows from the bytes: 501 * 2 =
    // 1002, including the added silence.
    EXPECT_EQ(opened->length, 1002);
    EXPECT_EQ(opened->pattern.sampleRate, 8000);
    const QByteArray decoded = TFile::LoadBytes(opened->GetFileName());
    std::vector<int16_t> samples(size_t(decoded.size() / 2));
    std::memcpy(samples.data(), decoded.constData(), size_t(decoded.size()));
    EXPECT_LT(RmsDifference(samples, tone), 400.0);
}

// The module writes only the header and finishes it at the end; the samples go into the stream
// directly, without Encode.
TEST(Wave64, WrittenFilesAreWhatSoxAndFfprobeRead)
{
    const TScratchFolder folder;
    const FIO_TPluginInfo module = MakeRecord(W64_InitPlugin);
    EXPECT_EQ(module.flags, 0x4A3u);
    TFIO_FileProperties properties;
    properties.channels = 2;
    properties.sampleRate = 96000;
    properties.bits = 24;
    const QString path = folder.Path("a.w64");
    {
        TFileStreamer stream(path);
        QString error;
        void* encoder = module.InitEncoding(&stream, &properties, &error, &stream);
        ASSERT_TRUE(encoder);
        // InitEncoding reports where the samples belong by changing the caller's properties: 40
        // bytes of file header, 40 of format chunk and 24 of data chunk header make 104.
        EXPECT_EQ(properties.dataOffset, 104);
        QByteArray samples;
        // 6000 bytes are 1000 frames of two channels with three bytes each. Neighbouring bytes
        // differ, so a shifted or swapped sample changes the comparison with sox.
        for (int i = 0; i < 6000; ++i)
            samples.append(char(i * 31));
        EXPECT_EQ(stream.WriteAt(104, samples.constData(), samples.size()), 0);
        int64_t size = 0;
        // The frame count is only known now, so the sizes in the header are checked after this
        // call.
        EXPECT_EQ(module.EndEncoding(encoder, 1000, &size, &error), 0);
        EXPECT_EQ(size, 6104);
    }
    const QByteArray file = TFile::LoadBytes(TFileName(path));
    EXPECT_EQ(qFromLittleEndian<int64_t>(file.constData() + 16), 6104);
    // Wave64 chunk sizes include their own 24 byte header, so the data chunk states 6000 + 24.
    EXPECT_EQ(qFromLittleEndian<int64_t>(file.constData() + 96), 6024);
    EXPECT_EQ(qFromLittleEndian<uint32_t>(file.constData() + 72), 576000u);
    EXPECT_EQ(qFromLittleEndian<uint16_t>(file.constData() + 76), 6);

    // -D turns dithering off, without which the output might not match byte for byte.
    const TToolResult sox = RunTool("sox", {"-D", path, "-t", "s24", "-"});
    ASSERT_EQ(sox.exitCode, 0) << sox.errors.data();
    EXPECT_EQ(sox.output, file.mid(104));
    const TToolResult probe =
        RunTool("ffprobe", {"-v", "error", "-show_entries", "stream=sample_rate,channels", "-of", "csv=p=0", path});
    EXPECT_EQ(probe.output.trimmed(), "96000,2");

    TFIO_FileProperties read;
    TFile disk(TFileName(path), kFileRead);
    ASSERT_EQ(module.GetFileProperties(&disk, &read, nullptr), 0);
    EXPECT_EQ(read.channels, 2);
    EXPECT_EQ(read.bits, 24);
    EXPECT_EQ(read.exactLength, 1000);
    EXPECT_EQ(read.dataOffset, 104);
}

// Takes a float file made by sox, adds a markers chunk by hand and checks what is read back; then
// the same file, cut or altered at random, must be either refused or described with at least one
// channel.
TEST(Wave64, FilesOfSoxWithFloatMarkersAndDamage)
{
    const TScratchFolder folder;
    const FIO_TPluginInfo module = MakeRecord(W64_InitPlugin);
    const QString path = folder.Path("f.w64");
    const TToolResult made =
        RunTool("sox", {"-n", "-r", "44100", "-c", "3", "-b", "32", "-e", "floating-point", path, "synth", "0.01"});
    ASSERT_EQ(made.exitCode, 0) << made.errors.data();
    QByteArray good = TFile::LoadBytes(TFileName(path));

    // A markers chunk after the data: one region with a track tag and one plain marker.
    QByteArray markers;
    // One scratch buffer serves both lambdas and the size fields written later, so its content
    // counts only until the next use.
    char word[8];
    const auto add32 = [&](uint32_t value) {
        qToLittleEndian<uint32_t>(value, word);
        markers.append(word, 4);
    };
    const auto add64 = [&](int64_t value) {
        qToLittleEndian<int64_t>(value, word);
        markers.append(word, 8);
    };
    add32(2);
    const QString names[] = {"Intro[t-start]", "Cue"};
    // Each pair is a position and a length in frames. A length of 0 makes a plain marker, while
    // the first entry spans 1000 to 1500.
    const int64_t spans[][2] = {{1000, 500}, {20, 0}};
    for (int i = 0; i < 2; ++i) {
        add32(0);
        add32(0);
        add64(spans[i][0]);
        add64(spans[i][1]);
        // The name's length is stated in bytes, and UTF-16 takes two for each character here: 28
        // for the first name, 6 for the second. The text follows without a terminator.
        add32(uint32_t(names[i].size() * 2));
        add32(0);
        markers.append(reinterpret_cast<const char*>(names[i].utf16()), names[i].size() * 2);
    }
    const uint8_t markersGuid[16] = {0x56, 0x62, 0xF7, 0xAB, 0x2D, 0x39, 0xD2, 0x11,
                                     0x86, 0xC7, 0x00, 0xC0, 0x4F, 0x8E, 0xDB, 0x8A};
    // Wave64 chunks start at multiples of 8, so the file is filled up before the new chunk is
    // appended.
    while (good.size() % 8)
        good.append('\0');
    QByteArray chunk(reinterpret_cast<const char*>(markersGuid), 16);
    add64(0);
    // The two entries and their count take 4 + 60 + 38 = 102 bytes. With the 24 bytes of GUID and
    // size field, the chunk states 126.
    qToLittleEndian<int64_t>(24 + markers.size() - 8, word);
    chunk.append(word, 8).append(markers.left(markers.size() - 8));
    good.append(chunk);
    // The file header holds the size of the whole file, so it can be set only after the chunk has
    // been added.
    qToLittleEndian<int64_t>(good.size(), word);
    good.replace(16, 8, QByteArray(word, 8));
    folder.Write("f.w64", good);

    TFIO_FileProperties read;
    {
        TFile disk(TFileName(path), kFileRead);
        ASSERT_EQ(module.GetFileProperties(&disk, &read, nullptr), 0);
    }
    // A negative bit count stands for floating point samples.
    EXPECT_EQ(read.bits, -32);
    EXPECT_EQ(read.channels, 3);
    EXPECT_EQ(read.exactLength, 441);
    // Two entries give three markers, because the region yields one for its start at 1000 and one
    // for its end at 1000 + 500. The tag in brackets is cut from the name.
    ASSERT_EQ(read.markers.size(), 3);
    EXPECT_EQ(read.markers[0].name, "Intro");
    EXPECT_EQ(read.markers[0].kind, 2);
    EXPECT_EQ(read.markers[1].position, 1500);
    EXPECT_EQ(read.markers[1].kind, 3);
    EXPECT_EQ(read.markers[2].name, "Cue");

    // The fixed seed makes every run produce the same damage, so a failure can be repeated. The
    // first 100 rounds cut the file at a random length, possibly 0; the other 300 keep its length
    // and overwrite up to three bytes.
    QRandomGenerator random(3);
    for (int round = 0; round < 400; ++round) {
        QByteArray bad = round < 100 ? good.left(int(random.bounded(good.size()))) : good;
        for (int flips = 0; round >= 100 && flips < 3; ++flips)
            bad[int(random.bounded(bad.size()))] = char(random.bounded(256));
        folder.Write("bad.w64", bad);
        TFile disk(TFileName(folder.Path("bad.w64")), kFileRead);
        TFIO_FileProperties properties;
        if (module.GetFileProperties(&disk, &properties, nullptr) == 0)
            EXPECT_GT(properties.channels, 0);
    }
    // The rate pointer may be null here. The channel count is lowered to the limit of 64 instead
    // of falling back to mono or stereo.
    int32_t channels = 128;
    EXPECT_EQ(module.EncoderCan(nullptr, &channels), 0);
    EXPECT_EQ(channels, 64);
}

} // namespace
