/*
 * Supplies the base behaviour that queue elements share: identity, parameter-edit histories, the
 * monitoring decision and a ring of peak records for meters. Peak records are stored and collected
 * under processMutex; collecting removes them, so a record counts once. Both settings' histories
 * begin on one common empty history, and a setting gets its own copy when it is first asked for.
 */
#include "audio_engine/ae_abstract_plugin.h"

#include "audio_engine/ae_audio_queue_interface.h"
#include "audio_engine/ae_opcodes.h"
#include "audio_io/connections/audio_streaming_settings.h"
#include "base/logging/async_logger.h"
#include "base/logging/monitored_channels.h"
#include "qtx/application/log/product_log_categories.h"

#include <QMutexLocker>

namespace {

std::atomic<quint64> gNextSerial = 1;
std::atomic<qint8> gMonitoringOverride = -1;

/// The master section's playback switch of the audio streaming settings.
bool MonitoringSetting()
{
    return TAutoSetting_AudioStreamingSettings::masterSectionPlays.load(std::memory_order_relaxed);
}

} // namespace

// The shared pointer's deleter does nothing, because the handle is a member of its element and
// must not be deleted on its own.
TPluginReference::TPluginReference(TAbstractPlugin* owner, TPluginKey pluginKey, quint64 serialNumber)
    : key(std::move(pluginKey)), element(owner), serial(serialNumber), selfReference(this, [](TPluginReference*) {})
{
}

TPluginReference::~TPluginReference()
{
    if (ownsParameterLink && parameterLink && parameterLink->block)
        delete parameterLink->block;
    parameterLink = nullptr;
    selfReference.reset();
}

TAbstractPlugin::TAbstractPlugin(const TPluginKey& key, IAudioQueue* ownerQueue, qint32 channelMode, qint32 layout,
                                 quint64 serial)
    : reference(this, key, serial), queue(ownerQueue), channelProcessing(channelMode),
      speakerMap{ESpeaker::L, ESpeaker::R}, requestedLayout(layout), self(this, [](TAbstractPlugin*) {})
{
    timingChannel = MakeRef<TTimeValueMonitoredChannel>(LogCategoryAudioStreamingTiming(), key.Name().toUtf8(), 100);
    if (gAsyncLogger)
        gAsyncLogger->AddChannel(timingChannel);
}

TParameterHistory* TParameterHistory::SharedEmpty()
{
    static TParameterHistory* empty = [] {
        auto* history = new TParameterHistory();
        // The extra count keeps the history alive when its holders release it, and makes Detach
        // treat it as shared: one holder makes 3, so that holder gets a copy.
        history->useCount = 2;
        return history;
    }();
    return empty;
}

void TParameterHistory::Release(TParameterHistory*& holder)
{
    if (holder && --holder->useCount == 0)
        delete holder;
    holder = nullptr;
}

void TParameterHistory::Assign(TParameterHistory*& holder, TParameterHistory* history)
{
    // Counting up before the release lets a holder be given the history it already holds: 1 goes
    // to 2 and back to 1, where the reverse order would delete it.
    ++history->useCount;
    Release(holder);
    holder = history;
}

TParameterHistory* TParameterHistory::Detach(TParameterHistory*& holder)
{
    if (holder && holder->useCount >= 2) {
        auto* copy = new TParameterHistory(*holder);
        // The copy constructor has copied the old count too, but this copy has just one holder.
        copy->useCount = 1;
        Release(holder);
        holder = copy;
    }
    return holder;
}

TParameterHistory* TAbstractPlugin::parameterHistory(qint32 settingIndex)
{
    if (!parameterHistories[0]) {
        TParameterHistory::Assign(parameterHistories[0], TParameterHistory::SharedEmpty());
        TParameterHistory::Assign(parameterHistories[1], TParameterHistory::SharedEmpty());
    }
    if (settingIndex < 0) {
        settingIndex = 0;
        const TOwnedObject selector = ap_getSettingSelector();
        if (selector.object) {
            // TODO(plugins): ask the setting selector which of the A/B settings is in use.
            if (selector.owned)
                delete selector.object;
        }
    }
    if (settingIndex > 1)
        return nullptr;
    return TParameterHistory::Detach(parameterHistories[size_t(settingIndex)]);
}

