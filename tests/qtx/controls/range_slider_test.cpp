/*
 * Checks how a two-thumb slider limits its values, maps pixels to parts and reacts to the mouse.
 * The fixture sets up the slider, turns a pixel into a point and sends move events. Drags are a
 * press, some moves and a release, and each one starts from the values the previous one left.
 * Expected pixels come from the slider's own mapping where possible, so the thumb size is not
 * repeated here.
 */
#include "qtx/controls/sliders/range_slider.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

/// A slider of 100 pixels over 0 to 99 with the sub-range 10 to 50.
class RangeSlider : public testing::Test {
protected:
    void SetUp() override
    {
        m_slider.resize(100, 17);
        m_slider.SetMinimum(0);
        m_slider.SetMaximum(99);
        m_slider.SetMaxValue(50);
        m_slider.SetMinValue(10);
    }

    // The slider is 17 pixels high, so 8 is its middle row.
    QPoint At(int pixel) const { return {pixel, 8}; }

    void Drag(int pixel)
    {
        // A move changes no button, hence NoButton first; the left button is passed as still held
        // so that the slider sees a drag.
        QMouseEvent move(QEvent::MouseMove, At(pixel), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&m_slider, &move);
    }

    TRangeSlider m_slider{Qt::Horizontal};
};

TEST_F(RangeSlider, KeepsTheMinimumDistance)
{
    QSignalSpy lower(&m_slider, &TRangeSlider::signalMinValueChanged);
    m_slider.SetMaxValue(20);
    // The thumbs stay at least 22 values apart here: 10 + 22 = 32.
    EXPECT_EQ(m_slider.GetMaxValue(), 32);
    m_slider.SetMinValue(40);
    // The same distance limits the lower value: 32 - 22 = 10, which it already has, so no signal
    // is due.
    EXPECT_EQ(m_slider.GetMinValue(), 10);
    EXPECT_EQ(lower.count(), 0) << "the lower value did not change";
}

TEST_F(RangeSlider, FindsThePartsUnderThePointer)
{
    const int lower = m_slider.ValueToPixel(10);
    const int upper = m_slider.ValueToPixel(50);
    EXPECT_EQ(m_slider.PartAt(At(lower)), TRangeSlider::kLowerThumb);
    EXPECT_EQ(m_slider.PartAt(At(upper)), TRangeSlider::kUpperThumb);
    EXPECT_EQ(m_slider.PartAt(At((lower + upper) / 2)), TRangeSlider::kBand);
    EXPECT_EQ(m_slider.PartAt(At(upper + 5)), TRangeSlider::kNone);

    TRangeSlider flat(Qt::Horizontal);
    flat.resize(100, 17);
    EXPECT_EQ(flat.ValueToPixel(0), 0) << "an empty range draws both thumbs at 0";
    EXPECT_EQ(flat.PartAt(At(3)), TRangeSlider::kLowerThumb) << "overlapping thumbs: the lower one";
}

TEST_F(RangeSlider, DragsThumbsAndTheBand)
{
    // A press beside the upper thumb makes it jump there and go on as a drag of that thumb.
    QTest::mousePress(&m_slider, Qt::LeftButton, {}, At(80));
    EXPECT_EQ(m_slider.GetMaxValue(), m_slider.PixelToValue(80));
    Drag(90);
    EXPECT_EQ(m_slider.GetMaxValue(), 88) << "the thumb keeps its distance of a pixel to the pointer";
    QTest::mouseRelease(&m_slider, Qt::LeftButton, {}, At(90));

    // The band keeps its span until the end of the range.
    m_slider.SetMaxValue(50);
    const int span = m_slider.GetMaxValue() - m_slider.GetMinValue();
    const int middle = (m_slider.ValueToPixel(10) + m_slider.ValueToPixel(50)) / 2;
    QTest::mousePress(&m_slider, Qt::LeftButton, {}, At(middle));
    EXPECT_EQ(m_slider.GetMinValue(), 10) << "a thumb does not jump when a drag starts";
    Drag(middle + 20);
    EXPECT_EQ(m_slider.GetMaxValue() - m_slider.GetMinValue(), span);
    // A shift of 80 pixels on a slider of 100 would carry the upper value far past 99, so it stops
    // there.
    Drag(middle + 80);
    EXPECT_EQ(m_slider.GetMaxValue(), 99);
    QTest::mouseRelease(&m_slider, Qt::LeftButton, {}, At(middle + 80));

    QTest::mousePress(&m_slider, Qt::LeftButton, {}, At(50));
    // The modifiers are given on the release only, so that is where the reset is decided.
    QTest::mouseRelease(&m_slider, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, At(50));
    EXPECT_NE(m_slider.GetMinValue(), 0) << "Ctrl with Shift resets nothing";
    QTest::mousePress(&m_slider, Qt::LeftButton, {}, At(50));
    QTest::mouseRelease(&m_slider, Qt::LeftButton, Qt::ControlModifier, At(50));
    EXPECT_EQ(m_slider.GetMinValue(), 0);
    EXPECT_EQ(m_slider.GetMaxValue(), 99);
}

} // namespace
