/*
 * Catches key presses and MIDI messages in line edits, shows their names and passes the focus
 * along a chain of fields. A key press runs from event() through TakeKeyPress and StrokeOfKeyEvent
 * to GetKeyEventName, which may still change the code. A MIDI message arrives as a custom event,
 * passes the handler's filter and lands in a ring buffer. Both kinds of field share the
 * KeyCaptureActive flag, which a key field raises on gaining the focus and a MIDI field lowers.
 */
#include "qtx/commands/key_catchers.h"

#include "base/time/stopwatch.h"
#include "qtx/application/midi_event.h"
#include "qtx/application/midi_input_handler.h"
#include "qtx/application/shortcut_log.h"
#include "qtx/commands/key_shortcuts.h"
#include "qtx/style/theme/color_theme.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimerEvent>

#include <algorithm>
#include <utility>

namespace {

constexpr int kCollectTickMs = 50;
constexpr int kQuietMs = 150;

// Some keyboards report arrows and editing keys as the characters printed on them; they stand for the plain keys.
constexpr std::pair<int, int> kSymbolKeys[] = {
    {0x2190, Qt::Key_Left},     {0x2191, Qt::Key_Up},        {0x2192, Qt::Key_Right},  {0x2193, Qt::Key_Down},
    {0x2196, Qt::Key_Home},     {0x2198, Qt::Key_End},       {0x21B5, Qt::Key_Return}, {0x21DE, Qt::Key_PageUp},
    {0x21DF, Qt::Key_PageDown}, {0x21E4, Qt::Key_Backtab},   {0x21E5, Qt::Key_Tab},    {0x2324, Qt::Key_Enter},
    {0x2326, Qt::Key_Delete},   {0x232B, Qt::Key_Backspace}, {0x238B, Qt::Key_Escape},
};

bool IsIgnoredKey(int key)
{
    switch (key) {
    case 0:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_unknown: return true;
    default: return false;
    }
}

/// A printable character that already shows the Shift, such as "!" of Shift+1.
bool TextCarriesShift(const QString& text)
{
    if (text.isEmpty())
        return false;
    const QChar c = text.at(0);
    // A letter has one key code for both cases and a space shows no Shift, so for these the
    // modifier bit must stay in the stroke.
    if (!c.isPrint() || c.isLetter() || c.isSpace() || c == QChar(0x85) || c == QChar(0xA0))
        return false;
    return true;
}

qint64 NowMs()
{
    return ProcessClockNanoseconds() / 1000000;
}

void EnableNext(QWidget* next, QWidget* nextLabel)
{
    if (!next)
        return;
    next->setEnabled(true);
    // Moving the focus can run the focus handlers of both fields before this returns, so the
    // caller must have stored its result already.
    next->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(next))
        if (auto* field = dynamic_cast<TControlWithSpecialBackgroundOnFocus*>(edit))
            edit->setPlaceholderText(field->m_placeholder);
    if (nextLabel)
        nextLabel->setEnabled(true);
}

} // namespace

std::atomic<int>& KeyCaptureActive()
{
    static std::atomic<int> active{0};
    return active;
}

void TControlWithSpecialBackgroundOnFocus::SetFocusBackground(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    if (colour.isValid()) {
        // Saved just once, so that a second highlight isn't taken for the widget's own colour.
        if (!m_savedBackground.isValid())
            m_savedBackground = palette.color(QPalette::Active, QPalette::Base);
        palette.setColor(QPalette::Base, colour);
    } else if (m_savedBackground.isValid()) {
        palette.setColor(QPalette::Base, m_savedBackground);
    }
    widget->setPalette(palette);
}

TKeyCatcher::TKeyCatcher(QWidget* parent) : QLineEdit(parent)
{
    m_placeholder = QCoreApplication::translate("UI", "Click here to catch a keyboard event");
    setPlaceholderText(m_placeholder);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setContextMenuPolicy(Qt::NoContextMenu);
}

int TKeyCatcher::StrokeOfKeyEvent(int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    if (IsIgnoredKey(key))
        return 0;
    // 0x2190 becomes Key_Left here and returns before the modifiers are added, so such a stroke
    // carries no modifier bits.
    for (auto [reported, plain] : kSymbolKeys)
        if (key == reported)
            return plain;
    int code = key | int(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    // Shift+1 with key 0x21 and text "!" stays 0x21, while Shift+A with key 0x41 becomes
    // 0x02000041.
    if ((modifiers & Qt::ShiftModifier) && !TextCarriesShift(text))
        code |= Qt::ShiftModifier;
    return code;
}

bool TKeyCatcher::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        // Taken before QLineEdit sees it, so that a press doesn't edit the text and Tab doesn't
        // move the focus; this holds for ignored keys too.
        TakeKeyPress(static_cast<QKeyEvent*>(event));
        return true;
    }
    // Tab and Backtab reach the field as key presses only when it asks for them first.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void TKeyCatcher::TakeKeyPress(QKeyEvent* event)
{
    if (IsIgnoredKey(event->key()))
        return;
    qCInfo(LogCategoryShortcuts).noquote() << QStringLiteral("KeyCatcher Before: modifiers 0x%1, key 0x%2, text \"%3\"")
                                                  .arg(int(event->modifiers()), 0, 16)
                                                  .arg(event->key(), 0, 16)
                                                  .arg(event->text());
    int code = StrokeOfKeyEvent(event->key(), event->modifiers(), event->text());
    const QString name = GetKeyEventName(code, true, &code);
    qCInfo(LogCategoryShortcuts).noquote()
        << QStringLiteral("KeyCatcher After: modifiers 0x%1, code 0x%2, text \"%3\", name \"%4\"")
               .arg(int(event->modifiers()), 0, 16)
               .arg(code, 0, 16)
               .arg(event->text(), name);
    // A stroke without a name can't be shown, so the previous code and text stay and the next
    // field isn't enabled.
    if (name.isEmpty())
        return;
    // Set before setText, whose textChanged signal may make a listener read the code.
    m_keyCode = code;
    setText(name);
    EnableNext(m_next, m_nextLabel);
    event->accept();
}

