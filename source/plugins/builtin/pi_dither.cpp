/*
 * Rounds samples to a chosen bit depth, optionally adding noise first and feeding earlier rounding
 * errors back through a filter. TDitherOpcodes stores the settings as whole numbers and supplies
 * their texts; TDitherPlugin takes selected settings from such a block, derives the step size and
 * filter, and picks one sample routine for them. ap_insertInQueue sizes the per-channel state and
 * applies the stored settings, so it comes before processing. Setting changes and ap_process share
 * one mutex, which keeps the routine, the filter and the error state consistent within a block.
 */
#include "plugins/builtin/pi_dither.h"

#include "audio_engine/ae_audio_queue_block.h"
#include "audio_engine/ae_builtin_keys.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using TRow = std::array<float, TDitherPlugin::kMaxTaps>;

// [rate][group][order]: rates 44100 and 48000; group A for noise kinds 0 and 1, B for kind 2.
constexpr TRow kCoefficients[2][2][4] = {
    {{{},
      {1.2528f, -0.8211f, 0.1760f},
      {1.9136f, -2.5283f, 2.5195f, -2.2295f, 1.2446f, -0.4687f},
      {2.4211f, -4.0024f, 5.2551f, -5.9819f, 5.4044f, -4.1508f, 2.6374f, -1.3082f, 0.3407f}},
     {{},
      {1.0100f, -0.7302f, 0.2632f},
      {1.6257f, -2.1759f, 2.1452f, -1.9271f, 1.0196f, -0.4624f},
      {2.1358f, -3.4788f, 4.4913f, -5.1063f, 4.5317f, -3.5278f, 2.2392f, -1.1347f, 0.2985f}}},
    {{{},
      {1.4362f, -1.0266f, 0.2925f},
      {2.3180f, -3.3807f, 3.5501f, -2.9510f, 1.5923f, -0.5314f},
      {3.0461f, -5.7708f, 8.2489f, -9.5762f, 8.8589f, -6.6884f, 4.0060f, -1.7576f, 0.4095f}},
     {{},
      {1.2218f, -0.9395f, 0.3727f},
      {2.0592f, -2.9902f, 3.1177f, -2.6081f, 1.3909f, -0.5345f},
      {2.7930f, -5.1747f, 7.2879f, -8.4040f, 7.7160f, -5.8583f, 3.5197f, -1.5692f, 0.3767f}}},
};

// Depths are rounded up to the next listed one, so 13 reads as 16 bits. The limits must stay the
// same as in ShownBitDepth, or the text and the depth stored with it would differ.
const char* ValueText(qint32 index, qint32 value)
{
    switch (index) {
    case TDitherOpcodes::BitDepth:
        if (value <= 8)
            return " 8 Bits ";
        if (value <= 12)
            return "12 Bits ";
        if (value <= 16)
            return "16 Bits ";
        if (value <= 20)
            return "20 Bits ";
        return "24 Bits ";
    case TDitherOpcodes::DitherNoise:
    case TDitherOpcodes::NoiseShaping:
        if (value <= 0)
            return "  OFF  ";
        if (value == 1)
            return " Type 1 ";
        // Dither noise ends at type 2, so a larger value such as 3 still reads as type 2 there,
        // while for noise shaping it reads as type 3.
        if (value == 2 || index == TDitherOpcodes::DitherNoise)
            return " Type 2 ";
        return " Type 3 ";
    default: return value <= 0 ? "  OFF  " : " ON ";
    }
}

qint32 ShownBitDepth(qint32 value)
{
    if (value <= 8)
        return 8;
    if (value <= 12)
        return 12;
    if (value <= 16)
        return 16;
    if (value <= 20)
        return 20;
    return 24;
}

} // namespace

// Parameter block

TDitherOpcodes::TDitherOpcodes() : TAbstractOpcodes(4)
{
    SetKey(BuiltInKey(EBuiltInKey::DitherNoiseShaping));
}

// The mode is set after the copy, so the clone carries SelectAll whatever selection this block
// had.
TOpcodesReference* TDitherOpcodes::Clone() const
{
    auto* copy = new TDitherOpcodes(*this);
    copy->SetMode(SelectAll);
    return copy->Reference();
}

// Goes through GetValue and SetValue, so a source of another type can be read too; indices this
// block does not have are ignored by SetValue.
void TDitherOpcodes::CopyValuesFrom(const TOpcodesReference* source)
{
    if (!source || !source->block)
        return;
    for (qint32 i = 0; i < source->count; ++i)
        SetValue(i, source->block->GetValue(i));
    if (const auto* other = dynamic_cast<const TDitherOpcodes*>(source->block))
        reserved = other->reserved;
}

