#pragma once

#include "base/file_names/file_name.h"

#include <vector>

/// How work begins. The values are stored.
enum class EStartupOpcode : int {
    None = 0,
    Ask = 1,         ///< The user chooses; the project of the last run lies behind the question.
    OpenProject = 2, ///< The first of the files.
    EmptyProject = 3,
    DefaultProject = 4,
    LastProject = 5,
    OpenFiles = 6,
    NewDocument = 7, ///< Of the factory's kind, from the first of the files.
};

/// What the application does at start-up.
struct TStartupSetup {
    EStartupOpcode opcode = EStartupOpcode::Ask;
    QByteArray factoryKey;
    std::vector<TFileName> files;
    bool showBackstage = false;
};
