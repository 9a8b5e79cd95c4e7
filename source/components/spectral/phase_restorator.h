#pragma once

#include "components/spectral/stft.h"

#include <cstdint>

namespace Quillmark::Spectral {

/// Makes phases consistent with magnitudes by one resynthesis and re-analysis; repeated, this is the iterative
/// reconstruction of phases. The magnitudes stay as they are.
class PhaseRestorator : public BaseDynamicTool {
public:
    void setNumberOfFrames(uint32_t value) { numberOfFrames = value; }
    void setWindowLength(uint32_t value) { windowLength = value; }
    void setHop(uint32_t value) { hop = value; }
    void setAnalysisWindowType(int32_t value) { analysisWindowType = value; }
    void setSynthesisWindowType(int32_t value) { synthesisWindowType = value; }
    void setMultiThread(const MultiThreadFactory& factory, int tasks);

    bool create() override;
    bool destroy() override;
    void reset() override {}

    /// Replaces the phases. The matrices have at most numberOfFrames columns and windowLength / 2 + 1 rows.
    void restore(SmallColumnMatrix* magnitudes, SmallColumnMatrix* phases);

    STFTMT stft;
    ISTFTMT istft;
    AlignedBuffer<float> signal;
    uint32_t numberOfFrames = 192;
    uint32_t windowLength = 1024;
    uint32_t hop = 256;
    int32_t analysisWindowType = StftWindow::Hann;
    int32_t synthesisWindowType = StftWindow::Hamming;
};

} // namespace Quillmark::Spectral
