/*
 * Builds a tree of entries from a window's widgets by recursion and puts it into a dialog whose
 * clicks lead back to the widgets. The tree is a snapshot: widgets made later do not appear, while
 * entries of deleted ones stay and do nothing when clicked.
 */
#include "qtx/application/audit/object_structure_tree.h"

#include "qtx/application/gui_application.h"
#include "qtx/tool/effects/eye_catcher.h"
#include "qtx/windows/main_window.h"

#include <QBoxLayout>
#include <QDialog>
#include <QTreeWidget>

namespace {

constexpr int kFlashMs = 500;

void FlashEntryWidget(QTreeWidgetItem* item)
{
    const auto* entry = dynamic_cast<Qtx::Audit::TTreeWidgetItemWithObject*>(item);
    // A deleted object reads as null through the entry's QPointer, and the cast lets null through,
    // so such a click has no effect.
    if (auto* widget = entry ? qobject_cast<QWidget*>(entry->GetObject()) : nullptr)
        new TEyeCatcher(widget, false, kFlashMs);
}

} // namespace

Qtx::Audit::TTreeWidgetItemWithObject::TTreeWidgetItemWithObject(QTreeWidgetItem* parent, QObject* object)
    : QTreeWidgetItem(parent, Type), m_object(object)
{
}

Qtx::Audit::TTreeWidgetItemWithObject* CreateObjectStructureItem(QObject* object, QTreeWidgetItem* parent)
{
    if (!object)
        return nullptr;
    auto* item = new Qtx::Audit::TTreeWidgetItemWithObject(parent, object);
    // Nothing here listens for edits, so changing an entry's text does not rename the object.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    item->setText(0, QString::fromLatin1(object->metaObject()->className()));
    item->setText(1, object->objectName());
    const auto* widget = qobject_cast<QWidget*>(object);
    // isVisible() also needs visible ancestors, so a window not yet shown has its whole tree
    // shaded.
    if (!widget || !widget->isVisible()) {
        for (int column = 0; column < 2; ++column)
            item->setBackground(column, QBrush(Qt::darkGray));
    }
    for (QObject* child : object->children()) {
        if (child->isWidgetType())
            CreateObjectStructureItem(child, item);
    }
    return item;
}

QDialog* CreateObjectStructureDialog(TMainWindow* window)
{
    TGuiApplication* application = TGuiApplication::GetInstance();
    QWidget* mainWindow = application ? application->GetMainWindow() : nullptr;
    auto* dialog = new QDialog(mainWindow ? mainWindow : window);
    auto* layout = new QBoxLayout(QBoxLayout::TopToBottom, dialog);
    auto* tree = new QTreeWidget(dialog);
    layout->addWidget(tree);
    static const QStringList kHeaders = {QStringLiteral("className"), QStringLiteral("objectName")};
    tree->setColumnCount(2);
    tree->setHeaderLabels(kHeaders);
    // A top-level entry is made without a parent; the tree takes ownership of it here.
    tree->addTopLevelItem(CreateObjectStructureItem(window, nullptr));
    QObject::connect(tree, &QTreeWidget::itemClicked, dialog,
                     [](QTreeWidgetItem* item, int) { FlashEntryWidget(item); });
    return dialog;
}
