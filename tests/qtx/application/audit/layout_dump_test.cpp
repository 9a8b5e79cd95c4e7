/*
 * Checks the text dump of a widget tree's layouts and the dialog that shows it. Two tests build
 * small widget trees, show them, split the dump into lines and compare many of these by position,
 * so the order of the output is pinned down as well as its wording. The last test drives the
 * dialog through its buttons, closes it and reads back the choices, which live in state shared
 * with the next dialog.
 */
#include "qtx/application/audit/layout_dump.h"
#include "qtx/application/audit/layout_dump_dialog.h"
#include "support/printers.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Empty pieces are kept, so an index into the result is the line's position in the dump.
QStringList Lines(const QByteArray& text)
{
    return QString::fromUtf8(text).split('\n');
}

TEST(LayoutDump, WritesLayoutsItemsAndTheChildrenThatNoLayoutPlaces)
{
    QWidget top;
    top.setObjectName("top");
    auto* layout = new QVBoxLayout(&top);
    layout->setObjectName("column");
    layout->setContentsMargins(1, 2, 3, 4);
    layout->setSpacing(5);
    auto* shown = new QLabel("a", &top);
    shown->setObjectName("shown");
    auto* hidden = new QLabel("b", &top);
    hidden->setObjectName("hidden");
    layout->addWidget(shown);
    layout->addWidget(hidden);
    // The layout takes ownership of the spacer. As the third item it is written as #3 although the
    // hidden #2 is skipped, so numbers tell the place in the layout, not the count of lines
    // written.
    layout->addItem(new QSpacerItem(7, 8, QSizePolicy::Fixed, QSizePolicy::Expanding));
    // Has the window as parent but is not added to the layout, which puts it in the list after the
    // layout's items.
    auto* loose = new QWidget(&top);
    loose->setObjectName("loose");
    top.show();
    hidden->hide();

    const QStringList lines = Lines(DumpWidgetLayouts(&top, {}));
    ASSERT_GE(lines.size(), 10) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith("QWidget ('top'), pos (")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith("policy: (Preferred, Preferred) "));
    EXPECT_EQ(lines[1], "{");
    EXPECT_TRUE(lines[2].startsWith("    LAYOUT: QVBoxLayout 'column' (3 items) pos (")) << lines[2].toStdString();
    EXPECT_EQ(lines[3], "    margin: (1,2,3,4), constraint: SetDefaultConstraint, spacing: 5");
    EXPECT_EQ(lines[4], "    ------------------------");
    EXPECT_TRUE(lines[5].startsWith("    #1 QLayoutItem => QLabel ('shown')"));
    EXPECT_TRUE(lines[6].startsWith("    #3 QLayoutItem => SpacerItem hint (7 x 8), policy: (Fixed, Expanding), "
                                    "constraint: No Layout; pos ("))
        << lines[6].toStdString();
    // The hidden label, which the dump passed over, counts among the children but is not written.
    EXPECT_EQ(lines[7], "    NON laid-out children widgets (2) :");
    EXPECT_EQ(lines[8], "    ===================================");
    EXPECT_TRUE(lines[9].startsWith("    QWidget ('loose')"));
    EXPECT_EQ(lines[10], "}");

    // With hidden widgets included, the label is written as a layout item and only the loose
    // widget is left over. The heading then switches to the singular without a count, over a
    // shorter rule.
    const QStringList all = Lines(DumpWidgetLayouts(&top, {.dumpHidden = true}));
    EXPECT_TRUE(all.filter("QLabel ('hidden')").value(0).endsWith("policy: (Preferred, Preferred) **HIDDEN**"));
    EXPECT_TRUE(all.contains("    NON laid-out child widget:")) << all.join('\n').toStdString();
    EXPECT_TRUE(all.contains("    =========================="));
    // A hidden root is passed over like a hidden child, which leaves the dump empty.
    top.hide();
    EXPECT_TRUE(DumpWidgetLayouts(&top, {}).isEmpty());
}

