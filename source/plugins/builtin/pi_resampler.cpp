/*
 * Converts the audio passing through a queue to another sample rate, or copies it unchanged when
 * no conversion is needed. The output rate is settled when the element is inserted, the converter
 * is built at prepare, and blocks are then pushed through it, with unread input carried over to
 * the next block. The converter is drained after the source pass and dropped when the run ends. A
 * parameter or bypass change never touches a running converter: it asks the queue for a
 * rearrangement, which leads back to insertion. A mutex guards the parameters and the converter
 * between these steps.
 */
#include "plugins/builtin/pi_resampler.h"

#include "audio_engine/ae_audio_queue_block.h"
#include "audio_engine/ae_audio_queue_interface.h"
#include "audio_engine/ae_builtin_keys.h"
#include "components/dsp/resampling/sample_rate_converter.h"
#include "components/dsp/resampling/vitreo_resampler.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>

namespace {

// Position is meaning here: code 100 is the first entry, 700 is 44100 and 1900 is 24000. Sorting
// the table or inserting into it would change what stored codes stand for.
constexpr std::array<qint32, 19> kLegacyRates{6000,   8000,   11025,  16000, 22050,  32000,  44100,
                                              48000,  64000,  88200,  96000, 128000, 176400, 192000,
                                              256000, 352800, 384000, 12000, 24000};

qint32 ConnectionsSampleRate()
{
    // TODO(audio_io): the sample rate of the audio connections, once they exist.
    return 44100;
}

/// "44 100 Hz": one decimal at most, digits grouped by three.
QByteArray RateText(double hertz)
{
    QByteArray digits = QByteArray::number(qint64(hertz));
    // Working from the right keeps the positions still to come valid: 1234567 gets a space at 4,
    // then at 1, and becomes "1 234 567".
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, ' ');
    const qint64 tenths = qint64(hertz * 10.0 + 0.5) % 10;
    if (tenths != 0)
        digits += "." + QByteArray::number(tenths);
    return digits + " Hz";
}

QString QualityText(qint32 quality)
{
    const char* const disambiguation = "Audio Process Quality";
    // Quality 2 and any value outside 0 to 3 share the default text.
    switch (quality) {
    case 3: return QCoreApplication::translate("Audio", "Best", disambiguation);
    case 1: return QCoreApplication::translate("Audio", "High", disambiguation);
    case 0: return QCoreApplication::translate("Audio", "Standard", disambiguation);
    default: return QCoreApplication::translate("Audio", "Very High", disambiguation);
    }
}

} // namespace

qint32 RateFromLegacyCode(qint32 value)
{
    // The table's rates all lie above 1900, so translating a value twice is harmless, and callers
    // do so freely. Zero passes through and means that no rate has been chosen.
    if (value >= 100 && value <= 1900 && value % 100 == 0)
        return kLegacyRates[size_t(value / 100 - 1)];
    return value;
}

// Parameter block

TResamplerOpcodes::TResamplerOpcodes() : TAbstractOpcodes(2), quality(TSampleRateConverter::DefaultQuality())
{
    SetKey(BuiltInKey(EBuiltInKey::Resampler));
}

TOpcodesReference* TResamplerOpcodes::Clone() const
{
    auto* copy = new TResamplerOpcodes(*this);
    copy->SetMode(SelectAll);
    return copy->Reference();
}

void TResamplerOpcodes::CopyValuesFrom(const TOpcodesReference* source)
{
    if (!source || !source->block)
        return;
    // Going through SetValue translates legacy codes and marks the copied parameters as changed.
    // Indices that are not active here are ignored, so a source with more parameters does no harm.
    for (qint32 i = 0; i < source->count; ++i)
        SetValue(i, source->block->GetValue(i));
}

QString TResamplerOpcodes::GetDisplayName(qint32 index) const
{
    if (index == OutSampleRate)
        return QStringLiteral("Output Sample Rate");
    if (index == Quality)
        return QStringLiteral("Quality");
    return {};
}

const char* TResamplerOpcodes::GetKeyName(qint32 index) const
{
    if (index == OutSampleRate)
        return "OutSampleRate";
    if (index == Quality)
        return "Quality";
    return nullptr;
}

