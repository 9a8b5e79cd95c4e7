/*
 * Checks sizes, sub-rectangles, hints, palettes and painting of TModernStyle against fixed pixel
 * values and against the colours of the current theme. Most tests fill a QStyleOption by hand,
 * pass it to the fixture's style object and compare the answer, so no window has to be shown.
 * Painting tests draw into a QImage and read its pixels back. The theme and the animator are
 * shared by the process, so the base fixture resets the theme around each test, and the fade test
 * waits until its animation is gone before it ends.
 */
#include "qtx/style/fonts/fonts.h"
#include "qtx/style/modern/modern_animator.h"
#include "qtx/style/modern/modern_style.h"
#include "qtx/style/modern/style_elements.h"
#include "qtx/style/modern/style_options.h"
#include "qtx/style/modern/style_properties.h"
#include "support/waiting.h"
#include "theme_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QPainter>
#include <QRadioButton>
#include <QSlider>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>
#include <QTreeView>

namespace {

class ModernStyle : public TThemeFixture {
protected:
    // A separate object from the application's style. Widgets created in the tests still measure
    // and paint themselves through QApplication::style(), so a check of this object has to call it
    // directly.
    TModernStyle style;
};

// Builds an entry whose maxIconWidth is 0, so that widths compared between entries differ only by
// their text and type.
QStyleOptionMenuItem MenuItem(const QString& text, QStyleOptionMenuItem::MenuItemType type)
{
    QStyleOptionMenuItem item;
    item.text = text;
    item.menuItemType = type;
    item.maxIconWidth = 0;
    return item;
}

TEST_F(ModernStyle, IsTheApplicationsStyle)
{
    // qobject_cast gives null for any other style class, so this fails if the application was
    // started without TModernStyle.
    EXPECT_TRUE(qobject_cast<TModernStyle*>(QApplication::style()));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), GetColorTheme().basePalette.color(QPalette::Window));
}

TEST_F(ModernStyle, ControlsAreCompactButNeverLowerThanTheMinimum)
{
    QLineEdit edit;
    QStyleOptionFrame frame;
    frame.initFrom(&edit);
    // A content height of 14 is raised to 22, the value listed below for PM_MinimumControlHeight,
    // while 30 passes through with nothing added.
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_LineEdit, &frame, {50, 14}, &edit).height(), 22);
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_LineEdit, &frame, {50, 30}, &edit).height(), 30);

    QStyleOptionSpinBox spin;
    // Both calls get the same option and contents, so a spin box and a line edit side by side come
    // out equally large.
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_SpinBox, &spin, {40, 14}, nullptr),
              style.sizeFromContents(QStyle::CT_LineEdit, &spin, {40, 14}, nullptr));

    const std::pair<QStyle::PixelMetric, int> metrics[] = {
        {QStyle::PM_SliderThickness, 21},     {QStyle::PM_SliderLength, 16},     {QStyle::PM_IndicatorWidth, 24},
        {QStyle::PM_SplitterWidth, 4},        {QStyle::PM_TitleBarHeight, 25},   {PM_RibbonPanelHeight, 72},
        {PM_RibbonTabBarHeight, 26},          {PM_MinimumControlHeight, 22},     {PM_TabFrameMargin, 4},
        {QStyle::PM_MaximumDragDistance, -1}, {QStyle::PM_DefaultFrameWidth, 1}, {PM_SliderTickLength, 5},
    };
    // The metric is written to the message because the failing source line is the same for all
    // rows of the table.
    for (const auto& [metric, value] : metrics)
        EXPECT_EQ(style.pixelMetric(metric), value) << metric;
}

// Compares two answers of the style that must agree: the size hint, which reserves room for
// indicator, gap and label, and the contents rectangle, which is what remains for the label. If
// one changes its gap without the other, the text is cut off.
TEST_F(ModernStyle, CheckBoxesAndRadioButtonsHaveRoomForTheirWholeLabel)
{
    QCheckBox check(QStringLiteral("Screen Points per Sample"));
    QRadioButton radio(QStringLiteral("Screen Points per Sample"));
    const std::pair<QAbstractButton*, QStyle::SubElement> buttons[] = {{&check, QStyle::SE_CheckBoxContents},
                                                                       {&radio, QStyle::SE_RadioButtonContents}};
    for (const auto& [button, contents] : buttons) {
        // Without this the button would keep its default size from before any layout, and the
        // label rectangle would say nothing about the hint.
        button->resize(button->sizeHint());
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect label = button->style()->subElementRect(contents, &option, button);
        EXPECT_GE(label.width(), button->fontMetrics().horizontalAdvance(button->text()))
            << button->metaObject()->className();
    }
}

