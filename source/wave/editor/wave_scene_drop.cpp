#include "audio/markers/marker.h"
#include "audio/markers/marker_types.h"
#include "audio/values/wave_options.h"
#include "wave/document/wave.h"
#include "wave/document/wave_marker_operations.h"
#include "wave/editor/wave_control.h"
#include "wave/editor/wave_scene.h"

#include <QDragEnterEvent>
#include <QMimeData>

namespace {

// Dropped text becomes a marker; the other kinds are audio, which the paste of the wave edits takes.
bool IsTextDrop(const QMimeData* data)
{
    return data && data->hasText() && !data->hasUrls();
}

} // namespace

void TWaveScene::dragEnterEvent(QDragEnterEvent* e)
{
    // TODO(wave): audio drops (documents, audio files, audio regions), pasted by the wave edits, with the magnetic
    // drag action of the mouse tools and the control's drag auto-scroll.
    if (!m_wave || !IsTextDrop(e->mimeData())) {
        e->setAccepted(false);
        return;
    }
    m_dragging = true;
    dragMoveEvent(e);
}

void TWaveScene::dragMoveEvent(QDragMoveEvent* e)
{
    if (!m_dragging || !m_zoom.IsSet()) {
        e->setAccepted(false);
        return;
    }
    const QPoint at = e->pos();
    m_dropFrame = std::max<frame_t>(0, Mapping().FrameAt(at.x()));
    SetSnapIndicator(Mapping().XOfFrame(m_dropFrame), ~uint64_t(0));
    e->setDropAction(Qt::CopyAction);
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
    if (IsTextDrop(e->mimeData()) &&
        InsertWaveMarker(*m_wave, m_dropFrame, EMarkerType::kGeneric, qobject_cast<TWaveControl*>(parentWidget()),
                         e->mimeData()->text().left(50), QString())) {
        e->setDropAction(e->proposedAction());
        e->accept();
        activateWindow();
        return;
    }
    e->setAccepted(false);
}
