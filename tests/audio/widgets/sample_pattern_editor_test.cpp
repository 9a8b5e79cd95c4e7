/*
 * Checks a dialog that edits channels, sample format and rate, and the preset config that stores
 * them. The tests choose entries in its combo boxes, or load a preset, and then read the edited
 * pattern. The capabilities passed at creation decide which parts may change, and that holds for
 * presets too.
 */
#include "audio/values/channels/channel_layouts.h"
#include "audio/values/sample_pattern_config.h"
#include "audio/widgets/properties/sample_pattern_editor.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "support/pictures.h"

#include <QComboBox>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// Context 0 gives the plain audio title, and every part may be edited; tests narrow a copy of
// this.
TSamplePatternEditorCaps FileCaps()
{
    return {.context = 0,
            .mediaModels = {kMediaModelMono, kMediaModelStereo, kMediaModelSurround, kMediaModelAmbisonics,
                            kMediaModelMultiMono},
            .channelsEditable = true,
            .depthEditable = true};
}

TSamplePattern MonoPattern(uint32_t format, int size, int rate)
{
    // Starting from the default pattern keeps the fields not set here valid.
    TSamplePattern pattern = kDefaultSamplePattern;
    pattern.channels = TChannelConfig::OfLayout(GetDefaultLayoutOfMediaModel(kMediaModelMono, 1));
    pattern.sampleFormat.format = format;
    pattern.sampleFormat.size = size;
    pattern.sampleRate = rate;
    return pattern;
}

TEST(SamplePatternEditor, ShowsThePatternAndWritesChoicesBack)
{
    TSamplePatternEditor dialog(nullptr, kDefaultSamplePattern, FileCaps());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Audio Properties"));
    EXPECT_EQ(dialog.m_mediaModelComboBox->currentData().toInt(), int(kMediaModelStereo));
    EXPECT_EQ(dialog.m_bitsComboBox->currentData().toInt(), 16);
    EXPECT_EQ(dialog.m_sampleRateComboBox->currentData().toInt(), 44100);
    SavePicture(dialog, QStringLiteral("audio_properties_dialog"));

    // Entries are found by their data, so their order does not matter. Changing the index makes
    // the dialog write the choice into its pattern at once, with no button to press.
    dialog.m_bitsComboBox->setCurrentIndex(dialog.m_bitsComboBox->findData(8));
    EXPECT_EQ(dialog.EditedPattern().sampleFormat.format, 0x2108u) << "8 bit is unsigned";
    dialog.m_bitsComboBox->setCurrentIndex(dialog.m_bitsComboBox->findData(-32));
    EXPECT_EQ(dialog.EditedPattern().sampleFormat.format, 0x40111u);

    // A media model alone does not fix the layout, so the dialog picks one: here the smallest,
    // with three channels.
    dialog.m_mediaModelComboBox->setCurrentIndex(dialog.m_mediaModelComboBox->findData(int(kMediaModelMultiMono)));
    EXPECT_EQ(int(dialog.EditedPattern().channels.layout), 3002) << "the smallest multi-mono layout";
    EXPECT_EQ(dialog.EditedPattern().channels.count, 3);
}

TEST(SamplePatternEditor, MontageCapabilitiesKeepTheDepthAndLoadedPresetsKeepFixedParts)
{
    TSamplePatternEditorCaps caps = FileCaps();
    caps.context = 1;
    caps.depthEditable = false;
    caps.channelsEditable = false;
    const TSamplePattern start = kDefaultSamplePattern;
    TSamplePatternEditor dialog(nullptr, start, caps);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Audio Montage Properties"));
    // The dialog is never shown here, so visibility would be false for any child. Only isHidden()
    // tells that this box was hidden on purpose.
    EXPECT_TRUE(dialog.m_bitsComboBox->isHidden());
    EXPECT_TRUE(dialog.m_labBits->isHidden());

    // A preset of 24-bit mono at 96 kHz, as the preset box would load it.
    TSamplePatternConfig stored;
    // The preset differs from the start pattern in channels, format and rate, so each check below
    // shows whether that part was taken or kept.
    stored.pattern = MonoPattern(0x20105, 24, 96000);
    TTaggedOutputStream out(ETaggedEncoding::Binary, "AudioProperties");
    // The values go through a stream because the dialog's own preset object has to be filled in
    // place.
    stored.ap_writeContents(out, 0, "AudioProperties");
    TTaggedInputStream in(ETaggedEncoding::Binary, out.ToByteArray());
    auto* preset = dynamic_cast<TSamplePatternConfig*>(dialog.GetCurrentPreset());
    ASSERT_TRUE(preset);
    ASSERT_TRUE(preset->ap_readContents(in, 0, "AudioProperties"));
    // Reading only fills the preset. This call makes the dialog merge it into the edited pattern,
    // so it must come after the read.
    dialog._LoadedPreset(kUserPreset, 0);

    const TSamplePattern& edited = dialog.EditedPattern();
    EXPECT_EQ(edited.sampleRate, 96000) << "the rate of a preset is always taken";
    // Channels and depth are not editable in these capabilities, so the preset's mono and 24 bit
    // are ignored.
    EXPECT_EQ(edited.channels, start.channels);
    EXPECT_EQ(edited.sampleFormat.format, start.sampleFormat.format);
}

TEST(SamplePatternEditor, ConfigsCompareWithoutTheSize)
{
    TSamplePatternConfig a;
    TSamplePatternConfig b;
    b.pattern.sampleFormat.size = 99;
    EXPECT_EQ(a.ap_compare(b), TAbstractPreset::kSame);
    // The size still differs at this point but was shown not to count, so the rate alone makes the
    // configs different.
    b.pattern.sampleRate = 48000;
    EXPECT_EQ(a.ap_compare(b), TAbstractPreset::kDifferent);
    EXPECT_EQ(a.GetTag(), TAString("AudioProperties"));
}

} // namespace
