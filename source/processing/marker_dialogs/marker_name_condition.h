#pragma once

#include <QString>

class QComboBox;
class QWidget;

/// A condition on a marker's name, as the conversion, deletion and shifting presets store it: the values of
/// ETextCondition, tested by MatchTextCondition.
enum EMarkerNameCondition : int {
    kNameNoCondition = 0,
    kNameContains = 1,
    kNameDoesNotContain = 2,
    kNameContainsRegex = 3,
    kNameDoesNotContainRegex = 4,
    kNameEmpty = 5,
    kNameContainsWildcards = 6,
    kNameDoesNotContainWildcards = 7,
};

/// Fills the combo with the eight conditions, their codes as item data.
void FillNameConditionCombo(QComboBox* combo);
/// The code of the current item; kNameNoCondition without one.
int CurrentNameCondition(const QComboBox* combo);
/// Enables the text box for the conditions that read a text.
// TODO(qtx): switch the box between its regular-expression and plain modes, once the regular-expression edit box
// exists.
void ShowNameConditionText(QWidget* textBox, int condition);
