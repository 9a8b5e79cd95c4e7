#pragma once

#include "base/file_names/file_name.h"

#include <cstdint>

class TDocFactory;

// Where the file browsers of the process are: the global folder, the last one that any of them showed, stored as the
// setting "FileBrowserMemento", and the folder memory of each document kind. Main thread only.

/// The shared global folder; empty at start.
TFileName& GlobalFileBrowserFolder();
/// The factory of a document type in the document manager; null when there is none.
TDocFactory* FindFactoryOfType(uint32_t docType);
/// The folder to show for a document type and file action: the kind's own open or save folder when the kind keeps
/// one for the file browser, otherwise the global folder.
TFileName GetFileBrowserFolder(uint32_t docType, int fileAction);
/// Records a folder that a browser has just shown, in the kind's folder memory and as the global folder.
void RememberFileBrowserFolder(uint32_t docType, const TFileName& folder, int fileAction);
