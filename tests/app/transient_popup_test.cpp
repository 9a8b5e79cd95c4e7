/*
 * Checks when the application closes a popup that was handed to it. Mouse and key events go to a
 * separate window, and a guarded pointer tells whether the popup still lives. Closing deletes the
 * popup by a deferred deletion, so those events are processed before the pointer is checked.
 */
#include "app/sonarix_application.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

class TransientPopupTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_target.resize(400, 400);
        m_target.move(0, 0);
        popup = new QWidget(nullptr, Qt::Tool);
        // With 50 by 50 pixels, the offset 10, 10 lies inside, while 200 or -20 lies outside.
        popup->setGeometry(100, 100, 50, 50);
        popup->show();
    }

    // The pointer is null once the application has deleted the popup, and deleting null does
    // nothing.
    void TearDown() override { delete popup.data(); }

    /// The position in global coordinates, relative to the popup's top left corner.
    void Send(QEvent::Type type, QPoint offset, Qt::MouseButtons buttons = Qt::NoButton)
    {
        const QPoint global = popup ? popup->mapToGlobal(offset) : offset;
        QMouseEvent event(type, m_target.mapFromGlobal(global), global, Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&m_target, &event);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static TSonarixApplication& App() { return *TSonarixApplication::GetInstance(); }

    QWidget m_target;
    QPointer<QWidget> popup;
};

TEST_F(TransientPopupTest, ClosesOnAPressOutsideUnlessKept)
{
    App().SetTransientPopup(popup);
    Send(QEvent::MouseButtonPress, {10, 10});
    EXPECT_TRUE(popup);
    Send(QEvent::MouseButtonPress, {200, 10});
    EXPECT_FALSE(popup);
    EXPECT_FALSE(App().GetTransientPopup());
}

TEST_F(TransientPopupTest, KeptPopupSurvivesAPressOutside)
{
    // The 1 keeps the popup open on a press outside, so an explicit close is needed.
    App().SetTransientPopup(popup, 1);
    Send(QEvent::MouseButtonPress, {200, 10});
    EXPECT_TRUE(popup);
    App().CloseTransientPopup();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(popup);
}

TEST_F(TransientPopupTest, SurvivesMovesNearItsBorderOnceEntered)
{
    App().SetTransientPopup(popup);
    Send(QEvent::MouseMove, {-20, 10});
    EXPECT_TRUE(popup) << "not entered yet";
    Send(QEvent::MouseMove, {10, 10});
    Send(QEvent::MouseMove, {-5, 10});
    EXPECT_TRUE(popup) << "within 5 pixels";
    Send(QEvent::MouseMove, {-20, 10}, Qt::LeftButton);
    EXPECT_TRUE(popup) << "dragging with the left button";
    // Same place as before but without a button, and 20 pixels exceed the tolerance of 5.
    Send(QEvent::MouseMove, {-20, 10});
    EXPECT_FALSE(popup);
}

TEST_F(TransientPopupTest, ClosesOnAnyKey)
{
    App().SetTransientPopup(popup);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
    QCoreApplication::sendEvent(&m_target, &key);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(popup);
}

} // namespace
