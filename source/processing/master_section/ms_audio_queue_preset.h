#pragma once

#include "audio_engine/ae_plugin_key.h"
#include "base/containers/flex_list.h"
#include "base/containers/list_element.h"
#include "qtx/presets/abstract_preset.h"

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <memory>

class TConfig;

/// Persistent slot codes of chain entries: 0-15 effect slots, -3 the resampler, -1 the master level, 100 and 101 the
/// final slots, -2 the internal dither, 200-204 the playback-processing slots.
enum EPersistentSlot : qint32 {
    kPersistentResampler = -3,
    kPersistentInternalDither = -2,
    kPersistentMasterLevel = -1,
    kPersistentFinalFirst = 100,
    kPersistentPlaybackFirst = 200,
};

/// Whether a chain carries a part of the master section: 0 yes, 2 no, 5 not stated.
enum EPartChoice : qint32 { kPartIncluded = 0, kPartExcluded = 2, kPartNotStated = 5 };

/// One plug-in of a stored chain: its identity, parameters, slot and switch, bypass, lock and window state.
class TAudioQueuePresetElement : public TListElement {
public:
    TAudioQueuePresetElement();
    TAudioQueuePresetElement(const TPluginKey& key, const QString& slotName, qint32 slot, const TConfig* parameters,
                             const QByteArray& windowGeometry, qint32 channelProcessing, qint32 outputLayout,
                             qint32 flags, bool windowOpen, bool on, bool bypassed, bool locked, bool shaded);
    ~TAudioQueuePresetElement() override;

    TListElement* obj_createClone(void* context) const override;
    TListElement* obj_createDefault(void* context, int& status) const override;
    bool obj_setDefaultValues() override;
    int obj_getHashedValue() const override;
    bool obj_isPersistent(void*) const override { return true; }
    void obj_writeState(TTaggedOutputStream& stream, void* context, const char* tag, int index) const override;
    bool obj_restoreState(TTaggedInputStream& stream, void* context, const char* tag, int index) override;

    /// A tree with the root name "Opcodes", or null.
    std::unique_ptr<TConfig> parameters;
    TPluginKey key;
    QString slotName;
    QByteArray windowGeometry;
    qint32 slot = 0;
    qint32 flags = 0;
    qint32 channelProcessing = 0;
    qint32 outputLayout = -1;
    bool extraFlag = false;
    bool windowOpen = false;
    bool on = false;
    bool bypassed = false;
    bool locked = false;
    bool shaded = false;
};

/// A stored plug-in chain: the master section's whole state, a document's master-section preset and the batch
/// processor's chain. A value; copies share the channel layout. One thread at a time.
class TAudioQueuePreset : public TAbstractPreset {
public:
    TAudioQueuePreset();
    explicit TAudioQueuePreset(const QString& name);
    TAudioQueuePreset(const TAudioQueuePreset& other);
    TAudioQueuePreset& operator=(const TAudioQueuePreset& other);
    ~TAudioQueuePreset() override;

    int ap_compare(const TAbstractPreset& other, int flags = 0) const override;
    std::unique_ptr<TAbstractPreset> ap_clone() const override;
    std::unique_ptr<TAbstractPreset> ap_createDefault(int reserved = 0, int* status = nullptr) const override;
    bool ap_resetToDefault(int context = 0, int reserved = 0) override;
    void ap_writeContents(TTaggedOutputStream& out, int flags, const char* tag, int index = 0) const override;
    bool ap_readContents(TTaggedInputStream& in, int flags, const char* tag, int index = 0) override;
    QString ap_titleText() const override;
    /// Takes the chain from the master section, deciding the parts that it does not state.
    bool ap_aboutToSave(QObject* requester) override;
    // TODO(processing): ap_askSaveFile shows the master section's save dialog and checks the folder.
    void ap_clearContents() override;

    /// The tagged form inside the caller's chunk, as documents and the batch processor store it.
    void writeContents(TTaggedOutputStream& out, const char* tag, int index = 0) const;
    bool readContents(TTaggedInputStream& in, const char* tag, int index = 0);
    /// The configuration form that montages keep, below the tree's current key.
    static void writeConfig(TConfig& tree, const TAudioQueuePreset& chain);
    static std::unique_ptr<TAudioQueuePreset> readConfig(TConfig& tree, const QString& name);

    /// The names of the entries that are on and are meta-pass processors, in chain order.
    QStringList enabledMetaProcessorNames() const;
    /// The names of the entries that are on and take live input, in chain order.
    QStringList enabledLiveInputNames() const;

    void setName(const QString& text) { name = text; }

    TFlexList<TAudioQueuePresetElement> entries;
    QString name;
    qint32 sampleRate = 0;
    qint32 channelCount = 0;
    /// One speaker id a channel; shared, never changed in place.
    QByteArray channelLayout;
    qint32 focusedSlot = 0;
    QPoint windowPosition;
    qint32 effectPlugins = kPartNotStated;
    qint32 masterLevel = kPartNotStated;
    qint32 resampling = kPartNotStated;
    qint32 finalEffects = kPartNotStated;
    qint32 playbackProcessing = kPartNotStated;
    qint32 excludeLocked = kPartNotStated;

private:
    void copyValues(const TAudioQueuePreset& other);
};

/// The key that stands for the retired limiter, which chains read as the brickwall limiter.
const TPluginKey& RetiredLimiterKey();
