/*
 * Drives the click, line edit and colour hint delegates through real views and checks what reaches
 * the model. TCountingModel logs the writes made through setData, so a test clears the log, acts,
 * and then asserts both what was written and that nothing else was. TCellDialog starts, commits
 * and closes editors by hand, and its commit also flushes the old editor's deletion before the
 * next one opens.
 */
#include "qtx/controls/edits/line_edit.h"
#include "qtx/dialogs/dialog.h"
#include "qtx/views/delegates/click_item_delegate.h"
#include "qtx/views/delegates/editing_delegates.h"
#include "qtx/views/item_roles.h"
#include "support/pictures.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

/// Counts the writes that reach it.
class TCountingModel : public QStandardItemModel {
public:
    using QStandardItemModel::QStandardItemModel;

    // Only writes made through the model are logged; changing a QStandardItem directly bypasses
    // this.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        writes << std::make_pair(role, value);
        return QStandardItemModel::setData(index, value, role);
    }

    QList<std::pair<int, QVariant>> writes;
};

class ClickDelegates : public testing::Test {
protected:
    void SetUp() override
    {
        for (int row = 0; row < 4; ++row) {
            auto* item = new QStandardItem(QString("row %1").arg(row));
            item->setCheckable(true);
            m_model.appendRow({item, new QStandardItem("<b>bold</b> text")});
        }
        m_view.setModel(&m_model);
        m_view.setSelectionMode(QAbstractItemView::MultiSelection);
        m_view.setSelectionBehavior(QAbstractItemView::SelectRows);
        m_view.setItemDelegateForColumn(0, m_checks);
        m_view.resize(400, 200);
        m_view.show();
    }

    void Click(int row, int column, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(m_view.viewport(), button, {}, m_view.visualRect(m_model.index(row, column)).center());
    }
    int State(int row) const { return m_model.index(row, 0).data(Qt::CheckStateRole).toInt(); }

    TCountingModel m_model;
    QTableView m_view;
    TCheckBoxItemDelegate* m_checks = new TCheckBoxItemDelegate(&m_view, true);
};

