/*
 * Checks the single tip label that TTipLabel shares between calls: where it appears, how long it
 * stays, when it wraps and what a click on its links does. Show creates the label or changes the
 * current one, and an empty text hides it after a moment, so tests wait for Current to become
 * null. Each test ends by deleting whatever label is left.
 */
#include "qtx/tool/windows/tip_label.h"
#include "support/waiting.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class TipLabel : public testing::Test {
protected:
    // Deleting null does nothing, so this also suits a test whose label has already gone.
    void TearDown() override { delete TTipLabel::Current(); }

    static void Show(const QPoint& pos, const QString& text, QWidget* widget, const QString& whatsThis = {})
    {
        TTipLabel::ShowText(pos, text, widget, {}, whatsThis, TTipLabel::kBelow, 0, 0, false, true);
    }
};

/// Refuses every tip while it is installed.
class TRefuseTips : public QObject {
public:
    // A filter on the application object sees the events of every object in the main thread. It
    // goes away with this object, so tips are refused only within its scope.
    TRefuseTips() { qApp->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == TTipLabel::TipQueryEvent())
            event->ignore();
        // Returning false lets the query travel on; the refusal lies only in the ignored flag.
        return false;
    }
};

TEST_F(TipLabel, ShowsReusesAndHidesOneLabel)
{
    QPushButton button("Play");
    button.show();
    const QPoint pos = button.mapToGlobal(QPoint(4, 4));
    Show(pos, "Play", &button);
    TTipLabel* label = TTipLabel::Current();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->objectName(), "tooltip_label");
    EXPECT_EQ(label->pos(), pos + QPoint(2, 16));

    Show(pos, "Stop", &button);
    EXPECT_EQ(TTipLabel::Current(), label) << "a new text reuses the label";
    EXPECT_EQ(label->text(), "Stop");

    Show(pos, {}, &button);
    ASSERT_TRUE(WaitUntil([] { return TTipLabel::Current() == nullptr; })) << "an empty text hides it soon";

    {
        const TRefuseTips refuse;
        // The previous label is known to be gone, so null here means that no new one was made.
        Show(pos, "Play", &button);
        EXPECT_EQ(TTipLabel::Current(), nullptr);
    }
}

TEST_F(TipLabel, ExpiryWordWrapAndScreenEdges)
{
    EXPECT_EQ(TTipLabel::ExpiryTimeMs("short"), 10000);
    EXPECT_EQ(TTipLabel::ExpiryTimeMs(QString(150, 'x')), 12000);

    QPushButton button("Play");
    button.show();
    const QRect screen = button.screen()->geometry();
    // The anchor is five pixels from the corner, so a tip placed below it would run off the screen
    // unless it is moved.
    Show(screen.bottomRight() - QPoint(5, 5), "<b>" + QString(60, 'x') + "</b><br>more", &button);
    TTipLabel* label = TTipLabel::Current();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->wordWrap());
    EXPECT_TRUE(screen.contains(label->geometry())) << "the tip stays on the screen";

    Show(screen.center(), "one line", &button);
    // The reused label must drop the word wrap that the two-line text switched on.
    EXPECT_FALSE(label->wordWrap());
}

TEST_F(TipLabel, LinksExpandTheWhatsThisTextOrReachTheApplication)
{
    QPushButton button("Play");
    button.setWhatsThis("Starts the playback.");
    button.show();
    const QPoint pos = button.mapToGlobal(QPoint(4, 4));
    Show(pos, "Play<br><br><a href=\"_WhatsThis_\">Tell me more</a>", &button);
    TTipLabel* label = TTipLabel::Current();
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(label));
    // The click lands on the word "Play", not on the link further down, yet it follows the link.
    // The _WhatsThis_ target replaces the link in the text with the help of the button.
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(label->text(), "Play<br><br>Starts the playback.");

    Show(pos, "See <a href=\"record\">the manual</a>", &button);
    // Other targets are passed on unchanged through the signal, here as "record".
    QSignalSpy links(label, &TTipLabel::signalLinkActivated);
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(links.count(), 1);
    EXPECT_EQ(links[0][0].toString(), "record");
}

} // namespace
