#pragma once

#include "base/file_names/file_name.h"

#include <QStandardPaths>

#include <vector>

// The folders in which file dialogs start, by a context key of the caller's ("MarkerXml", "Picture") and by operation.
// They are kept with the general settings. Main thread.

enum class EPathUse : int { Open = 0, Save = 1, OpenSave = 2 };

struct TFilePathOptions {
    EPathUse kind = EPathUse::Open;
    int folderNumber = 0;     ///< Which of the temporary folders.
    bool plainFolder = false; ///< One fixed folder instead of a remembered one.
    bool hasOpposite = false; ///< The context has an entry for the other operation too.
    bool keepLastUsed = true;
    bool useForFileBrowser = false;
    bool changeWithOther = true; ///< Follows the folder of the other operation.
    bool resetWhenAppOpens = false;
};

/// A remembered folder, or a row of the folder preferences.
struct TFilePathEntry {
    TFilePathEntry(const QByteArray& key, const TFilePathOptions& options, const TFileName& lastUsedFolder,
                   const TFileName& initialFolder = {}, int order = -1);

    QByteArray key;
    TFilePathOptions options;
    TFileName lastUsedFolder;
    TFileName initialFolder; ///< Where resetWhenAppOpens leads back to.

    // For the folder preferences only.
    QString title;
    QString iconName;
    int order = -1;
    int days = 0;
    bool use = true;
};

/// The remembered folder, else that of the other operation. When it does not exist: the default, which is created.
TFileName GetRegisteredPath(const char* context, EPathUse kind, const TFileName& defaultFolder);
TFileName GetRegisteredPathOrStandard(const char* context, EPathUse kind, QStandardPaths::StandardLocation location);

/// Records the folder that the user chose. The key of a kind of document is passed on to its factory.
void RegisterPath(const char* context, EPathUse kind, const TFileName& folder);

/// In the order in which they were added.
std::vector<TFilePathEntry>& GetFolderRegistry();