QString TDitherOpcodes::GetDisplayName(qint32 index) const
{
    switch (index) {
    case BitDepth: return QCoreApplication::translate("Audio", "Bit Depth");
    case DitherNoise: return QCoreApplication::translate("Audio", "Dither Noise");
    case NoiseShaping: return QCoreApplication::translate("Audio", "Noise Shaping");
    case Active: return QCoreApplication::translate("Audio", "Active");
    default: return {};
    }
}

const char* TDitherOpcodes::GetKeyName(qint32 index) const
{
    static const char* const kKeys[] = {"bits", "type", "shape", "active"};
    return IsParameterActive(index) ? kKeys[index] : nullptr;
}

void TDitherOpcodes::GetParameterInfo(qint32 index, TParameterInfo* info) const
{
    if (!info || !IsParameterActive(index))
        return;
    // One row per parameter in the order of EParameter, so the index picks the row. The bit depth
    // runs from 8 to 24 in steps of 4, matching the depths that ValueText can show.
    static const double kRanges[4][3] = {{8, 24, 4}, {0, 2, 1}, {0, 3, 1}, {0, 1, 1}};
    *info = {EParameterType::IntegerWithText, kRanges[index][0], kRanges[index][1], kRanges[index][2], "", 0, 0, 0};
    info->flag2 = index == Active ? 1 : 0;
}

double TDitherOpcodes::GetValue(qint32 index)
{
    if (!IsParameterActive(index))
        return 0.0;
    // Reading a value withdraws its changed mark, so a read is not free of side effects.
    SetChanged(index, false);
    return double(float(values[size_t(index)]));
}

void TDitherOpcodes::SetValue(qint32 index, double value)
{
    if (!IsParameterActive(index))
        return;
    // Fractions are cut off towards zero, so 15.9 becomes 15. The range is not checked here; the
    // element clamps the noise and shaping values when it takes them.
    values[size_t(index)] = qint32(std::trunc(value));
    SetChanged(index, true);
}

void TDitherOpcodes::SetData(qint32 index, const void*, qint32)
{
    SetChanged(index, true);
}

void TDitherOpcodes::GetData(qint32 index, void* buffer, qint32 count)
{
    if (!IsParameterActive(index) || !buffer || count <= 0)
        return;
    SetChanged(index, false);
    const char* text = ValueText(index, values[size_t(index)]);
    if (index == BitDepth)
        values[0] = ShownBitDepth(values[0]);
    // The count is at least 1 here, so the subtraction cannot wrap. The last byte is reserved for
    // the terminator: a count of 4 gives the first three characters.
    const size_t n = std::min(std::strlen(text), size_t(count) - 1);
    std::memcpy(buffer, text, n);
    static_cast<char*>(buffer)[n] = '\0';
}

qint32 TDitherOpcodes::GetDataSize(qint32, qint32* count, qint32* size)
{
    if (count)
        *count = 0;
    if (size)
        *size = 0;
    return 0;
}

// Element

TDitherPlugin::TDitherPlugin(IAudioQueue* ownerQueue, const TOpcodesReference* initial, quint64 serial)
    : TAbstractPlugin(BuiltInKey(EBuiltInKey::DitherNoiseShaping), ownerQueue, 0, -1, serial),
      m_opcodes(new TDitherOpcodes)
{
    parameters = m_opcodes;
    // Fills just the parameter block. The step, filter and routine derived from it are set when
    // ap_insertInQueue applies the block.
    if (initial)
        m_opcodes->CopyValuesFrom(initial);
}

TDitherPlugin::~TDitherPlugin()
{
    // The reference's link lives in the parameter block, which goes now.
    parameters = nullptr;
    reference.parameterLink = nullptr;
    delete m_opcodes;
}

TPluginReference* TDitherPlugin::Create(IAudioQueue* queue, TOpcodesReference* initial, quint64 serial)
{
    return (new TDitherPlugin(queue, initial, serial))->Reference();
}

TOpcodesReference* TDitherPlugin::CreateOpcodes()
{
    return (new TDitherOpcodes)->Reference();
}

const std::array<float, TDitherPlugin::kMaxTaps>& TDitherPlugin::ShapingCoefficients(int rateIndex, int group,
                                                                                     int order)
{
    return kCoefficients[std::clamp(rateIndex, 0, 1)][std::clamp(group, 0, 1)][std::clamp(order, 0, 3)];
}

