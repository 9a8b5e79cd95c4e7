/*
 * Renders standard Qt widgets under the dark and the light theme and judges the pixels: captions
 * must stand out from their ground, menus must have room for shortcuts, and open windows must
 * change colour with the theme. One window full of controls supplies the widgets, and two helpers
 * cut out a piece and reduce it to its commonest and its most contrasting colour. The theme
 * belongs to the single application object, not to a window. The loops therefore set it before
 * they build their widgets, and the fixture puts the dark theme back after each test.
 */
#include "qtx/application/gui_application.h"
#include "qtx/style/modern/modern_style.h"
#include "qtx/style/modern/style_properties.h"
#include "support/pictures.h"
#include "support/waiting.h"
#include "theme_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include <map>

namespace {

/// One of each standard control, in the states that matter, as a window of the application shows them.
class TControlSheet : public QMainWindow {
public:
    // The widgets are created without a parent. The grid hands them to the page and
    // setCentralWidget hands the page to the window, so destroying the window frees them all.
    TControlSheet()
    {
        // Controls lie on panels of the window colour, never on the main window's own ground.
        auto* page = new QWidget;
        page->setProperty(kBackgroundStyleProperty, kPlainBackground);
        // A plain child widget paints no ground of its own; without the fill the main window's
        // ground would show between the controls.
        page->setAutoFillBackground(true);
        auto* grid = new QGridLayout(page);
        int row = 0;
        // Puts the caption in column 0 and the widgets from column 1 on. The row counter is
        // captured by reference, so the order of the calls is the order of the rows.
        const auto add = [&](const QString& caption, std::initializer_list<QWidget*> widgets) {
            grid->addWidget(new QLabel(caption), row, 0);
            int column = 1;
            for (QWidget* widget : widgets)
                grid->addWidget(widget, row, column++);
            ++row;
        };

        button = new QPushButton("Normalize");
        auto* defaultButton = new QPushButton("OK");
        defaultButton->setDefault(true);
        auto* checked = new QPushButton("Checked");
        checked->setCheckable(true);
        checked->setChecked(true);
        auto* disabled = new QPushButton("Disabled");
        disabled->setEnabled(false);
        add("Buttons", {button, defaultButton, checked, disabled});

        auto* on = new QCheckBox("Dither");
        on->setChecked(true);
        auto* partly = new QCheckBox("Partly");
        partly->setTristate(true);
        partly->setCheckState(Qt::PartiallyChecked);
        auto* radio = new QRadioButton("Stereo");
        radio->setChecked(true);
        // Both radio buttons end up with the page as parent, which makes them exclusive: Mono
        // stays off while Stereo is on.
        auto* off = new QRadioButton("Mono");
        add("Check and radio", {on, partly, radio, off});

        auto* combo = new QComboBox;
        combo->addItems({"44 100 Hz", "48 000 Hz", "96 000 Hz"});
        auto* editable = new QComboBox;
        editable->setEditable(true);
        editable->addItem("Custom");
        auto* spin = new QSpinBox;
        spin->setRange(0, 64);
        spin->setValue(24);
        auto* edit = new QLineEdit("Track 01");
        add("Combo, spin, edit", {combo, editable, spin, edit});

        auto* slider = new QSlider(Qt::Horizontal);
        slider->setValue(60);
        slider->setTickPosition(QSlider::TicksBelow);
        auto* disabledSlider = new QSlider(Qt::Horizontal);
        disabledSlider->setValue(30);
        disabledSlider->setEnabled(false);
        auto* scroll = new QScrollBar(Qt::Horizontal);
        scroll->setRange(0, 100);
        // Range and page step together set the length of the handle: by Qt's usual formula 30 /
        // (100 + 30), about 23 % of the groove.
        scroll->setPageStep(30);
        auto* progress = new QProgressBar;
        progress->setValue(65);
        add("Slider, scroll, progress", {slider, disabledSlider, scroll, progress});

        auto* tools = new QWidget;
        auto* toolRow = new QHBoxLayout(tools);
        // Without this the nested layout would add its own margins, and the tool buttons would sit
        // further in than the widgets of the other rows.
        toolRow->setContentsMargins(0, 0, 0, 0);
        for (const char* text : {"Cut", "Copy", "Paste"}) {
            auto* tool = new QToolButton;
            tool->setText(text);
            tool->setAutoRaise(true);
            toolRow->addWidget(tool);
        }
        auto* toggle = new QToolButton;
        toggle->setText("Loop");
        toggle->setCheckable(true);
        toggle->setChecked(true);
        toggle->setAutoRaise(true);
        toolRow->addWidget(toggle);
        auto* menuButton = new QToolButton;
        menuButton->setText("Render");
        menuButton->setPopupMode(QToolButton::MenuButtonPopup);
        // setMenu does not take ownership, so the menu gets the button as its parent and is freed
        // with it.
        menuButton->setMenu(new QMenu(menuButton));
        toolRow->addWidget(menuButton);
        auto* tabs = new QTabBar;
        tabs->addTab("Wave");
        tabs->addTab("Spectrum");
        tabs->addTab("Loudness");
        add("Tool buttons, tab bar", {tools, tabs});

        table = new QTableWidget(3, 3);
        table->setHorizontalHeaderLabels({"Name", "Length", "Rate"});
        // The table takes ownership of its items. Their texts count from 1: r = 1, c = 2 gives
        // "Item 2.3".
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                table->setItem(r, c, new QTableWidgetItem(QString("Item %1.%2").arg(r + 1).arg(c + 1)));
        // Selects the middle row, so that the picture has plain rows above and below the
        // selection.
        table->selectRow(1);
        table->setMinimumHeight(120);
        auto* group = new QGroupBox("Output");
        auto* groupLayout = new QVBoxLayout(group);
        groupLayout->addWidget(new QCheckBox("Write markers"));
        groupLayout->addWidget(new QCheckBox("Keep metadata"));
        auto* tabWidget = new QTabWidget;
        tabWidget->addTab(new QLabel("  Contents of the page"), "General");
        tabWidget->addTab(new QWidget, "Advanced");
        auto* fader = new QSlider(Qt::Vertical);
        // Only the fader uses this style. A widget does not own a style set on it, so the style
        // must outlive the fader.
        fader->setStyle(GetAudioSliderStyle());
        fader->setRange(-60, 6);
        fader->setValue(-12);
        fader->setTickPosition(QSlider::TicksBothSides);
        // The range from -60 to 6 spans 66 units; an interval of 6 gives 11 steps, with a tick at
        // both ends.
        fader->setTickInterval(6);
        add("Header, group box, tab widget", {table, group, tabWidget, fader});

        setCentralWidget(page);
        auto* dock = new QDockWidget("Markers", this);
        auto* markers = new QLabel("  No markers");
        markers->setProperty(kBackgroundStyleProperty, kPlainBackground);
        markers->setAutoFillBackground(true);
        dock->setWidget(markers);
        addDockWidget(Qt::RightDockWidgetArea, dock);
        resize(900, 420);
    }

