/*
 * Lays out knobs, a load bar and four time rulers in one window and saves its picture. The only
 * automatic check is that a picture came out, so a change in looks will not fail the test. The
 * ruler strip holds the scale and zoom that the painting function reads through pointers.
 */
#include "audio/widgets/knobs/film_strip_knob.h"
#include "audio/widgets/meters/processing_load_bar.h"
#include "audio/widgets/time/time_ruler_format.h"
#include "audio/widgets/time/time_ruler_painting.h"
#include "qtx/style/icons/skin_pixmaps.h"
#include "support/pictures.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

/// A strip that paints a time ruler of the given kind.
class TRulerStrip : public QWidget {
public:
    TRulerStrip(int unit, int format, int64_t samplesPerPixel) : m_zoom{.samplesPerPixel = samplesPerPixel}
    {
        m_scale.unit = unit;
        m_scale.formatFlags = format;
        // The rate turns samples into time: at 400 samples per pixel one second spans about 110
        // pixels.
        m_scale.timeBase.sampleRate = 44100;
        setFixedHeight(22);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The description only points to the scale and zoom, which are members and so outlive the
        // call.
        TTimeRulerDescription description;
        description.height = 18;
        description.scale = &m_scale;
        description.zoom = &m_zoom;
        PaintTimeRuler(description, painter, 1000, rect());
    }

private:
    TTimeRulerFormat m_scale;
    TRulerZoom m_zoom;
};

} // namespace

// The audio-aware widgets in the current theme, for a person to look at.
TEST(AudioWidgetsSheet, ShowsTheKnobsTheLoadBarAndTheRulers)
{
    QWidget sheet;
    auto* grid = new QGridLayout(&sheet);
    int row = 0;
    // Each call fills one row. The row number advances only with the widget, after the label has
    // used it. The grid gives both to the sheet, which deletes them when it goes out of scope.
    const auto add = [&](const QString& name, QWidget* widget) {
        grid->addWidget(new QLabel(name), row, 0);
        grid->addWidget(widget, row++, 1);
    };

    auto* knobs = new QWidget;
    auto* knobRow = new QHBoxLayout(knobs);
    // The first entry names the tuple type and the others follow it. The rows show a plain knob, a
    // bipolar one and a disabled one at the middle of the range.
    for (const auto& [value, bipolar, enabled] : {std::tuple{20, false, true}, {100, true, true}, {64, false, false}}) {
        auto* knob = new Sonarix::TKnob;
        knob->setRange(0, 128);
        knob->setValue(value);
        knob->bipolar = bipolar;
        knob->coronaColor = QColor(0x40, 0xa0, 0xff);
        knob->setEnabled(enabled);
        knob->setFixedSize(52, 52);
        knobRow->addWidget(knob);
    }
    add("Film-strip knobs", knobs);

    auto* load = new TAudioProcessingLoadBar;
    load->SetBackground(GetImagePixmap("controls/label/background_dark"), QMargins(4, 4, 4, 4));
    load->setFixedSize(106, 20);
    // The first value after idle counts for a tenth, so 7.0 shows a load of about 0.7, while the
    // span mark stops at 1.
    const double values[] = {7.0};
    load->UpdateFromValues(values, 1, 0);
    add("Processing load", load);

    add("Clock ruler", new TRulerStrip(TTimeRulerFormat::kUnitClock, TTimeRulerFormat::kClockWithUnits, 400));
    // At 100 samples per pixel a second takes 441 pixels, which gives this ruler a finer view than
    // the others.
    add("Timecode ruler", new TRulerStrip(TTimeRulerFormat::kUnitTimecode, TTimeRulerFormat::kTimecodeWithUnits, 100));
    add("Samples ruler", new TRulerStrip(3, 0x4, 400));
    add("Bars ruler", new TRulerStrip(TTimeRulerFormat::kUnitBarsAndBeats, TTimeRulerFormat::kBarsAndBeats, 400));

    // The height of 0 is only a request; when shown, the layout enlarges the sheet to the minimum
    // its rows need.
    sheet.resize(560, 0);
    sheet.show();
    EXPECT_FALSE(SavePicture(sheet, "audio_widgets_sheet").isNull());
}
