/*
 * Drives a focused table view with synthetic keys and checks which ones the shortcut overrider
 * claims and what the cut, copy, paste and activate commands do to the model. The fixture fills
 * two rows, waits for focus and selects row 0, so each test starts with "one" as its target. Press
 * sends a whole key click, while Claims sends only the override query that precedes a shortcut.
 */
#include "qtx/tool/item_views/item_view_commands.h"
#include "support/printers.h"
#include "support/waiting.h"

#include <gtest/gtest.h>

namespace {

/// Knows how to delete, and nothing else of the commands.
class TDeletingModel : public QStandardItemModel {
public:
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        // Deletion arrives as an ordinary setData call with a special role, so a smaller rowCount
        // shows that a command has deleted.
        if (role == ItemDeleteRole)
            return removeRow(index.row());
        return role == Qt::EditRole && QStandardItemModel::setData(index, value, role);
    }
};

class ItemViewCommands : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* text : {"one", "two"})
            m_model.appendRow(new QStandardItem(text));
        m_view.setModel(&m_model);
        // Typed keys cannot open an editor by themselves; an explicit edit() call still can.
        m_view.setEditTriggers({});
        new TItemViewShortcutOverrider(&m_view, EItemViewShortcut::Editing | EItemViewShortcut::Activate);
        m_view.show();
        m_view.activateWindow();
        ASSERT_TRUE(WaitUntil([this] { return m_view.hasFocus(); }));
        SelectTableRow(&m_view, 0);
    }

    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(&m_view, key, modifiers);
        QCoreApplication::processEvents();
    }

    bool Claims(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text = {})
    {
        QKeyEvent event(QEvent::ShortcutOverride, key, modifiers, text);
        // Key events start out accepted. Without this reset, an event that nobody handled would
        // count as claimed.
        event.ignore();
        QCoreApplication::sendEvent(&m_view, &event);
        return event.isAccepted();
    }

    TDeletingModel m_model;
    QTableView m_view;
};

TEST_F(ItemViewCommands, KeysAreClaimedWhileThereAreItems)
{
    EXPECT_TRUE(Claims(Qt::Key_C, Qt::ControlModifier));
    EXPECT_TRUE(Claims(Qt::Key_S, {}, "s"));
    EXPECT_TRUE(Claims(Qt::Key_Down, Qt::ShiftModifier));
    EXPECT_FALSE(Claims(Qt::Key_Down, Qt::AltModifier));
    EXPECT_FALSE(Claims(Qt::Key_S, Qt::ControlModifier));
    EXPECT_FALSE(Claims(Qt::Key_G, Qt::ShiftModifier, "G"));
    EXPECT_FALSE(Claims(Qt::Key_F, {}, "f"));
    m_model.clear();
    EXPECT_FALSE(Claims(Qt::Key_C, Qt::ControlModifier));
}

TEST_F(ItemViewCommands, CutDeletesOnlyWhatItCopied)
{
    // Item 0 holds nothing under ItemCopyDataRole yet, so the cut must leave both rows in place.
    Press(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(m_model.rowCount(), 2);

    m_model.item(0)->setData(2.5, ItemCopyDataRole);
    Press(Qt::Key_X, Qt::ControlModifier);
    ASSERT_EQ(m_model.rowCount(), 1);
    Press(Qt::Key_V, Qt::ControlModifier);
    // The pasted value is still a double, not the text "2.5", so cut and paste keep the type.
    EXPECT_EQ(m_model.index(0, 0).data().userType(), QMetaType::Double);
}

TEST_F(ItemViewCommands, PasteTakesWhatWasCopiedLast)
{
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "one");
    QApplication::clipboard()->setText("from elsewhere");
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(m_model.item(0)->text(), "from elsewhere");
}

TEST_F(ItemViewCommands, ReturnActivatesUnlessAnItemIsEdited)
{
    const QSignalSpy activations(&m_view, &QAbstractItemView::activated);
    Press(Qt::Key_Return);
    EXPECT_EQ(activations.size(), 1);
    m_view.edit(m_view.currentIndex());
    // With an editor open the command must not activate the item, so the count stays at the one
    // signal from Return.
    ExecuteItemViewCommand(EItemViewShortcut::Activate);
    EXPECT_EQ(activations.size(), 1);
}

} // namespace
