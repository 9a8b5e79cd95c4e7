/*
 * Drives the variable and naming dialogs, their models and the insertion menu from code. Models
 * and menu sections are checked directly on small records. Modal dialogs take another path:
 * WhenShown queues an action, the next call opens the dialog and blocks, the action runs inside
 * its event loop and presses a button, and the call returns with the outcome. WhenShown therefore
 * has to come before the call that opens the dialog. Child widgets are looked up by object name,
 * so renaming one breaks these tests. Some steps also save pictures of the windows.
 */
#include "audio/variables/contextual_variable_set.h"
#include "audio/variables/dialogs/naming_scheme_dialog.h"
#include "audio/variables/dialogs/variable_models.h"
#include "audio/variables/dialogs/variables_and_snippets_dialog.h"
#include "audio/variables/variable_menus.h"
#include "audio/variables/variables_and_snippets.h"
#include "base/settings/auto_setting.h"
#include "qtx/controls/edits/line_edit.h"
#include "qtx/controls/edits/line_edit_menu.h"
#include "qtx/menus/menu.h"
#include "support/pictures.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QStringListModel>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The code is taken as given, with its percent signs. Cleaning happens in the model's setData, so
// the tests can start from a code of their choice.
TTextVariable User(const QString& code, const QString& name, const QString& value)
{
    TTextVariable variable;
    variable.code = code;
    variable.name = name;
    variable.value = value;
    variable.kind = TTextVariable::kUser;
    return variable;
}

/// Runs a modal dialog of type D and lets the test act on it once it shows, then presses the button.
template <class D>
void WhenShown(const std::function<void(D&)>& act, QDialogButtonBox::StandardButton button)
{
    // A zero timer fires once an event loop runs, here the one of the modal dialog. WhenShown has
    // returned by then, so the action and the button are captured by value.
    QTimer::singleShot(0, [act, button] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        act(*dialog);
        // The template keyword is needed because the type of dialog depends on D. Without it the
        // compiler would read the angle bracket as a comparison.
        dialog->template findChild<QDialogButtonBox*>("m_buttonBox")->button(button)->click();
    });
}

TEST(UserVariablesModel, DerivesAndCleansCodes)
{
    TUserVariablesModel model;
    // Column 0 is the name, 1 the code and 2 the value. A name yields a code while there is none
    // yet, without its blanks and percent signs: "50% Off" gives %50Off%. An existing code such as
    // %Kept% stays. A typed code loses percent signs and outer blanks but keeps inner ones, and
    // becomes empty if nothing is left. A value loses the variable's own code, so that it cannot
    // refer to itself, but keeps other codes such as %Y%.
    const struct {
        int column;
        const char* typed;
        const char* presetCode;
        const char* code;
        const char* value;
    } rows[] = {
        {0, "My Var", "", "%MyVar%", ""},
        {0, "50% Off", "", "%50Off%", ""},
        {0, " %% ", "", "%%", ""},
        {0, "Other", "%Kept%", "%Kept%", ""},
        {1, "%%Artist %", "", "%Artist%", ""},
        {1, "My Code", "", "%My Code%", ""},
        {1, "%%", "%Old%", "", ""},
        {1, "  ", "%Old%", "", ""},
        {2, "a%X%b%Y%", "%X%", "%X%", "ab%Y%"},
    };
    for (const auto& row : rows) {
        // Each row starts from a fresh variable, since a code left by the row before would stop
        // the name from yielding a new one.
        model.Reset({User(row.presetCode, "", "")});
        EXPECT_TRUE(model.setData(model.index(0, row.column), QString(row.typed)));
        EXPECT_EQ(model.variables[0].code, row.code) << row.typed;
        EXPECT_EQ(model.variables[0].value, row.value) << row.typed;
    }
    model.Reset({User("%Artist%", "Artist", "")});
    // The editor shows the bare code, and the percent signs come back for display.
    EXPECT_EQ(model.data(model.index(0, 1), Qt::EditRole).toString(), "Artist");
    EXPECT_EQ(model.data(model.index(0, 1), Qt::DisplayRole).toString(), "%Artist%");
    // Only the edit role may change a value, so this call has to be refused.
    EXPECT_FALSE(model.setData(model.index(0, 0), "x", Qt::DisplayRole));
    model.InsertFirst();
    EXPECT_EQ(model.variables[0].code, "");
    EXPECT_EQ(model.rowCount(), 2);

    TAutoVariablesModel automatic;
    automatic.Reset(TVariablesAndSnippets().autoVariables);
    // The flags are compared as a whole: enabled alone means that automatic variables can be
    // neither selected nor edited.
    EXPECT_EQ(automatic.flags(automatic.index(0, 0)), Qt::ItemIsEnabled);
    EXPECT_FALSE(automatic.data(automatic.index(0, 0), Qt::DecorationRole).value<QIcon>().isNull());
}

