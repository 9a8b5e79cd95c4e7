#pragma once

#include "base/undo/version_repository.h"
#include "wave/document/wave_content.h"

/// The part of a wave's selection that a version keeps and restores. Not compared between versions.
struct TWaveSelectionState {
    int64_t start = 0;
    int64_t end = -1;
    int64_t cursor = 0;
    uint64_t channels = ~uint64_t(0);

    bool operator==(const TWaveSelectionState&) const = default;
};

/// A wave's state as its history keeps it: it shares the content's segment lists, markers, source files and sampler
/// values, so that a version costs a few counted references. Immutable once made; any thread may read it.
class TWaveVersion final : public TAbstractVersion {
public:
    TWaveVersion();

    /// The one version that stands where an entry has none; never freed.
    static const TRef<const TWaveVersion>& SharedEmpty();

    /// Compares audio, markers, properties, source files, sampler values and file format. Members that are one
    /// object are equal without a look inside.
    bool DiffersFrom(const TAbstractVersion& other) const override;

    TChannelSegmentLists segmentLists;
    TRef<const TMarkerSequence> markers;
    TSamplePattern pattern;
    TSourceFiles sourceFiles;
    // TODO(processing): the spectral selection of the first view, once spectral editing exists.
    std::shared_ptr<const TSamplerMetaData> musicInfo;
    TAudioFileFormat fileFormat;
    TWaveSelectionState selection;
    /// 0 when the master-section routing was 1, else 2.
    int32_t routingMode = 2;
};

/// True when the two sequences hold the same markers, whatever their order.
bool HaveSameMarkers(const TMarkerSequence& first, const TMarkerSequence& second);
