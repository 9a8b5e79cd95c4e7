/*
 * Exercises the rich tool tip through its static interface, with a plain widget as the owner of
 * the tips. Show() requests a tip, and the tests then look at what Current() returns, which is
 * null when no rich tip is up. That current tip and the plain Qt tool tip are shared by the whole
 * process, so the fixture clears both after each test. Steps that finish later, such as a deletion
 * or an expiry, are polled with WaitUntil.
 */
#include "qtx/ribbon/rich_tool_tip.h"

#include "support/waiting.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <memory>

namespace {

class RichToolTip : public testing::Test {
protected:
    void SetUp() override
    {
        owner = std::make_unique<QWidget>();
        owner->resize(200, 100);
        // Half of the 200 by 100 size is subtracted, which centres the widget and leaves room for
        // tips on all sides.
        owner->move(screen().center() - QPoint(100, 50));
        owner->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(owner.get()));
    }

    void TearDown() override
    {
        // Closed while the owner still exists, and so that the next test does not find this tip in
        // Current().
        TRichToolTip::CloseCurrent();
        owner.reset();
        QToolTip::hideText();
    }

    static QRect screen() { return QGuiApplication::primaryScreen()->geometry(); }

    void Show(const QString& title, const QString& body, QPoint at = {})
    {
        // A null point selects the default place inside the owner. QPoint(0, 0) is null too, so
        // the screen origin cannot be requested this way.
        TRichToolTip::ShowText(at.isNull() ? owner->mapToGlobal(QPoint(10, 10)) : at, title, body, {}, owner.get());
    }

    std::unique_ptr<QWidget> owner;
};

TEST_F(RichToolTip, ATitleAloneIsAPlainToolTip)
{
    Show("Normalize...\tLoudness", "");
    EXPECT_EQ(TRichToolTip::Current(), nullptr);
    EXPECT_TRUE(WaitUntil([] { return QToolTip::isVisible(); }));
    // The dots are gone and the tab has become a slash between the two parts.
    EXPECT_EQ(QToolTip::text(), "Normalize / Loudness");
}

TEST_F(RichToolTip, ABodyMakesARichTipThatLastsLongerForLongerTexts)
{
    Show("Normalize", "Raises the level.");
    TRichToolTip* tip = TRichToolTip::Current();
    ASSERT_TRUE(tip);
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->Title(), "Normalize");
    EXPECT_EQ(tip->ExpiryInterval(), 8000);

    // The 7 characters of empty tags and 93 letters make 100, so the size check below shows that
    // markup is kept in the label's text.
    const QString body = "<b></b>" + QString(93, 'x');
    Show("Normalize", body);
    EXPECT_EQ(TRichToolTip::Current(), tip);
    EXPECT_EQ(tip->Label()->text().size(), 100);
    EXPECT_EQ(tip->ExpiryInterval(), 8800);

    // The same request again leaves the tip where it is.
    const QPoint at = tip->pos();
    // Asks for another position on purpose: with the title and body unchanged, it must be ignored.
    Show("Normalize", body, owner->mapToGlobal(QPoint(50, 50)));
    EXPECT_EQ(tip->pos(), at);
}

TEST_F(RichToolTip, NearTheEdgesTheTipMovesLeftOfTheWidgetOrAbove)
{
    Show("Edge", "A body long enough to have some width on the screen.",
         QPoint(screen().right() - 5, screen().top() + 5));
    TRichToolTip* tip = TRichToolTip::Current();
    ASSERT_TRUE(tip);
    // Left of the widget; the text may still settle its width by a pixel or two once shown.
    EXPECT_LE(std::abs(tip->geometry().right() + 1 - owner->mapToGlobal(QPoint()).x()), 2);

    TRichToolTip::CloseCurrent();
    Show("Edge", "Body", QPoint(screen().left() + 5, screen().bottom() - 2));
    tip = TRichToolTip::Current();
    ASSERT_TRUE(tip);
    // On a screen whose bottom() is 1079 the request is at y 1077, so the tip should end 24 pixels
    // above it, at 1053, give or take 2. The 1 is added because QRect::bottom() is the last row
    // inside the rectangle.
    EXPECT_LE(std::abs(tip->geometry().bottom() + 1 - (screen().bottom() - 2 - 24)), 2);
}

TEST_F(RichToolTip, ClicksWheelsAndLinksEndOrUseTheTip)
{
    Show("Title", "Plain body");
    QPointer<TRichToolTip> tip = TRichToolTip::Current();
    ASSERT_TRUE(tip);
    QTest::mouseClick(tip->Label(), Qt::LeftButton);
    EXPECT_EQ(TRichToolTip::Current(), nullptr);
    // The QPointer turns null only once the tip is destroyed, which may come after Current() has
    // already let go of it.
    EXPECT_TRUE(WaitUntil([&] { return tip.isNull(); }));

    Show("Title", R"(See <a href="help:normalize">the help</a>.)");
    tip = TRichToolTip::Current();
    ASSERT_TRUE(tip);
    QSignalSpy links(tip.data(), &TRichToolTip::signalLinkActivated);
    // A press on the text itself does not count as a click elsewhere.
    QCursor::setPos(tip->Label()->mapToGlobal(QPoint(2, 2)));
    // The cursor may arrive late, so the click has to wait until the label is really beneath it.
    ASSERT_TRUE(WaitUntil([&] { return QApplication::widgetAt(QCursor::pos()) == tip->Label(); }));
    QTest::mouseClick(tip->Label(), Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_EQ(links.count(), 1);
    EXPECT_EQ(links.first().first().toString(), "help:normalize");
    EXPECT_EQ(TRichToolTip::Current(), tip);
    QTest::mouseClick(tip->Label(), Qt::RightButton);
    EXPECT_EQ(TRichToolTip::Current(), nullptr);

    Show("Title", "Body");
    ASSERT_TRUE(TRichToolTip::Current());
    // The wheel event goes to the owner rather than the tip, and still has to close it.
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), {}, QPoint(0, 120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(owner.get(), &wheel);
    EXPECT_EQ(TRichToolTip::Current(), nullptr);
}

TEST_F(RichToolTip, NeitherTitleNorBodyLetsTheVisibleTipRunOut)
{
    Show("", "");
    EXPECT_EQ(TRichToolTip::Current(), nullptr);
    Show("Title", "Body");
    TRichToolTip* tip = TRichToolTip::Current();
    Show("", "");
    // The empty request does not close the tip at once; it has to vanish by itself within the wait
    // below.
    EXPECT_EQ(TRichToolTip::Current(), tip);
    EXPECT_TRUE(WaitUntil([] { return TRichToolTip::Current() == nullptr; }));
}

} // namespace
