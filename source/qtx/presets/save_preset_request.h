#pragma once

#include "base/file_names/file_name.h"
#include "qtx/commands/custom_action_helper.h"

/// One save of a preset under a name. The caller of TAbstractPreset::SaveAs fills it and the dialog completes it.
struct TSavePresetRequest {
    explicit TSavePresetRequest(const TFileName& startFolder = {}, const TCustomActionHelper* helper = nullptr)
        : customAction(helper ? *helper : TCustomActionHelper()), folder(startFolder)
    {
    }

    TCustomActionHelper customAction;
    /// Where the dialog starts, empty for the preset folder; afterwards, the folder of the saved file.
    TFileName folder;
    TFileName chosenFile;
    /// The user asked for a shortcut to the saved preset.
    bool shortcutWanted = false;
    bool askBeforeReplacing = false;
};
