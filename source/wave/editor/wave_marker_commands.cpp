// The marker commands of the wave control: markers of each kind at the cursor, CD tracks from the selection, and the
// deleting, selecting, locking, copying and importing of markers.

#include "audio/markers/editing/editable_markers.h"
#include "audio/markers/marker.h"
#include "audio/markers/marker_list_import.h"
#include "audio/markers/marker_sequence.h"
#include "base/file_names/file_name.h"
#include "documents/audio_clipboard.h"
#include "processing/marker_dialogs/marker_conversion_dialog.h"
#include "processing/marker_dialogs/marker_creation_dialog.h"
#include "processing/marker_dialogs/marker_delete_dialog.h"
#include "processing/marker_dialogs/marker_generation_dialog.h"
#include "processing/marker_dialogs/marker_list_export.h"
#include "processing/marker_dialogs/marker_naming_dialog.h"
#include "processing/marker_dialogs/marker_shifting_dialog.h"
#include "qtx/application/gui_application.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"
#include "qtx/documents/doc_manager.h"
#include "shell/ribbon/ribbon_control.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"
#include "wave/document/wave_marker_operations.h"
#include "wave/editor/wave_control.h"
#include "wave/editor/wave_scene.h"
#include "wave/editor/wave_view.h"
#include "wave/panels/wave_marker_control.h"

#include <QFileDialog>

#include <algorithm>

namespace {

// Reports a checkable command's state. True means an action was updated and the command must not
// run; false lets the caller carry on, which is also the answer for a null registry.
bool UpdatedChecked(const TActionRegistry* registry, bool enabled, bool checked)
{
    if (!registry)
        return false;
    const_cast<TActionRegistry*>(registry)->answered = true;
    if (TAction* action = registry->GetActionToUpdate()) {
        action->SetState(nullptr, nullptr, enabled, checked ? 1 : 0);
        return true;
    }
    return false;
}

// Called after markers are copied, because whether they can be pasted may have changed with the
// clipboard.
void UpdatePasteMarkers(const TActionRegistry* registry)
{
    if (registry)
        const_cast<TActionRegistry*>(registry)->UpdateAction(TActionKey("ActPasteMarkers"));
}

} // namespace

// The marker selection belongs to the wave, which may be open in several views, so the main and
// overview scenes of each one are repainted rather than just this control's.
void TWaveControl::AnnounceMarkerSelection()
{
    if (!m_wave)
        return;
    emit m_wave->signalMarkerSelection();
    for (TDocView* view : m_wave->GetViews())
        if (auto* waveView = qobject_cast<TWaveView*>(view))
            for (TWaveControl* control : {waveView->MainControl(), waveView->OverviewControl()})
                if (control && control->Scene())
                    control->Scene()->update();
}

void TWaveControl::InsertMarkerOfKind(int kind)
{
    if (!m_wave)
        return;
    // The names typed into the ribbon's Markers panel of audio files.
    // TODO(audio): the text variables of the wave, expanded in those names.
    const TRibbonControl* ribbon = TRibbonControl::Instance();
    // Without a ribbon the name stays empty, and the marker is still added.
    const QString name = ribbon ? ribbon->GetMarkerName(kAudioObjectWave, kind) : QString();
    // The position comes from m_markerInsertPosition, so it must be set before this method is
    // called; the edit cursor is not read here.
    AddWaveMarker(*m_wave, m_markerInsertPosition, EMarkerType(kind), this, name, QString());
    AnnounceMarkerSelection();
}

void TWaveControl::InsertMarkerCommand(const TActionRegistry* registry, int kind)
{
    if (Updated(registry, m_wave != nullptr) || !m_wave)
        return;
    InsertMarkerOfKind(kind);
}

void TWaveControl::_ActCreateCdTrackFromSelection(const TActionRegistry* registry)
{
    const bool enabled = m_wave && !m_wave->GetSelectedRange().IsEmpty() && !SpectralToolActive();
    if (Updated(registry, enabled) || !enabled)
        return;
    const TScopedWaveTransaction transaction(*m_wave, kNewCDTrackMarkersKind);
    TFrameRange range = m_wave->GetSelectedRange();
    // A track needs two different positions, so a selection of a single frame, where start equals
    // end, creates no markers.
    if (range.start < range.end) {
        const auto [startName, endName] = GetNextMarkerNames(m_wave.get(), int(EMarkerType::kCdTrackStart));
        TEditableMarkers markers(*m_wave);
        // Both markers are added through the same editing object, and listeners are told once
        // after that.
        AddCdTrackMarkers(markers, *m_wave, range, startName, endName, true, true);
        NotifyMarkersChanged(*m_wave);
    }
}

