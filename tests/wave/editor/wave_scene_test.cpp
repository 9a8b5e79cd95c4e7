/*
 * Checks the waveform drawing chain from stored samples to painted pixels. sox writes small tone
 * files into a scratch folder and reads them back as floats, which serve as the reference for what
 * the code makes of the same file. Photo tests call buildWavePhoto and compare its columns of
 * extremes, scaled by 2048, with that reference or with an earlier build. Painter tests hand a
 * zoning, a photo and a style to paintWaveChannels and look at the level or pixels that result.
 * Scene tests put a TWaveScene in a shown window, then question its zones, ranges, cache and
 * pictures. Running them needs the sox program.
 */
#include "audio/files/objects/audio_file.h"
#include "audio/files/peaks/peak_builder.h"
#include "audio/files/peaks/peak_file_scheduler.h"
#include "qtx/style/theme/color_theme.h"
#include "qtx/style/theme/theme_id.h"
#include "qtx/style/wave/wave_style.h"
#include "support/environment.h"
#include "support/pictures.h"
#include "support/tools.h"
#include "wave/document/wave.h"
#include "wave/document/wave_marker_operations.h"
#include "wave/editor/wave_painter.h"
#include "wave/editor/wave_photo.h"
#include "wave/editor/wave_scene.h"
#include "wave/editor/wave_scene_cache.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A tone file made by sox: each channel a different wave, so that a swapped channel shows.
QString MakeTone(const TScratchFolder& folder, const QString& name, int channels, double seconds, int rate = 8000)
{
    // Both tables hold six entries, so channels may be at most 6. From the fifth channel on the
    // shapes repeat and just the frequencies differ.
    static const char* const kinds[] = {"sine", "sawtooth", "square", "triangle", "sine", "sawtooth"};
    static const char* const tones[] = {"440", "97", "211", "53", "1300", "31"};
    // -D turns off dither, so the 16-bit samples come out the same on each run. -n stands in for
    // an input file because synth makes the sound itself.
    QStringList arguments{"-D",
                          "-n",
                          "-r",
                          QString::number(rate),
                          "-c",
                          QString::number(channels),
                          "-b",
                          "16",
                          folder.Path(name),
                          "synth",
                          QString::number(seconds)};
    // synth takes one shape and frequency pair per channel, in channel order: for two channels
    // this adds sine 440 sawtooth 97.
    for (int c = 0; c < channels; ++c)
        arguments << kinds[c] << tones[c];
    arguments << "vol"
              << "0.8";
    const TToolResult made = RunTool("sox", arguments);
    EXPECT_EQ(made.exitCode, 0) << made.errors.data();
    return folder.Path(name);
}

// Channel `channel` (1-based) as sox reads it.
std::vector<float> SoxChannel(const QString& path, int channel)
{
    // Raw 32-bit floats go to standard output without a header, and remix with a single number
    // keeps just that channel, so the bytes are one channel's samples in order.
    const TToolResult result = RunTool("sox", {"-D", path, "-t", "f32", "-", "remix", QString::number(channel)});
    EXPECT_EQ(result.exitCode, 0) << result.errors.data();
    // Counts whole floats; empty output from a failed run gives an empty vector.
    std::vector<float> values(size_t(result.output.size()) / sizeof(float));
    std::memcpy(values.data(), result.output.constData(), values.size() * sizeof(float));
    return values;
}

TRef<TWave> Open(const QString& path)
{
    return TWave::OpenAudioFile(TFileName(path), 0, nullptr, false);
}

// One half-precision step around a value × 2048.
float HalfTolerance(float value)
{
    // Half precision keeps 11 significant bits, so its step is at most 1/1024 of the value. A
    // sample of 0.8 is stored near 1638 and may be off by 1.6. Below a magnitude of 0.25 the floor
    // of 0.5 takes over: 0.1 would otherwise get 0.2.
    return std::max(0.5f, std::abs(value) * 2048 / 1024);
}

} // namespace

