#pragma once

#include "base/threads/wait_event.h"
#include "components/dsp/buffers/channel_block.h"

#include <QtGlobal>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class TAbstractAudioInputStreamer;
class TAudioObject;
class TPlaybackControl;
class TSampleRateConverter;

/// The variable-speed converter of one jog object: it turns the source frames of a block into a fixed number of
/// output frames, gliding from the previous block's speed to the new one over the first 10 ms. Playback queue thread.
struct TJogResamplingStage {
    qint32 rampCount = 0;
    qint32 sampleRate = 0;
    double previousRatio = 1.0;
    double currentRatio = 1.0;
    qint32 bufferedFrames = 0;
    TChannelBuffers<double> accumulation;
    std::unique_ptr<TSampleRateConverter> converter;
    /// What the converter writes, one block of the jog object.
    TChannelBlock<double> converted;

    /// Input frames per output frame for the next output frame.
    float NextStep();
};

/// A block of frames with its own count, for the buffers of the jog object.
struct TJogBlock {
    qint32 frames = 0;
    qint32 offset = 0;
    TChannelBuffers<double> buffers;
};

/// The resampling hooks, installed once per process before the first jog object is made.
using TCreateJogResamplingStage = TJogResamplingStage* (*)(int channelCount, int sampleRate);
using TDestroyJogResamplingStage = void (*)(TJogResamplingStage* stage);
using TRunJogResamplingStage = void (*)(TJogResamplingStage* stage, TJogBlock& input, TJogBlock& output, qint32 advance,
                                        qint32 outputFrames, qint32& produced);
extern TCreateJogResamplingStage CreateJogResamplingStage;
extern TDestroyJogResamplingStage DestroyJogResamplingStage;
extern TRunJogResamplingStage RunJogResamplingStage;
/// Installs the three hooks when they are not yet set.
void InstallJogResamplingHooks();

/// The built-in implementations behind the hooks.
TJogResamplingStage* MakeJogResamplingStage(int channelCount, int sampleRate);
void FreeJogResamplingStage(TJogResamplingStage* stage);
void RunJogResampling(TJogResamplingStage* stage, TJogBlock& input, TJogBlock& output, qint32 advance,
                      qint32 outputFrames, qint32& produced);

/// The scrubber of a document while jog and shuttle is on. The document owns it; the mouse actions and the key
/// handler write the view geometry and the speeds into it on the main thread under Lock(); the playback source
/// pulls its audio with read() on the playback queue's thread. Jog runs towards a target position, never faster than
/// normal speed; shuttle runs at -4 to +4 times normal speed. Between actions read() delivers nothing (-3).
class TAbstractJogAndShuttle {
public:
    static constexpr qint32 kNoAction = -3;
    static constexpr qint32 kFailed = -1;

    virtual ~TAbstractJogAndShuttle();
    Q_DISABLE_COPY_MOVE(TAbstractJogAndShuttle)

    /// Makes the document's input streamer. Once, right after construction. Main thread.
    virtual void createStreamer() = 0;

    /// Frames delivered (at most `frames`), kNoAction when no action runs, kFailed when aborted or the source failed.
    /// Playback queue thread.
    qint32 read(double* const* destination, qint32 frames, TPlaybackControl* anchors);
    /// Prepares a new action; under Lock().
    void reset();
    /// Ends the output of the current action with a fade; waits until the reader is outside its production.
    void stopOutput();
    /// Makes the reader give up; before the object is replaced or discarded.
    void shutdown();

    std::recursive_mutex& Lock() { return m_lock; }
    TWaitEvent& ActiveEvent() { return m_active; }
    qint32 BlockFrames() const { return m_blockFrames; }
    qint32 FadeFrames() const { return m_fadeFrames; }
    qint32 ChannelCount() const { return qint32(m_channelCount); }
    qint32 SampleRate() const { return m_sampleRate; }
    float SpeedFactor() const { return m_speedFactor.load(); }
    TAbstractAudioInputStreamer* Streamer() const { return m_streamer.get(); }
    TAudioObject* Document() const { return m_document; }

    // Written under Lock() by the actions and the key handler (main thread).
    qint32 mouseX = 0;
    qint32 mouseY = 0;
    qint32 viewWidth = 1;
    qint32 dragPixels = 0;
    qint64 dragFrames = 0;
    qint64 viewStartAtPress = 0;
    qint64 visibleFrames = 0;
    qint64 position = 0;
    qint64 outputState = 0;
    qint32 outputTotal = 0;
    qint32 idleProductions = 0;
    bool ended = false;
    bool jogMode = false;
    bool keyDriven = false;
    double keySpeed = 0;
    double smoothedKeySpeed = 0;
    double explicitSpeed = 0;
    /// The moving average of jog-wheel step rates.
    struct TWheelAverage {
        std::vector<double> values{0.1, 0.1, 0.1};
        double sum = 0.1 + 0.1 + 0.1;
        qint32 count = 3;
        double reciprocal = 1.0 / 3.0;
        qint32 index = 0;
        qint32 capacity = 3;
    } wheel;
    qint64 lastWheelTime = 0;

    // Main thread only, without the lock.
    qint64 lastScrollTarget = -1;
    /// The last position heard; other code reads it as the jog position.
    qint64 audiblePosition = -1;
    /// Where the editors draw the jog line; -1 the centre of the view.
    qint64 jogLine = -1;

    // Read by tests and the actions.
    double ShuttleSpeed() const { return m_shuttleSpeed; }
    qint32 Advance() const { return m_advance; }
    qint32 Produced() const { return m_produced; }
    qint32 RingFill() const { return m_ringFill; }
    /// Empties the ring of produced frames; under Lock().
    void EmptyRing() { m_ringWrite = m_ringFill = 0; }

protected:
    explicit TAbstractJogAndShuttle(TAudioObject& document);

    std::shared_ptr<TAbstractAudioInputStreamer> m_streamer;

private:
    void produceJog(TPlaybackControl* anchors);
    void produceShuttle(TPlaybackControl* anchors);
    void closeProduction(TPlaybackControl* anchors, qint64 positionBefore, qint32 outputBefore);
    qint32 readSource(qint32 frames);
    void seekStreamer(qint64 start);
    void copyToRing(qint32 frames);
    qint32 readRing(double* const* destination, qint32 frames);
    void afterRead(double* const* destination, qint32 frames);
    qint32 fadeOutBlock(double* const* destination, qint32 frames);

    std::recursive_mutex m_lock;
    quint32 m_channelCount = 0;
    qint32 m_sampleRate = 44100;
    TJogResamplingStage* m_stage = nullptr;
    TWaitEvent m_active{false, false};
    TWaitEvent m_blockDone{false, false};
    std::atomic<qint32> m_abort = 0;
    TAudioObject* m_document = nullptr;
    qint64 m_documentLength = 0;
    qint64 m_lastReadStart = -1;
    double m_shuttleSpeed = 1.0;
    qint32 m_advance = 0;
    qint32 m_fadeFrames = 0;
    qint32 m_blockFrames = 0;
    qint32 m_produced = 0;
    std::array<double, 64> m_heldSamples{};
    std::atomic<float> m_speedFactor = 0;
    TJogBlock m_input;
    qint32 m_ringWrite = 0;
    qint32 m_ringFill = 0;
    TChannelBuffers<double> m_ring;
    TJogBlock m_output;
    qint32 m_tailLength = 0;
    TChannelBuffers<double> m_tail;
};

// TODO(montage): the montage's jog object, over a montage streamer of the montage's extent and a margin.

/// The block frames of a jog object: 16384 bytes of the working sample format for the channels.
qint32 JogBlockFrames(int channelCount);
