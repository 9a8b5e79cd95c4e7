/*
 * Holds the value of a numeric entry and moves it between program, text and user. SetValue records
 * the program's number and its text in m_setValue and m_setText, while edits and steps go through
 * ApplyValue into m_currentValue; GetValue decides between the two. Typed text is merely counted
 * in m_pendingEdits until Commit parses it with the subclass's TextToValue. While the box has
 * focus the line edit carries the input mask; on leaving, the mask is removed and the unit is
 * added as plain text.
 */
#include "qtx/controls/numeric/abstract_numeric_spin_box.h"

#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"

#include <QFocusEvent>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>

TAbstractNumericSpinBox::TAbstractNumericSpinBox(QWidget* parent) : TAbstractSpinBox(parent)
{
    m_lineEdit = new TFullTextModeLineEdit(this);
    m_lineEdit->setAlignment(Qt::AlignCenter);
    m_validator = new TNumericEditValidator(this);
    m_lineEdit->setValidator(m_validator);
    // SetEditText empties the line edit for a value outside the range, and this text then appears
    // in its place.
    m_lineEdit->setPlaceholderText(tr("Invalid"));

    // Queued, so the step runs from the event loop after the code that emitted the signal has
    // returned.
    connect(this, &TAbstractNumericSpinBox::signalStepBy, this, &TAbstractNumericSpinBox::_StepBy,
            Qt::QueuedConnection);
    connect(m_lineEdit, &QLineEdit::cursorPositionChanged, this, &TAbstractNumericSpinBox::_CursorPositionChanged);
    connect(m_lineEdit, &QLineEdit::textEdited, this, &TAbstractNumericSpinBox::_TextEdited);
    connect(m_lineEdit, &QLineEdit::selectionChanged, this, &TAbstractNumericSpinBox::_SelectionChanged);
    connect(this, &QAbstractSpinBox::editingFinished, this, &TAbstractNumericSpinBox::_EditingFinished);

    m_lineEdit->installEventFilter(this);
    setLineEdit(m_lineEdit);
}

TAbstractNumericSpinBox::~TAbstractNumericSpinBox()
{
    if (m_gestureTimer)
        killTimer(m_gestureTimer);
}

// NaN becomes the minimum as well, since comparisons with it are false.
double TAbstractNumericSpinBox::Clamp(double value) const
{
    // The minimum wins, so that with the ends crossed every value becomes the minimum.
    return std::max(min, std::min(value, max));
}

QString TAbstractNumericSpinBox::UnitFormFor(double value) const
{
    if (!m_singularUnitText.isEmpty() && value >= 0.0 && value <= 1.0)
        return m_singularUnitText;
    return m_unitText;
}

// The stored value is not adjusted. After SetValue(80) a new maximum of 50 leaves m_currentValue
// at 80, while GetValue returns 50.
void TAbstractNumericSpinBox::SetMin(double value)
{
    if (value != min) {
        min = value;
        UpdateEditMask();
    }
}

void TAbstractNumericSpinBox::SetMax(double value)
{
    if (value != max) {
        max = value;
        UpdateEditMask();
    }
}

void TAbstractNumericSpinBox::SetValue(double value)
{
    const double previous = m_currentValue;
    m_modified = false;
    // Has to be set before SetEditText, which tests m_currentValue against the range to choose
    // between the text and an empty field.
    m_currentValue = value;
    m_setValue = value;
    m_setText = ValueToText(value);

    QString shown = m_setText;
    if (!m_unitText.isEmpty())
        shown += ' ' + UnitFormFor(m_currentValue);
    SetEditText(shown);

    m_currentText = m_setText;
    m_originalValue = value;
    if (emitSignals) {
        UpdateSuffixForm(previous, value);
        emit signalNewValue(value);
    }
}

double TAbstractNumericSpinBox::GetValue() const
{
    if (!m_modified)
        return Clamp(m_setValue);
    // The set value keeps the digits that its text rounds away.
    auto* self = const_cast<TAbstractNumericSpinBox*>(this);
    // With two decimals, 12.3456 shows as 12.35. If the user changes it to 12.4 and back to 12.35,
    // the texts match and 12.3456 is returned.
    if (self->ValueToText(m_currentValue) == m_setText)
        return Clamp(m_setValue);
    return Clamp(m_currentValue);
}

// The range has to fit an int, because C++ leaves the conversion of a double beyond it undefined.
int TAbstractNumericSpinBox::GetIntValue() const
{
    return int(GetValue());
}

