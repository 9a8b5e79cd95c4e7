/*
 * Turns the user's start-up choice into the project file to load, and says whether it loads as the
 * default and whether the project starts empty.
 */
#include "qtx/application/gui/startup_project.h"

#include "base/files/file.h"
#include "qtx/windows/startup_setup.h"

TStartupProject ChooseStartupProject(const TStartupSetup& choice, const TFileName& lastProject,
                                     const TFileName& templateFile)
{
    const bool hasTemplate = TFile::Exists(templateFile);
    switch (choice.opcode) {
    case EStartupOpcode::OpenProject:
        // No file falls back to the last project; a missing file keeps its name but counts as
        // empty.
        if (choice.files.empty())
            return {lastProject};
        return {choice.files.front(), false, !TFile::Exists(choice.files.front())};
    case EStartupOpcode::EmptyProject: return {{}, false, true};
    case EStartupOpcode::DefaultProject: return {templateFile, hasTemplate, !hasTemplate};
    case EStartupOpcode::OpenFiles:
    case EStartupOpcode::NewDocument: return {templateFile, hasTemplate, true};
    default: return {lastProject};
    }
}