TEST(VariablesAndSnippetsDialog, AcceptingSortsStoresAndSavesTheRecord)
{
    TVariablesAndSnippets* record = TVariablesAndSnippets::Global();
    ASSERT_TRUE(record);
    // The record is shared by the whole program, so the test sets both lists itself instead of
    // relying on what they held. The names are out of order to make the sorting visible.
    record->userVariables = {User("%B%", "beta", "2"), User("%A%", "Alpha", "1")};
    record->snippets = QStringList{"old"};
    const TFileName file = GetVariablesAndSnippetsSetting().FileName();

    WhenShown<TVariablesAndSnippetsDialog>(
        [](TVariablesAndSnippetsDialog& dialog) {
            auto* tabs = dialog.findChild<QTabWidget*>("m_tabs");
            // The command name passed to EditVariablesAndSnippets picks the first tab: text
            // snippets open tab 2, automatic variables tab 1.
            EXPECT_EQ(tabs->currentIndex(), 2);
            auto* remove = dialog.findChild<QToolButton*>("m_removeVariable");
            EXPECT_FALSE(remove->isEnabled());
            // Two clicks ask for new variables but just one gets a name. Three variables remain
            // after OK, so no unnamed one is stored.
            dialog.findChild<QToolButton*>("m_addVariable")->click();
            dialog.findChild<QToolButton*>("m_addVariable")->click();
            auto* view = dialog.findChild<QTableView*>("m_userVariablesView");
            view->model()->setData(view->model()->index(0, 0), "aardvark");
            auto* snippets = dialog.findChild<QListView*>("m_snippets");
            auto* model = qobject_cast<QStringListModel*>(snippets->model());
            // One snippet has leading blanks and one is empty. The result is "A", "b": blanks have
            // to go before sorting, as "  b" would otherwise come before "A".
            model->setStringList({"  b", "A", ""});
            tabs->setCurrentIndex(0);
            // The in-place editor exists only while a cell is being edited, so editing has to
            // start before the editor can be looked up as a child of the view.
            view->edit(view->model()->index(2, 2));
            auto* editor = view->findChild<TLineEdit*>();
            ASSERT_TRUE(editor);
            EXPECT_TRUE(editor->HasHintButton());
            SavePicture(dialog, "variables_dialog_custom");
            view->setCurrentIndex(view->model()->index(0, 0));
            tabs->setCurrentIndex(1);
            SavePicture(dialog, "variables_dialog_auto");
        },
        QDialogButtonBox::Ok);
    EXPECT_TRUE(EditVariablesAndSnippets(nullptr, "ActEditTextSnippets"));
    ASSERT_EQ(record->userVariables.size(), 3);
    // Sorting ignores case. By character code "Alpha" would come before "aardvark".
    EXPECT_EQ(record->userVariables[0].name, "aardvark");
    EXPECT_EQ(record->userVariables[0].code, "%aardvark%");
    EXPECT_EQ(record->userVariables[1].name, "Alpha");
    EXPECT_EQ(record->userVariables[2].name, "beta");
    EXPECT_EQ(record->snippets, QStringList({"A", "b"}));

    // Pressing OK must also have written the settings file, so it is read back from disk. The
    // reader expects the stream to be inside the "bas" chunk already.
    TTaggedInputStream stream(ETaggedEncoding::Binary, file);
    ASSERT_TRUE(stream.EnterChunk("bas"));
    TVariablesAndSnippets read;
    ReadVariablesAndSnippets(stream, read);
    EXPECT_EQ(read.userVariables.size(), 3);
    EXPECT_EQ(read.snippets, QStringList({"A", "b"}));

    WhenShown<TVariablesAndSnippetsDialog>(
        [](TVariablesAndSnippetsDialog& dialog) {
            EXPECT_EQ(dialog.findChild<QTabWidget*>("m_tabs")->currentIndex(), 1);
            dialog.findChild<QToolButton*>("m_addSnippet")->click();
        },
        QDialogButtonBox::Cancel);
    // Cancel returns false and drops the snippet just added, so the dialog must not work on the
    // shared record directly.
    EXPECT_FALSE(EditVariablesAndSnippets(nullptr, "ActEditAutoVariables"));
    EXPECT_EQ(record->snippets, QStringList({"A", "b"}));
}

