/*
 * Declares the transaction kinds as shared constants and defines none of them. A const object at
 * namespace scope has internal linkage by default in C++, so extern is what makes one object
 * common to the whole program. The file that defines the kinds needs these declarations in sight,
 * or its definitions stay private to it and the link fails. Code that runs during static
 * initialisation elsewhere must not count on a kind being constructed already, unless it is
 * constant-initialised.
 */
#pragma once

#include "base/undo/transaction_kind.h"

// The kinds of the undoable edits of a wave, with the labels that the history shows. Several edits share a kind.

extern const TTransactionKind kInitialVersionKind;
extern const TTransactionKind kAudioOutsideRegionsDeletedKind;
extern const TTransactionKind kNewMarkersKind;
extern const TTransactionKind kAudioSilencedKind;
extern const TTransactionKind kMarkersAddedKind;
extern const TTransactionKind kTimeStretchingKind;
// A separate object from kNewMarkersKind and kMarkersAddedKind; since they share one type, mixing
// them up compiles and links without complaint.
extern const TTransactionKind kNewMarkerKind;
extern const TTransactionKind kMarkerTypeConvertedKind;
extern const TTransactionKind kMarkersDeletedKind;
extern const TTransactionKind kMarkersMovedKind;
extern const TTransactionKind kBatchMarkerRenamingKind;
extern const TTransactionKind kWaveformRestorationKind;
extern const TTransactionKind kBleepCensorKind;
extern const TTransactionKind kCutKind;
extern const TTransactionKind kAudioPastedKind;
extern const TTransactionKind kAudioRangeMovedKind;
extern const TTransactionKind kAudioProcessedKind;
extern const TTransactionKind kSmoothDeleteKind;
extern const TTransactionKind kAudioRangeDeletedKind;
extern const TTransactionKind kAudioRangeCroppedKind;
extern const TTransactionKind kAudioRecoveredKind;
extern const TTransactionKind kAudioCrossFadedKind;
extern const TTransactionKind kLevelChangedKind;
extern const TTransactionKind kPhaseInvertedKind;
extern const TTransactionKind kAudioMutedKind;
extern const TTransactionKind kEffectMorphingKind;
extern const TTransactionKind kSamplesRedrawnKind;
extern const TTransactionKind kPitchShiftedKind;
extern const TTransactionKind kDCOffsetRemovedKind;
extern const TTransactionKind kAudioReversedKind;
extern const TTransactionKind kStereoChannelsSwappedKind;
extern const TTransactionKind kAudioMixedInKind;
extern const TTransactionKind kAudioFileInsertedKind;
extern const TTransactionKind kAudioFadedKind;
extern const TTransactionKind kSpectralCroppingKind;
// Not the same object as the plural kMarkersDeletedKind above.
extern const TTransactionKind kMarkerDeletedKind;
extern const TTransactionKind kNewCDTrackMarkersKind;
extern const TTransactionKind kNewMarkerPairKind;
extern const TTransactionKind kAudioSelectionRestoredKind;
extern const TTransactionKind kMarkersPastedKind;
extern const TTransactionKind kAudioFileRewrittenKind;
extern const TTransactionKind kSpectrumSelectionKind;
extern const TTransactionKind kErrorMarkersKind;
extern const TTransactionKind kSampleAttributesChangedKind;
extern const TTransactionKind kLoopToneUniformizerKind;
extern const TTransactionKind kLoopEditingKind;
extern const TTransactionKind kMetadataChangedKind;
// kFadeInKind and kFadeOutKind stand beside kAudioFadedKind as kinds of their own.
extern const TTransactionKind kFadeInKind;
extern const TTransactionKind kFadeOutKind;
extern const TTransactionKind kAudioNudgedKind;
extern const TTransactionKind kMarkerPositionChangedKind;
extern const TTransactionKind kMarkerRenamedKind;
extern const TTransactionKind kMarkerLockChangedKind;
extern const TTransactionKind kMarkerCommentKind;
// Distinct from kMarkerTypeConvertedKind, despite the close name.
extern const TTransactionKind kMarkerTypeChangedKind;
extern const TTransactionKind kMarkerChannelChangeKind;
extern const TTransactionKind kSampleAttributesAddedKind;
extern const TTransactionKind kAudioPropertiesChangedKind;
extern const TTransactionKind kBWFTimeStampUpdatedKind;
extern const TTransactionKind kExternalEditKind;
// A kind added here also needs a definition; without one the code still compiles, and the link
// fails only once something uses the kind.
extern const TTransactionKind kResampleKind;
