/*
 * Covers a list model of string pairs and the helpers that search, visit, select and signal on
 * item models in general. The list model is tested largely at its limits, where a call must return
 * false. ModelWalks supplies a tree in which a chain of nested rows hangs under each top row, so
 * the order and depth of a walk show in the texts it collects.
 */
#include "qtx/views/item_roles.h"
#include "qtx/views/models/model_helpers.h"
#include "qtx/views/models/string_pair_list_model.h"

#include <QSignalSpy>
#include <QStandardItemModel>

#include <gtest/gtest.h>

namespace {

TEST(StringPairListModel, EditsInsertsAndRemovesWithinItsRows)
{
    TStringPairListModel model({{"a", "1"}, {"b", "2"}});
    // Two rows exist, so 2 is the last valid place to insert and 3 is refused.
    EXPECT_FALSE(model.insertRows(3, 1));
    EXPECT_TRUE(model.insertRows(2, 1));
    EXPECT_EQ(model.rowCount(), 3);
    // Rows 1 to 3 would be needed but the last one is 2; the request is refused whole, not cut
    // short.
    EXPECT_FALSE(model.removeRows(1, 3));

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(model.setData(model.index(0, 1), "one", Qt::DisplayRole));
    EXPECT_FALSE(model.setData(model.index(0, 1), "x", Qt::ToolTipRole));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex(), model.index(0, 1));
    EXPECT_EQ(changed[0][1].toModelIndex(), model.index(0, 1));
    EXPECT_EQ(model.GetPairs()[0], std::make_pair(QString("a"), QString("one")));
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::ToolTipRole).isValid());

    EXPECT_TRUE(model.insertRows(1, 2));
    EXPECT_EQ(model.index(3, 0).data().toString(), "b");
    // The invalid index stands for the space outside the items, where a dropped row can land.
    EXPECT_TRUE(model.flags({}) & Qt::ItemIsDropEnabled);
    EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.supportedDropActions() & Qt::MoveAction);
    EXPECT_TRUE(model.removeRows(0, model.rowCount()));
    EXPECT_EQ(model.rowCount(), 0);
}

/// A tree of `depth` levels under each of five rows, whose internal pointers are the items.
class ModelWalks : public testing::Test {
protected:
    void SetUp() override
    {
        for (int row = 0; row < 5; ++row) {
            QStandardItem* item = new QStandardItem(QString::number(row));
            m_model.appendRow({item, new QStandardItem("right")});
            for (int level = 0; level < 3; ++level) {
                auto* child = new QStandardItem(QString("%1.%2").arg(row).arg(level));
                item->appendRow({child, new QStandardItem("right child")});
                // Descending here makes a chain: 1.0 holds 1.1, which holds 1.2.
                item = child;
            }
        }
    }

    QStandardItemModel m_model;
};

TEST_F(ModelWalks, FindGoesDeepAndStartsAtTheStartRow)
{
    const QModelIndex deep = m_model.indexFromItem(m_model.findItems("1.2", Qt::MatchRecursive).first());
    // With no callback the given pointer decides the match, and the walk goes on from row 0 into
    // the subtree of row 1.
    const QModelIndex found = FindModelIndex(m_model, m_model.index(0, 0), {}, deep.internalPointer());
    EXPECT_EQ(found, deep);

    QStringList seen;
    const auto collect = [&](const QAbstractItemModel&, const QModelIndex& index, void*) {
        seen << index.data().toString();
        // Refusing every index forces the full walk, which shows that rows before the start row
        // and the second column are not offered.
        return false;
    };
    EXPECT_FALSE(FindModelIndex(m_model, m_model.index(4, 0), collect, nullptr).isValid());
    EXPECT_EQ(seen, QStringList({"4", "4.0", "4.1", "4.2"}));
}

TEST_F(ModelWalks, VisitingOneColumnStillWalksIntoTheOthersChildren)
{
    QStringList seen;
    VisitStandardItems(
        m_model, [&](QStandardItem* item) { seen << item->text(); }, 1);
    // The second column's nested items hang under the first column's, 5 rows times 3 levels = 15,
    // so the walk must descend through column 0 without reporting it.
    EXPECT_EQ(seen.count("right"), 5);
    EXPECT_EQ(seen.count("right child"), 15);
    EXPECT_EQ(seen.size(), 20);
}

TEST(ModelHelpers, SelectionsAndPointers)
{
    QStandardItemModel model(6, 2);
    QItemSelectionModel selection(&model);
    EXPECT_EQ(GetFirstSelectedRow(selection), -1);
    SelectModelRow(model, 5, QItemSelectionModel::Select, nullptr, selection);
    SelectModelRow(model, 2, QItemSelectionModel::Select, nullptr, selection);
    EXPECT_EQ(GetFirstSelectedRow(selection), selection.selectedRows().first().row());
    EXPECT_EQ(selection.selectedIndexes().size(), 4);

    int handler = 0;
    EXPECT_EQ(GetIndexPointer(model.index(0, 0)), nullptr);
    model.setData(model.index(0, 0), QVariant::fromValue<void*>(&handler), kRoleEditorHandler);
    EXPECT_EQ(GetIndexPointer(model.index(0, 0)), &handler);
    EXPECT_EQ(GetIndexPointer({}), nullptr);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Rows run from 0 to 5, so both calls are out of range.
    EmitRowDataChanged(model, 6);
    EmitRowDataChanged(model, -1);
    EXPECT_EQ(changed.size(), 0);
    EmitRowDataChanged(model, 3);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][1].toModelIndex(), model.index(3, 1));
}

} // namespace
