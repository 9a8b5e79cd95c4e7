#pragma once

#include <QMetaType>

/// Where the values that a preset has just received came from.
enum ETypePreset : int { kUserPreset = 0, kTempPreset = 1, kNewPreset = 2, kFactoryPreset = 3 };

/// Who started the loading of a preset. A kind of preset may define further bits above these.
enum EPresetLoadContext : int {
    kLoadByUser = 0x01, ///< A failure may be shown.
    kLoadQuiet = 0x02,  ///< The stored default, and other loads that do not tie the preset to the file.
    kLoadLastUsed = 0x04,
    kLoadAsReference = 0x08, ///< Only to compare with the file or to name it.
    kLoadByCommand = 0x40,
    kLoadByName = 0x80,
    kLoadWithoutAdopting = 0x100,
};

/// A set of EPresetLoadContext.
using FPresetLoadContexts = int;

Q_DECLARE_METATYPE(ETypePreset)
