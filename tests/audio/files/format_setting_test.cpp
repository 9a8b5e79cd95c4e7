/*
 * Tests how a format setting is stored, compared and created from other values. Write and Read
 * pass a setting through the binary tagged stream, and Chunk builds stored data by hand so that
 * tags can be left out. Further tests fix which differences count, what the constructors take from
 * a sample pattern or a file format, and how assignment reaches attached presets. Members such as
 * the format key and the plug-in record are derived, so code that changes the type directly calls
 * Resolve afterwards.
 */
#include "audio/files/registry/audio_file_format.h"
#include "audio/files/registry/audio_file_format_config.h"
#include "audio/files/registry/file_types.h"
#include "audio/files/registry/fio_registry.h"
#include "audio/files/settings/pseudo_config.h"
#include "audio/values/sample_pattern.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "support/environment.h"
#include "support/printers.h"

namespace {

using enum EFileType;

/// The program's own format modules, as at start-up.
class FormatSetting : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (GetFioPlugins().empty()) {
            InitFioPlugins();
            InitAudioFileFormat();
        }
    }
};

// The chunk name must be the one that Read and Chunk use, since reading under another name fails.
QByteArray Write(const TAudioFileFormatConfig& setting)
{
    TTaggedOutputStream out(ETaggedEncoding::Binary, "Test");
    setting.ap_writeContents(out, 0, "fmt");
    return out.ToByteArray();
}

TAudioFileFormatConfig Read(const QByteArray& bytes, int flags = 0)
{
    TAudioFileFormatConfig setting;
    TTaggedInputStream in(ETaggedEncoding::Binary, bytes);
    // An ASSERT macro would not compile here because the function returns a value. After a failure
    // the caller therefore still gets a setting.
    EXPECT_TRUE(setting.ap_readContents(in, flags, "fmt"));
    return setting;
}

/// A contents chunk written by hand, as another version may have stored it.
QByteArray Chunk(const std::function<void(TTaggedOutputStream&)>& fill)
{
    TTaggedOutputStream out(ETaggedEncoding::Binary, "Test");
    {
        // The chunk stays open as long as this object lives. The inner braces close it before the
        // bytes are taken.
        const auto chunk = out.Chunk("fmt");
        fill(out);
    }
    return out.ToByteArray();
}

TEST_F(FormatSetting, DefaultWritesTheSpecifiedValues)
{
    const TAudioFileFormatConfig setting;
    EXPECT_EQ(setting.formatKey, "wav");
    EXPECT_EQ(setting.GetExtension(), "wav");
    EXPECT_EQ(setting.fileTypeRecord, nullptr);

    TTaggedInputStream in(ETaggedEncoding::Binary, Write(setting));
    ASSERT_TRUE(in.EnterChunk("fmt"));
    const auto integer = [&](const char* tag) {
        // Starts from a value that no check below expects, so a tag that is not there cannot pass
        // for a stored 0.
        int32_t value = -99;
        in.Field(value, tag);
        return value;
    };
    EXPECT_EQ(integer("fty"), 3);
    EXPECT_EQ(integer("ffo"), 3);
    EXPECT_EQ(integer("cha"), 0);
    EXPECT_EQ(integer("sr"), 0);
    EXPECT_EQ(integer("bit"), 0);
    EXPECT_EQ(integer("mdp"), 2);
    // The fallback is the opposite of the expected value, so a missing tag fails the check. The
    // string reads below use the same method.
    for (const char* tag : {"chm", "sri", "bai"})
        EXPECT_TRUE(in.ReadBool(false, tag)) << tag;
    // Empty encoder and attribute blocks are left out of the stream altogether.
    EXPECT_FALSE(in.HasTag("enc"));
    EXPECT_FALSE(in.HasTag("att"));
    EXPECT_EQ(in.ReadString("", "ext"), "wav");
    EXPECT_EQ(in.ReadString("x", "con"), "");
    ASSERT_TRUE(in.EnterChunk("pop"));
    // Only cmk is on by default. For the other six the fallback of true would reveal a tag that
    // was not written.
    for (const char* tag : {"128", "RPG", "md5", "ixm", "cmk", "usi", "umi"})
        EXPECT_EQ(in.ReadBool(true, tag), std::string(tag) == "cmk") << tag;
}

TEST_F(FormatSetting, RoundTripsEveryStoredValue)
{
    // The values are chosen to differ from the defaults, otherwise a value lost on the way would
    // look the same after reading. That is why generateCartMarkers, which is on by default, is
    // switched off.
    TAudioFileFormatConfig setting;
    setting.fileType = setting.encoding = Flac;
    setting.channelChoice = EChannelChoice::DualMono;
    setting.sampleRate = 96000;
    setting.bits = 24;
    setting.followChannels = setting.followSampleRate = setting.followBits = false;
    setting.metadataPolicy = kMetadataOwnAttributes;
    setting.encoderBlock = "encoder";
    setting.attributeBlock = "attributes";
    setting.extension = "flac";
    setting.name = "Archive";
    setting.chunkFlags.generateMd5 = true;
    setting.chunkFlags.generateCartMarkers = false;
    setting.Resolve();

    const TAudioFileFormatConfig copy = Read(Write(setting));
    EXPECT_EQ(copy.Differs(setting), 0);
    // Differs ignores the name, so it needs a check of its own. The record further down is a
    // pointer and has to be looked up again on reading.
    EXPECT_EQ(copy.name, "Archive");
    EXPECT_EQ(copy.formatKey, "flac");
    EXPECT_NE(copy.encodingRecord, nullptr);
}

