/*
 * Intercepts Qt events on their way to widgets and does the application's periodic work. Events
 * pass through notify, which updates popups, key state and protocol links before the base class
 * delivers them; a key or tooltip that a handler takes goes no further. The timer ticks do the
 * rest: the fast tick serves the audio device layer, the play position and one queued event, and
 * the 100 ms tick serves modal windows, sync errors, pending opens and the audio-file log.
 * Keyboard and remote controls share their modifier state through two atomic words, which
 * HandleKey and SetRemoteControlModifierBit keep in step.
 */
#include "app/sonarix_application.h"

#include "audio_io/connections/audio_device_mediator.h"
#include "audio_io/playback/jog_and_shuttle_actions.h"
#include "audio_io/playback/playback_control.h"
#include "documents/audio_object.h"
#include "shell/preferences/setting_sync_options.h"
#include "shell/transport/transport_bar.h"

#include "app/global_play_keys.h"
#include "app/messages/open_wave_file_message.h"
#include "audio/files/log/audio_file_log.h"
#include "audio_io/devices/kovio_facade.h"
#include "audio_io/streaming/deferred_releases.h"
#include "base/logging/log.h"
#include "base/time/stopwatch.h"
#include "qtx/application/shortcut_log.h"
#include "qtx/dialogs/message_boxes.h"

#include <QAbstractItemView>
#include <QFileOpenEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace {

constexpr char kProtocolScheme[] = "net-quillmark-sonarixzenit";
// Counted in ticks of OnGuiTimer100ms, so 5 means about half a second.
constexpr int kModalRaiseTicks = 5;

/// Bit 0 Shift, bit 1 Alt, bit 2 Control, bit 3 Meta; bits 4 and up are the remote controls' own modifiers.
std::atomic<quint32> gRemoteModifierWord{0};
std::atomic<quint32> gCombinedModifierWord{0};
// Set by a press and put back to 0 by any release, so HandleKey can compare a release with the
// press before it.
int gLastPressedKey = 0;

constexpr std::pair<Qt::KeyboardModifier, quint32> kModifierBits[] = {
    {Qt::ShiftModifier, 0x1}, {Qt::AltModifier, 0x2}, {Qt::ControlModifier, 0x4}, {Qt::MetaModifier, 0x8}};

// Shift with Control gives 0x1 | 0x4 = 0x5. Modifiers outside the table, such as the keypad flag,
// are dropped.
quint32 KeyboardBits(Qt::KeyboardModifiers modifiers)
{
    quint32 bits = 0;
    for (const auto& [modifier, bit] : kModifierBits)
        if (modifiers & modifier)
            bits |= bit;
    return bits;
}

Qt::KeyboardModifiers ModifierOfKey(int key)
{
    switch (key) {
    case Qt::Key_Shift: return Qt::ShiftModifier;
    case Qt::Key_Control: return Qt::ControlModifier;
    case Qt::Key_Meta: return Qt::MetaModifier;
    case Qt::Key_Alt: return Qt::AltModifier;
    default: return {};
    }
}

qint64 NowMs()
{
    return ProcessClockNanoseconds() / 1'000'000;
}

} // namespace

quint32 RemoteControlModifierWord()
{
    return gRemoteModifierWord.load();
}

void SetRemoteControlModifierBit(int index, bool on)
{
    // Index -4 gives bit 0 (Shift), 0 gives bit 4, the first of the remote controls' own, and 27
    // gives bit 31. An index outside this range would shift by an invalid amount.
    const quint32 bit = 1u << (index + 4);
    if (on)
        gRemoteModifierWord.fetch_or(bit);
    else
        gRemoteModifierWord.fetch_and(~bit);
    // The low four bits keep what the last key event left there and gain what the remote controls
    // hold; HandleKey works them out afresh at the next key.
    gCombinedModifierWord.store((gCombinedModifierWord.load() & 0xF) | gRemoteModifierWord.load());
}

