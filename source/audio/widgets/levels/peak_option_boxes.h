#pragma once

#include <QString>

class QComboBox;

// The combo boxes of the loudness and level tools that choose how peaks are treated and which loudness is the
// reference. Their data values are stored in presets. None of them signals while it fills the box. Main thread.

/// "Ignore Peaks" (-1, when asked for), "Limit Digital Peaks" (0), "Limit True Peaks" (1). Clears the box first;
/// a selected value of -1 leaves the first entry current.
void FillPeakLimitCombo(QComboBox* combo, int selected, bool withIgnore);
/// Appends digital (0) and true peaks (1), with or without "Reference: "; -1 selects nothing.
void FillPeakReferenceCombo(QComboBox* combo, bool withPrefix, int selected);
/// Appends the loudness of the entire file or clip (0, with the caller's text unless it is empty), the top of the
/// loudness range (2) and the maximum short-term loudness (1), and selects by data.
void FillLoudnessReferenceCombo(QComboBox* combo, const QString& firstText, int selected);
