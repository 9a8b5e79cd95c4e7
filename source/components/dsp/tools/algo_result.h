#pragma once

namespace Quillmark::DSP {

/// How an algorithm answers a request to configure itself.
enum EAlgoResult { kAlgoOk = 0, kAlgoRefused = 1, kAlgoNotSupported = 3 };

} // namespace Quillmark::DSP
