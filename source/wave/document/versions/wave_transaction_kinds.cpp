/*
 * Defines the constants that tell a wave's history what sort of edit a step is. Each joins an id,
 * a merge mode and an English text; a TScopedWaveTransaction keeps a reference to one and hands it
 * to the repository when it commits, together with the merge key. Apart from the initial version,
 * the ids are offsets from one base that run from 1 to 60 without a gap, grouped by merge mode
 * except for the last. The constants live at namespace scope, which keeps those references valid
 * while the program runs.
 */
#include "wave/document/versions/wave_transaction_kinds.h"

#include <QtGlobal>

namespace {

// Offsets start at 1, so the base itself names no kind, and the highest one in use is 60, which
// gives 0x5741003C. A further kind needs an offset of its own, from 61 on, since two kinds with
// the same id could not be told apart by it.
constexpr uint64_t kFirstWaveKindId = 0x57410000;

} // namespace

// This id comes from a constant of its own and stands outside the numbering below.
// QT_TRANSLATE_NOOP only marks a text for the translation tools under the context "History" and
// yields it untranslated, so code that shows it has to look it up with the same context. Rewording
// a text here therefore also detaches it from translations made for the old wording.
const TTransactionKind kInitialVersionKind{kInitialVersionKindId, ETransactionMerge::ReplaceCurrent,
                                           QT_TRANSLATE_NOOP("History", "Initial Version")};
// From here to offset 41 every kind has the mode Never. The mode belongs to the kind and not to
// the single edit, so an operation that needs another mode needs another kind.
const TTransactionKind kAudioOutsideRegionsDeletedKind{kFirstWaveKindId + 1, ETransactionMerge::Never,
                                                       QT_TRANSLATE_NOOP("History", "Audio Outside Regions Deleted")};
const TTransactionKind kNewMarkersKind{kFirstWaveKindId + 2, ETransactionMerge::Never,
                                       QT_TRANSLATE_NOOP("History", "New Markers")};
const TTransactionKind kAudioSilencedKind{kFirstWaveKindId + 3, ETransactionMerge::Never,
                                          QT_TRANSLATE_NOOP("History", "Audio Silenced")};
// Offsets 2, 4, 6 and 37 all concern new markers and have similar texts, yet they are separate
// kinds with separate ids. Choosing between them changes the text of the step but not its merging,
// as all four are Never.
const TTransactionKind kMarkersAddedKind{kFirstWaveKindId + 4, ETransactionMerge::Never,
                                         QT_TRANSLATE_NOOP("History", "Markers Added")};
const TTransactionKind kTimeStretchingKind{kFirstWaveKindId + 5, ETransactionMerge::Never,
                                           QT_TRANSLATE_NOOP("History", "Time Stretching")};
const TTransactionKind kNewMarkerKind{kFirstWaveKindId + 6, ETransactionMerge::Never,
                                      QT_TRANSLATE_NOOP("History", "New Marker")};
// Not to be mixed up with kMarkerTypeChangedKind at offset 54, which has a similar text but the
// mode CollapseRun.
const TTransactionKind kMarkerTypeConvertedKind{kFirstWaveKindId + 7, ETransactionMerge::Never,
                                                QT_TRANSLATE_NOOP("History", "Marker Type Converted")};
// The plural form; kMarkerDeletedKind at offset 35 is the singular one, with the same mode.
const TTransactionKind kMarkersDeletedKind{kFirstWaveKindId + 8, ETransactionMerge::Never,
                                           QT_TRANSLATE_NOOP("History", "Markers Deleted")};
// Has the mode Never, unlike kMarkerPositionChangedKind at offset 50, which is CollapseRun.
const TTransactionKind kMarkersMovedKind{kFirstWaveKindId + 9, ETransactionMerge::Never,
                                         QT_TRANSLATE_NOOP("History", "Markers Moved")};
