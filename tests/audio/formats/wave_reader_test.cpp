/*
 * Checks the WAV reader against files generated by sox, byte strings assembled by the helpers
 * here, and randomly damaged copies of one such string. The helpers build from the inside out,
 * payloads going into chunks and chunks into a RIFF body, so a test can misstate a size or an
 * order on purpose. The files go to a scratch folder, ReadWaveInfo runs on the path, and the test
 * looks at the filled TWaveFileInfo or at the exception. The sox cases need that program on the
 * machine and compare the audio byte for byte through the reported data offset.
 */
#include "audio/formats/riff/riff_chunk_list.h"
#include "audio/formats/wav/wave_file_info.h"
#include "audio/formats/wav/wave_format.h"
#include "audio/formats/wav/wave_reader.h"
#include "audio/metadata/sampler_metadata.h"
#include "base/core/exception.h"
#include "base/file_names/file_name.h"
#include "support/environment.h"
#include "support/tools.h"

#include <QFile>

#include <random>

#include <gtest/gtest.h>

namespace {

// Pairs the arguments that make sox write a sample type with the format word the reader must
// report for it.
struct TDepthRow {
    const char* soxEncoding;
    int bits;
    uint32_t word;
};

constexpr TDepthRow kDepths[] = {
    {"unsigned-integer", 8, kFormatUInt8},  {"signed-integer", 16, kFormatInt16},
    {"signed-integer", 24, kFormatInt24},   {"signed-integer", 32, kFormatInt32},
    {"floating-point", 32, kFormatFloat32}, {"floating-point", 64, kFormatFloat64},
};

// A failed open or seek gives an empty array, which then fails the comparison with sox's output.
QByteArray ReadBytes(const QString& path, int64_t offset, int64_t count)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset))
        return {};
    return file.read(count);
}

QByteArray Chunk(const char* id, const QByteArray& payload)
{
    return MakeRiffChunk(payload, id);
}

/// A WAV file of our own making, with the RIFF size given or computed.
QByteArray MakeWave(const QByteArray& body, int64_t riffSizeDelta = 0)
{
    QByteArray file = "RIFF" + QByteArray(4, '\0') + "WAVE" + body;
    // The RIFF size leaves out the first 8 bytes of the file. With a 16-byte format block and 400
    // bytes of audio the file has 12 + 24 + 408 = 444 bytes, so the field holds 436, and a delta
    // of -436 makes it zero.
    WriteLittleEndian32(file.data() + 4, uint32_t(file.size() - 8 + riffSizeDelta));
    return file;
}

QByteArray Fmt16Stereo()
{
    return Chunk("fmt ", SamplePatternToWaveFormat(kDefaultSamplePattern, false));
}

TEST(WaveReader, ReadsWhatSoxWritesSampleExact)
{
    const TScratchFolder folder;
    for (const TDepthRow& depth : kDepths) {
        for (int channels : {1, 2, 3, 6}) {
            const QString path =
                folder.Path(QString("%1_%2_%3.wav").arg(depth.soxEncoding).arg(depth.bits).arg(channels));
            // The -D turns dithering off, so the samples are not altered at random; 0.05 seconds
            // at 48000 Hz are the 2400 frames expected below.
            const QStringList make = {"-D",   "-n",
                                      "-r",   "48000",
                                      "-c",   QString::number(channels),
                                      "-b",   QString::number(depth.bits),
                                      "-e",   depth.soxEncoding,
                                      path,   "synth",
                                      "0.05", "sine",
                                      "440",  "sine",
                                      "1000", "gain",
                                      "-3"};
            const TToolResult made = RunTool("sox", make);
            ASSERT_EQ(made.exitCode, 0) << made.errors.data();

            TWaveFileInfo info;
            ReadWaveInfo(info, path);
            SCOPED_TRACE(path.toStdString());
            EXPECT_EQ(info.pattern.sampleFormat.format, depth.word);
            EXPECT_EQ(info.pattern.channels.count, channels);
            EXPECT_EQ(info.pattern.sampleRate, 48000);
            EXPECT_EQ(info.frameCount, 2400);

            // Raw output keeps the encoding of the input, so it must equal the data chunk from
            // dataOffset on. A wrong offset or frame size shows here even when the frame count is
            // right.
            const TToolResult raw = RunTool("sox", {"-D", path, "-t", "raw", "-"});
            ASSERT_EQ(raw.exitCode, 0) << raw.errors.data();
            EXPECT_EQ(ReadBytes(path, info.dataOffset, info.frameCount * info.pattern.BytesPerFrame()), raw.output);
        }
    }
}

