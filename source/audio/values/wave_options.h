#pragma once

#include "base/core/ref_counted.h"

#include <cstdint>

/// The options of some editor, as the buttons that several editors share receive them.
class IOptions {
public:
    virtual ~IOptions() = default;
};

namespace Wave {

enum class EEditCursorMode : int8_t {
    SelectedChannels = 0,
    AllChannels = 1, ///< The cursor and every edit cover all channels of the file.
};

/// The options that all wave documents and editors share. A published one never changes.
struct TOptions final : IOptions, TRefCounted<TAtomicReferenceCounter> {
    EEditCursorMode waveEditCursorMode = EEditCursorMode::SelectedChannels;
    /// Playback plays only the channels that carry the cursor.
    bool playFocusedChannels = false;
};

/// Any thread but the real-time one.
TRef<const TOptions> Options();

/// Both publish a new record; whoever holds the old one keeps its values.
void SetEditCursorMode(EEditCursorMode mode);
void SetPlayFocusedChannels(bool on);

} // namespace Wave
