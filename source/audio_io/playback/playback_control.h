#pragma once

#include "audio/values/sample_pattern.h"
#include "audio_io/streaming/read_map.h"
#include "base/core/ref_counted.h"

#include <QPointer>
#include <QUuid>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QWidget;
class TAbstractAudioInputStreamer;
class TAbstractJogAndShuttle;
class TAudioObject;
class TFileName;

/// The flags of a play request.
using FPlayRangeOptions = int;
enum EPlayRangeOption : int {
    /// The selection, or the region around the cursor when nothing is selected.
    kPlayRange = 1,
    kPlayWithPreRoll = 2,
    kPlayWithPostRoll = 4,
    /// The document under the mouse pointer, from the position under the pointer.
    kPlayAtMouse = 16,
};

/// What a user's play request asks of a document; the document turns it into a play start request.
struct TPlaybackRequest {
    enum EKind : qint32 { kFromCursor = 0, kFromPosition = 4, kRange = 6 };
    qint32 kind = kFromCursor;
    /// -1: the cursor.
    qint64 position = -1;
    /// 0: open end.
    qint64 length = 0;
    QWidget* view = nullptr;
    QVariant userData;
    bool moveCursor = false;
    bool userCommand = false;
};

/// How a session reaches the device: as a media stream, or as the live stream of the inputs.
enum class EStreamingSource : quint8 { Media = 0, Live = 1 };

/// The session modes of jog and shuttle: the warm-up that starts the device, and the scrubbing itself.
constexpr qint32 kJogWarmUpMode = 12;
constexpr qint32 kJogPlayMode = 3;

/// What a document hands StartPlaySession: what to play, how and from where.
struct TPlayStartRequest {
    TRef<TAudioObject> document;
    TSamplePattern pattern;
    TPlaySettings playSettings;
    /// Bit 0 or 1 set: the session plays a document; 16: offline rendering.
    qint32 mode = 1;
    /// -1: work it out.
    qint64 startPosition = -1;
    qint64 returnPosition = -1;
    QVariant userData;
    qint32 contextInteger = 0;
    /// The document's stop handler leaves the cursor alone with A and sends it to the return position with B.
    quint8 flagA = 0;
    quint8 flagB = 0;
    EStreamingSource streamingSource = EStreamingSource::Media;
    bool liveSource = false;
    bool restartFlag = false;
    bool sameViewFlag = false;
    qint16 shortValue = 0;
    std::optional<TReadMapSystem> substituteReadMap;
    quint8 smallValue = 0;
    std::function<void(bool)> completion;
    bool wholeFile = false;
    bool selectedChannelsOnly = false;
    std::optional<quint64> explicitMask;
    std::optional<qint32> explicitMonoMode;
    qint32 requestValue = 0;
};

/// A pair of the position anchors: the block that begins at the document position is heard at the device frame.
struct TPlayAnchor {
    qint64 deviceFrame = 0;
    qint64 position = 0;
};

/// The one description of the current play session: which document plays, in which mode, from where, through which
/// streamer, and how the device clock maps back to a document position. Every play, stop and jump request of the
/// program passes the free functions below. Main thread, except where a function says the queue thread; the queue
/// thread reaches the session only inside the playback queue's commands and its own preparation and end steps.
class TPlaybackControl {
public:
    TPlaybackControl();
    ~TPlaybackControl();
    Q_DISABLE_COPY_MOVE(TPlaybackControl)

    /// The control, or null before the "Playback" setting was loaded and after shut-down.
    static TPlaybackControl* Instance();

    // The position anchors, newest last.

    void PushAnchor(const TPlayAnchor& anchor);
    /// A capacity of 0 or less, or clearing, empties the ring; shrinking keeps the newest pairs.
    void ResizeAnchors(int capacity, bool clear);
    int AnchorCount() const { return m_anchorCount; }
    /// The anchor of an age from 0 (oldest).
    TPlayAnchor AnchorAt(int age) const;
    /// Forgets the last device time, so that the next position query starts from the clock anew.
    void ForgetDeviceTime();
    /// Moves what the streamer published into the anchor ring. Main thread, on every tick of the GUI timer.
    void TransferStreamerAnchors();

    // The play settings table.

    /// The stored settings of the document, made from the defaults when there are none.
    TPlaySettings& PlaySettingsOf(TAudioObject& document);
    bool HasPlaySettings(const QUuid& id) const;
    int PlaySettingsCount() const { return int(m_playSettings.size()); }
    void ForgetPlaySettings(const QUuid& id);

