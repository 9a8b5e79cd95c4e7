/*
 * Scrubs through a document by reading source frames at a moving position and converting them into
 * output blocks, backwards too. read() serves frames from a ring and, once that is empty, has the
 * jog or the shuttle producer refill it through the streamer and the resampling stage. m_lock
 * guards a production against the main thread, m_active lets the reader in, and m_blockDone tells
 * a stopping thread that the reader is outside. A stop sets outputState to -1, which the next
 * read() answers with a faded tail.
 */
#include "audio_io/playback/jog_and_shuttle.h"

#include "audio_io/playback/playback_control.h"
#include "audio_io/streaming/input_streamer.h"
#include "base/settings/auto_setting.h"
#include "components/dsp/buffers/channel_block.h"
#include "components/dsp/resampling/sample_rate_converter.h"
#include "documents/audio_object.h"

#include <algorithm>
#include <cmath>
#include <numbers>

TCreateJogResamplingStage CreateJogResamplingStage = nullptr;
TDestroyJogResamplingStage DestroyJogResamplingStage = nullptr;
TRunJogResamplingStage RunJogResamplingStage = nullptr;

namespace {

/// The program works in 32-bit floating point, which takes 4 bytes a sample.
constexpr int kWorkingBytesPerSample = 4;
constexpr double kTanOfOneAndAHalf = 14.10141994717172;
/// Frames of silence that fill the converter's history before the first block.
constexpr int kConverterPriming = 4096;

/// Holds nothing and writes nothing; it marks the life of jog and shuttle in the settings' order.
class TAutoSetting_JogAndShuttle : public TAutoSetting {
public:
    TAutoSetting_JogAndShuttle() : TAutoSetting(200, "JogAndShuttle", ESettingKind::Lifetime) {}
};
TAutoSetting_JogAndShuttle gJogAndShuttleSetting;

// The cast truncates towards zero, so half is added away from zero first: 220.5 becomes 221 and
// -220.5 becomes -221. The value must fit into 32 bits.
qint32 RoundHalfAway(double value)
{
    return qint32(value >= 0 ? value + 0.5 : value - 0.5);
}

} // namespace

// Two channels take 8 bytes a frame and get 2048 frames, one channel gets 4096. The lower bound of
// 1 keeps a channel count of zero from dividing by zero.
qint32 JogBlockFrames(int channelCount)
{
    return 16384 / std::max(1, channelCount * kWorkingBytesPerSample);
}

// The resampling stage

float TJogResamplingStage::NextStep()
{
    // The glide blends output frames per input frame and inverts the result at the end. At 44100
    // Hz it lasts 441 calls; a change of ratio from 1 to 2 ends at 0.5 input frames per output
    // frame. RunJogResampling() restarts the count with each block it converts.
    ++rampCount;
    const qint32 n = sampleRate / 100;
    const double x = rampCount < n
                         ? (double(n - rampCount) * previousRatio + double(rampCount) * currentRatio) / double(n)
                         : currentRatio;
    return float(1.0 / x);
}

TJogResamplingStage* MakeJogResamplingStage(int channelCount, int sampleRate)
{
    // The converter's callback keeps this raw pointer, so the stage must stay at its address for
    // as long as the converter lives.
    auto* stage = new TJogResamplingStage;
    stage->sampleRate = sampleRate;
    stage->converter = std::make_unique<TSampleRateConverter>(
        channelCount, TSampleRateConverter::kUnknownLength, sampleRate, nullptr,
        [stage](int64_t) { return stage->NextStep(); }, false);
    stage->accumulation.SetSize(channelCount, 4096, EBufferClear::All);
    stage->converted = TChannelBlock<double>(channelCount, JogBlockFrames(channelCount));
    // The converter answers only once its history is full; silence fills it here, off the reading thread, so that
    // the first block of an action already sounds.
    const TChannelBuffers<double> silence(channelCount, kConverterPriming, EBufferClear::All);
    EBlockMode mode = EBlockMode::Start;
    while (stage->converter->Process(silence.Channels(), kConverterPriming, stage->converted, mode) ==
           EBlockResult::CallAgain)
        mode = EBlockMode::Continue;
    stage->converted.frameCount = 0;
    return stage;
}

void FreeJogResamplingStage(TJogResamplingStage* stage)
{
    delete stage;
}