TEST(VariableMenus, BuildTheRequestedSections)
{
    TVariablesAndSnippets record;
    record.userVariables = {User("%Artist%", "Artist", "Band"), User("%Empty%", "Empty", ""),
                            User("%Long%", QString(90, 'n'), "")};
    record.snippets = QStringList{"Hello"};
    auto set = std::make_shared<TContextualVariableSet>(0, record, TFileName(u"/a/b.wav"), TFileName(),
                                                        TFileName(u"/c/d.wav"), 1, kDefaultSamplePattern);
    TLineEditMenuGerm none;
    AddVariableMenuSections(nullptr, &none, kMenuPartsWithCodes, nullptr);
    // Without a variable set there is nothing to offer, and no empty section is added either.
    EXPECT_TRUE(none.sections.empty());

    TLineEditMenuGerm values;
    AddVariableMenuSections(nullptr, &values, kMenuPartsWithoutCodes, set);
    QStringList titles;
    for (const auto& section : values.sections)
        titles.append(section.title);
    EXPECT_EQ(titles, QStringList({"", "Custom Variable Values", "Auto Variable Values", "Text Snippets"}));
    // Two of the three variables have no value. They are left out here, since inserting them would
    // add nothing, but the list of codes below still offers them.
    EXPECT_EQ(values.sections[1].data, QStringList({"Band"}));

    TLineEditMenuGerm codes;
    AddVariableMenuSections(nullptr, &codes, kMenuPartsWithCodes, set);
    ASSERT_EQ(codes.sections.size(), 6u);
    const TLineEditMenuSection& custom = codes.sections[1];
    EXPECT_EQ(custom.data, QStringList({"%Artist%", "%Empty%", "%Long%"}));
    EXPECT_EQ(custom.texts[0], "Artist\t%Artist%");
    // The full text would be 90 letters, a tab and 6 characters of code, 97 in all. It is cut to
    // 80 plus an ellipsis, while data keeps the whole code for inserting.
    EXPECT_EQ(custom.texts[2].size(), 81);
    EXPECT_TRUE(custom.texts[2].endsWith(QChar(0x2026)));
    EXPECT_EQ(custom.actionKind, TLineEditMenuSection::kInsert);

    const TLineEditMenuSection& automatic = codes.sections[3];
    // Texts, data and submenus are parallel lists: the same index describes one entry in each, so
    // an entry has to be added to them together.
    ASSERT_EQ(automatic.texts.size(), automatic.subMenus.size());
    const int date14 = int(automatic.data.indexOf("@Date14@"));
    // A missing code gives -1, which must not be used as an index below.
    ASSERT_GE(date14, 0);
    EXPECT_EQ(automatic.data[date14 + 1], kLineEditMenuSeparator);
    // A separator carries the submenu of the entry before it, so that it lands in the same
    // submenu.
    EXPECT_EQ(automatic.subMenus[date14 + 1], automatic.subMenus[date14]);
    const int name = int(automatic.data.indexOf("@SrceName@"));
    EXPECT_EQ(automatic.texts[name], "Name without Extension\t@SrceName@");

    TMenu menu(TMenuLook::kOrdinaryMenu, nullptr);
    FillLineEditMenu(&menu, codes.sections);
    QStringList menuTitles;
    for (QAction* action : menu.actions())
        menuTitles.append(action->text());
    EXPECT_TRUE(menuTitles.contains("Custom Variable Codes"));
    // Submenus are found by their visible text, so changing a title also means changing it here.
    for (QAction* action : menu.actions()) {
        if (action->text() == "Auto Variable Codes") {
            QMenu* categories = action->menu();
            ASSERT_TRUE(categories);
            EXPECT_GT(categories->actions().size(), 5);
            SavePicture(*categories, "insertion_menu_auto_codes");
            for (QAction* category : categories->actions()) {
                if (category->text() == "Date" && category->menu())
                    SavePicture(*category->menu(), "insertion_menu_dates");
            }
        }
    }
    SavePicture(menu, "insertion_menu");

    const TLineEditMenuSection& autoValues = codes.sections[4];
    // Counting instead of asking for presence makes a repeated value fail too.
    EXPECT_EQ(autoValues.data.count("44100"), 1);
    EXPECT_EQ(codes.sections[5].data, QStringList({"Hello"}));
}

