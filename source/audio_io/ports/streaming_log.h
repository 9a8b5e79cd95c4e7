#pragma once

#include "base/logging/log_channel.h"

// The event channels of playback streaming: entries that the device thread and the audio-queue thread add without
// waiting or allocating, and that the asynchronous logger drains on the main thread.

/// A static text.
struct TTextLogEntry : TAbstractLogEntry {
    explicit TTextLogEntry(const char* entryText = "", ELogMessType entryType = eLogInfo)
        : TAbstractLogEntry(entryType), text(entryText)
    {
    }

    TLogValue ValueAsAny() const override { return TLogValue(text); }
    QByteArray ValueAsText() const override { return QByteArray(text); }

    const char* text;
};

/// A step of the device side: the block counter, a play session and a static message, with an optional value or
/// duration. Plain values only, so an entry is copied without allocating.
struct TStreamingLogEntry : TAbstractLogEntry {
    TStreamingLogEntry(qint64 entryCounter = 0, qint32 entrySession = 0, const char* entryMessage = "")
        : counter(entryCounter), session(entrySession), message(entryMessage)
    {
    }

    TLogValue ValueAsAny() const override { return TLogValue(*this); }
    /// "1234 / 3 : Discard in Regul: -> 2".
    QByteArray ValueAsText() const override;

    qint64 duration = 0;
    bool hasDuration = false;
    qint32 value = 0;
    bool hasValue = false;
    qint64 counter = 0;
    qint32 session = 0;
    const char* message;
};

using TWarningsChannel = TLogChannel<TTextLogEntry>;
using TStreamingStateChannel = TLogChannel<TStreamingLogEntry>;

/// A duration with 3 significant digits: "%1 ns" below a microsecond, else in µs, ms, sec or min; "0" for none.
QByteArray StreamingDurationText(qint64 nanoseconds);