void TResamplerOpcodes::GetParameterInfo(qint32 index, TParameterInfo* info) const
{
    if (!info || !IsParameterActive(index))
        return;
    if (index == OutSampleRate)
        *info = {EParameterType::IntegerWithText, 6000, 384000, 1000, "", 1, 0, 0};
    else
        *info = {EParameterType::IntegerWithText, 0, 3, 1, "", 1, 0, 0};
}

double TResamplerOpcodes::GetValue(qint32 index)
{
    if (!IsParameterActive(index))
        return 0.0;
    // Reading a value acknowledges it, which clears its changed mark.
    SetChanged(index, false);
    return index == OutSampleRate ? rate : quality;
}

void TResamplerOpcodes::SetValue(qint32 index, double value)
{
    if (!IsParameterActive(index))
        return;
    SetChanged(index, true);
    // A negative rate leaves the old one in place, while 0 is stored. Code 700 is stored as 44100,
    // so the field holds real rates after this.
    if (index == Quality)
        quality = RoundHalfAway(value);
    else if (value >= 0)
        rate = RateFromLegacyCode(RoundHalfAway(value));
}

void TResamplerOpcodes::GetData(qint32 index, void* buffer, qint32 count)
{
    if (!IsParameterActive(index) || !buffer || count <= 0)
        return;
    SetChanged(index, false);
    QByteArray text;
    if (index == OutSampleRate) {
        // With no rate chosen, the text shows the rate of the audio connections instead of "0 Hz".
        const qint32 r = RateFromLegacyCode(rate);
        text = RateText(r == 0 ? ConnectionsSampleRate() : r);
    } else {
        text = QualityText(quality).toUtf8();
    }
    // The count includes the terminator: "44 100 Hz" in a buffer of 5 bytes becomes "44 1".
    const int n = std::min(text.size(), count - 1);
    std::memcpy(buffer, text.constData(), size_t(n));
    static_cast<char*>(buffer)[n] = '\0';
}

QVector<std::pair<double, QString>> TResamplerOpcodes::GetValueList(qint32 index) const
{
    QVector<std::pair<double, QString>> list;
    if (index != OutSampleRate)
        return list;
    // TODO(shell): the user's list of sample rates ("SampleRateMenuEditor") once its editor exists.
    for (qint32 r : {22050, 44100, 48000, 88200, 96000, 176400, 192000})
        list.append({double(r), QString::fromUtf8(RateText(r))});
    return list;
}

// Element

TResamplerPlugin::TResamplerPlugin(IAudioQueue* ownerQueue, const TOpcodesReference* initial, quint64 serial)
    : TAbstractPlugin(BuiltInKey(EBuiltInKey::Resampler), ownerQueue, 0, -1, serial), m_opcodes(new TResamplerOpcodes)
{
    parameters = m_opcodes;
    // Without initial values the element starts from the shared defaults, which an earlier element
    // may have updated in its destructor.
    m_opcodes->CopyValuesFrom(initial ? initial : DefaultOpcodes().Reference());
}

TResamplerPlugin::~TResamplerPlugin()
{
    const auto flags = contextFlags();
    // Under the same flag condition as in effectiveRate, the settings of the element that goes
    // away become the defaults for later ones. This needs the parameter block, so it comes before
    // the delete.
    if (flags[0] != 0 && flags[2] == 0)
        for (qint32 i = 0; i < 2; ++i)
            DefaultOpcodes().SetValue(i, m_opcodes->GetValue(i));
    // The reference's link lives in the parameter block, which goes now.
    parameters = nullptr;
    reference.parameterLink = nullptr;
    delete m_opcodes;
}

TResamplerOpcodes& TResamplerPlugin::DefaultOpcodes()
{
    static TResamplerOpcodes defaults;
    return defaults;
}

TPluginReference* TResamplerPlugin::Create(IAudioQueue* queue, TOpcodesReference* initial, quint64 serial)
{
    return (new TResamplerPlugin(queue, initial, serial))->Reference();
}

TOpcodesReference* TResamplerPlugin::CreateOpcodes()
{
    return (new TResamplerOpcodes)->Reference();
}

std::array<quint8, 7> TResamplerPlugin::contextFlags() const
{
    // Without a queue the flags stay zero, so the conditions that need flag 0 set fail.
    std::array<quint8, 7> flags{};
    if (queue)
        queue->queueRequest(EAudioQueueRequest::GetContextFlags, flags.data());
    return flags;
}

