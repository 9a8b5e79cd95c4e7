// The commands that the main workspace's registry holds for every window, and which object runs a command.

#include "shell/workspace/main_workspace.h"

#include "qtx/application/integration_tests.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_descriptor.h"
#include "qtx/commands/action_germs.h"
#include "qtx/commands/action_registry.h"
#include "qtx/documents/doc_view.h"
#include "wave/document/wave_notification_center.h"
#include "wave/editor/wave_commands.h"
#include "wave/editor/wave_control.h"
#include "wave/editor/wave_view.h"

#include <QVariant>

namespace {

// clang-format off

const char* const kFirstKeys[] = {"ActOpenClipboardFiles", "ActToggleRibbonFolding", "ActFocusOnWorkspace"};

// Each entry is the exact text of a command key. The same text, with an underscore in front, forms
// the name of the slot that HasCommandSlot looks for, so changing a key here without changing the
// slot breaks the link between them. A numbered sibling such as ActUndo2 is a key of its own
// beside ActUndo, not a variant of it.
const char* const kGeneralKeys[] = {
    "ActCopyPathAndName", "ActCopyPath", "ActCopyName", "ActCopyNameNoExt", "ActImportFromAudioCd", "ActEditMetaData",
    "ActBatchFileRenaming", "ActWriteAudioCdFromDdp", "ActEditPreferences", "ActEditGlobalPreferences", "ActRenameControlWindows",
    "ActAddFavouriteFile", "ActToggleFloatingMeters", "ActToggleBackstageView", "ActBatchFileConversion", "ActDataCd",
    "ActDeleteDoc", "ActOpenDocFolder", "ActNewFileGroupAsActiveFileGroup", "ActNewFileGroupSingleTabGroup",
    "ActNewFileGroupTwoTabGroupsHorz", "ActNewFileGroupTwoTabGroupsVert", "ActNewFileGroupThreeTabGroupsHorz",
    "ActNewFileGroupThreeTabGroupsVert", "ActNewFileGroupThreeTabGroupsExt", "ActEditSpectrumDisplaySettings",
    "ActRevertToSavedDoc", "ActRenameDoc", "ActAutoSplit", "ActSignalGenerator", "ActDtmfGenerator", "ActUndo",
    "ActUndo2", "ActRedo", "ActRedo2", "ActNavigateBackwards", "ActNavigateForwards", "ActNextTabWin",
    "ActPrevTabWin", "ActNextTab", "ActPrevTab", "ActNextFileGroup", "ActPrevFileGroup", "ActToggleProject",
    "ActToggleEditedFile", "ActLastEditedFile", "ActZoomInAudio", "ActZoomInAudio2", "ActZoomInAudio10",
    "ActZoomOutAudio", "ActZoomOutAudio2", "ActZoomOutAudio10", "ActZoomForOverview", "ActZoom1_1", "ActZoom_20MS",
    "ActZoom_100MS", "ActZoom_500MS", "ActZoom_2SEC", "ActZoom_10SEC", "ActZoom_30SEC", "ActZoom_20MIN",
    "ActZoom_4MIN", "ActZoom_1MIN", "ActZoomMicroscope", "ActZoomSelection", "ActZoomCustom", "ActZoomResetVertical",
    "ActZoomInVertical", "ActZoomOutVertical", "ActZoom_6dB", "ActZoom_12dB", "ActZoom_24dB", "ActZoom_48dB",
    "ActZoom_96dB", "ActEditMontageSelection", "ActToggleSelectedTimeRange", "ActCutClipsOrSelectedRange",
    "ActCopyClipsOrSelectedRange0", "ActCopyClipsOrSelectedRange", "ActPasteInMontage", "ActAllTracksSplit",
    "ActAllTracksEraseSelection", "ActAllTracksDeleteSelection", "ActDeleteInMontage", "ActEraseSelection",
    "ActMonNudgeLeftBig", "ActMonNudgeRightBig", "ActMonNudgeLeftTrigger", "ActMonNudgeLeftDef",
    "ActMonNudgeRightTrigger", "ActMonNudgeRightDef", "ActMonNudgeLeftSmall", "ActMonNudgeRightSmall",
    "ActMonNudgeLeftMicro", "ActMonNudgeRightMicro", "ActMonNudgeAutoSelect", "ActMonNudgeClipPos",
    "ActMonNudgeClipLeftEdge", "ActMonNudgeClipRightEdge", "ActMonNudgeClipFadeIn", "ActMonNudgeClipFadeOut",
    "ActMonNudgeClipXFade", "ActMonNudgeCursor", "ActMonNudgeSelLeft", "ActMonNudgeSelRight", "ActMonNudgeMarker",
    "ActMonNudgeVolume", "ActMonNudgeMultiVolume", "ActMonNudgePan", "ActMonNudgeMultiPan", "ActNewProject1",
    "ActNewProject2", "ActNewProject3", "ActStartScript", "ActScriptHelp", "ActShowMainViewEditMarks",
    "ActShowOverViewEditMarks", "ActMainViewMidSide", "ActOverViewMidSide", "ActMainViewWaveform",
    "ActOverViewWaveform", "ActMainViewSpectrum", "ActOverViewSpectrum", "ActMainViewLoudness", "ActOverViewLoudness",
    "ActMainViewWavelet", "ActOverViewWavelet", "ActUndoPluginParameter", "ActRedoPluginParameter",
    "ActToggleAbPluginSettings", "ActCopyAbPluginSettings", "ActKeepUndoneVersions", "ActActivateRibbonView",
    "ActActivateRibbonEdit", "ActActivateRibbonInsert", "ActActivateRibbonProcess", "ActActivateRibbonFade",
    "ActActivateRibbonEnvelope", "ActActivateRibbonCorrection", "ActActivateRibbonSpectrum",
    "ActActivateRibbonAnalysis", "ActActivateRibbonRender", "ActAddToMontage", "ActAddToBatch", "ActAddToDataCd",
    "ActEditAudioConnectionsConfig", "ActEditAudioDeviceInputConfig", "ActEditShortcuts", "ActAudioPluginSettings",
    "ActRemoteControlDevices", "ActFolderPref", "ActVariablesAndSnippets", "ActEditWavePreferences",
    "ActMontagePrefs", "ActNewProject", "ActNewWave", "ActNewMontage", "ActNewBatch", "ActNewEmptyBatch",
    "ActNewRssFeed", "ActNewDvdAudio", "ActNewScript", "ActMonCreateFromSelectedWaveTabs",
    "ActMonCreateFromAllWaveTabs", "ActOpenProject", "ActOpenWave", "ActOpenMontage", "ActOpenBatch",
    "ActOpenRssFeed", "ActOpenDvdAudio", "ActOpenScript", "ActEditExternalTools", "ActCloseWindow",
    "ActCloseWindow2",
};

// ActZoomInAudio2 and ActZoomOutAudio2 also stand in kGeneralKeys. That list is registered first,
// so when this one is walked their actions are found if they were made, and no second ones are
// created.
const char* const kTransportKeys[] = {
    "ActCopyAudioTextInfo", "ActCopyCursorPosition", "ActCopySelectionLength", "ActTranspRangeClip",
    "ActTranspRangeSel", "ActTranspRangeMarkers", "ActTranspAnchCursor", "ActTranspAnchStartOfFile",
    "ActTranspAnchSelStart", "ActTranspAnchSelEnd", "ActTranspAnchAnyMarker", "ActTranspAnchRegionStart",
    "ActTranspAnchRegionEnd", "ActPlayFromAnchor", "ActPlayTillAnchor", "ActTogglePreRoll", "ActTogglePostRoll",
    "ActSkipMode", "ActAutoSelectAnchor", "ActAutoSelectRange", "ActMoveCursorBack", "ActJogAndShuttle",
    "ActMoveCursorLeftBigStep", "ActMoveCursorRightBigStep", "ActToggleTransportExtension", "ActShowPlaybackRange", "ActShowPlaybackAnchor", "ActShowPlaybackRollTimes", "ActPlayRange2",
    "ActNextAnchor", "ActPrevAnchor", "ActStop", "ActLoop", "ActRecord", "ActLiveInputAndRender", "ActZoomInAudio2",
    "ActZoomOutAudio2", "ActMoveCursorLeftOnePoint", "ActMoveCursorRightOnePoint", "ActMoveCursorLeftOnePointSel",
    "ActMoveCursorRightOnePointSel", "ActMoveCursorLeftBigStepSel", "ActMoveCursorRightBigStepSel",
    "ActMoveCursorToStartSel", "ActMoveCursorToEndSel", "ActPlayToggle", "ActPlayAtMouse", "ActNavigateBackwards2",
    "ActNavigateForwards2", "ActNavigateBackwards3", "ActNavigateForwards3", "ActMarkerNaming",
    "ActInsertGenericMarker", "ActInsertGenericMarkerEx", "ActInsertTempMarker", "ActInsertCdTrackIndexMarker",
    "ActInsertCdTrackStartMarker", "ActInsertCdTrackEndMarker", "ActInsertCdTrackSpliceMarker",
    "ActCreateCdTrackFromSelection", "ActInsertLoopStartMarker", "ActInsertLoopEndMarker",
    "ActCreateLoopFromSelection", "ActInsertMuteStartMarker", "ActInsertMuteEndMarker",
    "ActCreateMuteRegionFromSelection", "ActInsertErrorStartMarker", "ActInsertErrorEndMarker",
    "ActInsertCorrectionStartMarker", "ActInsertCorrectionEndMarker", "ActCreateErrorRegionFromSelection",
    "ActCreateCorrectionRegionFromSelection", "ActInsertPlaybackStartMarker", "ActInsertRegionStartMarker",
    "ActInsertRegionEndMarker", "ActCreateGenericRegionFromSelection", "ActMoveCursorToStart", "ActMoveCursorToEnd",
    "ActMoveCursorToPrevMarker", "ActMoveCursorToNextMarker", "ActMoveCursorToPrevRegionEdge",
    "ActMoveCursorToNextRegionEdge", "ActMoveCursorCustom", "ActMoveCursorAtMouse", "ActMoveCursorAtPlayPos",
    "ActSimulateCorvexRender", "ActImmobileView", "ActViewFollowsCursor", "ActScrollAudioAlways",
    "ActScrollToStart", "ActScrollToEnd", "ActScrollToSelectionStart", "ActScrollToSelectionEnd",
    "ActScrollToCursor", "ActStartLeadSequence", "ActResumeLeadSequence", "ActPlayThoughMasterSection",
    "ActCancelRendering", "ActStartRender", "ActStartRenderRealTime", "ActCallExternalEditor",
    "ActCallExternalEditor1", "ActCallExternalEditor2", "ActCallExternalEditor3", "ActCallExternalEditor4",
    "ActCallExternalEditor5",
};

// Being listed here decides that a command gets an action, not who runs it. The context of its
// descriptor decides that, in GetForwardTarget, so moving a key from one list to another changes
// the order of registration but not the routing.
const char* const kBatchKeys[] = {
    "ActStartBatch", "ActPauseBatch", "ActCancelBatch", "ActStartAllBatches", "ActBatchPreview", "ActResetAllFiles",
    "ActCloneBatch", "ActResetErrorFiles", "ActResetSelectedFiles", "ActRemoveSelectedFiles", "ActRemoveAllFiles",
    "ActRemoveAllButSelected", "ActRemoveDoneFiles", "ActRemoveErrorFiles", "ActBatchAddAudioMontages",
    "ActBatchAddAudioFiles", "ActBatchAddFolder", "ActBatchAddMasterSection", "ActXmlAudioFileDescr",
    "ActBatchPaste", "ActFindAndReplaceFiles", "ActImportFileList", "ActExportFileList",
};

const char* const kDvdAudioKeys[] = {
    "ActAddDvdaGroups", "ActDeleteDvdaGroup", "ActDisplayDvdaGroup", "ActDvdaSettings", "ActCheckDvda", "ActBurnDvda",
};

// ActRssFeedOptions is repeated in kOwnKeys. This list is registered before that one, so the
// action is made from here.
const char* const kPodcastKeys[] = {
    "ActNewEpisode", "ActDuplicateEpisode", "ActDeleteEpisode", "ActCutRssFeed", "ActCopyRssFeed", "ActPasteRssFeed",
    "ActMoveEpisodeUp", "ActMoveEpisodeDown", "ActUpdateAllItems", "ActUpdateSelectedItem", "ActUploadAllItems",
    "ActUploadSelectedItem", "ActViewPublishedRssFeed", "ActViewXMLSource", "ActFtpSite", "ActRssFeedOptions",
};

// ActPlayFrom and ActPlayTo are repeated in kOwnKeys, which is registered after this list and
// therefore passes over them once their actions exist.
const char* const kSingleKeys[] = {
    "ActSimulShift", "ActSimulAlt", "ActSimulControl", "ActSimulMeta", "ActLockParamAtMouse", "ActStartPlayback",
    "ActPlayRange", "ActPlayFrom", "ActPlayTo", "ActTogglePlayback", "ActStopPlayback", "ActLoopPlayback",
    "ActRecordButton", "ActSwitchToWaveWorkspace", "ActSwitchToMontageWorkspace", "ActSwitchToBatchWorkspace",
    "ActSwitchToControlWindow", "ActSwitchToPluginWindow", "ActStandardRecordBox",
};

// The commands of this window that are not in the global lists above: those of the tool windows and of the file
// pages, which the menus and the ribbon reach through this registry.
const char* const kOwnKeys[] = {
    "ActShowMarkerControl", "ActShowClipList", "ActShowMontageFiles", "ActShowMontageVideo", "ActShowHistory",
    "ActShowNavigator", "ActShowMontageWaveMatchingControl", "ActShowCdTracks", "ActShowGroups", "ActShowNotes",
    "ActShowSampleAttributes", "ActShowFileBrowser", "ActShowLog", "ActShowBackgroundTasks", "ActShowProject",
    "ActShowMetaData", "ActShowMasterSection", "ActShowInspector", "ActShowWatchFolders", "ActShowBatchPlugins",
    "ActShowTimeCodeWindow", "ActShowLogWindow", "ActShowBackgroundTasksMonitor", "ActNew", "ActOpen",
    "ActImportBk", "ActSaveAsBk", "ActExportBk", "ActOpenSpecifiedWave", "ActOpenSpecifiedMontage",
    "ActOpenSpecifiedDvda", "ActOpenSpecifiedRssFeed", "ActOpenSpecifiedScript", "ActCreateAudioMontageFromOpenWaves",
    "ActExplicitOpenTemplate", "ActExitApp", "ActLayoutDefault", "ActLayoutNoToolWindow", "ActPlayFrom", "ActPlayTo",
    "ActSpeedNormal", "ActSpeedPreset1", "ActSpeedPreset2", "ActSpeedPreset3", "ActSpeedPreset4", "ActSpeedPreset5",
    "ActSpeedPreset6", "ActSpeedPreset7", "ActSpeedPreset8", "ActSpeedPreset9", "ActSpeedPreset10", "ActEditSpeed",
    "ActTranspAnchEnvPoint", "ActTranspAnchClipStart", "ActTranspAnchClipEnd", "ActTranspRangeXFade",
    "ActTranspRangeFadeIn", "ActTranspRangeFadeOut", "ActClickSelectGroup", "ActZoomClipOnSelect", "ActMakeClipVisibleOnSelect",
    "ActCancelDefaultInsertAction", "ActTools", "ActRssFeedOptions", "ActExplicitAudioRange", "ActExplicitGain",
    "ActExplicitLevelEnvelope", "ActExplicitNormalize", "ActExplicitLoudnessNormalizing", "ActExplicitPanNormalizing",
    "ActExplicitMorphFx", "ActExplicitPitchBend", "ActExplicitPitchCorrection", "ActExplicitTimeStretch",
    "ActExplicitSilence", "ActExplicitBleepCensor", "ActExplicitFadeIn", "ActExplicitFadeOut",
    "ActShowWaveClipboard", "ActShowMontageClipboard", "ActRunExternalTool", "ActUrlSonarixProductPage",
    "ActUrlSupport", "ActUrlUpdate", "ActForum", "ActUrlQuillmarkHome", "ActFacebook", "ActTwitter", "ActYouTube",
    "ActSoundcloud", "ActInstagram", "ActGoogle", "ActCopyrights",
};

// clang-format on

// The transport presets that the factory ships, by the number of their variant. There is no variant 3.
struct TTransportPresetVariant {
    // The number of the variant follows the ">" and is part of the key, so the descriptor is
    // looked up and the action created under the full text, for example
    // "ActApplyTransportPreset>2".
    const char* key;
    // The path is handed to the registry as it stands, with the %factory% placeholder still in it;
    // nothing here expands it.
    const char* presetFile;
};

// The rows are walked one after the other and the variant number is read from the key, not from
// the position in the table. The fourth row is therefore variant 4, and closing the gap by
// renumbering would give that preset a different key.
const TTransportPresetVariant kTransportPresets[] = {
    {"ActApplyTransportPreset>0", "%factory%/Standard.dat"},
    {"ActApplyTransportPreset>1", "%factory%/Skip Selection.dat"},
    {"ActApplyTransportPreset>2", "%factory%/Loop Selection.dat"},
    {"ActApplyTransportPreset>4", "%factory%/Play Selection.dat"},
};

// A key whose command has no descriptor yet belongs to an area that has not brought it; it is left out quietly,
// since the registry cannot make an action for it anyway.
template <size_t N>
void CreateKnownActions(TActionRegistry& registry, const char* const (&keys)[N])
{
    // The array is taken by reference, so its length N is deduced from the list itself. A key can
    // be added to a list without a count or an end marker to keep in step.
    for (const char* key : keys) {
        const TActionKey actionKey(key);
        // Both tests must pass before an action is made. The first keeps an action that is already
        // there, whether it came from an earlier list or from RegisterWaveCommands, which is what
        // lets the lists overlap and be walked again without creating duplicates. The second
        // leaves out keys without a descriptor.
        if (!registry.FindAction(actionKey) && FindActionDescriptor(actionKey))
            registry.CreateAction(actionKey);
    }
}

// Category codes of the command descriptors as the routing reads them: the low byte tells variants apart.
enum ECommandCategory : int {
    // The values are compared after the low byte has been cleared, so a new category must be a
    // multiple of 0x100. A context of 0x105 counts as 0x100, while a category defined as 0x180
    // could never match.
    kCategoryApplication = 0x100,
    kCategoryApplication2 = 0x200,
    // This is the one category for which the routing also reads the descriptor's flags, to choose
    // between the workspace and the active document window.
    kCategoryWindow = 0x300,
    kCategoryTools = 0x400,
    kCategoryScript = 0x10000,
    kCategoryWave = 0x10100,
    kCategoryMontage = 0x10200,
    // The value equals 0x10100 and 0x10200 combined, but the routing compares whole values and
    // does not test bits. It therefore needs its own case label and is not caught by those of the
    // other two.
    kCategoryWaveOrMontage = 0x10300,
    kCategoryPodcast = 0x10400,
    kCategoryBatch = 0x10600,
    kCategoryDvdAudio = 0x10800,
};

// The flag of a window command that goes to the active document window.
constexpr uint64_t kRoutedToDocumentWindow = 0x10;

} // namespace

