/*
 * Drives a colour editor dialog through its own widgets and slots, then compares the outcome with
 * the shared colour item list, the theme and the preset files on disk. The fixture gives each of
 * its tests a new dialog, and its helpers choose a category, find a row by name and edit a cell. A
 * category has to be chosen before a cell is clicked, because rows are looked up in the table as
 * it stands. The tests of the nearest palette colour and of the type texts call plain functions
 * and need no dialog.
 */
#include "qtx/controls/colors/color_editor_dialog.h"
#include "qtx/controls/colors/color_picker.h"
#include "qtx/controls/colors/color_triangle.h"
#include "qtx/style/theme_fixture.h"
#include "support/framework/modal_answers.h"
#include "support/pictures.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

namespace {

class ColorEditor : public TThemeFixture {
protected:
    void SetUp() override
    {
        TThemeFixture::SetUp();
        editor = std::make_unique<TColorEditorDialog>(nullptr, &GetColorTheme(), false);
    }
    void TearDown() override
    {
        // The dialog goes before the base fixture is torn down, the reverse of SetUp, because it
        // was given a pointer to the colour theme.
        editor.reset();
        TThemeFixture::TearDown();
    }

    // Finds the category by its item data, not by the text shown. A failed ASSERT leaves only this
    // helper: the calling test goes on with the old category, so later failures there may just
    // follow from this one.
    void ChooseCategory(const QByteArray& category)
    {
        const int index = editor->m_category->findData(category);
        ASSERT_GE(index, 0) << category.constData();
        editor->m_category->setCurrentIndex(index);
    }

    // Searches column 0 from the top and returns -1 when no row has the name. A row number holds
    // only until the table is filled again, so callers look it up anew each time.
    int RowOf(const QByteArray& name) const
    {
        for (int row = 0; row < editor->m_colorTable->rowCount(); ++row) {
            if (editor->m_colorTable->item(row, 0)->text().toLatin1() == name)
                return row;
        }
        return -1;
    }

    // Calls the slot directly instead of sending a mouse event, so it works while the dialog is
    // not shown. In the base palette, columns 1 to 3 are the Active, Inactive and Disabled groups.
    // In a category such as "Menu", column 1 edits the colour, column 2 switches the kind and
    // column 3 is the nuance.
    void Click(const QByteArray& name, int column)
    {
        const int row = RowOf(name);
        ASSERT_GE(row, 0) << name.constData();
        editor->_EditColor(editor->m_colorTable->item(row, column));
    }

    /// The first item of a category that has an own colour.
    const TColorItem* FirstAbsoluteItem(const QByteArray& category) const
    {
        // The result points into the shared list, so the tests copy the name out of it before they
        // edit anything.
        for (const TColorItem& item : GetColorItems()) {
            if (item.category == category && item.type == EColorItemType::Absolute)
                return &item;
        }
        return nullptr;
    }