TEST(NamingSchemeDialog, PreviewsAndEditsTheScheme)
{
    TNamingSchemeConfig scheme;
    {
        // This dialog is never accepted, so its changes must not reach the scheme. The checks
        // after the block rely on the scheme still having its one element.
        TNamingSchemeDialog dialog(nullptr, scheme, TFileName(u"/out"), "Clip Name", kDefaultSamplePattern, -1);
        dialog.show();
        EXPECT_EQ(dialog.findChild<QComboBox*>("m_digits")->currentText(), "Auto");
        EXPECT_EQ(dialog.GetPreviewText(), "Clip Name");
        dialog.InsertUniqueElement(ENamingElementType::Counter);
        // With digits on Auto and -1 as the last constructor argument, the preview pads the number
        // to three places.
        EXPECT_EQ(dialog.GetPreviewText(), "Clip Name-001");
        // A second counter is not added: the scheme keeps its name and one counter.
        dialog.InsertUniqueElement(ENamingElementType::Counter);
        EXPECT_EQ(dialog.GetScheme().elements.size(), 2u);
        auto* digits = dialog.findChild<QComboBox*>("m_digits");
        // Entries are chosen by their data, which holds the digits setting, so the test does not
        // depend on their order in the list.
        digits->setCurrentIndex(digits->findData(-1));
        EXPECT_EQ(dialog.GetPreviewText(), "Clip Name-1");
        digits->setCurrentIndex(digits->findData(4));
        EXPECT_EQ(dialog.GetPreviewText(), "Clip Name-0001");
        auto* separator = dialog.findChild<QComboBox*>("m_separator");
        separator->setCurrentIndex(separator->findData("."));
        EXPECT_EQ(dialog.GetScheme().separator, ".");
        dialog.InsertElement(ENamingElementType::AutoVariable, "@SrceName@");
        auto* list = dialog.findChild<QListWidget*>("m_sequence");
        ASSERT_EQ(list->count(), 3);
        // The list shows the code without its @ signs, while the element keeps them, as the check
        // after the move shows.
        EXPECT_EQ(list->item(2)->text(), "SrceName");
        SavePicture(dialog, "naming_scheme_dialog");
        EXPECT_FALSE(list->item(2)->flags() & Qt::ItemIsEditable);
        // Moving row 2 up by one changes the order from name, counter, variable to name, variable,
        // counter.
        dialog.MoveElement(2, -1);
        EXPECT_EQ(dialog.GetScheme().elements[1]->text, "@SrceName@");
        dialog.DeleteElement(0);
        // After a deletion the row that moves up becomes current, so a user can go on deleting
        // from the same place.
        EXPECT_EQ(list->currentRow(), 0);
        dialog.DeleteElement(0);
        dialog.DeleteElement(0);
        EXPECT_EQ(list->count(), 0);
    }

    WhenShown<TNamingSchemeDialog>([](TNamingSchemeDialog&) {}, QDialogButtonBox::Ok);
    // OK without a change returns false, just as Cancel does, so a caller can take true to mean
    // that the scheme has changed.
    EXPECT_FALSE(EditNamingScheme(nullptr, scheme, {}, "Name", kDefaultSamplePattern, -1));
    WhenShown<TNamingSchemeDialog>(
        [](TNamingSchemeDialog& dialog) { dialog.InsertUniqueElement(ENamingElementType::Counter); },
        QDialogButtonBox::Cancel);
    EXPECT_FALSE(EditNamingScheme(nullptr, scheme, {}, "Name", kDefaultSamplePattern, -1));
    EXPECT_EQ(scheme.elements.size(), 1u);
    WhenShown<TNamingSchemeDialog>(
        [](TNamingSchemeDialog& dialog) { dialog.InsertUniqueElement(ENamingElementType::Counter); },
        QDialogButtonBox::Ok);
    // A change confirmed with OK returns true and writes the new element list into the caller's
    // scheme.
    EXPECT_TRUE(EditNamingScheme(nullptr, scheme, {}, "Name", kDefaultSamplePattern, -1));
    ASSERT_EQ(scheme.elements.size(), 2u);
    EXPECT_EQ(scheme.elements[1]->kind, int(ENamingElementType::Counter));

    TNamingSchemeConfig dotted;
    dotted.separator = ".";
    TNamingSchemeDialog reopened(nullptr, dotted, {}, "Name", kDefaultSamplePattern, -1);
    reopened.show();
    // A stored separator has to be selected again on opening.
    EXPECT_EQ(reopened.findChild<QComboBox*>("m_separator")->currentText(), ".");
}

} // namespace
