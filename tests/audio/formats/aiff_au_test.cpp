/*
 * Checks the writing and reading of AIFF and AU files, from single header bytes up to whole files
 * exchanged with sox. Headers are built from a sample pattern and compared at fixed offsets. Whole
 * files go through creation, a raw write of samples at the data offset and a finishing call that
 * settles the header, and are then read back by sox and by the readers. Damaged headers must end
 * in TException or in a filled object.
 */
#include "audio/files/creating/create_audio_file.h"
#include "audio/files/objects/audio_file.h"
#include "audio/files/opening/format_detection.h"
#include "audio/files/registry/audio_file_format.h"
#include "audio/formats/aiff/aiff_reader.h"
#include "audio/formats/aiff/aiff_writer.h"
#include "audio/formats/aiff/extended80.h"
#include "audio/formats/au/au_header.h"
#include "audio/metadata/sampler_metadata.h"
#include "base/core/exception.h"
#include "base/files/file.h"
#include "support/environment.h"
#include "support/tools.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cmath>

namespace {

uint32_t BigEndian32At(const QByteArray& bytes, int offset)
{
    // Each byte passes through uint8_t first, because a signed char of 0x80 or more would
    // sign-extend and set the higher bits of the sum.
    return uint32_t(uint8_t(bytes[offset])) << 24 | uint32_t(uint8_t(bytes[offset + 1])) << 16 |
           uint32_t(uint8_t(bytes[offset + 2])) << 8 | uint8_t(bytes[offset + 3]);
}

TSamplePattern Pattern(uint32_t word, int channels, int rate)
{
    TSamplePattern pattern;
    pattern.sampleFormat = TSampleFormat(word);
    // The count is set before the layout is updated, since the layout is worked out for the
    // channels present at that moment.
    pattern.channels.SetCount(channels, false);
    pattern.channels.UpdateLayout(false);
    pattern.sampleRate = rate;
    return pattern;
}

/// Whatever the bytes, reading either fills the object or throws TException.
template <class Reader>
void ExpectNoCrashOnDamage(const TScratchFolder& folder, const QByteArray& good, Reader read)
{
    // The fixed seed gives the same damage on each run, so a failure can be repeated.
    QRandomGenerator random(7);
    // Cutting at every third length, starting with an empty file, ends the data inside fields as
    // well as between chunks.
    for (int cut = 0; cut < good.size(); cut += 3) {
        const TFileName path(folder.Write("cut.bin", good.left(cut)));
        TAudioFile file;
        try {
            read(file, path);
        } catch (const TException&) {
        }
    }
    for (int round = 0; round < 300; ++round) {
        QByteArray bad = good;
        // Four bytes are overwritten per round, within the first 200 at most, because that is
        // where the headers lie; damage to sample data would test little. Shorter input limits the
        // range to its own size.
        for (int flips = 0; flips < 4; ++flips)
            bad[int(random.bounded(qMin(bad.size(), 200)))] = char(random.bounded(256));
        const TFileName path(folder.Write("bad.bin", bad));
        TAudioFile file;
        try {
            read(file, path);
            // A reader that accepts the damaged bytes must still not leave a negative position for
            // the sample data.
            EXPECT_GE(file.dataOffset, 0);
        } catch (const TException&) {
        }
    }
}

TEST(Extended80, KnownRatesAndRoundTrips)
{
    uint8_t bytes[10];
    DoubleToExtended80(44100.0, bytes);
    // 44100 is 0xAC44, a 16-bit number, so its exponent is 15 and is stored as 16383 + 15 =
    // 0x400E. The mantissa follows with its leading one written out, which is why 0xAC44 appears
    // unchanged.
    const uint8_t expected[10] = {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes, expected, 10), 0);
    for (const double value : {0.0, 1.0, -2.5, 8000.0, 96000.0, 22050.5, 1e-300, 1e300}) {
        DoubleToExtended80(value, bytes);
        EXPECT_DOUBLE_EQ(Extended80ToDouble(bytes), value);
    }
    // Infinity has an exponent of all ones, so the first two bytes become 0x7F and 0xFF and the
    // way back must give infinity again.
    DoubleToExtended80(HUGE_VAL, bytes);
    EXPECT_EQ(bytes[0], 0x7F);
    EXPECT_EQ(bytes[1], 0xFF);
    EXPECT_TRUE(std::isinf(Extended80ToDouble(bytes)));
}