qint32 TDitherPlugin::ap_insertInQueue(qint32* sampleRate, qint32* channelCount, TSpeakerMap*)
{
    outputSampleRate = *sampleRate;
    inputChannels = outputChannels = *channelCount;
    {
        QMutexLocker lock(&m_parameterMutex);
        const size_t channels = size_t(std::max(*channelCount, 0));
        m_lastUniform.assign(channels, 0.0);
        m_lastError.assign(channels, 0.0);
        m_errorHistory.assign(channels, {});
        m_coefficients.fill(0.0);
        m_tapCount = kMaxTaps;
        // Any other rate has no filter and turns shaping off, while plain requantizing and dither
        // go on working.
        m_rateIndex = *sampleRate == 44100 ? 0 : *sampleRate == 48000 ? 1 : -1;
    }
    m_opcodes->SetMode(SelectAll);
    // Called after the lock above has been released: ap_setParameter takes the same mutex, which
    // is not recursive, and would deadlock otherwise.
    ap_setParameter(m_opcodes->Reference());
    return 0;
}

// Expects the caller to hold the parameter mutex. It leaves the error history alone; callers that
// need a fresh filter clear that themselves.
void TDitherPlugin::clearErrorState()
{
    std::fill(m_lastUniform.begin(), m_lastUniform.end(), 0.0);
    std::fill(m_lastError.begin(), m_lastError.end(), 0.0);
}

qint32 TDitherPlugin::ap_prepareProcessing(TAudioQueueContext*)
{
    QMutexLocker lock(&m_parameterMutex);
    for (auto& history : m_errorHistory)
        history.fill(0.0);
    clearErrorState();
    return 0;
}

qint32 TDitherPlugin::ap_removedFromQueue()
{
    QMutexLocker lock(&m_parameterMutex);
    m_lastUniform = {};
    m_lastError = {};
    m_errorHistory = {};
    return 0;
}

void TDitherPlugin::ap_setParameter(TOpcodesReference* reference)
{
    if (!reference || !reference->block)
        return;
    TAbstractOpcodes* block = reference->block;
    // The count is tested first, so a shorter block is not asked about parameters it lacks.
    auto selected = [&](qint32 index) { return reference->count > index && block->IsSelected(index); };
    auto take = [&](qint32 index) {
        const qint32 value = qint32(std::trunc(block->GetValue(index)));
        m_opcodes->SetValue(index, value);
        return value;
    };
    QMutexLocker lock(&m_parameterMutex);
    // Must come before the noise shaping, whose filter group depends on the noise kind.
    if (selected(TDitherOpcodes::DitherNoise))
        m_noiseKind = std::clamp(take(TDitherOpcodes::DitherNoise), 0, 2);
    if (selected(TDitherOpcodes::BitDepth)) {
        m_bitDepth = take(TDitherOpcodes::BitDepth);
        if (m_bitDepth != 0) {
            // Full scale is 1.0 with one bit for the sign: 16 bits give a step of 1/32768 and an
            // inverse of 32768. A depth of 0 keeps the previous step.
            m_step = 1.0 / std::ldexp(1.0, m_bitDepth - 1);
            m_invStep = 1.0 / m_step;
        }
    }
    if (selected(TDitherOpcodes::NoiseShaping)) {
        m_shapingOrder = std::clamp(take(TDitherOpcodes::NoiseShaping), 0, 3);
        m_shapingActive = m_shapingOrder != 0 && m_rateIndex >= 0;
        if (m_shapingActive) {
            const auto& row = ShapingCoefficients(m_rateIndex, m_noiseKind == 2 ? 1 : 0, m_shapingOrder);
            std::copy(row.begin(), row.end(), m_coefficients.begin());
            for (auto& history : m_errorHistory)
                history.fill(0.0);
            // Orders 1, 2 and 3 use 3, 6 and 9 taps, the number of coefficients given in their
            // table rows.
            m_tapCount = 3 * m_shapingOrder;
        }
    }
    if (selected(TDitherOpcodes::Active))
        m_active = take(TDitherOpcodes::Active);
    chooseRoutine();
    clearErrorState();
}

// Reports what the element works with, so noise and shaping come back clamped even if a larger
// value was set.
void TDitherPlugin::ap_getParameter(TOpcodesReference* reference)
{
    if (!reference || !reference->block)
        return;
    TAbstractOpcodes* block = reference->block;
    QMutexLocker lock(&m_parameterMutex);
    const std::pair<qint32, qint32> values[] = {{TDitherOpcodes::DitherNoise, m_noiseKind},
                                                {TDitherOpcodes::BitDepth, m_bitDepth},
                                                {TDitherOpcodes::NoiseShaping, m_shapingOrder},
                                                {TDitherOpcodes::Active, m_active}};
    for (const auto& [index, value] : values)
        if (block->IsSelectedForReadBack(index))
            block->SetValue(index, value);
}

