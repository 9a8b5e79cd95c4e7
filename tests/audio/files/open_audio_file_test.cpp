/*
 * Opens audio files of many kinds and compares the result with what command-line tools deliver.
 * The tools sox, flac, lame and ffmpeg make the input and sox also supplies the reference samples,
 * while other tests write the header bytes by hand. Opening detects the type, reads the format and
 * returns a shared file object; for compressed data that object names a decoded copy. Samples are
 * read either from that copy or through segment lists, iterators and a read buffer. The metadata
 * test fills the header chunks of a file object directly and opens nothing.
 */
#include "audio/files/buffers/multi_file_buffer.h"
#include "audio/files/objects/audio_file.h"
#include "audio/files/opening/format_detection.h"
#include "audio/files/opening/open_audio_file.h"
#include "audio/files/registry/fio_registry.h"
#include "audio/files/segments/channel_reading.h"
#include "audio/formats/riff/riff_chunk_list.h"
#include "base/core/exception.h"
#include "base/files/file.h"
#include "base/threads/call_stack_tag_scope.h"
#include "base/threads/tag_types.h"
#include "support/environment.h"
#include "support/tools.h"

#include <cstring>

namespace {

/// A container header: the id, a zero size, the form type and room for the detection to read.
QByteArray Head(const char* id, const char* form)
{
    // The id and the form type must have four characters each, hence the blank in "AVI ", so that
    // the form type lies at offset 8. The whole header is 4 + 4 + 4 + 40 = 52 bytes long.
    return QByteArray(id) + QByteArray(4, '\0') + form + QByteArray(40, '\0');
}

TEST(OpenAudioFile, ReadsWhatSoxWroteThroughTheSegmentLists)
{
    const TScratchFolder folder;
    struct {
        const char* encoding;
        int bits;
    } rows[] = {{"signed-integer", 16}, {"signed-integer", 24}, {"floating-point", 32}, {"unsigned-integer", 8}};
    for (const auto& row : rows) {
        const QString path = folder.Path(QString("%1_%2.wav").arg(row.encoding).arg(row.bits));
        // The option -D turns off sox's dither; random noise added in one run and not in the other
        // would break the exact comparison below.
        const TToolResult made =
            RunTool("sox", {"-D", "-n", "-r", "44100", "-c", "2", "-b", QString::number(row.bits), "-e", row.encoding,
                            path, "synth", "0.5", "sine", "440", "sine", "1000", "gain", "-3"});
        ASSERT_EQ(made.exitCode, 0) << made.errors.data();
        const TToolResult expected = RunTool("sox", {"-D", path, "-t", "f64", "-"});
        ASSERT_EQ(expected.exitCode, 0);
        SCOPED_TRACE(path.toStdString());

        const std::shared_ptr<TAudioFile> file = OpenAudioFile(TFileName(path), {});
        ASSERT_TRUE(file);
        // Half a second at 44100 Hz gives 22050 frames.
        EXPECT_EQ(file->length, 22050);
        EXPECT_EQ(file->pattern.sampleRate, 44100);
        EXPECT_TRUE(file->IsRegistered());
        bool opened = false;
        // The file is still held and registered, so the lookup returns the same object, and the
        // flag stays false because nothing was opened.
        EXPECT_EQ(FindOrOpenAudioFile(TFileName(path), {}, &opened), file);
        EXPECT_FALSE(opened);

        TChannelSegmentLists channels;
        // Each channel gets its own list, with a single segment that covers the whole length of
        // that channel in the file.
        for (int c = 0; c < 2; ++c) {
            channels.append(TAudioSegmentListRef(new TAudioSegmentList));
            TAudioSegmentList::InsertSegment(*channels[c],
                                             std::make_unique<TAudioFileSegment>(file, c, 0, file->length), 0);
        }
        TAudioFileReadBuffer buffer(2);
        TChannelReadContext reader{{}, &buffer, 0x3};
        // The iterators tie the segment lists to the buffer and have to exist before the read
        // below.
        MakeReadIterators(reader.iterators, channels, &buffer, 2, 65536, 0, -1);
        std::vector<double> left(22050), right(22050);
        double* columns[] = {left.data(), right.data()};
        ReadChannelsDouble(reader, channels, columns, 0, 0, 22050, true, 0, 0, EStereoTransform::None, false);

        // 22050 frames of two channels with 8 bytes each; the size is checked before the bytes are
        // taken as doubles, so the loop stays within the output.
        ASSERT_EQ(expected.output.size(), 22050 * 2 * 8);
        const auto* interleaved = reinterpret_cast<const double*>(expected.output.constData());
        for (int i = 0; i < 22050; ++i) {
            // Equality can be exact, because 8, 16 and 24 bit integers and 32 bit floats all fit
            // into a double without loss.
            ASSERT_EQ(left[i], interleaved[2 * i]) << "frame " << i;
            ASSERT_EQ(right[i], interleaved[2 * i + 1]) << "frame " << i;
        }
    }
}

TEST(OpenAudioFile, DecodesCompressedFilesIntoATemporaryCopy)
{
    const TScratchFolder folder;
    InitFioPlugins();
    const QString wave = folder.Path("source.wav");
    ASSERT_EQ(RunTool("sox", {"-D", "-n", "-r", "44100", "-c", "2", "-b", "16", wave, "synth", "0.5", "sine", "440",
                              "gain", "-3"})
                  .exitCode,
              0);
    const QString flac = folder.Path("take.flac");
    const QString mp3 = folder.Path("take.mp3");
    ASSERT_EQ(RunTool("flac", {"-s", "-o", flac, wave}).exitCode, 0);
    ASSERT_EQ(RunTool("lame", {"--quiet", wave, mp3}).exitCode, 0);

    const std::shared_ptr<TAudioFile> lossless = OpenAudioFile(TFileName(flac), {});
    ASSERT_TRUE(lossless);
    EXPECT_EQ(lossless->format.fileType, EFileType::Flac);
    EXPECT_EQ(lossless->length, 22050);
    const TFileName copy = lossless->GetFileName();
    EXPECT_NE(copy.ToQString(), flac);
    // The decoded copy holds bare 16 bit samples without a header, so the whole file can be
    // compared with the raw output of sox.
    const QByteArray samples = TFile::LoadBytes(copy);
    const TToolResult expected = RunTool("sox", {"-D", wave, "-t", "s16", "-"});
    EXPECT_EQ(samples, expected.output);

    const std::shared_ptr<TAudioFile> lossy = OpenAudioFile(TFileName(mp3), {});
    ASSERT_TRUE(lossy);
    EXPECT_EQ(lossy->pattern.sampleRate, 44100);
    EXPECT_EQ(lossy->pattern.channels.count, 2);
    // MP3 codes frames of 1152 samples, and coding adds some padding, so the length may be off by
    // up to one frame.
    EXPECT_NEAR(double(lossy->length), 22050, 1152);

    // A fitting extension does not help when the content is no FLAC data; OpenAudioFile then
    // returns null and does not throw.
    EXPECT_FALSE(OpenAudioFile(TFileName(folder.Write("noise.flac", QByteArray(5000, 'x'))), {}));
}

TEST(OpenAudioFile, OpensMp2AacAndAppleLosslessFilesByTheirContent)
{
    const TScratchFolder folder;
    InitFioPlugins();
    const QString wave = folder.Path("source.wav");
    ASSERT_EQ(RunTool("sox", {"-D", "-n", "-r", "48000", "-c", "2", "-b", "16", wave, "synth", "0.5", "sine", "440",
                              "gain", "-3"})
                  .exitCode,
              0);
    struct {
        const char* name;
        QStringList options;
        EFileType type;
        double tolerance;
    } rows[] = {
        {"take.mp2", {"-c:a", "mp2"}, EFileType::Mp2, 1152},
        {"take.m4a", {"-c:a", "aac"}, EFileType::Aac, 1024},
        {"lossless.m4a", {"-c:a", "alac"}, EFileType::Alac, 0},
    };
    // Two rows share the extension m4a, so only the content can tell Aac from Alac. The tolerance
    // is one codec frame, 1152 or 1024 samples, and 0 for the lossless format; 0.5 s at 48000 Hz
    // gives 24000 frames.
    for (const auto& row : rows) {
        const QString path = folder.Path(row.name);
        ASSERT_EQ(RunTool("ffmpeg", QStringList{"-v", "error", "-i", wave} + row.options + QStringList{path}).exitCode,
                  0);
        const std::shared_ptr<TAudioFile> file = OpenAudioFile(TFileName(path), {});
        ASSERT_TRUE(file) << row.name;
        EXPECT_EQ(file->format.fileType, row.type) << row.name;
        EXPECT_EQ(file->pattern.sampleRate, 48000) << row.name;
        EXPECT_EQ(file->pattern.channels.count, 2) << row.name;
        EXPECT_NEAR(double(file->length), 24000, row.tolerance) << row.name;
    }
    // Layer II data in a WAV file is read from its data chunk.
    const QString wrapped = folder.Path("mpeg.wav");
    ASSERT_EQ(RunTool("ffmpeg", {"-v", "error", "-i", wave, "-c:a", "mp2", wrapped}).exitCode, 0);
    const std::shared_ptr<TAudioFile> mpeg = OpenAudioFile(TFileName(wrapped), {});
    ASSERT_TRUE(mpeg);
    EXPECT_EQ(mpeg->pattern.sampleRate, 48000);
    EXPECT_EQ(mpeg->pattern.channels.count, 2);
    EXPECT_NEAR(double(mpeg->length), 24000, 1152);

    // Reopens the file that the last row of the loop left in the folder; being lossless, its
    // decoded copy must match the source byte for byte.
    const std::shared_ptr<TAudioFile> lossless = OpenAudioFile(TFileName(folder.Path("lossless.m4a")), {});
    ASSERT_TRUE(lossless);
    EXPECT_EQ(TFile::LoadBytes(lossless->GetFileName()), RunTool("sox", {"-D", wave, "-t", "s16", "-"}).output);
}

TEST(OpenAudioFile, DetectsTypesFromBytesAndExtensions)
{
    const TScratchFolder folder;
    // The rows show how content and extension work together. 27 bytes are too short to be
    // recognised as WAV, yet .raw is accepted by its extension alone. A recognised header wins
    // over the extension, as for RF64 data named .w64. In the .au rows the last of the 16 header
    // bytes is the encoding: 1 is accepted as mu-law and 2, linear 8 bit, is not. The explicit
    // length 16 is needed because the literals contain zero bytes.
    struct {
        const char* name;
        QByteArray bytes;
        EFileType type;
    } rows[] = {
        {"short.raw", QByteArray(27, 'x'), EFileType::RawLittleEndian},
        {"short.wav", QByteArray(27, 'x'), EFileType::None},
        {"movie.avi", Head("RIFF", "AVI "), EFileType::Avi},
        {"a.wav", Head("RIFF", "WAVE"), EFileType::Wav},
        {"b.w64", Head("RF64", "WAVE"), EFileType::Wav},
        {"c.aif", Head("FORM", "AIFC"), EFileType::Aiff},
        {"d.aif", Head("FORM", "8SVX"), EFileType::None},
        {"linear8.au", QByteArray(".snd\0\0\0\x18\0\0\0\0\0\0\0\x02", 16) + QByteArray(20, '\0'), EFileType::None},
        {"ulaw.au", QByteArray(".snd\0\0\0\x18\0\0\0\0\0\0\0\x01", 16) + QByteArray(20, '\0'), EFileType::Au},
        {"phone.alaw", QByteArray(40, 'x'), EFileType::ALaw},
        {"take.hdr", RawRecordingIdentifier() + QByteArray(40, '\0'), EFileType::RawRecording},
    };
    for (const auto& row : rows) {
        const QString path = folder.Write(row.name, row.bytes);
        EXPECT_EQ(DetectAudioFileType(TFileName(path), nullptr, nullptr), row.type) << row.name;
    }
    // With a raw pattern given, a file without any known mark takes its type from the byte order
    // of that pattern.
    const TSamplePattern bigEndian{TSampleFormat(BigEndianSampleFormat(kFormatInt16)), kMonoChannels, 8000};
    EXPECT_EQ(DetectAudioFileType(TFileName(folder.Write("x.dat", "abc")), nullptr, &bigEndian),
              EFileType::RawBigEndian);
}

TEST(OpenAudioFile, UnknownFilesFailWithAMessageOnlyWhenAsked)
{
    const TScratchFolder folder;
    const TFileName path(folder.Write("noise.xyz", QByteArray(1000, 'q')));
    TAudioFile file;
    bool failed = false;
    try {
        // With warn set the exception carries a text for the user, without it the message is
        // empty, and it is thrown in both cases. FAIL is reached only if ReadFormat returns
        // normally.
        ReadFormat(file, path, {.warn = true, .failed = &failed});
        FAIL();
    } catch (const TException& exception) {
        EXPECT_TRUE(exception.message.startsWith("The file cannot be opened."));
    }
    EXPECT_TRUE(failed);
    try {
        ReadFormat(file, path, {});
        FAIL();
    } catch (const TException& exception) {
        EXPECT_TRUE(exception.message.isEmpty());
    }
    EXPECT_FALSE(OpenAudioFile(path, {}));
    // The second argument lets unknown data be taken as raw audio. Without it the result is -1;
    // with it 1000 bytes at 4 bytes per frame give 250 frames at the default rate of 44100 Hz. Ten
    // bytes are refused even then.
    EXPECT_EQ(GetAudioFileLengthAndRate(path, false, nullptr), -1);
    int32_t rate = 0;
    EXPECT_EQ(GetAudioFileLengthAndRate(TFileName(folder.Write("ten.bin", QByteArray(10, 0))), true, &rate), -1);
    EXPECT_EQ(GetAudioFileLengthAndRate(path, true, &rate), 250);
    EXPECT_EQ(rate, 44100);

    // While missing montage files are edited, "image.dat" is CD audio and nothing else is.
    const TFileName image(folder.Write("IMAGE.DAT", QByteArray(4000, 0)));
    // The tag holds as long as this object lives, so both calls below run under it. The name
    // matches in capitals too, and 4000 bytes at 4 per frame make 1000 frames.
    const TScopedTag<kEditMissingMontageFiles_tag> editing;
    TAudioFile cd;
    ReadFormat(cd, image, {});
    EXPECT_EQ(cd.length, 1000);
    EXPECT_EQ(cd.pattern, kDefaultSamplePattern);
    EXPECT_THROW(ReadFormat(cd, path, {}), TException);
}

TEST(OpenAudioFile, GivenPatternsAndRawRecordings)
{
    const TScratchFolder folder;
    const TFileName raw(folder.Write("data.pcm", QByteArray(4000, 1)));
    // The file has room for 4000 / 4 = 1000 frames, but the given count of 600 decides the length.
    // The type stays None, as the pattern replaces what a format would tell.
    const std::shared_ptr<TAudioFile> given =
        OpenAudioFile(raw, {.rawPattern = &kDefaultSamplePattern, .frameCount = 600, .useGivenPattern = true});
    ASSERT_TRUE(given);
    EXPECT_EQ(given->length, 600);
    EXPECT_EQ(given->format.fileType, EFileType::None);

    // Builds a header of exactly 1024 bytes: the 16-byte identifier, then channel count, sample
    // rate and sample format as three 32 bit integers from offset 16.
    QByteArray header = RawRecordingIdentifier() + QByteArray(1024 - 16, '\0');
    const int32_t values[] = {2, 48000, int32_t(kFormatInt16)};
    std::memcpy(header.data() + 16, values, sizeof(values));
    const TFileName headerPath(folder.Write("take.hdr", header));
    // The samples lie in a second file with the same base name and the extension .$$$. Its size
    // gives the length, 1200 / 4 = 300 frames, and the opened object names this file instead of
    // the header.
    folder.Write("take.$$$", QByteArray(4 * 300, 0));
    const std::shared_ptr<TAudioFile> take = OpenAudioFile(headerPath, {});
    ASSERT_TRUE(take);
    EXPECT_EQ(take->length, 300);
    EXPECT_EQ(take->pattern.sampleRate, 48000);
    EXPECT_TRUE(take->GetFileName().ToQString().endsWith("take.$$$"));

    // The signature names the header, whatever its extension; only a header of 1024 bytes is read.
    const TFileName named(folder.Write("take1.wav", header));
    folder.Write("take1.$$$", QByteArray(4 * 10, 0));
    const std::shared_ptr<TAudioFile> byName = OpenAudioFile(named, {});
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->length, 10);
    EXPECT_FALSE(OpenAudioFile(TFileName(folder.Write("take1.wav", header + 'x')), {}));
}

} // namespace

