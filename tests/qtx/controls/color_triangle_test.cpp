/*
 * Checks a colour triangle widget at a fixed size, where corners and mouse points can be worked
 * out by hand, and the modal dialog around it. The widget tests set a colour, send keys or mouse
 * events, and read back the hue, the selector position and the number of signals. The dialog test
 * schedules each step before it calls GetColor, because that call blocks until the dialog closes.
 */
#include "qtx/controls/colors/color_triangle.h"
#include "qtx/controls/colors/color_triangle_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

void Press(QWidget& widget, QPoint point, Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent press(QEvent::MouseButtonPress, point, button, button, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
}

// A move changes no button, hence NoButton, but reports the left one as held, which makes it a
// drag.
void Move(QWidget& widget, QPoint point)
{
    QMouseEvent move(QEvent::MouseMove, point, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
}

/// A triangle of 101 × 101 pixels: centre (50, 50), outer radius 50, ring inner edge 40.
struct TSizedTriangle {
    TSizedTriangle()
    {
        triangle.resize(101, 101);
        triangle.show();
    }
    QtColorTriangle triangle;
};

/// Runs `step` on the dialog that the modal loop is about to show.
void WhenModal(std::function<void(TColorTriangleDialog&)> step)
{
    // The timer can fire only once an event loop runs, which is the dialog's own, so WhenModal has
    // to come before GetColor. The step is captured by copy because the parameter is gone by then.
    // Each step must end with accept or reject, or the modal loop would not end.
    QTimer::singleShot(0, [step] {
        auto* dialog = qobject_cast<TColorTriangleDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        step(*dialog);
    });
}

} // namespace

TEST(ColorTriangle, SetColorEmitsOnlyOnChangesAndKeepsTheHueOfGreys)
{
    TSizedTriangle t;
    QSignalSpy spy(&t.triangle, &QtColorTriangle::colorChanged);
    const QColor red = QColor::fromHsv(120, 200, 200);
    t.triangle.setColor(red);
    t.triangle.setColor(red);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(t.triangle.currentHue(), 120);

    // Black, white and grey have no hue in HSV (Qt reports -1), so the widget keeps the last one,
    // 120, and the triangle doesn't turn.
    t.triangle.setColor(QColor(Qt::black));
    EXPECT_EQ(t.triangle.currentHue(), 120);
    EXPECT_EQ(t.triangle.selectorPosition(), t.triangle.blackCorner());
    t.triangle.setColor(QColor(Qt::white));
    EXPECT_EQ(t.triangle.selectorPosition(), t.triangle.whiteCorner());
    t.triangle.setColor(QColor(128, 128, 128));
    EXPECT_EQ(t.triangle.currentHue(), 120);
}

TEST(ColorTriangle, PlacesTheHueCornerByTheHue)
{
    TSizedTriangle t;
    t.triangle.setColor(QColor::fromHsv(0, 255, 255));
    EXPECT_NEAR(t.triangle.hueCorner().x(), 50, 1e-9);
    EXPECT_NEAR(t.triangle.hueCorner().y(), 50 - 40, 1e-9) << "straight up, at 40 = 50 - 50 / 5";
    EXPECT_LT(t.triangle.blackCorner().x(), 50);
    EXPECT_GT(t.triangle.blackCorner().y(), 50);
    EXPECT_GT(t.triangle.whiteCorner().x(), 50);

    // Hue runs clockwise from the top: 90 points right, to 50 + 40 = 90, and 270 points left, to
    // 50 - 40 = 10.
    t.triangle.setColor(QColor::fromHsv(90, 255, 255));
    EXPECT_NEAR(t.triangle.hueCorner().x(), 90, 1e-9);
    t.triangle.setColor(QColor::fromHsv(270, 255, 255));
    EXPECT_NEAR(t.triangle.hueCorner().x(), 10, 1e-9);
}

TEST(ColorTriangle, ArrowKeysStepHueValueAndSaturation)
{
    struct TCase {
        const char* name;
        QColor start;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int hue, saturation, value;
    };
    // Left and right step the hue by 1 and wrap around, while up and down change the value by 5
    // and stop at the ends: 251 + 5 = 256 is held at 255. Up lowers the value. With shift it
    // lowers the saturation instead, here from 200 to 195.
    for (const TCase& c : {
             TCase{"left wraps", QColor::fromHsv(0, 200, 200), Qt::Key_Left, Qt::NoModifier, 359, 200, 200},
             TCase{"right wraps", QColor::fromHsv(359, 200, 200), Qt::Key_Right, Qt::NoModifier, 0, 200, 200},
             TCase{"up to 0", QColor::fromHsv(30, 200, 5), Qt::Key_Up, Qt::NoModifier, 30, 200, 0},
             TCase{"down to 255", QColor::fromHsv(30, 200, 251), Qt::Key_Down, Qt::NoModifier, 30, 200, 255},
             TCase{"shift up", QColor::fromHsv(30, 200, 100), Qt::Key_Up, Qt::ShiftModifier, 30, 195, 100},
         }) {
        TSizedTriangle t;
        t.triangle.setColor(c.start);
        QTest::keyClick(&t.triangle, c.key, c.modifiers);
        const QColor col = t.triangle.color();
        EXPECT_EQ(col.hsvHue(), c.hue) << c.name;
        EXPECT_EQ(col.hsvSaturation(), c.saturation) << c.name;
        EXPECT_EQ(col.value(), c.value) << c.name;
    }
}

TEST(ColorTriangle, MouseInTheRingTurnsTheHueAndInTheTriangleChoosesTheColour)
{
    TSizedTriangle t;
    t.triangle.setColor(QColor::fromHsv(0, 255, 255));
    QSignalSpy spy(&t.triangle, &QtColorTriangle::colorChanged);

    Press(t.triangle, {5, 50}); // left on the ring: hue 270
    EXPECT_EQ(t.triangle.currentHue(), 270);
    EXPECT_EQ(spy.count(), 2) << "the press emits, and again for the new hue";
    Move(t.triangle, {5, 50});
    EXPECT_EQ(spy.count(), 2) << "a move that keeps the hue emits nothing";
    // Ends the drag in the ring before the next press begins one in the triangle.
    QTest::mouseRelease(&t.triangle, Qt::LeftButton, {}, {5, 50});

    spy.clear();
    // A tenth of the way from the black corner to the centre, so it is sure to lie inside the
    // triangle. Rounding to whole pixels shifts it a little, hence only an upper bound on the
    // value.
    const QPointF nearBlack = t.triangle.blackCorner() + (QPointF(50, 50) - t.triangle.blackCorner()) * 0.1;
    Press(t.triangle, nearBlack.toPoint());
    ASSERT_EQ(spy.count(), 1);
    EXPECT_LE(t.triangle.color().value(), 30) << "near the black corner";

    // Far outside the triangle but inside the ring: the selector goes onto the triangle's edge.
    spy.clear();
    t.triangle.setColor(QColor::fromHsv(0, 255, 255));
    // With the hue corner at the top, the black-white edge lies at y = 50 + 40 / 2 = 70. The point
    // is 15 pixels below it, but only 35 from the centre, so it is short of the ring at 40.
    Press(t.triangle, {50, 85});
    const QPointF s = t.triangle.selectorPosition();
    EXPECT_NEAR(s.y(), t.triangle.blackCorner().y(), 1.0) << "on the black-white edge";
}

TEST(ColorTriangleDialog, GetColorReportsChangesAndRestoresOnCancel)
{
    QColor color = QColor::fromHsv(10, 100, 100);
    // Accepting isn't enough for true; the colour must differ from the one passed in.
    WhenModal([](TColorTriangleDialog& d) { d.accept(); });
    EXPECT_FALSE(TColorTriangleDialog::GetColor(nullptr, color)) << "accepted unchanged";
    WhenModal([](TColorTriangleDialog& d) {
        EXPECT_EQ(d.focusWidget(), d.m_buttonBox->button(QDialogButtonBox::Ok));
        d.m_colorTriangle->setColor(QColor::fromHsv(200, 100, 100));
        d.accept();
    });
    EXPECT_TRUE(TColorTriangleDialog::GetColor(nullptr, color));
    EXPECT_EQ(color.hsvHue(), 200);

    QList<QColor> seen;
    // The accepted call before has written hue 200 into `color`, so that is what a cancel must
    // bring back.
    const QColor start = color;
    WhenModal([](TColorTriangleDialog& d) {
        d.m_colorTriangle->setColor(QColor::fromHsv(50, 100, 100));
        d.reject();
    });
    EXPECT_FALSE(TColorTriangleDialog::GetColor(nullptr, color, [&](const QColor& c) { seen.append(c); }));
    EXPECT_EQ(color, start);
    // The callback sees the start colour first, then the change while the dialog is open, and on
    // cancel the start colour again, so a live preview ends where it began.
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0], start);
    EXPECT_EQ(seen[1].hsvHue(), 50);
    EXPECT_EQ(seen[2], start);
}