TEST(WaveReader, ToleratesSlightlyWrongSizes)
{
    const TScratchFolder folder;
    const QByteArray audio(400, '\x11');
    // An error of eight in the RIFF size and stray bytes after the audio are tolerated. The cut
    // file keeps 200 bytes, 156 of them audio after 44 bytes of headers, and still counts 100
    // frames, because the length comes from the chunk header.
    struct {
        const char* name;
        QByteArray file;
        bool opens;
        int64_t frames;
    } rows[] = {
        {"eight short", MakeWave(Fmt16Stereo() + Chunk("data", audio), -8), true, 100},
        {"eight short after data", MakeWave(Fmt16Stereo() + Chunk("data", audio) + Chunk("cart", "c"), -8), true, 100},
        {"riff size zero", MakeWave(Fmt16Stereo() + Chunk("data", audio), -int64_t(436)), false, 0},
        {"cut in data", MakeWave(Fmt16Stereo() + Chunk("data", audio)).left(200), true, 100},
        {"garbage after data", MakeWave(Fmt16Stereo() + Chunk("data", audio) + QByteArray(16, '\x01')), true, 100},
        {"data before fmt", MakeWave(Chunk("data", audio) + Fmt16Stereo()), false, 0},
        {"no data", MakeWave(Fmt16Stereo()), false, 0},
        {"short fmt", MakeWave(Chunk("fmt ", QByteArray(14, '\x01')) + Chunk("data", audio)), false, 0},
        {"not even a header", QByteArray("RIFF", 4), false, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = folder.Write(QString(row.name) + ".wav", row.file);
        TWaveFileInfo info;
        if (row.opens) {
            ReadWaveInfo(info, path);
            EXPECT_EQ(info.frameCount, row.frames);
        } else {
            EXPECT_THROW(ReadWaveInfo(info, path), TException);
            // A refused file must not leave chunks behind in the caller's structure.
            EXPECT_TRUE(info.chunkSet.chunks.empty());
        }
    }
    // The file that is eight short opened above, but strict reading refuses it by throwing an int,
    // not a TException, so a caller using strict has to catch that type too.
    const QString path = folder.Write("strict.wav", rows[0].file);
    TWaveFileInfo info;
    EXPECT_THROW(ReadWaveInfo(info, path, {.strict = true}), int);
}

TEST(WaveReader, SortsChunksIntoMetaDataAndRecords)
{
    const TScratchFolder folder;
    // A smpl chunk has 36 bytes of fixed fields and 24 for each loop, so 60 bytes hold one loop.
    // Byte 12 is the unity note and byte 28 the loop count; in the loop, start, end and play count
    // are at 44, 48 and 56.
    QByteArray smpl(60, '\0');
    smpl[12] = 60;
    smpl[28] = 1;
    WriteLittleEndian32(smpl.data() + 44, 1000);
    WriteLittleEndian32(smpl.data() + 48, 1999);
    WriteLittleEndian32(smpl.data() + 56, 3);
    // The explicit length is needed because the second byte is zero. The third byte, 0xFA, is the
    // gain as a signed byte, -6, and the fourth, 0x10, is the low note 16.
    const QByteArray inst("\x3C\0\xFA\x10\x50\x05\x70", 7);
    const QByteArray body = Fmt16Stereo() + MakeRiffChunk("INAMx\0", "LIST", "INFO") + Chunk("cart", "c") +
                            Chunk("pgmk", "p") + Chunk("inst", inst) + Chunk("smpl", smpl) +
                            Chunk("data", QByteArray(8, '\0')) + Chunk("bext", "b");
    const QString path = folder.Write("chunks.wav", MakeWave(body));

    TWaveFileInfo info;
    ReadWaveInfo(info, path);
    // The two destinations overlap: cart is found in the metadata and also recorded as a chunk,
    // pgmk is recorded alone, and bext is metadata even though it comes after the audio.
    EXPECT_FALSE(FindRiffChunk(info.metadata, "LIST", "INFO").isEmpty());
    EXPECT_EQ(FindRiffChunk(info.metadata, "cart"), QByteArray("c"));
    EXPECT_EQ(FindRiffChunk(info.metadata, "bext"), QByteArray("b"));
    EXPECT_TRUE(FindRiffChunk(info.metadata, "pgmk").isEmpty());
    std::vector<QByteArray> ids;
    for (const TRiffSubChunk& chunk : info.chunkSet.chunks)
        ids.push_back(QByteArray(reinterpret_cast<const char*>(&chunk.id), 4));
    EXPECT_EQ(ids, (std::vector<QByteArray>{"cart", "pgmk"}));

    ASSERT_TRUE(info.sampler);
    EXPECT_EQ(info.sampler->unityNote, 60);
    EXPECT_EQ(info.sampler->gain, -6);
    EXPECT_EQ(info.sampler->lowNote, 16);
    EXPECT_EQ(info.sampler->loops[0].start, 1000);
    // The chunk stores the last sample of the loop, 1999, while the sampler data holds the
    // position after it. The play count likewise changes from 3 in the file to 2.
    EXPECT_EQ(info.sampler->loops[0].end, 2000);
    EXPECT_EQ(info.sampler->loops[0].playCount, 2);

    // With metadataOnly, a file that has neither a format nor a data chunk is accepted.
    TWaveFileInfo metadataOnly;
    ReadWaveInfo(metadataOnly, folder.Write("nofmt.wav", MakeWave(Chunk("bext", "b"))), {.metadataOnly = true});
    EXPECT_EQ(FindRiffChunk(metadataOnly.metadata, "bext"), QByteArray("b"));
}

TEST(WaveReader, LargeChunksAreRecordedButNotLoaded)
{
    const TScratchFolder folder;
    // Just the 8 header bytes exist; the 200000000 bytes of payload are claimed. MakeWave gets the
    // same number as its delta, so that the RIFF size agrees with the claim.
    QByteArray huge("iXML\0\0\0\0", 8);
    WriteLittleEndian32(huge.data() + 4, 200000000);
    const QString path =
        folder.Write("huge.wav", MakeWave(Fmt16Stereo() + Chunk("data", QByteArray(8, '\0')) + huge, 200000000));
    TWaveFileInfo info;
    ReadWaveInfo(info, path);
    ASSERT_EQ(info.chunkSet.chunks.size(), 1u);
    EXPECT_EQ(info.chunkSet.chunks[0].size, 200000000);
    EXPECT_TRUE(info.chunkSet.chunks[0].payload.isEmpty());
    EXPECT_TRUE(info.metadata.isEmpty());
}

TEST(WaveReader, ClaimedSizesAreNotAllocated)
{
    const TScratchFolder folder;
    // This claim is small enough to be loaded, yet ten bytes follow the header. The reader must
    // return those ten and not a buffer of 50000000.
    QByteArray claimed("bext\0\0\0\0only ten b", 18);
    WriteLittleEndian32(claimed.data() + 4, 50000000);
    const QString path =
        folder.Write("claimed.wav", MakeWave(Fmt16Stereo() + Chunk("data", QByteArray(8, '\0')) + claimed, 50000000));
    TWaveFileInfo info;
    ReadWaveInfo(info, path);
    EXPECT_EQ(FindRiffChunk(info.metadata, "bext"), "only ten b");
}

TEST(WaveReader, CompressedTagsCountBytes)
{
    const TScratchFolder folder;
    QByteArray block = SamplePatternToWaveFormat(kDefaultSamplePattern, false);
    // Changing the low byte of the format tag to 0x55 marks the data as MP3. Its 1000 bytes then
    // count as 1000 frames, where four bytes per PCM frame would give 250.
    block[0] = 0x55;
    const QString path = folder.Write("mp3.wav", MakeWave(Chunk("fmt ", block) + Chunk("data", QByteArray(1000, 1))));
    TWaveFileInfo info;
    QByteArray format;
    ReadWaveInfo(info, path, {.formatOut = &format});
    EXPECT_EQ(info.frameCount, 1000);
    EXPECT_EQ(info.encodingType, EFileType::Mp3);
    // The block in the file has 16 bytes; the one handed out has 18, which leaves room for the
    // extension size field.
    EXPECT_EQ(format.size(), 18);
    EXPECT_THROW(ReadWaveInfo(info, path, {.rejectUnsupported = true}), TException);
}

} // namespace