TEST(AiffWriter, HeaderLayoutForIntegerAndFloat)
{
    int64_t frames = 1000;
    QByteArray header = BuildAiffHeader(Pattern(BigEndianSampleFormat(kFormatInt16), 2, 44100), {}, frames, nullptr);
    // The frame count goes in and the file size comes out: a 54-byte header plus 1000 frames of 4
    // bytes. The FORM size below leaves out its own 8 bytes, giving 4046.
    EXPECT_EQ(frames, 4054);
    ASSERT_EQ(header.size(), 54);
    EXPECT_EQ(header.left(4), "FORM");
    EXPECT_EQ(BigEndian32At(header, 4), 4046u);
    EXPECT_EQ(header.mid(8, 8), "AIFFCOMM");
    EXPECT_EQ(BigEndian32At(header, 16), 18u);
    // The COMM body in order: 2 channels, 0x3E8 = 1000 frames, 0x10 = 16 bits, then the rate as a
    // 10-byte extended number.
    EXPECT_EQ(header.mid(20, 18).toHex(), "0002000003e80010400eac44000000000000");
    EXPECT_EQ(header.mid(38, 4), "SSND");
    // The SSND size counts 8 bytes of offset and block size before the 4000 bytes of samples.
    EXPECT_EQ(BigEndian32At(header, 42), 4008u);

    frames = 10;
    header = BuildAiffHeader(Pattern(BigEndianSampleFormat(kFormatFloat32), 1, 48000), {}, frames, nullptr);
    // 12 bytes of FORM header, 8 + 44 for COMM and 16 for the start of SSND make 80.
    EXPECT_EQ(header.size(), 80);
    EXPECT_EQ(header.mid(8, 4), "AIFC");
    EXPECT_EQ(BigEndian32At(header, 16), 44u);
    // The compression name is a Pascal string: 0x15 = 21 characters follow. The literal is split
    // because the digits of "32" would otherwise be taken into the hex escape.
    EXPECT_EQ(header.mid(38, 26), QByteArray("fl32\x15"
                                             "32-bit Floating Point"));

    frames = 3;
    header = BuildAiffHeader(Pattern(kFormatInt8, 1, 8000), {}, frames, nullptr);
    // The chunk size stays at the true 8 + 3 = 11 bytes; the pad byte counts only in the file
    // size.
    EXPECT_EQ(BigEndian32At(header, 42), 11u);
    EXPECT_EQ(frames, 54 + 4) << "odd data is padded to even";

    frames = int64_t(1) << 32;
    EXPECT_THROW(BuildAiffHeader(Pattern(BigEndianSampleFormat(kFormatInt16), 2, 44100), {}, frames, nullptr),
                 TException)
        << "a size beyond 32 bits is refused, not wrapped";
}

