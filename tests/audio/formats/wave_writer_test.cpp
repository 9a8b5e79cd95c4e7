/*
 * Checks the WAV writer by looking at raw header bytes, by reading files back with the project's
 * reader, and by handing them to sox and ffprobe. Writing has three steps that must keep their
 * order: WriteWaveHeader lays out the chunks and reports where the size fields are, the samples go
 * in behind the data size field, and FinishWaveFile patches the sizes and appends trailing chunks.
 * The positions travel from the first step to the last in a TWaveFileInfo. One test changes the
 * global wave preferences, which the fixture puts back. Two tests work on files of about 5 GiB, so
 * the scratch folder must allow that size.
 */
#include "audio/formats/riff/riff_chunk_list.h"
#include "audio/formats/wav/wave_file_info.h"
#include "audio/formats/wav/wave_format.h"
#include "audio/formats/wav/wave_reader.h"
#include "audio/formats/wav/wave_writer.h"
#include "audio/values/wave_preferences.h"
#include "base/core/exception.h"
#include "base/file_names/file_name.h"
#include "base/files/file.h"
#include "support/environment.h"
#include "support/tools.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// The sox encoding and bit depth describe the same samples as the format word, so bytes made by
// sox can be written unchanged under that word.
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

TSamplePattern MakePattern(uint32_t word, int channels, int rate = 48000)
{
    TSamplePattern pattern;
    pattern.sampleFormat = TSampleFormat(word);
    pattern.channels = TChannelConfig::OfCount(channels);
    pattern.sampleRate = rate;
    return pattern;
}