namespace {

TEST(WaveReader, DamagedFilesAreRefusedOrRead)
{
    // Files with one stretch of bytes overwritten: each is read or refused with a message, and the chunks that come
    // out of a read are whole.
    const TScratchFolder folder;
    const QByteArray inst("\x3C\0\xFA\x10\x50\x05\x70", 7);
    const QByteArray original =
        MakeWave(Fmt16Stereo() + MakeRiffChunk("INAMx\0", "LIST", "INFO") + Chunk("smpl", QByteArray(60, '\x01')) +
                 Chunk("inst", inst) + Chunk("data", QByteArray(64, '\x02')) + Chunk("cart", QByteArray(40, 'c')));
    // The fixed seed and the plain modulo repeat the same damage in each run, so a failing round
    // can be reproduced.
    std::mt19937 random(7);
    const QString path = folder.Path("damaged.wav");
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = original;
        const int start = int(random() % uint32_t(bytes.size()));
        const int length = 1 + int(random() % 8);
        for (int i = start; i < std::min<int>(start + length, bytes.size()); ++i)
            bytes[i] = char(random());
        // About one round in four also cuts the file, to anything from zero bytes to one less than
        // its full length.
        if (random() % 4 == 0)
            bytes.truncate(int(random() % uint32_t(bytes.size())));
        folder.Write("damaged.wav", bytes);
        TWaveFileInfo info;
        // Both exception types count as a refusal. Any other type leaves the loop and fails the
        // test.
        try {
            ReadWaveInfo(info, path);
        } catch (const TException&) {
            continue;
        } catch (int) {
            continue;
        }
        ForEachRiffChunk(info.metadata, [&](int64_t, const char*, int32_t size, const char*) {
            EXPECT_GE(size, 0);
            return true;
        });
        EXPECT_GT(info.pattern.channels.count, 0);
        EXPECT_GT(info.dataOffset, 0);
    }
}

} // namespace
