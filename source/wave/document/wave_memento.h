#pragma once

#include "qtx/documents/doc_memento.h"

#include <cstdint>

/// What a wave stores of its editing state for reopening: selection, channels and cursor. Shared through
/// std::shared_ptr. Main thread.
class TWaveMemento final : public TDocMemento {
public:
    int64_t selectionStart = 0;
    int64_t selectionEnd = -1;
    uint64_t channels = 0;
    int64_t cursor = 0;
    // TODO(wave): the first view's own memento and the view-state records, once the wave views exist.
    // TODO(processing): the wave's own plug-in chain preset, once documents keep one.
};
