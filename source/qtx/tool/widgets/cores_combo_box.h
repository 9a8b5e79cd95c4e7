#pragma once

class QComboBox;

/// The stored choices of how many tasks run at once. A positive code is that number of tasks.
enum ETaskCountCode : int {
    kOneTask = 1,
    kOneTaskLowestPriority = -1,
    kHalfOfCores = -2,
    kAllCoresButTwo = -3,
    kAllCoresButOne = -4,
    kAllCores = -5,
    kHalfOfCoresButTwo = -6,
    kHalfOfCoresButOne = -7,
};

/// Appends the choices that this machine has, with their codes as data, and selects one, without emitting signals.
void FillCoresComboBox(QComboBox* combo, int selectedCode, bool advancedHelp);
