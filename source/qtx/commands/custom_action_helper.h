#pragma once

#include "qtx/commands/action_key.h"

class TActionRegistry;

/// Describes how a list of presets lets the user turn one of them into a command with shortcuts.
struct TCustomActionHelper {
    /// What the command does with its preset.
    enum EKind : int { kSelectsPreset = 0, kAppliesPreset = 1 };

    bool SupportsShortcuts() const { return registry && !commandKey.IsEmpty(); }

    TActionKey commandKey; ///< The command that takes a preset's name as its argument.
    TActionRegistry* registry = nullptr;
    TActionKey commandBarKeys;        ///< The bars that show these commands, separated by "|".
    TActionKey registryName;          ///< The command is also created in every registry of this name.
    TActionKey furtherCommandBarKeys; ///< Bars that are told of every change.
    int dialogOptions = 0;            ///< For the shortcuts dialog.
    int kind = kSelectsPreset;
};
