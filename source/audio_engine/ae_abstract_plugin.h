#pragma once

#include "audio/values/channels/speaker_map.h"
#include "audio_engine/ae_plugin_key.h"
#include "base/core/inplace_any.h"
#include "base/core/ref_counted.h"

#include <QRecursiveMutex>
#include <QString>
#include <QVector>

#include <array>
#include <atomic>
#include <memory>

class IAudioQueue;
class TAbstractOpcodes;
class TAbstractPlugin;
class TTimeValueMonitoredChannel;
struct TAudioQueueBlock;
struct TAudioQueueContext;
struct TOpcodesReference;

/// The codes of an element's command entry ap_dispatch.
enum class EPluginCommand : qint32 {
    CloseEditor = 1,
    InsertInQueue = 2,
    RemovedFromQueue = 3,
    ReconnectInQueue = 4,
    SetHardwiredBypass = 5,
    PrepareProcessingPass = 6,
    StopMediaStreaming = 7,
    ResetCounters = 8,
    FinalizeSourcePass = 9,
    FinalizeProcessingPass = 10,
    AfterProcessingPass = 11,
    GetPassCount = 12,
    AfterEndOfLastMetaProcessPass = 13,
    SkipRemainingPasses = 14,
    AboutToStartMetaProcessPass = 15,
    GetOutputDelay = 16,
    SourceQuery = 17,
    GetLatency = 18,
    SetTiming = 19,
    RefreshChannelSelection = 20,
    GetInputChannels = 21,
    GetOutputChannels = 22,
    GetSpeakerMap = 23,
    GetSampleRate = 24,
    GetTimeRatio = 25,
    UsesExternalFx = 26,
    GetParameters = 27,
    SetParameters = 28,
    CollectPeaks = 29,
    SetMonitorPoint = 30,
    ClearMonitorPoint = 31,
    SetSlotSettings = 32,
    GetSlotSettings = 33,
    GetLastResult = 34,
    ReadParameters = 35,
};

enum class EPluginKind : qint32 { Source = 0, Processor = 1, Sink = 2 };

/// The format handed along the chain at insertion: each element reads what it receives and leaves what it delivers.
struct TPluginFormat {
    qint32 maxBlockFrames = 4096;
    qint32 sampleRate = 44100;
    qint32 channelCount = 2;
    TSpeakerMap speakerMap;
};

/// The timing of one element within its queue (command SetTiming).
struct TPluginTiming {
    qint32 totalDelay = 0;
    qint32 delayFromHere = 0;
    double relativeTimeScale = 1.0;
    double cumulativeTimeScale = 1.0;
    qint32 blockFrames = 0;
};

/// The settings of a master-section slot (commands GetSlotSettings and SetSlotSettings).
struct TPluginSlotSettings {
    bool bypassed = false;
    bool muted = false;
    qint32 listenMode = 0;
    qint32 channelProcessing = 0;
};

/// One measurement of an element's output for its own meters.
struct TPeakRecord {
    std::array<double, 64> peak{};
    qint64 position = 0;
    qint64 timeStamp = 0;
};

/// An object that an element lends out, and whether the receiver must delete it after use.
struct TOwnedObject {
    QObject* object = nullptr;
    bool owned = false;
};

/// The parameter-edit history of a plug-in window for one A/B setting of an element: an undo and a redo list, whose
/// entries the plug-in window defines. Shared copy-on-write; main thread only, so the count is plain.
struct TParameterHistory {
    struct TEntry {
        std::array<quint8, 16> data{};
        QVector<std::array<quint8, 16>> items;
        std::shared_ptr<void> shared;
    };

    /// The one empty history, never freed.
    static TParameterHistory* SharedEmpty();
    /// Gives the holder a history of its own when the one it holds is shared.
    static TParameterHistory* Detach(TParameterHistory*& holder);
    static void Assign(TParameterHistory*& holder, TParameterHistory* history);
    static void Release(TParameterHistory*& holder);

    qint32 useCount = 1;
    QVector<TEntry> undo;
    QVector<TEntry> redo;
};

/// The handle at the head of every element, through which queues, the master section and plug-in windows hold it.
struct TPluginReference {
    explicit TPluginReference(TAbstractPlugin* owner, TPluginKey pluginKey, quint64 serialNumber);
    ~TPluginReference();
    Q_DISABLE_COPY_MOVE(TPluginReference)