void TWaveControl::_ActDeleteSelectedMarkers(const TActionRegistry* registry)
{
    const bool enabled = m_wave && !m_wave->GetMarkerSelection().IsEmpty();
    if (Updated(registry, enabled) || !enabled)
        return;
    // A busy wave is refused before the transaction opens, so the attempt leaves no step in the
    // history.
    if (m_wave->GetBusyCount() != 0) {
        ShowAlreadyBeingEditedMessage(*m_wave);
        return;
    }
    const TScopedWaveTransaction transaction(*m_wave, kMarkersDeletedKind);
    // A separate list of the ids, so the loop does not depend on the selection while markers are
    // being taken out.
    const QVector<TMarkerId> ids = m_wave->GetMarkerSelection().Ids();
    TMarkerSequence& markers = m_wave->MutableMarkers();
    for (const TMarkerId id : ids)
        markers.TakeById(id);
    // Sent once after the loop, so listeners see the finished sequence and not one state per
    // deleted marker.
    NotifyMarkersChanged(*m_wave);
}

void TWaveControl::_ActSelectedAllMarkers(const TActionRegistry* registry)
{
    if (Updated(registry, true))
        return;
    // The selection is made through the rows of the markers window, not on m_wave; without that
    // window nothing happens.
    if (TWaveMarkerControl* list = TWaveMarkerControl::Instance())
        list->SelectAllRows();
}

void TWaveControl::_ActSelectMarkersInTimeRange(const TActionRegistry* registry)
{
    const bool enabled = m_wave && !m_wave->GetSelectedRange().IsEmpty();
    if (Updated(registry, enabled) || !enabled)
        return;
    TMarkerSelection& selection = m_wave->MutableMarkerSelection();
    // Remembered before the change, because emptying an earlier selection also has to be
    // announced. If it was empty and stays empty, no signal or repaint is needed.
    const bool wasSelected = !selection.IsEmpty();
    selection.SelectInRange(m_wave->GetMarkers(), m_wave->GetSelectedRange(), 1);
    if (wasSelected || !selection.IsEmpty())
        AnnounceMarkerSelection();
}

void TWaveControl::_ActInvertMarkerSelection(const TActionRegistry* registry)
{
    if (Updated(registry, true) || !m_wave)
        return;
    m_wave->MutableMarkerSelection().Invert(m_wave->GetMarkers());
    AnnounceMarkerSelection();
}

void TWaveControl::_ActDeselectMarkers(const TActionRegistry* registry)
{
    const bool enabled = m_wave && !m_wave->GetMarkerSelection().IsEmpty();
    if (Updated(registry, enabled) || !enabled)
        return;
    m_wave->MutableMarkerSelection().Clear();
    AnnounceMarkerSelection();
}

void TWaveControl::_ActLockMarker(const TActionRegistry* registry)
{
    const TMarkerSelection* selection = m_wave ? &m_wave->GetMarkerSelection() : nullptr;
    // The lock applies to exactly one selected marker. The selection holds ids, which must be
    // turned into an index; none, several or an unknown id give -1 and disable the command.
    const int index = selection && selection->Count() == 1 ? m_wave->FindMarkerIndex(selection->Ids().first()) : -1;
    const bool enabled = index >= 0;
    // Testing enabled first keeps At from being called with -1.
    const bool locked = enabled && m_wave->GetMarkers().At(index).IsLocked();
    if (UpdatedChecked(registry, enabled, locked) || !enabled)
        return;
    TEditableMarkers markers(*m_wave);
    TWave::SetMarkerLock(markers, m_wave.get(), index, !locked);
}

// Toggles a setting shared by all waves, which is why the open audio documents are reset below and
// not just this one.
void TWaveControl::_ActMarkerFollowPlayback(const TActionRegistry* registry)
{
    if (UpdatedChecked(registry, true, gMarkersFollowPlayback))
        return;
    gMarkersFollowPlayback = !gMarkersFollowPlayback;
    if (m_wave)
        emit m_wave->signalPlayedAccrossMarker(0);
    // The marker last passed was recorded under the previous setting, so every open audio document
    // forgets it.
    if (TDocManager* manager = TDocManager::GetInstance())
        for (TDocument* document : manager->GetDocuments())
            if (auto* audio = qobject_cast<TAudioObject*>(document))
                audio->ResetPassedMarker();
}

void TWaveControl::_ActCopyAllMarkers(const TActionRegistry* registry)
{
    const bool enabled = m_wave && !m_wave->GetMarkers().IsEmpty();
    if (Updated(registry, enabled) || !enabled)
        return;
    TAudioClipboard::CopyMarkers(m_wave->GetMarkersHandle());
    // Marker positions are frame numbers, so the rate has to accompany them for pasting into a
    // wave with a different one.
    TAudioClipboard::SetMarkersSampleRate(m_wave->GetSamplePattern().sampleRate);
    UpdatePasteMarkers(registry);
}

void TWaveControl::_ActCopyMarkersInSelection(const TActionRegistry* registry)
{
    const TFrameRange range = m_wave ? m_wave->GetSelectedRange() : TFrameRange{0, -1};
    // The default range is empty, so m_wave is dereferenced only if it exists.
    const TFoundMarker first =
        range.IsEmpty() ? TFoundMarker{} : m_wave->GetMarkers().FindFirstFrom(range.start, kUnfilteredKinds);
    // A marker may sit directly behind the last selected frame, as an end marker does: a selection
    // of 100 to 199 accepts one at 200. The first marker from the start is enough to decide this.
    const bool enabled = first && first.marker->Position() <= range.end + 1;
    if (Updated(registry, enabled) || !enabled)
        return;
    TAudioClipboard::CopyMarkers(m_wave->GetMarkersHandle(), range);
    TAudioClipboard::SetMarkersSampleRate(m_wave->GetSamplePattern().sampleRate);
    UpdatePasteMarkers(registry);
}

