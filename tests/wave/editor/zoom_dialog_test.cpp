/*
 * Drives the zoom dialog without showing it: a mode button is clicked, a value may be entered and
 * done() is called, after which the zoom and the dialog's result are read. The last accepted mode
 * outlives its dialog and decides which mode the next one opens in, so the dialogs of the second
 * test build on one another.
 */
#include "audio/widgets/time/time_spin_box.h"
#include "qtx/controls/numeric/numeric_spin_box.h"
#include "wave/editor/zoom_dialog.h"

#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

TEST(ZoomDialog, TurnsEachModeIntoSamplesPerPixel)
{
    struct TCase {
        const char* name;
        double currentZoom;
        QRadioButton* Ui::Zoom::*mode;
        double entered; ///< Seconds or a factor; 0 leaves the box as it opened.
        double opened;  ///< What the value box of the mode shows on opening.
        double result;
    };
    // The dialogs get a width of 1000 points, 48000 samples a second and a fit-all zoom of 480. At
    // 48 samples per point the view lasts 48 * 1000 / 48000 = 1 second, and entering 2 seconds
    // gives 96. A result of 0 stands for no change.
    const TCase cases[] = {
        {"a time range", 48, &Ui::Zoom::m_zoomTimeRange, 2, 1, 96},
        {"the opened range", 48, &Ui::Zoom::m_zoomTimeRange, 0, 1, 0},
        {"zoomed in: the whole span", 0.25, &Ui::Zoom::m_zoomTimeRange, 0, 480 * 1000 / 48000.0, 0},
        {"samples per point", 48, &Ui::Zoom::m_zoomSamplesPerPixel, 12, 48, 12},
        {"unchanged samples per point", 48, &Ui::Zoom::m_zoomSamplesPerPixel, 0, 48, 0},
        {"limited by the fit-all zoom", 48, &Ui::Zoom::m_zoomSamplesPerPixel, 1000, 48, 480},
        {"points per sample", 48, &Ui::Zoom::m_zoomPixelsPerSample, 4, 1, 0.25},
        {"at most 32 points", 48, &Ui::Zoom::m_zoomPixelsPerSample, 100, 1, 1.0 / 32},
    };
    for (const TCase& c : cases) {
        TZoomDialog dialog(nullptr, 1000, 48000, c.currentZoom, 480);
        (dialog.*c.mode)->click();
        const bool timeMode = c.mode == &Ui::Zoom::m_zoomTimeRange;
        TAbstractNumericSpinBox* box = timeMode ? static_cast<TAbstractNumericSpinBox*>(dialog.m_time)
                                                : static_cast<TAbstractNumericSpinBox*>(dialog.m_zoomFactor);
        EXPECT_DOUBLE_EQ(box->GetValue(), c.opened) << c.name;
        // isHidden() is asked because isVisible() would be false for every child of a dialog that
        // is never shown.
        EXPECT_EQ(dialog.m_time->isHidden(), !timeMode) << c.name;
        if (c.entered != 0)
            box->ApplyValue(c.entered);
        dialog.done(QDialog::Accepted);
        EXPECT_DOUBLE_EQ(dialog.ResultZoom(), c.result) << c.name;
        EXPECT_EQ(dialog.result(), c.result != 0 ? QDialog::Accepted : QDialog::Rejected) << c.name;
    }
}

TEST(ZoomDialog, OpensInTheLastAcceptedMode)
{
    {
        TZoomDialog dialog(nullptr, 1000, 48000, 48, 480);
        dialog.m_zoomTimeRange->click();
        dialog.m_time->ApplyValue(3);
        dialog.done(QDialog::Accepted);
    }
    {
        // The mode comes from the dialog above, which no longer exists; only the zoom differs.
        TZoomDialog dialog(nullptr, 1000, 48000, 0.25, 480);
        EXPECT_TRUE(dialog.m_zoomTimeRange->isChecked());
        EXPECT_EQ(dialog.m_zoomFactor->GetValue(), 4) << "one over the zoom, rounded";
        dialog.m_zoomPixelsPerSample->click();
        dialog.m_zoomFactor->ApplyValue(4);
        dialog.done(QDialog::Accepted);
        EXPECT_EQ(dialog.result(), QDialog::Rejected) << "nothing changes, yet the mode is kept";
    }
    TZoomDialog next(nullptr, 1000, 48000, 48, 480);
    EXPECT_TRUE(next.m_zoomPixelsPerSample->isChecked());
    next.m_zoomSamplesPerPixel->click();
    next.done(QDialog::Rejected);
    EXPECT_EQ(TZoomDialog::LastMode(), TZoomDialog::kModePixelsPerSample) << "a cancelled dialog keeps no mode";
}

} // namespace