// Fills the registry by walking the key lists in turn, with the wave editor's own registration in
// between. Where two lists share a key, the first one to reach it makes the action and the later
// one passes over it. Without a registry nothing is done.
void TMainWorkspace::RegisterCommands()
{
    TActionRegistry* registry = Registry();
    if (!registry)
        return;
    CreateKnownActions(*registry, kFirstKeys);
    CreateKnownActions(*registry, kGeneralKeys);
    CreateKnownActions(*registry, kTransportKeys);
    // Runs after the general and transport lists, so the actions made from them already exist at
    // this point. Whatever it creates is in turn respected by the lists below, because
    // CreateKnownActions looks for an existing action first.
    RegisterWaveCommands(registry);
    // TODO(montage): the same for the montage window.
    CreateKnownActions(*registry, kBatchKeys);
    CreateKnownActions(*registry, kDvdAudioKeys);
    CreateKnownActions(*registry, kPodcastKeys);
    CreateKnownActions(*registry, kSingleKeys);
    // Comes last, so keys that it shares with the podcast and single lists have had their turn
    // already and are not created twice.
    CreateKnownActions(*registry, kOwnKeys);
    // TODO(integration): unless "NoExchange" is set, handle the application's
    // signalChangeAboutSequencerAudioFileEvent, once the exchange with the companion workstations exists.
}