TEST(AiffFiles, WrittenFilesAreWhatSoxReadsAndComeBackWithTheirLoops)
{
    const TScratchFolder folder;
    const TFileName path(folder.Path("loop.aif"));
    const TSamplePattern pattern = Pattern(BigEndianSampleFormat(kFormatInt16), 2, 44100);
    TSamplerMetaData sampler;
    sampler.loops[0].start = 100;
    sampler.loops[0].end = 200;
    sampler.loops[0].startName = "Loop Start";
    // A marker name is stored behind a single length byte, so of these 300 characters 255 come
    // back below.
    sampler.loops[0].endName = QString(300, QChar('x'));
    sampler.unityNote = 60;
    int64_t size = 1000;
    const auto file = CreateOutputAudioFile(path, TAudioFileFormat(EFileType::Aiff, EFileType::Aiff), pattern, {}, {},
                                            &size, &sampler);
    ASSERT_TRUE(file);
    // The size went in as 1000 frames and comes back in bytes: the header plus 1000 frames of two
    // 16-bit channels.
    EXPECT_EQ(size, file->dataOffset + 4000);

    file->OpenFileHandle(-1, path, kFileReadWrite | kFileShareDefault | kFileLocked, true);
    TFile& disk = *file->GetDiskFile();
    QByteArray samples;
    for (int i = 0; i < 2000; ++i) {
        const auto value = int16_t(i * 13 - 9000);
        // The high byte goes first, as AIFF stores it. The values run from -9000 to 16987, so none
        // wraps in 16 bits.
        samples.append(char(uint16_t(value) >> 8)).append(char(value));
    }
    disk.Seek(file->dataOffset);
    disk.Write(samples.constData(), samples.size());
    EXPECT_TRUE(FinishOutputAudioFile(*file, disk, 4000, 1000, &sampler, {}));
    EXPECT_TRUE(disk.Close());

    // -D turns dithering off and -B asks for big-endian output, so the bytes of sox can be
    // compared directly with those written.
    const TToolResult raw = RunTool("sox", {"-D", path.ToQString(), "-t", "s16", "-B", "-"});
    ASSERT_EQ(raw.exitCode, 0) << raw.errors.data();
    EXPECT_EQ(raw.output, samples);

    TAudioFile read;
    ReadFormat(read, path, {});
    EXPECT_EQ(read.format.fileType, EFileType::Aiff);
    EXPECT_EQ(read.pattern.sampleFormat.format, pattern.sampleFormat.format);
    EXPECT_EQ(read.pattern.channels.count, 2);
    EXPECT_EQ(read.pattern.sampleRate, 44100);
    EXPECT_EQ(read.length, 1000);
    ASSERT_TRUE(read.sampleAttributes);
    EXPECT_EQ(read.sampleAttributes->loops[0].start, 100);
    EXPECT_EQ(read.sampleAttributes->loops[0].end, 200);
    EXPECT_EQ(read.sampleAttributes->loops[0].startName, "Loop Start");
    EXPECT_EQ(read.sampleAttributes->loops[0].endName, QString(255, QChar('x')));
    // A loop that was never set is marked by a start of -1.
    EXPECT_EQ(read.sampleAttributes->loops[1].start, -1);
    EXPECT_EQ(read.sampleAttributes->unityNote, 60);
    ASSERT_EQ(read.chunkSet.otherChunks.size(), 1u) << "MARK stays in the list, INST does not";
    EXPECT_EQ(read.chunkSet.otherChunks[0].id, MakeFourCc("MARK"));

    // Written again with the read chunks and loops, the header is byte for byte the same.
    int64_t frames = 1000;
    // The chunk list supplies MARK and the attributes supply the loops; if either were written
    // twice or lost, the header would differ.
    const QByteArray again = BuildAiffHeader(read.pattern, read.chunkSet, frames, read.sampleAttributes.get());
    EXPECT_EQ(again, TFile::LoadBytes(path).left(again.size()));
}

