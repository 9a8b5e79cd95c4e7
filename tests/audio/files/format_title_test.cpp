/*
 * Checks the texts derived from a format setting: its one-line title, the names of the channel
 * choices, and the small presets that stand for the attribute or encoder block of a setting. The
 * suite fills the plug-in registry once, and Setting then builds a resolved configuration for a
 * file type. A block preset is built on a pointer to its owner, and the last test shows that
 * reading or clearing the preset reaches back into that owner.
 */
#include "audio/files/registry/audio_file_format_config.h"
#include "audio/files/registry/file_types.h"
#include "audio/files/registry/fio_registry.h"
#include "audio/files/settings/channel_choice_names.h"
#include "audio/files/settings/pseudo_config.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "support/environment.h"
#include "support/printers.h"

namespace {

using enum EFileType;
using enum EChannelChoice;

class FormatTitle : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The registry is shared by the whole process, so another suite may have filled it
        // already; the check keeps this suite from running the set-up a second time.
        if (GetFioPlugins().empty()) {
            InitFioPlugins();
            InitAudioFileFormat();
        }
    }

    // Leaving the encoding at None makes it equal to the file type, as for Flac or Mp3; a
    // container that holds another encoding names it, as in Setting(Wav, Mp3).
    static TAudioFileFormatConfig Setting(EFileType type, EFileType encoding = None)
    {
        TAudioFileFormatConfig setting;
        setting.fileType = type;
        setting.encoding = encoding == None ? type : encoding;
        setting.Resolve();
        return setting;
    }
};

TEST_F(FormatTitle, ContentsTitles)
{
    EXPECT_EQ(TAudioFileFormatConfig().ap_contentsToTitle(), "Wav (PCM)");
    EXPECT_EQ(TAudioFileFormatConfig().GetDisplayName(), "Wav (PCM)");

    TAudioFileFormatConfig none;
    // Without an encoding the whole title is empty, even though a sample rate is set.
    none.encoding = None;
    none.sampleRate = 44100;
    EXPECT_EQ(none.ap_contentsToTitle(), "");

    // "Wav (MP3)" has nine characters; the cut keeps whatever the title adds after the encoding
    // out of the comparison.
    EXPECT_EQ(Setting(Wav, Mp3).ap_contentsToTitle(true, false).left(9), "Wav (MP3)");

    // The first flag adds the file type and the second the audio properties, joined by " / ", so
    // false and true together give the properties alone.
    TAudioFileFormatConfig raw = Setting(RawLittleEndian);
    raw.channelChoice = Stereo;
    raw.sampleRate = 48000;
    raw.bits = 24;
    EXPECT_EQ(raw.ap_contentsToTitle(false, true), "Stereo / 48000 Hz / 24 bit");
    EXPECT_EQ(raw.ap_contentsToTitle(true, true), "Raw Audio File format (little endian) / Stereo / 48000 Hz / 24 bit");

    // The channel choice and the rate are set to show that this type leaves both out of its title.
    TAudioFileFormatConfig match = Setting(MatchSource);
    match.channelChoice = MonoMix;
    match.sampleRate = 8000;
    EXPECT_EQ(match.ap_contentsToTitle(), "Match Source File");

    TAudioFileFormatConfig mp3 = Setting(Mp3);
    mp3.bits = 16;
    EXPECT_FALSE(mp3.ap_contentsToTitle(true, false).contains("16 bit")) << "an encoder has no depth word";

    TAudioFileFormatConfig odd;
    // The name of this value is empty, and the title must then leave out the part together with
    // its separator.
    odd.channelChoice = EChannelChoice(12);
    EXPECT_EQ(odd.ap_contentsToTitle(), "Wav (PCM)");

    TAudioFileFormatConfig float32;
    // A negative depth means floating point: -32 becomes "32 bit float".
    float32.bits = -32;
    float32.channelChoice = DualMono;
    EXPECT_EQ(float32.ap_contentsToTitle(), "Wav (PCM) / Dual Mono / 32 bit float");
}

TEST_F(FormatTitle, ChannelChoiceNames)
{
    EXPECT_EQ(GetChannelChoiceName(Left, false), "Left Channel");
    EXPECT_EQ(GetChannelChoiceName(Left, true), "Mono");
    EXPECT_EQ(GetChannelChoiceName(Right, true), "Right Channel");
    EXPECT_EQ(GetChannelChoiceName(MonoMix, false), "Mono (Mix)");
    EXPECT_EQ(GetChannelChoiceName(MonoMixMinus6dB, true), "Mono (Mix -6 dB)");
    EXPECT_EQ(GetChannelChoiceName(MultiStereoMono, false), "Multi Stereo/Mono");
    EXPECT_EQ(GetChannelChoiceName(FollowSource, false), "");
    EXPECT_EQ(GetChannelChoiceName(EChannelChoice(12), false), "");
}

TEST_F(FormatTitle, PseudoPresetsOfTheBlocks)
{
    TAudioFileFormatConfig mp3 = Setting(Mp3);
    const TPseudoConfig attributes(&mp3, TPseudoConfig::kAttributeBlock);
    EXPECT_EQ(attributes.GetTag(), "attr_wav") << "MP3 files keep the metadata presets of WAV files";
    EXPECT_EQ(attributes.GetRelativeFolder(), TFileName(u"Presets/AudioFileFormat/wav/FileAttributes"));
    const TPseudoConfig encoder(&mp3, TPseudoConfig::kEncoderBlock);
    EXPECT_EQ(encoder.GetTag(), "enc_mp3");

    TAudioFileFormatConfig pcm;
    const TPseudoConfig pcmEncoder(&pcm, TPseudoConfig::kEncoderBlock);
    EXPECT_EQ(pcmEncoder.ap_contentsToTitle(), "Untitled");
    EXPECT_FALSE(pcmEncoder.IsEmptyBlock());

    TAudioFileFormatConfig owner = Setting(Flac);
    owner.encoderBlock = "old";
    TPseudoConfig preset(&owner, TPseudoConfig::kEncoderBlock);
    // The inner block closes the chunk before the bytes are taken, which leaves a "blk" that
    // exists but holds no data.
    TTaggedOutputStream out(ETaggedEncoding::Binary, "Test");
    {
        const auto chunk = out.Chunk("blk");
    }
    TTaggedInputStream in(ETaggedEncoding::Binary, out.ToByteArray());
    ASSERT_TRUE(preset.ap_readContents(in, 1, "blk"));
    EXPECT_TRUE(preset.data.isEmpty());
    EXPECT_TRUE(owner.encoderBlock.isEmpty()) << "a stored preset without data empties the owner's block";

    // The two presets differ in owner, Flac against Wav, and in kind, encoder against attribute,
    // so equal data alone has to give 0.
    TAudioFileFormatConfig other = Setting(Wav);
    TPseudoConfig same(&other, TPseudoConfig::kAttributeBlock);
    preset.data = same.data = "x";
    EXPECT_EQ(preset.Differs(same), 0) << "owners and kinds do not count";

    owner.attributeBlock = "tags";
    preset.ap_clearContents();
    EXPECT_TRUE(owner.attributeBlock.isEmpty()) << "clearing empties the owner's attribute block";
}

} // namespace