void TWaveControl::_ActImportMarkerList(const TActionRegistry* registry)
{
    if (Updated(registry, true) || !m_wave)
        return;
    const QString file =
        QFileDialog::getOpenFileName(this, tr("Import Markers from XML File"), QString(), tr("Marker Lists (*.xml)"));
    if (file.isEmpty())
        return;
    const TImportedMarkers imported = ImportMarkerListXml(TFileName(file));
    // A failed import and a list without markers both end here without a message.
    if (!imported.markers || imported.markers->IsEmpty())
        return;
    // The upper limit is applied as an unsigned value before the conversion to int, so a huge rate
    // cannot turn negative. A file rate of 500000 becomes 384000, 50 becomes 100, and 0 means the
    // wave's own rate is used.
    int rate = int(std::min<quint32>(imported.sampleRate, 384000));
    rate = imported.sampleRate < 1 ? m_wave->GetSamplePattern().sampleRate : std::max(rate, 100);
    InsertMarkerSequence(*m_wave, *imported.markers, rate, 0);
}

void TWaveControl::_ActConvertMarkers(const TActionRegistry* registry)
{
    if (Updated(registry, m_wave != nullptr) || !m_wave)
        return;
    RunMarkerConversion(this, m_wave.get());
}

void TWaveControl::_ActDeleteSomeMarkers(const TActionRegistry* registry)
{
    if (Updated(registry, m_wave != nullptr) || !m_wave)
        return;
    RunSelectiveMarkerDeletion(this, m_wave.get());
}

void TWaveControl::_ActShiftSomeMarkers(const TActionRegistry* registry)
{
    if (Updated(registry, m_wave != nullptr) || !m_wave)
        return;
    RunMarkerShifting(this, m_wave.get());
}

void TWaveControl::_ActGenerateMarkers(const TActionRegistry* registry)
{
    if (Updated(registry, m_wave != nullptr) || !m_wave)
        return;
    RunMarkerGeneration(this, m_wave.get());
}

void TWaveControl::_ActMarkerNaming(const TActionRegistry* registry)
{
    if (Updated(registry, true))
        return;
    // Unlike the marker dialogs above, this one opens without a wave as well, so the pointer
    // passed may be null.
    RunMarkerNaming(this, m_wave.get());
}

void TWaveControl::RegionFromSelectionCommand(const TActionRegistry* registry, int kind)
{
    const bool enabled = m_wave && !m_wave->GetSelectedRange().IsEmpty() && !SpectralToolActive();
    if (Updated(registry, enabled) || !enabled)
        return;
    // The kind selects which region marker is made, and the range comes from the wave's selection,
    // which the condition above guarantees is not empty.
    InsertNextNamedMarker(m_wave.get(), kind);
    AnnounceMarkerSelection();
}

void TWaveControl::_ActExportMarkerList(const TActionRegistry* registry)
{
    const bool enabled = m_wave && !m_wave->GetMarkers().IsEmpty();
    if (Updated(registry, enabled) || !enabled)
        return;
    // The rows of the markers window as it shows them, else every marker in the wave's order.
    QVector<TMarkerId> ids;
    // A hidden markers window is ignored, so its filter or sort order cannot affect the export
    // unnoticed.
    if (const TWaveMarkerControl* list = TWaveMarkerControl::Instance(); list && list->Model() && list->isVisible())
        ids = list->ShownMarkerIds();
    // This also applies if the window is visible but shows no rows: the export then covers all
    // markers.
    if (ids.isEmpty())
        for (const TMarkerRef& marker : m_wave->GetMarkers())
            ids << marker->Id();
    // A copy of the sequence, so the export works on the markers as they are at this moment.
    const TMarkerSequence markers = m_wave->GetMarkers();
    ExportMarkerListAsText(this, m_scene->TimeRulerFormat(), markers, m_wave->GetSamplePattern().sampleRate, ids);
}

void TWaveControl::_ActInsertGenericMarkerEx(const TActionRegistry* registry)
{
    if (Updated(registry, m_wave != nullptr) || !m_wave)
        return;
    const TGuiApplication* application = TGuiApplication::GetInstance();
    QWidget* mainWindow = application ? application->GetMainWindow() : nullptr;
    // Without a main window, the window of this control becomes the parent instead.
    if (!mainWindow)
        mainWindow = window();
    // The same name is used for finding and showing the dialog, so a later call can recognize the
    // one opened earlier.
    const QString name = QStringLiteral("MarkerCreationDialog");
    // With the dialog already open, repeating the command creates the marker from its current
    // entries; otherwise the dialog is shown first.
    if (TMarkerCreationDialog* dialog = FindMarkerCreationDialog(mainWindow, name); dialog && dialog->isVisible())
        dialog->_Create();
    else
        ShowMarkerCreationDialog(mainWindow, name);
}