TEST(LayoutDump, GridCellsMainWindowsAndCompoundWidgets)
{
    QWidget top;
    auto* grid = new QGridLayout(&top);
    auto* combo = new QComboBox(&top);
    // An editable combo box creates a QLineEdit of its own. The default dump leaves it out, so the
    // next cell follows the combo box directly; dumpStandardInternals brings it in.
    combo->setEditable(true);
    auto* gone = new QLabel("x", &top);
    // Added first but placed in column 1. Items are numbered in the order of adding while cells
    // are written by position, so the combo box in cell (0, 0) appears first and yet as #2.
    grid->addWidget(gone, 0, 1);
    grid->addWidget(combo, 0, 0);
    top.show();
    gone->hide();
    const QStringList lines = Lines(DumpWidgetLayouts(&top, {}));
    EXPECT_TRUE(lines.filter("LAYOUT: QGridLayout '' (1 rows, 2 col)").size() == 1);
    const int first = lines.indexOf("    Cell: row #1 (count: 1), col #1 (count: 1)");
    ASSERT_GE(first, 0) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[first + 1].startsWith("    #2 QLayoutItem => QComboBox"));
    // The hidden label's cell keeps its heading, counted from one, but no item line follows it, so
    // the closing brace comes next.
    EXPECT_EQ(lines[first + 2], "    Cell: row #1 (count: 1), col #2 (count: 1)");
    EXPECT_EQ(lines[first + 3], "}");
    EXPECT_TRUE(Lines(DumpWidgetLayouts(&top, {.dumpStandardInternals = true})).filter("QLineEdit").size() > 0);

    QMainWindow window;
    // The window takes ownership of the label. Its built-in layout is not written as a LAYOUT, so
    // the central widget is reported as a child outside of layouts.
    window.setCentralWidget(new QLabel("c"));
    window.show();
    const QStringList main = Lines(DumpWidgetLayouts(&window, {}));
    EXPECT_TRUE(main.filter("LAYOUT:").isEmpty());
    EXPECT_TRUE(main.filter("NON laid-out child").size() == 1) << main.join('\n').toStdString();
}

TEST(LayoutDump, DialogDumpsTheChosenWidgetAndRemembersTheChoices)
{
    QWidget target;
    target.setObjectName("Target");
    new QVBoxLayout(&target);
    target.layout()->addWidget(new QLabel("t"));
    target.show();

    auto* dialog = new TDumpLayoutDialog;
    EXPECT_TRUE(DumpLayoutDialogIsOpen);
    dialog->m_widgetWithObjectName->setChecked(true);
    EXPECT_TRUE(dialog->m_objectName->isEnabled());
    // A name made of blanks counts as no name: Apply must then leave the earlier text untouched.
    dialog->m_objectName->setText("  ");
    dialog->m_text->setPlainText("before");
    dialog->m_buttonBox->button(QDialogButtonBox::Apply)->click();
    EXPECT_EQ(dialog->m_text->toPlainText(), "before");

    dialog->m_objectName->setText("Target");
    dialog->m_buttonBox->button(QDialogButtonBox::Apply)->click();
    EXPECT_TRUE(dialog->m_text->toPlainText().startsWith("QWidget ('Target')"));
    EXPECT_EQ(QApplication::clipboard()->text(), dialog->m_text->toPlainText());
    // Reset clears the dialog's text only; what Apply copied to the clipboard has to survive.
    dialog->m_buttonBox->button(QDialogButtonBox::Reset)->click();
    EXPECT_TRUE(dialog->m_text->toPlainText().isEmpty());
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith("QWidget ('Target')"));

    // The target is a window without a parent. With entry 3 of this list chosen, the text that
    // Reset has just emptied must stay empty.
    dialog->m_dumpFromParent->setCurrentIndex(3);
    dialog->m_dumpHiddenWidgets->setChecked(true);
    dialog->DumpWidget(&target, 1);
    EXPECT_TRUE(dialog->m_text->toPlainText().isEmpty());
    // Closing lowers the open flag and leaves the choices behind: 2 for the object name button, 3
    // for the chosen level.
    dialog->done(0);
    EXPECT_FALSE(DumpLayoutDialogIsOpen);
    const TDumpLayoutDialog::TChoices& choices = TDumpLayoutDialog::Choices();
    EXPECT_EQ(choices.whatWidget, 2);
    EXPECT_EQ(choices.objectName, "Target");
    EXPECT_EQ(choices.levels, 3);
    EXPECT_TRUE(choices.dumpHidden);

    // A new dialog has to start from the stored choices without being told of them.
    TDumpLayoutDialog again;
    EXPECT_TRUE(again.m_widgetWithObjectName->isChecked());
    EXPECT_EQ(again.m_dumpFromParent->currentData().toInt(), 3);
    EXPECT_TRUE(again.m_dumpHiddenWidgets->isChecked());
}

} // namespace