// Appends the new frames to those the converter left unread last time, converts the lot and keeps
// the new rest. A negative advance reverses the input in place, so the caller's buffer is changed.
// With no advance or no output frames it returns early with nothing produced, and the leftovers
// and the glide stay as they were.
void RunJogResampling(TJogResamplingStage* stage, TJogBlock& input, TJogBlock& output, qint32 advance,
                      qint32 outputFrames, qint32& produced)
{
    const qint32 frames = std::abs(advance);
    input.frames = frames;
    input.offset = 0;
    output.frames = 0;
    produced = 0;
    if (frames == 0 || outputFrames <= 0)
        return;
    const int channels = input.buffers.ChannelCount();
    if (advance < 0)
        for (int c = 0; c < channels; ++c)
            std::reverse(input.buffers[c], input.buffers[c] + frames);
    // The last target becomes the start of the new glide, so the speed does not jump where two
    // blocks meet.
    stage->previousRatio = stage->currentRatio;
    stage->currentRatio = double(outputFrames) / double(frames);
    stage->rampCount = 0;

    TChannelBuffers<double>& buffer = stage->accumulation;
    const qint32 needed = stage->bufferedFrames + frames;
    if (buffer.FrameCount() < needed)
        buffer.SetFrameCount(needed + 1000, true);
    for (int c = 0; c < channels; ++c)
        std::copy_n(input.buffers[c], frames, buffer[c] + stage->bufferedFrames);

    TChannelBlock<double>& converted = stage->converted;
    if (converted.Capacity() < outputFrames)
        converted.Resize(outputFrames);
    converted.frameCount = 0;
    converted.consumed = 0;
    int left = 0;
    std::array<const double*, 64> pointers{};
    // Taken only after the buffer may have grown, since growing can move the channels.
    for (int c = 0; c < channels; ++c)
        pointers[size_t(c)] = buffer[c];
    stage->converter->Process(pointers.data(), needed, converted, EBlockMode::Start, &left);
    left = std::clamp(left, 0, needed);
    // With 1500 frames in hand and 100 unread, frames 1400 to 1499 move to the front, where the
    // next block is appended. The target starts before the source, so a forward copy is right even
    // if they overlap.
    if (left > 0)
        for (int c = 0; c < channels; ++c)
            std::copy(buffer[c] + (needed - left), buffer[c] + needed, buffer[c]);
    stage->bufferedFrames = left;
    produced = std::min({converted.frameCount, outputFrames, output.buffers.FrameCount()});
    for (int c = 0; c < channels; ++c)
        std::copy_n(converted.buffers[c], produced, output.buffers[c]);
    output.frames = produced;
}

void InstallJogResamplingHooks()
{
    // Each hook is tested by itself: one that was set earlier stays, and the others get the
    // built-in function.
    if (!CreateJogResamplingStage)
        CreateJogResamplingStage = MakeJogResamplingStage;
    if (!DestroyJogResamplingStage)
        DestroyJogResamplingStage = FreeJogResamplingStage;
    if (!RunJogResamplingStage)
        RunJogResamplingStage = RunJogResampling;
}

// The jog object

TAbstractJogAndShuttle::TAbstractJogAndShuttle(TAudioObject& document) : m_document(&document)
{
    // Must come first, as the stage below is made through a hook.
    InstallJogResamplingHooks();
    const TSamplePattern& pattern = document.GetSamplePattern();
    m_channelCount = quint32(std::clamp(pattern.channels.count, 1, 64));
    m_sampleRate = pattern.sampleRate > 0 ? pattern.sampleRate : 44100;
    m_documentLength = document.GetLength();
    m_stage = CreateJogResamplingStage(int(m_channelCount), m_sampleRate);
    m_blockFrames = JogBlockFrames(int(m_channelCount));
    m_fadeFrames = RoundHalfAway(double(m_sampleRate) * 10 * 0.001);
    const int channels = int(m_channelCount);
    // Shuttle at 4 times normal speed reads four blocks of source for one block of output.
    m_input.buffers.SetSize(channels, 4 * m_blockFrames, EBufferClear::All);
    m_ring.SetSize(channels, m_blockFrames, EBufferClear::All);
    m_output.buffers.SetSize(channels, m_blockFrames, EBufferClear::All);
    m_tail.SetSize(channels, m_fadeFrames, EBufferClear::All);
    // No production is running yet, so a stop or shutdown before the first read() must not wait
    // for one.
    m_blockDone.Set();
}

TAbstractJogAndShuttle::~TAbstractJogAndShuttle()
{
    // Brings the reader out of its production before the stage it works on is freed.
    shutdown();
    if (DestroyJogResamplingStage)
        DestroyJogResamplingStage(m_stage);
    else
        FreeJogResamplingStage(m_stage);
}

