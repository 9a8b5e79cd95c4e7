#pragma once

#include "audio/markers/marker_types.h"
#include "base/core/ref_counted.h"
#include "base/events/event_publisher.h"
#include "base/math/range.h"
#include "base/texts/time_format.h"
#include "documents/edited_file_monitor.h"
#include "qtx/documents/document.h"

#include <QMetaType>
#include <QVarLengthArray>

#include <functional>
#include <memory>
#include <vector>

class TAbstractAudioInputStreamer;
class TAbstractJogAndShuttle;
class TAudioViewAgent;
class TMarker;
class TMarkerSequence;
class TQuickMarkers;
struct TFileOutputTarget;
struct TPlaybackRequest;
struct TPlaySettings;
struct TSamplePattern;
struct TTimeContext;

/// Whether a change answers an action of the user.
using BUserAction = bool;

/// How playback of a document passes the master section. The values are stored.
enum EMasterSectionRouting : int {
    kMasterSectionRoutingOff = 0,
    kMasterSectionBypassed = 1,
    kMasterSectionRouted = 2,
};

/// Why a master-section chain is stored with a document.
enum EMasterSectionPresetContext : int {
    kMasterSectionPresetByUser = 0,
    kMasterSectionPresetLastRendering = 1,
    kMasterSectionPresetAutomatic = 2,
};

/// What cursor and selection moves tell playback about where to start again.
enum ERestartPositionKind : int { kRestartNone = 0, kRestartFromCursor = 2, kRestartFromSelection = 3 };

/// The answer of a marker navigation: index -1 when no marker was found.
struct TMarkerNavigation {
    int index = -1;
    const TMarker* marker = nullptr;
};

/// The base of the two audio documents, the wave and the montage: everything that the transport, the playback
/// control, the editors, the renderer and the dialogs need to treat both alike. Never instantiated by itself; the
/// kinds supply the pure operations. A jog object, while active, holds a counted reference on its document.
/// Main thread.
class TAudioObject : public TDocument {
    Q_OBJECT

public:
    /// The kind ids of the two audio document factories.
    static constexpr int kWaveKindId = 1;
    static constexpr int kMontageKindId = 2;

    TAudioObject(TDocFactory* factory, const QVector<TFileName>* fileNames, const QString& untitledBaseName);
    /// For a cloned montage: a copy of the stored master-section chain, nothing of the playback state.
    TAudioObject(const TAudioObject& source);
    ~TAudioObject() override;

    // The playback operations of the document base

    /// Stops when playing; otherwise starts with an ordinary play request. Always true.
    bool PlayOrStop() override;
    void StopDocumentPlayback() override;
    bool IsPlaying() override;
    bool SupportsPlayback() override { return true; }
    /// Stops playback and suspends the playback queue when it streams this document.
    void StopUsing() override;

    // What the wave and the montage supply

