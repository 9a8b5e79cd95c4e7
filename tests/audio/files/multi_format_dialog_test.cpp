/*
 * Drives the audio file format dialog and its list of several formats through the real widgets. A
 * test prepares m_selection, opens the dialog on it, acts on child widgets found by their object
 * names or on the list model, and checks the buttons, the model or the selection. Menus, message
 * boxes and dialogs that block their caller are answered by code set up before the blocking call.
 */
#include "audio/files/dialogs/audio_file_format_dialog.h"
#include "audio/files/registry/file_types.h"
#include "audio/files/registry/fio_registry.h"
#include "audio/files/settings/format_selection.h"
#include "audio/files/settings/multi_format_model.h"
#include "qtx/presets/preset_box.h"
#include "support/environment.h"
#include "support/framework/modal_answers.h"
#include "support/waiting.h"

#include <QApplication>
#include <QFrame>
#include <QItemSelectionModel>
#include <QMenu>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

namespace {

class MultiFormatList : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (GetFioPlugins().empty()) {
            InitFioPlugins();
            InitAudioFileFormat();
        }
    }

    // Without this flag MultiModel returns null, and the tests that use the list would have no
    // model to work on.
    void SetUp() override { m_selection.multiAllowed = true; }

    // The dialog works on a pointer to m_selection, so it must not outlive the fixture. m_remove
    // points to a child of the dialog and is valid only while the returned dialog lives.
    std::unique_ptr<TAudioFileFormatDialog> Open()
    {
        auto dialog = std::make_unique<TAudioFileFormatDialog>(nullptr, &m_selection, nullptr, TSourceBits{}, 1);
        m_remove = dialog->findChild<QToolButton*>("m_remove");
        return dialog;
    }

    static void Select(TAudioFileFormatDialog& dialog, int row)
    {
        auto* list = dialog.findChild<QAbstractItemView*>("m_formatList");
        // ClearAndSelect drops an earlier selection, so that exactly the given row is selected.
        list->selectionModel()->select(dialog.MultiModel()->index(row, 0), QItemSelectionModel::ClearAndSelect);
    }

    TAudioFileFormatSelection m_selection;
    QToolButton* m_remove = nullptr;
};

TEST_F(MultiFormatList, TheSwitchIsOfferedOnlyWhenTheCallerAllowsTheList)
{
    m_selection.multiAllowed = false;
    {
        TAudioFileFormatDialog dialog(nullptr, &m_selection, nullptr, TSourceBits{}, 1);
        // The dialog is not shown here, so isVisible would be false in any case; isVisibleTo tells
        // whether the switch would appear along with the dialog.
        EXPECT_FALSE(dialog.findChild<QFrame*>("m_singleMulti")->isVisibleTo(&dialog));
        EXPECT_EQ(dialog.MultiModel(), nullptr);
    }
    m_selection.multiAllowed = true;
    m_selection.useMulti = true;
    const auto dialog = Open();
    EXPECT_TRUE(dialog->findChild<QFrame*>("m_singleMulti")->isVisibleTo(dialog.get()));
    EXPECT_TRUE(dialog->IsMultiMode());
    EXPECT_EQ(dialog->windowTitle(), "Multi Audio File Format");
    // The title follows the radio button at once, without the dialog being accepted.
    dialog->findChild<QRadioButton*>("m_singleFormat")->setChecked(true);
    EXPECT_EQ(dialog->windowTitle(), "Audio File Format");
}

TEST_F(MultiFormatList, RemovingSelectsTheRowThatTakesThePlaceAndTheLastRemovalDisablesRemove)
{
    const auto dialog = Open();
    TMultiAudioFileFormatModel& model = *dialog->MultiModel();
    model.AppendEntry("a.dat");
    model.AppendEntry("%factory%/Broadcast.dat");
    // The displayed name leaves out both the %factory% folder and the extension.
    EXPECT_EQ(model.data(model.index(1, 0), Qt::DisplayRole).toString(), "Broadcast");
    // Appending entries selects none of them, so Remove stays off until a row is chosen.
    EXPECT_FALSE(m_remove->isEnabled());
    Select(*dialog, 1);
    EXPECT_TRUE(m_remove->isEnabled());
    dialog->_RemoveFormat();
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_TRUE(m_remove->isEnabled()) << "the new last row is selected";
    dialog->_RemoveFormat();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(m_remove->isEnabled());
}

TEST_F(MultiFormatList, TheMenuOfTheEmptyAreaCreatesAndDoesNotRemove)
{
    const auto dialog = Open();
    QStringList texts;
    // The click below does not return while the menu is open, so this is queued first and runs
    // inside the menu's event loop. It collects the texts, without the & that marks a shortcut
    // key, and closes the menu to let the test go on.
    QTimer::singleShot(0, [&texts] {
        ASSERT_TRUE(WaitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        for (QAction* action : menu->actions())
            texts << action->text().remove(QChar('&'));
        menu->close();
    });
    dialog->_ListClicked(QPoint(5, 200));
    EXPECT_TRUE(texts.contains("Create Preset...")) << texts.join(",").toStdString();
    EXPECT_FALSE(texts.contains("Remove"));
    EXPECT_EQ(dialog->MultiModel()->rowCount(), 0);
}

TEST_F(MultiFormatList, MulticoreChangesMarkTheListPresetAsChanged)
{
    m_selection.multi.multicoreRendering = true;
    const auto dialog = Open();
    auto* box = dialog->findChild<QCheckBox*>("m_multicoreRendering");
    EXPECT_TRUE(box->isChecked());
    // The click reaches the model directly; accepting the dialog is not needed for that.
    box->click();
    EXPECT_FALSE(dialog->MultiModel()->multicoreRendering);
}

TEST_F(MultiFormatList, AListWithoutActiveFormatsKeepsTheDialogOpenAndOffersSingleMode)
{
    m_selection.useMulti = true;
    const auto dialog = Open();
    dialog->MultiModel()->AppendEntry("a.dat");
    dialog->MultiModel()->entries[0].active = false;
    // The dialog has to be shown, or the check further down that it is still visible could not
    // succeed.
    dialog->show();
    TModalAnswers user;
    // The answer is set before accept is called, because accept asks its question and waits for
    // the reply. Yes changes to single mode but does not close the dialog.
    user.Click(QMessageBox::Yes);
    dialog->accept();
    ASSERT_EQ(user.Texts().size(), 1);
    EXPECT_TRUE(user.Texts()[0].contains("There is no active format in the list."));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->IsMultiMode());
}

TEST_F(MultiFormatList, SwitchingOnlyTheModeCountsAsAChange)
{
    m_selection.multi.entries.resize(1);
    m_selection.multi.entries[0].presetName = "a.dat";
    {
        // This object lives in its own block, so its handler is gone before the next one is
        // installed.
        TModalAnswers user;
        user.Then<TAudioFileFormatDialog>([](TAudioFileFormatDialog& dialog) { dialog.accept(); });
        // Accepting without an edit returns false: the result tells whether the selection changed,
        // not whether the dialog was accepted.
        EXPECT_FALSE(EditAudioFileFormat(nullptr, {}, &m_selection, nullptr, TSourceBits{}, 1));
    }
    TModalAnswers user;
    user.Then<TAudioFileFormatDialog>([](TAudioFileFormatDialog& dialog) {
        dialog.findChild<QRadioButton*>("m_multiFormat")->setChecked(true);
        dialog.accept();
    });
    EXPECT_TRUE(EditAudioFileFormat(nullptr, {}, &m_selection, nullptr, TSourceBits{}, 1));
    EXPECT_TRUE(m_selection.useMulti);
}

} // namespace
