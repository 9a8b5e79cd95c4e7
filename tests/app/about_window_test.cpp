/*
 * Counts bright pixels in strips of the about picture to find where the version line is drawn,
 * then checks that the about window is destroyed after hiding.
 */
#include "app/about_window.h"
#include "app/sonarix_application.h"
#include "support/pictures.h"

#include <gtest/gtest.h>

namespace {

int CountBrightPixels(const QImage& image, const QRect& area)
{
    int count = 0;
    // QRect::bottom() is top + height - 1, hence the inclusive bounds: QRect(20, 656, 300, 20)
    // covers rows 656 to 675.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += qGray(image.pixel(x, y)) > 200;
    return count;
}

TEST(AboutWindow, ShowsTheVersionAndGoesAwayWhenHidden)
{
    const QImage plain = MakeAboutPicture("no-such-picture", {}).toImage();
    EXPECT_GT(CountBrightPixels(plain, QRect(20, 656, 300, 20)), 20) << "the version line low";
    EXPECT_EQ(CountBrightPixels(plain, QRect(20, 636, 300, 20)), 0);

    const QImage withPlugins = MakeAboutPicture("no-such-picture", "3.2").toImage();
    EXPECT_GT(CountBrightPixels(withPlugins, QRect(20, 638, 300, 20)), 20) << "the version line raised";

    TSonarixApplication::GetInstance()->ShowAboutWindow();
    // QPointer becomes null when its widget is destroyed, which the last check relies on.
    QPointer<QWidget> about;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<TSplashScreen*>(widget) && widget->isVisible())
            about = widget;
    ASSERT_TRUE(about);
    SavePicture(*about, "about_window");
    about->hide();
    // No event loop runs here, so a posted deletion has to be delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(about);
}

} // namespace
