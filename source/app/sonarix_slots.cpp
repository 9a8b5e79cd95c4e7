/*
 * Holds the slots that react to network replies, audio device trouble and a missing CD drive, plus
 * the bookkeeping of one transient popup. An HTTP reply travels through m_httpReplyBody: the
 * finished slot fills it, and CollectSerializedHttpReply pumps events until it is there. The popup
 * members are set and cleared together, so that one popup at most is tracked.
 */
#include "app/sonarix_application.h"

#include "audio_io/devices/kovio_facade.h"
#include "base/logging/log_scope.h"
#include "base/threads/event_pumping.h"
#include "base/time/stopwatch.h"
#include "qtx/commands/action_registry.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/dialogs/preferred_answers.h"

#include <QNetworkReply>
#include <QThread>

namespace {

// The limit itself counts as low: a block of 128 samples brings the warning, one of 256 does not.
constexpr int kLowLatencyBlockSize = 128;
constexpr qint64 kHttpReplyWaitMs = 3000;

QString Translated(const char* context, const char* text)
{
    return QCoreApplication::translate(context, text);
}

// Stays silent without a facade or with a larger block, so a drop-out at 512 samples shows
// nothing.
void WarnOfLowLatency()
{
    TKovioFacade* facade = TKovioFacade::Instance();
    if (facade && facade->processingBlockSize() <= kLowLatencyBlockSize)
        ShowInformationMessage(Translated("Audio", "Your audio device is set up for a very low latency. For better "
                                                   "performance with $APP_NAME$, it is recommanded to use a higher "
                                                   "value."));
}

} // namespace

void TSonarixApplication::_HttpRequestFinished(QNetworkReply* reply)
{
    m_httpReplyBody = reply->readAll();
    // Deletion is deferred because the reply may still be in the middle of emitting the signal
    // that led here.
    reply->deleteLater();
}

// Returns as soon as a body is present, or an empty array after about 3000 ms. An empty reply
// cannot be told from no reply, so it also takes the full wait.
QByteArray TSonarixApplication::CollectSerializedHttpReply() const
{
    const TLogScope scope(LogCategoryFlow(), "QByteArray TSonarixApplication::CollectSerializedHttpReply() const");
    const qint64 start = ProcessClockNanoseconds() / 1'000'000;
    while (m_httpReplyBody.isEmpty() && ProcessClockNanoseconds() / 1'000'000 - start < kHttpReplyWaitMs) {
        // The body can arrive only while events are processed here. User input is held back, so
        // that clicks and keys do not start other work during the wait.
        ProcessApplicationEvents(nullptr, 1, QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(1);
    }
    return m_httpReplyBody;
}

void TSonarixApplication::_DropOutDetected()
{
    WarnOfLowLatency();
}

void TSonarixApplication::_LatencyChanged()
{
    WarnOfLowLatency();
}

void TSonarixApplication::_NoReadCdrDevice()
{
    const TPreferredAnswer record{.kind = kPrefAnswerDontShowMessage, .key = "NoReadCdrDevice"};
    ShowInformationMessageOnce(
        record,
        Translated("Cd", "No CD drive has been detected. If a disc is already inserted, please proceed as follows:\n1) "
                         "Close this window\n2) Eject the disc\n3) Open the window again, this time <b>without</b> a "
                         "disc in the drive"),
        Translated("Cd", "$APP_NAME$ cannot detect the presence of a drive while it is being used by another "
                         "application or the operating system.\n\nRule: Do not insert a disc in the drive "
                         "<b>before</b> opening a $APP_NAME$ window that accesses this drive."));
}

void TSonarixApplication::_PostAudioConnectionConfigWarning()
{
    ShowWarningMessage(
        Translated("Audio", "The audio connections are not valid. Check the <b>Audio Connections</b> dialog."));
    // Checked after the warning has been shown: if another modal dialog is still open, the
    // connections dialog is not raised on top of it.
    if (activeModalWidget())
        return;
    if (TActionRegistry* registry = TActionRegistry::MainWindowRegistry())
        registry->TriggerAction("ActEditAudioConnectionsConfig");
}

void TSonarixApplication::AddApplicationMenus(QList<QPair<QByteArray, int>>& menus) const
{
    menus.append({"InvisibleMenuAppMisc", 16});
}

void TSonarixApplication::SetTransientPopup(QWidget* popup, int keep)
{
    // Must come first, since closing resets the popup pointer and the keep value that are set
    // next.
    CloseTransientPopup();
    m_transientPopup = popup;
    m_popupKeep = keep;
}

void TSonarixApplication::CloseTransientPopup()
{
    // The popup is destroyed later, from the event loop, so this can be called from the popup's
    // own event handling. Clearing the pointer makes a second call harmless.
    if (m_transientPopup)
        m_transientPopup->deleteLater();
    m_transientPopup = nullptr;
    m_popupKeep = 0;
    m_popupPressedInside = m_popupEntered = false;
}
