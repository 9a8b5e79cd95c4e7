/*
 * Answers questions about a document for the transport bar and playback: how long a roll is in
 * samples, how a range or anchor code reads, and which position to show. A roll goes from the
 * document's kind to its configuration, then to one of three times, then to samples at the
 * document's rate. The shown time first settles on a document and a position and then formats
 * them. Nothing is cached, so each call follows the present settings, keys and playback state.
 */
#include "shell/transport/transport_helpers.h"

#include "audio_io/connections/audio_device_mediator.h"
#include "audio_io/playback/playback_control.h"
#include "base/texts/time_format.h"
#include "documents/audio_object.h"
#include "qtx/commands/action_registry.h"
#include "shell/transport/transport_bar.h"
#include "shell/transport/transport_config.h"
#include "wave/document/wave.h"
#include "wave/document/wave_notification_center.h"

#include <QApplication>
#include <QCoreApplication>

#include <cmath>

namespace {

int64_t RoundHalfAway(double value)
{
    return int64_t(value < 0 ? value - 0.5 : value + 0.5);
}

// Null without a bar or a view of the document, and also while the configurations do not exist, so
// the caller must test the result. Whatever is not a TWave counts as a montage.
const TTransportConfig* ConfigOfKind(const TAudioObject& document)
{
    const TTransportBar* bar = TTransportBar::Instance();
    if (!bar || !document.GetFirstView())
        return nullptr;
    return qobject_cast<const TWave*>(&document) ? TransportSettings::WaveConfig() : TransportSettings::MontageConfig();
}

int64_t RollLength(const TAudioObject* document, bool post)
{
    if (!document)
        return 0;
    int index = 1;
    const Qt::KeyboardModifiers modifiers = QApplication::keyboardModifiers();
    if (!post && (modifiers & Qt::ShiftModifier))
        index = 2;
    else if (!post && (modifiers & Qt::AltModifier))
        index = 0;
    else if (const TTransportConfig* config = ConfigOfKind(*document))
        index = std::clamp(post ? config->m_postRollTime : config->m_preRollTime, 0, 2);
    // Post-roll times start at index 3: a post-roll choice of 2 takes entry 5, by default 10000
    // ms, which is 441000 samples at 44100 Hz. The clamp above keeps a stored 7 inside the array
    // by turning it into 2.
    const int milliseconds = TransportSettings::RollTimes()[(post ? 3 : 0) + index];
    return RollTimeToSamples(milliseconds, document->GetSamplePattern().sampleRate);
}

QString CommandText(const char* key)
{
    TActionRegistry* registry = TActionRegistry::MainWindowRegistry();
    const QString text = registry ? registry->GetActionTextAndIcon(TActionKey(key)).first : QString();
    return text.isEmpty() ? QCoreApplication::translate("TTransportBar", "None") : text;
}

} // namespace

int64_t RollTimeToSamples(int64_t milliseconds, double sampleRate)
{
    // The rate is cut to whole hertz and multiplied as an integer, so rounding happens once at the
    // end: 5 ms at 44100 Hz is 220500 * 0.001 = 220.5, giving 221.
    return RoundHalfAway(double(int64_t(sampleRate) * milliseconds) * 0.001);
}

int64_t GetPreRollLength(const TAudioObject* document)
{
    return RollLength(document, false);
}

int64_t GetPostRollLength(const TAudioObject* document)
{
    return RollLength(document, true);
}

QString GetPlayRangeText(int rangeCode)
{
    // Codes are matched whole, not bit by bit: 6 does not stand for 2 and 4 together but yields
    // "None".
    switch (rangeCode) {
    case 2: return CommandText("ActTranspRangeSel");
    case 4: return CommandText("ActTranspRangeMarkers");
    case 8: return CommandText("ActTranspRangeClip");
    case 16: return CommandText("ActTranspRangeXFade");
    case 32: return CommandText("ActTranspRangeFadeIn");
    case 64: return CommandText("ActTranspRangeFadeOut");
    default: return QCoreApplication::translate("TTransportBar", "None");
    }
}

QString GetPlayAnchorText(int anchorCode)
{
    switch (anchorCode) {
    case 1: return CommandText("ActTranspAnchStartOfFile");
    case 2: return CommandText("ActTranspAnchEnvPoint");
    case 4: return CommandText("ActTranspAnchSelStart");
    case 8: return CommandText("ActTranspAnchSelEnd");
    case 16: return CommandText("ActTranspAnchAnyMarker");
    case 32: return CommandText("ActTranspAnchRegionStart");
    case 64: return CommandText("ActTranspAnchRegionEnd");
    case 128: return CommandText("ActTranspAnchClipStart");
    case 256: return CommandText("ActTranspAnchClipEnd");
    case 512: return QCoreApplication::translate("TTransportBar", "Playback Marker");
    default: return QCoreApplication::translate("TTransportBar", "None");
    }
}

int64_t GetShownPosition(TAudioObject** documentOut, int* modeOut)
{
    const TAudioDeviceMediator* mediator = TAudioDeviceMediator::Existing();
    const bool running = mediator && mediator->isPlaying();
    TAudioObject* document = nullptr;
    // The playing document counts only while the device runs and the document itself plays;
    // otherwise the active wave is taken, which may be null.
    if (running && TAudioObject::GetPlayingAudioObject() && TAudioObject::GetPlayingAudioObject()->IsPlaying())
        document = TAudioObject::GetPlayingAudioObject();
    if (!document)
        // TODO(montage): else the document of the focused montage view.
        document = TWaveNotificationCenter::Instance().GetActiveWave();
    if (documentOut)
        *documentOut = document;
    int mode = running ? 1 : 0;
    int64_t position = 0;
    if (document) {
        // With a document, its own state replaces that of the device. Playback is reported only
        // when the position differs from the edit cursor: playing at 48000 with the cursor at
        // 48000 gives 0.
        mode = 0;
        position = TTransportBar::CurrentPosition(*document);
        if (document->IsJogAndShuttleActive())
            mode = 2;
        else if (document->IsPlaying() && position != document->GetCursorPosition())
            mode = 1;
    }
    if (modeOut)
        *modeOut = mode;
    return position;
}

QString FormatTimeForUnit(const TAudioObject* document, int timeUnit, int64_t position)
{
    // TODO(wave): the time format of the document's first view for the unit -1, once the views keep one.
    TTimeFlags flags = TimeFlags::kClockToMilliseconds;
    switch (timeUnit) {
    case 2: flags = TimeFlags::kTimecode; break;
    case 3: flags = TimeFlags::kSamples; break;
    case 4: flags = TimeFlags::kMusical | TimeFlags::kMusicalPosition; break;
    default: break;
    }
    if (!document)
        return {};
    return document->FormatTimeEx(position, flags);
}

// Without a document the position is 0 and the text empty; positionOut is set all the same.
QString GetTransportTimeText(int timeUnit, int64_t* positionOut)
{
    TAudioObject* document = nullptr;
    const int64_t position = GetShownPosition(&document);
    if (positionOut)
        *positionOut = position;
    return FormatTimeForUnit(document, timeUnit, position);
}
