#pragma once

#include "audio/files/segments/audio_segment_list.h"

#include <vector>

/// What an edit indicator says about a place in a channel.
enum class EEditMarkKind : int32_t {
    Start = 0,    ///< Material that does not come straight from the root file starts, or the root file's tail was cut.
    End = 1,      ///< Such material ends, or the audio starts after the root file's beginning.
    Index = 2,    ///< Audio of the same file was cut out here.
    Frontier = 3, ///< Two pieces meet, neither of which continues the root file there.
};

/// One indicator, at a list position.
struct TEditMark {
    int64_t position = 0;
    EEditMarkKind kind = EEditMarkKind::Start;

    bool operator==(const TEditMark&) const = default;
};

using TEditMarks = std::vector<TEditMark>;

/// The defaults of the views' switch for edit indicators, stored as the setting "EditMarks".
struct TEditMarkDefaults {
    bool forceEditMarksVisibleForMainView = true;
    bool forceEditMarksVisibleForOverView = false;
};

/// Changed on the main thread by the wave editor's menu entry.
extern TEditMarkDefaults gEditMarkDefaults;

/// Where the channel's audio no longer runs straight through its root file, which may be null. Main thread.
TEditMarks ComputeEditMarks(const TAudioSegmentList& list, const IAudioFile* rootFile);
/// The marks of every channel against its root file: entry i, else entry 0, else none.
std::vector<TEditMarks> ComputeChannelEditMarks(const TChannelSegmentLists& channels,
                                                const std::vector<const IAudioFile*>& rootFiles);
