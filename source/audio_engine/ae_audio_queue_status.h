#pragma once

#include <QMetaType>

/// The state of an audio queue.
enum EAudioQueueStatus : qint32 {
    Nil = 0,
    Suspended = 1,
    MediaStreaming = 2,
    LiveStreaming = 3,
};

Q_DECLARE_METATYPE(EAudioQueueStatus)

/// "Nil", "Suspended", "MediaStreaming" or "LiveStreaming"; "Nil" for any other value.
const char* AudioQueueStatusName(qint32 status);
