#pragma once

#include "base/file_names/file_name.h"

struct TStartupSetup;

/// The project file to load at start-up, and how.
struct TStartupProject {
    TFileName file;
    bool asDefault = false;
    bool empty = false;
};

TStartupProject ChooseStartupProject(const TStartupSetup& choice, const TFileName& lastProject,
                                     const TFileName& templateFile);
