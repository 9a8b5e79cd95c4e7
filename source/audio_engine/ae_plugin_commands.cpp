/*
 * Turns the command numbers a queue sends to an element into calls of its ap_ hooks and keeps the
 * element's state between them. An element is inserted with a format, prepared, told when
 * processing ends, and removed; the inserted and prepared flags keep a repeated command from
 * running a hook twice. hardwiredBypass cuts across this: a bypassed element still tracks its
 * flags but skips most processing hooks. Insertion, removal, preparation and timing run under
 * processMutex, while settingsMutex guards the bypass switch and the monitor point.
 */
#include "audio_engine/ae_abstract_plugin.h"
#include "audio_engine/ae_audio_queue_block.h"
#include "audio_engine/ae_audio_queue_interface.h"
#include "audio_engine/ae_opcodes.h"
#include "audio_engine/ae_plugin_reference.h"
#include "qtx/application/log/product_log_categories.h"

#include <QMutexLocker>

#include <cmath>

namespace {

bool SameSpeakers(const TSpeakerMap& a, const TSpeakerMap& b)
{
    return a == b;
}

} // namespace

// The format must hold exactly two %s: the queue's log prefix, empty without a queue, and then the
// element's name.
void TAbstractPlugin::logPass(const char* format) const
{
    if (LogCategoryAudioQueue().isInfoEnabled())
        qCInfo(LogCategoryAudioQueue, format, queue ? queue->logPrefix().constData() : "",
               reference.key.Name().toUtf8().constData());
}

TAudioQueueContext* TAbstractPlugin::queueContext() const
{
    // Stays null without a queue; reconnectInQueue and setHardwiredBypass hand the result to
    // ap_prepareProcessing unchecked, so that hook has to expect null.
    TAudioQueueContext* context = nullptr;
    if (queue)
        queue->queueRequest(EAudioQueueRequest::GetContext, &context);
    return context;
}

void TAbstractPlugin::notifyStarted()
{
    const TAudioQueueContext* context = queueContext();
    if (context && context->IsDevicePlayback()) {
        // TODO(plugins): tell the plug-in window registry that the element of this serial started.
    }
}

void TAbstractPlugin::notifyStopped()
{
    std::array<quint8, 7> flags{};
    if (queue)
        queue->queueRequest(EAudioQueueRequest::GetContextFlags, flags.data());
    if (flags[0] && !flags[2]) {
        // TODO(plugins): tell the plug-in window registry that the element of this serial stopped.
    }
}

