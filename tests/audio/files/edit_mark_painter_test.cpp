#include "audio/files/marks/edit_mark_painter.h"

#include <QImage>
#include <QPainter>

namespace {

TEST(EditMarkPainter, DrawsTheMarksInViewWithALineThroughTheirLane)
{
    QImage image(200, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    // Two lanes, 10 frames a pixel from frame 1000 on: a mark at x 50 in the first lane, one at x 120 in the
    // second, and one far right of the view.
    const std::vector<TEditMarks> marks = {
        {{1500, EEditMarkKind::Start}, {90000, EEditMarkKind::End}},
        {{2200, EEditMarkKind::Index}},
    };
    TEditMarkDrawing drawing;
    drawing.area = image.rect();
    drawing.laneBottoms = {49, 99};
    drawing.scale = {10, 0};
    drawing.viewStart = 1000;
    drawing.markColour = Qt::blue;
    drawing.lineColour = QColor(255, 0, 0);
    QPainter painter(&image);
    DrawEditMarks(painter, marks, drawing);
    painter.end();

    const QRgb red = qRgb(255, 0, 0);
    EXPECT_EQ(image.pixel(50, 2), red) << "the line of the first lane";
    EXPECT_NE(image.pixel(50, 60), red) << "it stays in its lane";
    EXPECT_EQ(image.pixel(120, 52), red);
    EXPECT_NE(image.pixel(120, 40), red);
    int tinted = 0;
    for (int y = 36; y <= 48; ++y) {
        for (int x = 47; x < 60; ++x)
            tinted += qBlue(image.pixel(x, y)) > qRed(image.pixel(x, y)) + 50;
    }
    EXPECT_GT(tinted, 5) << "the pixmap of the start mark, in the mark colour";
    for (int x = 130; x < 200; ++x)
        ASSERT_EQ(image.pixel(x, 2), qRgb(255, 255, 255)) << x;
}

} // namespace
