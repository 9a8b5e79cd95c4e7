#pragma once

#include <QEvent>

/// One short MIDI message on its way to the main thread.
class TMidiEvent : public QEvent {
public:
    /// Shortcuts see MIDI messages as keys from here on.
    static constexpr int kFirstKey = 0x1F000000;

    TMidiEvent(quint32 message, qint64 time) : QEvent(GetEventType()), message(message), time(time) {}

    static Type GetEventType();

    static constexpr int ToKey(quint32 message) { return kFirstKey | int(message & 0xFFFFFF); }

    quint32 message;
    qint64 time; ///< Milliseconds of the process clock.
};