    /// Runs the element on one block with counting, muting ramps, metering and an exception guard. The queue thread;
    /// takes no lock and allocates nothing, so it is fit for a real-time queue. Frames produced, 0 to stop the chain
    /// for the block, or a negative code; -1011 after an exception.
    static qint32 processBlock(TPluginReference* reference, TAudioQueueBlock* block);
    /// The same for the last active element of a run that an element asked for: no counters, ramps, guard or timing.
    static qint32 processAsChainEnd(TPluginReference* reference, TAudioQueueBlock* block);

    TPluginKey key;
    TAbstractPlugin* element = nullptr;
    TOpcodesReference* parameterLink = nullptr;
    QString fileName;
    quint64 serial = 0;
    std::atomic<bool> hardwiredBypass = false;
    bool editorClosed = false;
    bool ownsParameterLink = false;
    bool keepEditorOpen = false;
    bool slotFlag = false;
    /// One of the master section's own elements (resampler, master volume, internal dither), never a slot plug-in.
    bool builtIn = false;
    /// A slot plug-in that loading a preset or clearing the slots keeps.
    bool locked = false;
    /// Never owns; weak pointers taken from it tell whether the element still exists.
    std::shared_ptr<TPluginReference> selfReference;
};

/// The base of every queue element: its command entry, the hooks that the commands call, and its negotiated format,
/// slot settings and metering state. Elements live on the thread of their queue; settings and queries may come from
/// the main thread under the element's mutexes, which processBlock never takes. The owner queue deletes it.
class TAbstractPlugin {
public:
    TAbstractPlugin(const TPluginKey& key, IAudioQueue* queue, qint32 channelProcessing, qint32 requestedLayout,
                    quint64 serial);
    virtual ~TAbstractPlugin();
    Q_DISABLE_COPY_MOVE(TAbstractPlugin)

    /// The next number of the process-wide element serial counter; the first is 1.
    static quint64 NextSerial();

    /// Every command of EPluginCommand; other codes do nothing and answer 0.
    virtual qint32 ap_dispatch(qint32 command, void* data, qint32 value, void* extra);
    virtual qint32 ap_insertInQueue(qint32* sampleRate, qint32* channelCount, TSpeakerMap* speakerMap) = 0;
    virtual qint32 ap_prepareProcessing(TAudioQueueContext*) { return 0; }
    /// The queue thread; may run on a real-time thread, so it never locks, allocates, logs or touches a file.
    virtual qint32 ap_process(TAudioQueueBlock* block) = 0;
    virtual qint32 ap_processAsChainEnd(TAudioQueueBlock* block) { return ap_process(block); }
    virtual qint32 ap_finalizeProcessingPass(qint32, qint32) { return 0; }
    virtual qint32 ap_finalizeSourcePass() { return 0; }
    virtual qint32 ap_afterProcessing(bool /*isLastPass*/, bool /*runFailed*/) { return 0; }
    virtual qint32 ap_removedFromQueue() { return 0; }
    virtual qint32 ap_stopMediaStreaming() { return 0; }
    virtual qint32 ap_resetCounters(void* startRecord);
    virtual void ap_aboutToStartMetaProcess(void*) {}
    virtual void ap_setParameter(TOpcodesReference* parameters) = 0;
    virtual void ap_getParameter(TOpcodesReference* parameters) = 0;
    virtual bool ap_isMonitoring();
    virtual void ap_setTiming(qint32 /*downstreamDelay*/, double /*relativeTimeScale*/) {}
    virtual qint32 ap_getOutputDelay() { return 0; }
    virtual qint32 ap_getLatency() { return 0; }
    virtual bool ap_usesExternalFx() { return false; }
    virtual qint32 ap_sourceQuery() { return 0; }
    virtual double ap_getTimeRatio() { return 1.0; }
    virtual void ap_streamingStopped() {}
    virtual void ap_syncBypassParameter() {}
    virtual void ap_bypassChanged(bool) {}
    virtual void ap_muteChanged(bool) {}
    virtual qint32 ap_listenModeChanged(qint32) { return 0; }
    virtual void ap_channelProcessingChanged(qint32);
    virtual void ap_disabledChanged(bool disabled);
    virtual qint32 ap_passesNeeded(qint32 /*metaElementsLeft*/) { return 1; }
    virtual bool ap_skipRemainingPasses() { return false; }
    virtual void ap_afterEndOfLastMetaProcess(void*) {}
    /// Hands the element an extension object; answers nothing by default.
    virtual TInplaceAny ap_exchangeValue(TInplaceAny) { return {}; }
    virtual TOwnedObject ap_getPresetKit() { return {}; }
    /// An object whose boolean query chooses the A or B setting.
    virtual TOwnedObject ap_getSettingSelector() { return {}; }