// The batch counterpart of kMarkerRenamedKind: this one is Never, the one at offset 51
// CollapseRun.
const TTransactionKind kBatchMarkerRenamingKind{kFirstWaveKindId + 10, ETransactionMerge::Never,
                                                QT_TRANSLATE_NOOP("History", "Batch Marker Renaming")};
const TTransactionKind kWaveformRestorationKind{kFirstWaveKindId + 11, ETransactionMerge::Never,
                                                QT_TRANSLATE_NOOP("History", "Waveform Restoration")};
const TTransactionKind kBleepCensorKind{kFirstWaveKindId + 12, ETransactionMerge::Never,
                                        QT_TRANSLATE_NOOP("History", "Bleep Censor")};
const TTransactionKind kCutKind{kFirstWaveKindId + 13, ETransactionMerge::Never, QT_TRANSLATE_NOOP("History", "Cut")};
const TTransactionKind kAudioPastedKind{kFirstWaveKindId + 14, ETransactionMerge::Never,
                                        QT_TRANSLATE_NOOP("History", "Audio Pasted")};
// Differs from kAudioNudgedKind at offset 49 in its merge mode, Never here against CollapseRun
// there.
const TTransactionKind kAudioRangeMovedKind{kFirstWaveKindId + 15, ETransactionMerge::Never,
                                            QT_TRANSLATE_NOOP("History", "Audio Range Moved")};
const TTransactionKind kAudioProcessedKind{kFirstWaveKindId + 16, ETransactionMerge::Never,
                                           QT_TRANSLATE_NOOP("History", "Audio Processed")};
const TTransactionKind kSmoothDeleteKind{kFirstWaveKindId + 17, ETransactionMerge::Never,
                                         QT_TRANSLATE_NOOP("History", "Smooth Delete")};
const TTransactionKind kAudioRangeDeletedKind{kFirstWaveKindId + 18, ETransactionMerge::Never,
                                              QT_TRANSLATE_NOOP("History", "Audio Range Deleted")};
const TTransactionKind kAudioRangeCroppedKind{kFirstWaveKindId + 19, ETransactionMerge::Never,
                                              QT_TRANSLATE_NOOP("History", "Audio Range Cropped")};
const TTransactionKind kAudioRecoveredKind{kFirstWaveKindId + 20, ETransactionMerge::Never,
                                           QT_TRANSLATE_NOOP("History", "Audio Recovered")};
const TTransactionKind kAudioCrossFadedKind{kFirstWaveKindId + 21, ETransactionMerge::Never,
                                            QT_TRANSLATE_NOOP("History", "Audio Cross-Faded")};
const TTransactionKind kLevelChangedKind{kFirstWaveKindId + 22, ETransactionMerge::Never,
                                         QT_TRANSLATE_NOOP("History", "Level Changed")};
const TTransactionKind kPhaseInvertedKind{kFirstWaveKindId + 23, ETransactionMerge::Never,
                                          QT_TRANSLATE_NOOP("History", "Phase Inverted")};
// Kept apart from kAudioSilencedKind at offset 3, so the history can name the two edits
// differently.
const TTransactionKind kAudioMutedKind{kFirstWaveKindId + 24, ETransactionMerge::Never,
                                       QT_TRANSLATE_NOOP("History", "Audio Muted")};
const TTransactionKind kEffectMorphingKind{kFirstWaveKindId + 25, ETransactionMerge::Never,
                                           QT_TRANSLATE_NOOP("History", "Effect Morphing")};
const TTransactionKind kSamplesRedrawnKind{kFirstWaveKindId + 26, ETransactionMerge::Never,
                                           QT_TRANSLATE_NOOP("History", "Samples Redrawn")};
const TTransactionKind kPitchShiftedKind{kFirstWaveKindId + 27, ETransactionMerge::Never,
                                         QT_TRANSLATE_NOOP("History", "Pitch Shifted")};
const TTransactionKind kDCOffsetRemovedKind{kFirstWaveKindId + 28, ETransactionMerge::Never,
                                            QT_TRANSLATE_NOOP("History", "DC Offset Removed")};
