/*
 * Turns the device clock into the document position being heard, and rebuilds the read map of a
 * running playback. Device time becomes a frame count, which is looked up among the control's
 * anchors, each pairing a frame count with a document position. The read map update starts from
 * that position, or from the cursor when the document is not playing, and posts the finished map
 * to the playback queue. The last part decides from the transport settings whether the cursor goes
 * back after a stop.
 */
#include "audio_engine/ae_audio_engine.h"
#include "audio_engine/ae_audio_queue.h"
#include "audio_engine/ae_audio_queue_status.h"
#include "audio_io/connections/audio_device_mediator.h"
#include "audio_io/devices/kovio_processor.h"
#include "audio_io/playback/playback_control.h"
#include "audio_io/streaming/input_streamer.h"
#include "base/threads/main_thread.h"
#include "base/time/stopwatch.h"
#include "documents/audio_object.h"
#include "documents/audio_object_widget.h"
#include "qtx/documents/doc_factory.h"
#include "shell/transport/transport_config.h"

#include <cmath>

// Following running playback: from the device clock to a document position, and new read maps while it runs.

namespace {

qint64 RoundHalfAway(double value)
{
    // The cast truncates towards zero, so adding half with the value's own sign sends 2.5 to 3 and
    // -2.5 to -3.
    return qint64(value >= 0 ? value + 0.5 : value - 0.5);
}

/// The document's anchor: its restart position when that stands, else the given position.
qint64 AnchorOf(const TAudioObject& document, qint64 current)
{
    const qint64 anchor = document.GetRestartPosition();
    if (anchor < 0)
        return current;
    if (document.GetRestartPositionKind() != kRestartFromSelection)
        return anchor;
    // An anchor taken from a selection stands only while a selection still starts there. With the
    // anchor at 1000 and the selection now starting at 2000, the current position is used.
    const TFrameRange& selection = document.GetSelectedRange();
    return !selection.IsEmpty() && selection.start == anchor ? anchor : current;
}

} // namespace

// Returns -1 when there is no position. Query 1 skips the deduction of buffered blocks, and query
// 2 returns the matching anchor's own position without advancing it.
qint64 GetCurrentPlayPosition(TPlaybackControl& control, qint64* deviceFrames, int query)
{
    // TODO(integration): read the transport clock; until it exists the device thread's play position stands in.
    TKovioProcessor* processor = TKovioProcessor::Instance();
    const TPlayPositionRecord record = processor ? processor->PlayPosition() : TPlayPositionRecord();
    const TAudioDeviceMediator* mediator = TAudioDeviceMediator::Existing();
    const bool running = mediator && mediator->isPlaying() && record.timeDelta >= 0;
    qint64 deviceTime = running ? record.timeDelta : -1;

    const qint32 rate = control.streamFormat.sampleRate;
    if (rate <= 0 || deviceTime < 0 || (query != 2 && !running)) {
        if (deviceFrames)
            *deviceFrames = 0;
        return -1;
    }
    const qint64 now = ProcessClockNanoseconds();
    {
        std::lock_guard lock(control.m_clockMutex);
        // The device time can stay the same between two calls, so the time since it was first seen
        // is added: 1 s seen 5 ms ago counts as 1.005 s. A negative stamp means that nothing
        // usable is remembered.
        if (deviceTime == control.m_lastDeviceTime && control.m_lastDeviceStamp >= 0) {
            deviceTime += now - control.m_lastDeviceStamp;
        } else {
            control.m_lastDeviceTime = deviceTime;
            control.m_lastDeviceStamp = now;
        }
    }
    // Nanoseconds to frames: 1.005 s at 48000 Hz is 48240.
    qint64 frames = RoundHalfAway(double(rate) * double(deviceTime) / 1e9);
    const TAudioQueueThread* queue = TAudioEngine::Instance() ? TAudioEngine::Instance()->playbackQueue() : nullptr;
    const double speed = queue ? queue->context().speed : 1.0;
    if (speed != 1.0)
        frames = RoundHalfAway(speed * double(frames));
    if (query != 1) {
        // Takes off what is still buffered: two blocks of 512 turn 48240 into 47216. The return
        // below leaves deviceFrames unwritten, so callers should initialise it.
        frames -= mediator ? mediator->m_lastKnownBrixBlockSize * mediator->m_bufferedBlocks : 0;
        if (frames <= 0)
            return -1;
    }
    if (deviceFrames)
        *deviceFrames = frames;
    // Only the main thread searches the anchors and renews the cached position; other threads get
    // the last one found.
    if (!IsMainThread())
        return control.cachedPosition;
    if (!queue || queue->status() != MediaStreaming)
        return control.cachedPosition;
    if (control.mode == 0 || control.mode == 3 || control.mode > 4)
        return -1;
    if (!control.finishing) {
        // Goes from the newest anchor to the oldest and takes the first that is not ahead of the
        // frame count. With anchors 0 at position 1000 and 40000 at position 0, frame 47216 gives
        // position 7216. If none fits, the cached position stays.
        for (int age = control.AnchorCount() - 1; age >= 0; --age) {
            const TPlayAnchor anchor = control.AnchorAt(age);
            if (anchor.deviceFrame <= frames) {
                control.cachedPosition = query == 2 ? anchor.position : anchor.position + (frames - anchor.deviceFrame);
                break;
            }
        }
    }
    return control.cachedPosition;
}

