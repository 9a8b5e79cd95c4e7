#pragma once

namespace Quillmark::DSP {

/// While it lives, the calling thread treats denormal numbers as zero. A recursive filter that rings out into silence
/// is many times slower without it. The real-time thread may use it.
class ScopedDenormalsAreZero {
public:
    ScopedDenormalsAreZero();
    ~ScopedDenormalsAreZero();
    ScopedDenormalsAreZero(const ScopedDenormalsAreZero&) = delete;
    ScopedDenormalsAreZero& operator=(const ScopedDenormalsAreZero&) = delete;

private:
    [[maybe_unused]] unsigned m_previousMode = 0;
};

} // namespace Quillmark::DSP
