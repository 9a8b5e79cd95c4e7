#pragma once

#include "qtx/controls/numeric/numeric_spin_box.h"
#include "qtx/views/delegates/numeric_spin_box_delegate.h"

/// The entry box for levels and gains in decibels: a numeric spin box with the unit "dB", a plus sign on positive
/// values, two decimals and 0 dB as its default value. Creators set the range they need. Main thread.
class TAudioLevelSpinBox : public TNumericSpinBox {
    Q_OBJECT

public:
    explicit TAudioLevelSpinBox(QWidget* parent = nullptr);
};

/// Edits a level cell of an item view with a level spin box. A child of its view; main thread.
class TAudioLevelSpinBoxDelegate : public TNumericSpinBoxDelegate {
    Q_OBJECT

public:
    using TNumericSpinBoxDelegate::TNumericSpinBoxDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
