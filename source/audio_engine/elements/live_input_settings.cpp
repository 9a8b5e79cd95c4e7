/*
 * Holds the process-wide live-input choices, ties the bus id to the saved settings, and turns the
 * choices into the sample rate and bus index that a live source starts with.
 */
#include "audio_engine/elements/live_input_settings.h"

#include "audio_io/connections/audio_connections_config.h"
#include "audio_io/connections/audio_device_mediator.h"
#include "audio_io/devices/kovio_facade.h"
#include "base/settings/auto_setting.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/application/log/product_log_categories.h"

qint64 liveInputBusId = 1000;
qint32 liveInputSampleRate = 0;
bool liveInputDefaultsApplied = false;
std::atomic<bool> liveInputActive = false;

namespace {

TAutoSetting gLiveInputSetting(
    200, "LiveInputParamas", [](TTaggedInputStream& in) { liveInputBusId = in.ReadInt64(0, "bid"); },
    [](TTaggedOutputStream& out) { out.WriteInt64(liveInputBusId, "bid"); });

} // namespace

qint32 GetSampleRateForLiveSourcePlugin()
{
    // The sources are tried in order and 0 means "no answer" at each step. With no picked rate and
    // a mediator reporting 48000, the facade is not asked.
    qint32 rate = liveInputSampleRate;
    if (rate == 0)
        if (const TAudioDeviceMediator* mediator = TAudioDeviceMediator::Existing())
            rate = mediator->m_liveStreamingSampleRate;
    if (rate == 0) {
        if (TKovioFacade* facade = TKovioFacade::Instance())
            rate = facade->activeSampleRate();
        else
            rate = 44100;
    }
    if (LogCategorySampleRate().isInfoEnabled())
        qCInfo(LogCategorySampleRate, "GetSampleRateForLiveSourcePlugin %d", rate);
    return rate;
}

qint32 RecordingBusIndexOf(qint64 busId)
{
    const QVector<TRecordingBus>& buses = TAudioConnectionsConfig::Current().recordingBuses;
    for (qint32 i = 0; i < buses.size(); ++i)
        if (buses[i].token == busId)
            return i;
    // An unknown id falls back to the first bus. The same 0 comes back for an empty list, so
    // callers must still check the index.
    return 0;
}