    std::unique_ptr<TColorEditorDialog> editor;
};

// Returns a reference into the shared list, not a copy: a test that holds it sees later edits, but
// must not use it after the list is cleared or refilled.
TColorItem& ItemNamed(const QByteArray& category, const QByteArray& name, QPalette::ColorGroup group = QPalette::All)
{
    return GetColorItems().at(size_t(FindColorItem(category, name, group)));
}

TEST_F(ColorEditor, ControlsFollowEachOtherWithoutReentering)
{
    ChooseCategory(kBasePaletteCategory);
    Click(PaletteRoleName(QPalette::Window), 1);
    ASSERT_TRUE(editor->m_colorEditor->isEnabled());
    EXPECT_FALSE(editor->m_undo->isEnabled());
    EXPECT_FALSE(editor->m_saveChange->isEnabled());
    const QColor start = editor->EditedColor();
    EXPECT_EQ(start, GetColorTheme().basePalette.color(QPalette::Active, QPalette::Window));
    EXPECT_EQ(editor->m_red->value(), start.red());
    EXPECT_EQ(editor->m_colorTriangle->color().rgb(), start.rgb());

    editor->m_opacity->setValue(128);
    // The remainder keeps the value in 0 to 255 and still different from the start, so the spin
    // box really changes: 240 becomes 280 % 256 = 24. Opacity is set first so that there is
    // something for the change of red to preserve.
    editor->m_red->setValue((start.red() + 40) % 256);
    EXPECT_EQ(editor->EditedColor().alpha(), 128) << "a change of red keeps the opacity";
    EXPECT_TRUE(editor->m_undo->isEnabled());
    EXPECT_TRUE(editor->m_saveChange->isEnabled());

    // A quarter turn that wraps within the range, for example 300 to 390 % 360 = 30. It comes
    // after the opacity of 128, which this change is expected to reset.
    editor->m_hue->setValue((editor->m_hue->value() + 90) % 360);
    EXPECT_EQ(editor->EditedColor().alpha(), 255) << "a change of hue makes the colour opaque";
    EXPECT_EQ(editor->m_opacity->value(), 255);

    editor->m_undo->click();
    EXPECT_EQ(editor->EditedColor(), start);
    EXPECT_FALSE(editor->m_undo->isEnabled());

    EXPECT_FALSE(editor->m_paste->isEnabled());
    editor->m_copy->click();
    // Moves the colour away from the copied one, with 255 wrapping to 0. Otherwise the paste below
    // would match the start even if it did nothing.
    editor->m_blue->setValue((start.blue() + 1) % 256);
    ASSERT_TRUE(editor->m_paste->isEnabled());
    editor->_Paste();
    EXPECT_EQ(editor->EditedColor(), start);
}

// Follows two edits of one row. The first, on the Active colour, is dropped without a question
// when another cell of the row is clicked, so that item still equals its start at the end. The
// second, on the Disabled colour, raises the question when the category changes, and Yes writes it
// to the Disabled item alone.
TEST_F(ColorEditor, APendingEditIsOfferedOnceBeforeTheCategoryChanges)
{
    ChooseCategory(kBasePaletteCategory);
    const QByteArray window = PaletteRoleName(QPalette::Window);
    Click(window, 1);
    const QColor start = editor->EditedColor();
    editor->m_green->setValue((start.green() + 30) % 256);

    // Another cell of the same row loads the disabled colour without asking.
    {
        TModalAnswers user;
        Click(window, 3);
        EXPECT_TRUE(user.Texts().isEmpty());
    }
    // Starts from the Disabled colour that the click on column 3 has just loaded, not from the
    // Active one.
    editor->m_green->setValue((editor->EditedColor().green() + 30) % 256);
    const QColor edited = editor->EditedColor();

    TModalAnswers user;
    // The answer has to be queued first, because the message box opens inside the change of
    // category and would wait there.
    user.Click(QMessageBox::Yes);
    ChooseCategory("Menu");
    ASSERT_EQ(user.Texts().size(), 1);
    EXPECT_TRUE(user.Texts()[0].startsWith("One color is being edited.")) << user.Texts()[0].toStdString();
    EXPECT_EQ(ItemNamed(kBasePaletteCategory, window, QPalette::Disabled).color, edited);
    EXPECT_EQ(ItemNamed(kBasePaletteCategory, window, QPalette::Active).color, start);
    EXPECT_FALSE(editor->m_colorEditor->isEnabled());
}

// Takes one edit through the whole cycle: change an item, apply, save to the main file, discard
// the colours in memory, load the file and compare every item.
TEST_F(ColorEditor, AnEditedThemeIsSavedAsPaletteXmlAndLoadsBackEqual)
{
    ChooseCategory("Menu");
    const TColorItem* absolute = FirstAbsoluteItem("Menu");
    ASSERT_NE(absolute, nullptr);
    const QByteArray name = absolute->name;
    Click(name, 1);
    const QColor changed(0x12, 0x34, 0x56);
    editor->m_colorTriangle->setColor(changed);
    // Hands the colour to the slot directly as well, so the edit doesn't depend on the triangle's
    // signal.
    editor->_ColorChanged(changed);
    editor->m_saveChange->click();
    EXPECT_EQ(ItemNamed("Menu", name).color, changed);

    editor->Apply();
    // A copy by value, needed because the shared list is cleared before the comparison.
    const TColorItemList edited = GetColorItems();
    editor->m_saveDef->click();
    const TFileName file = ThemeFileName(kMainThemeFile, false);
    EXPECT_TRUE(file.ToQString().endsWith("/Palette.xml"));
    ASSERT_TRUE(QFile::exists(file.ToQString()));
    EXPECT_EQ(editor->CurrentPresetSlot(), kMainThemeFile);

    // Rebuilds the list without the edit. The check that the colour is now different shows that a
    // match after loading must come from the file.
    GetColorItems().clear();
    GetColorTheme().RefreshColors(false);
    EXPECT_NE(ItemNamed("Menu", name).color, changed);
    editor->m_loadDef->click();
    EXPECT_TRUE(GetColorItems() == edited);

    UseTheme(kDarkTheme);
    EXPECT_EQ(ItemNamed("Menu", name).color, changed) << "the main file is what the theme reads at start";
}

TEST_F(ColorEditor, PresetSlotsAskBeforeOverwritingAndReportMissingFiles)
{
    // Slots count from 0, while buttons and file names count from 1: this button writes slot 0,
    // which is Palette-1.xml. The file doesn't exist yet, so no answer is prepared for a question.
    editor->m_save1->click();
    EXPECT_EQ(editor->CurrentPresetSlot(), 0);
    const QString first = ThemeFileName(0, false).ToQString();
    EXPECT_TRUE(first.endsWith("/Palette-1.xml"));
    ASSERT_TRUE(QFile::exists(first));
    // Cuts the file to 10 bytes as a marker. If Cancel still saved, the file would be written
    // again and its size would change.
    QFile(first).resize(10);

    {
        TModalAnswers user;
        user.Click(QMessageBox::Cancel);
        editor->m_save1->click();
        ASSERT_EQ(user.Texts().size(), 1);
        EXPECT_EQ(user.Texts()[0], "The preset is going to be overwritten. Please confirm.");
        EXPECT_EQ(QFileInfo(first).size(), 10);
    }
    TModalAnswers user;
    user.Click(QMessageBox::Ok);
    // Slot 1 was never saved, so the load only reports this, and the current slot stays at 0.
    editor->m_load2->click();
    ASSERT_EQ(user.Texts().size(), 1);
    EXPECT_EQ(user.Texts()[0], "No preset file is found (none was saved before).");
    EXPECT_EQ(editor->CurrentPresetSlot(), 0);
}

TEST_F(ColorEditor, TheKindToggleAndTheNuanceOfARelativeItem)
{
    ChooseCategory("Menu");
    const TColorItem* absolute = FirstAbsoluteItem("Menu");
    ASSERT_NE(absolute, nullptr);
    const QByteArray name = absolute->name;

    // A nuance click on an own colour does nothing.
    Click(name, 3);
    EXPECT_EQ(editor->m_colorTable->item(RowOf(name), 3)->text(), "");

    Click(name, 2);
    // Held by reference on purpose: the clicks below change the item in place, and the checks read
    // it again.
    TColorItem& item = ItemNamed("Menu", name);
    ASSERT_EQ(item.type, EColorItemType::PaletteRelative);
    EXPECT_NE(item.role, QPalette::NoRole);
    EXPECT_FALSE(editor->m_colorEditor->isEnabled());
    EXPECT_TRUE(editor->m_colorTable->item(RowOf(name), 2)->text().startsWith("Palette: "));
    // Copied by value, because `item` changes with the next click. Going to Custom and back to the
    // palette must end at the same role and group.
    const auto role = item.role;
    const auto group = item.group;

    Click(name, 2);
    EXPECT_EQ(item.type, EColorItemType::Absolute);
    EXPECT_EQ(editor->m_colorTable->item(RowOf(name), 2)->text(), "Custom");
    EXPECT_TRUE(editor->m_colorEditor->isEnabled());
    Click(name, 2);
    EXPECT_EQ(item.role, role);
    EXPECT_EQ(item.group, group);
}

TEST(ColorEditorTable, TheNearestPaletteColourPrefersTheLastExactMatch)
{
    QPalette palette;
    // Role r gets red 10 * r in all three groups, so the distance to a test colour is easy to work
    // out: role 3 is 30 and role 4 is 40.
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, QPalette::ColorRole(role), QColor(10 * role, 0, 0));
    }
    const QColor target(0x40, 0x80, 0xC0);
    palette.setColor(QPalette::Active, QPalette::Base, target);
    palette.setColor(QPalette::Inactive, QPalette::Button, target);
    palette.setColor(QPalette::Inactive, QPalette::Text, target);
    // Three entries match exactly. Inactive wins over the Base entry of Active, but within
    // Inactive the lower role, Button, wins over Text. "Last" thus holds between groups, not
    // between the roles of one group.
    EXPECT_EQ(NearestPaletteColor(palette, target), std::pair(int(QPalette::Inactive), int(QPalette::Button)));

    // Red 31 is 1 away from role 3 and 9 away from role 4. All three groups tie at that distance,
    // and the inexact tie goes to Active.
    EXPECT_EQ(NearestPaletteColor(palette, QColor(31, 0, 0)), std::pair(int(QPalette::Active), 3));
}

