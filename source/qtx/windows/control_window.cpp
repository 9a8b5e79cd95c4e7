/*
 * Builds a dockable tool window whose index picks both its title, looked up in the window
 * manager's list, and its window key.
 */
#include "qtx/windows/control_window.h"

#include "qtx/commands/action_key.h"
#include "qtx/docking/dock_site.h"
#include "qtx/windows/window_manager.h"

namespace {

QString NameOf(int index)
{
    TWindowManager* manager = TWindowManager::Instance();
    // An index beyond the list, like a missing manager, gives an empty title.
    return manager ? manager->ControlWindowNames().value(index) : QString();
}

} // namespace

QByteArray TControlWindow::KeyOfIndex(int index)
{
    return "ControlWindow" + QByteArray::number(index + 1);
}

TControlWindow::TControlWindow(QWidget* parent, int index, const QSet<QByteArray>& tags)
    : TWorkspace(parent, NameOf(index), 0, KeyOfIndex(index).constData(), TActionKey(), 0, TActionKey(), 0),
      m_index(index)
{
    DockSite()->AddAcceptedTags(tags, true);
    // The window has to outlive a close, because the same object is shown again later.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowFlags(Qt::Tool);
    setAttribute(Qt::WA_MacAlwaysShowToolWindow, false);
}

void TControlWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
}

void TControlWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
}
