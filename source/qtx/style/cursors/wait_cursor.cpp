#include "qtx/style/cursors/wait_cursor.h"

#include "base/threads/main_thread.h"

#include <QCursor>
#include <QGuiApplication>

#include <vector>

namespace {

/// The scopes whose cursor is on the toolkit's stack. Only the main thread ever shows one, so this needs no lock.
std::vector<const TWaitCursor*> gShownScopes;

} // namespace

TWaitCursor::TWaitCursor(bool show)
{
    if (show)
        Show();
}

TWaitCursor::~TWaitCursor()
{
    Hide();
}

void TWaitCursor::Show()
{
    if (!IsMainThread() || !qGuiApp || std::ranges::count(gShownScopes, this) != 0)
        return;
    gShownScopes.push_back(this);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void TWaitCursor::Hide()
{
    if (IsMainThread() && std::erase(gShownScopes, this) != 0)
        QGuiApplication::restoreOverrideCursor();
}

void TWaitCursor::SuspendAll()
{
    int count = int(gShownScopes.size());
    gShownScopes.clear();
    RestoreOverrideCursors(count);
}

void RestoreOverrideCursors(int& counter)
{
    for (; counter > 0; --counter)
        QGuiApplication::restoreOverrideCursor();
}
