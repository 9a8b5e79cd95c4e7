/*
 * Checks which wave the notification center listens to as views become active and inactive. Signal
 * spies count what the center passes on while the waves move their cursors or emit signals. The
 * center is a single shared object that outlives the tests, so both take their active view away
 * again at the end.
 */
#include "qtx/documents/doc_view.h"
#include "qtx/documents/document.h"
#include "support/environment.h"
#include "wave/document/wave.h"
#include "wave/document/wave_notification_center.h"

#include <QSignalSpy>

namespace {

TEST(WaveNotificationCenter, FollowsTheActiveWaveView)
{
    const TRef<TWave> first = TWave::CreateTemporary({}, 0, 1000, 2, 44100, 16);
    const TRef<TWave> second = TWave::CreateTemporary({}, 0, 1000, 2, 44100, 16);
    TDocView firstView(nullptr, first.get());
    TDocView secondView(nullptr, second.get());
    TWaveNotificationCenter& center = TWaveNotificationCenter::Instance();
    QSignalSpy active(&center, &TWaveNotificationCenter::signalNewActiveWave);
    QSignalSpy none(&center, &TWaveNotificationCenter::signalNoActiveWave);
    QSignalSpy cursor(&center, &TWaveNotificationCenter::signalNewWaveCursorPosition);
    QSignalSpy updated(&center, &TWaveNotificationCenter::signalUpdatedWave);

    TWave* relayed = nullptr;
    // The spies serve for counting; the lambda keeps the wave that comes with the signal. It
    // writes to a local variable, so it must be disconnected before the test returns.
    const QMetaObject::Connection capture = QObject::connect(
        &center, &TWaveNotificationCenter::signalNewWaveCursorPosition, [&](TWave* wave, bool) { relayed = wave; });
    EXPECT_TRUE(center.SetActiveView(&firstView));
    EXPECT_FALSE(center.SetActiveView(&firstView)) << "the same view again changes nothing";
    EXPECT_EQ(active.count(), 1);
    first->SetCursorPosition(100, 1);
    ASSERT_EQ(cursor.count(), 1);
    EXPECT_EQ(relayed, first.get());

    EXPECT_TRUE(center.SetActiveView(&secondView));
    first->SetCursorPosition(200, 1);
    EXPECT_EQ(cursor.count(), 1) << "the inactive wave is no longer heard";
    second->SetCursorPosition(200, 1);
    EXPECT_EQ(cursor.count(), 2);

    emit second->signalNewSize();
    emit second->signalUpdatedChannels();
    // Two different signals of the wave arrive as the same signal of the center, and they are not
    // merged into one.
    EXPECT_EQ(updated.count(), 2) << "once for each source signal";

    EXPECT_TRUE(center.SetActiveView(nullptr));
    EXPECT_EQ(none.count(), 1);
    EXPECT_FALSE(center.SetActiveView(nullptr));
    second->SetCursorPosition(300, 1);
    EXPECT_EQ(cursor.count(), 2);
    QObject::disconnect(capture);
}

TEST(WaveNotificationCenter, KeepsTheLastWaveViewWhileViewsOfOtherKindsAreActive)
{
    const TRef<TWave> wave = TWave::CreateTemporary({}, 0, 1000, 2, 44100, 16);
    TDocView waveView(nullptr, wave.get());
    // A plain document, not a wave, so its view can be active without being a wave view.
    const TRef<TDocument> other(new TDocument(nullptr, nullptr, QStringLiteral("Other")));
    TDocView otherView(nullptr, other.get());
    TWaveNotificationCenter& center = TWaveNotificationCenter::Instance();
    ASSERT_TRUE(center.SetActiveView(&waveView));
    EXPECT_TRUE(center.SetActiveView(&otherView)) << "a view of another kind leaves no current wave view";
    EXPECT_EQ(center.CurrentView(), nullptr);
    EXPECT_EQ(center.LastView(), &waveView);
    EXPECT_FALSE(center.SetLastView(&otherView)) << "only wave views count";
    EXPECT_FALSE(center.SetLastView(&waveView)) << "already the last view";
    {
        // The view dies at the end of this block. The center then has no last view; it does not go
        // back to waveView, which was remembered before.
        const TRef<TWave> later = TWave::CreateTemporary({}, 0, 1000, 1, 44100, 16);
        TDocView laterView(nullptr, later.get());
        EXPECT_TRUE(center.SetLastView(&laterView));
        EXPECT_EQ(center.CurrentView(), nullptr) << "remembering is no activation";
    }
    EXPECT_EQ(center.LastView(), nullptr) << "a closed view reads as none";
    // otherView is still the active one and is destroyed when the test returns.
    center.SetActiveView(nullptr);
}

} // namespace
