#include "qtx/application/gui/gui_parts.h"

#include <QScopedValueRollback>
#include <QSettings>

// TODO(qtx): switch the TColorTheme here and choose the TIconColors from it.

struct TIconColors {};

void TGuiApplication::AddThemeAboutToChangeCallback(std::function<void()> callback)
{
    m_gui->themeAboutToChangeCallbacks.push_back(std::move(callback));
}

void TGuiApplication::AddThemeChangedCallback(std::function<void()> callback)
{
    m_gui->themeChangedCallbacks.push_back(std::move(callback));
}

int TGuiApplication::SetThemeId(int)
{
    return -1;
}

int TGuiApplication::GetIconColorRole(QObject*)
{
    return 0;
}

TIconColors TGuiApplication::GetThemeAwareIconColors(QObject*)
{
    return {};
}

TIconColors TGuiApplication::GetDualColorIconColors(QObject*)
{
    return {};
}

void TGuiApplication::SyncCursorColor() {}

void TGuiApplication::RebuildCursors() {}
