#pragma once

#include "base/file_names/file_name.h"

#include <memory>

class QLibrary;

// Handing files to other programs. Nothing here shows a message or goes through a shell. Main thread.

/// The file browser that the user prefers to the desktop's. The general preferences store and edit it.
struct TAlternativeFileBrowser {
    bool enabled = false;
    TFileName application;
    QString argumentTemplate; ///< Further arguments, used only when they hold "%1", which stands for the path.
    QString displayName;
};

TAlternativeFileBrowser& AlternativeFileBrowser();

/// Shows a file in the file browser, or else the nearest folder that exists. True when a browser was started.
bool RevealInShell(const TFileName& path);
/// False for anything but an existing file.
bool OpenWithDefaultApplication(const TFileName& path);

/// Opening and revealing each fall back on the other.
enum EShowTextMode : int { kOnlyWriteText = 0, kOpenText = 1, kRevealText = 2 };

/// Writes the lines to a new temporary file, by default a "txt", which stays. Throws when it cannot be written.
void ShowTextInExternalApplication(const std::vector<TAString>& lines, const QString& baseName, EShowTextMode mode,
                                   const QString& extension = {});
void ShowTextInExternalApplication(const QStringList& lines, const QString& baseName, EShowTextMode mode,
                                   const QString& extension = {});

/// Starts another process of this program, without waiting for it.
void LaunchApplicationInstance(const QStringList& arguments);

/// Null when the library cannot be loaded. Any thread.
std::unique_ptr<QLibrary> LoadDynamicLibrary(const TFileName& path);
/// Any thread.
QString GetHostName();