const TTransactionKind kAudioReversedKind{kFirstWaveKindId + 29, ETransactionMerge::Never,
                                          QT_TRANSLATE_NOOP("History", "Audio Reversed")};
const TTransactionKind kStereoChannelsSwappedKind{kFirstWaveKindId + 30, ETransactionMerge::Never,
                                                  QT_TRANSLATE_NOOP("History", "Stereo Channels Swapped")};
const TTransactionKind kAudioMixedInKind{kFirstWaveKindId + 31, ETransactionMerge::Never,
                                         QT_TRANSLATE_NOOP("History", "Audio Mixed-in")};
const TTransactionKind kAudioFileInsertedKind{kFirstWaveKindId + 32, ETransactionMerge::Never,
                                              QT_TRANSLATE_NOOP("History", "Audio File Inserted")};
// The general fade is Never, whereas kFadeInKind and kFadeOutKind at offsets 47 and 48 are
// CollapseRun. Using this kind for one of those two would change the merge mode as well as the
// text.
const TTransactionKind kAudioFadedKind{kFirstWaveKindId + 33, ETransactionMerge::Never,
                                       QT_TRANSLATE_NOOP("History", "Audio Faded")};
const TTransactionKind kSpectralCroppingKind{kFirstWaveKindId + 34, ETransactionMerge::Never,
                                             QT_TRANSLATE_NOOP("History", "Spectral Cropping")};
const TTransactionKind kMarkerDeletedKind{kFirstWaveKindId + 35, ETransactionMerge::Never,
                                          QT_TRANSLATE_NOOP("History", "Marker Deleted")};
const TTransactionKind kNewCDTrackMarkersKind{kFirstWaveKindId + 36, ETransactionMerge::Never,
                                              QT_TRANSLATE_NOOP("History", "New CD Track Markers")};
const TTransactionKind kNewMarkerPairKind{kFirstWaveKindId + 37, ETransactionMerge::Never,
                                          QT_TRANSLATE_NOOP("History", "New Marker Pair")};
// The text matches the name that MergeAudioFromVersion() expects of its caller's transaction. That
// function opens none itself, so the caller has to pass the kind.
const TTransactionKind kAudioSelectionRestoredKind{kFirstWaveKindId + 38, ETransactionMerge::Never,
                                                   QT_TRANSLATE_NOOP("History", "Audio Selection Restored")};
const TTransactionKind kMarkersPastedKind{kFirstWaveKindId + 39, ETransactionMerge::Never,
                                          QT_TRANSLATE_NOOP("History", "Markers Pasted")};
const TTransactionKind kAudioFileRewrittenKind{kFirstWaveKindId + 40, ETransactionMerge::Never,
                                               QT_TRANSLATE_NOOP("History", "Audio File Rewritten")};
const TTransactionKind kSpectrumSelectionKind{kFirstWaveKindId + 41, ETransactionMerge::Never,
                                              QT_TRANSLATE_NOOP("History", "Spectrum Selection")};
// Offsets 42 to 45 have the mode ReplaceCurrent, which they share with the initial version.
const TTransactionKind kErrorMarkersKind{kFirstWaveKindId + 42, ETransactionMerge::ReplaceCurrent,
                                         QT_TRANSLATE_NOOP("History", "Error Markers")};
// Changing sample attributes is ReplaceCurrent, while adding them, at offset 56, is CollapseRun,
// so the two are not interchangeable.
const TTransactionKind kSampleAttributesChangedKind{kFirstWaveKindId + 43, ETransactionMerge::ReplaceCurrent,
                                                    QT_TRANSLATE_NOOP("History", "Sample Attributes Changed")};
const TTransactionKind kLoopToneUniformizerKind{kFirstWaveKindId + 44, ETransactionMerge::ReplaceCurrent,
                                                QT_TRANSLATE_NOOP("History", "Loop Tone Uniformizer")};