    /// The document's streamer for a playback or rendering queue.
    virtual void CreateInputStreamer(std::shared_ptr<TAbstractAudioInputStreamer>& destination,
                                     const TPlaySettings& settings) = 0;
    virtual void SetInputStreamer(const std::shared_ptr<TAbstractAudioInputStreamer>& /*streamer*/) {}
    /// Sets the process-wide reference-track monitoring to none.
    virtual void UpdateReferenceTrackMonitoring();
    virtual const TFrameRange& GetSelectedRange() const = 0;
    virtual int64_t GetCursorPosition() const = 0;
    virtual const TSamplePattern& GetSamplePattern() const = 0;
    virtual TSamplePattern& MutableSamplePattern() = 0;
    virtual bool IsStereoPairSelected() const = 0;
    virtual bool HasView() const { return false; }
    /// False without a view.
    virtual bool GetTimeFormat(TTimeContext& format) const = 0;
    virtual void OnPlaybackMarkerChanged(TMarkerId /*id*/) {}
    /// Searches in the direction given; channels -1 for all.
    virtual int64_t FindZeroCrossing(int64_t position, int64_t /*channels*/, bool /*forwards*/) const
    {
        return position;
    }
    /// 0 now playing, 1 no longer playing.
    virtual void OnPlayingStateChanged(int /*state*/) {}
    virtual void OnPlaybackPosition(int64_t position);
    virtual void ForwardViewNotification(int /*value*/) {}
    virtual void Deselect(BUserAction /*userAction*/) {}
    virtual void SetSelectionStart(int64_t /*position*/) {}
    virtual void SetSelectionEnd(int64_t /*position*/) {}
    virtual void UpdateAnalysisAtCursor() {}
    /// Runs the change while the playback queue's lock is held, and restarts playback around it.
    virtual void RestartPlaybackAfter(const std::function<void()>& change);
    virtual bool StoreMasterSectionPreset(QWidget* parent, EMasterSectionPresetContext context);
    virtual bool RestoreMasterSectionPreset();
    virtual bool StartPlayback(const TPlaybackRequest& request) = 0;
    /// Logs once and answers false for a kind that does not supply it.
    virtual bool startPlaybackSeq(const TPlaySettings& settings);
    virtual void OnPlaybackStopped(int64_t start, int64_t stop, bool restarting, bool message, bool forceReturn,
                                   bool noReturn);
    virtual bool BooleanHookA() const { return true; }
    virtual bool BooleanHookB(int /*value*/) const { return true; }
    virtual bool BooleanHookC() const { return true; }
    virtual void MoveCursorBySteps(int /*steps*/, int /*scrollMode*/) {}
    /// The caller owns the object; null for a kind without jog and shuttle.
    virtual TAbstractJogAndShuttle* CreateJogAndShuttle() { return nullptr; }
    /// The view of the first window for a key-driven jog or shuttle; null for a kind without one.
    virtual std::unique_ptr<TAudioViewAgent> CreateJogViewAgent();
    virtual void RelocatePlaybackTo(int64_t position);
    virtual void EnsurePositionVisible(int64_t /*position*/, int /*alignment*/) {}
    virtual TMarkerSequence& MutableMarkers() = 0;
    virtual const TMarkerSequence& GetMarkers() const = 0;
    virtual TRef<const TMarkerSequence> GetMarkersHandle() const = 0;
    virtual TMarkerKinds GetNavigationMarkerFilter() const = 0;
    virtual const TQuickMarkers& GetMarkerIndex() const = 0;
    virtual TMarkerKinds GetMarkerKindMask() const = 0;
    virtual TFileName GetFileName() const = 0;
    virtual TFileName GetSourceFileName() const { return GetFileName(); }
    /// Puts what the document knows of its output into the record that the text variables of its files read: the
    /// sample rate here, CD and sampler data in documents that have them.
    virtual void FillOutputTarget(TFileOutputTarget& target) const;
    virtual void SetCursorPosition(int64_t /*position*/, int /*options*/) {}
    /// The name with flag 2 added; empty with `onlyWhenNamed` when the document has no file name.
    virtual QString GetTitle(int flags, bool onlyWhenNamed) const;
    virtual QString FormatTimeEx(int64_t value, TTimeFlags format) const = 0;
    virtual QString FormatTime(int64_t value) const = 0;
    virtual int64_t GetScrollLength() const { return GetLength(); }
    virtual int64_t GetLength() const = 0;
    virtual int64_t GetContentEnd() const { return GetLength(); }
    /// A start and an end marker at the edges of the time selection; an end kind of -1 asks for the start kind's own.
    virtual void CreateMarkerPair(int startKind, int endKind, const QString& startName, const QString& endName,
                                  const QString& comment, bool cdFlag) = 0;
    /// A negative position is the edit cursor's. None when the marker could not be made.
    virtual TRef<TMarker> CreateMarker(EMarkerType kind, const QString& name, const QString& comment,
                                       int64_t position) = 0;
    /// Shows its own message and answers an empty range when editing is not possible.
    virtual TEditedWaveSegment BeginExternalEdit() = 0;
    virtual bool FinishExternalEdit(const TRef<TAudioObject>& editedCopy, const TEditedWaveSegment& segment) = 0;
    virtual int64_t GetContentVersion() const = 0;

    // Playback state (see the cpp for the rules)

    int GetMasterSectionRouting() const { return m_masterSectionRouting; }
    /// False when unchanged.
    bool SetMasterSectionRouting(int routing);
    void setRestartPositionGuessedFromUserActions(int64_t position, int kind);
    int64_t GetRestartPosition() const { return m_restartPosition; }
    int GetRestartPositionKind() const { return m_restartPositionKind; }
    void ResetRestartPosition();
    int64_t GetLastPlaybackStart() const { return m_lastPlaybackStart; }
    int64_t GetCursorReturnPosition() const { return m_cursorReturnPosition; }
    void SetCursorReturnPosition(int64_t position) { m_cursorReturnPosition = position; }
    bool IsCursorReturnRecorded() const { return m_cursorReturnRecorded; }
    void SetCursorReturnRecorded(bool recorded) { m_cursorReturnRecorded = recorded; }
    int64_t GetContextMenuPosition() const { return m_contextMenuPosition; }
    void SetContextMenuPosition(int64_t position) { m_contextMenuPosition = position; }
    int64_t GetPositionHoldOffUntil() const { return m_positionHoldOffUntil; }
    void SetPositionHoldOffUntil(int64_t ms) { m_positionHoldOffUntil = ms; }
    const TFrameRange& GetPreviousSelection() const { return m_previousSelection; }
    TMarkerId GetLastPassedMarkerId() const { return m_lastPassedMarkerId; }
    void ResetPassedMarker() { m_lastPassedMarkerId = 0; }
    TEventPublisher& Events() { return m_events; }

    /// Flags: 0x2 adds the pre-roll, 0x4 the post-roll. {0, -1} plays from the cursor.
    TFrameRange GetPlayRangeForStart(int flags) const;
    void UpdatePlaybackReadMap();
    TMarkerNavigation GoToPreviousMarker(TMarkerKinds kinds);
    TMarkerNavigation GoToNextMarker(TMarkerKinds kinds);

