// How a numeric spin box answers keys, the mouse over its text, the wheel and its context menu.

#include "qtx/application/gui_application.h"
#include "qtx/commands/action.h"
#include "qtx/controls/numeric/abstract_numeric_spin_box.h"
#include "qtx/menus/menu.h"
#include "qtx/menus/menu_entries.h"
#include "qtx/style/cursors/stock_resources.h"
#include "qtx/style/icons/named_icons.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QTimerEvent>
#include <QWheelEvent>

#include <cmath>

namespace {

/// What the last copy from any numeric spin box left for pasting.
struct TNumericCopyBuffer {
    double value = 0.0;
    // Paste is offered only to a box whose mask and class name both match. An unused buffer has an
    // empty class name, which no box reports, so Paste stays off until the first copy.
    QString editMask;
    QByteArray className;
};

// The static is built on the first call and then shared by all numeric spin boxes of the process.
// That is how a value copied in one box reaches another.
TNumericCopyBuffer& CopyBuffer()
{
    static TNumericCopyBuffer buffer;
    return buffer;
}

QCursor InvisibleCursor()
{
    if (TGuiApplication* application = TGuiApplication::GetInstance())
        return application->GetStockResources().blankCursor;
    return QCursor(Qt::BlankCursor);
}

constexpr char kHistoryValueProperty[] = "_cm_HistoryValue";

QAction* AddEntry(TMenu& menu, const QIcon& icon, const QString& text)
{
    auto* action = new TAction(icon, text, &menu);
    menu.addAction(action);
    return action;
}

} // namespace

// Other programs get the displayed text through the clipboard, while other boxes get the number
// itself, so digits that the display leaves out are not lost between boxes. PasteValue reads only
// the buffer: text copied elsewhere has no effect on it.
void TAbstractNumericSpinBox::CopyValue()
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(m_lineEdit->displayText());
    TNumericCopyBuffer& buffer = CopyBuffer();
    buffer.editMask = m_editMask;
    buffer.value = m_currentValue;
    buffer.className = metaObject()->className();
}

// Equal masks mean the same sign slot, digit places, decimals and unit. A box with mask "09.99"
// therefore refuses a value copied from one with "09.9".
bool TAbstractNumericSpinBox::CanPasteValue() const
{
    const TNumericCopyBuffer& buffer = CopyBuffer();
    return buffer.editMask == m_editMask && buffer.className == metaObject()->className();
}

void TAbstractNumericSpinBox::PasteValue()
{
    if (CanPasteValue())
        ApplyValue(CopyBuffer().value);
}

int TAbstractNumericSpinBox::CursorSection() const
{
    return SectionAt(m_lineEdit->cursorPosition(), false);
}

// Selection stops at both ends and does not wrap: with three sections and the cursor in section 2,
// a delta of +1 gives 3, which is bounded back to 2. With no sections the upper bound is 0.
void TAbstractNumericSpinBox::SectionRelativeSelect(int delta)
{
    const int last = qMax(0, int(m_sectionKinds.size()) - 1);
    _SelectSection(qBound(0, CursorSection() + delta, last));
}

// A box without a sign section ignores the call. "-5" with "+" becomes "+5", a plain exchange of
// the first character; an unsigned "5" with "-" becomes "- 5", where the blank is the literal that
// follows the sign slot. The change is counted as a pending edit, so that Return commits it.
void TAbstractNumericSpinBox::ApplySign(const QString& sign)
{
    for (const int kind : m_sectionKinds) {
        if (kind != kSectionSign)
            continue;
        QString text = m_lineEdit->text();
        if (!text.isEmpty() && !text.startsWith(sign)) {
            if (text.startsWith('+') || text.startsWith('-'))
                text[0] = sign[0];
            else
                text = sign + ' ' + text;
        }
        SetEditText(text);
        if (m_updating == 0 && m_lineEdit->text() != m_currentText)
            CountPendingEdit();
    }
}