// Works out each column's lowest and highest sample from the sox floats and expects the photo to
// hold the same pair. The second channel is compared, whose wave differs from the first, so mixed
// up channels fail.
TEST(WavePhoto, ColumnsHoldTheExtremesOfTheirSamples)
{
    const TScratchFolder folder;
    const QString path = MakeTone(folder, "stereo.wav", 2, 0.5);
    const TRef<TWave> wave = Open(path);
    const std::vector<float> right = SoxChannel(path, 2);
    struct TCase {
        int64_t samplesPerPixel;
        int64_t first;
    };
    // The file has 4000 samples, so at 100 samples per pixel it fills 40 columns and at 4000 just
    // one. The start 1001 is the one that does not lie on a column boundary. A new photo per case
    // keeps columns of an earlier zoom from being reused.
    for (const TCase& c : {TCase{100, 0}, TCase{9, 333}, TCase{8, 1001}, TCase{1, 50}, TCase{4000, 0}}) {
        TWavePhoto photo(0);
        const TWaveZoom zoom = TWaveZoom::OfFactor(double(c.samplesPerPixel), 1.0);
        TPhotoColumns columns;
        int capacity = 0;
        ASSERT_EQ(buildWavePhoto(photo, *wave, 2, zoom, c.first, c.first + 300 * c.samplesPerPixel, columns, capacity),
                  kPhotoReady);
        ASSERT_EQ(columns.size(), 2);
        // Columns lie on a grid counted from sample 0, not from the first sample asked for. With 8
        // samples per pixel and a start of 1001, column 0 begins at 1001 - 1 = 1000.
        const int64_t start = c.first - c.first % c.samplesPerPixel;
        for (int column = 0; column < 300; ++column) {
            const int64_t from = start + column * c.samplesPerPixel;
            // Beyond the end the range would be empty, and minmax_element would return end
            // iterators that must not be dereferenced.
            if (from >= int64_t(right.size()))
                break;
            // The last column may be cut short by the end of the file, and its extremes then come
            // from the samples that are left.
            const int64_t to = std::min<int64_t>(from + c.samplesPerPixel, int64_t(right.size()));
            const auto [low, high] = std::minmax_element(right.begin() + from, right.begin() + to);
            const TPeakPair pair = ReadPeakColumn(columns[1][column]);
            ASSERT_NEAR(pair.max, *high * 2048, HalfTolerance(*high)) << "column " << column;
            ASSERT_NEAR(pair.min, *low * 2048, HalfTolerance(*low)) << "column " << column;
        }
    }
}

// With more than one pixel per sample, a column carries the sample's value in max and 0 in min, so
// the pair is no longer a range of extremes.
TEST(WavePhoto, SingleSampleZoomRepeatsEachSampleAndTheEndIsSilent)
{
    const TScratchFolder folder;
    const QString path = MakeTone(folder, "mono.wav", 1, 0.1);
    const TRef<TWave> wave = Open(path);
    const std::vector<float> samples = SoxChannel(path, 1);
    TWavePhoto photo(0);
    const TWaveZoom zoom = TWaveZoom::OfFactor(1.0 / 12, 1.0);
    ASSERT_EQ(zoom.pixelsPerSample, 12);
    TPhotoColumns columns;
    int capacity = 0;
    // Starts 20 samples before the end and asks for 40. The file has 800 samples, so columns 0 to
    // 239 show samples 780 to 799, and columns 240 to 479 lie behind the end and must read as 0.
    const int64_t first = int64_t(samples.size()) - 20;
    buildWavePhoto(photo, *wave, 1, zoom, first, first + 40, columns, capacity);
    for (int i = 0; i < 40 * 12; ++i) {
        // Integer division gives twelve neighbouring columns the same sample: columns 0 to 11 show
        // first, and column 12 starts first + 1.
        const int64_t sample = first + i / 12;
        const TPeakPair pair = ReadPeakColumn(columns[0][i]);
        const float expected = sample < int64_t(samples.size()) ? samples[size_t(sample)] : 0.0f;
        ASSERT_NEAR(pair.max, expected * 2048, HalfTolerance(expected)) << "column " << i;
        ASSERT_EQ(pair.min, 0.0f);
    }
}

// The photo keeps its columns between calls, and computedColumns tells how many the latest call
// had to work out. The same photo object must therefore serve all three builds.
TEST(WavePhoto, RepaintingTheSameRangeComputesNothingAndScrollingOnlyTheNewColumns)
{
    const TScratchFolder folder;
    const TRef<TWave> wave = Open(MakeTone(folder, "stereo.wav", 2, 2.0));
    TWavePhoto photo(0);
    const TWaveZoom zoom = TWaveZoom::OfFactor(20, 1.0);
    TPhotoColumns columns;
    int capacity = 0;
    // The last sample is inclusive. Ending at 9999 gives exactly 500 columns of 20 samples, where
    // 10000 would touch a 501st.
    buildWavePhoto(photo, *wave, 2, zoom, 0, 20 * 500 - 1, columns, capacity);
    EXPECT_EQ(photo.computedColumns, 500);
    buildWavePhoto(photo, *wave, 2, zoom, 0, 20 * 500 - 1, columns, capacity);
    EXPECT_EQ(photo.computedColumns, 0);
    // Copied before the next build, which fills columns anew. These are the 490 columns that
    // remain in view after the scroll.
    const std::vector<TPeakColumn> before(columns[0] + 10, columns[0] + 500);
    // A shift of 200 samples is 10 columns at 20 samples each, a whole number, so the old columns
    // 10 to 499 reappear unchanged as 0 to 489 and 10 new ones follow.
    buildWavePhoto(photo, *wave, 2, zoom, 200, 200 + 20 * 500 - 1, columns, capacity);
    EXPECT_EQ(photo.computedColumns, 10);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), columns[0]));
}