    /// The plug-in window's history of the setting (negative: the one the setting selector chooses), of the element's
    /// own. Main thread.
    TParameterHistory* parameterHistory(qint32 settingIndex);

    TPluginReference* Reference() { return &reference; }

    /// Whether playback is to be monitored when no element overrides the setting; -1 follows the setting.
    static void SetMonitoringOverride(qint8 value);

    TPluginReference reference;
    IAudioQueue* queue = nullptr;
    QRecursiveMutex settingsMutex;
    QRecursiveMutex processMutex;
    EPluginKind kind = EPluginKind::Processor;
    /// How long the element takes for each block, named after its key.
    TRef<TTimeValueMonitoredChannel> timingChannel;
    bool peakMetering = false;
    std::atomic<bool> monitorPoint = false;
    bool monitorInput = false;
    bool defaultMonitorPoint = false;
    bool inserted = false;
    bool bypassed = false;
    std::atomic<bool> muteRequested = false;
    bool muteApplied = false;
    bool reinsertRequested = false;
    QVector<TPeakRecord> peakRing;
    qint32 peakCount = 0;
    qint32 peakCapacity = 0;
    qint32 peakWriteIndex = 0;
    qint64 framesIn = 0;
    qint64 framesOut = 0;
    qint32 downstreamDelay = 0;
    double timeScale = 1.0;
    qint32 listenMode = 0;
    qint32 channelProcessing = 0;
    qint32 inputChannels = 0;
    qint32 outputChannels = 0;
    qint32 inputSampleRate = 0;
    qint32 outputSampleRate = 0;
    qint32 lastResult = 0;
    TAbstractOpcodes* parameters = nullptr;
    std::array<TParameterHistory*, 2> parameterHistories{};
    /// The plug-in window's state for this element, which the window code creates and the element deletes.
    std::unique_ptr<QObject> editorState;
    TSpeakerMap speakerMap;
    qint32 requestedLayout = -1;
    std::shared_ptr<TAbstractPlugin> self;
    TAbstractPlugin* meterOwner = nullptr;
    qint32 maxBlockFrames = 0;
    bool prepared = false;

protected:
    /// Adds a peak record to the ring, overwriting the oldest when it is full. Under processMutex.
    void storePeakRecord(const TPeakRecord& record);

private:
    qint32 insertInQueue(TPluginFormat* format);
    qint32 removedFromQueue();
    qint32 reconnectInQueue(TPluginFormat* format);
    qint32 setHardwiredBypass(bool bypass);
    qint32 prepareProcessingPass(TAudioQueueContext* context);
    qint32 afterProcessingPass(const bool* runFlags, bool lastPass);
    qint32 collectPeaks(double* peaks, qint32 channels, const qint64* limit);
    void setTiming(const TPluginTiming& timing);
    void setSlotSettings(const TPluginSlotSettings& settings);
    qint32 exchangeParameters(EPluginCommand command, TOpcodesReference* record, qint32 mode);
    void emptyPeakRing();
    /// One of the pass lines, with the queue's prefix and the element's name in its two places.
    void logPass(const char* format) const;
    void notifyStarted();
    void notifyStopped();
    TAudioQueueContext* queueContext() const;

    friend struct TPluginReference;
};

/// Base of the elements at the front of a chain.
class TAbstractSourcePlugin : public TAbstractPlugin {
public:
    TAbstractSourcePlugin(const TPluginKey& key, IAudioQueue* queue, qint32 channelProcessing, qint32 requestedLayout,
                          quint64 serial);
    virtual void ap_setSourceSpeakerMap(const TSpeakerMap&) {}
    virtual void ap_clearSourceSpeakerMap() {}
};

/// Base of the elements at the end of a chain.
class TAbstractSinkPlugin : public TAbstractPlugin {
public:
    TAbstractSinkPlugin(const TPluginKey& key, IAudioQueue* queue, qint32 channelProcessing, qint32 requestedLayout,
                        quint64 serial);
};