// Creates one action for each factory transport preset whose key has a descriptor, with the
// preset's file as its argument. Unlike CreateKnownActions, it does not look for an existing
// action first, so a second call passes the same keys to CreateAction again.
void TMainWorkspace::RegisterPresetCommands()
{
    TActionRegistry* registry = Registry();
    if (!registry)
        return;
    for (const TTransportPresetVariant& variant : kTransportPresets) {
        const TActionKey key(variant.key);
        // The lookup uses the key with its variant number. A preset without a descriptor is
        // skipped and the loop goes on with the next one.
        if (!FindActionDescriptor(key))
            continue;
        // The variant lives on the stack for one pass of the loop, and CreateAction is given its
        // address. The pointer is valid during that call but must not be kept beyond it.
        const QVariant file(QString::fromUtf8(variant.presetFile));
        registry->CreateAction(key, key, &file);
    }
    // TODO(shell): one variant per stored transport preset, once the transport presets are stored.
    // TODO(qtx): attach every command of the categories 0x400, 0x10300 and 0x10100 with its presets, once the
    // registry can list the descriptors of a category.
    // TODO(processing): attach the explicit-process commands with their preset variants.
}

namespace {

// Tells whether an object can carry out a command, by asking its Qt meta-object for a method named
// after the key. Methods inherited from base classes count too. A null object gives false, so
// callers may pass the active view without testing it first.
bool HasCommandSlot(const QObject* object, const TActionKey& key)
{
    // For the key ActZoomSelection this gives "_ActZoomSelection(const TActionRegistry*)". The
    // lookup compares the whole signature, so a slot with the right name but other parameters is
    // not found, and neither is a plain member function that moc does not know. The text must stay
    // in Qt's normalized form, without extra spaces.
    const QByteArray slot = "_" + key.ToUtf8() + "(const TActionRegistry*)";
    return object && object->metaObject()->indexOfMethod(slot.constData()) >= 0;
}

/// The main control of the active wave view, or its overview for a non-zero argument, when the control has the
/// command's slot; else the view itself.
QObject* WaveCommandTarget(const TActionKey& key, const QVariant& argument)
{
    // The cast gives null both when no view is active and when the active view is not a TWaveView.
    // In either case the next lines hand back the centre's active view unchanged, so the result of
    // this function can be null.
    auto* view = qobject_cast<TWaveView*>(TWaveNotificationCenter::Instance().GetActiveView());
    if (!view)
        return TWaveNotificationCenter::Instance().GetActiveView();
    // An invalid variant, or text that is not a number, converts to 0 and so selects the main
    // control. An argument of 1 selects the overview.
    TWaveControl* control = argument.toInt() != 0 ? view->OverviewControl() : view->MainControl();
    // Must be built just as in HasCommandSlot, since GetForwardTarget tests the object returned
    // from here with that function.
    const QByteArray slot = "_" + key.ToUtf8() + "(const TActionRegistry*)";
    if (control && control->metaObject()->indexOfMethod(slot.constData()) >= 0)
        return control;
    // The view is returned without checking that it has the slot itself. For window commands
    // GetForwardTarget makes that check afterwards; for audio-file commands the view is passed on
    // as it is.
    return view;
}

} // namespace