// One sample per pixel makes each column a single sample, so the expected value can be computed
// directly from the left and right floats.
TEST(WavePhoto, MidSideShowsHalfTheSumAndHalfTheDifference)
{
    const TScratchFolder folder;
    const QString path = MakeTone(folder, "stereo.wav", 2, 0.1);
    const TRef<TWave> wave = Open(path);
    const std::vector<float> left = SoxChannel(path, 1), right = SoxChannel(path, 2);
    TWavePhoto photo(0);
    TPhotoColumns columns;
    int capacity = 0;
    // Setting 0x10000 beside the channel count of 2 replaces left and right: row 0 then holds the
    // mid signal and row 1 the side signal.
    buildWavePhoto(photo, *wave, 2 | 0x10000, TWaveZoom::OfFactor(1, 1.0), 0, 99, columns, capacity);
    for (int i = 0; i < 100; ++i) {
        const float mid = (left[size_t(i)] + right[size_t(i)]) * 0.5f;
        const float side = (left[size_t(i)] - right[size_t(i)]) * 0.5f;
        ASSERT_NEAR(ReadPeakColumn(columns[0][i]).max, mid * 2048, HalfTolerance(mid));
        ASSERT_NEAR(ReadPeakColumn(columns[1][i]).max, side * 2048, HalfTolerance(side));
    }
}

// Paints the same wave at two zooms with one request, so the second result also shows that the
// painter overwrites the level left by the first.
TEST(WavePainter, MeasuresTheVisiblePeakAtSampleZoomOnly)
{
    const TScratchFolder folder;
    const QString path = MakeTone(folder, "mono.wav", 1, 0.1);
    const TRef<TWave> wave = Open(path);
    const std::vector<float> samples = SoxChannel(path, 1);
    TWaveZoning zoning;
    zoning.layoutId = int(EChannelLayout::Mono);
    zoning.right = 200;
    zoning.bottom = 200;
    zoning.layoutChannels(makeChannelFlags(1), 5);
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    TWavePhoto photo(0);
    // No absolute peak can be -1, so the start value would show if the painter wrote nothing.
    float level = -1;
    TWavePaintRequest request;
    request.painter = &painter;
    request.zoning = &zoning;
    request.wave = wave.get();
    request.photo = &photo;
    request.style = &GetWaveStyle(0, 0);
    request.channelMask = 1;
    request.levelOutput = &level;
    request.zoom = TWaveZoom::OfFactor(1, 1.0);
    request.firstSample = 0;
    // Inclusive, so 0 to 199 are 200 samples for the 200 pixels of the zoning.
    request.lastSample = 199;
    paintWaveChannels(request);
    // Compares by magnitude, because the deepest negative sample may be the peak.
    const float expected = *std::max_element(samples.begin(), samples.begin() + 200,
                                             [](float a, float b) { return std::abs(a) < std::abs(b); });
    // The half height is multiplied in and divided out again, so the level is expected in sample
    // units and not in pixels.
    EXPECT_NEAR(level, std::abs(expected) * (zoning.areas[0].innerHeight / 2) / (zoning.areas[0].innerHeight / 2),
                0.01);
    // With 50 samples per pixel a column is a summary of many samples, and the painter is expected
    // to report 0 in place of a peak.
    request.zoom = TWaveZoom::OfFactor(50, 1.0);
    request.lastSample = 50 * 200 - 1;
    paintWaveChannels(request);
    EXPECT_EQ(level, 0.0f);
}

// The image has a pixel ratio of 2, so its 20 device pixels are 10 logical ones, and the clip of 8
// logical pixels ends at device column 15.
TEST(WavePainter, FillsVerticalLinesInDevicePixels)
{
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    image.setDevicePixelRatio(2.0);
    // The first number is a column in device pixels, while the rows are logical and get doubled:
    // the first line runs from 1 to 4 and colours device rows 2 to 8. The column 30 lies outside
    // the clip on purpose.
    const TVerticalLine lines[] = {{3, 1, 0, 4}, {5, 2, 0, 2}, {30, 0, 0, 9}};
    fillVerticalLines(image, QRect(0, 0, 8, 8), lines, 3, Qt::red, -1);
    EXPECT_EQ(image.pixelColor(3, 2), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(3, 8), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(3, 9), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(5, 4), QColor(Qt::red));  // one pixel, drawn with a negative skip
    EXPECT_EQ(image.pixelColor(15, 0), QColor(Qt::red)); // clamped to the clip's right edge
    image.fill(Qt::black);
    // Passes just the second line, which begins and ends on the same row. With a last argument of
    // 0 such a line is left out, where -1 above drew it.
    fillVerticalLines(image, QRect(0, 0, 8, 8), lines + 1, 1, Qt::red, 0);
    EXPECT_EQ(image.pixelColor(5, 4), QColor(Qt::black));
}

