/*
 * Follows a number being edited in a table cell, from opening the spin box to commit or cancel.
 * The model plays two parts: it stores the cell, and as the handler found under kRoleEditorHandler
 * it supplies the value from before editing and receives live values while the box is open. Live
 * values go to _newValue and commits to setData, so separate records show which way a value took.
 */
#include "qtx/controls/numeric/numeric_spin_box.h"
#include "qtx/views/delegates/model_editor_handler.h"
#include "qtx/views/delegates/numeric_spin_box_delegate.h"
#include "qtx/views/item_roles.h"
#include "support/waiting.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

/// A model of level cells that wants the live values of its editors.
class TLevelModel : public QStandardItemModel, public TModelEditorHandler {
    Q_OBJECT

public:
    TLevelModel()
    {
        m_receiver = this;
        auto* item = new QStandardItem;
        item->setData(-6.0, Qt::EditRole);
        item->setData(-60.0, kRoleMinimum);
        item->setData(60.0, kRoleMaximum);
        // The cast to TModelEditorHandler comes before the one to void*, because that base may sit
        // at another address than the object itself and a reader of the role can only cast back to
        // the type that was stored.
        item->setData(QVariant::fromValue(static_cast<void*>(static_cast<TModelEditorHandler*>(this))),
                      kRoleEditorHandler);
        appendRow(item);
        appendRow(new QStandardItem("no range"));
    }

    bool PrepareEditor(QObject*, const QModelIndex&, double* valueBeforeEditing) override
    {
        *valueBeforeEditing = data(index(0, 0), Qt::EditRole).toDouble();
        return true;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        // Other roles pass uncounted, so writes stands for committed values.
        if (role == Qt::EditRole)
            ++writes;
        return QStandardItemModel::setData(index, value, role);
    }

    std::vector<double> liveValues;
    int writes = 0;

public slots:
    void _newValue(double value) { liveValues.push_back(value); }
};

class TLevelDelegate : public TNumericSpinBoxDelegate {
public:
    using TNumericSpinBoxDelegate::TNumericSpinBoxDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* box = new TNumericSpinBox(parent);
        box->interpretAfterPause = m_interpretWhileTyping;
        // The editor's own range is set first, because SetUpEditor replaces it where the cell has
        // one; row 1 has none and keeps 0 to 10.
        box->setProperty("min", 0.0);
        box->setProperty("max", 10.0);
        box->setProperty("NumDecimals", 1);
        SetUpEditor(box, index);
        return box;
    }
};

class NumericDelegate : public testing::Test {
protected:
    void SetUp() override
    {
        m_view.setModel(&m_model);
        m_view.setItemDelegate(m_delegate);
        m_view.show();
        m_view.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_view));
    }

    TNumericSpinBox* Edit(int row)
    {
        m_view.edit(m_model.index(row, 0));
        return m_view.findChild<TNumericSpinBox*>();
    }

    TLevelModel m_model;
    QTableView m_view;
    TLevelDelegate* m_delegate = new TLevelDelegate(&m_view);
};

TEST_F(NumericDelegate, TakesTheRangeOfTheCellAndStreamsLiveValues)
{
    TNumericSpinBox* box = Edit(0);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->min, -60.0);
    EXPECT_EQ(box->max, 60.0);
    EXPECT_EQ(box->GetValue(), -6.0);

    // -3 lies outside the editor's own 0 to 10 but inside the cell's -60 to 60, so it arrives
    // unchanged.
    box->ApplyValue(-3);
    EXPECT_EQ(m_model.liveValues, (std::vector<double>{-3}));
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(m_model.liveValues, (std::vector<double>{-3, -6})) << "cancelling gives back the value from before";
    // Escape sends the old value as a live one; the model's stored value was not touched.
    EXPECT_EQ(m_model.writes, 0);
}

TEST_F(NumericDelegate, CommitsOnceAndThenStaysQuiet)
{
    TNumericSpinBox* box = Edit(0);
    ASSERT_TRUE(box);
    box->ApplyValue(12.5);
    // Calling this directly commits while the box stays open, so a later change can be tried on
    // the same box.
    m_delegate->setModelData(box, &m_model, m_model.index(0, 0));
    EXPECT_EQ(m_model.writes, 1);
    EXPECT_EQ(m_model.data(m_model.index(0, 0), Qt::EditRole).toDouble(), 12.5);
    box->ApplyValue(20);
    EXPECT_EQ(m_model.liveValues, (std::vector<double>{12.5})) << "no live value after the commit";
}

TEST_F(NumericDelegate, ACellWithoutRangeKeepsTheEditorsOwn)
{
    TNumericSpinBox* box = Edit(1);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->min, 0.0);
    EXPECT_EQ(box->max, 10.0);
}

TEST_F(NumericDelegate, TheIconOfAnEditableCellIsAMenuButton)
{
    // The icon's 16 pixels include x 10 but not x 30: a left click asks for the menu on the icon
    // alone, a right click also beside it.
    m_model.item(0)->setIcon(QIcon(QPixmap(16, 16)));
    m_delegate->m_menuOnIcon = true;
    QSignalSpy spy(m_delegate, &TNumericSpinBoxDelegate::signalMenuRequest);
    const QRect cell = m_view.visualRect(m_model.index(0, 0));
    QTest::mouseClick(m_view.viewport(), Qt::LeftButton, {}, cell.topLeft() + QPoint(10, 5));
    EXPECT_EQ(spy.count(), 1);
    QTest::mouseClick(m_view.viewport(), Qt::LeftButton, {}, cell.topLeft() + QPoint(30, 5));
    EXPECT_EQ(spy.count(), 1);
    QTest::mouseClick(m_view.viewport(), Qt::RightButton, {}, cell.topLeft() + QPoint(30, 5));
    EXPECT_EQ(spy.count(), 2);
}

} // namespace

#include "numeric_delegate_test.moc"