qint64 TAbstractNumericSpinBox::GetInt64Value() const
{
    return qint64(GetValue());
}

float TAbstractNumericSpinBox::GetFloatValue() const
{
    return float(GetValue());
}

double TAbstractNumericSpinBox::GetCurrentValue() const
{
    return m_currentValue;
}

// With the maximum and the current value at 100, a call with 150 rewrites the text but sends no
// signal and leaves m_modified alone. The text is written without the unit, unlike in SetValue.
void TAbstractNumericSpinBox::ApplyValue(double value)
{
    m_lineEdit->fullTextMode = false;
    if (value == m_currentValue)
        return;
    const double previous = m_currentValue;
    m_currentValue = Clamp(value);
    m_currentText = ValueToText(m_currentValue);
    SetEditText(m_currentText);
    if (m_currentValue != previous) {
        m_modified = true;
        if (emitSignals) {
            UpdateSuffixForm(previous, m_currentValue);
            emit signalNewValue(m_currentValue);
        }
    }
}

void TAbstractNumericSpinBox::clear()
{
    QAbstractSpinBox::clear();
    m_modified = true;
    // With no set text to match, GetValue reads m_currentValue as long as that value has a
    // non-empty text.
    m_setText.clear();
    if (hasDefault)
        m_originalValue = defaultValue;
    m_setValue = m_originalValue;
}

void TAbstractNumericSpinBox::SetEditText(const QString& text)
{
    // Taken before setText, which moves the text cursor to the end; the same section is selected
    // again afterwards.
    const int section = m_sectionKinds.empty() ? -1 : SectionAt(m_lineEdit->cursorPosition(), false);
    ++m_updating;
    if (m_currentValue < min || m_currentValue > max) {
        const QSignalBlocker blocker(m_lineEdit);
        m_lineEdit->setText(QString());
    } else {
        m_lineEdit->setText(text);
        if (section < 0)
            m_lineEdit->deselect();
        else if (section >= int(m_sectionKinds.size()))
            SelectPreferredSection();
        else
            _SelectSection(section);
    }
    --m_updating;
}

void TAbstractNumericSpinBox::UpdateSuffixForm(double oldValue, double newValue)
{
    if (m_singularUnitText.isEmpty())
        return;
    const auto inUnitRange = [](double value) { return value >= 0.0 && value <= 1.0; };
    // The unit changes form when the value enters or leaves 0 to 1: from 1 to 2 the mask is
    // rebuilt, from 2 to 3 it is not.
    if (inUnitRange(oldValue) == inUnitRange(newValue))
        return;
    const int section = m_sectionKinds.empty() ? -1 : SectionAt(m_lineEdit->cursorPosition(), false);
    UpdateEditMask();
    if (section < 0)
        m_lineEdit->deselect();
    else if (section >= int(m_sectionKinds.size()))
        SelectPreferredSection();
    else
        _SelectSection(section);
}

void TAbstractNumericSpinBox::UpdateEditMask() {}

void TAbstractNumericSpinBox::Commit()
{
    m_pendingEdits = 0;
    ApplyValue(Clamp(TextToValue()));
}

// Delays the commit until typing stops. Each edit adds one to the count and starts a one-second
// timer that takes one off, so after three quick keys the third timer reaches zero and commits.
void TAbstractNumericSpinBox::CountPendingEdit()
{
    ++m_pendingEdits;
    if (interpretAfterPause)
        QTimer::singleShot(1000, this, &TAbstractNumericSpinBox::_InterpretText);
}

void TAbstractNumericSpinBox::_TextEdited(const QString& text)
{
    // Text typed back to the last committed form is not counted as a further edit.
    if (m_updating > 0 || text == m_currentText)
        return;
    CountPendingEdit();
}

void TAbstractNumericSpinBox::_InterpretText()
{
    // A timer left over from before a commit finds the count at zero and does nothing, unless new
    // edits have raised it.
    if (m_pendingEdits > 0 && --m_pendingEdits == 0)
        Commit();
}

void TAbstractNumericSpinBox::_EditingFinished()
{
    _InterpretText();
}

void TAbstractNumericSpinBox::_CommitData()
{
    Commit();
}

void TAbstractNumericSpinBox::stepBy(int steps)
{
    m_pendingEdits = 0;
    // Typed text is taken over first, so the step starts from it: with 25 typed over 10, it counts
    // from 25. The section is looked up afterwards, because this call may rewrite the text.
    ApplyValue(Clamp(TextToValue()));
    StepSection(SectionAt(m_lineEdit->cursorPosition(), false), steps);
}