namespace {

TEST(AudioFileMetadata, TextsFromTheHeaderChunks)
{
    TAudioFile file;
    file.headerChunks = MakeRiffChunk(MakeInfoListData({{"ICMT", "a comment"}, {"INAM", "a title"}}), "LIST", "INFO");
    QByteArray cart(kCartFixedSize, '\0');
    // The artist field of a cart chunk follows the 4-byte version and the 64-byte title, so it
    // starts at 68. The zero fill ends the text after its 11 characters.
    std::memcpy(cart.data() + 68, "cart artist", 11);
    file.headerChunks += MakeRiffChunk(cart, "cart");
    EXPECT_EQ(GetAudioFileMetadataText(file, "message"), "a comment");
    EXPECT_EQ(GetAudioFileMetadataText(file, "title"), "a title");
    EXPECT_EQ(GetAudioFileMetadataText(file, "artist"), "cart artist") << "the cart chunk when INFO has none";
    // Neither chunk holds a composer, which gives an empty text and no error.
    EXPECT_TRUE(GetAudioFileMetadataText(file, "composer").isEmpty());

    TAudioFile bwf;
    QByteArray bext(602, '\0');
    // The line break becomes one blank. Of the three blanks one pair is merged and the pass does
    // not start again, so two remain.
    std::memcpy(bext.data(), "A\r\nB   C", 8);
    bwf.headerChunks = MakeRiffChunk(bext, "bext");
    EXPECT_EQ(GetAudioFileMetadataText(bwf, "BwfDescr"), "A B  C") << "one pass of merging spaces";
}

} // namespace