// The caption height has a lower and an upper bound: it must hold a line of the Medium font and
// must not exceed the ribbon's tab bar height.
TEST_F(ModernStyle, TheRibbonCaptionFitsItsRowAtEveryScale)
{
    const int caption = style.pixelMetric(PM_RibbonPanelCaptionHeight);
    EXPECT_GE(caption, TAutoSetting_Fonts::GetFontMetrics(EFontId::Medium).height());
    EXPECT_LE(caption, style.pixelMetric(PM_RibbonTabBarHeight));
    // Bold text is the taller case to fit: 24 pixels less 4 leave 20 for a line in either font.
    for (const EFontId id : {EFontId::Default, EFontId::Medium})
        EXPECT_LE(TAutoSetting_Fonts::GetFontMetrics(id, EFontVariant::Bold).height(), 24 - 4);
}

TEST_F(ModernStyle, GeometryOfArrowsTabsAndMenus)
{
    QStyleOptionComboBox combo;
    // QRect::right() is left + width - 1, so in a box 100 wide the arrow from 84 to 99 is 16
    // pixels wide and ends flush with the edge.
    combo.rect = QRect(0, 0, 100, 22);
    const QRect arrow = style.subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxArrow);
    EXPECT_EQ(arrow.left(), 84);
    EXPECT_EQ(arrow.right(), 99);

    // The space around a tab's text depends on where the bar sits: 20 with a dialog as parent, at
    // most 12 without a parent. No option is passed, so the widget is the only source for this.
    QDialog dialog;
    QTabBar bar(&dialog);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, &bar), 20);
    QTabBar plain;
    EXPECT_LE(style.pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, &plain), 12);

    const QSize contents(80, 16);
    const QStyleOptionMenuItem plainItem = MenuItem("Open", QStyleOptionMenuItem::Normal);
    // The width of the plain entry is the base for the next two checks. All calls use the same
    // contents size, so a tab character in the text accounts for the extra 20 pixels and the
    // SubMenu type for the extra 12.
    const int normal = style.sizeFromContents(QStyle::CT_MenuItem, &plainItem, contents).width();
    const QStyleOptionMenuItem withShortcut = MenuItem("Open\tCtrl+O", QStyleOptionMenuItem::Normal);
    const QStyleOptionMenuItem subMenu = MenuItem("Open", QStyleOptionMenuItem::SubMenu);
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_MenuItem, &withShortcut, contents).width(), normal + 20);
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_MenuItem, &subMenu, contents).width(), normal + 12);
    // The contents are only 16 high, so the height has to come from the style's own minimum for
    // entries.
    EXPECT_GE(style.sizeFromContents(QStyle::CT_MenuItem, &withShortcut, contents).height(), 22);
}

TEST_F(ModernStyle, AClickOnTheSliderHitsTheHandleOrTheGroove)
{
    QSlider slider(Qt::Horizontal);
    slider.resize(200, 24);
    slider.setRange(0, 100);
    slider.setValue(50);
    // QSlider::initStyleOption is protected, so the option repeats the range and value of the
    // widget by hand. Both have to be kept in step, as the style is given the two together.
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = Qt::Horizontal;
    option.minimum = 0;
    option.maximum = 100;
    option.sliderPosition = option.sliderValue = 50;
    option.subControls = QStyle::SC_All;
    const QRect handle = style.subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider);
    ASSERT_TRUE(handle.isValid());
    // The top left corner belongs to a QRect, so the handle's very first pixel must already count
    // as the handle.
    EXPECT_EQ(style.hitTestComplexControl(QStyle::CC_Slider, &option, handle.topLeft(), &slider),
              QStyle::SC_SliderHandle);
    // The value is in the middle of the range, which keeps the handle away from the left edge; a
    // click there has to report the groove.
    EXPECT_EQ(style.hitTestComplexControl(QStyle::CC_Slider, &option, {2, 2}, &slider), QStyle::SC_SliderGroove);

    const QRect groove = style.subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, &slider);
    EXPECT_EQ(groove.height(), 2);
    EXPECT_EQ(groove.width(), 200);
}

