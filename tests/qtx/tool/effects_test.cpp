/*
 * These tests run the widget effects in real time: sliding, fading, flashing, cross-fading and a
 * video view that keeps its proportions. Most of them start an effect, wait for a visible sign of
 * progress, disturb it by turning it round or destroying its target, and then check the final
 * state. Many effects delete themselves when they finish, so guarded pointers that turn null serve
 * as the sign of completion.
 */
#include "qtx/tool/effects/blendable_widget.h"
#include "qtx/tool/effects/button_icon_flasher.h"
#include "qtx/tool/effects/eye_catcher.h"
#include "qtx/tool/effects/fade_in_menu_button.h"
#include "qtx/tool/effects/fading.h"
#include "qtx/tool/effects/widget_animation.h"
#include "qtx/tool/effects/widget_mover.h"
#include "qtx/tool/video/aspect_ratio_widget.h"
#include "qtx/tool/video/native_view.h"
#include "qtx/tool/video/plug_view.h"
#include "support/pictures.h"
#include "support/printers.h"
#include "support/waiting.h"

#include <gtest/gtest.h>

namespace {

QPixmap Filled(const QColor& colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return pixmap;
}

TEST(Effects, SlideTurnsRoundAndEndsHidden)
{
    QWidget window;
    QWidget panel(&window);
    TWidgetMover mover;
    const QSignalSpy hidden(&mover, &TWidgetMover::signalEndProgressiveHide);
    mover.Start(&panel, nullptr, {-100, 0}, {0, 0}, true);
    ASSERT_TRUE(WaitUntil([&] { return panel.x() > -100; }));
    // The same two points are passed with the direction reversed while the panel is on its way, so
    // it has to turn round and end at -100.
    mover.Start(&panel, nullptr, {-100, 0}, {0, 0}, false);
    ASSERT_TRUE(WaitUntil([&] { return hidden.size() == 1; }));
    EXPECT_EQ(panel.x(), -100);
    // The window is never shown, so isVisible would be false all along; isHidden tells whether the
    // panel itself was hidden.
    EXPECT_TRUE(panel.isHidden());
}

TEST(Effects, FadeReachesItsEndAndCleansUp)
{
    QWidget window;
    const QPointer shadow = new TShadowWidget(&window, Qt::red, 1.0);
    const QPointer driver = new TFadeDriver(shadow, 50, 0.1, 0.4);
    // The start value is applied by the constructor, before the first timer step.
    EXPECT_DOUBLE_EQ(shadow->GetBlendOpacity(), 0.1);
    ASSERT_TRUE(WaitUntil([&] { return !driver; }));
    EXPECT_DOUBLE_EQ(shadow->GetBlendOpacity(), 0.4);

    (new TFadeDriver(shadow, 50, 0.4, 0.0))->deleteWidgetAtEnd = true;
    EXPECT_TRUE(WaitUntil([&] { return !shadow; }));
    window.setWindowOpacity(0.33);
    // Qt keeps window opacity in 255 steps, so 0.33 is read back as 84/255, about 0.329. The
    // comparison has to tolerate this to see that nothing needs fading and return null.
    EXPECT_EQ(FadeWindowOpacity(&window, 50, 0.33), nullptr);
}

TEST(Effects, EyeCatcherSurvivesItsTarget)
{
    const int windowCount = QApplication::topLevelWidgets().size();
    auto target = std::make_unique<QWidget>();
    target->show();
    const QPointer catcher = new TEyeCatcher(target.get(), true, 100);
    // The count was taken before the target existed, so the three new windows are the target and
    // two that come with the catcher.
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windowCount + 3);
    target->setGeometry(50, 50, 80, 80);
    // The target dies while the effect is running. The catcher must still finish, and take its
    // windows with it.
    target.reset();
    ASSERT_TRUE(WaitUntil([&] { return !catcher; }));
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windowCount);
}

TEST(Effects, IconFlashesUntilTheButtonIsUnchecked)
{
    QToolButton button;
    button.setIcon(Filled(Qt::blue));
    button.setCheckable(true);
    button.setChecked(true);
    const auto shows = [&](const QColor& colour) {
        // The button is checked at first, so the icon is read in its On state; one pixel is enough
        // because the pictures have a single colour.
        return button.icon().pixmap(16, QIcon::Normal, QIcon::On).toImage().pixelColor(1, 1) == colour;
    };
    const QPointer flasher = new TButtonIconFlasher(&button, 50, Filled(Qt::red), 50);
    EXPECT_TRUE(WaitUntil([&] { return shows(Qt::red); }));
    EXPECT_TRUE(WaitUntil([&] { return shows(Qt::blue); }));
    // Seeing red a second time shows that the icon alternates and does not just change once.
    EXPECT_TRUE(WaitUntil([&] { return shows(Qt::red); }));
    button.setChecked(false);
    EXPECT_TRUE(WaitUntil([&] { return !flasher; }));
    EXPECT_TRUE(shows(Qt::blue));

    // This flasher is left in place when the button is destroyed at the end of the test.
    new TButtonIconFlasher(&button, 50, Filled(Qt::red), 50);
}

