/*
 * Answers whether a given preview is the one now playing and drops the playing mark when the
 * device stops. Plays() relies on the device's own state together with the remembered target, not
 * on m_playing; a stop reported by the device mediator runs _Stop(), which lowers that flag.
 */
#include "shell/filebrowser/file_browser_playback.h"

#include "audio_io/connections/audio_device_mediator.h"

#include <QFileInfo>
#include <QTimer>

namespace {

constexpr int kVerifyDelayMs = 1000;
constexpr int kQueueRunning = 2;

bool PlaybackQueueRuns()
{
    const TAudioDeviceMediator* mediator = TAudioDeviceMediator::Existing();
    return mediator && mediator->m_deviceState == kQueueRunning && mediator->m_playbackQueueStatus == kQueueRunning;
}

} // namespace

TFileBrowserPlayback::TFileBrowserPlayback()
{
    // A mediator created after this object is not connected, so it has to exist by now for stops
    // to arrive. With this object as context, the connection ends when the object is destroyed.
    if (TAudioDeviceMediator* mediator = TAudioDeviceMediator::Existing())
        connect(mediator, &TAudioDeviceMediator::signalPlaybackStartOrStopped, this, [this](bool playing) {
            if (!playing)
                _Stop();
        });
}

bool TFileBrowserPlayback::Play(const TPlayTarget& target)
{
    bool started = false;
    if (!target.path.isEmpty() && QFileInfo(target.path).isFile()) {
        // TODO(audio_io): play the file through the play-file service, with the range options (0 whole file, 32 from
        // a position, 1 exactly the range) and 256 plus the bypass byte. Until then the preview widget plays.
    }
    if (started) {
        QTimer::singleShot(kVerifyDelayMs, this, &TFileBrowserPlayback::_VerifyPlay);
        m_playing = true;
        m_target = target;
    }
    emit signalPlaybackChanged();
    return started;
}

bool TFileBrowserPlayback::Plays(const TPlayTarget& target) const
{
    // The bypass choice is not compared, so switching it leaves the target the same.
    return PlaybackQueueRuns() && m_target.path == target.path && m_target.start == target.start &&
           m_target.end == target.end;
}

void TFileBrowserPlayback::_Stop()
{
    if (!m_playing)
        return;
    emit signalPlaybackChanged();
    m_playing = false;
}

void TFileBrowserPlayback::_VerifyPlay()
{
    if (!PlaybackQueueRuns())
        m_playing = false;
}
