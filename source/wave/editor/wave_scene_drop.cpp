/*
 * Handles drags over the wave scene and turns a drop into a marker or an audio paste. Entering
 * sets m_dragging, and the move handler then keeps m_dropFrame and the snap indicator up to date.
 * The drop inserts at that stored frame, so a move must have run before it. Leaving and dropping
 * both end the drag state and remove the indicator.
 */
#include "audio/markers/marker.h"
#include "audio/markers/marker_types.h"
#include "audio/values/wave_options.h"
#include "audio/values/wave_preferences.h"
#include "base/core/exception.h"
#include "wave/document/wave.h"
#include "wave/document/wave_marker_operations.h"
#include "wave/edit/drop_audio.h"
#include "wave/edit/wave_edit_support.h"
#include "wave/editor/wave_control.h"
#include "wave/editor/wave_scene.h"

#include <QDragEnterEvent>
#include <QMimeData>

namespace {

// Dropped text becomes a marker; the other kinds are audio, which the paste of the wave edits takes.
bool IsTextDrop(const QMimeData* data)
{
    // A drag of files can carry text beside its URLs, so the presence of URLs rules out the
    // marker.
    return data && data->hasText() && !data->hasUrls();
}

} // namespace

void TWaveScene::dragEnterEvent(QDragEnterEvent* e)
{
    // TODO(wave): the magnetic drag action of the mouse tools and the control's drag auto-scroll during audio drops.
    if (!m_wave || (!IsTextDrop(e->mimeData()) && !CarriesDroppableAudio(e->mimeData()))) {
        e->setAccepted(false);
        return;
    }
    m_dragging = true;
    // Runs the move handling at once, so the drop frame, the indicator and the action are set even
    // if no move event follows.
    dragMoveEvent(e);
}

void TWaveScene::dragMoveEvent(QDragMoveEvent* e)
{
    if (!m_dragging || !m_zoom.IsSet()) {
        e->setAccepted(false);
        return;
    }
    const QPoint at = e->pos();
    // Positions left of the wave's start count as frame 0. The indicator's x is then computed back
    // from the frame, so the line shows where the insertion will happen and not where the pointer
    // is.
    m_dropFrame = std::max<frame_t>(0, Mapping().FrameAt(at.x()));
    SetSnapIndicator(Mapping().XOfFrame(m_dropFrame), ~uint64_t(0));
    // Text is offered as a copy even when a move is proposed, so the source keeps its text.
    if (IsTextDrop(e->mimeData()))
        e->setDropAction(Qt::CopyAction);
    else
        e->setDropAction(e->proposedAction() == Qt::MoveAction ? Qt::MoveAction : Qt::CopyAction);
    e->accept();
}

void TWaveScene::dragLeaveEvent(QDragLeaveEvent* e)
{
    m_dragging = false;
    SetSnapIndicator(0, 0);
    e->accept();
}

void TWaveScene::dropEvent(QDropEvent* e)
{
    if (!m_dragging || !m_wave) {
        e->setAccepted(false);
        return;
    }
    m_dragging = false;
    SetSnapIndicator(0, 0);
    // The marker is added inside the condition. If that returns false, the drop goes on to the
    // audio test below, and is refused when that fails too.
    if (IsTextDrop(e->mimeData()) &&
        AddWaveMarker(*m_wave, m_dropFrame, EMarkerType::kGeneric, qobject_cast<TWaveControl*>(parentWidget()),
                      e->mimeData()->text().left(50), QString())) {
        e->setDropAction(e->proposedAction());
        e->accept();
        activateWindow();
        return;
    }
    if (CarriesDroppableAudio(e->mimeData())) {
        const int action = e->dropAction() == Qt::MoveAction ? 2 : 1;
        // Limits the channels under the pointer to those of the wave. With a wave mask of 3 and a
        // hit mask of 2 the paste goes to channel 1 alone; with no common bit it goes to the
        // wave's full mask.
        uint64_t channels = ChannelMaskAt(e->pos()).mask & m_wave->GetSamplePattern().channels.mask;
        if (channels == 0)
            channels = m_wave->GetSamplePattern().channels.mask;
        // Exceptions must not leave a Qt event handler, so a failed paste is reported here.
        try {
            DropAudioOnWave(e->mimeData(), action, *m_wave, channels, m_dropFrame, gWavePreferences.snapToZeroCrossing);
        } catch (const TException& exception) {
            ReportEditError(exception);
        }
        e->setDropAction(action == 2 ? Qt::MoveAction : Qt::CopyAction);
        e->accept();
        update();
        return;
    }
    e->setAccepted(false);
}
