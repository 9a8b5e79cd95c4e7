#include "audio/markers/marker_sequence.h"
#include "documents/marker_insertion_menu.h"
#include "qtx/dialogs/dialog_helpers.h"
#include "qtx/menus/menu.h"
#include "qtx/style/icons/skin_icons.h"
#include "qtx/style/painting/colored_caption.h"
#include "wave/document/wave.h"
#include "wave/editor/wave_control.h"
#include "wave/editor/wave_scene.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QPointer>

void TWaveScene::contextMenuEvent(QContextMenuEvent* e)
{
    // TODO(wave): answer the right button in the mouse observer's chance event, as the other buttons are; the
    // toolkit's context-menu event stands in for it.
    e->accept();
    if (!m_wave)
        return;
    const TWaveSceneHit hit = hitTest(e->pos());
    if ((hit.kind & (TWaveSceneHit::kMarkerSymbol | TWaveSceneHit::kMarkerLabel)) && hit.marker) {
        ShowMarkerMenu(hit.marker->Id(), e->globalPos());
        return;
    }
    if (hit.kind & TWaveSceneHit::kMarkerLine) {
        if (auto* control = qobject_cast<TWaveControl*>(parentWidget())) {
            // The marker commands insert at the clicked time while the menu is open.
            control->SetMarkerInsertPosition(frame_t(FramePositionAndFrequencyAt(e->pos()).first));
            ShowMarkerInsertionMenu(e->globalPos(), kMarkerMenuAudioFile);
            if (QPointer<TWaveControl> alive = control)
                alive->SetMarkerInsertPosition(-1);
        }
        return;
    }
    // TODO(wave): the time-ruler menus "PopupMenuWaveTimeRuler" and "PopupMenuWaveTimeRuler2".
    // TODO(wave): the menu of the spectral region while spectral editing is shown.
    if (auto* control = qobject_cast<TWaveControl*>(parentWidget()))
        control->ShowAudioSelectionMenu();
}

void TWaveScene::ShowMarkerMenu(TMarkerId id, QPoint globalPos)
{
    const TRef<TWave> wave = m_wave;
    if (!wave || !wave->GetMarkers().FindIteratorById(id))
        return;
    {
        const TScopedMutationTracker batch(*wave);
        // TODO(wave): make the marker the only selected one, set the transport's playback anchor to it and send
        // notification 1006 to the views, once the wave offers its marker selection for editing.
        emit wave->signalMarkerSelection();
    }
    TMenu menu(TMenuLook::kOrdinaryMenu, this);
    menu.caption.placement = ECaptionPlacement::InContentsMargin;
    InitColoredCaption(menu.caption, ECaptionColor::Orange, ECaptionOrientation::Horizontal,
                       QCoreApplication::translate("Audio", "Marker"));
    QAction* remove =
        menu.addAction(GetSkinIcon(QStringLiteral("delete 16")), QCoreApplication::translate("UI", "Delete"));
    QAction* rename =
        menu.addAction(GetSkinIcon(QStringLiteral("rename 16")), QCoreApplication::translate("UI", "Rename..."));
    menu.addSeparator();
    // TODO(qtx): the application's "ActLockMarker" action, once the command catalogue has it.
    connect(remove, &QAction::triggered, this, [wave, id] { TWave::DeleteMarker(wave.get(), id); });
    connect(rename, &QAction::triggered, this, [this, wave, id] { RenameMarker(this, *wave, id); });
    menu.exec(globalPos);
}

void TWaveScene::RenameMarker(QWidget* parent, TWave& wave, TMarkerId id)
{
    const TFoundMarker found = wave.GetMarkers().FindIteratorById(id);
    if (!found)
        return;
    QString name;
    if (!AskText(parent, QCoreApplication::translate("Audio", "Audio File"),
                 QCoreApplication::translate("Audio", "Marker Name"), found.marker->Name(), name))
        return;
    TWave::RenameMarker(&wave, id, name);
}
