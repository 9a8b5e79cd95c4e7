/*
 * Checks the Sound Designer II module, whose files have a 128-byte header, the samples, and a
 * resource fork that holds the sample format as text. The tests write the samples themselves
 * between InitEncoding and EndEncoding, then check fixed offsets, read the file back, and feed the
 * reader damaged copies.
 */
#include "audio/files/registry/fio_plugin.h"
#include "audio/formats/module_streamer.h"
#include "audio/formats/sd2/sd2_format.h"
#include "base/files/file.h"
#include "support/environment.h"

#include <QRandomGenerator>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

FIO_TPluginInfo Sd2Module()
{
    FIO_TPluginInfo record;
    EXPECT_EQ(SD2_InitPlugin(0, &GetFioHostInfo(), &record), 1);
    EXPECT_EQ(SD2_InitPlugin(1, &GetFioHostInfo(), &record), 0);
    return record;
}

QByteArray WriteSd2(const QString& path, int channels, int rate, int bits, int64_t frames)
{
    const FIO_TPluginInfo module = Sd2Module();
    TFIO_FileProperties properties;
    properties.channels = channels;
    properties.sampleRate = rate;
    properties.bits = bits;
    properties.fileName = "take.sd2";
    {
        TFileStreamer stream(path);
        QString error;
        void* encoder = module.InitEncoding(&stream, &properties, &error, &stream);
        EXPECT_TRUE(encoder);
        // InitEncoding stores the offset in the caller's properties, and the samples have to start
        // there.
        EXPECT_EQ(properties.dataOffset, 128);
        const QByteArray samples(int(frames * channels * bits / 8), '\x5A');
        EXPECT_EQ(stream.WriteAt(128, samples.constData(), samples.size()), 0);
        int64_t size = 0;
        EXPECT_EQ(module.EndEncoding(encoder, frames, &size, &error), 0);
        // The reported size covers the header and the samples but not the fork behind them.
        EXPECT_EQ(size, 128 + samples.size());
    }
    return TFile::LoadBytes(TFileName(path));
}

int32_t ReadSd2(const QString& path, TFIO_FileProperties& properties)
{
    TFile file(TFileName(path), kFileRead | kFileShareDefault);
    const TFIO_ReadRequest request;
    return Sd2Module().GetFileProperties(&file, &properties, &request);
}

TEST(SoundDesigner2, WrittenLayoutAndReadBack)
{
    const TScratchFolder folder;
    const QString path = folder.Path("a.sd2");
    const QByteArray file = WriteSd2(path, 2, 44100, 16, 1000);
    // 128 + 4000 = 4128 is padded to 4224, the next multiple of 128; the fork's 396 bytes are
    // padded to 512, which gives 4736.
    ASSERT_EQ(file.size(), 4736);
    EXPECT_EQ(file[1], char(8));
    EXPECT_EQ(file.mid(2, 8), "take.sd2");
    EXPECT_EQ(file.mid(65, 8), "Sd2fSd2a");
    // The header keeps the lengths of the data and of the fork as big-endian words, without their
    // padding.
    EXPECT_EQ(qFromBigEndian<uint32_t>(file.constData() + 83), 4000u);
    EXPECT_EQ(qFromBigEndian<uint32_t>(file.constData() + 87), 396u);
    EXPECT_EQ(file.mid(4128, 96), QByteArray(96, '\0')) << "padding up to the resource fork";
    // The fork's texts have a length byte in front: here the depth in bytes, then the rate and the
    // channels. The literal is split because "\x012" would be read as a single escape.
    EXPECT_EQ(file.mid(4224 + 260, 2), "\x01"
                                       "2");
    EXPECT_EQ(file.mid(4224 + 266, 13), "\x0C"
                                        "44100.000000");
    EXPECT_EQ(file.mid(4224 + 286, 2), "\x01"
                                       "2");
    EXPECT_EQ(file.mid(4224 + 362, 11), "\x0Bsample-siz");
    EXPECT_NE(Sd2Module().Probe(static_cast<IFile*>(nullptr), file.constData(), 128, "sd2"), 0);

    TFIO_FileProperties read;
    ASSERT_EQ(ReadSd2(path, read), 0);
    EXPECT_EQ(read.channels, 2);
    EXPECT_EQ(read.sampleRate, 44100);
    EXPECT_EQ(read.bits, 16);
    EXPECT_EQ(read.exactLength, 1000);
    EXPECT_EQ(read.dataOffset, 128);
    EXPECT_EQ(read.flags, uint32_t(kFioPcmContainer | kFioBigEndian));

    // A fork that follows the data directly, and a rate of many digits.
    const QByteArray whole = WriteSd2(folder.Path("b.sd2"), 1, 1000000, 24, 128);
    EXPECT_EQ(whole.size(), 128 + 384 + 512);
    EXPECT_EQ(whole.mid(512 + 267, 12), "1000000.0000");
    ASSERT_EQ(ReadSd2(folder.Path("b.sd2"), read), 0);
    EXPECT_EQ(read.bits, 24);

    int32_t channels = 6;
    // EncoderCan lowers the count it is given to the two channels it can write.
    EXPECT_EQ(Sd2Module().EncoderCan(nullptr, &channels), 0);
    EXPECT_EQ(channels, 2);
}

TEST(SoundDesigner2, DamagedForksAreRefusedWithoutACrash)
{
    const TScratchFolder folder;
    const QByteArray good = WriteSd2(folder.Path("good.sd2"), 2, 48000, 16, 100);
    QByteArray zeroDepth = good;
    // With 400 bytes of samples the fork starts at 640; byte 261 in it is the digit of the depth.
    zeroDepth[640 + 261] = '0';
    TFIO_FileProperties properties;
    EXPECT_EQ(ReadSd2(folder.Write("zero.sd2", zeroDepth), properties), -1) << "a depth of 0 bytes";
    // The fixed seed makes each run try the same damage.
    QRandomGenerator random(9);
    for (int round = 0; round < 300; ++round) {
        // The first 50 rounds cut the file at a random length. The other 250 overwrite three
        // random places, either in the data length at byte 83 or within the fork.
        QByteArray bad = round < 50 ? good.left(int(random.bounded(good.size()))) : good;
        for (int flips = 0; round >= 50 && flips < 3; ++flips) {
            const int at = random.bounded(2) ? 83 + int(random.bounded(4)) : 640 + int(random.bounded(396));
            if (at < bad.size())
                bad[at] = char(random.bounded(256));
        }
        TFIO_FileProperties damaged;
        // A damaged file may be refused or accepted, but accepted properties must be usable: at
        // least one channel and 8 bits.
        if (ReadSd2(folder.Write("bad.sd2", bad), damaged) == 0) {
            EXPECT_GT(damaged.channels, 0);
            EXPECT_GE(damaged.bits, 8);
        }
    }
}

} // namespace
