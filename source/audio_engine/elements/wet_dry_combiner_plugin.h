#pragma once

#include "audio_engine/ae_abstract_plugin.h"
#include "components/dsp/buffers/channel_ring.h"

#include <atomic>
#include <mutex>

/// The smart bypass of the master section: it sits after the plug-ins, measures the loudness of the processed (wet)
/// signal and of the unprocessed (dry) one that the playback source copies into its ring, and outputs the dry signal,
/// the wet one, or the wet one at the dry one's loudness. At most one exists; Current() finds it. Blocks run on the
/// queue thread; the dialog sets the mode, the correction kind and the manual gain from the main thread.
class TWetDryCombinerPlugin : public TAbstractPlugin {
public:
    enum EMode : qint32 { kDry = 0, kWet = 1, kWetCorrected = 2 };
    enum ECorrection : qint32 { kPeakMatch = 0, kRmsMatch = 1, kManualGain = 2 };

    static const TPluginKey& Key();
    static TWetDryCombinerPlugin* Current();

    TWetDryCombinerPlugin(IAudioQueue* queue, quint64 serial);
    ~TWetDryCombinerPlugin() override;

    qint32 ap_insertInQueue(qint32* sampleRate, qint32* channelCount, TSpeakerMap* speakerMap) override;
    qint32 ap_prepareProcessing(TAudioQueueContext* context) override;
    qint32 ap_resetCounters(void* startRecord) override;
    qint32 ap_process(TAudioQueueBlock* block) override;
    qint32 ap_afterProcessing(bool isLastPass, bool runFailed) override;
    void ap_setParameter(TOpcodesReference*) override {}
    void ap_getParameter(TOpcodesReference*) override {}

    // The dialog's settings. Any thread.
    void setMode(qint32 mode) { m_mode.store(mode); }
    qint32 mode() const { return m_mode.load(); }
    void setCorrection(qint32 correction);
    qint32 correction() const { return m_correction.load(); }
    /// Decibels; -144 and below silence the signal.
    void setManualGainDecibels(double decibels);
    double manualGain() const { return m_manualGain.load(); }
    /// Seconds of the loudness measurement.
    void setTimeResolution(qint32 seconds);
    qint32 timeResolution() const;
    double rmsMatchGain() const;
    double peakMatchGain() const;

    /// The dry ring and its reset flag, as the playback source fills them; for tests.
    TChannelRing<double>& DryRing() { return m_dryRing; }
    qint32& DryRingReset() { return m_ringReset; }

private:
    friend void SetSmartBypassActive(TWetDryCombinerPlugin* combiner, bool on);
    friend void ComputeLoudnessCorrection(TWetDryCombinerPlugin* combiner);

    void resetMeasurement();
    void measure(double* const* wet, qint32 frames);
    double selectedGain() const;

    mutable std::recursive_mutex m_lock;
    TChannelRing<double> m_dryRing;
    double m_dryEnergy = 0;
    double m_dryCoefficient = 0;
    double m_wetEnergy = 0;
    double m_wetCoefficient = 0;
    double m_dryPeak = 0;
    double m_wetPeak = 0;
    double m_previousDryPeak = 0;
    double m_previousWetPeak = 0;
    double m_rmsGain = 1.0;
    double m_peakGain = 1.0;
    std::atomic<double> m_manualGain = 1.0;
    std::atomic<qint32> m_mode = kDry;
    std::atomic<qint32> m_correction = kRmsMatch;
    qint32 m_timeResolution = 2;
    qint32 m_peakCountdown = 0;
    std::atomic<qint32> m_active = 0;
    qint32 m_ringReset = 0;
    bool m_speedIsOne = true;
};

/// Switches smart bypass on when the dialog opens and off when it closes. Main thread.
void SetSmartBypassActive(TWetDryCombinerPlugin* combiner, bool on);
/// Turns the measured loudness into the RMS-match and peak-match gains, limited to 8. Main thread.
void ComputeLoudnessCorrection(TWetDryCombinerPlugin* combiner);
/// The mode with which the dialog starts, as it closed last time.
qint32 LastSmartBypassMode();
void SetLastSmartBypassMode(qint32 mode);