TAbstractPlugin::~TAbstractPlugin()
{
    // Weak pointers that plug-in windows hold must expire before the members go.
    self.reset();
    editorState.reset();
    for (TParameterHistory*& history : parameterHistories)
        TParameterHistory::Release(history);
    // The reference is a member and is destroyed after this body; without this step its destructor
    // would delete the block that parameters points to.
    if (reference.parameterLink && reference.parameterLink->block == parameters && reference.ownsParameterLink)
        reference.parameterLink = nullptr;
}

quint64 TAbstractPlugin::NextSerial()
{
    return gNextSerial.fetch_add(1);
}

void TAbstractPlugin::SetMonitoringOverride(qint8 value)
{
    gMonitoringOverride = value;
}

qint32 TAbstractPlugin::ap_resetCounters(void*)
{
    framesIn = 0;
    framesOut = 0;
    QMutexLocker lock(&processMutex);
    emptyPeakRing();
    return 0;
}

bool TAbstractPlugin::ap_isMonitoring()
{
    if (!monitorPoint)
        return false;
    // Read once, so that the sign test and the answer use the same value even if another thread
    // changes the override in between.
    const qint8 override = gMonitoringOverride;
    return override < 0 ? MonitoringSetting() : override != 0;
}

void TAbstractPlugin::ap_channelProcessingChanged(qint32)
{
    // TODO(plugins): have the plug-in window of this serial refresh its channel-processing icon.
}

void TAbstractPlugin::ap_disabledChanged(bool disabled)
{
    if (disabled && monitorPoint && !defaultMonitorPoint && queue)
        queue->queueRequest(EAudioQueueRequest::ResetMonitorPoints);
}

void TAbstractPlugin::emptyPeakRing()
{
    // The records stay in the vector; with a count of 0 they are out of reach and get overwritten
    // from slot 0 on.
    peakCount = 0;
    peakWriteIndex = 0;
}

void TAbstractPlugin::storePeakRecord(const TPeakRecord& record)
{
    QMutexLocker lock(&processMutex);
    if (peakCapacity <= 0)
        return;
    // The vector grows until it holds peakCapacity records, then slots are reused. With a capacity
    // of 4, writing slot 3 moves the index back to 0.
    if (peakWriteIndex >= peakRing.size())
        peakRing.append(record);
    else
        peakRing[peakWriteIndex] = record;
    peakWriteIndex = peakWriteIndex + 1 == peakCapacity ? 0 : peakWriteIndex + 1;
    if (peakCount < peakCapacity)
        ++peakCount;
}

qint32 TAbstractPlugin::collectPeaks(double* peaks, qint32 channels, const qint64* limit)
{
    for (qint32 c = 0; c < channels; ++c)
        peaks[c] = 0;
    // A record holds 64 channels at most; the caller's channels beyond n keep the 0 set above.
    const qint32 n = qMin(qMin(outputChannels, channels), 64);
    if (!peakMetering)
        return 0;
    QMutexLocker lock(&processMutex);
    qint32 result = 0;
    while (peakCount > 0) {
        // The oldest record lies peakCount slots behind the write index. With capacity 4, write
        // index 1 and count 3, 1 - 3 = -2 wraps to slot 2, and slots 3 and 0 follow.
        qint32 index = peakWriteIndex - peakCount;
        if (index < 0)
            index += peakCapacity;
        if (index < 0 || index >= peakRing.size())
            break;
        const TPeakRecord& record = peakRing[index];
        // Records are read oldest first, so the first one past the limit ends the pass and stays
        // for a later call.
        if (limit && record.position > *limit)
            break;
        for (qint32 c = 0; c < n; ++c)
            peaks[c] = qMax(peaks[c], qAbs(record.peak[c]));
        result = 1;
        if (--peakCount == 0)
            peakWriteIndex = 0;
    }
    return result;
}

TAbstractSourcePlugin::TAbstractSourcePlugin(const TPluginKey& key, IAudioQueue* ownerQueue, qint32 channelMode,
                                             qint32 layout, quint64 serial)
    : TAbstractPlugin(key, ownerQueue, channelMode, layout, serial)
{
    kind = EPluginKind::Source;
}

TAbstractSinkPlugin::TAbstractSinkPlugin(const TPluginKey& key, IAudioQueue* ownerQueue, qint32 channelMode,
                                         qint32 layout, quint64 serial)
    : TAbstractPlugin(key, ownerQueue, channelMode, layout, serial)
{
    kind = EPluginKind::Sink;
}