void UpdateReadMapSystem(TPlaybackControl& control, const TPlaySettings* newSettings)
{
    TAudioObject* document = control.document.get();
    if (!document)
        return;
    qint64 current = -1;
    const TAudioDeviceMediator* mediator = TAudioDeviceMediator::Existing();
    if (mediator && mediator->isPlayingDocument(document))
        current = GetCurrentPlayPosition(control);
    // A document that is not playing, or whose position is not known yet, is mapped from its
    // cursor.
    if (current < 0)
        current = document->GetCursorPosition();
    const qint64 anchor = AnchorOf(*document, current);
    if (!control.inputStreamer)
        return;
    // Stored before the map is built, because the build below reads the settings back from the
    // control.
    if (newSettings)
        RememberPlaySettings(control, *document, *newSettings);
    TReadMapContext context;
    context.markers = &document->GetMarkerIndex();
    context.markerFilter = document->GetMarkerKindMask();
    context.length = document->GetLength();
    const TFrameRange& selection = document->GetSelectedRange();
    // An empty selection is passed on as -1 for both ends.
    context.selectionStart = selection.IsEmpty() ? -1 : selection.start;
    context.selectionEnd = selection.IsEmpty() ? -1 : selection.end;
    context.anchor = anchor;
    context.currentPosition = current;
    context.explicitPosition = -1;
    context.follow = false;
    context.cursorMode = EReadCursorMode::CurrentPosition;
    auto system = std::make_shared<TReadMapSystem>();
    BuildReadMapSystem(*system, context, control.PlaySettingsOf(*document));
    system->restart = 0;
    // TODO(shell): the wrap option of the transport settings of the document's kind.
    system->wrap = dynamic_cast<TAudioObjectWidget*>(document->GetFirstView()) ? 0 : 1;
    // The map is complete before it is posted and is moved into the command, so this side keeps no
    // reference to a map the queue thread may be reading.
    if (TAudioEngine* engine = TAudioEngine::Instance())
        if (TAudioQueueThread* queue = engine->playbackQueue())
            queue->PostCommand(TInplaceAny(TEventUpdateReadMapSystem{std::move(system)}));
    // TODO(montage): hand the new read map to the transport slave as well.
}

void RefreshPlaybackReadMap(TAudioObject& document)
{
    // TODO(shell): only while the transport settings of the document's kind loop, and by their loop range mode.
    if (TPlaybackControl* control = TPlaybackControl::Instance())
        if (control->document == &document)
            UpdateReadMapSystem(*control);
}

bool ReturnsToStartAfterStop(TAudioObject& document)
{
    // A guided playback of the transport bar has an option of its own.
    const TDocFactory* factory = document.GetFactory();
    const TTransportConfig* config =
        factory && factory->GetKindId() == 2 ? TransportSettings::MontageConfig() : TransportSettings::WaveConfig();
    if (!config)
        return false;
    const TPlaybackControl* control = TPlaybackControl::Instance();
    // HasPlaySettings has to be asked first: PlaySettingsOf would add a default entry for a
    // document that has none, and a mere question would change the control.
    const bool guided = control && control->HasPlaySettings(document.GetId()) &&
                        const_cast<TPlaybackControl*>(control)->PlaySettingsOf(document).returnValue != 0;
    return guided ? config->m_moveCursorBackForLocalPlayback : config->m_moveCursorBack;
}
