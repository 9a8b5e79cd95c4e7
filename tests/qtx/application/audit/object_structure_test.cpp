/*
 * Checks the tree items that describe a widget and its child widgets. The test builds a window
 * with a visible, a hidden and a non-widget child, compares the texts, nesting and shading of the
 * items, then deletes a widget to see its item let go of it.
 */
#include "qtx/application/audit/object_structure_tree.h"

#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

TEST(ObjectStructure, ShowsWidgetsOnlyAndShadesTheHiddenOnes)
{
    QWidget window;
    window.setObjectName("top");
    auto* layout = new QVBoxLayout(&window);
    auto* shown = new QLabel("a", &window);
    shown->setObjectName("shown");
    auto* hidden = new QWidget(&window);
    hidden->setObjectName("hidden");
    new QLabel("inner", hidden);
    layout->addWidget(shown);
    // A QObject child but no widget, so it must not raise the child count above two.
    new QTimer(&window);
    window.show();
    hidden->hide();

    // The items belong to no tree widget, so the test owns the root, which deletes its children
    // with it.
    const std::unique_ptr<QTreeWidgetItem> root(CreateObjectStructureItem(&window, nullptr));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->text(0), "QWidget");
    EXPECT_EQ(root->text(1), "top");
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->text(1), "shown");
    EXPECT_EQ(root->child(0)->background(0).style(), Qt::NoBrush);
    QTreeWidgetItem* hiddenItem = root->child(1);
    EXPECT_EQ(hiddenItem->background(1).color(), QColor(Qt::darkGray));
    ASSERT_EQ(hiddenItem->childCount(), 1);
    // The inner label was not hidden itself; it is shaded because its parent is.
    EXPECT_EQ(hiddenItem->child(0)->background(0).color(), QColor(Qt::darkGray));
    EXPECT_TRUE(root->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(CreateObjectStructureItem(nullptr, nullptr), nullptr);

    // An entry whose widget went away stands for nothing.
    auto* entry = static_cast<Qtx::Audit::TTreeWidgetItemWithObject*>(hiddenItem);
    delete hidden;
    EXPECT_EQ(entry->GetObject(), nullptr);
}

} // namespace