    TAbstractJogAndShuttle* jogObject = nullptr;
    QPointer<TAudioObject> jogDocument;
    void* discSource = nullptr;
    /// Set by the queue thread; read by the main thread.
    std::atomic<qint64> cachedPosition = -1;
    std::atomic<qint64> readPosition = 0;
    TRef<TAudioObject> document;
    qint32 mode = 1;
    TSamplePattern streamFormat;
    QVariant userData;
    quint8 flagA = 0;
    quint8 flagB = 0;
    /// 255 none; 1 this start decided the master section's automatic post-input state.
    quint8 masterSectionMarker = 255;
    std::shared_ptr<TAbstractAudioInputStreamer> inputStreamer;
    bool restarting = false;
    bool restartingAtStart = false;
    qint64 startPosition = 0;
    qint64 returnPosition = 0;
    bool finishing = false;
    double masterScale = 1.0;
    qint32 queueBlockFrames = 0;
    qint16 shortValue = 0;
    quint8 smallValue = 0;
    /// The monotonic reading of the last play start, in nanoseconds.
    qint64 lastPlayStart = 0;
    bool replayPending = false;

private:
    friend qint64 GetCurrentPlayPosition(TPlaybackControl& control, qint64* deviceFrames, int query);

    struct TPlaySettingsEntry {
        QUuid id;
        TPlaySettings settings;
    };
    std::vector<TPlaySettingsEntry>::iterator FindPlaySettings(const QUuid& id);
    std::vector<TPlaySettingsEntry>::const_iterator FindPlaySettings(const QUuid& id) const;

    std::vector<TPlayAnchor> m_anchors;
    int m_anchorCount = 0;
    int m_anchorCapacity = 50;
    int m_anchorWriteIndex = 0;
    /// The pair (last device time, its stamp) changes as one unit.
    std::mutex m_clockMutex;
    qint64 m_lastDeviceTime = 0;
    qint64 m_lastDeviceStamp = -1;
    std::vector<TPlaySettingsEntry> m_playSettings;
    std::vector<QMetaObject::Connection> m_connections;
};

/// The end of a play session on the main thread: the document's stop handler runs unless the document was closed
/// meanwhile or the program quits. Vital: it runs inside modal loops too.
struct TMessStopPlayback {
    TRef<TAudioObject> document;
    QUuid documentId;
    qint64 returnPosition = 0;
    qint64 stopPosition = -1;
    quint8 flagA = 0;
    bool restarting = false;
    quint8 flagB = 0;

    void Execute() const;
};

// Main thread.

void GlobalStartPlayback(TAudioObject* document, QWidget* widget, FPlayRangeOptions options);
void GlobalPlayStop(TAudioObject* document);
/// Always true.
bool StopPlayback();
void StartPlaySession(TPlaybackControl& control, TPlayStartRequest& request);
/// Moves running playback without a visible stop; a negative position is the start of the streamer's read map.
/// Returns the position used.
qint64 RelocatePlayback(TPlaybackControl& control, qint64 position);
void ScheduleReplayAfterComponentRestart();
QString MakePlayItemKey(const TAudioObject* document, qint64 begin, qint64 end, qint32 flags);
QString MakePlayItemKey(const TAudioObject* document, qint64 first, qint64 second);
QString MakePlayItemKey(const TFileName& file, qint64 number);
void DestroyPlaybackControl(TPlaybackControl& control);

// The playback queue's thread, inside its commands.

/// Creates the session's streamer and answers the stream format; false when the streamer could not be made.
bool PreparePlaybackStreaming(TPlaybackControl& control, TAudioObject* document, qint32 mode, quint8 playFlags,
                              double masterScale, bool keepExistingStreamer, TSamplePattern& format);
void onStopMediaStreaming(TPlaybackControl& control);
void afterProcessingPass(TPlaybackControl& control, bool success);

// Following playback.

/// The document position heard now, or -1. Query 0 the playing position, 1 without the output latency, 2 the
/// block start. Any thread; off the main thread it answers the last position the main thread computed.
qint64 GetCurrentPlayPosition(TPlaybackControl& control, qint64* deviceFrames = nullptr, int query = 0);
/// Rebuilds the playing document's read map from its settings and hands it to the playback queue.
void UpdateReadMapSystem(TPlaybackControl& control, const TPlaySettings* newSettings = nullptr);
void RefreshPlaybackReadMap(TAudioObject& document);
bool ReturnsToStartAfterStop(TAudioObject& document);
void RememberPlaySettings(TPlaybackControl& control, TAudioObject& document, const TPlaySettings& settings);