void TKeyCatcher::focusInEvent(QFocusEvent* event)
{
    KeyCaptureActive().exchange(1);
    SetFocusBackground(this, GetColorTheme().controls.lineEditHighFocus);
    QLineEdit::focusInEvent(event);
}

void TKeyCatcher::focusOutEvent(QFocusEvent* event)
{
    KeyCaptureActive().exchange(0);
    SetFocusBackground(this, QColor());
    setPlaceholderText(m_placeholder);
    QLineEdit::focusOutEvent(event);
}

void TKeyCatcher::inputMethodEvent(QInputMethodEvent* event)
{
    // Bypasses QLineEdit, which would insert the composed text into the field.
    QWidget::inputMethodEvent(event);
}

QVariant TKeyCatcher::inputMethodQuery(Qt::InputMethodQuery query) const
{
    return QWidget::inputMethodQuery(query);
}

TMidiCatcher::TMidiCatcher(QWidget* parent) : QLineEdit(parent)
{
    m_placeholder = tr("Click here to activate \"MIDI Learn\"");
    setPlaceholderText(m_placeholder);
    setReadOnly(false);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void TMidiCatcher::PushMessage(int message)
{
    // The write position is the slot of the next message. After seven pushes it is 1 and the count
    // stays at 6: the seventh message has replaced the first in slot 0.
    m_messages[m_writePosition] = message;
    m_writePosition = (m_writePosition + 1) % kCapacity;
    m_count = std::min(m_count + 1, kCapacity);
}

void TMidiCatcher::ClearMessages()
{
    m_count = 0;
    m_writePosition = 0;
}

int TMidiCatcher::LastMessage() const
{
    return m_count == 0 ? 0 : m_messages[(m_writePosition + kCapacity - 1) % kCapacity];
}

QList<int> TMidiCatcher::Messages() const
{
    QList<int> result;
    // After seven pushes the walk starts at (1 + 6 - 6) % 6 = 1, the second message. Adding
    // kCapacity keeps the index from going negative once the position has wrapped.
    for (int i = 0; i < m_count; ++i)
        result.append(m_messages[(m_writePosition + kCapacity - m_count + i) % kCapacity]);
    return result;
}

bool TMidiCatcher::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: event->accept(); return true;
    case QEvent::Timer:
        // The burst ends when more than 150 ms have passed since its last message. With a message
        // at 1000, a tick at 1150 is still too early and the one at about 1200 announces it. Other
        // timer events go on to QLineEdit, which has timers of its own.
        if (m_timerId != 0 && static_cast<QTimerEvent*>(event)->timerId() == m_timerId &&
            NowMs() - m_lastMessageTime > kQuietMs) {
            killTimer(m_timerId);
            m_timerId = 0;
            emit signalMessagesReceived();
        }
        break;
    default: break;
    }
    return QLineEdit::event(event);
}

void TMidiCatcher::customEvent(QEvent* event)
{
    if (event->type() != TMidiEvent::GetEventType()) {
        QLineEdit::customEvent(event);
        return;
    }
    event->accept();
    const auto& midi = static_cast<const TMidiEvent&>(*event);
    if (!m_capture || !m_capture->AcceptLearnEvent(midi))
        return;
    const int message = int(midi.message);
    PushMessage(message);
    m_lastMessageTime = NowMs();
    if (m_mode == 2) {
        // One timer serves the whole burst; a further message just moves m_lastMessageTime and so
        // restarts the quiet period.
        if (m_timerId == 0)
            m_timerId = startTimer(kCollectTickMs);
        return;
    }
    const QString text = m_capture->GetMessageText(message);
    qCInfo(LogCategoryShortcuts).noquote() << QStringLiteral("MidiCatcher 0x%1: %2").arg(message, 0, 16).arg(text);
    setText(text);
    EnableNext(m_next, m_nextLabel);
}

void TMidiCatcher::focusInEvent(QFocusEvent* event)
{
    // The MIDI input drops messages while the flag is 1, so it must be 0 before learning starts.
    KeyCaptureActive().exchange(0);
    QLineEdit::focusInEvent(event);
    // The handler is told the mode here, so m_mode, m_capture and m_learnEnabled have to be set
    // before the field gets the focus.
    if (m_learnEnabled && m_capture)
        m_capture->StartLearning(this, m_mode);
    if (m_capture)
        SetFocusBackground(this, GetColorTheme().controls.lineEditHighFocus);
}

void TMidiCatcher::focusOutEvent(QFocusEvent* event)
{
    if (m_learnEnabled && m_capture) {
        m_capture->StopLearning(this);
        SetFocusBackground(this, QColor());
        setPlaceholderText(m_placeholder);
    }
    QLineEdit::focusOutEvent(event);
}
