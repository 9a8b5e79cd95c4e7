#pragma once

#include <QColor>
#include <QLineEdit>
#include <QPointer>

#include <array>
#include <atomic>

class TAbstractMidiInputHandler;

/// 1 while a key field has the focus: the MIDI input then drops every message. Read by the MIDI input thread.
std::atomic<int>& KeyCaptureActive();

/// Gives a field a background of its own while it waits for input.
class TControlWithSpecialBackgroundOnFocus {
public:
    /// A valid colour saves the widget's own background once and shows the colour; an invalid one restores it.
    void SetFocusBackground(QWidget* widget, const QColor& colour);

    QColor m_savedBackground;
    QString m_placeholder; ///< Shown while the field is empty and ready.
};

/// Turns one key press into one stroke of a key shortcut and shows its name. The owner chains the fields: a caught
/// stroke enables the next field and its label and moves the focus there. Main thread.
class TKeyCatcher : public QLineEdit, public TControlWithSpecialBackgroundOnFocus {
public:
    explicit TKeyCatcher(QWidget* parent = nullptr);

    /// The stroke that a key event stands for, as a key shortcut stores it; 0 for a key that is never a stroke.
    static int StrokeOfKeyEvent(int key, Qt::KeyboardModifiers modifiers, const QString& text);

    TKeyCatcher* m_next = nullptr;
    QWidget* m_nextLabel = nullptr;
    int m_keyCode = 0;

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
    void TakeKeyPress(QKeyEvent* event);
};

/// Learns MIDI messages from the MIDI input while it has the focus and shows their names. In mode 1 every message
/// replaces the text and moves on to the next field; in mode 2 a burst of messages is collected and announced once it
/// has been quiet for 150 ms. Keeps the last six messages. Main thread.
class TMidiCatcher : public QLineEdit, public TControlWithSpecialBackgroundOnFocus {
    Q_OBJECT

public:
    static constexpr int kCapacity = 6;

    explicit TMidiCatcher(QWidget* parent = nullptr);

    void PushMessage(int message);
    void ClearMessages();
    int MessageCount() const { return m_count; }
    /// 0 when there is none.
    int LastMessage() const;
    /// Oldest first.
    QList<int> Messages() const;

    QWidget* m_next = nullptr;
    QWidget* m_nextLabel = nullptr;
    int m_mode = 1;
    bool m_learnEnabled = true;
    QPointer<TAbstractMidiInputHandler> m_capture;

signals:
    void signalMessagesReceived();

protected:
    bool event(QEvent* event) override;
    void customEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    std::array<int, kCapacity> m_messages{};
    int m_count = 0;
    int m_writePosition = 0;
    qint64 m_lastMessageTime = 0;
    int m_timerId = 0;
};
