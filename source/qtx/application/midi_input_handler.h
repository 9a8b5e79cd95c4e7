#pragma once

#include <QObject>
#include <QString>

class TMidiEvent;

/// What the learn fields and the shortcut editor ask of the MIDI input while the user teaches a trigger. The
/// application hands one out for the length of a dialog (TApplication::GetMidiInput) and owns it. Learned messages
/// arrive at the learning object as posted TMidiEvents; StartLearning and StopLearning may be called from the main
/// thread while the input thread runs.
class TAbstractMidiInputHandler : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    /// `mode` 1 sends every message; 2 collects the messages of a controller.
    virtual void StartLearning(QObject* receiver, int mode) = 0;
    virtual void StopLearning(QObject* receiver) = 0;
    virtual QString GetMessageText(int message) = 0;
    /// False for a message that the learning field should not take.
    virtual bool AcceptLearnEvent(const TMidiEvent& event) = 0;
    /// True when a remote-control device takes the message first; `text` then names the device.
    virtual bool IsUsedByRemoteDevice(int channel, int kind, int firstDataByte, QString& text) = 0;
};