// Returns 0 when the element should keep the incoming rate. Callers hold the parameter mutex,
// since the rate is read from the parameter block.
qint32 TResamplerPlugin::effectiveRate()
{
    qint32 r = RateFromLegacyCode(m_opcodes->rate);
    const auto flags = contextFlags();
    if (r == 0 && flags[0] != 0 && flags[2] == 0)
        r = ConnectionsSampleRate();
    return r;
}

void TResamplerPlugin::requestRearrangement()
{
    // The mark is set first so that it is already in place when the queue handles the request.
    reinsertRequested = true;
    if (queue)
        queue->queueRequest(EAudioQueueRequest::Rearrange);
}

qint32 TResamplerPlugin::ap_insertInQueue(qint32* sampleRate, qint32* channelCount, TSpeakerMap*)
{
    QMutexLocker lock(&m_parameterMutex);
    if (bypassed) {
        m_passThrough = true;
    } else {
        // A rate of 0 leaves the caller's value alone, so the elements that follow see the
        // incoming rate and this one passes audio through.
        const qint32 r = effectiveRate();
        if (r != 0)
            *sampleRate = r;
        m_passThrough = r == 0;
    }
    outputSampleRate = *sampleRate;
    inputChannels = outputChannels = *channelCount;
    return 0;
}

qint32 TResamplerPlugin::ap_prepareProcessing(TAudioQueueContext*)
{
    QMutexLocker lock(&m_parameterMutex);
    // A converter left from before that was built for other rates means the queue's layout no
    // longer fits. The mutex is released around the request because a rearrangement can call
    // ap_insertInQueue, which takes it too. A missing queue or a refused request fails the
    // prepare.
    if (!m_passThrough && m_resampler &&
        (m_resampler->inputRate() != inputSampleRate || m_resampler->outputRate() != outputSampleRate)) {
        m_resampler.reset();
        lock.unlock();
        reinsertRequested = true;
        if (!queue || queue->queueRequest(EAudioQueueRequest::Rearrange) == 0)
            return 1002;
        lock.relock();
    }
    // Each run starts without the converter history or unread frames of the previous one.
    m_resampler.reset();
    m_pendingFrames = 0;
    m_consumedFrames = 0;
    // Leaving the converter null here makes ap_process copy its input.
    if (m_passThrough || inputSampleRate == outputSampleRate)
        return 0;
    auto resampler =
        std::make_unique<TVitreoResampler2>(inputChannels, inputSampleRate, outputSampleRate, m_opcodes->quality);
    // The member is assigned only after creation succeeds, so a failure leaves no half-built
    // converter behind.
    if (!resampler->create())
        return 1002;
    m_resampler = std::move(resampler);
    // At least one frame keeps the buffers from being empty. Storage is allocated here, and only
    // when the channel count differs or the capacity is too small.
    const qint32 frames = std::max(maxBlockFrames, 1);
    for (TChannelBuffers<double>* buffer : {&m_input, &m_output}) {
        if (buffer->ChannelCount() != inputChannels || buffer->Capacity() < frames)
            buffer->SetSize(inputChannels, frames, EBufferClear::All);
        else
            buffer->SetFrameCount(frames, true);
    }
    return 0;
}

