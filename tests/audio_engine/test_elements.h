#pragma once

#include "audio_engine/ae_abstract_plugin.h"
#include "audio_engine/ae_audio_queue_block.h"
#include "audio_engine/ae_plugin_reference.h"
#include "audio_engine/ae_spsc_queue.h"

#include <atomic>
#include <stdexcept>

// Elements of our own for the tests: a ramp source, a gain, a sink that feeds a device stepped by hand, and one that
// throws. Each registers its kind under its key.

struct TTestSettings {
    std::atomic<qint64> totalFrames = -1; ///< -1: endless
    std::atomic<bool> throwInProcess = false;
    std::atomic<bool> throwInPrepare = false;
    std::atomic<qint64> blocks = 0;
    std::atomic<bool> inBlock = false;
    /// What the gain was told when its run ended.
    std::atomic<bool> runFailed = false;
};

TTestSettings& Settings();

/// Left channel n/1024, right channel -n/1024 at frame n.
class TRampSource : public TAbstractSourcePlugin {
public:
    static const TPluginKey& Key();
    TRampSource(IAudioQueue* queue, quint64 serial) : TAbstractSourcePlugin(Key(), queue, 0, -1, serial) {}

    qint32 ap_insertInQueue(qint32* rate, qint32* channels, TSpeakerMap*) override;
    qint32 ap_process(TAudioQueueBlock* block) override;
    void ap_setParameter(TOpcodesReference*) override {}
    void ap_getParameter(TOpcodesReference*) override {}

private:
    qint64 m_position = 0;
};

/// Halves the signal; throws when the settings ask for it.
class TGainProcessor : public TAbstractPlugin {
public:
    static const TPluginKey& Key();
    TGainProcessor(IAudioQueue* queue, quint64 serial) : TAbstractPlugin(Key(), queue, 0, -1, serial) {}

    qint32 ap_insertInQueue(qint32* rate, qint32* channels, TSpeakerMap*) override;
    qint32 ap_prepareProcessing(TAudioQueueContext*) override;
    qint32 ap_afterProcessing(bool, bool runFailed) override;
    qint32 ap_process(TAudioQueueBlock* block) override;
    void ap_setParameter(TOpcodesReference*) override {}
    void ap_getParameter(TOpcodesReference*) override {}
};

/// Hands interleaved stereo frames to the device through a ring, waiting while the ring is full.
class TDeviceSink : public TAbstractSinkPlugin {
public:
    static const TPluginKey& Key();
    static LockFree::TSpScBoundedQueue<double>& Ring();
    TDeviceSink(IAudioQueue* queue, quint64 serial) : TAbstractSinkPlugin(Key(), queue, 0, -1, serial) {}

    qint32 ap_insertInQueue(qint32* rate, qint32* channels, TSpeakerMap*) override;
    qint32 ap_process(TAudioQueueBlock* block) override;
    void ap_setParameter(TOpcodesReference*) override {}
    void ap_getParameter(TOpcodesReference*) override {}
};