// Holds a wave and the scene that shows it. A test calls Show before it touches either, since both
// start out null.
class WaveSceneTest : public testing::Test {
protected:
    // May be called again within a test, and then replaces the wave and the scene. It returns void
    // because the ASSERT macros need that.
    void Show(const QString& path, QSize size = {700, 320})
    {
        wave = Open(path);
        scene = std::make_unique<TWaveScene>(nullptr);
        // The size is set before the zoom is chosen, which is worked out for the same width.
        scene->resize(size);
        scene->SetWave(*wave, false, nullptr);
        scene->InitialZoom(size.width());
        scene->show();
        // Waits until the window system has really shown the window, so that the tests work with a
        // laid out scene.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(scene.get()));
    }

    // Members are destroyed in reverse order: the scene goes first, then the wave, and the folder
    // with the sound file last.
    TScratchFolder folder;
    TRef<TWave> wave;
    std::unique_ptr<TWaveScene> scene;
};

// Asks for the zone at chosen points, going from outside the widget through the ruler rows and the
// channels to the edges of a selection. The points are taken from the zoning, so a change of
// heights does not break them.
TEST_F(WaveSceneTest, HitTestAnswersTheZones)
{
    Show(MakeTone(folder, "stereo.wav", 2, 4.0));
    const TWaveZoning& z = scene->Zoning();
    ASSERT_EQ(z.AreaCount(), 2);
    // The marker line lies above the time ruler line, so it exists only when the ruler is higher
    // than that one line.
    ASSERT_GT(z.rulerHeight, z.rulerLineHeight);
    EXPECT_EQ(scene->hitTest({-1, 50}).kind, TWaveSceneHit::kLeftOutside);
    // The scene is 700 pixels wide, so 699 is its last column and 700 is already outside.
    EXPECT_EQ(scene->hitTest({700, 50}).kind, TWaveSceneHit::kRightOutside);
    EXPECT_EQ(scene->hitTest({100, z.top - 1}).kind, TWaveSceneHit::kTimeRulerLine);
    EXPECT_EQ(scene->hitTest({100, z.top - z.rulerHeight}).kind, TWaveSceneHit::kMarkerLine);

    // Two pixels from the outer edge of the stereo pair the mouse cursor differs between the upper
    // and the lower channel, which the comparison of cursors below relies on.
    const TWaveSceneHit upperLeft = scene->hitTest({100, z.areas[0].innerTop + 2});
    EXPECT_EQ(upperLeft.kind, 9u);
    EXPECT_EQ(upperLeft.channel, 0);
    EXPECT_EQ(upperLeft.GroupSize(), 2);
    const TWaveSceneHit lowerRight = scene->hitTest({100, z.areas[1].innerBottom - 2});
    EXPECT_EQ(lowerRight.kind, 6u);
    EXPECT_EQ(lowerRight.channel, 1);
    EXPECT_NE(upperLeft.cursor, lowerRight.cursor);
    EXPECT_EQ(scene->hitTest({100, z.areas[0].innerBottom}).kind, 5u);

    // A selection three pixels wide: its start edge is tested first and covers x 95 to 104.
    const TWaveMapping mapping = scene->Mapping();
    const frame_t start = mapping.FrameAt(100);
    // The end is inclusive, hence the - 1. The mask with all bits set selects all channels.
    wave->SetSelectedRange(start, start + 3 * mapping.zoom.wholeSamplesPerPixel - 1, ~uint64_t(0), false);
    const int y = z.areas[0].middleY;
    // The mask 0x7f0 keeps the selection bits and drops the lowest four, where the values 9, 6 and
    // 5 checked above lie.
    EXPECT_EQ(scene->hitTest({103, y}).kind & 0x7f0, TWaveSceneHit::kSelectionStart);
    EXPECT_EQ(scene->hitTest({94, y}).kind & 0x7f0, 0u);
    const frame_t wideEnd = mapping.FrameAt(300);
    wave->SetSelectedRange(start, wideEnd, ~uint64_t(0), false);
    // x 200 is a hundred pixels from either edge of the wide selection, too far for an edge zone
    // to claim it.
    EXPECT_EQ(scene->hitTest({200, y}).kind & 0x7f0, TWaveSceneHit::kInsideSelection);
    EXPECT_EQ(scene->hitTest({mapping.XOfFrameEnd(wideEnd) + 2, y}).kind & 0x7f0, TWaveSceneHit::kSelectionEnd);
}

