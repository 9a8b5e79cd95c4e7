/*
 * Tests a link label that shortens its text to the width it has and reports clicks. Painting
 * matters in both tests: the text and the elision state are read after grab(), which paints the
 * widget at once, and a paint under the mouse must come before a click can count. Click sends the
 * press and the release straight to the widget.
 */
#include "qtx/controls/buttons/hyperlink_control.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The press is always at (5, 5); only the place of the release varies.
void Click(QWidget& widget, QPoint release)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    QMouseEvent up(QEvent::MouseButtonRelease, release, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &up);
}

} // namespace

TEST(HyperLinkControl, ElidesALongTextButShowsItWholeWhenDisabled)
{
    THyperLinkControl link;
    QSignalSpy elision(&link, &THyperLinkControl::elisionChanged);
    QSignalSpy mode(&link, &THyperLinkControl::elideModeChanged);
    link.setElideMode(Qt::ElideRight);
    link.setElideMode(Qt::ElideRight);
    EXPECT_EQ(mode.count(), 2) << "also when unchanged";

    const QString source = "A rather long link text that cannot fit";
    link.setText(source);
    link.resize(60, 20);
    link.show();
    link.grab();
    EXPECT_TRUE(link.isElided());
    ASSERT_EQ(elision.count(), 1);
    EXPECT_TRUE(elision.at(0).at(0).toBool());
    EXPECT_FALSE(link.text().contains(source));
    EXPECT_TRUE(link.text().contains("font")) << "coloured as a link";

    link.setEnabled(false);
    link.grab();
    EXPECT_TRUE(link.text().contains(source)) << "disabled: the whole text";
    // Disabling shows the whole text but does not end the elided state, so no second signal
    // follows.
    EXPECT_TRUE(link.isElided());
    EXPECT_EQ(elision.count(), 1);
}

TEST(HyperLinkControl, ClicksOnlyWhenReleasedOverIt)
{
    THyperLinkControl link;
    link.setText("Link");
    link.resize(100, 20);
    link.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&link));
    // The real cursor is moved, because the synthetic events of Click do not place it over the
    // link.
    QCursor::setPos(link.mapToGlobal(QPoint(5, 5)));
    link.grab(); // a paint with the mouse over it arms the link

    QSignalSpy clicked(&link, &THyperLinkControl::clicked);
    Click(link, {5, 5});
    EXPECT_EQ(clicked.count(), 1);
    link.grab();
    // The link is 100 pixels wide, so x = 500 lies well outside it.
    Click(link, {500, 5});
    EXPECT_EQ(clicked.count(), 1) << "released outside";
}
