/*
 * Keeps the id of the current theme and turns theme ids into file and resource paths. The id is
 * atomic and the cache of resolved resource paths has its own mutex, so a lookup may run beside a
 * theme change. Cache entries are keyed by theme id as well as path, so a new theme does not pick
 * up answers found for the old one.
 */
#include "qtx/style/theme/theme_id.h"

#include "qtx/application/gui_application.h"
#include "qtx/style/theme/color_theme.h"

#include <QFile>
#include <QHash>

#include <atomic>
#include <mutex>

namespace {

std::atomic<int> gThemeId = kDarkTheme;

std::mutex gThemedPathsMutex;
QHash<QPair<int, QString>, QString> gThemedPaths;

QString ThemeFolderName(int themeId)
{
    switch (themeId) {
    case kLightTheme:
    case kFormerLightTheme: return "Light";
    case kDarkTheme: return "Dark";
    case kCustomTheme: return "Custom";
    }
    TGuiApplication* application = TGuiApplication::GetInstance();
    return application ? application->GetCustomName(themeId) : QString();
}

// In the dark theme "icons/cut.svg" is tried as "icons/Dark/cut.svg", then as
// "icons/Light/cut.svg". A path without a slash gets the folder in front, because lastIndexOf
// gives -1.
QString FindThemeVariant(const QString& path, int themeId)
{
    const auto variant = [&](const char* folder) { return QString(path).insert(path.lastIndexOf('/') + 1, folder); };
    if (themeId == kDarkTheme && QFile::exists(variant("Dark/")))
        return variant("Dark/");
    if ((themeId == kDarkTheme || themeId == kLightTheme) && QFile::exists(variant("Light/")))
        return variant("Light/");
    return path;
}

} // namespace

int GetCurrentThemeId()
{
    return gThemeId;
}

void SetCurrentThemeId(int themeId)
{
    gThemeId = themeId;

    // A colour may have been asked for, and the record filled, before the application knew its theme.
    static bool chosen = false;
    if (!std::exchange(chosen, true))
        GetColorTheme().Reload();
}

QString ThemeFilePath(const QString& fileName, int themeId)
{
    if (themeId == kLegacyTheme)
        return QString("Preferences/Style/%1").arg(fileName);
    return QString("Preferences/Style/%1/%2").arg(ThemeFolderName(themeId), fileName);
}

QString ResolveThemedResourcePath(const QString& path)
{
    const int themeId = GetCurrentThemeId();
    const std::scoped_lock lock(gThemedPathsMutex);
    QString& resolved = gThemedPaths[{themeId, path}];
    // Null marks an entry that the lookup above has just created. A miss is cached too, as the
    // unchanged path.
    if (resolved.isNull())
        resolved = FindThemeVariant(path, themeId);
    return resolved;
}

void ClearThemedPathCache()
{
    const std::scoped_lock lock(gThemedPathsMutex);
    gThemedPaths.clear();
}