// Goes from a row to a level and back, and demands the very same row. The second channel is used
// so that its offset from the top takes part.
TEST_F(WaveSceneTest, LevelsAndYAreInverses)
{
    Show(MakeTone(folder, "stereo.wav", 2, 1.0));
    for (int y = scene->Zoning().areas[1].innerTop; y < scene->Zoning().areas[1].innerBottom; y += 7)
        EXPECT_EQ(scene->YOfLevel(1, scene->LevelAtY(1, y)), y);
    EXPECT_NEAR(scene->LevelAtY(0, scene->Zoning().areas[0].middleY), 0.0, 1e-9);
}

// The same call folds and unfolds, depending on the state it finds.
TEST_F(WaveSceneTest, FoldingAGroupFoldsAndUnfoldsIt)
{
    Show(MakeTone(folder, "surround.wav", 6, 1.0));
    // Attached after Show, so the layout made during setup is not counted and two calls give two
    // signals.
    QSignalSpy zonings(scene.get(), &TWaveScene::signalNewZoning);
    scene->FoldChannelGroup(0, 3, 1);
    EXPECT_EQ(scene->ChannelFlags()[0] & kChannelFolded, kChannelFolded);
    EXPECT_EQ(scene->Zoning().areas[0].height, 20);
    scene->FoldChannelGroup(0, 3, 1);
    EXPECT_EQ(scene->ChannelFlags()[0] & kChannelFolded, 0);
    EXPECT_EQ(zonings.count(), 2);
}

// The first check allows 2 %: 80000 samples, give or take 1600.
TEST_F(WaveSceneTest, TheVisibleRangeIsCentredAndAnnouncedOnce)
{
    Show(MakeTone(folder, "mono.wav", 1, 60.0, 8000));
    // Ten seconds of a minute.
    EXPECT_NEAR(double(scene->LastVisible() - scene->FirstVisible() + 1), 10 * 8000.0, 10 * 8000.0 * 0.02);
    QSignalSpy ranges(scene.get(), &TWaveScene::signalNewVisibleRange);
    const frame_t range[2] = {5000, 5099};
    scene->SetVisibleRange(range, true);
    // The repeated call finds the range already in place and must stay silent, so the count
    // remains 1.
    scene->SetVisibleRange(range, true);
    EXPECT_EQ(ranges.count(), 1);
    // The shown range may be wider than the 100 samples asked for, but it has to contain them.
    EXPECT_LE(scene->FirstVisible(), 5000);
    EXPECT_GE(scene->LastVisible(), 5099);
    // The file has 480000 samples, so this range lies far behind it and the scene has to pull the
    // view back below its length limit.
    const frame_t beyond[2] = {10'000'000, 10'100'000};
    scene->SetVisibleRange(beyond, false);
    EXPECT_LT(scene->LastVisible(), scene->LengthLimit());
}

// CacheRenders counts how often the waveform picture is drawn anew. Edit cursor and play position
// are laid over the stored picture, while a selection changes the picture itself.
TEST_F(WaveSceneTest, MovingTheCursorRepaintsFromTheCache)
{
    Show(MakeTone(folder, "stereo.wav", 2, 4.0));
    // The first grab fills the cache, so the count taken next is the base for the comparisons.
    scene->grab();
    const int64_t renders = scene->CacheRenders();
    ASSERT_GT(renders, 0);
    for (int step = 1; step <= 5; ++step) {
        wave->SetCursorPosition(step * 1000, 1);
        scene->SetPlayPosition(step * 800, 1, false);
        scene->grab();
    }
    EXPECT_EQ(scene->CacheRenders(), renders);
    wave->SetSelectedRange(100, 5000, ~uint64_t(0), false);
    scene->grab();
    // Exactly one more: the new selection makes the stored picture stale once.
    EXPECT_EQ(scene->CacheRenders(), renders + 1);
}