// Chooses the object that is to run a command, first by the category of its context and then, for
// window and audio-file commands, by the active view and by which object has the matching slot.
// The argument matters just where WaveCommandTarget is asked, to tell the overview from the main
// control. The result is null when there is no object to take the command.
QObject* TMainWorkspace::GetForwardTarget(TAction* action, const QVariant& argument)
{
    if (!action)
        return this;
    const TActionDescriptor* descriptor = action->Descriptor();
    // Without a descriptor the context is derived from the key alone. There are then no flags to
    // read, so a window command of that kind ends at the workspace.
    const int context = descriptor ? descriptor->context : GetActionContext(action->key);
    // Clearing the low byte folds the variants of a category into one case: 0x10312 becomes
    // 0x10300 and is routed as a wave-or-montage command.
    switch (context & ~0xFF) {
    case kCategoryApplication:
    case kCategoryTools: return this;
    case kCategoryWindow:
        // The descriptor is tested again because the context may have come from the key, in which
        // case the pointer is null here.
        if (descriptor && (descriptor->flags & kRoutedToDocumentWindow)) {
            // An audio-file window has its controls carry out what they have slots for, as for the audio-file
            // commands.
            TDocView* view = ActiveView();
            // Starts with the active document window, which may be null. HasCommandSlot accepts
            // null, so with no window open the command still reaches the workspace if that has the
            // slot.
            QObject* target = view;
            // WaveCommandTarget takes its view from the notification centre, not from this
            // function. Comparing the two views first makes sure that the command goes to a
            // control of the window that is active here, and not to one in another window that the
            // centre still holds as active.
            if (qobject_cast<TWaveView*>(view) && view == TWaveNotificationCenter::Instance().GetActiveView())
                target = WaveCommandTarget(action->key, argument);
            // A command that the workspace carries out itself stays here, whatever window is active.
            if (!HasCommandSlot(target, action->key) && HasCommandSlot(this, action->key))
                return this;
            // Reached when the target has the slot, or when neither the target nor the workspace
            // has it. If both have the slot, the window's one wins. With no active window and no
            // slot in the workspace, this returns null.
            return target;
        }
        // Window commands without the routing flag stay with the workspace, whatever document is
        // active.
        return this;
    // Unlike window commands, these do not fall back to the workspace. With no active view in the
    // notification centre the result is null.
    case kCategoryWave:
    case kCategoryWaveOrMontage:
        // TODO(montage): for 0x10300 without an audio-file view, the current montage view.
        return WaveCommandTarget(action->key, argument);
    case kCategoryScript:
    case kCategoryMontage:
    case kCategoryPodcast:
    case kCategoryBatch:
    case kCategoryDvdAudio:
        // TODO(montage): the current view of the kind's notification centre, for montages, batch processors,
        // podcasts, DVD-Audio projects and scripts.
        return nullptr;
    // A context whose category has no case above, for example 0x10500, has no target.
    default: return nullptr;
    }
}

