/*
 * Puts one of each control into a labelled two-column grid, shows it and saves it as a picture,
 * then does the same for the colour picker's popup and the colour triangle dialog. The checks are
 * few: the sheet's picture must not be null and the popup must be visible. Whether the controls
 * look right is left to the person who opens the pictures.
 */
#include "qtx/controls/buttons/hyperlink_control.h"
#include "qtx/controls/colors/color_map_editor.h"
#include "qtx/controls/colors/color_picker.h"
#include "qtx/controls/colors/color_picker_popup.h"
#include "qtx/controls/colors/color_triangle.h"
#include "qtx/controls/colors/color_triangle_dialog.h"
#include "qtx/controls/sliders/knob.h"
#include "qtx/controls/sliders/scroll_bar.h"
#include "qtx/controls/text/rich_text_editor.h"
#include "qtx/controls/text/text_edit.h"
#include "support/pictures.h"

#include <QGridLayout>
#include <QLabel>

#include <gtest/gtest.h>

// A sheet of the colour controls, knobs, scroll bars and links, for a person to look at in the current theme.
TEST(ControlsSheet, ShowsEveryControlInTheTheme)
{
    QWidget sheet;
    auto* grid = new QGridLayout(&sheet);
    int row = 0;
    // Both calls must use the same row, so only the second one advances it. The grid belongs to
    // the sheet, which therefore becomes the parent of the label and the widget and deletes them
    // at the end of the test.
    const auto add = [&](const QString& name, QWidget* widget) {
        grid->addWidget(new QLabel(name), row, 0);
        grid->addWidget(widget, row++, 1);
    };

    auto* picker = new QtColorPicker(nullptr, 8, true);
    picker->setCurrentColor(QColor(0x3c, 0xb3, 0x71));
    add("Colour picker", picker);
    auto* triangle = new QtColorTriangle;
    triangle->setMinimumSize(160, 160);
    triangle->setColor(QColor::fromHsv(200, 180, 220));
    add("Colour triangle", triangle);
    auto* map = new TColorMapEditor(nullptr, Qt::Horizontal);
    map->setMinimumWidth(300);
    add("Colour map", map);
    auto* vertical = new TColorMapEditor(nullptr, Qt::Vertical);
    vertical->setMinimumHeight(140);
    add("Colour map, vertical", vertical);
    auto* bar = new TScrollBar(Qt::Horizontal);
    bar->resizable = true;
    // 3 and 10 billion do not fit into a signed 32-bit integer, so the bar is shown with a range
    // that needs wider arithmetic.
    bar->SetScrollInfo({3'000'000'000, 10'000'000'000, 2'000'000'000, 1000});
    add("Scroll bar", bar);
    auto* knobs = new QWidget;
    auto* knobRow = new QHBoxLayout(knobs);
    // Shows the pointer at the start, the middle and the end of the scale; the last knob is also
    // disabled.
    for (int value : {0, 50, 100}) {
        auto* knob = new TKnob;
        knob->setRange(0, 100);
        knob->setValue(value);
        knob->setFixedSize(48, 48);
        knob->setEnabled(value != 100);
        knobRow->addWidget(knob);
    }
    add("Knobs", knobs);
    auto* link = new THyperLinkControl;
    link->setText("Open the settings folder");
    add("Link", link);
    auto* elided = new THyperLinkControl;
    elided->setElideMode(Qt::ElideRight);
    elided->setText("A link whose text is far too long for its place");
    elided->setMaximumWidth(150);
    add("Elided link", elided);

    auto* text = new TTextEdit;
    text->setPlainText("function f(a) {\n    return a[1];\n}\n");
    text->setFixedHeight(80);
    add("Text editor", text);
    auto* rich = new TRichTextEditor;
    rich->textEdit->setHtml("<p>Some <b>bold</b> text</p>");
    rich->setFixedHeight(90);
    add("Rich text", rich);

    // Height 0 lets the layout's minimum size decide how tall the sheet becomes.
    sheet.resize(620, 0);
    sheet.show();
    const QImage picture = SavePicture(sheet, "controls_sheet");
    EXPECT_FALSE(picture.isNull());

    // Checking the picker's button opens its popup, which has to be visible before it can be
    // pictured.
    picker->setChecked(true);
    ASSERT_TRUE(picker->popup()->isVisible());
    SavePicture(*picker->popup(), "color_picker_popup");

    TColorTriangleDialog dialog;
    dialog.m_colorTriangle->setColor(QColor(0xff, 0x80, 0x20));
    dialog.show();
    SavePicture(dialog, "color_selection_dialog");
}