TEST_F(FormatSetting, ReadingFillsWhatIsMissing)
{
    // Only the two types are stored, with 8 standing for Mp3. The follow flags then default to
    // true, and the extension and key come from the type.
    const TAudioFileFormatConfig mp3 = Read(Chunk([](TTaggedOutputStream& out) {
        out.Field(int32_t(8), "fty");
        out.Field(int32_t(8), "ffo");
    }));
    EXPECT_EQ(mp3.fileType, Mp3);
    EXPECT_TRUE(mp3.followChannels && mp3.followSampleRate && mp3.followBits);
    EXPECT_EQ(mp3.GetExtension(), "mp3");
    EXPECT_EQ(mp3.formatKey, "mp3");

    // Without the chm tag the flag is derived from the choice: 6 is a definite choice, so the
    // setting does not follow. With a stored 0 it follows even if chm says false, as the next case
    // shows.
    const TAudioFileFormatConfig chosen = Read(Chunk([](TTaggedOutputStream& out) { out.Field(int32_t(6), "cha"); }));
    EXPECT_EQ(chosen.channelChoice, EChannelChoice::Stereo);
    EXPECT_FALSE(chosen.followChannels);

    const TAudioFileFormatConfig open = Read(Chunk([](TTaggedOutputStream& out) {
        out.Field(int32_t(0), "cha");
        out.WriteBool(false, "chm");
    }));
    EXPECT_TRUE(open.followChannels) << "a choice of 0 always follows";

    TAudioFileFormatConfig untouched;
    untouched.name = "Kept";
    // A chunk of another name makes reading return false, and the setting must keep what it had.
    TTaggedInputStream in(ETaggedEncoding::Binary, Chunk([](TTaggedOutputStream&) {}));
    EXPECT_FALSE(untouched.ap_readContents(in, 0, "other"));
    EXPECT_EQ(untouched.name, "Kept");
}

TEST_F(FormatSetting, BareId3v1RecordOfAnMp3SettingBecomesAChunk)
{
    // An ID3v1 record has 128 bytes: the 3 letters and 125 more.
    const QByteArray bare = "TAG" + QByteArray(125, 'x');
    const TAudioFileFormatConfig setting = Read(Chunk([&](TTaggedOutputStream& out) {
        out.Field(int32_t(8), "fty");
        out.Field(int32_t(8), "ffo");
        out.Field(bare, "att");
    }));
    // An 8-byte header goes in front of the 128 bytes, giving 136. The header is the name id31 and
    // the length as four bytes, lowest first, so 128 is 80 00 00 00 in hexadecimal. The explicit
    // length of 8 keeps the zeros in the expected array.
    ASSERT_EQ(setting.attributeBlock.size(), 136);
    EXPECT_EQ(setting.attributeBlock.left(8), QByteArray("id31\x80\0\0\0", 8));
    EXPECT_EQ(setting.attributeBlock.mid(8), bare);

    const TAudioFileFormatConfig flac = Read(Chunk([&](TTaggedOutputStream& out) {
        out.Field(int32_t(33), "fty");
        out.Field(int32_t(33), "ffo");
        out.Field(bare, "att");
    }));
    EXPECT_EQ(flac.attributeBlock, bare) << "only MP3 settings stored the bare record";
}

