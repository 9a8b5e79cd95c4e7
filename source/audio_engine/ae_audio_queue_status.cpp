/*
 * Names a queue status through a plain switch; the returned literals never need freeing.
 */
#include "audio_engine/ae_audio_queue_status.h"

const char* AudioQueueStatusName(qint32 status)
{
    switch (status) {
    case Suspended: return "Suspended";
    case MediaStreaming: return "MediaStreaming";
    case LiveStreaming: return "LiveStreaming";
    default: return "Nil";
    }
}