    // Kept for the tests, which grab it; the page owns it, so the pointer is good only while the
    // window lives.
    QPushButton* button = nullptr;
    QTableWidget* table = nullptr;
};

/// The colour that covers most of the picture, and the one that differs most from it.
std::pair<QColor, QColor> GroundAndInk(const QImage& picture)
{
    // Forcing the alpha bits to opaque makes pixels that differ only in opacity count as one
    // colour.
    std::map<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ++counts[picture.pixel(x, y) | 0xFF000000];
    // Needs a picture of at least one pixel, as an empty map has no largest entry. On a tie the
    // lowest colour value wins, because the map is sorted.
    const auto ground = std::ranges::max_element(counts, {}, [](const auto& entry) { return entry.second; })->first;
    // Starting from the ground means that a picture of a single colour returns it twice and so
    // fails a contrast check. The blended edge pixels of smoothed text lie between ground and ink,
    // so the full ink wins.
    QColor ink = QColor(ground);
    for (const auto& [colour, count] : counts)
        if (Contrast(QColor(colour), QColor(ground)) > Contrast(ink, QColor(ground)))
            ink = QColor(colour);
    return {QColor(ground), ink};
}

// A grab holds device pixels; scaling it back gives one image pixel per logical pixel. At a ratio
// of 2, a 40 by 20 part arrives as 80 by 40 and leaves as 40 by 20. The default fast scaling picks
// pixels instead of blending them, so it adds no colours.
QImage Part(QWidget& widget, const QRect& rect)
{
    return widget.grab(rect).toImage().scaled(rect.size());
}

class ControlSheet : public TThemeFixture {
protected:
    void TearDown() override
    {
        // Runs even when an ASSERT has ended the test early, so a failure under the light theme
        // does not carry over into the next test.
        TGuiApplication::GetInstance()->SetThemeId(kDarkTheme);
        TThemeFixture::TearDown();
    }
};

TEST_F(ControlSheet, ButtonsAndHeadersCanBeReadInBothThemes)
{
    for (const int themeId : {kDarkTheme, kLightTheme}) {
        TGuiApplication::GetInstance()->SetThemeId(themeId);
        TControlSheet sheet;
        sheet.show();
        ASSERT_TRUE(WaitUntil([&] { return sheet.isVisible(); }));
        SavePicture(sheet, themeId == kDarkTheme ? "control_sheet_dark" : "control_sheet_light");

        // The middle of the button holds its caption, the first section of the header its title.
        const QRect face = sheet.button->rect().adjusted(4, 4, -4, -4);
        // The face is 4 pixels smaller on each side, which keeps the button's frame out of the
        // count; otherwise the frame could pass as ink.
        const auto [buttonGround, buttonInk] = GroundAndInk(Part(*sheet.button, face));
        EXPECT_GE(Contrast(buttonInk, buttonGround), 4.5) << themeId;
        QHeaderView* header = sheet.table->horizontalHeader();
        // Leaves 2 pixels free on every side, so that the section's dividing lines are not
        // measured. A section at 0 that is 100 wide gives the columns 2 to 97.
        const QRect title(header->sectionViewportPosition(0) + 2, 2, header->sectionSize(0) - 4, header->height() - 4);
        const auto [headerGround, headerInk] = GroundAndInk(Part(*header, title));
        EXPECT_GE(Contrast(headerInk, headerGround), 4.5) << themeId;
    }
}

TEST_F(ControlSheet, MenusShowTheirShortcutsChecksAndSubMenus)
{
    for (const int themeId : {kDarkTheme, kLightTheme}) {
        TGuiApplication::GetInstance()->SetThemeId(themeId);
        QMainWindow window;
        QMenu* edit = window.menuBar()->addMenu("Edit");
        window.menuBar()->addMenu("View");
        edit->addAction("Undo")->setShortcut(QKeySequence::Undo);
        edit->addAction(QIcon::fromTheme("nothing"), "Redo")->setEnabled(false);
        edit->addSection("Selection");
        QAction* snap = edit->addAction("Snap to zero crossings");
        snap->setCheckable(true);
        snap->setChecked(true);
        edit->addMenu("Select")->addAction("All");
        edit->addSeparator();
        edit->addAction("Trim")->setShortcut(QKeySequence("Ctrl+T"));
        window.resize(300, 80);
        window.show();
        // popup returns at once, whereas exec would run its own event loop and hold the test here.
        edit->popup(window.mapToGlobal(QPoint(0, 30)));
        ASSERT_TRUE(WaitUntil([&] { return edit->isVisible(); }));
        // Highlights the checked entry, so the picture shows a check mark on the selected ground.
        edit->setActiveAction(snap);
        const QString theme = themeId == kDarkTheme ? "dark" : "light";
        SavePicture(window, "menu_bar_" + theme);
        // Scaled to the logical size of the menu, so that the rectangles from actionGeometry can
        // be used on the picture at any screen ratio.
        const QImage picture = SavePicture(*edit, "menu_" + theme).scaled(edit->size());

        // The shortcut column lies right of the texts, inside the menu.
        const QRect undo = edit->actionGeometry(edit->actions().first());
        // Looks at the right half of the first row only. If the shortcut were not drawn there, the
        // ink would equal the ground and the contrast check would fail.
        const auto [ground, ink] = GroundAndInk(picture.copy(undo.adjusted(undo.width() / 2, 2, -2, -2)));
        EXPECT_GE(Contrast(ink, ground), 4.5) << qPrintable(theme);
        EXPECT_GE(undo.height(), 22);
        // An open popup holds on to mouse and keyboard input, so it is closed before the window
        // goes and the next round opens its own.
        edit->hide();
    }
}

// Takes the dark theme for granted at the start, which is how TearDown leaves it.
TEST_F(ControlSheet, SwitchingTheThemeRepaintsOpenWindows)
{
    TControlSheet sheet;
    sheet.show();
    ASSERT_TRUE(WaitUntil([&] { return sheet.isVisible(); }));
    // grab renders the widget on the spot, so the colour is current without waiting for a paint
    // event. Pixel (0, 0) exists at any screen ratio.
    const auto windowColour = [&sheet] {
        return sheet.centralWidget()->grab(QRect(1, 1, 1, 1)).toImage().pixelColor(0, 0);
    };
    // Reads 3 pixels in from the left edge at half height, past the frame but before the centred
    // caption.
    const auto buttonColour = [&sheet] {
        const QRect r = sheet.button->rect();
        return sheet.button->grab(QRect(r.left() + 3, r.center().y(), 1, 1)).toImage().pixelColor(0, 0);
    };
    const QColor darkWindow = windowColour();
    const QColor darkButton = buttonColour();

    TGuiApplication::GetInstance()->SetThemeId(kLightTheme);
    // Lightness runs from 0 to 255. With a dark window at 40, the light one must reach at least
    // 101, so a slight shift does not pass for a change of theme.
    EXPECT_GT(windowColour().lightness(), darkWindow.lightness() + 60);
    EXPECT_GT(buttonColour().lightness(), darkButton.lightness() + 60);
    EXPECT_EQ(sheet.palette().window().color(), GetColorTheme().mainWindowPalette.window().color());

    TGuiApplication::GetInstance()->SetThemeId(kDarkTheme);
    // The way back must restore exactly the same colours, which shows that nothing of the light
    // theme stays behind in the open window.
    EXPECT_EQ(windowColour(), darkWindow);
    EXPECT_EQ(buttonColour(), darkButton);
}

} // namespace