bool TSonarixApplication::notify(QObject* receiver, QEvent* event)
{
    // The base opens the dispatch scope of every event.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
        // TrackTransientPopup uses the popup without a check of its own, so this test has to stay
        // in front of it.
        if (m_transientPopup)
            TrackTransientPopup(static_cast<QMouseEvent*>(event));
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // TODO(qtx): repaint the tool panel that the focus leaves and the one that it enters.
        CloseTransientPopupAsOutside();
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // Qt sends a key to the native window object before it reaches the widget. Only the
        // widget's delivery passes here, so one key stroke is not handled twice.
        if (receiver->isWidgetType() && HandleKey(receiver, static_cast<QKeyEvent*>(event)))
            return true;
        break;
    case QEvent::ToolTip:
        if (receiver->isWidgetType() && HandleToolTip(static_cast<QWidget*>(receiver), static_cast<QHelpEvent*>(event)))
            return true;
        break;
    case QEvent::FileOpen: HandleFileOpen(event); break;
    default: break;
    }
    const bool result = TGuiApplication::notify(receiver, event);
    // An accepted ShortcutOverride means that the receiver claims the key as ordinary input, so no
    // shortcut fires for it. The base call has to come first, because the receiver decides during
    // delivery.
    if (event->type() == QEvent::ShortcutOverride && event->isAccepted())
        qCInfo(LogCategoryShortcuts) << "Retained:" << QKeySequence(static_cast<QKeyEvent*>(event)->key()).toString();
    return result;
}

// Returns true when the key is used up and must not reach the widget. The modifier word and the
// popup are dealt with for every key; then jog and shuttle get their chance, and the transport
// keys come last.
bool TSonarixApplication::HandleKey(QObject* receiver, QKeyEvent* event)
{
    Qt::KeyboardModifiers modifiers = event->modifiers();
    // The press of a modifier key counts as that modifier being held, even where the event's own
    // modifiers do not include it yet.
    if (event->type() == QEvent::KeyPress)
        modifiers |= ModifierOfKey(event->key());
    const quint32 remote = gRemoteModifierWord.load();
    // With Control on the keyboard (0x4) and a remote word of 0x11, the result is 0x4 | 0x1 | 0x10
    // = 0x15.
    gCombinedModifierWord.store((KeyboardBits(modifiers) | (remote & 0xF)) | (remote & ~0xFu));

    const bool press = event->type() == QEvent::KeyPress;
    const QString keyText = QKeySequence(event->key()).toString();
    if (press)
        qCInfo(LogCategoryShortcuts) << "Key pressed:" << keyText;
    else if (event->key() != gLastPressedKey)
        qCInfo(LogCategoryShortcuts) << "Key pressed and retained:" << keyText;
    CloseTransientPopupAsOutside();
    // The old value is read before it is overwritten, since the classification below needs it. On
    // a release it is the last pressed key, or 0 if another release came in between.
    const int previousKey = std::exchange(gLastPressedKey, press ? event->key() : 0);
    // Auto-repeats are left out, so a held key reports one press and one release instead of a
    // stream of them.
    if (!event->isAutoRepeat() &&
        HandleJogAndShuttleKey(event->key(), int(event->modifiers()), !press, ProcessClockNanoseconds() / 1'000'000, 0))
        return true;

    // The transport is reached only by slot names through the meta-object. Renaming _ActGlobalPlay
    // would compile, but the test below would then fail and all the transport keys would go to the
    // widgets.
    QWidget* window = GetMainWindow();
    // The transport's commands belong to the main workspace; until it has them, the keys stay with the widgets.
    if (!window || window->metaObject()->indexOfSlot("_ActGlobalPlay(int)") < 0)
        return false;
    QWidget* focus = focusWidget();
    const TGlobalPlayKey play =
        ClassifyGlobalPlayKey(*event, focus, previousKey, m_pluginDialogCounter, window->isActiveWindow());
    if (!play.taken) {
        // The level is tested first so that the text is not formatted on each key press while this
        // logging is off.
        if (press && LogCategoryShortcuts().isInfoEnabled()) {
            const QMetaObject* meta = receiver->metaObject();
            qCInfo(LogCategoryShortcuts).noquote()
                << (meta ? QString::asprintf("Key caught by: %s (%s)", meta->className(),
                                             receiver->objectName().toUtf8().constData())
                         : QString("Key caught by: ???"));
        }
        return false;
    }
    event->accept();
    if (play.logText)
        qCInfo(LogCategoryShortcuts) << play.logText;
    switch (play.action) {
    // The call waits until this key event has been handled. As the window is the timer's context
    // object, Qt drops the call if the window is destroyed first, so the captured pointer stays
    // valid.
    case EGlobalPlayKey::Play:
        // With "Space Bar Triggers Play from Anchor", a start goes to the transport bar first.
        QTimer::singleShot(0, window, [window, mode = play.playMode] {
            TTransportBar* bar = TTransportBar::Instance();
            const TAudioDeviceMediator* mediator = TAudioDeviceMediator::Existing();
            const bool playing = mediator && mediator->isPlaying();
            // Only mode 0 with playback stopped tries the anchor; when PlayFromAnchor returns
            // false, the ordinary play command below runs.
            if (mode == 0 && !playing && bar && bar->Config().m_spaceBarPlaysFromAnchor &&
                bar->PlayFromAnchor(true, false))
                return;
            QMetaObject::invokeMethod(window, "_ActGlobalPlay", Qt::DirectConnection, Q_ARG(int, mode));
        });
        break;
    case EGlobalPlayKey::Start: QMetaObject::invokeMethod(window, "_ActGlobalPlayStart", Qt::QueuedConnection); break;
    case EGlobalPlayKey::Stop: QMetaObject::invokeMethod(window, "_ActGlobalPlayStop", Qt::QueuedConnection); break;
    case EGlobalPlayKey::FocusItemView:
        // The search starts at the parent, so it moves the focus from a widget inside an item view
        // to the nearest view around it.
        for (QWidget* parent = focus->parentWidget(); parent; parent = parent->parentWidget())
            if (auto* view = qobject_cast<QAbstractItemView*>(parent)) {
                view->setFocus();
                break;
            }
        break;
    case EGlobalPlayKey::None: break;
    }
    return true;
}