qint32 TResamplerPlugin::ap_process(TAudioQueueBlock* block)
{
    QMutexLocker lock(&m_parameterMutex);
    const qint32 n = block->frames;
    double* const* in = block->inputBuffers;
    // Without separate output buffers the element works in place; the copy below then skips
    // channels whose two pointers are equal.
    double* const* out = block->outputBuffers ? block->outputBuffers : block->inputBuffers;
    if (!converts() || !m_resampler) {
        for (qint32 c = 0; c < inputChannels; ++c)
            if (out[c] != in[c])
                std::memcpy(out[c], in[c], sizeof(double) * size_t(n));
        return n;
    }
    if (m_pendingFrames + n > m_input.FrameCount())
        m_input.SetFrameCount(m_pendingFrames + n, true);
    const qint32 taken = std::min(m_input.FrameCount() - m_pendingFrames, n);
    // New frames go behind those the converter left unread in the previous block.
    for (qint32 c = 0; c < inputChannels; ++c)
        std::memcpy(m_input[c] + m_pendingFrames, in[c], sizeof(double) * size_t(taken));
    m_pendingFrames += taken;
    qint32 produced = 0;
    // The counts carry the available frames and room in, and the frames used and written out. When
    // doubling the rate with 512 frames in and room for 512, one turn uses about 256, so a second
    // turn is needed for the rest.
    while (m_pendingFrames != 0) {
        int inCount = m_pendingFrames;
        int outCount = m_output.FrameCount();
        m_resampler->process(m_input.Channels(), m_output.Channels(), &inCount, &outCount);
        m_consumedFrames += inCount;
        if (m_consumedFrames > 0) {
            const qint32 rest = m_pendingFrames - m_consumedFrames;
            // Unread frames move to the front, where the next turn or block expects them. The
            // ranges can overlap, hence memmove.
            for (qint32 c = 0; c < inputChannels; ++c)
                std::memmove(m_input[c], m_input[c] + m_consumedFrames, sizeof(double) * size_t(rest));
            m_pendingFrames = rest;
            m_consumedFrames = 0;
        }
        const qint32 total = produced + outCount;
        // The block's storage does not grow on the queue thread; a block that would have to ends the run.
        if (total > block->frameCapacity)
            return -1009;
        for (qint32 c = 0; c < inputChannels; ++c)
            std::memcpy(out[c] + produced, m_output[c], sizeof(double) * size_t(outCount));
        produced = total;
        // No progress means the converter needs more input. The remaining frames wait for the next
        // block; without this exit the loop would not end.
        if (inCount == 0 && outCount == 0)
            break;
    }
    // The count can differ from the input's and can be 0 while the converter is still filling.
    block->frames = produced;
    return produced;
}

qint32 TResamplerPlugin::ap_finalizeSourcePass()
{
    QMutexLocker lock(&m_parameterMutex);
    if (!converts() || !m_resampler)
        return 0;
    int count = m_output.FrameCount();
    m_resampler->flush(m_output.Channels(), &count);
    while (count != 0) {
        // TODO(audio_engine): hand the drained frames downstream when the run accepts tail audio.
        count = m_output.FrameCount();
        // The count must be reset to the buffer's size before each flush, because the call
        // overwrites it with the number of frames written. Zero ends the drain.
        m_resampler->flush(m_output.Channels(), &count);
    }
    return 0;
}

qint32 TResamplerPlugin::ap_afterProcessing(bool, bool)
{
    QMutexLocker lock(&m_parameterMutex);
    if (converts())
        m_resampler.reset();
    return 0;
}

qint32 TResamplerPlugin::ap_removedFromQueue()
{
    m_resampler.reset();
    return 0;
}

void TResamplerPlugin::ap_setParameter(TOpcodesReference* reference)
{
    if (!reference || !reference->block)
        return;
    {
        QMutexLocker lock(&m_parameterMutex);
        // The caller may have edited the element's own block in place, in which case there is
        // nothing to copy.
        if (reference->block != m_opcodes)
            m_opcodes->CopyValuesFrom(reference);
        const qint32 r = effectiveRate();
        // A live converter is compared by rate and quality, since both are fixed when it is built.
        // Without one only the rate matters: a new quality is picked up at the next prepare.
        if (m_resampler) {
            if (r == m_resampler->outputRate() && m_opcodes->quality == m_resampler->quality())
                return;
        } else if (r == outputSampleRate) {
            return;
        }
    }
    // Reached after the mutex is released, because the rearrangement can lead back into methods
    // that lock it.
    requestRearrangement();
}

void TResamplerPlugin::ap_getParameter(TOpcodesReference* reference)
{
    if (!reference || !reference->block)
        return;
    QMutexLocker lock(&m_parameterMutex);
    reference->block->CopyValuesFrom(m_opcodes->Reference());
}

double TResamplerPlugin::ap_getTimeRatio()
{
    // Input frames per output frame: 88200 to 44100 gives 2.0. Before insertion has set an output
    // rate, the ratio is 1.0.
    return outputSampleRate == 0 ? 1.0 : double(inputSampleRate) / double(outputSampleRate);
}

void TResamplerPlugin::ap_bypassChanged(bool)
{
    // Bypassing changes the rate that later elements receive, so the queue has to run insertion
    // again.
    requestRearrangement();
}
