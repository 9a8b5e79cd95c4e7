/*
 * These tests check the size of drag pictures, the state a drag keeps while it lives, and drops
 * that are copied and delivered later. The pending drop action is shared by the whole process: a
 * new drag clears it, and a drop is posted only while it is set. The tests therefore set it before
 * each step that depends on it.
 */
#include "qtx/tool/transfer/drag.h"
#include "qtx/tool/transfer/mime_data.h"

#include "support/waiting.h"

#include <QDropEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(DragPicture, FitsIntoItsBox)
{
    struct TCase {
        QSize size;
        int mode;
        QSize fitted;
    };
    // Pictures shrink in proportion until they fit: 600x400 is limited to 290 wide, and 400 * 290
    // / 600 gives 193. Small ones are not enlarged to fill the box, but neither side falls below
    // 10, which also covers an empty picture. Keeping the size skips both limits.
    const TCase cases[] = {
        {{1000, 50}, TDragParameters::kSmallBox, {290, 14}},    {{100, 100}, TDragParameters::kSmallBox, {100, 100}},
        {{4, 4}, TDragParameters::kSmallBox, {10, 10}},         {{4, 4}, TDragParameters::kKeepSize, {4, 4}},
        {{600, 400}, TDragParameters::kSmallBox, {290, 193}},   {{0, 0}, TDragParameters::kSmallBox, {10, 10}},
        {{2000, 1000}, TDragParameters::kLargeBox, {490, 245}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(FitDragPictureSize(c.size, c.mode, 1600), c.fitted) << c.size.width() << "x" << c.size.height();
}

TEST(DragPicture, TheDragRecordsItsSourceWhileItLives)
{
    QWidget source;
    source.resize(120, 40);
    // A leftover action is set on purpose, to show that constructing the drag clears it.
    PendingDropAction() = Qt::CopyAction;
    {
        TDragParameters parameters;
        parameters.source = &source;
        parameters.grab = QRect(0, 0, 120, 40);
        parameters.opacity = 0.5;
        parameters.sizeMode = TDragParameters::kSmallBox;
        TDrag drag(parameters, new QMimeData);
        EXPECT_EQ(CurrentDragSource(), &source);
        EXPECT_EQ(PendingDropAction(), 0) << "a new drag starts without a drop action";
        EXPECT_EQ(drag.pixmap().size(), FitDragPictureSize({120, 40}, TDragParameters::kSmallBox, 120));
        EXPECT_EQ(WidgetGrabCounter(), 0);
        EXPECT_TRUE(drag.mimeData());
    }
    // The drag was destroyed at the end of the block, and the recorded source went with it.
    EXPECT_FALSE(CurrentDragSource());
}

/// Receives posted drops.
class TDropTarget : public QObject {
    Q_OBJECT

public:
    QList<TMimeDataPtr> received;

public slots:
    void _postedDropEvent(TMimeDataPtr data) { received.append(data); }
};

TEST(PostedDrops, AreCopiedOnceAndDeliveredLater)
{
    TDropTarget target;
    QMimeData data;
    data.setText("dropped");
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);

    PendingDropAction() = 0;
    EXPECT_FALSE(PostDropEvent(&target, &drop));
    EXPECT_FALSE(drop.isAccepted()) << "without a drop action the drop is left to the caller";

    PendingDropAction() = Qt::MoveAction;
    PostDropEvent(&target, &drop);
    // The drop is accepted at once, although the target receives it only when events are
    // processed.
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_TRUE(WaitUntil([&] { return !target.received.isEmpty(); }));
    const TMimeDataPtr copy = target.received.first();
    EXPECT_EQ(copy->text(), "dropped");
    EXPECT_FALSE(copy->deferred);
    ASSERT_TRUE(copy->dropEvent);
    EXPECT_EQ(copy->dropEvent->dropAction(), Qt::MoveAction);
    // The copied event refers to the copied data, so neither depends on the original event and
    // data, which a caller may destroy right after posting.
    EXPECT_EQ(copy->dropEvent->mimeData(), copy.get());

    EXPECT_FALSE(IsDropToPost(copy->dropEvent.get()));
    target.received.clear();
    PostDropEvent(&target, copy->dropEvent.get());
    // Runs whatever is pending, so a second posting would show up in the list. A target that
    // passes its received event on would otherwise get it again and again.
    QCoreApplication::processEvents();
    EXPECT_TRUE(target.received.isEmpty()) << "a posted copy is not posted again";
    PendingDropAction() = 0;
}

} // namespace

#include "drag_test.moc"
