#pragma once

#include "audio/values/file_type.h"

#include <QByteArray>

// The metadata that the user stored as the default of a file type, for files that have none of their own. Each type
// is looked up once and then kept for the process. Main thread.

/// Empty when the type has no default.
QByteArray GetDefaultMetaData(EFileType fileType);
/// The metadata editor calls this after it has stored new defaults.
void ClearDefaultMetaDataCache();
