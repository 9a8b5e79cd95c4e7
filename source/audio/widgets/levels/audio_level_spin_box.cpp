/*
 * Sets up a numeric spin box for decibels, and lets an item view's delegate create the same box as
 * a cell editor with its own display settings.
 */
#include "audio/widgets/levels/audio_level_spin_box.h"

#include <QLineEdit>
#include <QPointer>

TAudioLevelSpinBox::TAudioLevelSpinBox(QWidget* parent) : TNumericSpinBox(parent)
{
    SetSuffix(QStringLiteral("dB"));
    ShowPlusSign = true;
    SetNumDecimals(2);
    // Construction announces no value.
    const QPointer<TAudioLevelSpinBox> self(this);
    const bool blocked = blockSignals(true);
    hasDefault = true;
    defaultValue = 0.0;
    SetValue(0.0);
    // The previous blocking state comes back, not simply false, and only if the box still exists
    // after SetValue.
    if (self)
        blockSignals(blocked);
}

QWidget* TAudioLevelSpinBoxDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                                  const QModelIndex& index) const
{
    auto* editor = new TAudioLevelSpinBox(parent);
    editor->interpretAfterPause = m_interpretWhileTyping;
    UseApplicationPalette(editor);
    editor->GetLineEdit()->setAlignment(Qt::AlignLeft);
    editor->focusDependentDisplay = false;
    SetUpEditor(editor, index);
    return editor;
}
