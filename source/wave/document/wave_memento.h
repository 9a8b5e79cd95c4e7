#pragma once

#include "audio/values/cow_ptr.h"
#include "qtx/documents/doc_memento.h"

#include <QVector>

#include <cstdint>

struct TWaveViewSnapshot;

/// What a wave stores of its editing state for reopening: selection, channels and cursor, and the state of its first
/// window. Shared through std::shared_ptr. Main thread.
class TWaveMemento final : public TDocMemento {
public:
    /// Empty, with an empty view memento to read into.
    TWaveMemento();
    ~TWaveMemento() override;

    /// The chunk `tag` holds the base's chunk of the same name, then the values.
    void WriteTo(TTaggedOutputStream& stream, const char* tag) override;
    bool ReadFrom(TTaggedInputStream& stream, const char* tag) override;

    int64_t selectionStart = 0;
    int64_t selectionEnd = -1;
    uint64_t channels = 3;
    int64_t cursor = 0;
    /// The wave's view snapshots, in slot order; shared with the wave until either changes.
    QVector<TCowPtr<TWaveViewSnapshot>> viewSnapshots;
    // TODO(processing): the wave's own master-section preset ("msp"), once documents keep one.
};
