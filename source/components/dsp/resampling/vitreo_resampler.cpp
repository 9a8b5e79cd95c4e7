/*
 * Adapts the soxr library to the resampler interface. create() builds the converter and has to
 * succeed before audio can go through, as without one process() only reports zero frames. flush()
 * is process() with a null input, which tells the library that the stream has ended.
 */
#include "components/dsp/resampling/vitreo_resampler.h"

#include <soxr.h>

#include <algorithm>
#include <cstddef>

namespace {

soxr_quality_spec_t QualitySpecification(int quality)
{
    static constexpr struct {
        unsigned long recipe;
        double passBandEnd;
    } kQualities[] = {
        {SOXR_LQ, 0.9},
        {SOXR_MQ, 0.915},
        {SOXR_VHQ | SOXR_STEEP_FILTER, 0.98},
        {SOXR_VHQ | SOXR_STEEP_FILTER, 0.985},
    };
    // A quality outside the table gets row 1.
    const auto& row = kQualities[quality >= 0 && quality <= TVitreoResampler2::kBestQuality ? quality : 1];
    soxr_quality_spec_t specification = soxr_quality_spec(row.recipe, 0);
    specification.passband_end = row.passBandEnd;
    return specification;
}

} // namespace

TVitreoResampler2::TVitreoResampler2(int channels, int inputRate, int outputRate, int quality)
    : m_inputRate(inputRate), m_outputRate(outputRate), m_channelCount(channels), m_quality(quality),
      m_converter(nullptr, soxr_delete)
{
}

bool TVitreoResampler2::create()
{
    // The library would take a zero as "to be given later" and report success.
    if (m_channelCount <= 0 || m_inputRate <= 0 || m_outputRate <= 0)
        return false;

    // Split layout: one array of doubles for each channel, on both sides.
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT64_S, SOXR_FLOAT64_S);
    const soxr_quality_spec_t quality = QualitySpecification(m_quality);
    const soxr_runtime_spec_t callingThreadOnly = soxr_runtime_spec(1);
    soxr_error_t error = nullptr;
    m_converter.reset(
        soxr_create(m_inputRate, m_outputRate, m_channelCount, &error, &io, &quality, &callingThreadOnly));
    return !error;
}

int TVitreoResampler2::flush(double* const* out, int* outFrames)
{
    return process(nullptr, out, nullptr, outFrames);
}

int TVitreoResampler2::process(const double* const* in, double* const* out, int* inFrames, int* outFrames)
{
    size_t taken = 0;
    size_t produced = 0;
    if (m_converter && out) {
        // Widening keeps the complement that marks the last input, which the library understands too.
        const size_t offered = std::ptrdiff_t(inFrames ? *inFrames : 0);
        // An offer of ~480 is -481 as an int and becomes ~480 as a size_t. A negative room counts
        // as 0. The cast is needed because soxr takes the output as void*.
        soxr_process(m_converter.get(), in, offered, &taken, const_cast<double**>(out), std::max(*outFrames, 0),
                     &produced);
    }
    // This can be less than was offered when the output fills up, so the caller has to offer the
    // rest again.
    if (inFrames)
        *inFrames = int(taken);
    *outFrames = int(produced);
    return int(taken);
}
