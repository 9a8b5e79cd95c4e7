#pragma once

#include "audio/files/registry/audio_file_format.h"
#include "audio/files/segments/audio_segment_list.h"
#include "audio/markers/marker_sequence.h"
#include "audio/values/sample_pattern.h"
#include "base/core/ref_counted.h"

#include <QVector>

#include <memory>

class TAudioFile;

using TSourceFiles = QVector<std::shared_ptr<TAudioFile>>;

/// What a wave's sampler chunks say; replaced as a whole, never changed in place.
struct TSamplerMetaData;

/// The content of a wave: one segment list per channel over shared source files, the file format, the sample pattern
/// and the markers. Copy-on-write: a holder that changes it first makes it unshared (see Detach), and reader threads
/// keep whatever content they took. The counted members are shared between copies.
class TWaveReadContext : public TRefCounted<TAtomicReferenceCounter> {
public:
    TWaveReadContext();
    TWaveReadContext(const TWaveReadContext& other) = default;
    TWaveReadContext& operator=(const TWaveReadContext&) = delete;

    /// The one content that every new wave starts with; never freed.
    static const TRef<TWaveReadContext>& SharedEmpty();

    /// Replaces a shared content by a private copy.
    static void Detach(TRef<TWaveReadContext>& handle);
    /// The marker sequence made private to this content.
    TMarkerSequence& MutableMarkers();
    /// The channel's segment list, made private to this content; the index must be below the channel count.
    TAudioSegmentList& GetWritableChannelSegments(int channel);

    TChannelSegmentLists segmentLists;
    TAudioFileFormat fileFormat{EFileType::Wav, EFileType::Wav};
    TSamplePattern pattern;
    TRef<TMarkerSequence> markers; ///< Changed only after MutableMarkers made it private.
    std::shared_ptr<const TSamplerMetaData> musicInfo;
    TSourceFiles sourceFiles;
};

/// True when both play the same audio: the same lists, or lists that are equal one by one.
bool HaveSameAudio(const TChannelSegmentLists& first, const TChannelSegmentLists& second);
/// The bit depth of the samples, negative for floating point.
int EffectiveBitDepth(const TSampleFormat& format);
