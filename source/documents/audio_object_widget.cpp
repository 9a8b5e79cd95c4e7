#include "documents/audio_object_widget.h"

#include "base/logging/log.h"
#include "documents/audio_object.h"
#include "qtx/style/icons/icon_caches.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/style/icons/skin_icons.h"
#include "qtx/style/theme/theme_id.h"

#include <QAbstractButton>

namespace {

const char* const kRoutingOffIcon = "master_section_off 12";
const char* const kRoutingOffRedIcon = "master_section_off_red 12";

bool IsMasterSectionAvailableForPlayback()
{
    // TODO(processing): the setting "MSPlay" and its temporary override, once the master section exists.
    return false;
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
    // TODO(wave): the first view of the current or last activated wave window's document, and TODO(montage) that of
    // the montage window.
    return nullptr;
}
