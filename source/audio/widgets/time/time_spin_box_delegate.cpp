/*
 * Makes the editor of a time cell: a new time spin box, parented to the widget passed in, that
 * receives the delegate's time context, format supplier and typing behaviour before SetUpEditor
 * gets it together with the cell's index.
 */
#include "audio/widgets/time/time_spin_box_delegate.h"

#include <QLineEdit>

TTimeSpinBoxDelegate::TTimeSpinBoxDelegate(QAbstractItemView* view) : TNumericSpinBoxDelegate(view) {}

QWidget* TTimeSpinBoxDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                            const QModelIndex& index) const
{
    auto* editor = new TTimeSpinBox(parent);
    editor->interpretAfterPause = m_interpretWhileTyping;
    UseApplicationPalette(editor);
    editor->SetTimeContext(m_timeContext);
    editor->GetLineEdit()->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    editor->FollowTimeFormat(m_timeFormatSupplier);
    editor->focusDependentDisplay = false;
    editor->UpdateEditMask();
    SetUpEditor(editor, index);
    return editor;
}
