#pragma once

#include <QPointer>
#include <QTreeWidgetItem>

class QDialog;
class TMainWindow;

namespace Qtx::Audit {

/// An entry of the object-structure tree, which remembers the object it shows. The object may go away before the
/// entry does; the entry then stands for nothing.
class TTreeWidgetItemWithObject : public QTreeWidgetItem {
public:
    TTreeWidgetItemWithObject(QTreeWidgetItem* parent, QObject* object);

    QObject* GetObject() const { return m_object; }

private:
    QPointer<QObject> m_object;
};

} // namespace Qtx::Audit

/// A developer's view of the widgets of a window: class and object name of each, hidden ones shaded; a click on an
/// entry flashes its widget. A child of the main window, shown by the caller. Main thread.
QDialog* CreateObjectStructureDialog(TMainWindow* window);
/// The entry of the object and of its widget children, below the parent, which may be null. Null for no object.
Qtx::Audit::TTreeWidgetItemWithObject* CreateObjectStructureItem(QObject* object, QTreeWidgetItem* parent);