// The type behind data depends on the command and the casts are unchecked, so the caller must pass
// what the case names. Cases that dereference data directly, such as SetTiming or GetSpeakerMap,
// need a non-null pointer. A command without a case answers 0.
qint32 TAbstractPlugin::ap_dispatch(qint32 command, void* data, qint32 value, void* extra)
{
    switch (EPluginCommand(command)) {
    case EPluginCommand::CloseEditor:
        if (!reference.keepEditorOpen) {
            reference.editorClosed = true;
            // TODO(plugins): close the plug-in window of this serial.
        }
        return 1;
    case EPluginCommand::InsertInQueue: return insertInQueue(static_cast<TPluginFormat*>(data));
    case EPluginCommand::RemovedFromQueue: return removedFromQueue();
    case EPluginCommand::ReconnectInQueue: return reconnectInQueue(static_cast<TPluginFormat*>(data));
    case EPluginCommand::SetHardwiredBypass: return setHardwiredBypass(value != 0);
    case EPluginCommand::PrepareProcessingPass: return prepareProcessingPass(static_cast<TAudioQueueContext*>(data));
    case EPluginCommand::StopMediaStreaming: return ap_stopMediaStreaming();
    case EPluginCommand::ResetCounters: return lastResult = ap_resetCounters(data);
    case EPluginCommand::FinalizeSourcePass:
        logPass("\t%s FinalizeSourcePass %s");
        // Under bypass the answer is 0 and lastResult keeps its older value, which GetLastResult
        // would then still report.
        return reference.hardwiredBypass ? 0 : (lastResult = ap_finalizeSourcePass());
    case EPluginCommand::FinalizeProcessingPass:
        logPass("\t%s FinalizeProcessingPass %s");
        return reference.hardwiredBypass ? 0 : (lastResult = ap_finalizeProcessingPass(0, 0));
    case EPluginCommand::AfterProcessingPass: return afterProcessingPass(static_cast<const bool*>(data), value != 0);
    case EPluginCommand::GetPassCount: return ap_passesNeeded(value);
    case EPluginCommand::AfterEndOfLastMetaProcessPass:
        logPass("\t%s AfterEndOfLastMetaProcessPass %s");
        ap_afterEndOfLastMetaProcess(data);
        return 1;
    case EPluginCommand::SkipRemainingPasses: return ap_skipRemainingPasses() ? 1 : 0;
    case EPluginCommand::AboutToStartMetaProcessPass:
        logPass("\t%s AboutToStartMetaProcessPass %s");
        ap_aboutToStartMetaProcess(data);
        return 1;
    case EPluginCommand::GetOutputDelay: return reference.hardwiredBypass ? 0 : ap_getOutputDelay();
    case EPluginCommand::SourceQuery: return reference.hardwiredBypass ? 0 : ap_sourceQuery();
    case EPluginCommand::GetLatency: return reference.hardwiredBypass ? 0 : ap_getLatency();
    case EPluginCommand::SetTiming: setTiming(*static_cast<const TPluginTiming*>(data)); return 1;
    case EPluginCommand::RefreshChannelSelection: return 0;
    case EPluginCommand::GetInputChannels: return inputChannels;
    case EPluginCommand::GetOutputChannels: return outputChannels;
    case EPluginCommand::GetSpeakerMap: *static_cast<TSpeakerMap*>(data) = speakerMap; return 0;
    case EPluginCommand::GetSampleRate: return outputSampleRate;
    // The return value tells whether the ratio was written: 0 means bypassed, with the caller's
    // double left untouched.
    case EPluginCommand::GetTimeRatio:
        if (reference.hardwiredBypass)
            return 0;
        *static_cast<double*>(data) = ap_getTimeRatio();
        return 1;
    case EPluginCommand::UsesExternalFx: return ap_usesExternalFx() ? 1 : 0;
    case EPluginCommand::GetParameters:
    case EPluginCommand::SetParameters:
        return exchangeParameters(EPluginCommand(command), static_cast<TOpcodesReference*>(data), value);
    case EPluginCommand::CollectPeaks:
        return collectPeaks(static_cast<double*>(data), value, static_cast<const qint64*>(extra));
    case EPluginCommand::SetMonitorPoint:
    case EPluginCommand::ClearMonitorPoint: {
        QMutexLocker lock(&settingsMutex);
        monitorPoint = EPluginCommand(command) == EPluginCommand::SetMonitorPoint;
        return 0;
    }
    case EPluginCommand::SetSlotSettings: setSlotSettings(*static_cast<const TPluginSlotSettings*>(data)); return 1;
    case EPluginCommand::GetSlotSettings: {
        QMutexLocker lock(&settingsMutex);
        *static_cast<TPluginSlotSettings*>(data) = {bypassed, muteRequested, listenMode, channelProcessing};
        return 1;
    }
    case EPluginCommand::GetLastResult: return lastResult;
    case EPluginCommand::ReadParameters: {
        auto* record = static_cast<TOpcodesReference*>(data);
        if (!record)
            return 0;
        if (record->block)
            record->mode = value;
        // TODO(plugins): a registered plug-in window fills the record with the values it shows.
        ap_getParameter(record);
        return 0;
    }
    }
    return 0;
}

// The format goes in as what the element receives and comes out as what it delivers, ready for the
// next element in the chain. On failure the caller's format stays as it was.
qint32 TAbstractPlugin::insertInQueue(TPluginFormat* format)
{
    logPass("\t%s InsertInQueue %s");
    QMutexLocker lock(&processMutex);
    maxBlockFrames = format->maxBlockFrames;
    // A second insertion first undoes the earlier one. removedFromQueue locks processMutex again
    // while it is held here, so this path needs a recursive mutex.
    if (inserted)
        removedFromQueue();
    emptyPeakRing();
    reinsertRequested = false;
    inputSampleRate = format->sampleRate;
    qint32 rate = format->sampleRate;
    qint32 channels = format->channelCount;
    speakerMap = format->speakerMap;
    qint32 result = 0;
    try {
        result = ap_insertInQueue(&rate, &channels, &speakerMap);
    } catch (...) {
        qCInfo(LogCategoryPxn).noquote() << QStringLiteral("%1 (%2)").arg(QLatin1String(__FILE__)).arg(__LINE__);
        // An exception from the hook becomes an ordinary failure code, so the element stays
        // uninserted and nothing propagates to the queue.
        result = 1011;
    }
    lastResult = result;
    // 1008 counts as inserted just like 0, but is still returned so that the caller can tell them
    // apart.
    if (result != 0 && result != 1008)
        return result;
    format->sampleRate = rate;
    format->channelCount = channels;
    format->speakerMap = speakerMap;
    reference.parameterLink = parameters ? parameters->Reference() : nullptr;
    inserted = true;
    return lastResult;
}