// Qt polishes a widget when it is first shown. These widgets stay hidden, so each is polished by
// an explicit call, and the properties or object names that steer the palette have to be set
// before it.
TEST_F(ModernStyle, PolishGivesEachKindOfWindowItsPalette)
{
    const TColorTheme& theme = GetColorTheme();
    QDialog dialog;
    dialog.setProperty(kBackgroundStyleProperty, kWindowBackground);
    style.polish(&dialog);
    EXPECT_EQ(dialog.palette().window().color(), theme.dialogPalette.window().color());

    QDialog startup;
    // The object name alone selects the start-up background; no background property is set on this
    // dialog.
    startup.setObjectName("StartupDialog");
    style.polish(&startup);
    EXPECT_EQ(startup.palette().window().color(), theme.windowElements.dialogStartupBackground);

    QMainWindow window;
    // Taken before polishing, because a background property of 0 has to leave the palette of the
    // window as it was.
    const QColor before = window.palette().window().color();
    window.setProperty(kBackgroundStyleProperty, 0);
    style.polish(&window);
    EXPECT_EQ(window.palette().window().color(), before);

    QListView icons;
    // A list that flows from left to right shows items side by side, where striped rows make no
    // sense. The tree polished next does get them.
    icons.setFlow(QListView::LeftToRight);
    QTreeView tree;
    style.polish(&icons);
    style.polish(&tree);
    EXPECT_FALSE(icons.alternatingRowColors());
    EXPECT_TRUE(tree.alternatingRowColors());
    EXPECT_EQ(tree.palette().base().color(), theme.itemView.background);

    QComboBox combo;
    // The list that drops down from a combo box is highlighted in the menu's selection colour, not
    // in that of ordinary item views.
    style.polish(combo.view());
    EXPECT_EQ(combo.view()->palette().color(QPalette::Active, QPalette::Highlight), theme.menu.selectedItemBackground);
}

TEST_F(ModernStyle, HintsForToolTipsTabsAndNamedColours)
{
    QToolButton button;
    EXPECT_EQ(style.styleHint(QStyle::SH_ToolTip_WakeUpDelay), 700);
    // A button without either property gets the same 700 ms as a call without a widget.
    EXPECT_EQ(style.styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, &button), 700);
    // The value set here is false, yet the delay drops to 300. It is the presence of the property
    // that counts, so setting false does not switch it off; only an invalid QVariant would remove
    // it.
    button.setProperty(kMenuDelayToolTipProperty, false);
    EXPECT_EQ(style.styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, &button), 300);
    // Both properties are present now, and the instant one wins with 10 ms.
    button.setProperty(kInstantToolTipProperty, false);
    EXPECT_EQ(style.styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, &button), 10);

    QTabBar bar;
    EXPECT_EQ(style.styleHint(QStyle::SH_Widget_Animate, nullptr, &bar), 1);
    EXPECT_EQ(style.styleHint(QStyle::SH_Widget_Animate, nullptr, &button), 0);
    EXPECT_EQ(style.styleHint(QStyle::SH_TabBar_Alignment, nullptr, &bar), Qt::AlignLeft);
    // styleHint returns an int, so a colour travels as its 32-bit value. An opaque colour has its
    // top bit set and arrives as a negative number, hence the cast back to QRgb before comparing.
    EXPECT_EQ(QRgb(style.styleHint(QStyle::SH_Table_GridLineColor)), GetColorTheme().itemView.gridLine.rgb());

    // The return structure works in both directions: category and name go in, and found comes
    // back. Without the structure, as in the last call, there is nothing to look up and the hint
    // is 0.
    TStyleHintReturnNamedColor named;
    named.category = "Menu";
    named.name = "Frame";
    EXPECT_EQ(QRgb(style.styleHint(SH_NamedThemeColor, nullptr, nullptr, &named)), GetColorTheme().menu.frame.rgb());
    EXPECT_TRUE(named.found);
    EXPECT_EQ(style.styleHint(SH_NamedThemeColor), 0);

    QStyleOption option;
    option.rect = QRect(0, 0, 10, 10);
    QStyleHintReturnMask mask;
    // In a 10 by 10 rectangle the pixels (0, 0) and (9, 9) are cut out while (1, 0) stays, so the
    // rounding at the top left removes one pixel of the first row.
    EXPECT_EQ(style.styleHint(QStyle::SH_Menu_Mask, &option, nullptr, &mask), 1);
    EXPECT_FALSE(mask.region.contains(QPoint(0, 0)));
    EXPECT_FALSE(mask.region.contains(QPoint(9, 9)));
    EXPECT_TRUE(mask.region.contains(QPoint(1, 0)));
}

