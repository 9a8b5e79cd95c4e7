/*
 * Tests the level ruler beside a wave scene, from the text of its labels to the effect of clicking
 * its buttons. The fixture's Show makes a tone file with SoX, opens it and puts a ruler and a
 * scene into one visible window. Simulated clicks on the ruler then change the state of the scene
 * or the wave, where the tests look for the result. Channel count and overview mode decide which
 * buttons appear. Label formatting and the stored ruler style are tested without a window.
 */
#include "audio/values/channels/channel_layouts.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/style/wave/wave_style.h"
#include "support/environment.h"
#include "support/pictures.h"
#include "support/tools.h"
#include "wave/document/wave.h"
#include "wave/editor/level_ruler.h"
#include "wave/editor/level_units.h"
#include "wave/editor/wave_scene.h"

#include <QHBoxLayout>

#include <gtest/gtest.h>

namespace {

// Each channel gets a sine of its own, 200 Hz for the first and 100 Hz more for each one after it,
// so six channels run from 200 to 700 Hz.
QString MakeTone(const TScratchFolder& folder, int channels)
{
    const QString path = folder.Path(QString("tone%1.wav").arg(channels));
    QStringList arguments{"-D", "-n", "-r", "8000", "-c", QString::number(channels), "-b", "16", path, "synth", "1"};
    for (int c = 0; c < channels; ++c)
        arguments << "sine" << QString::number(200 + 100 * c);
    const TToolResult made = RunTool("sox", arguments);
    EXPECT_EQ(made.exitCode, 0) << made.errors.data();
    return path;
}

} // namespace