qint32 TAbstractPlugin::removedFromQueue()
{
    logPass("\t%s RemovedFromQueue %s");
    if (!inserted)
        return 0;
    QMutexLocker lock(&processMutex);
    // The current values are read back into the block before ap_removedFromQueue runs, while the
    // element is still set up.
    if (parameters) {
        parameters->SetMode(SelectActive);
        ap_getParameter(parameters->Reference());
    }
    inserted = false;
    // prepared is deliberately not cleared by this step: reconnectInQueue removes and reinserts
    // the element, then uses the flag to decide whether to prepare it again.
    if (prepared) {
        ap_afterProcessing(true, false);
        notifyStopped();
    }
    lastResult = ap_removedFromQueue();
    emptyPeakRing();
    if (monitorPoint && !defaultMonitorPoint && queue)
        queue->queueRequest(EAudioQueueRequest::ResetMonitorPoints);
    return lastResult;
}

qint32 TAbstractPlugin::reconnectInQueue(TPluginFormat* format)
{
    logPass("\t%s ReconnectInQueue %s");
    // The format is left alone, so the next element receives what this one was given.
    if (reference.hardwiredBypass)
        return 0;
    lastResult = 0;
    // If the incoming format matches the one in use, the element is kept and only its output
    // format is passed on. With 44100 Hz and 2 channels in use, an incoming 48000 Hz takes the
    // long path below; reinsertRequested forces that path even for an equal format.
    const bool unchanged = format->sampleRate == inputSampleRate && format->channelCount == inputChannels &&
                           SameSpeakers(format->speakerMap, speakerMap) && !reinsertRequested;
    if (unchanged) {
        format->sampleRate = outputSampleRate;
        format->channelCount = outputChannels;
        format->speakerMap = speakerMap;
        return 0;
    }
    // Removing here clears inserted, so insertInQueue skips its own removal.
    if (inserted)
        removedFromQueue();
    lastResult = insertInQueue(format);
    if (lastResult != 0 && lastResult != 1008) {
        // Elements of kind 2 and the live source only report the failure. Others are bypassed from
        // here on, and since a failed insertion leaves the format unchanged, the chain can
        // continue past them; the error is returned either way.
        if (reference.key.Kind() == 2 || reference.key == LiveSourceKey())
            return lastResult;
        reference.hardwiredBypass = true;
        ap_disabledChanged(true);
        return lastResult;
    }
    if (inputChannels != 2)
        channelProcessing = 0;
    // TODO(plugins): tell a registered plug-in window of this serial the new format.
    if (prepared && !bypassed) {
        // The frame counts restart because the element begins anew in the changed format.
        framesIn = 0;
        framesOut = 0;
        lastResult = ap_prepareProcessing(queueContext());
        if (lastResult == 0)
            notifyStarted();
    }
    return lastResult;
}

// Stops or restarts a prepared element to match the new flag. Going from off to on stops it, and
// from on to off prepares it. Setting off when already off does both, which restarts the element,
// while on when already on does neither. prepared itself is not changed.
qint32 TAbstractPlugin::setHardwiredBypass(bool bypass)
{
    bool wasBypassed = false;
    {
        QMutexLocker lock(&settingsMutex);
        wasBypassed = reference.hardwiredBypass;
        reference.hardwiredBypass = bypass;
        ap_disabledChanged(bypass);
    }
    lastResult = 0;
    if (!wasBypassed && prepared) {
        lastResult = ap_afterProcessing(true, false);
        notifyStopped();
    }
    if (!bypass && prepared) {
        framesIn = 0;
        framesOut = 0;
        lastResult = ap_prepareProcessing(queueContext());
        if (lastResult == 0)
            notifyStarted();
    }
    return lastResult;
}