void TAbstractNumericSpinBox::keyPressEvent(QKeyEvent* event)
{
    if (m_lineEdit->fullTextMode) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            event->ignore();
        else
            QAbstractSpinBox::keyPressEvent(event);
        return;
    }
    // This has to come before any key acts, as it puts the text cursor back and selects its
    // section again. Left and Right start from that cursor position.
    EndPointerGesture();

    if (event->matches(QKeySequence::Copy)) {
        CopyValue();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        PasteValue();
        event->accept();
        return;
    }

    const QString text = event->text();
    if (text == "+" || text == "-") {
        ApplySign(text);
        event->accept();
        return;
    }
    // A comma works as a decimal point: a press and release of the period key are queued for this
    // box and arrive after this handler has returned, in the branch for "." below.
    if (text == ",") {
        QApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_Period, event->modifiers(), "."));
        QApplication::postEvent(this, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Period, event->modifiers(), "."));
        QAbstractSpinBox::keyPressEvent(event);
        return;
    }
    if (text == ".") {
        // The toolkit sees the period first; the fraction is selected afterwards, so that the next
        // digit typed replaces it. Without a fraction section the selection is left alone.
        QAbstractSpinBox::keyPressEvent(event);
        for (size_t i = 0; i < m_sectionKinds.size(); ++i) {
            if (m_sectionKinds[i] == kSectionFraction) {
                _SelectSection(int(i));
                break;
            }
        }
        return;
    }

    switch (event->key()) {
    // Letters serve as commands here. Without a default value, D goes on to the toolkit box like
    // any other key.
    case Qt::Key_D:
        if (!hasDefault)
            break;
        ApplyValue(defaultValue);
        event->accept();
        return;
    case Qt::Key_O:
        ApplyValue(m_originalValue);
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Typed text is committed before the ignored event travels on to the parent, so a dialog
        // that closes on Return finds the new value.
        if (m_pendingEdits > 0)
            Commit();
        event->ignore();
        return;
    case Qt::Key_Home:
        ApplyValue(max);
        event->accept();
        return;
    case Qt::Key_End:
        ApplyValue(min);
        event->accept();
        return;
    case Qt::Key_Left:
        SectionRelativeSelect(-1);
        event->accept();
        return;
    case Qt::Key_Right:
        SectionRelativeSelect(+1);
        event->accept();
        return;
    default: break;
    }
    QAbstractSpinBox::keyPressEvent(event);
}

bool TAbstractNumericSpinBox::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Application shortcuts on letters, Undo and Redo still fire; the toolkit box must not take them.
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
            (key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z))
            return true;
        // Accepting the override makes Up and Down arrive as ordinary key presses, even where an
        // application shortcut uses them.
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            event->accept();
            return true;
        }
    }
    return QAbstractSpinBox::event(event);
}

// Hides the pointer and remembers where the text cursor was, until EndPointerGesture restores
// both. A null saved point means that the pointer is not to be moved back. While
// m_gestureHoldsCursor is set, _CursorPositionChanged does not react to the cursor moves that
// stepping causes.
void TAbstractNumericSpinBox::StartPointerGesture(bool savePointer)
{
    m_lineEdit->setCursor(InvisibleCursor());
    m_savedPointerPosition = savePointer ? QCursor::pos() : QPoint();
    m_savedTextCursor = m_lineEdit->cursorPosition();
    m_gestureActive = true;
    m_gestureHoldsCursor = true;
}

// The raw count is returned, so callers must check it against the number of sections before using
// it as an index.
int TAbstractNumericSpinBox::SectionUnderPoint(const QPoint& point) const
{
    return SectionAt(m_lineEdit->cursorPositionAt(point), true);
}

bool TAbstractNumericSpinBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_lineEdit || m_lineEdit->fullTextMode || !isEnabled())
        return TAbstractSpinBox::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        EndPointerGesture();
        m_lastDragPosition = int(std::lround(static_cast<QMouseEvent*>(event)->screenPos().y()));
        break;
    }
    case QEvent::MouseButtonRelease: {
        // The clicked section is selected first. If a drag was under way, EndPointerGesture then
        // selects the section that was current before it; after a plain click it returns early and
        // the clicked section stays.
        const int section = SectionUnderPoint(static_cast<QMouseEvent*>(event)->pos());
        if (section < int(m_sectionKinds.size()))
            _SelectSection(section);
        EndPointerGesture();
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!(mouse->buttons() & Qt::LeftButton)) {
            EndPointerGesture();
            break;
        }
        const int y = int(std::lround(mouse->screenPos().y()));
        // Screen y grows downwards, so an upward drag gives a positive difference: from 200 to 196
        // is 4, one step up. A move to 198 gives only 2 and leaves the reference at 200, so slow
        // movement adds up until it reaches 3. One event makes one step at most, however far it
        // went.
        const int d = m_lastDragPosition - y;
        if (std::abs(d) >= 3) {
            if (emitSignals)
                emit signalStepBy(d > 0 ? +1 : -1);
            m_lastDragPosition = y;
            if (!m_gestureActive)
                StartPointerGesture(true);
            // A wheel turn during the drag may have started the timer, which would end the gesture
            // while the button is still down.
            if (m_gestureTimer) {
                killTimer(m_gestureTimer);
                m_gestureTimer = 0;
            }
        }
        // The event stops here, so dragging does not select text in the line edit.
        event->accept();
        return true;
    }
    case QEvent::Leave: EndPointerGesture(); break;
    default: break;
    }
    return TAbstractSpinBox::eventFilter(watched, event);
}

// Wheel turns step the section under the pointer, and only in the active window. The sign section
// is never chosen this way; over it, the current section stays selected.
void TAbstractNumericSpinBox::wheelEvent(QWheelEvent* event)
{
    if (window() != QApplication::activeWindow())
        return;
    const int section = SectionUnderPoint(m_lineEdit->mapFrom(this, event->position().toPoint()));
    if (section != CursorSection() && section >= 0 && section < int(m_sectionKinds.size()) &&
        m_sectionKinds[size_t(section)] != kSectionSign)
        _SelectSection(section);
    if (!m_gestureActive)
        StartPointerGesture(false);
    if (m_gestureTimer)
        killTimer(m_gestureTimer);
    // Each turn starts the second anew, so the gesture ends one second after the last turn.
    m_gestureTimer = startTimer(1000);
    QAbstractSpinBox::wheelEvent(event);
}

