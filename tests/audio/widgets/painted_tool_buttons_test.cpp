/*
 * Checks the style option built for a painted tool button and that painting one leaves visible
 * pixels. The first test needs no painting at all; the second paints into an image and searches
 * it.
 */
#include "audio/widgets/buttons/painted_tool_buttons.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QStyle>

#include <gtest/gtest.h>

namespace {

TEST(PaintedToolButtons, EachFlagAddsItsOwnState)
{
    struct TCase {
        bool on, hovered, pressed, enabled;
        QStyle::State state;
    };
    // Each row after the first sets a single flag, so a flag mapped to the wrong state shows at
    // once. The states are compared as a whole, and an extra bit fails too.
    const TCase cases[] = {
        {false, false, false, false, QStyle::State_AutoRaise},
        {true, false, false, false, QStyle::State_AutoRaise | QStyle::State_On},
        {false, true, false, false, QStyle::State_AutoRaise | QStyle::State_MouseOver},
        {false, false, true, false, QStyle::State_AutoRaise | QStyle::State_Sunken},
        {false, false, false, true, QStyle::State_AutoRaise | QStyle::State_Enabled},
    };
    // The corner is away from the origin so that a position left at its default would be noticed.
    const QRect rect(4, 6, 20, 20);
    for (const TCase& c : cases) {
        const QStyleOptionToolButton option =
            PaintedToolButtonOption(rect, QIcon(), c.on, c.hovered, c.pressed, c.enabled);
        EXPECT_EQ(option.state, c.state);
        EXPECT_EQ(option.iconSize, QSize(16, 16));
        EXPECT_EQ(option.pos, rect.topLeft());
        EXPECT_EQ(option.toolButtonStyle, Qt::ToolButtonIconOnly);
    }
}

TEST(PaintedToolButtons, PaintsAPanel)
{
    QImage image(24, 24, QImage::Format_ARGB32);
    // A new image has undefined pixels. Without this fill, leftover alpha values could pass for a
    // painted panel.
    image.fill(Qt::transparent);
    {
        // The painter must end before the pixels are read, hence the block.
        QPainter painter(&image);
        PaintColoredToolButton(&painter, image.rect(), QIcon(), 4, true, false, false, true);
    }
    bool painted = false;
    for (int y = 0; y < image.height() && !painted; ++y)
        for (int x = 0; x < image.width() && !painted; ++x)
            painted = qAlpha(image.pixel(x, y)) != 0;
    EXPECT_TRUE(painted) << "a checked button shows its panel";
}

} // namespace