TEST_F(ModernStyle, DisabledPicturesLieInTheThemesGreyRange)
{
    // The two pixels are the ends of the brightness scale. Opaque black must land on the theme's
    // dark grey and white on its light grey, and an alpha of 100 must pass through unchanged.
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(0, 0, 0, 255));
    image.setPixel(1, 0, qRgba(255, 255, 255, 100));
    const QImage disabled = style.generatedIconPixmap(QIcon::Disabled, QPixmap::fromImage(image), nullptr)
                                .toImage()
                                .convertToFormat(QImage::Format_ARGB32);
    const TColorTheme& theme = GetColorTheme();
    EXPECT_EQ(disabled.pixel(0, 0),
              qRgba(theme.disabledIconsDark, theme.disabledIconsDark, theme.disabledIconsDark, 255));
    EXPECT_EQ(qRed(disabled.pixel(1, 0)), theme.disabledIconsLight);
    EXPECT_EQ(qAlpha(disabled.pixel(1, 0)), 100);
}

TEST_F(ModernStyle, TheLabelOfAPressedToolButtonStaysInPlace)
{
    QToolButton button;
    button.setText("Play");
    button.setToolButtonStyle(Qt::ToolButtonTextOnly);
    button.resize(60, 24);
    QStyleOptionToolButton option;
    option.initFrom(&button);
    option.text = "Play";
    option.toolButtonStyle = Qt::ToolButtonTextOnly;
    option.subControls = QStyle::SC_ToolButton;
    option.state |= QStyle::State_AutoRaise;

    // Paints the label on black with extra state flags. The fill matters because a new QImage
    // holds undefined pixels, which would make two equal drawings differ.
    const auto paint = [&](QStyle::State extra) {
        QImage image(60, 24, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QStyleOptionToolButton copy = option;
        copy.state |= extra;
        QPainter painter(&image);
        // Only the label: the panels differ on purpose.
        style.drawControl(QStyle::CE_ToolButtonLabel, &copy, &painter, &button);
        return image;
    };
    // Styles may shift the label of a pressed button by a pixel or so. Equal pictures with and
    // without State_Sunken show that no such shift takes place.
    EXPECT_EQ(paint(QStyle::State_None), paint(QStyle::State_Sunken));

    button.setProperty(kSkipPaintingProperty, true);
    QImage blank(60, 24, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::black);
    // The copy shares its pixels with blank until painting starts and then detaches, so blank
    // remains the untouched reference.
    QImage painted = blank;
    QPainter painter(&painted);
    style.drawComplexControl(QStyle::CC_ToolButton, &option, &painter, &button);
    // The painter has to end before the image is read, or drawing could still be pending.
    painter.end();
    EXPECT_EQ(painted, blank);
}

// Plays one hover cycle by hand: a paint with the mouse over the button, then one without. The
// change between the two calls starts the fade, which the shared animator keeps under the button's
// address.
TEST_F(ModernStyle, LeavingAButtonFadesItOutUntilItIsHidden)
{
    QToolButton button;
    button.setProperty(kCanAnimationProperty, true);
    button.setAutoRaise(true);
    button.resize(40, 24);
    button.show();
    TModernAnimator& animator = TModernStyle::GetAnimator();

    QStyleOptionToolButton option;
    option.initFrom(&button);
    option.subControls = QStyle::SC_ToolButton;
    option.state |= QStyle::State_AutoRaise | QStyle::State_MouseOver;
    QImage image(40, 24, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // The first paint has no earlier state to fade from, so the hover look starts no animation.
    EXPECT_FALSE(paintAnimatedWidget(style, painter, &button, EAnimatedElementKind::ComplexControl,
                                     QStyle::CC_ToolButton, option));
    option.state &= ~QStyle::State_MouseOver;
    EXPECT_TRUE(paintAnimatedWidget(style, painter, &button, EAnimatedElementKind::ComplexControl,
                                    QStyle::CC_ToolButton, option));
    EXPECT_TRUE(animator.FindAnimation(&button));
    EXPECT_TRUE(animator.IsTimerActive());

    // Hiding has to drop the animation, as a hidden button gets no more paints to carry it on.
    // With no animation left the timer stops too, which is why the two waits follow each other.
    button.hide();
    EXPECT_TRUE(WaitUntil([&] { return !animator.FindAnimation(&button); }));
    EXPECT_TRUE(WaitUntil([&] { return !animator.IsTimerActive(); }));
}

} // namespace

namespace {

TEST_F(ModernStyle, AudioSlidersHaveAThinGrooveAndATallerCap)
{
    TAudioSliderStyle* audio = GetAudioSliderStyle();
    ASSERT_TRUE(audio);
    QSlider slider(Qt::Vertical);
    // QWidget::setStyle does not take ownership, so the style stays with its provider and has to
    // outlive the slider.
    slider.setStyle(audio);
    slider.resize(30, 100);
    slider.setRange(-60, 6);
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = Qt::Vertical;
    option.minimum = -60;
    option.maximum = 6;
    option.subControls = QStyle::SC_All;

    const QRect groove = audio->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, &slider);
    EXPECT_EQ(groove.width(), 2);
    EXPECT_EQ(groove.height(), 100);
    // A groove 2 wide in a slider 30 wide starts at (30 - 2) / 2 = 14.
    EXPECT_EQ(groove.left(), 14);
    const QRect handle = audio->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider);
    // The groove covers 14 and 15, and the integer division gives 14 as its centre. The handle's
    // centre must therefore come out as 15.
    EXPECT_EQ((handle.left() + handle.right()) / 2, (groove.left() + groove.right()) / 2 + 1);
    // The plain style answers 5 for the tick length and 16 for the handle length, so these two
    // checks also show that the audio style overrides them.
    EXPECT_EQ(audio->pixelMetric(PM_SliderTickLength), 8);
    EXPECT_EQ(audio->pixelMetric(QStyle::PM_SliderLength), 38);
    EXPECT_EQ(audio->sizeFromContents(QStyle::CT_Slider, &option, {30, 100}), QSize(30, 100));
}

} // namespace

