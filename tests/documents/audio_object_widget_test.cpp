/*
 * Drives the cursor tick and the routing button of an audio window through a small probe that
 * counts cursor refreshes and supplies the button.
 */
#include "documents/audio_object_widget.h"
#include "wave/document/wave.h"

#include <QToolButton>

namespace {

class TProbeWindow : public TAudioObjectWidget {
public:
    TProbeWindow(TWave* wave) : TAudioObjectWidget(nullptr, wave, wave) {}

    bool ScrollToShowPosition(int64_t, int) override { return false; }
    void ScrollBy(int, int, double) override {}
    void RefreshCursor() override { ++refreshes; }
    QAbstractButton* GetMasterSectionButton() override { return &button; }

    QToolButton button;
    int refreshes = 0;
};

TEST(AudioObjectWidget, CursorTickCountsDown)
{
    const TRef<TWave> wave = TWave::CreateTemporary({}, 0, 10, 1, 1000, 16);
    TProbeWindow window(wave.get());
    std::vector<int> counts;
    for (int i = 0; i < 4; ++i) {
        // The count runs down and restarts: from 0 a tick sets it to 1, and the next brings it
        // back to 0.
        window.TickCursor(true);
        counts.push_back(window.GetCursorTickCount());
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 0, 1, 0}));
    window.TickCursor(true);
    const int refreshes = window.refreshes;
    // The tick before left the count at 1, so switching off resets it and refreshes once.
    // Switching off again finds 0 and must not refresh.
    window.TickCursor(false);
    EXPECT_EQ(window.GetCursorTickCount(), 0);
    window.TickCursor(false);
    EXPECT_EQ(window.refreshes, refreshes + 1);
}

TEST(AudioObjectWidget, RoutingButtonBlinksWithoutAMasterSection)
{
    const TRef<TWave> wave = TWave::CreateTemporary({}, 0, 10, 1, 1000, 16);
    TProbeWindow window(wave.get());
    // The argument is the blink phase: false picks the red icon, true the plain one.
    window.UpdateMasterSectionButton(false);
    EXPECT_EQ(window.GetRoutingIconKey(), "master_section_off_red 12");
    EXPECT_FALSE(window.button.isEnabled());
    window.UpdateMasterSectionButton(true);
    EXPECT_EQ(window.GetRoutingIconKey(), "master_section_off 12");
}

} // namespace