const TTransactionKind kLoopEditingKind{kFirstWaveKindId + 45, ETransactionMerge::ReplaceCurrent,
                                        QT_TRANSLATE_NOOP("History", "Loop Editing")};
// Offsets 46 to 59 have the mode CollapseRun. The transaction passes its merge key to Record()
// beside the kind, and the key is empty unless the caller gives one.
const TTransactionKind kMetadataChangedKind{kFirstWaveKindId + 46, ETransactionMerge::CollapseRun,
                                            QT_TRANSLATE_NOOP("History", "Metadata Changed")};
// Fade in and fade out have an id each, so an edit of one is not of the same kind as an edit of
// the other, although their modes agree.
const TTransactionKind kFadeInKind{kFirstWaveKindId + 47, ETransactionMerge::CollapseRun,
                                   QT_TRANSLATE_NOOP("History", "Fade In")};
const TTransactionKind kFadeOutKind{kFirstWaveKindId + 48, ETransactionMerge::CollapseRun,
                                    QT_TRANSLATE_NOOP("History", "Fade Out")};
const TTransactionKind kAudioNudgedKind{kFirstWaveKindId + 49, ETransactionMerge::CollapseRun,
                                        QT_TRANSLATE_NOOP("History", "Audio Nudged")};
// As a marker edit, this is meant to be opened with the marker's id as the merge key; without it,
// moves of two different markers would reach the repository with the same kind and the same empty
// key.
const TTransactionKind kMarkerPositionChangedKind{kFirstWaveKindId + 50, ETransactionMerge::CollapseRun,
                                                  QT_TRANSLATE_NOOP("History", "Marker Position Changed")};
const TTransactionKind kMarkerRenamedKind{kFirstWaveKindId + 51, ETransactionMerge::CollapseRun,
                                          QT_TRANSLATE_NOOP("History", "Marker Renamed")};
const TTransactionKind kMarkerLockChangedKind{kFirstWaveKindId + 52, ETransactionMerge::CollapseRun,
                                              QT_TRANSLATE_NOOP("History", "Marker Lock Changed")};
const TTransactionKind kMarkerCommentKind{kFirstWaveKindId + 53, ETransactionMerge::CollapseRun,
                                          QT_TRANSLATE_NOOP("History", "Marker Comment")};
const TTransactionKind kMarkerTypeChangedKind{kFirstWaveKindId + 54, ETransactionMerge::CollapseRun,
                                              QT_TRANSLATE_NOOP("History", "Marker Type Changed")};
const TTransactionKind kMarkerChannelChangeKind{kFirstWaveKindId + 55, ETransactionMerge::CollapseRun,
                                                QT_TRANSLATE_NOOP("History", "Marker Channel Change")};
const TTransactionKind kSampleAttributesAddedKind{kFirstWaveKindId + 56, ETransactionMerge::CollapseRun,
                                                  QT_TRANSLATE_NOOP("History", "Sample Attributes Added")};
const TTransactionKind kAudioPropertiesChangedKind{kFirstWaveKindId + 57, ETransactionMerge::CollapseRun,
                                                   QT_TRANSLATE_NOOP("History", "Audio Properties Changed")};
const TTransactionKind kBWFTimeStampUpdatedKind{kFirstWaveKindId + 58, ETransactionMerge::CollapseRun,
                                                QT_TRANSLATE_NOOP("History", "BWF Time Stamp Updated")};
const TTransactionKind kExternalEditKind{kFirstWaveKindId + 59, ETransactionMerge::CollapseRun,
                                         QT_TRANSLATE_NOOP("History", "External Edit")};
// Stands after the CollapseRun group but is Never, so the mode of a kind has to be read from its
// own definition and not from the size of its offset.
const TTransactionKind kResampleKind{kFirstWaveKindId + 60, ETransactionMerge::Never,
                                     QT_TRANSLATE_NOOP("History", "Resample")};