void TAbstractNumericSpinBox::RemoteStep(int mode, double amount)
{
    TAbstractSpinBox::RemoteStep(mode, amount);
}

void TAbstractNumericSpinBox::_StepBy(int nSteps)
{
    stepBy(nSteps);
}

void TAbstractNumericSpinBox::_SelectionChanged() {}

QString TAbstractNumericSpinBox::GetSizeHintText() const
{
    auto* self = const_cast<TAbstractNumericSpinBox*>(this);
    const bool focusDependent = focusDependentDisplay;
    // Switched off while measuring, so the size hint does not change with the focus. If the range
    // ends read -100 and 50, the hint is four zeros plus the unit.
    self->focusDependentDisplay = false;
    const int minLength = self->ValueToText(min).length();
    const int maxLength = self->ValueToText(max).length();
    self->focusDependentDisplay = focusDependent;

    QString text(qMax(minLength, maxLength), '0');
    if (!m_unitText.isEmpty())
        text += ' ' + UnitFormFor(m_currentValue);
    return text;
}

void TAbstractNumericSpinBox::focusInEvent(QFocusEvent* event)
{
    // Read before the base class handles the event and the mask is rebuilt, since both may move
    // the cursor or the selection.
    const int section = PreferredSection();
    QAbstractSpinBox::focusInEvent(event);
    m_pendingEdits = 0;
    UpdateEditMask();
    const double value = GetValue();
    const QString text = ValueToText(value);
    m_lineEdit->setInputMask(m_editMask);
    m_lineEdit->setText(text);
    // The two differ, for example, after SetValue(150) with a maximum of 100: on focus the field
    // shows 100 instead of the placeholder, and listeners are told 100.
    if (value != m_currentValue && emitSignals) {
        UpdateSuffixForm(m_currentValue, value);
        emit signalNewValue(value);
    }
    if (section < int(m_sectionKinds.size()))
        _SelectSection(section);
}

void TAbstractNumericSpinBox::focusOutEvent(QFocusEvent* event)
{
    m_lineEdit->deselect();
    QAbstractSpinBox::focusOutEvent(event);
    // Must come before the mask and text are replaced below, because TextToValue reads the
    // displayed text.
    if (m_pendingEdits > 0)
        Commit();

    ++m_updating;
    m_lineEdit->setInputMask(QString());
    // GetValue clamps, so a value outside the range shows as the nearest end of the range from
    // here on.
    const double value = GetValue();
    QString text = ValueToText(value);
    if (!m_unitText.isEmpty())
        text += ' ' + UnitFormFor(value);
    {
        const QSignalBlocker blocker(m_lineEdit);
        m_lineEdit->setText(text);
    }
    --m_updating;
    EndPointerGesture();
}

void TAbstractNumericSpinBox::SaveHistory(TTaggedOutputStream& stream, const char* name)
{
    AddValueToHistory();
    m_history.WriteObjects(stream, nullptr, name);
}

void TAbstractNumericSpinBox::LoadHistory(TTaggedInputStream& stream, const char* name)
{
    m_history.ReadObjects(stream, nullptr, name);
}

// Although const, this changes the history: SaveHistory first puts the present value at its head.
void TAbstractNumericSpinBox::WriteState(TTaggedOutputStream& stream, const char* name) const
{
    const_cast<TAbstractNumericSpinBox*>(this)->SaveHistory(stream, name);
}

// Restores the history alone; the value of the box stays as it is.
bool TAbstractNumericSpinBox::ReadState(TTaggedInputStream& stream, const char* name)
{
    LoadHistory(stream, name);
    return false;
}

void TAbstractNumericSpinBox::AddValueToHistory()
{
    const TNumericValueMemento entry(GetValue(), m_lineEdit->text());
    // An equal entry is removed before the new one goes in front, so a repeated value moves to the
    // head instead of appearing twice.
    if (TNumericValueMemento* same = m_history.FindEqual(entry))
        m_history.Remove(same);
    m_history.Prepend(new TNumericValueMemento(entry.value, entry.text));
    // A loop, because LoadHistory does not trim: 20 entries present and 25 loaded make 46 with the
    // new one, and 21 are dropped from the end.
    while (m_history.Count() > kMaxHistory)
        m_history.Remove(m_history.Last());
}