TEST(AiffReader, FilesOfSoxAndTheirEncodings)
{
    const TScratchFolder folder;
    struct TCase {
        const char* arguments;
        const char* name;
        uint32_t word;
    };
    const TCase cases[] = {
        {"-b 16 -e signed", "a.aiff", BigEndianSampleFormat(kFormatInt16)},
        {"-b 24 -e signed", "b.aiff", BigEndianSampleFormat(kFormatInt24)},
        {"-b 32 -e floating-point", "c.aifc", BigEndianSampleFormat(kFormatFloat32)},
        {"-b 8 -e signed", "d.aiff", kFormatInt8},
    };
    for (const TCase& test : cases) {
        const QString path = folder.Path(test.name);
        QStringList arguments{"-n", "-r", "22050", "-c", "2"};
        arguments += QString(test.arguments).split(' ');
        arguments += {path, "synth", "0.1", "sine", "440"};
        const TToolResult made = RunTool("sox", arguments);
        ASSERT_EQ(made.exitCode, 0) << made.errors.data();
        TAudioFile file;
        ReadAiffInfo(file, TFileName(path));
        EXPECT_EQ(file.pattern.sampleFormat.format, test.word) << test.name;
        EXPECT_EQ(file.pattern.sampleRate, 22050) << test.name;
        // 0.1 s at 22050 Hz gives 2205 frames.
        EXPECT_EQ(file.length, 2205) << test.name;
        const int64_t bytes = 2205 * file.pattern.BytesPerFrame();
        // The samples are the last thing in these files. With two channels the data size is even
        // at each width, so no pad byte is added.
        EXPECT_EQ(TFile::GetFileSize(TFileName(path)), file.dataOffset + bytes) << test.name;
    }
}

TEST(AiffReader, DamagedFilesAreRefusedWithoutACrash)
{
    const TScratchFolder folder;
    int64_t frames = 20;
    TSamplerMetaData sampler;
    sampler.loops[1].start = 3;
    sampler.loops[1].end = 9;
    QByteArray good = BuildAiffHeader(Pattern(BigEndianSampleFormat(kFormatInt16), 1, 8000), {}, frames, &sampler);
    // 20 mono frames of 16 bits need exactly these 40 bytes, which makes the undamaged file
    // complete.
    good.append(QByteArray(40, '\x11'));

    const auto read = [](TAudioFile& file, const TFileName& path) { ReadAiffInfo(file, path); };
    QByteArray noSsnd = good.left(good.indexOf("SSND"));
    EXPECT_THROW(read(*std::make_unique<TAudioFile>(), TFileName(folder.Write("x.aif", noSsnd))), TException);
    QByteArray threeChannels = good;
    // The channel count occupies bytes 20 and 21, big-endian, so byte 21 alone turns one channel
    // into three.
    threeChannels[21] = 3;
    EXPECT_THROW(read(*std::make_unique<TAudioFile>(), TFileName(folder.Write("y.aif", threeChannels))), TException);
    ExpectNoCrashOnDamage(folder, good, read);
}

TEST(AuFiles, HeaderWrittenReadAndCheckedBySox)
{
    const TScratchFolder folder;
    const TFileName path(folder.Path("tone.au"));
    int64_t frames = 1000;
    WriteAuHeader(path, Pattern(BigEndianSampleFormat(kFormatInt16), 1, 8000), frames);
    // 32 bytes of header plus 1000 frames of 2 bytes. Only the header is on disk so far, as the
    // next check of the file's size shows.
    EXPECT_EQ(frames, 2032);
    QByteArray header = TFile::LoadBytes(path);
    ASSERT_EQ(header.size(), 32);
    EXPECT_EQ(header.left(4), ".snd");
    EXPECT_EQ(BigEndian32At(header, 4), 32u);
    EXPECT_EQ(BigEndian32At(header, 8), 2000u);
    // Encoding 3 is 16-bit linear PCM in the AU format.
    EXPECT_EQ(BigEndian32At(header, 12), 3u);

    frames = 1;
    EXPECT_THROW(WriteAuHeader(path, Pattern(BigEndianSampleFormat(kFormatFloat32), 1, 8000), frames), TException);

    // The file is created for 500 frames but finished with 300, so the header has to be corrected
    // at the end.
    int64_t size = 500;
    const auto file =
        CreateOutputAudioFile(path, TAudioFileFormat(EFileType::Au, EFileType::Au),
                              Pattern(BigEndianSampleFormat(kFormatInt24), 2, 48000), {}, {}, &size, nullptr);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->dataOffset, 32);
    file->OpenFileHandle(-1, path, kFileReadWrite | kFileShareDefault | kFileLocked, true);
    TFile& disk = *file->GetDiskFile();
    QByteArray samples;
    // 600 triples of bytes are 300 frames of two 24-bit channels.
    for (int i = 0; i < 600; ++i)
        samples.append(char(i * 7)).append(char(i)).append(char(i * 3));
    disk.Seek(32);
    disk.Write(samples.constData(), samples.size());
    EXPECT_TRUE(FinishOutputAudioFile(*file, disk, samples.size(), 300, nullptr, {}));
    EXPECT_TRUE(disk.Close());
    EXPECT_EQ(TFile::GetFileSize(path), 32 + samples.size()) << "the header update does not lengthen the file";

    const TToolResult raw = RunTool("sox", {"-D", path.ToQString(), "-t", "s24", "-B", "-"});
    ASSERT_EQ(raw.exitCode, 0) << raw.errors.data();
    EXPECT_EQ(raw.output, samples);
    TAudioFile read;
    ReadFormat(read, path, {});
    EXPECT_EQ(read.format.fileType, EFileType::Au);
    EXPECT_EQ(read.length, 300);
    EXPECT_EQ(read.pattern.sampleRate, 48000);
}