namespace {

// Draws the checked panel in each group colour and measures the theme's button text against the
// painted pixel, so that blending and gradients count as they appear on screen.
TEST_F(ModernStyle, CheckedGroupButtonsKeepTheirCaptionReadableInBothThemes)
{
    for (const int themeId : {kDarkTheme, kLightTheme}) {
        UseTheme(themeId);
        const QColor text = GetColorTheme().basePalette.color(QPalette::Active, QPalette::ButtonText);
        for (const int colour :
             {kGroupColorDefault, kGroupGrey, kGroupBlue, kGroupGreen, kGroupRed, kGroupOrange, kGroupYellow}) {
            TToolButtonGroupOption option;
            option.rect = QRect(0, 0, 40, 24);
            option.state = QStyle::State_Enabled | QStyle::State_On;
            option.groupColor = colour;
            QImage image(40, 24, QImage::Format_ARGB32_Premultiplied);
            // Filling with the window colour gives a translucent panel the background it has in
            // use.
            image.fill(GetColorTheme().basePalette.color(QPalette::Window));
            QPainter painter(&image);
            style.drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter);
            painter.end();
            // The pixel (20, 12) is the centre of the 40 by 24 image, away from borders. A ratio
            // of 4.5 is the guidelines' minimum for text of normal size.
            EXPECT_GE(Contrast(text, image.pixelColor(20, 12)), 4.5) << themeId << " " << colour;
        }
    }
}

} // namespace
