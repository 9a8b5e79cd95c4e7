#pragma once

#include "qtx/dialogs/form.h"

#include <QString>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QRadioButton;
class QToolButton;
class TDialog;
class TLineEdit;

/// What the selective deletion and the shifting share: the grid of the seventeen marker-kind check boxes with
/// "Select All", the condition on the name, and the range and locked-marker choices that last for a program run.
/// Owned by their form. Main thread.
struct TMarkerKindBoxes {
    /// The range choices.
    enum ERange : int { kAllMarkers = 1, kSelectedRange = 3 };

    std::array<QCheckBox*, 17> boxes{};
    QToolButton* toolButton = nullptr;
    QGroupBox* groupBox = nullptr;
    QComboBox* m_condition = nullptr;
    TLineEdit* m_text = nullptr;
    QGroupBox* m_markerRange = nullptr;
    QRadioButton* m_all = nullptr;
    QRadioButton* m_selection = nullptr;
    QCheckBox* m_skipLocked = nullptr;
    int offered = 0x1FFFF;

    /// The kind grid beside the conditions and the range; `lowerCaseRegions` gives the deletion's "Region start" and
    /// "Region end", else "CD track Start" and "CD track End" are the shifting's.
    Form::TItem MakeChoices(bool lowerCaseRegions, const QString& conditionHelp);
    /// Fills and connects the choices; `rangeChoice` and `skipLocked` are the dialog's remembered values, and the
    /// range falls back to all markers without a selection.
    void ConnectChoices(TDialog& dialog, bool hasSelection, int& rangeChoice, bool skipLocked);
    /// Shows the kinds, condition and text of a preset.
    void ShowChoices(int kinds, int condition, const QString& text);
    /// Reads them back; the condition stays without a current item.
    void ReadChoices(int& kinds, int& condition, QString& text, int& rangeChoice, bool& skipLocked) const;

    int GetCheckedKinds() const;
    void SetCheckedKinds(int kinds);
    /// Enables the text for the conditions that read one.
    void ShowConditionText();
    /// Unticks all when all are ticked, else ticks all, and lets the dialog re-read its preset.
    void ToggleAll(TDialog& dialog);
};