/// Writes a whole file the way the audio file object does: header, samples, then the patches.
TWaveFileInfo WriteWave(const QString& path, const TSamplePattern& pattern, const QByteArray& samples,
                        TRiffChunkSet chunks = {}, const TWaveHeaderRequest& request = {},
                        const QByteArray& trailing = {})
{
    // The division drops an incomplete last frame from the count, while all the bytes are still
    // written; callers pass whole frames.
    const int64_t frames = samples.size() / pattern.BytesPerFrame();
    const TWaveHeaderResult header = WriteWaveHeader(path, chunks, pattern, frames, request);
    TWaveFileInfo info;
    info.dataSizePosition = header.dataSizePosition;
    info.factPosition = header.factPosition;
    // The samples start right behind the four-byte size field of the data chunk.
    info.dataOffset = header.dataSizePosition + 4;
    // The file is reopened for reading and writing because the header already in it has to stay.
    TFile file(path, kFileReadWrite);
    file.Seek(info.dataOffset);
    file.Write(samples.constData(), samples.size());
    EXPECT_TRUE(FinishWaveFile(info, file, samples.size(), frames, trailing));
    EXPECT_TRUE(file.Close());
    return info;
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Saves the global preferences when a test starts and restores them in the destructor, which also
// runs after a failed assertion, so a changed setting does not reach the next test.
class WaveWriter : public testing::Test {
protected:
    ~WaveWriter() override { gWavePreferences = m_saved; }

    const TScratchFolder folder;

private:
    const TWavePreferences m_saved = gWavePreferences;
};

TEST_F(WaveWriter, LaysOutTheHeader)
{
    const QByteArray samples(400, '\x05');
    const TSamplePattern stereo = MakePattern(kFormatInt16, 2, 44100);
    const TWaveFileInfo withPlaceholder = WriteWave(folder.Path("a.wav"), stereo, samples);
    const QByteArray bytes = FileBytes(folder.Path("a.wav"));
    // The JUNK chunk takes 48 - 12 = 36 bytes, the size of the ds64 chunk that an RF64 file needs
    // in this place. The format chunk adds 24 and the data header 8, which puts the samples at 80.
    EXPECT_EQ(bytes.mid(12, 4), "JUNK");
    EXPECT_EQ(bytes.mid(48, 4), "fmt ");
    EXPECT_EQ(bytes.mid(72, 4), "data");
    EXPECT_EQ(withPlaceholder.dataOffset, 80);
    EXPECT_EQ(ReadLittleEndian32(bytes.constData() + 4), uint32_t(bytes.size() - 8));

    // Without the placeholder the same header is 12 + 24 + 8 = 44 bytes long.
    EXPECT_EQ(WriteWave(folder.Path("b.wav"), stereo, samples, {}, {.riff64 = false}).dataOffset, 44);
    // Asking for a fact chunk leaves the placeholder out: the format chunk moves up to 12 and fact
    // follows at 36. It holds the frame count, 400 / 4 = 100.
    const TWaveFileInfo withFact = WriteWave(folder.Path("c.wav"), stereo, samples, {}, {.wantFact = true});
    const QByteArray factBytes = FileBytes(folder.Path("c.wav"));
    EXPECT_EQ(factBytes.mid(12, 4), "fmt ");
    EXPECT_EQ(factBytes.mid(36, 4), "fact");
    EXPECT_EQ(ReadLittleEndian32(factBytes.constData() + withFact.factPosition), 100u);
}

TEST_F(WaveWriter, WritesACustomFormatBlockByItsExtensionSize)
{
    // The block is 16 + 24 = 40 bytes, but its extension size says 12. The writer must go by that
    // field and keep 18 + 12 = 30 bytes, dropping the last ten.
    QByteArray block = SamplePatternToWaveFormat(MakePattern(kFormatInt16, 2), false) + QByteArray(24, '\x07');
    WriteLittleEndian16(block.data(), 0x55);
    WriteLittleEndian16(block.data() + 16, 12);
    TRiffChunkSet none;
    const QString path = folder.Path("mp3.wav");
    WriteWaveHeader(path, none, MakePattern(kFormatInt16, 2), 0, {.wantFact = true, .customFormat = block});
    TWaveFileInfo info;
    QByteArray format;
    ReadWaveInfo(info, path, {.formatOut = &format});
    EXPECT_EQ(format, block.left(30));
    EXPECT_EQ(info.encodingType, EFileType::Mp3);
}

TEST_F(WaveWriter, PadsTheAudioToBlocks)
{
    gWavePreferences.padAudioFiles = true;
    // The offset has to be a multiple of both 4096 and the frame size. Four-byte frames divide
    // 4096 already; six-byte frames need 3 * 4096 = 12288. A multiple of 0 marks the 8-bit row,
    // which is expected to stay unpadded at 80.
    struct {
        uint32_t word;
        int channels;
        int64_t multiple;
    } rows[] = {{kFormatInt16, 2, 4096}, {kFormatInt24, 2, 12288}, {kFormatInt16, 3, 12288}, {kFormatUInt8, 2, 0}};
    for (const auto& row : rows) {
        const TSamplePattern pattern = MakePattern(row.word, row.channels);
        const TWaveFileInfo info = WriteWave(folder.Path("pad.wav"), pattern,
                                             QByteArray(pattern.BytesPerFrame() * 10, '\x01'), {}, {.alignData = true});
        if (row.multiple)
            EXPECT_EQ(info.dataOffset % row.multiple, 0) << row.word << ' ' << row.channels;
        else
            EXPECT_EQ(info.dataOffset, 80);
        // Reading back shows that the padding is made of chunks the reader can step over.
        TWaveFileInfo back;
        ReadWaveInfo(back, folder.Path("pad.wav"));
        EXPECT_EQ(back.dataOffset, info.dataOffset);
        EXPECT_EQ(back.frameCount, 10);
    }
}

TEST_F(WaveWriter, SoxReadsWhatWeWriteSampleExact)
{
    for (const TDepthRow& depth : kDepths) {
        for (int channels : {1, 2, 6}) {
            const QString source = folder.Path("source.raw");
            // The source has no header, so these bytes are exactly what the writer receives and
            // what sox must give back.
            const TToolResult made = RunTool("sox", {"-D", "-n", "-r", "48000", "-c", QString::number(channels), "-b",
                                                     QString::number(depth.bits), "-e", depth.soxEncoding, "-t", "raw",
                                                     source, "synth", "0.05", "sine", "440", "gain", "-2"});
            ASSERT_EQ(made.exitCode, 0) << made.errors.data();
            const QByteArray samples = FileBytes(source);
            const QString path =
                folder.Path(QString("ours_%1_%2_%3.wav").arg(depth.soxEncoding).arg(depth.bits).arg(channels));
            TRiffChunkSet chunks;
            // Three bytes of content and a zero that makes the length even. The chunk comes back
            // with size 4, as checked at the end of the loop.
            chunks.chunks.push_back({3, MakeFourCc("abcd"), 0, 1, QByteArray("xyz\0", 4)});
            WriteWave(path, MakePattern(depth.word, channels), samples, std::move(chunks), {},
                      MakeRiffChunk("tail", "bext"));

            SCOPED_TRACE(path.toStdString());
            // An independent decoder is used because the project's own reader could share a
            // mistake with the writer.
            const TToolResult decoded = RunTool("sox", {"-D", path, "-t", "raw", "-"});
            ASSERT_EQ(decoded.exitCode, 0) << decoded.errors.data();
            EXPECT_EQ(decoded.output, samples);
            const TToolResult info = RunTool("soxi", {"-t", path});
            EXPECT_EQ(info.output.trimmed(), "wav");

            TWaveFileInfo back;
            ReadWaveInfo(back, path);
            EXPECT_EQ(back.frameCount, 2400);
            EXPECT_EQ(back.pattern.channels.count, channels);
            EXPECT_EQ(FindRiffChunk(back.metadata, "bext"), "tail");
            ASSERT_FALSE(back.chunkSet.chunks.empty());
            EXPECT_EQ(back.chunkSet.chunks[0].size, 4); // the pad byte of a read chunk is kept
        }
    }
}

TEST_F(WaveWriter, GrowsIntoRf64AndReadsAtTheEnd)
{
    const QString path = folder.Path("large.wav");
    const TSamplePattern stereo = MakePattern(kFormatInt16, 2);
    TRiffChunkSet none;
    const TWaveHeaderResult header = WriteWaveHeader(path, none, stereo, 0);
    TWaveFileInfo info;
    info.dataSizePosition = header.dataSizePosition;
    const int64_t dataOffset = header.dataSizePosition + 4;
    // The audio is 5 GiB in four-byte frames, 1342177280 of them. Its 5368709120 bytes do not fit
    // a 32-bit size field, whose limit is 4294967295.
    const int64_t frames = (int64_t(5) << 30) / 4;
    const int64_t dataSize = frames * 4;
    QByteArray last(4, '\0');
    WriteLittleEndian32(last.data(), 0x7FFF8001);
    {
        TFile file(path, kFileReadWrite);
        // Stretching the file avoids writing 5 GiB. It stops four bytes short, so the one frame
        // written at the end completes the data size exactly.
        file.Resize(dataOffset + dataSize - 4);
        file.Seek(0, ESeekOrigin::End);
        file.Write(last.constData(), 4);
        // The trailing list lands beyond the 4 GiB mark, so the reader finds it only with the
        // 64-bit data size.
        EXPECT_TRUE(FinishWaveFile(info, file, dataSize, frames,
                                   MakeRiffChunk(MakeInfoListData({{"INAM", "after"}}), "LIST", "INFO")));
        // The file is closed here so that everything is on disk before the reader and ffprobe open
        // it by path.
        ASSERT_TRUE(file.Close());
    }
    TWaveFileInfo back;
    ReadWaveInfo(back, path);
    EXPECT_EQ(back.frameCount, frames);
    EXPECT_EQ(back.dataOffset, dataOffset);
    EXPECT_EQ(FindRiffChunk(back.metadata, "LIST", "INFO"), MakeInfoListData({{"INAM", "after"}}));
    TFile file(path, kFileRead);
    // The last frame is the only one with known content; reaching it takes an offset above 32
    // bits.
    file.Seek(back.dataOffset + (back.frameCount - 1) * 4);
    char bytes[4];
    ASSERT_TRUE(file.Read(bytes, 4));
    EXPECT_EQ(QByteArray(bytes, 4), last);

    const TToolResult probe =
        RunTool("ffprobe", {"-v", "error", "-show_entries", "stream=duration_ts,channels", "-of", "csv=p=0", path});
    // ffprobe prints the channel count before the duration, whatever the order of the request, so
    // the line reads 2,1342177280.
    EXPECT_EQ(probe.output.trimmed(), QByteArray::number(qlonglong(frames)).prepend("2,")) << probe.errors.data();
}

TEST_F(WaveWriter, RefusesToGrowBeyondRiffWithoutPlaceholder)
{
    const QString path = folder.Path("toolarge.wav");
    TRiffChunkSet none;
    // The fact chunk takes the placeholder's room away, so there is nowhere to put 64-bit sizes.
    const TWaveHeaderResult header = WriteWaveHeader(path, none, MakePattern(kFormatInt16, 2), 0, {.wantFact = true});
    TWaveFileInfo info;
    info.dataSizePosition = header.dataSizePosition;
    info.factPosition = header.factPosition;
    TFile file(path, kFileReadWrite);
    file.Resize(int64_t(5) << 30);
    // The start of the file includes the RIFF size at byte 4 and the fact chunk at byte 36.
    // Comparing it before and after shows that the refusal comes before any patching there.
    const QByteArray before = [&] {
        QByteArray bytes(64, '\0');
        file.Seek(0);
        file.Read(bytes.data(), 64);
        return bytes;
    }();
    EXPECT_FALSE(FinishWaveFile(info, file, (int64_t(5) << 30) - 64, 1, {}));
    QByteArray after(64, '\0');
    file.Seek(0);
    file.Read(after.data(), 64);
    EXPECT_EQ(after, before);
}

} // namespace
