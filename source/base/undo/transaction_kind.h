#pragma once

#include <cstdint>

/// How consecutive transactions of one kind and one merge key are recorded. The values are stored with the kinds.
enum class ETransactionMerge : uint64_t {
    Never = 0,
    /// The new version takes the place of the current entry.
    ReplaceCurrent = 1,
    /// Appended; the run collapses into its last entry once an edit of another kind is recorded.
    CollapseRun = 2,
};

/// One kind of undoable edit: a static constant that every transaction and history entry of the kind refers to, so it
/// must outlive them all. The label is untranslated; the history translates it in the context "History".
struct TTransactionKind {
    uint64_t id = 0;
    ETransactionMerge merge = ETransactionMerge::Never;
    const char* label = nullptr;
};

/// The kind of the first entry of every history.
inline constexpr uint64_t kInitialVersionKindId = 1;
