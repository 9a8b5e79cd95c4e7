/*
 * Tests the gain slider together with the host that maps its positions to gains, then the plain
 * slider's reset gestures and the ruler's width. TLinearHost supplies a simple decibel-to-position
 * function, from which BuildGainTable makes the gain table and OnSliderResized places the ticks.
 * It also records the moves that a slider reports, so a test can compare them with what it set.
 */
#include "qtx/controls/sliders/gain_slider.h"
#include "qtx/controls/sliders/gain_slider_host.h"
#include "qtx/style/fonts/fonts.h"
#include "qtx/style/modern/modern_style.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

/// A host whose positions are linear in decibels over its range.
class TLinearHost : public TAbstractGainSliderHost {
public:
    // With a range of -12 to 12 dB, 0 dB gives (0 + 12) / 24 = 0.5 of the last position. The
    // function takes the maximum before the minimum.
    TLinearHost()
        : TAbstractGainSliderHost([](double db, int maximum, int minimum) {
              return (db - minimum) / (maximum - minimum) * (kPositions - 1);
          })
    {
    }

    void OnSliderValueChanged(int position, int channel, bool) override { moves.push_back({position, channel}); }

    std::vector<std::pair<int, int>> moves;
};

TEST(GainSliderHost, BuildsARisingTableWithOneUnityPosition)
{
    TLinearHost host;
    host.BuildGainTable();
    ASSERT_EQ(host.gainTable.size(), size_t(TAbstractGainSliderHost::kPositions));
    EXPECT_EQ(std::count(host.gainTable.begin(), host.gainTable.end(), 1.0), 1);
    EXPECT_EQ(host.gainTable[size_t(host.unityPosition)], 1.0);
    // The last position is 9999, so 0 dB falls at 4999.5, between two positions. The tolerance of
    // 1 accepts either neighbour, while the checks above demand that exactly one entry is
    // precisely 1.0.
    EXPECT_NEAR(host.unityPosition, 4999.5, 1);
    EXPECT_NEAR(20 * std::log10(host.gainTable.front()), -12, 0.01);
    EXPECT_NEAR(20 * std::log10(host.gainTable.back()), 12, 0.01);
    EXPECT_TRUE(std::is_sorted(host.gainTable.begin(), host.gainTable.end()));
}

TEST(GainSliderHost, PlacesTicksInsideTheRangeWithoutCollisions)
{
    TLinearHost host;
    host.labelHeight = 12;
    // -1200 and 1200 lie on the margins; 2000 is beyond the range; 50 is too close to 0.
    host.tickValues = {0, 50, -600, 600, 2000, -1300};
    host.OnSliderResized(220, 200);
    QVector<int> placed;
    // An entry holds the value of the tick placed there, or kNoTick. Sorting makes the comparison
    // independent of the order in which the ticks lie.
    for (int v : host.tickPixels) {
        if (v != TAbstractGainSliderHost::kNoTick)
            placed.append(v);
    }
    std::sort(placed.begin(), placed.end());
    EXPECT_EQ(placed, (QVector<int>{-600, 0, 600}));

    QSignalSpy plain(&host, qOverload<>(&TAbstractGainSliderHost::signalTicksUpdated));
    QSignalSpy sized(&host, qOverload<int, int>(&TAbstractGainSliderHost::signalTicksUpdated));
    EXPECT_FALSE(host.OnSliderResized(220, 200)) << "the same height changes nothing";
    EXPECT_EQ(plain.count() + sized.count(), 0);
    // A new height places the ticks again and emits both overloads once, one of them with the new
    // width and height.
    EXPECT_TRUE(host.OnSliderResized(300, 280));
    ASSERT_EQ(sized.count(), 1);
    EXPECT_EQ(sized.front(), (QVariantList{300, 280}));
    EXPECT_EQ(plain.count(), 1);
}

TEST(GainSlider, ReportsEveryMoveToItsHost)
{
    TLinearHost host;
    host.BuildGainTable();
    TGainSlider slider;
    // The range is set before the host is attached, so the move recorded below comes from setValue
    // alone.
    slider.setRange(0, 9999);
    slider.host = &host;
    slider.channelIndex = 1;
    slider.popupEnabled = false;
    slider.setValue(host.unityPosition);
    ASSERT_EQ(host.moves.size(), 1u);
    EXPECT_EQ(host.moves.front(), std::make_pair(host.unityPosition, 1));
    EXPECT_TRUE(slider.property("_cm_DarkBackground").toBool());
}

TEST(Slider, ResetGesturesLeaveTheValueAndTheStyleAlone)
{
    TSlider slider;
    slider.setOrientation(Qt::Horizontal);
    slider.setRange(0, 100);
    slider.setValue(50);
    slider.resize(200, 30);
    QSignalSpy reset(&slider, &TSlider::signalResetValueRequest);

    // The point is near the left end while the handle for 50 is near the middle, so a click that
    // set the value would show.
    QTest::mouseClick(&slider, Qt::MiddleButton, {}, QPoint(10, 15));
    QTest::mouseClick(&slider, Qt::LeftButton, Qt::ControlModifier, QPoint(10, 15));
    EXPECT_EQ(reset.count(), 2);
    EXPECT_EQ(slider.value(), 50);

    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = Qt::Horizontal;
    option.minimum = 0;
    option.maximum = 100;
    option.sliderPosition = option.sliderValue = 50;
    const QPoint handle =
        slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider).center();
    // This static member is shared by all users of the style, so a press must not leave it
    // changed.
    const int absolute = TModernStyle::sliderAbsoluteSetButtons;
    // 100 steps on 200 pixels make about 2 pixels per step. A press 3 pixels off the centre would
    // therefore change the value if the handle jumped to the pointer.
    QTest::mousePress(&slider, Qt::LeftButton, {}, handle + QPoint(3, 0));
    EXPECT_EQ(slider.value(), 50) << "grabbing the handle does not move it";
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, handle + QPoint(3, 0));
    EXPECT_EQ(TModernStyle::sliderAbsoluteSetButtons, absolute);
    QTest::mouseDClick(&slider, Qt::LeftButton, {}, handle);
    EXPECT_EQ(reset.count(), 3);
}

TEST(SliderRuler, IsAsWideAsItsTicksAndLabels)
{
    TSliderRuler bare(nullptr, false, 132);
    const int tick = bare.style()->pixelMetric(QStyle::PixelMetric(QStyle::PM_CustomBase + 13), nullptr, &bare);
    EXPECT_EQ(bare.minimumWidth(), tick);
    TSliderRuler labelled(nullptr, true, 2);
    // A labelled ruler adds the width of this sample text in the small font to the tick length.
    EXPECT_EQ(labelled.minimumWidth(),
              tick + QFontMetrics(TAutoSetting_Fonts::GetFont(EFontId::Small)).horizontalAdvance("- 0,025"));
}

} // namespace