TEST(ColorEditorTable, TypeTextsAndColumnGroups)
{
    // A default item counts as one with its own colour.
    EXPECT_EQ(GetColorTypeText({}), "Custom");
    EXPECT_EQ(GetColorTypeText(
                  {.group = QPalette::Disabled, .role = QPalette::Highlight, .type = EColorItemType::PaletteRelative}),
              "Palette: " + PaletteRoleName(QPalette::Highlight) + ":Disable");
    EXPECT_EQ(GetColorTypeText(
                  {.type = EColorItemType::OtherColorRelative, .otherColorCategory = "Menu", .otherColorName = "Text"}),
              "Relative: Menu:Text");
    EXPECT_EQ(ColorGroupOfColumn(1), QPalette::Active);
    EXPECT_EQ(ColorGroupOfColumn(2), QPalette::Inactive);
    EXPECT_EQ(ColorGroupOfColumn(3), QPalette::Disabled);
    // Column 0 holds the name and belongs to no single group, hence All.
    EXPECT_EQ(ColorGroupOfColumn(0), QPalette::All);
}

TEST_F(ColorEditor, SelectModeShowsOnlyTheChoice)
{
    TColorEditorDialog picker(editor.get(), &GetColorTheme(), true);
    // Has to be shown before the checks: isVisible() is false for every child of a hidden window,
    // so the loop below would pass whatever the mode did.
    picker.show();
    for (QWidget* hidden : std::initializer_list<QWidget*>{picker.m_colorEditor, picker.m_load1, picker.m_saveDef,
                                                           picker.m_load1_2, picker.m_help})
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    EXPECT_TRUE(picker.m_colorTable->isVisible());
    EXPECT_NE(picker.m_buttonBox->button(QDialogButtonBox::Ok), nullptr);
    EXPECT_EQ(picker.m_buttonBox->button(QDialogButtonBox::Help), nullptr);

    // ChooseCategory works on the fixture's editor, so the category of this second dialog is set
    // by hand.
    picker.m_category->setCurrentIndex(picker.m_category->findData(QByteArray("Menu")));
    // Any cell will do for a choice: the click is on column 2, yet the name comes from column 0 of
    // that row.
    picker._SelectColor(picker.m_colorTable->item(0, 2));
    EXPECT_EQ(picker.SelectedCategory(), "Menu");
    EXPECT_EQ(picker.SelectedName(), picker.m_colorTable->item(0, 0)->text().toLatin1());

    editor->show();
    ChooseCategory("Menu");
    SavePicture(*editor, "color_editor");
    ChooseCategory(kBasePaletteCategory);
    SavePicture(*editor, "color_editor_base_palette");
}

} // namespace
