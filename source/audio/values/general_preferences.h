#pragma once

#include "base/file_names/file_name.h"

/// The general preferences that have no other owner: plain values with one instance for the process. The general
/// preferences record loads them at start-up and saves them at quit, and the preferences dialog edits them; every
/// user reads the field when it needs it. Main thread, except that "plugin64Bit" never changes while the program
/// runs and may be read anywhere.
struct TGeneralPreferences {
    /// RMS levels follow AES17: a full-scale sine reads 0 dB instead of -3 dB.
    bool aes17 = false;
    /// The preferences dialog always shows its Diagnostics page.
    bool diagTabAlways = false;
    bool playAlarmAfterLongTask = false;
    bool alarmForBlockingTasksOnly = false;
    int alarmTimeAsSeconds = 0; ///< The shortest task, in seconds, after which the alarm sounds.
    TFileName alarmSoundFile;
    /// Undo and redo also restore the zoom and the scroll position recorded with a version.
    bool undoRedoWithSnapshot = false;
    int csvDelimiter = ';'; ///< The character code that separates the fields of CSV exports.
    TFileName lastPath;     ///< Where the file selectors of the external applications start.
    int horzZoomFactor = 0; ///< The zoom sliders of the editors use three times this as their page step.
    bool useSaveDialogForShortcut = false;
    bool useStandardOpenDialogForShortcut = false;
    /// Plug-ins that can process 64-bit samples do so. Fixed for the run; a new choice waits for the next one.
    bool plugin64Bit = true;
    bool pendingPlugin64Bit = false;
    bool hasPendingPlugin64Bit = false;
    bool keepUndoneMontageRepositoryVersion = false;
    /// Plug-in windows draw a title bar of their own. Not stored; loading the preferences turns it on.
    bool pluginOwnTitleBar = false;
};

TGeneralPreferences& GeneralPreferences();
