/*
 * Checks how the dialog picks its window type and follows the time format. The second constructor
 * argument chooses between a dialog and a tool window.
 */
#include "documents/audio_object_dialog.h"

namespace {

class TProbeDialog : public TAudioObjectDialog {
public:
    using TAudioObjectDialog::TAudioObjectDialog;

    // Returning false supplies no format, so the dialog falls back to its defaults.
    bool GetTimeFormat(TTimeFlags&, TTimeContext&) override { return false; }
    QString LengthToText(int64_t) override { return {}; }
    QString PositionToText(int64_t, bool) override { return {}; }
    void OnNewTimeFormat(TTimeFlags format, const TTimeContext&) override { received = format; }

    TTimeFlags received = 0;
};

TEST(AudioObjectDialog, WindowKindAndTimeFormat)
{
    TProbeDialog modal(nullptr, true);
    EXPECT_EQ(modal.windowType(), Qt::Dialog);
    EXPECT_EQ(modal.CurrentTimeFormat(), TimeFlags::kClockToMilliseconds);
    EXPECT_EQ(modal.CurrentTimeMetrics(), TTimeContext());

    TProbeDialog tool(nullptr, false);
    EXPECT_EQ(tool.windowType(), Qt::Tool);
    // A signal from the dialog's own notifier must reach OnNewTimeFormat().
    emit tool.TimeFormatNotifier().signalNewTimeFormat(TimeFlags::kSamples, TTimeContext());
    EXPECT_EQ(tool.received, TimeFlags::kSamples);
}

} // namespace