TEST(AuFiles, HeadersThatAreRefusedOrTolerated)
{
    const TScratchFolder folder;
    const auto make = [](int32_t offset, int32_t size, int32_t encoding, int32_t rate, int32_t channels) {
        QByteArray bytes(".snd");
        for (const int32_t value : {offset, size, encoding, rate, channels})
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes.append(char(uint32_t(value) >> shift));
        // The zeros fill the annotation between byte 24 and the offset and then the sample data.
        // An unknown size of -1 or an offset below 24 adds nothing, and the modulo keeps the file
        // small whatever size is claimed.
        bytes.append(QByteArray(std::max(0, offset - 24) + std::max(0, size) % 1000, '\0'));
        return bytes;
    };
    struct TCase {
        QByteArray bytes;
        bool opens;
        const char* what;
    };
    const TCase cases[] = {
        {make(28, 100, 3, 8000, 1), true, "a 4-byte annotation"},
        {make(24, -1, 3, 8000, 1), false, "an unknown size"},
        {make(24, 100, 3, 8000, 3), false, "three channels"},
        {make(24, 100, 3, 8000, 0), false, "no channel"},
        {make(24, 100, 2, 8000, 1), false, "8-bit linear"},
        {make(24, 100, 3, 0, 1), false, "no rate"},
        {make(20, 100, 3, 8000, 1), false, "an offset inside the header"},
    };
    // The one accepted case has its data at byte 28, and its 100 bytes hold 50 mono frames of 16
    // bits.
    for (const TCase& test : cases) {
        TAudioFile file;
        const TFileName path(folder.Write("case.au", test.bytes));
        if (test.opens) {
            ReadAuHeader(file, path, true);
            EXPECT_EQ(file.dataOffset, 28) << test.what;
            EXPECT_EQ(file.length, 50) << test.what;
        } else {
            EXPECT_THROW(ReadAuHeader(file, path, true), TException) << test.what;
        }
    }
    // 60 bytes leave 36 of the 100 that the header claims. With true as the last argument the
    // reader refuses this, with false it accepts it.
    const QByteArray truncated = make(24, 100, 3, 8000, 1).left(60);
    TAudioFile file;
    EXPECT_THROW(ReadAuHeader(file, TFileName(folder.Write("t.au", truncated)), true), TException);
    EXPECT_NO_THROW(ReadAuHeader(file, TFileName(folder.Write("t.au", truncated)), false));
    ExpectNoCrashOnDamage(folder, make(24, 100, 3, 8000, 2),
                          [](TAudioFile& into, const TFileName& path) { ReadAuHeader(into, path, true); });
}

} // namespace
