#pragma once

#include "base/file_names/file_name.h"

class QWidget;
class TFileNameList;

enum class EMissingFileResult : int {
    Undecided = 0,
    InPlace = 2,
    Elsewhere = 3,
    Cancelled = 4,
    Ignored = 5,
};

/// Finds a file at its place or in one of the search folders, or else asks the user. The result exists, unless it is
/// empty. The folder of a file that the user picks becomes the first search folder. Both pointers may be null.
TFileName LocateMissingFile(QWidget* parent, const TFileName& file, TFileNameList* searchFolders,
                            EMissingFileResult* result);