TEST_F(FormatSetting, DifferenceRule)
{
    const auto pcm = [] { return TAudioFileFormatConfig(); };
    const auto mp3 = [] {
        TAudioFileFormatConfig setting;
        setting.fileType = setting.encoding = Mp3;
        // The type was set by hand, so the derived members still belong to Wav until this call.
        setting.Resolve();
        return setting;
    };
    struct Case {
        const char* what;
        std::function<TAudioFileFormatConfig()> make;
        std::function<void(TAudioFileFormatConfig&)> change;
        int expected;
    };
    // The last number is what Differs must return: 0 for changes that do not count, 2 for another
    // encoding and 1 for the rest. A changed depth counts for PCM but not for Mp3, whereas a
    // changed rate does count for Mp3. Extensions are compared with their case.
    const Case cases[] = {
        {"name", pcm, [](auto& s) { s.name = "Other"; }, 0},
        {"metadata block", pcm, [](auto& s) { s.metadataBlock = "x"; }, 0},
        {"resampling quality", pcm, [](auto& s) { s.resamplingQuality = 2; }, 0},
        {"extension case", pcm, [](auto& s) { s.extension = "WAV"; }, 1},
        {"chosen bits", pcm, [](auto& s) { s.bits = 24, s.followBits = false; }, 1},
        {"encoding", pcm, [](auto& s) { s.encoding = Mp3; }, 2},
        {"chunk flag", pcm, [](auto& s) { s.chunkFlags.autoCreateUmid = true; }, 1},
        {"policy", pcm, [](auto& s) { s.metadataPolicy = kMetadataNone; }, 1},
        {"mp3 bits", mp3, [](auto& s) { s.bits = 16, s.followBits = false; }, 0},
        {"mp3 rate", mp3, [](auto& s) { s.sampleRate = 48000, s.followSampleRate = false; }, 1},
        {"mp3 encoder", mp3, [](auto& s) { s.encoderBlock = "x"; }, 1},
    };
    for (const Case& c : cases) {
        // Each side comes from its own call, so the change made to the second is the only
        // difference between them.
        const TAudioFileFormatConfig first = c.make();
        TAudioFileFormatConfig second = c.make();
        c.change(second);
        EXPECT_EQ(first.Differs(second), c.expected) << c.what;
    }

    TAudioFileFormatConfig own = pcm(), other = pcm();
    // Both sides get the same policy; a differing policy would already give 1 and hide the effect
    // of the blocks.
    own.metadataPolicy = other.metadataPolicy = kMetadataOwnAttributes;
    other.attributeBlock = "tags";
    EXPECT_EQ(own.Differs(other), 1) << "own metadata compares the blocks";
}

TEST_F(FormatSetting, SettingFromASamplePattern)
{
    TSamplePattern pattern = kDefaultSamplePattern;
    // The byte order decides the file type: big-endian samples lead to Aiff, while the
    // little-endian float pattern below leads to Wav.
    pattern.sampleFormat = TSampleFormat(kSize16 | kAlignLow | kSigned | kBigEndian);

    const TAudioFileFormatConfig plain(pattern, TAudioFileFormatConfig::kOrdinaryFile);
    EXPECT_EQ(plain.fileType, Aiff);
    EXPECT_EQ(plain.extension, "aif");
    EXPECT_EQ(plain.channelChoice, EChannelChoice::MultiChannel);
    EXPECT_EQ(plain.bits, 16);
    EXPECT_EQ(plain.sampleRate, 44100);
    // The values were taken from a real pattern, so none of them may follow an input later.
    EXPECT_FALSE(plain.followChannels || plain.followSampleRate || plain.followBits);

    // A working file disregards the depth and byte order of the pattern and is Wav with 32 bit
    // float.
    const TAudioFileFormatConfig working(pattern, TAudioFileFormatConfig::kWorkingFile);
    EXPECT_EQ(working.fileType, Wav);
    EXPECT_EQ(working.bits, -32);

    const TAudioFileFormatConfig little(kFloatSamplePattern, TAudioFileFormatConfig::kOrdinaryFile);
    EXPECT_EQ(little.fileType, Wav);
    EXPECT_EQ(little.bits, -32);
}

TEST_F(FormatSetting, SettingFromAFileFormatValue)
{
    TAudioFileFormat format(Flac, Flac);
    format.properties.channels = 1;
    format.properties.sampleRate = 22050;
    format.properties.bits = 24;
    format.properties.encoderBlock = "level";
    format.options.generateMd5 = true;
    const TAudioFileFormatConfig setting(format);
    // The channel count of 1 is translated into a choice, and the chunk flags come from the
    // format's options.
    EXPECT_EQ(setting.channelChoice, EChannelChoice::MonoMix);
    EXPECT_EQ(setting.sampleRate, 22050);
    EXPECT_EQ(setting.encoderBlock, "level");
    EXPECT_TRUE(setting.chunkFlags.generateMd5);
    EXPECT_TRUE(setting.followBits) << "the follow flags stay set";
    EXPECT_EQ(setting.GetExtension(), "flac");
}

TEST_F(FormatSetting, AssignmentFeedsAttachedPseudoPresets)
{
    TAudioFileFormatConfig edited;
    TPseudoConfig encoder(&edited, TPseudoConfig::kEncoderBlock);
    TPseudoConfig attributes(&edited, TPseudoConfig::kAttributeBlock);
    edited.attachedEncoderPreset = &encoder;
    edited.attachedAttributePreset = &attributes;

    TAudioFileFormatConfig source;
    source.encoderBlock = "new encoder";
    source.attributeBlock = "new tags";
    // The new blocks must reach the presets attached to the target before its pointers are
    // overwritten with those of the source, which are null here.
    edited = source;
    EXPECT_EQ(encoder.data, "new encoder");
    EXPECT_EQ(attributes.data, "new tags");
    EXPECT_EQ(edited.attachedEncoderPreset, nullptr) << "the source's attachments are taken over";

    // The assignment removed the attachment, so it has to be made again before Reset can pass the
    // emptied block on to the preset.
    edited.attachedEncoderPreset = &encoder;
    edited.Reset(Wav);
    EXPECT_TRUE(encoder.data.isEmpty());
}

} // namespace