void TAbstractJogAndShuttle::reset()
{
    const std::lock_guard lock(m_lock);
    m_heldSamples[0] = m_heldSamples[1] = 0;
    m_input.buffers.Zero();
    m_ring.Zero();
    // Read starts are never negative, so -1 matches none and the first shuttle block reads the
    // source even at position 0.
    m_lastReadStart = -1;
    m_shuttleSpeed = 0;
    m_advance = 0;
    m_produced = 0;
    // A new stage drops the unread frames and the glide of the previous action, which would
    // otherwise sound at the start of the next one.
    FreeJogResamplingStage(m_stage);
    m_stage = MakeJogResamplingStage(int(m_channelCount), m_sampleRate);
}

// The lock is given up before the wait because a reader in production needs it to finish. A caller
// that still holds Lock() here would deadlock with that reader.
void TAbstractJogAndShuttle::stopOutput()
{
    {
        const std::lock_guard lock(m_lock);
        outputState = -1;
    }
    m_active.Set(false);
    m_blockDone.Wait();
}

void TAbstractJogAndShuttle::shutdown()
{
    // Set before the event, so that a reader woken by m_active already finds the abort.
    m_abort.exchange(1);
    m_active.Set();
    m_blockDone.Wait();
}

qint32 TAbstractJogAndShuttle::read(double* const* destination, qint32 frames, TPlaybackControl* anchors)
{
    frames = std::clamp(frames, 0, m_blockFrames);
    // Tested before m_active, which stopOutput() switches off; otherwise the fade would never be
    // delivered.
    if (outputState < 0)
        return fadeOutBlock(destination, frames);
    if (!m_active.WaitFor(1))
        return kNoAction;
    if (m_abort.load())
        return kFailed;
    m_blockDone.Set(false);
    std::unique_lock lock(m_lock);
    for (;;) {
        const qint32 delivered = readRing(destination, frames);
        if (delivered > 0) {
            lock.unlock();
            m_blockDone.Set();
            afterRead(destination, delivered);
            return delivered;
        }
        if (jogMode)
            produceJog(anchors);
        else
            produceShuttle(anchors);
        if (ended) {
            lock.unlock();
            m_blockDone.Set();
            return kFailed;
        }
        const bool empty = m_ringFill == 0;
        // Opens a gap between production and delivery in which the main thread can take the lock
        // and write new values.
        lock.unlock();
        if (empty) {
            // Nothing this block: the queue asks again with its next one, and its commands get in between
            // instead of waiting for the target to move.
            m_blockDone.Set();
            return kNoAction;
        }
        lock.lock();
    }
}

// The oldest frame lies m_ringFill frames behind the write index: with a capacity of 2048, a write
// index of 100 and 300 frames filled, reading starts at 1848. The fill count also tells a full
// ring from an empty one, as both can have the same write index.
qint32 TAbstractJogAndShuttle::readRing(double* const* destination, qint32 frames)
{
    const qint32 capacity = m_ring.FrameCount();
    const qint32 count = std::min(frames, m_ringFill);
    qint32 index = (m_ringWrite - m_ringFill + capacity) % capacity;
    for (qint32 j = 0; j < count; ++j) {
        for (quint32 c = 0; c < m_channelCount; ++c)
            destination[c][j] = m_ring[int(c)][index];
        index = (index + 1) % capacity;
    }
    m_ringFill -= count;
    return count;
}

// Both producers empty the ring beforehand, so a block of at most the ring's capacity overwrites
// nothing unread.
void TAbstractJogAndShuttle::copyToRing(qint32 frames)
{
    const qint32 capacity = m_ring.FrameCount();
    for (qint32 j = 0; j < frames; ++j) {
        for (quint32 c = 0; c < m_channelCount; ++c)
            m_ring[int(c)][m_ringWrite] = m_output.buffers[int(c)][j];
        m_ringWrite = (m_ringWrite + 1) % capacity;
    }
    m_ringFill = std::min(m_ringFill + frames, capacity);
}

// Runs after the lock is released. If a stop came in meanwhile, outputState is left at -1, since
// counting it up to 0 would lose the fade-out. At 0 the block is faded in; later blocks leave
// their last frames as the tail for a fade-out.
void TAbstractJogAndShuttle::afterRead(double* const* destination, qint32 frames)
{
    if (outputState < 0)
        return;
    const qint32 m = std::min(frames, m_fadeFrames);
    if (outputState == 0) {
        if (m >= 2)
            for (quint32 c = 0; c < m_channelCount; ++c)
                for (qint32 j = 0; j < m; ++j)
                    destination[c][j] *= std::clamp(double(j) / double(m - 1), 0.0, 1.0);
    } else {
        for (quint32 c = 0; c < m_channelCount; ++c)
            std::copy_n(destination[c] + (frames - m), m, m_tail[int(c)]);
        m_tailLength = m;
    }
    ++outputState;
}