void TSonarixApplication::CloseTransientPopupAsOutside()
{
    // A popup with a nonzero keep value stays open here, whichever event asked for the closing.
    if (m_transientPopup && m_popupKeep == 0)
        CloseTransientPopup();
}

void TSonarixApplication::TrackTransientPopup(QMouseEvent* event)
{
    // Screen coordinates are used because the mouse event may belong to any widget, not just to
    // the popup.
    const QRect area(m_transientPopup->mapToGlobal(QPoint(0, 0)), m_transientPopup->size());
    const QPoint position = event->globalPos();
    if (event->type() == QEvent::MouseButtonPress) {
        if (area.contains(position))
            m_popupPressedInside = true;
        else
            CloseTransientPopupAsOutside();
        return;
    }
    if (area.contains(position)) {
        m_popupEntered = true;
        return;
    }
    constexpr int kMargin = 5;
    // A popup covering x from 200 to 299 tolerates the pointer from 195 to 304 and closes at 305.
    // It must have been entered once, so one that opens away from the pointer stays until it is
    // reached, and a drag with the left button alone does not close it.
    if (m_popupEntered && !area.adjusted(-kMargin, -kMargin, kMargin, kMargin).contains(position) &&
        event->buttons() != Qt::LeftButton)
        CloseTransientPopupAsOutside();
}

void TSonarixApplication::HandleFileOpen(QEvent* event)
{
    const QUrl url = static_cast<QFileOpenEvent*>(event)->url();
    // Links of other schemes and plain files are left to the base class, which receives the event
    // in either case.
    if (url.scheme() != kProtocolScheme)
        return;
    AppendPendingCommandLine("--protocol-uri=" + url.toString());
    // Before the start is complete the text just waits in the pending command line, which the
    // start-up pass processes later.
    if (State().started)
        PostCall(this, "_processPendingCommandLine");
}

