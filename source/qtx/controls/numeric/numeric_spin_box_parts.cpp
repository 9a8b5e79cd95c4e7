/*
 * Supplies the pieces a numeric spin box works with: input validation that can be switched off, an
 * edit that tracks its full-text mode, and history entries that can be compared and stored. The
 * edit notes where the mouse was released and uses that position when a double click follows.
 */
#include "qtx/controls/numeric/numeric_spin_box_parts.h"

#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"

#include <QMouseEvent>

#include <cmath>

QValidator::State TNumericEditValidator::validate(QString& input, int& position) const
{
    if (!enabled)
        return Acceptable;
    return QRegExpValidator::validate(input, position);
}

void TNumericEditValidator::fixup(QString& input) const
{
    if (enabled)
        QRegExpValidator::fixup(input);
}

void TFullTextModeLineEdit::mouseReleaseEvent(QMouseEvent* event)
{
    releasePosition = cursorPositionAt(event->localPos().toPoint());
}

void TFullTextModeLineEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    fullTextMode = true;
    QLineEdit::mouseDoubleClickEvent(event);
    // The base class has just selected a word; setting the cursor drops that selection and returns
    // to where the first click was released.
    setCursorPosition(releasePosition);
}

void TFullTextModeLineEdit::focusOutEvent(QFocusEvent* event)
{
    fullTextMode = false;
    QLineEdit::focusOutEvent(event);
}

bool TNumericValueMemento::obj_isEqual(const TListElement& other, TCompareMode) const
{
    // The static cast requires `other` to be a TNumericValueMemento. Equal values with different
    // texts, such as "1" and "1.0", count as different entries.
    const auto& entry = static_cast<const TNumericValueMemento&>(other);
    return value == entry.value && text == entry.text;
}

bool TNumericValueMemento::obj_isPersistent(void*) const
{
    return true;
}

void TNumericValueMemento::obj_writeState(TTaggedOutputStream& stream, void*, const char* tag, int index) const
{
    const auto chunk = stream.Chunk(tag, index);
    stream.WriteDouble(value, "val");
    stream.WriteQString(text, "txt");
}

bool TNumericValueMemento::obj_restoreState(TTaggedInputStream& stream, void*, const char* tag, int index)
{
    const auto chunk = stream.Chunk(tag, index);
    // Without the chunk both fields keep their present values.
    if (!chunk)
        return false;
    value = stream.ReadDouble(value, "val");
    text = stream.ReadQString(text, "txt");
    return true;
}