qint32 TAbstractPlugin::prepareProcessingPass(TAudioQueueContext* context)
{
    logPass("\t%s PrepareProcessingPass %s");
    QMutexLocker lock(&processMutex);
    lastResult = 0;
    // Counts and peaks restart for each pass, even when the element is already prepared and the
    // hook is not called again.
    framesIn = 0;
    framesOut = 0;
    emptyPeakRing();
    if (prepared)
        return 0;
    if (!reference.hardwiredBypass) {
        lastResult = ap_prepareProcessing(context);
        if (lastResult != 0)
            return lastResult;
        notifyStarted();
    }
    // Also set for a bypassed element although its hook did not run, so that setHardwiredBypass
    // knows to prepare it when the bypass is lifted. A failed hook leaves the flag clear.
    prepared = true;
    return 0;
}

qint32 TAbstractPlugin::afterProcessingPass(const bool* runFlags, bool lastPass)
{
    logPass("\t%s AfterProcessingPass %s");
    if (!prepared)
        return 0;
    // Cleared before the bypass test, because a bypassed element was marked prepared too.
    prepared = false;
    if (reference.hardwiredBypass)
        return 0;
    notifyStopped();
    // runFlags may be null, which counts as false; only its first entry is read.
    return lastResult = ap_afterProcessing(lastPass, runFlags && runFlags[0]);
}

void TAbstractPlugin::setTiming(const TPluginTiming& timing)
{
    QMutexLocker lock(&processMutex);
    // A bypassed element keeps its earlier timing values and peak storage.
    if (reference.hardwiredBypass)
        return;
    downstreamDelay = timing.delayFromHere;
    if (peakMetering) {
        // Room for the blocks of two seconds plus ten: at 44100 Hz with 512 frames, 88200 / 512 is
        // about 172.3, rounded up to 173, giving 183. A block size of zero or less gives 0.
        const qint32 capacity =
            timing.blockFrames > 0 ? qMax(0, qint32(std::ceil(2.0 * outputSampleRate / timing.blockFrames)) + 10) : 0;
        if (capacity != peakCapacity) {
            // reserve never shrinks a container, so surplus entries are cut off first. Reserving
            // here means that appending up to the capacity later needs no allocation.
            if (peakRing.size() > capacity)
                peakRing.resize(capacity);
            peakRing.reserve(capacity);
            peakCapacity = capacity;
        }
        emptyPeakRing();
    } else if (peakCapacity != 0) {
        peakRing.clear();
        peakCapacity = 0;
        emptyPeakRing();
    }
    // The cumulative scale is kept in the element, while the hook receives the relative one.
    timeScale = timing.cumulativeTimeScale;
    ap_setTiming(downstreamDelay, timing.relativeTimeScale);
}

// Each hook runs only when its value differs, after the new value is stored, so sending the same
// settings twice calls nothing. A changed mute request is picked up by the block processing, which
// ramps the gain over a block instead of cutting it.
void TAbstractPlugin::setSlotSettings(const TPluginSlotSettings& settings)
{
    if (settings.bypassed != bypassed) {
        bypassed = settings.bypassed;
        ap_bypassChanged(bypassed);
    }
    if (settings.muted != muteRequested) {
        muteRequested = settings.muted;
        ap_muteChanged(settings.muted);
    }
    if (settings.listenMode != listenMode) {
        listenMode = settings.listenMode;
        ap_listenModeChanged(listenMode);
    }
    if (settings.channelProcessing != channelProcessing) {
        channelProcessing = settings.channelProcessing;
        ap_channelProcessingChanged(channelProcessing);
    }
}

qint32 TAbstractPlugin::exchangeParameters(EPluginCommand command, TOpcodesReference* record, qint32 mode)
{
    if (!record)
        return 1;
    // The selection mode is set before the hook, which can read it from the record; a record
    // without a block keeps its mode.
    if (record->block)
        record->mode = mode;
    if (command == EPluginCommand::GetParameters)
        ap_getParameter(record);
    else
        ap_setParameter(record);
    return 1;
}