TEST(LevelUnits, FormatsLabelsByUnit)
{
    struct TCase {
        int unit;
        int digits;
        int decimals;
        double value;
        const char* text;
    };
    // Decibels come from the magnitude: 0.5 gives 20 * log10(0.5) = -6.02, and -1.0 gives 0.00
    // like +1.0 would. A decimals value of 0 lets the function choose the precision, so 0.0001 in
    // 16-bit units, about 3.28, becomes "3.3" with two digits. Integer units keep the sign and end
    // at 32767 and -32768. The unknown unit 9 yields empty text.
    const TCase cases[] = {
        {kUnitDecibel, 3, 0, 1.0, "0"},        {kUnitDecibel, 3, 2, -1.0, "0.00"},
        {kUnitDecibel, 3, 2, 0.5, "-6.02"},    {kUnitDecibel, 3, 0, 0.5, "-6.02"},
        {kUnitDecibel, 3, 0, 2.0, "+6.02"},    {kUnitDecibel, 3, 0, 1e-9, "-180"},
        {kUnitPercent, 3, 0, 0.25, "25"},      {kUnitPercent, 3, 1, 0.25, "25.0"},
        {kUnitNormalised, 3, 0, -0.5, "-0.5"}, {kUnit16Bit, 2, 0, 1.0, "32767"},
        {kUnit16Bit, 2, 0, -1.0, "-32768"},    {kUnit24Bit, 2, 0, 1.0, "8388607"},
        {kUnit16Bit, 2, 0, 0.0001, "3.3"},     {9, 2, 0, 0.5, ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(FormatLevelLabel(c.unit, c.digits, c.decimals, nullptr, c.value), QString(c.text))
            << c.unit << " " << c.value;
    // 1e-11 is -220 dB and already counts as silence, while 1e-9 in the table above still prints
    // as -180.
    EXPECT_EQ(FormatLevelLabel(kUnitDecibel, 3, 0, nullptr, 1e-11), QStringLiteral("-\u221e"));
    EXPECT_EQ(FormatLevelLabel(kUnitDecibel, 3, 2, nullptr, 0.0), QStringLiteral("-\u221e"));
    // The optional pointer returns the number of decimals used: 2 where the function chose them
    // itself, and 3 where the caller asked for 3.
    int decimals = -1;
    EXPECT_EQ(FormatLevelLabel(kUnitNormalised, 3, 0, &decimals, 0.125), QString("0.13"));
    EXPECT_EQ(decimals, 2);
    EXPECT_EQ(FormatLevelLabel(kUnitNormalised, 3, 3, &decimals, 0.5), QString("0.500"));
    EXPECT_EQ(decimals, 3);
}

class LevelRulerTest : public testing::Test {
protected:
    // Builds a fresh window for the given channel count and may be called repeatedly in one test.
    // Replacing window deletes the old one together with its child scene and ruler, after which
    // both raw pointers are set anew.
    void Show(int channels, bool overview = false)
    {
        wave = TWave::OpenAudioFile(TFileName(MakeTone(folder, channels)), 0, nullptr, false);
        window = std::make_unique<QWidget>();
        auto* layout = new QHBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        scene = new TWaveScene(window.get());
        ruler = new TLevelRuler(window.get(), scene);
        ruler->SetGroupButtonsAllowed(!overview);
        layout->addWidget(ruler);
        layout->addWidget(scene, 1);
        // The height grows with the channel count, for example 260 pixels for stereo and 500 for
        // six channels.
        window->resize(800, 60 * channels + 140);
        scene->SetWave(*wave, overview, nullptr);
        window->show();
        // The layout has to give the scene its real size first, because InitialZoom takes the
        // scene's width.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        scene->InitialZoom(scene->width());
    }

    int Count(int kind) const
    {
        return int(std::count_if(ruler->Buttons().begin(), ruler->Buttons().end(),
                                 [kind](const TRulerButton& b) { return b.kind == kind; }));
    }

    TScratchFolder folder;
    TRef<TWave> wave;
    // Owns scene and ruler through Qt parenting. Members are destroyed in reverse order, so being
    // declared after wave means the widgets go before the wave they show.
    std::unique_ptr<QWidget> window;
    TWaveScene* scene = nullptr;
    TLevelRuler* ruler = nullptr;
};

TEST_F(LevelRulerTest, StereoHasTheModeButtonsButNoColumn)
{
    Show(2);
    EXPECT_FALSE(ruler->HasButtonColumn());
    // Without the button column the ruler is 36 pixels wide; the six-channel test below expects 78
    // with it.
    EXPECT_EQ(ruler->width(), 36);
    EXPECT_EQ(Count(TRulerButton::kCursorMode), 1);
    EXPECT_EQ(Count(TRulerButton::kPlayChannel), 1);
    EXPECT_EQ(Count(TRulerButton::kFold), 0);
    EXPECT_EQ(ruler->ToolTipAt({5, 5}), QString("Toggle Channel Selection Mode"));
    EXPECT_TRUE(ruler->ToolTipAt({5, 100}).isEmpty());
}

TEST_F(LevelRulerTest, SurroundGetsAFoldButtonPerGroupThatFoldsIt)
{
    Show(6);
    ASSERT_TRUE(ruler->HasButtonColumn());
    EXPECT_EQ(ruler->width(), 78);
    const int groups = int(GetLayoutGroups(scene->Zoning().Layout()).size());
    ASSERT_EQ(Count(TRulerButton::kFold), groups);
    // A copy, since the click may change the ruler's list. Its index says which layout group the
    // button folds.
    const TRulerButton fold = ruler->Buttons().back();
    QTest::mouseClick(ruler, Qt::LeftButton, Qt::NoModifier, fold.rect.center());
    const TChannelGroup group = GetLayoutGroups(scene->Zoning().Layout())[fold.index];
    EXPECT_TRUE(scene->ChannelFlags()[group.first] & kChannelFolded);
    EXPECT_TRUE(ruler->Buttons().back().folded);
    // The button is looked up again instead of using fold.rect, which dates from before the group
    // was folded.
    QTest::mouseClick(ruler, Qt::LeftButton, Qt::NoModifier, ruler->Buttons().back().rect.center());
    EXPECT_FALSE(scene->ChannelFlags()[group.first] & kChannelFolded);
}

TEST_F(LevelRulerTest, TheOverviewHasNoGroupOrModeButtons)
{
    Show(6, true);
    // The column stays because of the six channels, but SetGroupButtonsAllowed(false) in Show
    // leaves it without buttons.
    EXPECT_TRUE(ruler->HasButtonColumn());
    EXPECT_TRUE(ruler->Buttons().isEmpty());
}

TEST_F(LevelRulerTest, ShiftClickSelectsTheChannelsBetween)
{
    Show(6);
    const TWaveZoning& z = scene->Zoning();
    // The lower half of the right channel of the front pair takes it alone; the LFE is a group by itself.
    QTest::mouseClick(ruler, Qt::LeftButton, Qt::NoModifier, {60, z.areas[1].innerBottom - 2});
    // The mask 0x3f keeps the bits of the six channels. Bit 1 alone is the right front channel.
    EXPECT_EQ(wave->GetSelectedChannels() & 0x3f, 0b10u);
    // Extends the selection from channel 1 to channel 3, which sets bits 1, 2 and 3, or 0b1110.
    QTest::mouseClick(ruler, Qt::LeftButton, Qt::ShiftModifier, {60, z.areas[3].middleY});
    EXPECT_EQ(wave->GetSelectedChannels() & 0x3f, 0b1110u);
    // Lets the application forget the Shift key for the tests that follow in this process.
    QTest::mouseClick(ruler, Qt::LeftButton, Qt::NoModifier, {60, z.areas[3].middleY});
}

TEST_F(LevelRulerTest, ScaleLabelsSitOnTheRowsOfTheirLevels)
{
    Show(1);
    const int labelHeight = ruler->fontMetrics().height();
    ruler->ComputeLabels(0, labelHeight);
    ASSERT_FALSE(ruler->Labels().isEmpty());
    bool zero = false;
    for (const TRulerLabel& label : ruler->Labels()) {
        // The ruler must agree with the scene's own mapping from level to row, otherwise the scale
        // would not line up with the waveform.
        EXPECT_EQ(label.row, scene->YOfLevel(0, label.value));
        // Remembers whether a 0 dB label turned up, as the loop alone would also pass without one.
        zero = zero || label.text == "0";
        if (label.value == 0)
            EXPECT_EQ(label.text, QStringLiteral("-\u221e"));
    }
    EXPECT_TRUE(zero);
    // The labels are computed again after the change of unit. Half of full scale then reads 16384.
    ruler->SetUnit(kUnit16Bit);
    ruler->ComputeLabels(0, labelHeight);
    EXPECT_TRUE(std::any_of(ruler->Labels().begin(), ruler->Labels().end(),
                            [](const TRulerLabel& label) { return label.text == "16384"; }));
}

TEST_F(LevelRulerTest, PicturesOfTheRulerBesideTheScene)
{
    // Each pass calls Show again, which replaces the window of the pass before.
    for (int channels : {1, 2, 6}) {
        Show(channels);
        SavePicture(*window, QString("level_ruler_%1ch").arg(channels));
    }
}

TEST(LevelRulerStyle, RoundTripsAndKeepsItsValuesWithoutTheChunk)
{
    TLevelRulerStyle written;
    written.fontId = 4;
    written.tickColor = QColor(10, 20, 30, 40);
    written.textColor = QColor(Qt::white);
    written.style = 2;
    TTaggedOutputStream out(ETaggedEncoding::Binary, "test");
    written.Write(out, "lru");
    TTaggedInputStream in(ETaggedEncoding::Binary, out.ToByteArray());
    TLevelRulerStyle read;
    ASSERT_TRUE(read.Read(in, "lru"));
    EXPECT_EQ(read.fontId, 4);
    EXPECT_EQ(read.tickColor, written.tickColor);
    EXPECT_EQ(read.textColor, written.textColor);
    EXPECT_EQ(read.style, 2);
    TLevelRulerStyle untouched;
    // A missing chunk makes Read return false and leaves the style at its initial 1.
    EXPECT_FALSE(untouched.Read(in, "other"));
    EXPECT_EQ(untouched.style, 1);
}

TEST_F(LevelRulerTest, MuteAndSoloButtonsSilenceTheirGroups)
{
    Show(6);
    const TChannelGroups groups = GetLayoutGroups(scene->Zoning().Layout());
    // The clicks below use groups 0, 1 and 2, so at least three must exist.
    ASSERT_GE(groups.size(), 3);
    // Finds a button's centre in the ruler's current list on every call, so a position is never
    // carried over from before an earlier click.
    auto button = [this](int kind, int index) {
        for (const TRulerButton& b : ruler->Buttons())
            if (b.kind == kind && b.index == index)
                return b.rect.center();
        // Records the failure and still returns a point, because the lambda has to return a value.
        ADD_FAILURE() << "no button " << kind << " " << index;
        return QPoint();
    };
    QTest::mouseClick(ruler, Qt::LeftButton, Qt::NoModifier, button(TRulerButton::kMute, 1));
    EXPECT_EQ(wave->GetMutedChannels(), groups[1].Mask());
    // Soloing another group silences every group but it; a solo defeat stays audible.
    QTest::mouseClick(ruler, Qt::LeftButton, Qt::NoModifier, button(TRulerButton::kSolo, 0));
    const uint64_t all = wave->GetSamplePattern().channels.mask;
    // Group 1 is silent here both through its own mute and through the solo of group 0.
    EXPECT_EQ(wave->GetMutedChannels(), all & ~groups[0].Mask());
    // Ctrl+Alt on the solo button sets the solo defeat, so group 2 is heard next to the soloed
    // group 0.
    QTest::mouseClick(ruler, Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier, button(TRulerButton::kSolo, 2));
    EXPECT_EQ(wave->GetMutedChannels(), all & ~groups[0].Mask() & ~groups[2].Mask());
    // Clearing the last solo returns to the mute bytes alone.
    QTest::mouseClick(ruler, Qt::LeftButton, Qt::NoModifier, button(TRulerButton::kSolo, 0));
    // Group 2 still has its solo defeat, but that does not count as a solo and silences nothing,
    // so just the mute of group 1 is left.
    EXPECT_EQ(wave->GetMutedChannels(), groups[1].Mask());
    // A click without modifiers clears the Ctrl and Alt state that the application remembers, as
    // is done for Shift above.
    QTest::mouseClick(ruler, Qt::LeftButton, Qt::NoModifier, {60, 200});
}