// Plays the stored tail in reverse, so that the output continues from the last sample heard
// without a jump, and fades it linearly to zero. The rest of the block is silence and the full
// count is returned. Setting outputState to 0 makes the next action fade in.
qint32 TAbstractJogAndShuttle::fadeOutBlock(double* const* destination, qint32 frames)
{
    const qint32 m = std::min(m_tailLength, frames);
    for (quint32 c = 0; c < m_channelCount; ++c) {
        double* tail = m_tail[int(c)];
        std::reverse(tail, tail + m);
        std::copy_n(tail, m, destination[c]);
        if (m >= 2)
            for (qint32 k = 0; k < m; ++k)
                destination[c][k] *= double(m - 1 - k) / double(m - 1);
        std::fill(destination[c] + m, destination[c] + frames, 0.0);
    }
    outputState = 0;
    return frames;
}

void TAbstractJogAndShuttle::seekStreamer(qint64 start)
{
    if (m_streamer)
        m_streamer->ReadMap().Locate(start, false, false);
}

// Takes the sign off the frame count and reads in pieces no larger than the streamer allows. Only
// a missing streamer or a failed read gives -1; a source that runs dry still returns the full
// count, so the result does not tell how many frames arrived.
qint32 TAbstractJogAndShuttle::readSource(qint32 frames)
{
    if (frames == 0)
        return 0;
    if (!m_streamer)
        return -1;
    qint32 remaining = std::abs(frames);
    qint32 offset = 0;
    std::array<double*, 64> channels{};
    for (quint32 c = 0; c < m_channelCount; ++c)
        channels[c] = m_input.buffers[int(c)];
    while (remaining > 0) {
        TStreamBlock block;
        block.channels = channels.data();
        block.offset = offset;
        block.frames = std::min(m_streamer->MaximumBlockFrames(), remaining);
        const int read = m_streamer->ReadBlock(block);
        if (read < 0)
            return -1;
        if (read == 0)
            break;
        offset += read;
        remaining -= read;
    }
    return std::abs(frames);
}

// Turns the key speed or the distance to the drag target into a number of source frames, at most
// one block, and always produces a full block for them. A target already reached leaves the ring
// empty, which read() reports as no action.
void TAbstractJogAndShuttle::produceJog(TPlaybackControl* anchors)
{
    const qint32 blockFrames = m_blockFrames;
    const qint64 positionBefore = position;
    const qint32 outputBefore = outputTotal;
    EmptyRing();
    qint32 steps = 0;
    bool backwards = false;
    if (keyDriven) {
        double v = keySpeed;
        const qint64 ms = qint64(double(visibleFrames) * 1000.0 / double(m_sampleRate));
        // With less than a second in view the speed shrinks in proportion: 500 ms visible halves
        // it.
        if (ms <= 999)
            v = v * double(ms) / 1000.0;
        // Averaging with the previous value softens starts and reversals: a key speed of 1 from
        // rest gives 0.5, 0.75, 0.875.
        smoothedKeySpeed = (v + smoothedKeySpeed) * 0.5;
        steps = qint32(std::floor(double(blockFrames) * std::abs(smoothedKeySpeed)));
        backwards = smoothedKeySpeed < 0;
    } else {
        const qint64 viewStart = dragPixels < 0 ? viewStartAtPress + dragFrames : viewStartAtPress - dragFrames;
        const qint64 target = visibleFrames / 2 + std::max<qint64>(viewStart, 0);
        const qint64 distance = target - position;
        if (distance == 0) {
            // A standstill is asked for again and again; only the first request at this output
            // frame adds an anchor.
            if (anchors && (anchors->AnchorCount() == 0 ||
                            anchors->AnchorAt(anchors->AnchorCount() - 1).deviceFrame != outputTotal))
                anchors->PushAnchor({outputTotal, position});
            return;
        }
        // Covers a third of the distance per block, so the motion slows towards the target: 3000
        // frames away gives 1000 steps, then 666.
        steps = qint32(std::min<qint64>(std::abs(distance) / 3, blockFrames));
        backwards = distance < 0;
    }
    steps = std::min(steps, blockFrames);
    m_advance = backwards ? -steps : steps;
    // Going back 1000 frames from position 5000 reads 4000 to 4999, which the stage then reverses.
    const qint64 readStart = backwards ? std::max<qint64>(0, position + m_advance) : position;
    m_produced = blockFrames;
    seekStreamer(readStart);
    // Too slow to convert: the last samples heard fade to zero over 10 ms along a quarter sine,
    // and silence follows. Clearing the held samples keeps the next slow block from repeating the
    // fade.
    if (steps <= 1) {
        qint32 faded = 0;
        if (m_heldSamples[0] != 0 || m_heldSamples[1] != 0) {
            faded = std::min(blockFrames, qint32(std::floor(double(m_sampleRate) * 0.01)));
            for (quint32 c = 0; c < m_channelCount; ++c)
                for (qint32 j = 0; j < faded; ++j)
                    m_ring[int(c)][j] = double(
                        float(m_heldSamples[c] * std::sin((double(j) / double(faded) + 1) * std::numbers::pi / 2)));
            m_heldSamples[0] = m_heldSamples[1] = 0;
        }
        for (quint32 c = 0; c < m_channelCount; ++c)
            std::fill(m_ring[int(c)] + faded, m_ring[int(c)] + blockFrames, 0.0);
        m_ringWrite = 0;
        m_ringFill = blockFrames;
    } else {
        if (readSource(steps) < 0) {
            ended = true;
            return;
        }
        m_speedFactor.exchange(float(m_advance) / float(blockFrames));
        RunJogResamplingStage(m_stage, m_input, m_output, m_advance, blockFrames, m_produced);
        copyToRing(m_produced);
        if (m_produced > 0)
            for (quint32 c = 0; c < m_channelCount; ++c)
                m_heldSamples[c] = m_output.buffers[int(c)][m_produced - 1];
    }
    closeProduction(anchors, positionBefore, outputBefore);
}

