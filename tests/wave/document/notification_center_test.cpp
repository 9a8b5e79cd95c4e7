#include "qtx/documents/doc_view.h"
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
    EXPECT_EQ(updated.count(), 2) << "once for each source signal";

    EXPECT_TRUE(center.SetActiveView(nullptr));
    EXPECT_EQ(none.count(), 1);
    EXPECT_FALSE(center.SetActiveView(nullptr));
    second->SetCursorPosition(300, 1);
    EXPECT_EQ(cursor.count(), 2);
    QObject::disconnect(capture);
}

} // namespace
