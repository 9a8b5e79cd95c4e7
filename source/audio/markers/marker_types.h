#pragma once

#include <QtGlobal>

/// Names a marker across edits, versions and views. 0 names none.
using TMarkerId = qint64;

/// The values are stored in files. A marker read from a file may have any other value.
enum class EMarkerType : qint32 {
    kGeneric = 0,
    kTemporary = 1,
    kCdTrackStart = 2,
    kCdTrackEnd = 3,
    kCdTrackSplice = 4, ///< Ends one track and starts the next.
    kCdTrackIndex = 5,
    kLoopStart = 6,
    kLoopEnd = 7,
    kExclusionStart = 8,
    kExclusionEnd = 9,
    kPlaybackStart = 10,
    kRegionStart = 11,
    kRegionEnd = 12,
    kErrorStart = 13,
    kErrorEnd = 14,
    kCorrectionStart = 15,
    kCorrectionEnd = 16,
};

inline constexpr int kMarkerTypeCount = 17;

constexpr bool IsKnownMarkerType(EMarkerType type)
{
    return int(type) >= 0 && int(type) < kMarkerTypeCount;
}

/// A set of marker types: bit n stands for the type with the value n.
using TMarkerKinds = quint32;

/// The set of the given types. A value that has no bit adds nothing.
template <class... TOthers>
constexpr TMarkerKinds KindMask(EMarkerType type, TOthers... others)
{
    return ((quint32(type) < 32 ? 1u << quint32(type) : 0u) | ... | KindMask(others));
}

inline constexpr TMarkerKinds kAllKinds = 0x1FFFF;
/// Also lets unknown types pass.
inline constexpr TMarkerKinds kUnfilteredKinds = ~0u;

inline constexpr TMarkerKinds kCdTrackBoundaryKinds =
    KindMask(EMarkerType::kCdTrackStart, EMarkerType::kCdTrackEnd, EMarkerType::kCdTrackSplice);
inline constexpr TMarkerKinds kCdKinds = kCdTrackBoundaryKinds | KindMask(EMarkerType::kCdTrackIndex);
inline constexpr TMarkerKinds kCdTrackOpeningKinds = KindMask(EMarkerType::kCdTrackStart, EMarkerType::kCdTrackSplice);
inline constexpr TMarkerKinds kCdTrackClosingKinds = KindMask(EMarkerType::kCdTrackEnd, EMarkerType::kCdTrackSplice);
inline constexpr TMarkerKinds kLoopKinds = KindMask(EMarkerType::kLoopStart, EMarkerType::kLoopEnd);
inline constexpr TMarkerKinds kExclusionKinds = KindMask(EMarkerType::kExclusionStart, EMarkerType::kExclusionEnd);
inline constexpr TMarkerKinds kRegionKinds = KindMask(EMarkerType::kRegionStart, EMarkerType::kRegionEnd);
inline constexpr TMarkerKinds kErrorKinds = KindMask(EMarkerType::kErrorStart, EMarkerType::kErrorEnd);
inline constexpr TMarkerKinds kCorrectionKinds = KindMask(EMarkerType::kCorrectionStart, EMarkerType::kCorrectionEnd);

/// The splice is in neither of these two.
inline constexpr TMarkerKinds kStartKinds =
    KindMask(EMarkerType::kCdTrackStart, EMarkerType::kLoopStart, EMarkerType::kExclusionStart,
             EMarkerType::kRegionStart, EMarkerType::kErrorStart, EMarkerType::kCorrectionStart);
inline constexpr TMarkerKinds kEndKinds = kStartKinds << 1;
inline constexpr TMarkerKinds kPairKinds = kStartKinds | kEndKinds | KindMask(EMarkerType::kCdTrackSplice);

/// The end type of a start type and the other way round. Any other type is its own counterpart.
constexpr EMarkerType CounterpartOf(EMarkerType type)
{
    if (KindMask(type) & kStartKinds)
        return EMarkerType(int(type) + 1);
    return KindMask(type) & kEndKinds ? EMarkerType(int(type) - 1) : type;
}

/// Stored in files. Other bits are carried along.
namespace MarkerFlags {
inline constexpr int kLocked = 0x2;
/// With neither of these two, a marker that is bound to a clip follows the clip's start.
inline constexpr int kBoundToClipEnd = 0x200;
inline constexpr int kBoundToClipAudio = 0x800;
inline constexpr int kClipAnchors = kBoundToClipEnd | kBoundToClipAudio;
/// A marker of a pair kind that has no partner.
inline constexpr int kUnpaired = 0x1000;
} // namespace MarkerFlags

/// Which of several ranges a query answers with.
enum class ERegionSearch {
    AtPosition = 0,
    AtPositionOrFirst = 1,
    First = 2,
};