    // Jog and shuttle

    bool IsJogAndShuttleActive() const { return m_jogAndShuttle != nullptr; }
    /// The scrubber while jog and shuttle is on, else null.
    TAbstractJogAndShuttle* GetJogAndShuttle() const { return m_jogAndShuttle; }
    /// Where jog and shuttle is: the position last heard, else where its next block starts; -1 while it is off.
    int64_t GetJogPosition() const;
    void activateJogAndShuttle();
    void deactivateJogAndShuttle();

    // Remote control, by parameter key

    void SetParameterValue(const QByteArray& key, int steps, double speed);
    void TriggerParameter(const QByteArray& key, double value);
    /// 1 or 0 for "ActivateJog", -1 for other keys.
    int GetParameterState(const QByteArray& key) const;

    // Listeners to the playback position; the receiver's end removes its entry.

    void AddPositionListener(QObject* receiver, std::function<void(int64_t)> callable);
    void RemovePositionListeners(QObject* receiver);
    int GetPositionListenerCount() const { return int(m_positionListeners.size()); }

    // The external-editor cycle

    /// Index 0 to 4 names an external editor; -1 opens the range inside the program, -2 also activates spectrum
    /// editing.
    void EditInExternalEditor(int editorIndex);
    void WatchEditedSegment(const TEditedWaveSegment& segment);
    const std::vector<TEditedWaveSegment>& GetEditedSegments() const { return m_editedSegments; }
    int GetEditedFileMonitorCount() const { return int(m_editedFileMonitors.size()); }

    /// The audio object that playback streams, or null.
    static TAudioObject* GetPlayingAudioObject();
    static void SetPlayingAudioObject(TAudioObject* document);
    /// The audio object whose metadata is being edited, or null.
    static TAudioObject* GetMetadataDocument();
    static void SetMetadataDocument(TAudioObject* document);

signals:
    void signalNewMasterSectionRouting();
    void signalNewSize();
    void signalUpdatedSelectedRange(TAudioObject* document, BUserAction userAction);
    void signalNewCursorPosition(TAudioObject* document, BUserAction userIntent);
    void signalPossibleStyleSwitch();
    void signalUpdatedSampleRate();
    void signalUpdatedBitFormat();
    void signalChannelLayoutChange();
    void signalUpdatedChannels();
    void signalUpdatedPlaybackPattern();
    void signalMarkerUpdate();
    void signalStoredMasterSectionPreset(EMasterSectionPresetContext context);

public slots:
    void _toggleMasterSectionRouting();
    void OnEditedFileChanged(const QString& path);
    void OnEditedFileStable(TFileBeingModifiedId id, const TEditedWaveSegment& segment);

private:
    struct TPositionListener {
        QPointer<QObject> receiver;
        std::function<void(int64_t)> callable;
    };

    void ApplyMasterSectionRouting(int routing);
    bool ReturnToStartApplies() const;
    int64_t ReplacedByCursorGuess(int64_t position) const;
    void RemoveEditedSegment(int index);
    void StopWatchingEditedSegments();

    int64_t m_contextMenuPosition = -1;
    TMarkerId m_lastPassedMarkerId = 0;
    /// The rest of the activation, once the warm-up has started the device.
    void completeJogActivation();

    TAbstractJogAndShuttle* m_jogAndShuttle = nullptr;
    int m_masterSectionRouting = kMasterSectionRouted;
    TEventPublisher m_events{"AudioObject", 2};
    int64_t m_lastPlaybackStart = -1;
    int64_t m_restartPosition = -1;
    int m_restartPositionKind = kRestartNone;
    int64_t m_positionHoldOffUntil = 0;
    bool m_cursorReturnRecorded = false;
    std::vector<TEditedWaveSegment> m_editedSegments;
    std::vector<std::unique_ptr<TEditedFileMonitor>> m_editedFileMonitors;
    TFrameRange m_previousSelection;
    int64_t m_cursorReturnPosition = 0;
    QVarLengthArray<TPositionListener, 2> m_positionListeners;

protected:
    /// The wave saves its selection here before Deselect clears it.
    void SetPreviousSelection(const TFrameRange& range) { m_previousSelection = range; }
};

Q_DECLARE_METATYPE(TAudioObject*)

/// The audio document of the active audio window, or null.
TAudioObject* GetActiveAudioObject();

/// Tells the user that the document is being edited elsewhere, so the operation is not possible.
/// Whether the marker lists mark the marker that playback passed last. Main thread.
// TODO(montage): stored as "markersFollowPlayback" with the settings of the montage window, once they exist.
extern bool gMarkersFollowPlayback;

void ShowAlreadyBeingEditedMessage(const TDocument& document);

/// Gives the open wave of the file, if any, the file again after the companion sequencer rendered it anew.
void ReloadRenderedWaveFile(const TFileName& file);
