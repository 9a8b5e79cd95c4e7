#pragma once

#include "audio/values/channels/speaker_map.h"
#include "audio_engine/ae_plugin_key.h"

#include <QObject>
#include <QRecursiveMutex>
#include <QString>

class TAbstractOpcodes;
struct TOpcodesReference;
struct TPluginReference;

/// The user-interface object of one queue element: it follows the element's channel configuration, receives the
/// notices of its parameter changes and, later, builds its editor view. Elements find theirs through the
/// process-wide map from element serial to UI object. Lives on the main thread; aui_setChannelConfiguration may be
/// called from the element's queue thread and takes the recursive mutex.
class TAbstractPluginUi : public QObject {
    Q_OBJECT

public:
    explicit TAbstractPluginUi(QObject* parent = nullptr);
    ~TAbstractPluginUi() override;

    /// The UI object registered for the element serial, or null. Main thread.
    static TAbstractPluginUi* FindForElement(quint64 serial);
    /// Enters this object as the UI of the element; a later registration of the same element replaces it.
    void RegisterForElement(quint64 serial);
    /// The master section, which elements of any queue may tell of metering runs; null when there is none.
    static TAbstractPluginUi* MasterSectionUi();
    static void SetMasterSectionUi(TAbstractPluginUi* ui);

    virtual QString aui_title() const;
    virtual void aui_setTitle(const QString& title);
    virtual void aui_setSlotIndex(int) {}
    /// The element of `key` changed the parameters that `block` selects.
    virtual void aui_parametersChanged(const TPluginKey& key, TAbstractOpcodes* block);
    virtual void aui_readState(TAbstractOpcodes*) {}
    virtual void aui_refresh() {}
    virtual void aui_startTimer() {}
    virtual void aui_stopTimer() {}
    /// Stores the three; a change of the channel count reaches onChannelChange on the main thread.
    virtual void aui_setChannelConfiguration(int sampleRate, int channelCount, const TSpeakerMap& layout);
    virtual void aui_valueChanged(int) {}
    virtual void aui_editValue(int) {}
    virtual void aui_sliderReset(int) {}
    virtual void aui_updateControls(const TOpcodesReference*) {}

    int sampleRate() const { return m_sampleRate; }
    int channelCount() const { return m_channelCount; }
    TSpeakerMap channelLayout() const { return m_channelLayout; }
    const TPluginKey& key() const { return m_key; }
    TPluginReference* element() const { return m_element; }

signals:
    void signalParameterChange(TOpcodesReference* block);

public slots:
    void _aui_valueChanged(int index) { aui_valueChanged(index); }
    void _aui_editValue(int index) { aui_editValue(index); }
    void _aui_sliderReset(int index) { aui_sliderReset(index); }
    void _aui_updateControls(const TOpcodesReference* block) { aui_updateControls(block); }
    void _onChannelChange() { onChannelChange(); }

protected:
    virtual void onChannelChange() {}
    /// Stores the configuration; true when the channel count changed.
    bool storeChannelConfiguration(int sampleRate, int channelCount, const TSpeakerMap& layout);

    mutable QRecursiveMutex m_mutex;
    int m_sampleRate = 44100;
    int m_channelCount = 2;
    TSpeakerMap m_channelLayout{ESpeaker::L, ESpeaker::R};
    TPluginReference* m_element = nullptr;
    TPluginKey m_key;
    QString m_title;
    bool m_viewReleased = false;

private:
    quint64 m_registeredSerial = 0;
};
