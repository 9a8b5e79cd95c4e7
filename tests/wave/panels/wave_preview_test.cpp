/*
 * Drives the preview widget through its public calls, using one-second tones that sox writes into
 * a scratch folder. The tests resize the widget before attaching a file, then check the resulting
 * layout, image pixels or cursor positions. The tones are real files, so sox must be runnable.
 */
#include "support/environment.h"
#include "support/tools.h"
#include "wave/document/wave.h"
#include "wave/panels/wave_preview_widget.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

QString MakeTone(const TScratchFolder& folder, const QString& name, int channels)
{
    const QString path = folder.Path(name);
    const TToolResult made = RunTool("sox", {"-D", "-n", "-r", "8000", "-c", QString::number(channels), "-b", "16",
                                             path, "synth", "1", "sine", "440"});
    // ASSERT_EQ needs a void function, so a sox failure is only recorded here and the path is
    // still returned.
    EXPECT_EQ(made.exitCode, 0) << made.errors.data();
    return path;
}

/// Whether a column of the image has a drawn pixel between the rows; the image is transparent elsewhere.
bool HasInkInColumn(const QImage& image, int x, int top, int bottom)
{
    // Both end rows are included.
    for (int y = top; y <= bottom; ++y)
        if (image.pixelColor(x, y).alpha() != 0)
            return true;
    return false;
}

} // namespace

TEST(WavePreview, LanesAndRulerFollowTheHeight)
{
    const TScratchFolder folder;
    const QString stereo = MakeTone(folder, "stereo.wav", 2);
    const QString mono = MakeTone(folder, "mono.wav", 1);
    TWavePreviewWidget preview;
    struct TCase {
        const QString* path;
        int height;
        int lanes;
        bool ruler;
    };
    // Height decides both results: stereo falls back to one lane at 40, and the mono pair 44 and
    // 46 brackets the point where the ruler appears.
    for (const TCase& c : {TCase{&stereo, 60, 2, false}, TCase{&stereo, 100, 2, true}, TCase{&stereo, 40, 1, false},
                           TCase{&mono, 44, 1, false}, TCase{&mono, 46, 1, true}}) {
        preview.resize(400, c.height);
        preview.attachToWave(*c.path);
        ASSERT_TRUE(preview.Wave()) << c.path->toStdString();
        EXPECT_EQ(preview.Lanes().size(), c.lanes) << c.height;
        EXPECT_EQ(preview.RulerRect().isValid(), c.ruler) << c.height;
    }

    // A full-scale sine reaches 40 % of its lane each way, in every column that it covers.
    preview.resize(400, 100);
    preview.attachToWave(stereo);
    const QRect lane = preview.Lanes().first();
    // Any covered column would do: 8000 samples over about 400 pixels is some 20 per column, more
    // than the 18.2 samples of one 440 Hz period.
    const int x = lane.left() + 100;
    EXPECT_TRUE(HasInkInColumn(preview.Image(), x, lane.center().y() - lane.height() / 3, lane.center().y()));
    // A 40 % reach leaves a tenth of the lane blank at each edge, so a 40-pixel lane keeps four
    // clear rows, enough for the three probed.
    EXPECT_FALSE(HasInkInColumn(preview.Image(), x, lane.top(), lane.top() + 2));
}

TEST(WavePreview, FilesOfMoreThan64ChannelsAreNotShown)
{
    const TScratchFolder folder;
    TWavePreviewWidget preview;
    preview.resize(400, 60);
    // 65 is the smallest channel count past the limit.
    preview.attachToWave(MakeTone(folder, "wide.wav", 65));
    EXPECT_FALSE(preview.Wave());
    preview.attachToWave(folder.Path("missing.wav"));
    EXPECT_FALSE(preview.Wave());
}

TEST(WavePreview, AClickMovesThePlayCursorWithinTheWaveArea)
{
    const TScratchFolder folder;
    TWavePreviewWidget preview;
    preview.resize(403, 60);
    preview.attachToWave(MakeTone(folder, "tone.wav", 1));
    ASSERT_TRUE(preview.Wave());
    // Column 0 lies left of the wave area, so the press must report column 2; the release then
    // sets the play cursor and resets the hover position to -1.
    QTest::mousePress(&preview, Qt::LeftButton, {}, QPoint(0, 30));
    EXPECT_EQ(preview.HoverPosition(), preview.PositionOfColumn(2));
    QTest::mouseRelease(&preview, Qt::LeftButton, {}, QPoint(0, 30));
    EXPECT_EQ(preview.PlayCursor(), preview.PositionOfColumn(2)) << "clamped to the wave area";
    EXPECT_EQ(preview.HoverPosition(), -1);
    // Without this, a PositionOfColumn that returned a constant could satisfy the equalities
    // above.
    EXPECT_GT(preview.PositionOfColumn(200), preview.PositionOfColumn(100));
    preview.detach();
    EXPECT_FALSE(preview.Wave());
    EXPECT_TRUE(preview.Path().isEmpty());
}
