#pragma once

#include "qtx/controls/numeric/numeric_spin_box.h"

/// The entry box for levels and gains in decibels: a numeric spin box with the unit "dB", a plus sign on positive
/// values, two decimals and 0 dB as its default value. Creators set the range they need. Main thread.
class TAudioLevelSpinBox : public TNumericSpinBox {
    Q_OBJECT

public:
    explicit TAudioLevelSpinBox(QWidget* parent = nullptr);
};