// Reads as many source frames as the speed asks for, forwards or backwards, and converts them to
// one block. An explicitSpeed of 0 means that the mouse sets the speed.
void TAbstractJogAndShuttle::produceShuttle(TPlaybackControl* anchors)
{
    const qint32 blockFrames = m_blockFrames;
    const qint64 positionBefore = position;
    const qint32 outputBefore = outputTotal;
    double speed = explicitSpeed;
    if (speed == 0) {
        const qint32 width = viewWidth;
        const qint32 centre = std::max(1, width / 2);
        const qint32 x = std::clamp(mouseX, 0, std::max(width, 0));
        // The tangent leaves fine control near the centre: in a view 800 wide, x = 600 gives t =
        // 0.5 and a speed of about 0.26, while the right edge gives 4. With an odd width t can
        // pass 1, hence the clamp below.
        const float t = float(x - centre) / float(centre);
        const float law = float(std::tan(1.5 * double(t)) / kTanOfOneAndAHalf);
        speed = 4.0 * double(std::clamp(law, -1.0f, 1.0f));
    }
    m_shuttleSpeed = speed;
    m_advance = qint32(double(blockFrames) * speed);
    qint64 readStart = m_advance < 0 ? std::max<qint64>(0, position + m_advance) : position;
    if (readStart >= m_documentLength)
        readStart = std::max<qint64>(0, m_documentLength - m_advance);
    // The source start has not moved, as at speed 0 or when held at the document's start, so the
    // block is silence as long as the last production. If that was empty, the ring stays empty
    // too.
    if (readStart == m_lastReadStart) {
        EmptyRing();
        for (quint32 c = 0; c < m_channelCount; ++c)
            std::fill_n(m_ring[int(c)], blockFrames, 0.0);
        m_ringWrite = m_produced % m_ring.FrameCount();
        m_ringFill = std::clamp(m_produced, 0, blockFrames);
    } else {
        seekStreamer(readStart);
        m_lastReadStart = readStart;
        if (readSource(std::abs(m_advance)) < 0) {
            ended = true;
            return;
        }
        m_speedFactor.exchange(float(m_advance) / float(blockFrames));
        EmptyRing();
        RunJogResamplingStage(m_stage, m_input, m_output, m_advance, blockFrames, m_produced);
        copyToRing(m_produced);
    }
    closeProduction(anchors, positionBefore, outputBefore);
}

// Ties the block's first output frame to the source position it began at, then advances both. The
// producers skip this when the source fails, so the position stays put.
void TAbstractJogAndShuttle::closeProduction(TPlaybackControl* anchors, qint64 positionBefore, qint32 outputBefore)
{
    if (anchors)
        anchors->PushAnchor({outputBefore, positionBefore});
    outputTotal += m_produced;
    if (m_produced > 0) {
        idleProductions = 0;
    } else if (++idleProductions >= 200) {
        m_active.Set(false);
    }
    position = std::max<qint64>(0, position + m_advance);
}
