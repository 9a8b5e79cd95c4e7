#pragma once

#include <QString>

class QComboBox;
class QWidget;

/// Fills the combo with the eight conditions on a marker name (ETextCondition), their codes as item data.
void FillNameConditionCombo(QComboBox* combo);
/// The code of the current item; none without one.
int CurrentNameCondition(const QComboBox* combo);
/// Enables the text box for the conditions that read a text.
// TODO(qtx): switch the box between its regular-expression and plain modes, once the regular-expression edit box
// exists.
void ShowNameConditionText(QWidget* textBox, int condition);
