#pragma once

#include "base/file_names/file_name.h"
#include "base/files/file_types.h"

#include <functional>
#include <vector>

/// What TFile::WalkFolder does.
struct TFolderWalkOptions {
    EFolderWalkMode mode = EFolderWalkMode::Copy;
    /// In the modes that remove folders: the walked folder too, not only those inside it.
    bool removeFolder = false;
    TFileName destination;
    bool recurse = false;
    /// Wildcards for the names of the files to process, or with `processUnmatched` of those to leave.
    std::vector<TWString> patterns;
    bool processUnmatched = false;
    /// Read-only files and folders are not spared.
    bool force = false;
};

/// Lets the caller follow and steer a walk.
struct TFolderWalkProgress {
    /// Called after every file and before every sub-folder.
    std::function<void(TFolderWalkProgress&)> callback;
    TFileName currentPath;
    /// A file that cannot be deleted ends the walk with an exception instead of being counted.
    bool reportErrors = false;
    int handledCount = 0;
    int failedCount = 0;
    /// Set by the callback to end the walk.
    bool cancel = false;
    /// The walk of a folder ends when it meets one of these.
    std::vector<TFileName> stopFolders;
};

/// The wildcards of a text such as "*.wav; *.aif|*.flac", trimmed and without empty ones.
std::vector<TWString> SplitPatternText(const TWString& text);
