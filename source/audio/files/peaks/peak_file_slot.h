#pragma once

#include "audio/files/peaks/peak_file_format.h"

#include <atomic>
#include <memory>
#include <vector>

class TFile;
class TMemoryMappedFile;

/// The state word of a peak slot; the wave editor reads it without a lock. Its values are fixed.
enum class EPeakSlotState : int { Building = 4, Idle = 64, Queued = 128 };

/// The peak data of one kind of an audio file ("gpk" or "mpk"): the peak file with its mapping, or an image in memory,
/// and the level table drawn from. One per kind in each TAudioFile. The main thread changes it; the build thread writes
/// the peak file and the state while it builds.
class TPeakFileSlot {
public:
    TPeakFileSlot();
    ~TPeakFileSlot();
    TPeakFileSlot(const TPeakFileSlot&) = delete;
    TPeakFileSlot& operator=(const TPeakFileSlot&) = delete;

    EPeakSlotState State() const { return state.load(); }
    /// Idle with peak data: the editor draws from the level table.
    bool IsReady() const { return State() == EPeakSlotState::Idle && data; }

    std::unique_ptr<TFile> file;
    std::unique_ptr<TMemoryMappedFile> mapping;
    /// The level data: the mapping's, or the image's.
    const char* data = nullptr;
    /// The peaks of a short or in-memory file.
    std::vector<char> image;
    TPeakLevelTable table;
    std::atomic<EPeakSlotState> state = EPeakSlotState::Idle;
    /// Asks the running build of this slot to stop.
    std::atomic<bool> cancel = false;
};