// Asks the registry to update the actions for metering and analysis, one key after the other.
// Without a registry the call does nothing.
void TMainWorkspace::UpdateMeterCommands()
{
    static const char* const keys[] = {"ActMonitorPlayback",         "ActMonitorRecord",     "ActFreezeMeters",
                                       "ActMonitorFileRendering",    "ActMonitorEditCursor", "ActAnalyseSelection",
                                       "ActRefreshSelectionAnalysis"};
    if (TActionRegistry* registry = Registry())
        for (const char* key : keys)
            registry->UpdateAction(TActionKey(key));
}

// Updates the stop command alone, without touching the other transport commands.
void TMainWorkspace::UpdateStopAction()
{
    if (TActionRegistry* registry = Registry())
        registry->UpdateAction(TActionKey("ActStop"));
}

// Updates the paste commands of the audio-file window, the montage and the spectrum keys in one
// go, so that they do not get out of step with each other. A new paste command that depends on the
// same state has to be added to the list here.
void TMainWorkspace::UpdatePasteActions()
{
    static const char* const keys[] = {"ActPasteWave", "ActPasteInMontage", "ActSpmPasteDispatcher",
                                       "ActSpmPasteAmbience", "ActSpmPasteExactly"};
    if (TActionRegistry* registry = Registry())
        for (const char* key : keys)
            registry->UpdateAction(TActionKey(key));
}

// Asks UpdateState first, as the four handlers below do too. When it returns true the call ends
// there and no test is started, so this check must stay ahead of the work.
void TMainWorkspace::_ActRunAllTests()
{
    if (!UpdateState(true))
        RunNonUiIntegrationTests(0, nullptr, true);
}

// Starts the tests that need the user interface, while _ActRunAllTests starts those that do
// without it.
void TMainWorkspace::_ActRunAllUiTests()
{
    if (!UpdateState(true))
        RunAllUiIntegrationTests();
}

// The benchmarks have a command of their own and are not started by the two test handlers above.
void TMainWorkspace::_ActRunAllBenchmarks()
{
    if (!UpdateState(true))
        RunAllBenchmarks();
}

void TMainWorkspace::_ActRunSpecificTest()
{
    if (!UpdateState(true))
        RunSpecificTest();
}

// Shares the UpdateState check with the handler that runs the specific test, but calls
// DefineSpecificTest and does not itself start a run through RunSpecificTest.
void TMainWorkspace::_ActDefineSpecificTest()
{
    if (!UpdateState(true))
        DefineSpecificTest();
}
