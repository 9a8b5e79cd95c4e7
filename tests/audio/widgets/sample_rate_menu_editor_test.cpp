/*
 * Exercises the combo box that offers sample rates, the editor dialog behind its last entry, and
 * the menu of rates that both share. The menu is global state, so the fixture empties it before
 * and after each test. The first test goes through the combo box and answers the dialogs it opens
 * with queued replies. The second works directly on the two lists of an editor and reads the
 * shared menu once the editor is accepted.
 */
#include "audio/values/sample_rate_menu.h"
#include "audio/widgets/rates/sample_rate_menu_editor.h"
#include "support/framework/modal_answers.h"

#include <QComboBox>
#include <QInputDialog>
#include <QListWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

QVector<int> Rates(const QListWidget* list)
{
    QVector<int> rates;
    for (int row = 0; row < list->count(); ++row)
        rates.append(list->item(row)->data(Qt::UserRole).toInt());
    return rates;
}

// Does nothing when the rate is not in the list. The earlier row then stays current, so callers
// have to check the outcome of the next click.
void Select(QListWidget* list, int rate)
{
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->data(Qt::UserRole).toInt() == rate)
            list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    }
}

class SampleRateMenu : public testing::Test {
protected:
    void SetUp() override { SetSampleRateMenu({}); }
    void TearDown() override { SetSampleRateMenu({}); }
};

TEST_F(SampleRateMenu, AComboBoxOffersTheMenuAndItsEditor)
{
    QComboBox combo;
    int calls = 0;
    const auto chosen = [&calls](int) { ++calls; };
    // The combo box is set up twice because a second call must neither duplicate the entries nor
    // connect the handler again.
    SetupSampleRateComboBox(&combo, 0, chosen);
    SetupSampleRateComboBox(&combo, 32000, chosen);
    ASSERT_EQ(combo.count(), 8 + 2);
    EXPECT_EQ(combo.itemText(0), "22 050 Hz");
    EXPECT_EQ(combo.itemData(1).toInt(), 32000) << "the mandatory rate joins the menu, sorted in";
    EXPECT_EQ(combo.itemText(combo.count() - 1), "Customize Sample Rates...");
    EXPECT_TRUE(GetSampleRateMenu().contains(32000));

    combo.setCurrentIndex(combo.findData(48000));
    EXPECT_EQ(calls, 1) << "the handler is connected once";
    EXPECT_EQ(LastSelectedSampleRate(&combo), 48000);

    {
        TModalAnswers user;
        // Queued before the index changes, because the dialog opens and closes inside that call.
        user.Reject();
        combo.setCurrentIndex(combo.count() - 1);
    }
    EXPECT_EQ(combo.currentData().toInt(), 48000) << "cancelling goes back to the last rate";
    EXPECT_EQ(calls, 1);

    {
        TModalAnswers user;
        user.Then<TSampleRateMenuEditor>([](TSampleRateMenuEditor& editor) {
            // The rate selected when the editor is accepted becomes the current rate of the combo
            // box, and this time the handler runs.
            Select(editor.m_userList, 96000);
            editor.accept();
        });
        combo.setCurrentIndex(combo.count() - 1);
    }
    EXPECT_EQ(combo.currentData().toInt(), 96000);
    EXPECT_EQ(LastSelectedSampleRate(&combo), 96000);
    EXPECT_EQ(calls, 2);

    // An object without a remembered rate answers 44100, and merely asking stores that rate in its
    // property.
    QObject plain;
    EXPECT_EQ(LastSelectedSampleRate(&plain), 44100);
    EXPECT_EQ(plain.property("_cm_LastSelectedSampleRate").toInt(), 44100);
}

TEST_F(SampleRateMenu, TheEditorMovesRatesBetweenTheLists)
{
    // 50000 is a custom rate and 88200 a common one, so removal treats them differently: the first
    // vanishes, the second returns to the common list.
    SetSampleRateMenu({44100, 48000, 50000, 88200});
    TSampleRateMenuEditor editor(nullptr, 48000);
    EXPECT_EQ(TSampleRateMenuEditor::SelectedRate(editor.m_userList), 48000);
    EXPECT_FALSE(Rates(editor.m_unusedList).contains(88200));

    Select(editor.m_userList, 44100);
    EXPECT_FALSE(editor.m_remove->isEnabled()) << "44100 stays in the menu";

    Select(editor.m_userList, 50000);
    editor.m_remove->click();
    EXPECT_FALSE(Rates(editor.m_unusedList).contains(50000)) << "a custom rate is dropped";
    EXPECT_FALSE(Rates(editor.m_userList).contains(50000));

    Select(editor.m_userList, 88200);
    editor.m_remove->click();
    const QVector<int> common = Rates(editor.m_unusedList);
    EXPECT_TRUE(std::is_sorted(common.begin(), common.end()));
    EXPECT_TRUE(common.contains(88200));
    EXPECT_EQ(TSampleRateMenuEditor::SelectedRate(editor.m_unusedList), 88200);

    Select(editor.m_unusedList, 16000);
    editor.m_add->click();
    EXPECT_EQ(TSampleRateMenuEditor::SelectedRate(editor.m_userList), 16000);

    {
        TModalAnswers user;
        user.Then<QInputDialog>([](QInputDialog& input) {
            input.setIntValue(64000);
            input.accept();
        });
        editor.m_new->click();
    }
    EXPECT_FALSE(Rates(editor.m_unusedList).contains(64000)) << "a common rate typed in leaves the common list";
    // The starting list without 50000 and 88200, plus 16000 and 64000, each inserted in order.
    EXPECT_EQ(Rates(editor.m_userList), (QVector<int>{16000, 44100, 48000, 64000}));

    editor.accept();
    EXPECT_EQ(GetSampleRateMenu(), (QVector<int32_t>{16000, 44100, 48000, 64000}));
}

TEST_F(SampleRateMenu, FileFormatsAlsoOfferTheLowRates)
{
    const QVector<int32_t>& rates = GetFileFormatSampleRates();
    for (const int low : {6000, 6053, 8000, 8117})
        EXPECT_TRUE(rates.contains(low)) << low;
    EXPECT_TRUE(std::is_sorted(rates.begin(), rates.end()));
}

} // namespace
