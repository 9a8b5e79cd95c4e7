#include "documents/audio_object_widget.h"

#include "base/logging/log.h"
#include "documents/audio_object.h"
#include "documents/audio_object_ranges.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"
#include "qtx/style/icons/icon_caches.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/style/icons/skin_icons.h"
#include "qtx/style/theme/theme_id.h"
#include "wave/document/wave.h"
#include "wave/document/wave_notification_center.h"

#include <QAbstractButton>

namespace {

const char* const kRoutingOffIcon = "master_section_off 12";
const char* const kRoutingOffRedIcon = "master_section_off_red 12";

bool IsMasterSectionAvailableForPlayback()
{
    // TODO(processing): the setting "MSPlay" and its temporary override, once the master section exists.
    return false;
}

// Marks the request as handled; true when it only asked for the state, which is then published.
bool AnswerState(const TActionRegistry* registry, bool enabled, uint8_t checked = TAction::kKeepChecked)
{
    if (!registry)
        return false;
    const_cast<TActionRegistry*>(registry)->answered = true;
    TAction* action = registry->GetActionToUpdate();
    if (!action)
        return false;
    action->SetState(nullptr, nullptr, enabled, checked);
    return true;
}

} // namespace

TAudioObjectWidget::TAudioObjectWidget(QWidget* parent, TAudioObject* audioObject, TDocument* document)
    : TDocView(parent, document), TEventPublisher("WaveObjectView", 5), TChiefOperator("WaveObjectView", 1000, 600),
      m_audioObject(audioObject)
{
}

TAudioObjectWidget::~TAudioObjectWidget() = default;

void TAudioObjectWidget::onObservedEvent(const TObservedEvent&)
{
    LOG_NO_GO_ZONE_ONCE() << "onObservedEvent";
}

QIcon TAudioObjectWidget::GetTabIcon()
{
    if (m_audioObject && m_audioObject->IsPlaying())
        return GetSpeakerTabIcon();
    return TDocView::GetTabIcon();
}

QIcon TAudioObjectWidget::GetSpeakerTabIcon()
{
    return CachedNamedIcon(QStringLiteral("__tabSpeakerIcon"), [] {
        QIcon icon;
        icon.addPixmap(GetSkinPixmap(QStringLiteral("speaker_file_tab_light 16")), QIcon::Normal, QIcon::On);
        icon.addPixmap(GetSkinPixmap(IsDarkTheme() ? QStringLiteral("speaker_file_tab_light2 16")
                                                   : QStringLiteral("speaker_file_tab_dark 16")),
                       QIcon::Normal, QIcon::Off);
        return icon;
    });
}

void TAudioObjectWidget::UpdateMasterSectionButton(bool blinkPhase)
{
    QAbstractButton* button = GetMasterSectionButton();
    if (!button)
        return;
    const bool available = IsMasterSectionAvailableForPlayback();
    const bool routed = m_audioObject && m_audioObject->GetMasterSectionRouting() == kMasterSectionRouted;
    const char* icon = (!available || !routed) && !blinkPhase ? kRoutingOffRedIcon : kRoutingOffIcon;
    button->setEnabled(available);
    if (m_routingIconKey == icon)
        return;
    m_routingIconKey = icon;
    button->setIcon(icon == kRoutingOffRedIcon ? GetSkinIcon(QString::fromLatin1(icon))
                                               : GetNamedIcon(QString::fromLatin1(icon)));
}

void TAudioObjectWidget::TickCursor(bool active)
{
    if (active) {
        m_cursorTickCount = m_cursorTickCount > 0 ? m_cursorTickCount - 1 : 1;
        RefreshCursor();
    } else if (m_cursorTickCount != 0) {
        m_cursorTickCount = 0;
        RefreshCursor();
    }
}

void TAudioObjectWidget::EmitNewTimeFormat(TTimeFlags format, const TTimeContext& metrics)
{
    emit signalNewTimeFormat(format, metrics);
    // TODO(shell): the main window's time-format notifier, and TODO(audio_engine) the time metrics posted to the
    // playback queue while the document plays.
}

TAudioObjectWidget* TAudioObjectWidget::GetActiveAudioObjectWidget()
{
    // The wave window that was active last; TODO(montage): else that of the montage window.
    TWave* wave = TWaveNotificationCenter::Instance().GetActiveWave();
    return wave ? dynamic_cast<TAudioObjectWidget*>(wave->GetFirstView()) : nullptr;
}

void TAudioObjectWidget::_ActPlayToggle(const TActionRegistry* registry)
{
    if (AnswerState(registry, m_audioObject != nullptr) || !m_audioObject)
        return;
    // TODO(processing): hand the toggle to the master section while its live source is active.
    // TODO(shell): start from the transport's anchor when the transport bar asks for it.
    m_audioObject->PlayOrStop();
}

void TAudioObjectWidget::_ActPlayAtMouse(const TActionRegistry* registry)
{
    // TODO(audio_io): start playback at the mouse position; until then the command is disabled.
    AnswerState(registry, false);
}

void TAudioObjectWidget::_ActMoveCursorAtMouse(const TActionRegistry* registry)
{
    if (AnswerState(registry, true))
        return;
    TAudioObject* object = nullptr;
    int64_t position = 0;
    if (!GetAudioPositionUnderMouse(object, position))
        return;
    object->SetCursorPosition(position, 1);
    // TODO(shell): select another window's document in the project.
}

void TAudioObjectWidget::_ActMoveCursorAtPlayPos(const TActionRegistry* registry)
{
    // TODO(audio_io): put the playing document's cursor at the playback position; until then disabled.
    AnswerState(registry, false);
}

void TAudioObjectWidget::_ActJogAndShuttle(const TActionRegistry* registry)
{
    if (AnswerState(registry, m_audioObject != nullptr, m_audioObject && m_audioObject->IsJogAndShuttleActive()))
        return;
    ToggleJogAndShuttle();
}

void TAudioObjectWidget::ToggleJogAndShuttle()
{
    // TODO(audio_io): do nothing while a live input, the recorder or a montage recording is active.
    if (!m_audioObject)
        return;
    if (m_audioObject->IsJogAndShuttleActive())
        m_audioObject->deactivateJogAndShuttle();
    else
        m_audioObject->activateJogAndShuttle();
}
