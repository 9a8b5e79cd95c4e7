#pragma once

#include "audio_engine/ae_plugin_key.h"

#include <QString>

/// The audio engine's error codes; 0 is success. Elements return them from their passes, and block processing
/// returns them negated.
enum EAudioEngineError : qint32 {
    NoAudioEngineError = 0,
    CancelledByUser = 1001,
    OperationCancelled = 1002,
    NoActiveAudioObject = 1003,
    SilentFailure = 1004,
    UnsupportedSampleRate = 1005,
    UnsupportedInputChannels = 1006,
    UnsupportedOutputChannels = 1007,
    UnsupportedInputLayout = 1008,
    PluginFailedToStart = 1010,
    PluginCrashed = 1011,
    SampleCountChanged = 1013,
    InputSampleRateUnsupported = 1014,
    MontageNotCdRate = 1015,
    EncoderCheckerFormat = 1016,
    EncoderSampleRate = 1017,
    CdNeedsStereo = 1018,
    NoLiveInputsSelected = 1019,
    PluginNotLoaded = 1021,
    SampleRateChangeNeeded = 1025,
    PluginNotConnected = 1027,
};

/// Thrown by queue code when an element fails: the code and the key of the element concerned.
struct TAudioEngineError {
    EAudioEngineError code = NoAudioEngineError;
    TPluginKey key;
};

/// The name under which the user sees the element of this key.
QString ElementDisplayName(const TPluginKey& key);

/// The message of a code, or an empty text for codes that show none.
QString AudioEngineErrorMessage(EAudioEngineError code, const QString& displayName);

/// The text that the user is warned with, or empty when the code shows nothing (1011 has its own warning).
QString ComposeElementErrorText(EAudioEngineError code, const QString& displayName);

/// Tells the user that an element of a queue failed. Any thread: a report from another thread returns at once and
/// takes effect later on the main thread, in the order of the reports. Never throws. Not for the real-time thread.
void ReportElementError(qint64 queueId, const TPluginKey& key, EAudioEngineError code, int value1 = 0, int value2 = 0);

/// While one exists, the master section is clearing its slots: element reports stay silent and the playback output
/// skips its device check. Main thread.
class TSlotClearingScope {
public:
    TSlotClearingScope();
    ~TSlotClearingScope();
    Q_DISABLE_COPY_MOVE(TSlotClearingScope)

    static bool Active();
};
