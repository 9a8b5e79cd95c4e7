/*
 * Ties signals to command keys in the main window's action registry, so that the commands are
 * refreshed when a wave changes. ConnectView registers a fixed table plus the spectrum editing
 * commands, and DisconnectView takes the ties out again. Three kinds of sender are involved: the
 * wave itself, the application object and the wave notification center. Both methods do nothing
 * without a registry, and neither uses its view.
 */
#include "qtx/commands/action_registry.h"
#include "wave/document/wave.h"
#include "wave/document/wave_notification_center.h"

#include <QCoreApplication>

namespace {

// Which signals refresh which commands, in the order in which they are tied; built once for all waves.
struct TWaveCommandTie {
    // Selects the application object as sender instead of the wave, for signals that concern all
    // waves at once.
    bool fromApplication = false;
    // Text made by the SIGNAL macro. The compiler does not check it against the class, so renaming
    // a signal or changing its parameters means changing the entry here too.
    const char* signal;
    QList<TActionKey> keys;
};

const QList<TActionKey> kUndoKeys = {"ActUndo", "ActUndo2", "ActRedo", "ActRedo2"};
const QList<TActionKey> kErrorCursorKeys = {"ActErrCorrect", "ActErrPlay", "ActErrUnMark"};

// The table copies the key lists above when it is first asked for, so it must not be called before
// this file's constants are initialized. A signal may have several entries, as signalSaved does,
// each with its own keys.
const std::vector<TWaveCommandTie>& WaveTies()
{
    static const std::vector<TWaveCommandTie> ties = {
        {false, SIGNAL(signalNewFileName()), {"ActTriggerSequencerEventUpdate"}},
        {false, SIGNAL(signalSaved()), kUndoKeys},
        {false, SIGNAL(signalTrivialStateChange()), kUndoKeys},
        {false, SIGNAL(signalSaved()), {"ActSave", "ActRevertToSavedDoc"}},
        {false, SIGNAL(signalMarkerSelection()), {"ActDeleteSelectedMarkers", "ActLockMarker"}},
        {true,
         SIGNAL(signalUpdatedAudioClipboard()),
         {"ActPaste", "ActPasteOverwrite", "ActPasteAppend", "ActPastePrepend", "ActPasteMultipleCopies", "ActPasteMix",
          "ActXFade", "ActXFadeLinear", "ActXFadeSinus", "ActXFadeSquareRoot"}},
        {false, SIGNAL(signalDataChanged()), kUndoKeys},
        {false, SIGNAL(signalHistoryCursorChange()), kUndoKeys},
        {false,
         SIGNAL(signalDataChanged()),
         {"ActRevertToSavedDoc",
          "ActCreateCdTrackFromSelection",
          "ActCreateLoopFromSelection",
          "ActCreateMuteRegionFromSelection",
          "ActCreateErrorRegionFromSelection",
          "ActCreateCorrectionRegionFromSelection",
          "ActCreateGenericRegionFromSelection",
          "ActSelectWaveCdTrack",
          "ActSelectWaveLoopRegion",
          "ActSelectWaveMuteRegion",
          "ActSelectWaveGenericRegion",
          "ActErrCorrectAll",
          "ActErrReset",
          "ActErrPrevious",
          "ActErrCorrect",
          "ActErrPlay",
          "ActErrMark",
          "ActErrUnMark",
          "ActLoopToneEq",
          "ActXFadeLooper"}},
        {false, SIGNAL(signalNewCursorChannel()), kErrorCursorKeys},
        {false, SIGNAL(signalNewCursorPosition(TAudioObject*, BUserAction)), kErrorCursorKeys},
        {false, SIGNAL(signalMarkerSelection()), {"ActDeselectMarkers"}},
    };
    return ties;
}

const QList<TActionKey>& SpectrumKeys()
{
    static const QList<TActionKey> keys = {
        "ActSpmEditMono",          "ActSpmEditCluster",        "ActSpmEditMulti",       "ActCopyWave",
        "ActSpmCopyRegionRef",     "ActSpmModeCopyFromCursor", "ActSpmPasteDispatcher", "ActSnapTimeFreqMouseEditing",
        "ActSpmShowWings",         "ActSpmShareRegion",        "ActSpectrumPlayNormal", "ActSpectrumSoloSelection",
        "ActSpectrumMuteSelection"};
    return keys;
}

} // namespace

void TWave::ConnectView(TDocView* view)
{
    Q_UNUSED(view);
    TActionRegistry* registry = TActionRegistry::MainWindowRegistry();
    if (!registry)
        return;
    // TODO(wave): the navigation commands of the first wave view's control and the scene's own ties, once the
    // wave views exist.
    for (const TWaveCommandTie& tie : WaveTies())
        registry->AddActionMap(tie.fromApplication ? static_cast<QObject*>(QCoreApplication::instance()) : this,
                               tie.signal, tie.keys);
    // Registered apart from the table, whose entries can name only the wave or the application as
    // sender.
    registry->AddActionMap(&TWaveNotificationCenter::Instance(), SIGNAL(signalSpectrumEditing(bool)), SpectrumKeys());
}

void TWave::DisconnectView(TDocView* view)
{
    Q_UNUSED(view);
    TActionRegistry* registry = TActionRegistry::MainWindowRegistry();
    if (!registry)
        return;
    // TODO(wave): remove the ties of the wave view's control, scene and spectrum selector, once they exist.
    deactivateJogAndShuttle();
    // No signal is named, so the wave's entries in the table need no matching lines here.
    registry->RemoveActionMap(this, nullptr);
    // TODO(shell): disconnect the wave from the transport bar, once it exists.
    registry->RemoveActionMap(QCoreApplication::instance(), SIGNAL(signalUpdatedAudioClipboard()));
    registry->RemoveActionMap(&TWaveNotificationCenter::Instance(), SIGNAL(signalSpectrumEditing(bool)));
    registry->RemoveActionMap(&TWaveNotificationCenter::Instance(), SIGNAL(signalSpectrumRegionChange()));
}
