#pragma once

#include "audio/widgets/time/time_spin_box.h"
#include "qtx/views/delegates/numeric_spin_box_delegate.h"

/// Edits a time cell with a time spin box in the format of the window that the delegate follows. A child of its view;
/// main thread.
class TTimeSpinBoxDelegate : public TNumericSpinBoxDelegate {
    Q_OBJECT

public:
    explicit TTimeSpinBoxDelegate(QAbstractItemView* view);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    /// The window whose time format the editors take; may be null.
    TAbstractTimeFormatSupplier* m_timeFormatSupplier = nullptr;
    TTimeSpinBox::ETimeContext m_timeContext = TTimeSpinBox::k_generic;
};