// Must run after every change to the noise kind, shaping or active state. Choosing here keeps
// these tests out of the sample loops.
void TDitherPlugin::chooseRoutine()
{
    if (m_active == 0) {
        m_routine = &TDitherPlugin::passThrough;
        return;
    }
    static constexpr TRoutine kPlain[3] = {&TDitherPlugin::plain<0>, &TDitherPlugin::plain<1>,
                                           &TDitherPlugin::plain<2>};
    static constexpr TRoutine kShaped[3] = {&TDitherPlugin::shaped<0>, &TDitherPlugin::shaped<1>,
                                            &TDitherPlugin::shaped<2>};
    m_routine = (m_shapingActive ? kShaped : kPlain)[std::clamp(m_noiseKind, 0, 2)];
}

qint32 TDitherPlugin::ap_process(TAudioQueueBlock* block)
{
    const qint32 frames = block->frames;
    if (bypassed)
        return frames;
    double* const* channels = block->outputBuffers ? block->outputBuffers : block->inputBuffers;
    // Copies first, because the routines work in place on the output.
    if (block->outputBuffers)
        for (qint32 c = 0; c < inputChannels; ++c)
            if (block->outputBuffers[c] != block->inputBuffers[c])
                std::memcpy(block->outputBuffers[c], block->inputBuffers[c], sizeof(double) * size_t(frames));
    QMutexLocker lock(&m_parameterMutex);
    processChannels(channels, inputChannels, frames);
    return frames;
}

void TDitherPlugin::processChannels(double* const* channels, qint32 channelCount, qint32 frames)
{
    // Channels without error state are left as they are; after ap_removedFromQueue there is no
    // state, so none is processed.
    const qint32 count = std::min<qint32>(channelCount, qint32(m_lastError.size()));
    for (qint32 c = 0; c < count; ++c)
        (this->*m_routine)(channels[c], c, frames);
}

double TDitherPlugin::requantize(double steps) const
{
    const qint32 n = qint32(steps > 0 ? std::trunc(steps + 0.5) : std::trunc(steps - 0.5));
    return double(float(n * m_step));
}

// The unsigned product wraps at 2^32. State and multiplier are both odd, so the state stays odd
// and cannot get stuck at zero. The result lies between -0.5 and 0.5, and all channels draw from
// the same sequence.
double TDitherPlugin::drawUniform()
{
    m_generatorState *= m_generatorMultiplier;
    return m_generatorState * m_uniformScale - 0.5;
}

// Returned in sample units, since callers scale the sum to steps afterwards. Kind 1 adds two draws
// and spans one step either way. Kind 2 subtracts the channel's previous draw, which weakens low
// frequencies, and spans two steps: draws of -0.1 and then 0.3 give 0.8 of a step.
template <int NoiseKind>
double TDitherPlugin::noise(qint32 channel)
{
    if constexpr (NoiseKind == 1) {
        const double u1 = drawUniform();
        const double u2 = drawUniform();
        return (u1 + u2) * m_step;
    } else if constexpr (NoiseKind == 2) {
        const double u = drawUniform();
        const double result = 2.0 * (u - m_lastUniform[size_t(channel)]) * m_step;
        m_lastUniform[size_t(channel)] = u;
        return result;
    } else {
        return 0.0;
    }
}

template <int NoiseKind>
void TDitherPlugin::plain(double* samples, qint32 channel, qint32 frames)
{
    if (NoiseKind == 0 && m_bitDepth == 24)
        return;
    for (qint32 j = 0; j < frames; ++j)
        samples[j] = requantize((samples[j] + noise<NoiseKind>(channel)) * m_invStep);
}

// Subtracts the filtered earlier errors before rounding, then records the new error, noise
// included. With order 1, kind 0 at 44.1 kHz, a last error of 0.5 steps and an otherwise empty
// history, the feedback is 0.6264 steps: a sample of 10 steps becomes 9.3736, is rounded to 9 and
// leaves an error of -0.3736.
template <int NoiseKind>
void TDitherPlugin::shaped(double* samples, qint32 channel, qint32 frames)
{
    std::array<double, kMaxTaps>& history = m_errorHistory[size_t(channel)];
    // A reference into the channel's state, so the last error carries over into the next block and
    // the shaping does not restart at block edges.
    double& lastError = m_lastError[size_t(channel)];
    const qint32 taps = std::clamp(m_tapCount, 0, kMaxTaps);
    for (qint32 j = 0; j < frames; ++j) {
        for (qint32 k = taps - 1; k > 0; --k)
            history[size_t(k)] = history[size_t(k - 1)];
        if (taps > 0)
            history[0] = lastError;
        double feedback = 0.0;
        for (qint32 k = 0; k < taps; ++k)
            feedback += m_coefficients[size_t(k)] * history[size_t(k)];
        const double v = samples[j] - feedback;
        const double y = requantize((v + noise<NoiseKind>(channel)) * m_invStep);
        samples[j] = y;
        lastError = y - v;
    }
}