TEST(Effects, MenuButtonReportsThePointerOnlyOnceItIsVisible)
{
    TFadeInMenuButton button(nullptr, 200);
    EXPECT_EQ(button.size(), QSize(20, 20));
    qreal opacityWhenEntered = 0;
    // Stores the opacity at the moment of the signal; reading it after the wait could give a
    // later, higher value.
    QObject::connect(&button, &TFadeInMenuButton::signalEntered, [&] { opacityWhenEntered = button.windowOpacity(); });
    QEnterEvent enter({}, {}, {});
    QCoreApplication::sendEvent(&button, &enter);
    ASSERT_TRUE(WaitUntil([&] { return opacityWhenEntered > 0; }));
    EXPECT_GE(opacityWhenEntered, 0.8);
    SavePicture(button, "fade_in_menu_button");
}

TEST(Effects, CrossFadeBlendsImagesOfDifferentSizes)
{
    TWidgetAnimation animation(nullptr);
    animation.fromImage = Filled({200, 0, 0}).toImage().copy(0, 0, 8, 8);
    animation.toImage = Filled({0, 100, 0}).toImage();
    QImage result(16, 16, QImage::Format_RGB32);
    QPainter painter(&result);
    animation.Paint(&painter, result.rect(), 0.25f);
    // Both images cover this corner: 200 * 0.75 = 150 red and 100 * 0.25 = 25 green. The far
    // corner lies outside the smaller image and shows the larger one at full strength, not
    // darkened to 25.
    EXPECT_EQ(result.pixelColor(0, 0), QColor(150, 25, 0));
    EXPECT_EQ(result.pixelColor(15, 15), QColor(0, 100, 0));
}

/// Stands for the video hardware's output.
struct TVideoOutput : Quillmark::VideoClient::IVideoView, INativeView, std::enable_shared_from_this<TVideoOutput> {
    void setSizeChangedCallback(std::function<void(int, int)> callback) override { sizeChanged = callback; }
    QSize videoSize() const override { return {1920, 1080}; }
    std::shared_ptr<INativeView> viewObject() const override
    {
        // shared_from_this needs an owner, so the output must be created through make_shared. The
        // cast is there because this method is const.
        return std::const_pointer_cast<TVideoOutput>(shared_from_this());
    }
    void setActive(bool) override {}

    bool SupportsPlatformType(const char*) override { return true; }
    bool AttachToParent(quintptr parent, const char*) override { return attached = parent != 0; }
    void DetachFromParent() override { attached = false; }
    void OnSize(const QRect& rect) override { size = rect.size(); }

    std::function<void(int, int)> sizeChanged;
    bool attached = false;
    QSize size;
};

TEST(VideoWidget, KeepsThePicturesProportions)
{
    const auto output = std::make_shared<TVideoOutput>();
    {
        Quillmark::Video::QAspectRatioWidget widget;
        widget.resize(400, 400);
        widget.setVideoView(output);
        widget.show();
        EXPECT_TRUE(output->attached);
        // A 16:9 picture 400 wide is 400 * 9 / 16 = 225 high. Centred, it leaves (400 - 225) / 2 =
        // 87.5 above, hence the tolerance of one pixel.
        EXPECT_TRUE(
            WaitUntil([&] { return output->size.width() == 400 && std::abs(output->size.height() - 225) <= 1; }));
        EXPECT_NEAR(widget.findChild<Quillmark::OpenGL::QPlugView*>()->y(), 87, 1);

        // The new size is reported from another thread, so the layout may follow only after the
        // join. At 1:2 the height of 400 is the limit, and the width becomes 200.
        std::thread(output->sizeChanged, 1000, 2000).join();
        EXPECT_TRUE(WaitUntil([&] { return output->size == QSize(200, 400); }));
    }
    // The output outlives the widget, which must detach it and clear the callback; a later size
    // change would otherwise call into a destroyed widget.
    EXPECT_FALSE(output->attached);
    EXPECT_FALSE(output->sizeChanged);
}

} // namespace