TEST_F(ClickDelegates, ToggleTheCheckStateOfOneRowOrOfTheSelection)
{
    Click(0, 0);
    EXPECT_EQ(State(0), Qt::Checked);
    Click(0, 0);
    EXPECT_EQ(State(0), Qt::Unchecked);

    m_model.item(1, 0)->setAutoTristate(true);
    for (const int expected : {1, 2, 0}) {
        Click(1, 0);
        EXPECT_EQ(State(1), expected);
    }

    // A click makes an unselected row current, and the multiple selection toggles it in; start afresh.
    m_view.clearSelection();
    for (const int row : {2, 3})
        m_view.selectionModel()->select(m_model.index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // A click on a row inside the selection applies to the selected rows together.
    Click(3, 0);
    EXPECT_EQ(State(2), Qt::Checked);
    EXPECT_EQ(State(3), Qt::Checked);
    m_view.clearSelection();
    m_view.selectionModel()->select(m_model.index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Row 0 is outside the selection, so it changes alone and row 2 keeps its mark.
    Click(0, 0);
    EXPECT_EQ(State(0), Qt::Checked);
    EXPECT_EQ(State(2), Qt::Checked);

    // Returning false refuses the state. Row 0 is checked, so the click asks for Qt::Unchecked, is
    // refused, and must not write even the old value.
    m_checks->m_checkVeto = [](int state) { return state != Qt::Unchecked; };
    m_model.writes.clear();
    Click(0, 0);
    EXPECT_EQ(State(0), Qt::Checked);
    EXPECT_TRUE(m_model.writes.isEmpty());
}

TEST_F(ClickDelegates, TurnClicksIntoWritesWithWhereTheMouseWas)
{
    auto* clicks = new TClickItemDelegate(&m_view, kTriggerLeftClick | kTriggerRightClick);
    clicks->m_html = true;
    m_view.setItemDelegateForColumn(1, clicks);
    m_model.setData(m_model.index(0, 1), true, kRoleLeftClick);
    QSignalSpy requests(clicks, &TClickItemDelegate::signalEditRequest);

    const QRect cell = m_view.visualRect(m_model.index(0, 1));
    m_model.writes.clear();
    for (const int x : {0, 18, 50}) {
        // The real cursor is moved along with the synthetic click because the click position is
        // read from the cursor.
        QCursor::setPos(m_view.viewport()->mapToGlobal(QPoint(cell.left() + x, cell.center().y())));
        QTest::mouseClick(m_view.viewport(), Qt::LeftButton, {}, QPoint(cell.left() + x, cell.center().y()));
    }
    ASSERT_EQ(m_model.writes.size(), 3);
    EXPECT_EQ(requests.size(), 3);
    EXPECT_EQ(m_model.writes[0].first, kRoleLeftClick);
    EXPECT_EQ(TClickItemDelegate::ClickRect(m_model.writes[0].second).size(), cell.size());
    // Where the test platform cannot move the cursor, every position reads the same.
    if (QCursor::pos() == m_view.viewport()->mapToGlobal(QPoint(cell.left() + 50, cell.center().y()))) {
        // Positions are fractions, not pixels: 18 pixels into the cell reads as 0.5, and 50 as
        // 1.0.
        EXPECT_EQ(TClickItemDelegate::ClickPosition(m_model.writes[1].second), 0.5);
        EXPECT_EQ(TClickItemDelegate::ClickPosition(m_model.writes[2].second), 1.0);
    }
    // Without a recorded click the answer is -1, which cannot be mistaken for a fraction from 0 to
    // 1.
    EXPECT_EQ(TClickItemDelegate::ClickPosition(QVariant()), -1);

    // Row 1 carries no click role, so although the delegate was given the right-click trigger, no
    // request is raised.
    Click(1, 1, Qt::RightButton);
    EXPECT_EQ(requests.size(), 3);
    SavePicture(m_view, "click_delegates");
}

/// A dialog that holds a table whose second column is edited with our edit box.
class TCellDialog : public TDialog {
public:
    TCellDialog()
    {
        setObjectName("CellDialog");
        m_model.appendRow({new QStandardItem("name"), new QStandardItem("first")});
        m_view->setObjectName("Cells");
        m_view->setModel(&m_model);
        m_view->setItemDelegateForColumn(1, m_delegate);
        // The name is returned through the reference, so the slot must run during the emit; a
        // lambda connected without a context object does.
        QObject::connect(m_delegate, &TLineEditItemDelegate::signalWantObjectName,
                         [](QAbstractItemView*, QModelIndex index, QString& name) {
                             name = QString("column%1").arg(index.column());
                         });
        (new QHBoxLayout(this))->addWidget(m_view);
    }

    TLineEdit* Edit()
    {
        // The result is null if no editor opened. An earlier editor that is still alive could be
        // found instead, which is why Commit deletes it.
        m_view->edit(m_model.index(0, 1));
        return m_view->viewport()->findChild<TLineEdit*>();
    }
    void Commit(TLineEdit* editor)
    {
        emit m_delegate->commitData(editor);
        emit m_delegate->closeEditor(editor);
        // Closing an editor only schedules its deletion; flushing it here leaves the passed
        // pointer dangling, so callers must fetch a new editor with Edit.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TCountingModel m_model;
    QTableView* m_view = new QTableView(this);
    TLineEditItemDelegate* m_delegate = new TLineEditItemDelegate(m_view, nullptr);
};

TEST(LineEditItemDelegate, WritesOnlyAChangedTextAndRemembersIt)
{
    TCellDialog dialog;
    dialog.show();
    TLineEdit* editor = dialog.Edit();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->objectName(), "column1");
    EXPECT_EQ(editor->GetText(), "first");
    EXPECT_TRUE(editor->HasEraseButton());
    dialog.m_model.writes.clear();
    dialog.Commit(editor);
    EXPECT_TRUE(dialog.m_model.writes.isEmpty());

    editor = dialog.Edit();
    ASSERT_NE(editor, nullptr);
    editor->SetText("second");
    dialog.Commit(editor);
    ASSERT_EQ(dialog.m_model.writes.size(), 1);
    EXPECT_EQ(dialog.m_model.writes[0], std::make_pair(int(Qt::EditRole), QVariant("second")));
    // The history is filed under the view's object name and the name the lambda gave for column 1.
    EXPECT_EQ(dialog.GetCellHistory("Cells", "column1"), QStringList("second"));

    editor = dialog.Edit();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetHistory(), QStringList("second"));
}

TEST(ColorHintItemDelegate, LeavesATextBeingEditedAlone)
{
    QStandardItemModel model(4, 1);
    model.setData(model.index(3, 0), "same");
    QTableView view;
    view.setModel(&model);
    auto* hints = new TColorHintItemDelegate(&view);
    hints->m_rowColors[3] = Qt::red;
    view.setItemDelegate(hints);
    view.show();

    QLineEdit editor("same");
    editor.setCursorPosition(2);
    // The text is already the model's. Setting it again would move the cursor to the end, from 2
    // to 4.
    hints->setEditorData(&editor, model.index(3, 0));
    EXPECT_EQ(editor.cursorPosition(), 2);

    const QImage picture = SavePicture(view, "color_hint");
    // The picture covers the whole view with its headers, so the viewport's offset is added to the
    // cell.
    const QRect cell = view.visualRect(model.index(3, 0)).translated(view.viewport()->pos());
    // The hint is a narrow strip: two pixels in from the right edge is red, eight pixels in is
    // not.
    EXPECT_EQ(picture.pixelColor(cell.right() - 2, cell.center().y()), QColor(Qt::red));
    EXPECT_NE(picture.pixelColor(cell.right() - 8, cell.center().y()), QColor(Qt::red));
}

} // namespace
