#pragma once

#include "base/core/type_id.h"

// The situations that code can announce to whatever it calls; see TCallStackTagScope. The area that opens a tag
// defines what it means, and a new tag can be declared in that area.

struct call_stack_tag_t : TTypeId {};

struct kActivatingLiveInput_tag : call_stack_tag_t {};
struct kAutoHideContext_tag : call_stack_tag_t {};
struct kBypassWaveSelection_tag : call_stack_tag_t {};
struct kBypass_setRestartPositionGuessedFromUserActions_tag : call_stack_tag_t {};
struct kCallingSystemFileSelector_tag : call_stack_tag_t {};
struct kCancelledOperation_tag : call_stack_tag_t {};
struct kCommandPlayFromAnchor_tag : call_stack_tag_t {};
struct kCommandPlayRange_tag : call_stack_tag_t {};
struct kCommandPlayTillAnchor_tag : call_stack_tag_t {};
struct kCreatingPluginWithDefaultPreset_tag : call_stack_tag_t {};
struct kDecodedFileContext_tag : call_stack_tag_t {};
struct kEditMissingMontageFiles_tag : call_stack_tag_t {};
struct kEnvelopeLocalMenu_tag : call_stack_tag_t {};
struct kForceViewForAllDocuments_tag : call_stack_tag_t {};
struct kGlobalClipSelectionCommand_tag : call_stack_tag_t {};
struct kInitializingMasterSectionWindow_tag : call_stack_tag_t {};
struct kIntegrationTest_tag : call_stack_tag_t {};
struct kLockedSelectedTrack_tag : call_stack_tag_t {};
struct kMacroMontageInsertOperation_tag : call_stack_tag_t {};
struct kMontageCloningContext_tag : call_stack_tag_t {};
struct kNowSelectingAudioRange_tag : call_stack_tag_t {};
struct kNowUpdatingDisplaySettingControls_tag : call_stack_tag_t {};
struct kPluginRestartingWithIoChange_tag : call_stack_tag_t {};
struct kPluginStateModified_tag : call_stack_tag_t {};
struct kPluginUserParameterEditing_tag : call_stack_tag_t {};
struct kRecordDialog_tag : call_stack_tag_t {};
struct kResizeSelectedRegionAsSelectedTimeRange_tag : call_stack_tag_t {};
struct kRestartingPlayback_tag : call_stack_tag_t {};
struct kSetupEditController_tag : call_stack_tag_t {};
struct kSpectrumRegionChange_tag : call_stack_tag_t {};
struct kTrackGuiWorks_tag : call_stack_tag_t {};
struct kUserEnforcingChannelOutputLayout_tag : call_stack_tag_t {};
struct kWaveSaveTransaction_tag : call_stack_tag_t {};
struct kXmlFingerprint_tag : call_stack_tag_t {};

namespace AcceptanceTesting {
struct kAcceptanceTestRunning_tag : call_stack_tag_t {};
} // namespace AcceptanceTesting

/// A situation that outlasts the call in which it began; see TThreadLocalTagHolder.
struct thread_local_tag_t : TTypeId {};

struct kNowFramelessMouseEditing_tag : thread_local_tag_t {};