// The name of the marker is cut to 50 characters, and its position is the sample under the drop
// point.
TEST_F(WaveSceneTest, ADroppedTextBecomesAMarker)
{
    Show(MakeTone(folder, "mono.wav", 1, 1.0));
    QMimeData data;
    data.setText(QString(120, 'x'));
    // A drag has to be accepted on entering before a drop may follow, so both events are sent in
    // the order Qt would send them.
    QDragEnterEvent enter({200, 100}, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(scene.get(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop({200, 100}, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(scene.get(), &drop);
    // Ends the test when no marker was made, because begin() is dereferenced next.
    ASSERT_EQ(wave->GetMarkers().Count(), 1);
    EXPECT_EQ((*wave->GetMarkers().begin())->Name(), QString(50, 'x'));
    EXPECT_EQ((*wave->GetMarkers().begin())->Position(), scene->Mapping().FrameAt(200));
}

// Saves pictures to be looked at. The checks ask only that a picture exists and that the two zooms
// differ; nothing is compared with a stored reference.
TEST_F(WaveSceneTest, PicturesOfMonoStereoAndSurroundInBothThemes)
{
    for (const int theme : {kLightTheme, kDarkTheme}) {
        // The theme is switched before the scene is built, and in this order: the new id first,
        // then the colours, then the wave styles.
        SetCurrentThemeId(theme);
        GetColorTheme().Reload();
        RefreshWaveStyles();
        for (const int channels : {1, 2, 6}) {
            Show(MakeTone(folder, QString("tone%1.wav").arg(channels), channels, 3.0, 44100), {900, 420});
            // Selection, cursor and marker sit at separate places within the 132300 samples, so
            // they do not cover each other in the picture.
            wave->SetSelectedRange(30000, 60000, ~uint64_t(0), false);
            wave->SetCursorPosition(20000, 1);
            AddWaveMarker(*wave, 80000, EMarkerType::kGeneric, nullptr, "Chorus", {});
            const QString name =
                QString("wave_scene_%1ch_%2").arg(channels).arg(theme == kDarkTheme ? "dark" : "light");
            const QImage overview = SavePicture(*scene, name + "_overview");
            EXPECT_FALSE(overview.isNull());
            // A factor of 1/16 means 16 pixels per sample, so the 900 pixels show about 56
            // samples.
            scene->SetZoomFactor(30000 + 20, 0, false, 1.0 / 16);
            const QImage zoomed = SavePicture(*scene, name + "_samples");
            EXPECT_NE(overview, zoomed);
        }
    }
}

// Finds the marker's symbol by probing, opens its context menu there and chooses Delete by
// keyboard.
TEST_F(WaveSceneTest, TheMenuOfAMarkerDeletesIt)
{
    Show(MakeTone(folder, "mono.wav", 1, 1.0));
    AddWaveMarker(*wave, scene->Mapping().FrameAt(300), EMarkerType::kGeneric, nullptr, "Verse", {});
    scene->grab();
    // A negative x means not found yet; it also ends the outer loop once the inner one has set a
    // point.
    QPoint symbol(-1, -1);
    for (int y = 0; y < scene->Zoning().top && symbol.x() < 0; ++y)
        for (int x = 295; x < 310; ++x)
            if (scene->hitTest({x, y}).kind == TWaveSceneHit::kMarkerSymbol) {
                symbol = {x, y};
                break;
            }
    ASSERT_GE(symbol.x(), 0);
    EXPECT_EQ(scene->hitTest(symbol).marker->Name(), QString("Verse"));
    QStringList texts;
    // Queued before the menu opens, because sendEvent returns only after the menu has closed. The
    // timer fires inside the menu's own event loop. Capturing texts by reference works since the
    // test is still waiting in that call.
    QTimer::singleShot(0, [&texts] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(popup);
        QAction* remove = nullptr;
        for (QAction* action : popup->actions()) {
            // The menu gives its entries mnemonics.
            texts << action->text().remove('&');
            if (texts.back() == "Delete")
                remove = action;
        }
        // Return triggers the active entry and closes the menu, which lets the waiting sendEvent
        // go on.
        popup->setActiveAction(remove);
        QTest::keyClick(popup, Qt::Key_Return);
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, symbol, scene->mapToGlobal(symbol));
    QApplication::sendEvent(scene.get(), &event);
    EXPECT_TRUE(texts.contains("Delete"));
    EXPECT_TRUE(texts.contains("Rename..."));
    EXPECT_EQ(wave->GetMarkers().Count(), 0);
}

// Paints a square wave in plain colours and checks pixels just inside and just outside the
// expected peak lines.
TEST(WavePainter, PeakLinesSpanTheColumnsExtremesAtOverview)
{
    const TScratchFolder folder;
    const QString path = folder.Path("square.wav");
    ASSERT_EQ(RunTool("sox", {"-D", "-n", "-r", "8000", "-c", "1", "-b", "16", path, "synth", "10", "square", "50",
                              "vol", "0.5"})
                  .exitCode,
              0);
    const TRef<TWave> wave = Open(path);
    TWaveZoning zoning;
    zoning.layoutId = int(EChannelLayout::Mono);
    zoning.right = 200;
    zoning.bottom = 200;
    zoning.layoutChannels(makeChannelFlags(1), 5);
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    TWavePhoto photo(0);
    TWaveStyle style;
    // With red waves on a white ground and the remaining two colours transparent, one pixel tells
    // whether a peak line covers it.
    for (TWaveChannelColors& channel : style.channels) {
        channel.bac = channel.bab = {QColor(Qt::white), QColor(Qt::white), QColor(Qt::white)};
        channel.wav = channel.wao = {QColor(Qt::red), QColor(Qt::red), QColor(Qt::red)};
        channel.cax = channel.chx = Qt::transparent;
    }
    TWavePaintRequest request;
    request.painter = &painter;
    request.targetImage = &image;
    request.zoning = &zoning;
    request.wave = wave.get();
    request.photo = &photo;
    request.style = &style;
    request.channelMask = 1;
    // A period is 8000 / 50 = 160 samples, so 400 samples hold 2.5 of them and each column meets
    // both levels. 200 such columns cover the 80000 samples of the file.
    request.zoom = TWaveZoom::OfFactor(400, 1.0); // each column holds whole periods
    request.firstSample = 0;
    request.lastSample = 400 * 200 - 1;
    request.endLine = false;
    paintWaveChannels(request);
    // Painting has to be finished before the image is read.
    painter.end();
    const TChannelArea& area = zoning.areas[0];
    const std::vector<float> samples = SoxChannel(path, 1);
    const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
    // A level becomes a row by scaling it with half the inner height and counting up from the
    // middle. With an inner height of 180, a level of 0.5 lies 45 rows above it; the low level is
    // negative and so ends up below.
    const int top = area.middleY - int(*high * (area.innerHeight / 2));
    const int bottom = area.middleY - int(*low * (area.innerHeight / 2));
    for (int x : {10, 100, 190}) {
        // One pixel inside and three outside leave room for rounding in the conversion.
        EXPECT_EQ(image.pixelColor(x, top + 1), QColor(Qt::red)) << x;
        EXPECT_EQ(image.pixelColor(x, bottom - 1), QColor(Qt::red)) << x;
        EXPECT_EQ(image.pixelColor(x, top - 3), QColor(Qt::white)) << x;
        EXPECT_EQ(image.pixelColor(x, bottom + 3), QColor(Qt::white)) << x;
    }
}

// Set up by hand and not with Show, because SetWave gets true here, which makes the scene an
// overview.
TEST_F(WaveSceneTest, TheOverviewFramesTheMainViewsRange)
{
    wave = Open(MakeTone(folder, "stereo.wav", 2, 6.0, 44100));
    scene = std::make_unique<TWaveScene>(nullptr);
    scene->resize(700, 200);
    scene->SetWave(*wave, true, nullptr);
    scene->InitialZoom(700);
    scene->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(scene.get()));
    ASSERT_TRUE(scene->IsOverview());
    // Changes a copy of the current state, so the fields not named here keep their values.
    TWaveSceneHostState state = scene->HostState();
    const TWaveMapping mapping = scene->Mapping();
    state.otherFirst = mapping.FrameAt(200);
    state.otherLast = mapping.FrameAt(300);
    scene->SetHostState(state);
    const int y = scene->Zoning().top - 1;
    EXPECT_EQ(scene->hitTest({150, y}).kind & 0xe000, 0u);
    // The range covers x 200 to 300. Two pixels outside an edge still grab that edge, while 150 is
    // outside the frame and has none of the 0xe000 bits.
    EXPECT_EQ(scene->hitTest({198, y}).kind & 0xe000, TWaveSceneHit::kRangeIndicatorLeft);
    EXPECT_EQ(scene->hitTest({250, y}).kind & 0xe000, TWaveSceneHit::kRangeIndicatorInside);
    EXPECT_EQ(scene->hitTest({302, y}).kind & 0xe000, TWaveSceneHit::kRangeIndicatorRight);
    const QImage picture = SavePicture(*scene, "wave_scene_overview");
    EXPECT_NE(picture.pixelColor(250, y), picture.pixelColor(150, y));
}

// Reads one pixel on the cursor line in three states: active, inactive, and inactive with a range
// being dragged. The last has to match the first.
TEST_F(WaveSceneTest, AnInactiveWindowShowsItsCursorOnlyWhileARangeIsDragged)
{
    Show(MakeTone(folder, "mono.wav", 1, 2.0));
    const frame_t cursor = scene->Mapping().FrameAt(250);
    wave->SetCursorPosition(cursor, 1);
    // Converted back from the sample, so the pixel tested is the one where the scene places the
    // cursor.
    const int x = scene->Mapping().XOfFrame(cursor);
    const int y = scene->Zoning().top + 3;
    const QColor active = scene->grab().toImage().pixelColor(x, y);
    TWaveSceneHostState state = scene->HostState();
    state.windowActive = false;
    scene->SetHostState(state);
    const QColor inactive = scene->grab().toImage().pixelColor(x, y);
    EXPECT_NE(active, inactive);
    scene->SetRangeSelectionRunning(true);
    EXPECT_EQ(scene->grab().toImage().pixelColor(x, y), active);
}

namespace {

// Gives the file the peaks of a constant signal in place of its own, so that a photo drawn from them shows.
void FakePeaks(TAudioFile& file, double value)
{
    const int channels = file.pattern.channels.count;
    TPeakBuilder builder(0, channels);
    builder.SetMemoryMode(0);
    const std::vector<double> constant(size_t(file.GetLength()), value);
    // All channels point to the same constant values, which the builder reads through one pointer
    // per channel.
    std::vector<const double*> columns(size_t(channels), constant.data());
    builder.AddSamples(columns.data(), 0, int(file.GetLength()));
    ASSERT_TRUE(builder.Finish(QDateTime()));
    TPeakFileSlot& slot = file.peakSlots[0];
    // The real peaks are released before the slot's fields are overwritten.
    ReleasePeakFileSlot(slot, false);
    slot.image = builder.TakeMemoryImage();
    // Points into the slot's own image, so it is set after the image has been moved in, and the
    // level table below is read relative to it.
    slot.data = slot.image.data();
    ReadPeakLevelTable(builder.Trailer(), slot.table, slot.data);
}

} // namespace

TEST(WavePhoto, WideColumnsComeFromThePeakFile)
{
    const TScratchFolder folder;
    const QString path = MakeTone(folder, "long.wav", 2, 3.0);
    const TRef<TWave> wave = Open(path);
    // Checked below, as an absent first source would give a null pointer.
    const std::shared_ptr<TAudioFile> file = wave->GetSourceFiles().value(0);
    ASSERT_TRUE(file);
    // In this mode the result is there when the call returns, so the peak file can be checked at
    // once.
    ASSERT_EQ(SchedulePeakFile(file, nullptr, 0, EPeakScheduleMode::Now), EPeakScheduleResult::Available);
    EXPECT_TRUE(QFile::exists(path + ".gpk"));

    // Columns on whole peak windows hold the true extremes; wider ones that end inside a window may reach into it.
    const std::vector<float> right = SoxChannel(path, 2);
    // reach is how many samples past either edge a column may take in, which is 0 when its edges
    // fall on peak windows of 256 samples.
    struct TCase {
        int64_t samplesPerPixel;
        int64_t first;
        int64_t reach;
    };
    // 2048 is 8 windows of 256, while 5000 is 19 windows and 136 samples, so its columns end
    // inside a window and may see up to 255 foreign samples.
    for (const TCase& c : {TCase{256, 0, 0}, TCase{2048, 4096, 0}, TCase{5000, 1000, 255}}) {
        TWavePhoto photo(0);
        TPhotoColumns columns;
        int capacity = 0;
        ASSERT_EQ(buildWavePhoto(photo, *wave, 2, TWaveZoom::OfFactor(double(c.samplesPerPixel), 1.0), c.first,
                                 c.first + 20 * c.samplesPerPixel, columns, capacity),
                  kPhotoReady);
        const int64_t start = c.first - c.first % c.samplesPerPixel;
        for (int column = 0; column < 20; ++column) {
            const int64_t from = start + column * c.samplesPerPixel;
            if (from >= int64_t(right.size()))
                break;
            const int64_t to = std::min<int64_t>(from + c.samplesPerPixel, int64_t(right.size()));
            const auto [low, high] = std::minmax_element(right.begin() + from, right.begin() + to);
            // The stored extreme must lie between that of the column's own samples and that of the
            // widened range. With a reach of 0 both are equal, and the check becomes exact but for
            // the rounding.
            const auto [wideLow, wideHigh] =
                std::minmax_element(right.begin() + std::max<int64_t>(0, from - c.reach),
                                    right.begin() + std::min<int64_t>(int64_t(right.size()), to + c.reach));
            const TPeakPair pair = ReadPeakColumn(columns[1][column]);
            ASSERT_GE(pair.max, *high * 2048 - HalfTolerance(*high)) << c.samplesPerPixel << " column " << column;
            ASSERT_LE(pair.max, *wideHigh * 2048 + HalfTolerance(*wideHigh)) << c.samplesPerPixel << " " << column;
            ASSERT_LE(pair.min, *low * 2048 + HalfTolerance(*low)) << c.samplesPerPixel << " column " << column;
            ASSERT_GE(pair.min, *wideLow * 2048 - HalfTolerance(*wideLow)) << c.samplesPerPixel << " " << column;
        }
    }

    // Drawn from the peaks, not from the samples: peaks of another signal show.
    FakePeaks(*file, 0.25);
    // A new photo, because a used one could answer from columns it had kept.
    TWavePhoto photo(0);
    TPhotoColumns columns;
    int capacity = 0;
    ASSERT_EQ(buildWavePhoto(photo, *wave, 2, TWaveZoom::OfFactor(1024, 1.0), 0, 10 * 1024, columns, capacity),
              kPhotoReady);
    // 0.25 * 2048 = 512 fits half precision exactly, so no tolerance is needed. The true sine in
    // this column would swing to both sides of 0, which max equal to min rules out.
    EXPECT_EQ(ReadPeakColumn(columns[0][3]).max, 0.25f * 2048);
    EXPECT_EQ(ReadPeakColumn(columns[0][3]).min, 0.25f * 2048);
    ReleasePeakFileSlot(file->peakSlots[0], false);
}
