#pragma once

#include "base/file_names/file_name.h"

/// Where an output file goes and what it is called, kept apart as the dialogs show them.
struct TFolderAndTitle {
    void WriteToStream(TTaggedOutputStream& stream, const char* chunkName, int index = 0) const;
    /// False, changing nothing, when the chunk is missing.
    bool ReadFromStream(TTaggedInputStream& stream, const char* chunkName, int index = 0);

    bool operator==(const TFolderAndTitle&) const = default;

    TFileName folder;
    QString title;
};

/// The title keeps the extension.
void SetFolderAndTitle(TFolderAndTitle& record, const TFileName& file);