// May be called at any time: without an active gesture it only stops the timer. The active flag is
// cleared before the pointer and cursor are moved, so a nested call returns early.
void TAbstractNumericSpinBox::EndPointerGesture()
{
    if (m_gestureTimer) {
        killTimer(m_gestureTimer);
        m_gestureTimer = 0;
    }
    if (!m_gestureActive)
        return;
    m_gestureActive = false;
    if (!m_savedPointerPosition.isNull())
        QCursor::setPos(m_savedPointerPosition);
    m_gestureHoldsCursor = false;
    m_lineEdit->setCursorPosition(m_savedTextCursor);
    // Steps may have changed the text, so the section is worked out again from the saved cursor.
    // If that now lies beyond the last section, the preferred one is selected.
    const int section = SectionAt(m_savedTextCursor, true);
    if (section >= 0)
        _SelectSection(section);
    if (!m_lineEdit->fullTextMode && section >= int(m_sectionKinds.size()))
        SelectPreferredSection();
    m_lineEdit->setCursor(Qt::IBeamCursor);
}

void TAbstractNumericSpinBox::timerEvent(QTimerEvent* event)
{
    // A started timer repeats until killed; EndPointerGesture kills it, so it fires once for each
    // gesture.
    if (event->timerId() == m_gestureTimer)
        EndPointerGesture();
    TAbstractSpinBox::timerEvent(event);
}

void TAbstractNumericSpinBox::leaveEvent(QEvent* event)
{
    EndPointerGesture();
    TAbstractSpinBox::leaveEvent(event);
}

void TAbstractNumericSpinBox::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        m_lineEdit->deselect();
    TAbstractSpinBox::changeEvent(event);
}

void TAbstractNumericSpinBox::contextMenuEvent(QContextMenuEvent* event)
{
    RemoveAllActions(m_lineEdit);
    // The menu lives on the stack and owns the entries added through AddEntry, so the chosen
    // action is valid only until this handler returns.
    TMenu menu(1, this);
    if (AddContextMenuEntries(&menu))
        AddSeparatorAction(&menu);

    for (const TNumericValueMemento& entry : m_history) {
        QAction* action = AddEntry(menu, QIcon(), entry.text);
        // The number travels with the action as a property; the entry's text is only for show and
        // is not parsed.
        action->setProperty(kHistoryValueProperty, entry.value);
    }
    if (!m_history.IsEmpty())
        AddSeparatorAction(&menu);

    const auto withKey = [](const QString& text, const QKeySequence& key) {
        return text + '\t' + key.toString(QKeySequence::PortableText);
    };
    QAction* copy = AddEntry(menu, GetNamedIcon("copy 16"), withKey(tr("Copy"), QKeySequence::Copy));
    QAction* paste = AddEntry(menu, GetNamedIcon("paste 16"), withKey(tr("Paste"), QKeySequence::Paste));
    paste->setEnabled(CanPasteValue());
    AddSeparatorAction(&menu);
    QAction* minimum = AddEntry(menu, GetNamedIcon("arrow_act_up 16"), withKey(tr("Minimum Value"), Qt::Key_End));
    QAction* maximum = AddEntry(menu, GetNamedIcon("arrow_act_down 16"), withKey(tr("Maximum Value"), Qt::Key_Home));
    QAction* byDefault = nullptr;
    if (hasDefault)
        byDefault = AddEntry(menu, GetNamedIcon("arrow_act_right 16"), withKey(tr("Default Value"), Qt::Key_D));
    QAction* original = AddEntry(menu, GetNamedIcon("arrow_act_left 16"), withKey(tr("Original Value"), Qt::Key_O));

    QPoint position = event->globalPos();
    if (event->reason() != QContextMenuEvent::Mouse)
        position = mapToGlobal(QPoint(event->x(), 0)) + QPoint(width() / 2, height() / 2);

    QAction* chosen = menu.exec(position);
    // A dismissed menu gives null. Otherwise the subclass is asked first, and the built-in entries
    // are compared only if it declines. History entries come last, recognised by their property,
    // which the other entries here do not have.
    if (chosen && !HandleContextMenuAction(chosen)) {
        if (chosen == copy)
            CopyValue();
        else if (chosen == paste)
            PasteValue();
        else if (chosen == maximum)
            ApplyValue(max);
        else if (chosen == minimum)
            ApplyValue(min);
        else if (byDefault && chosen == byDefault)
            ApplyValue(defaultValue);
        else if (chosen == original)
            ApplyValue(m_originalValue);
        else if (const QVariant value = chosen->property(kHistoryValueProperty); value.isValid())
            ApplyValue(value.toDouble());
    }
    event->accept();
}