Qt::KeyboardModifiers TSonarixApplication::TranslateModifiers(Qt::KeyboardModifiers modifiers)
{
    const quint32 remote = gRemoteModifierWord.load();
    // A Control held on a remote control (0x4) is added to the real modifiers, so mouse and key
    // actions behave as if it were pressed.
    for (const auto& [modifier, bit] : kModifierBits)
        if (remote & bit)
            modifiers |= modifier;
    return TGuiApplication::TranslateModifiers(modifiers);
}

void TSonarixApplication::ProcessOneApplicationEvent()
{
    std::optional<std::any> event = m_eventQueue->TryPop();
    if (!event)
        return;
    // TODO(montage): dispatch TStopTrackRecordingOrder and TEventFxSwitching; TODO(integration): dispatch
    // TProgessThumbnailEvent. No producer exists yet, so any event is one of an unknown type.
    LOG_NO_GO_ZONE() << "application event of an unknown type" << event->type().name();
}

void TSonarixApplication::DeliverPlayPosition()
{
    UpdateJogAndShuttleAction();
    TPlaybackControl* control = TPlaybackControl::Instance();
    const TAudioDeviceMediator* mediator = TAudioDeviceMediator::Existing();
    if (!control || !mediator)
        return;
    control->TransferStreamerAnchors();
    TAudioObject* playing =
        control->document && mediator->isPlayingDocument(control->document.get()) ? control->document.get() : nullptr;
    // The cast relies on only TAudioObject pointers being stored in m_followedDocument. A
    // destroyed document reads as null, so it is not notified.
    auto* followed = static_cast<TAudioObject*>(m_followedDocument.data());
    // The old document learns of its end, by position -1 and state 1, before the new one learns of
    // its start by state 0. While the same document plays on, neither state is sent again.
    if (followed && followed != playing) {
        followed->OnPlaybackPosition(-1);
        followed->OnPlayingStateChanged(1);
    }
    if (playing && followed != playing)
        playing->OnPlayingStateChanged(0);
    m_followedDocument = playing;
    TAudioObject::SetPlayingAudioObject(playing);
    if (playing) {
        const qint64 position = GetCurrentPlayPosition(*control);
        // A negative position is not passed on, since -1 is what a document receives when its
        // playback ends.
        if (position >= 0)
            playing->OnPlaybackPosition(position);
    }
}

void TSonarixApplication::OnGuiTimerTick()
{
    TGuiApplication::OnGuiTimerTick();
    if (TKovioFacade* facade = TKovioFacade::Instance()) {
        facade->handleStreamingReturns();
        facade->Idle();
    }
    DeferredReleases::Drain();
    DeliverPlayPosition();
    // TODO(integration): send the remote-control devices their periodic feedback.
    ProcessOneApplicationEvent();
}

void TSonarixApplication::OnGuiTimer100ms()
{
    TGuiApplication::OnGuiTimer100ms();
    // TODO(audio_io): deliver the device layer's queued notifications and streaming log entries.
    // TODO(integration): unless "NoExchange", poll the exchange channel with the sequencer application.
    if (!activeModalWidget()) {
        m_modalRaiseCount = 0;
    } else if (activeWindow() && ++m_modalRaiseCount >= kModalRaiseTicks) {
        // Reached at the fifth counted tick. The count stands still while no window of the
        // application is active, so a dialog is not raised over other programs.
        activeModalWidget()->raise();
        m_modalRaiseCount = 0;
    }
    if (!IsReady())
        return;
    if (TSettingSyncOptions& sync = ApplicationSyncOptions(); sync.failed) {
        // Cleared before the message: if the box runs an event loop of its own, this timer fires
        // again and would open a second box.
        sync.failed = false;
        ShowWarningMessage(QCoreApplication::translate("TSonarixApplication",
                                                       "An error has occurred while synchronizing the settings."));
    }
    ReissueOnePendingOpen(NowMs());
    // TODO(montage): every minute while a non-modal window is active, let the montages save themselves when due.
    // TODO(batch): let the watch-folder engine do its periodic work.
    // TODO(wave): save the registry of file information when it changed.
    TAudioFileLog::Save();
}

void TSonarixApplication::OnGuiTimer1000ms()
{
    TGuiApplication::OnGuiTimer1000ms();
}
