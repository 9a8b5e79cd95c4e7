#pragma once

#include "audio_engine/ae_audio_queue.h"
#include "plugins/support/pi_abstract_plugin_ui.h"

#include <QPointer>

#include <array>
#include <functional>

class TAbstractOpcodes;
class TAbstractPlugin;
class TAudioQueuePreset;
class TDitherOpcodes;
class TMasterVolumeOpcodes;
class TResamplerOpcodes;
struct TPluginReference;

using slotIndex_t = int;

/// The master section's resampling: off, the audio device's preferred rate (playback only), or a fixed rate.
enum class EResampling : int { Off = 0, PreferredRate = 1, FixedRate = 2 };

/// A tab of the shared plug-in window: an element id, or a slot index when the id is 0.
struct TEffectTabToken {
    quint64 elementId = 0;
    int slotIndex = -1;
};

/// The one master section: the output chain through which every playback passes. It lays out the playback queue with
/// the system elements and its own resampler, master volume and internal dither, and keeps 24 plug-in slots in three
/// panes (effects 0-15, the resampler as 16, final effects and dithering 17-18, playback processing 19-23) with their
/// bypass, solo, on/off and channel-processing states and the meters' monitoring point. The audio engine owns it;
/// everybody else holds the weak instance pointer. Main thread, but for aui_setChannelConfiguration, which the
/// playback queue calls on its thread under the recursive mutex.
class TMasterSection : public TAbstractPluginUi {
    Q_OBJECT

public:
    static constexpr int kSlotCount = 24;
    static constexpr slotIndex_t kResamplerSlot = 16;
    static constexpr slotIndex_t kDitherSlot = 18;
    static constexpr int kMaxChannels = 64;

    /// Creates the master section and its playback queue unless it exists. Main thread.
    static void createInstance();
    static TMasterSection* instance();
    ~TMasterSection() override;

    TAudioQueueThread* playbackQueue() const { return m_playbackQueue; }

    // Master level

    void setAllChannelGains(double gain);
    /// Multiplies every gain by the change in dB, within -96 dB and +10 dB.
    void changeAllChannelGains(double dB);
    /// A negative channel sets all.
    void setChannelGain(int channel, float gain);
    void resetChannelGains();
    float channelGain(int channel) const;
    int mix() const { return m_mix; }
    /// Parameter 1 of the master volume, as a rounded percentage.
    void setMix(int mix);

    // Resampling and dither

    void setResampling(EResampling mode, int rate);
    EResampling resamplingMode() const { return m_resamplingMode; }
    /// The rate of the playback output element, 44100 without one.
    int establishedPlaybackSampleRate() const;
    bool internalDitherOn() const { return m_internalDitherOn; }

    // Slots (ms_slot_operations.cpp)

    TPluginReference* insertPlugin(slotIndex_t slot, const TPluginKey& key, TOpcodesReference* savedState,
                                   const QByteArray* geometry, int channelProcessing, int outputLayout, bool showWindow,
                                   bool on, bool bypass, bool locked, bool windowFlag, bool savePlacement);
    TPluginReference* insertPluginByName(slotIndex_t slot, const QByteArray& pluginId);
    void applySlotCommand(slotIndex_t slot, const QByteArray& command);
    void removeSlotPlugin(slotIndex_t slot);
    /// -1 bad slot, 1 a slot plug-in was removed, 0 otherwise.
    int removePlugin(slotIndex_t slot, bool savePlacement);
    bool movePlugin(slotIndex_t from, slotIndex_t to, bool silent);
    bool closeGaps(slotIndex_t slot, int direction);
    bool switchSlot(slotIndex_t slot, bool on);
    bool switchElement(TPluginReference* element, bool on, const std::function<void(bool)>& completion = {});
    bool setSlotBypass(slotIndex_t slot, bool bypass, bool checkSolo, int qualifier = -1);
    void setSoloSlot(slotIndex_t slot, bool on);
    void bypassAllEffects(bool on);
    void setChannelProcessing(slotIndex_t slot, int mode);
    void setMonitoringPoint(slotIndex_t slot, bool on);
    void resetMonitoringPoint();
    void removeAllPlugins(bool all);
    slotIndex_t slotOfElement(const TPluginReference* element) const;
    slotIndex_t slotOfTabToken(const TEffectTabToken& token) const;

    /// The element of the slot: the resampler for 16, the internal dither for an empty 18 while it is on.
    TPluginReference* slotElement(slotIndex_t slot) const;
    /// The user plug-in of the slot, or null.
    TPluginReference* slotPlugin(slotIndex_t slot) const;
    bool slotBypassed(slotIndex_t slot) const;
    slotIndex_t soloSlot() const { return m_soloSlot; }
    slotIndex_t monitoringSlot() const { return m_monitoringSlot; }
    TPluginReference* monitorTapElement() const;
    TPluginReference* resamplerElement() const { return m_resampler; }
    /// The live-input slot's element: the live source, hardwired-bypassed while the live input is off.
    TPluginReference* liveSourceElement() const { return m_liveSource; }
    TPluginReference* masterVolumeElement() const { return m_masterVolume; }
    TPluginReference* internalDitherElement() const { return m_internalDither; }
    /// The speaker of each channel, and the channel that carries each channel's paired speaker; 255 for none.
    const std::array<quint8, kMaxChannels>& speakerMap() const { return m_speakerMap; }
    const std::array<quint8, kMaxChannels>& mirrorMap() const { return m_mirrorMap; }

    // TAbstractPluginUi
    void aui_parametersChanged(const TPluginKey& key, TAbstractOpcodes* block) override;
    void aui_startTimer() override;
    void aui_stopTimer() override;
    void aui_setChannelConfiguration(int sampleRate, int channelCount, const TSpeakerMap& layout) override;

signals:
    void signalDataChange(int iSlot = -1);
    void signalTimerRequest(bool start);
    void signalChannelLayoutChange(bool contextRestoringGeneralWindowLayout);
    void signalGainChange();
    void signalMixChange();
    void signalBeginReorderSlots();
    void signalEndReorderSlots(bool changed, int iHotSlot);
    void signalSampleRateSettingChange(EResampling mode, int sampleRate);
    void signalResamplerActive(bool status);
    void signalNeedSlotVisible(slotIndex_t slot);

public slots:
    /// The playback queue started a live-streaming run.
    void _liveStreamingStarted();

protected:
    void customEvent(QEvent* event) override;
    void onChannelChange() override;

private:
    friend void applyPreset2(TMasterSection&, const TAudioQueuePreset&, int, int, bool, int);

    TMasterSection();
    void setupPlaybackQueue();
    /// Creates a built-in element and inserts it before `before` with the class; null when it cannot.
    TPluginReference* insertBuiltIn(const TPluginKey& key, TPluginReference* before, int stage);
    TPluginReference* firstElementOfClass(int stage) const;
    void applyGains();
    void applyParameters(TPluginReference* element, TAbstractOpcodes* block, int mode);
    void setInternalDither(bool on);
    void rebuildMaps();
    void clearMeterData();
    void audioConnectionsChanged();
    bool quitting() const;
    /// The anchor and class of a plug-in entering the slot, searching the pane from `from`.
    std::pair<TPluginReference*, int> insertionAnchor(slotIndex_t slot, slotIndex_t from) const;
    bool removeFromQueue(TPluginReference* element, bool destroy);
    void enforceSoloConsistency();
    /// Drops every pointer into the playback queue once the queue and its elements are gone.
    void forgetPlaybackQueue();

    int m_monitoringSlot = -1;
    std::array<bool, 16> m_savedBypass{};
    std::array<int, 16> m_savedQualifier{};
    int m_liveStreamingCount = 0;
    std::array<std::array<double, kMaxChannels>, 2> m_meterData{};
    int m_soloSlot = -1;
    int m_mix = 0;
    EResampling m_resamplingMode = EResampling::Off;
    bool m_internalDitherOn = false;
    std::array<quint8, kMaxChannels> m_speakerMap{};
    std::array<quint8, kMaxChannels> m_mirrorMap{};
    std::array<TPluginReference*, kSlotCount> m_slots{};
    std::array<float, kMaxChannels> m_gains{};
    TPluginReference* m_resampler = nullptr;
    TPluginReference* m_internalDither = nullptr;
    TPluginReference* m_masterVolume = nullptr;
    TPluginReference* m_playbackSource = nullptr;
    TPluginReference* m_liveSource = nullptr;
    TPluginReference* m_audioSkipper = nullptr;
    TPluginReference* m_timeStretch = nullptr;
    TPluginReference* m_wetDryCombiner = nullptr;
    TPluginReference* m_patchBay = nullptr;
    TPluginReference* m_playbackOutput = nullptr;
    /// Weak: the queue ends before the master section, and calls queued to the section may arrive after it.
    QPointer<TAudioQueueThread> m_playbackQueue;
    bool m_tapsDirty = false;
};
