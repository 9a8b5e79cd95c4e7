/*
 * Runs audio by mouse drag, function keys or shuttle ring, one current action at a time. A press
 * puts the jog object at the centre of the view. Moves and timer ticks then pass the view and the
 * mouse to it and scroll the view after what is heard, and the release stops the output. The key
 * handler builds the same actions without a mouse. The jog object's lock guards the values written
 * for its reader, while the tick state is one process-wide record shared by the keys and the timer
 * callback.
 */
#include "audio_io/playback/jog_and_shuttle_actions.h"

#include "audio_io/playback/jog_and_shuttle.h"
#include "audio_io/playback/playback_control.h"
#include "base/events/subject.h"
#include "base/threads/master_timer.h"
#include "base/time/stopwatch.h"
#include "documents/audio_object.h"
#include "qtx/application/gui_application.h"
#include "qtx/commands/mouse_observer.h"

#include <QWidget>

#include <cmath>
#include <mutex>

namespace {

constexpr int kF13 = Qt::Key_F13;
constexpr int kF20 = Qt::Key_F20;

// A QPointer turns null by itself when the action is deleted, so no deleting path has to clear it.
QPointer<TJogAndShuttleAction> gCurrentAction;

/// The tick that lets a jog wheel coast to a stop, or nudges the cursor while no jog runs.
struct TTickState {
    TLatentSubjectConnection connection;
    // In milliseconds. The tick compares it with NowMilliseconds(), so the `now` passed to the key
    // handler must come from the same process clock.
    qint64 deadline = 0;
    // Offset of the key from F13, negative for backwards; 0 means that no nudge is pending.
    qint32 pendingKey = 0;
    qint32 pendingWord = 0;
};

TTickState& Tick()
{
    static TTickState state;
    return state;
}

qint64 NowMilliseconds()
{
    return ProcessClockNanoseconds() / 1'000'000;
}

/// The shuttle speeds of F13 to F19.
double KeySpeed(int key)
{
    // Indexed by the distance from F13, so F20 would read past the end; the key handler passes
    // speed 0 for F20 instead of calling this.
    static const double speeds[] = {double(0.05f), double(0.15f), 0.5, 1.0, 1.5, 2.0, 4.0};
    return speeds[key - kF13];
}

/// No modifier, or a set that holds Control.
bool AllowedModifiers(int modifiers)
{
    // Other bits, such as the keypad flag, are masked out first. Shift alone is refused, while
    // Control with Shift is accepted.
    const int relevant = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return relevant == 0 || (relevant & Qt::ControlModifier) != 0;
}

void EndAndDelete(TJogAndShuttleAction* action)
{
    if (!action)
        return;
    // The release has to come first because it reaches the jog object through the action. The
    // destructor then removes the jog line and frees the agent.
    action->OnRelease();
    delete action;
}

/// Starts a key-driven action on the document: a jog for the wheel (F20), a shuttle at the speed otherwise.
void CreateKeyDrivenAction(TAudioObject& document, bool wheel, double speed, bool backwards, qint64 now)
{
    TAbstractJogAndShuttle* jog = document.GetJogAndShuttle();
    std::unique_ptr<TAudioViewAgent> agent = document.CreateJogViewAgent();
    if (!jog || !agent)
        return;
    // Held across OnPress, which takes the same lock again on this thread, so the lock has to be
    // recursive.
    const std::lock_guard lock(jog->Lock());
    if (wheel) {
        auto* action = new TJogAction(QPoint(0, 0), 0, std::move(agent), &document);
        SetCurrentJogAndShuttleAction(action);
        // Must precede OnPress: its update copies this flag into the jog object, and leaves the
        // drag values and the mouse cursor alone when it is set.
        action->setKeyDriven(true);
        action->OnPress();
        // OnPress resets the jog object, so the wheel's starting values are written after it. The
        // starting speed of 0.1 is also the lowest that WheelStep gives.
        jog->smoothedKeySpeed = 0;
        jog->keySpeed = backwards ? -0.1 : 0.1;
        jog->wheel = TAbstractJogAndShuttle::TWheelAverage();
        jog->lastWheelTime = now;
    } else {
        const double signedSpeed = backwards ? -speed : speed;
        auto* action = new TShuttleAction(QPoint(0, 0), -1, std::move(agent), &document, nullptr, nullptr, signedSpeed);
        SetCurrentJogAndShuttleAction(action);
        action->setKeyDriven(true);
        action->OnPress();
        jog->explicitSpeed = signedSpeed;
    }
}

void WheelStep(TAbstractJogAndShuttle& jog, bool backwards, qint64 now)
{
    const std::lock_guard lock(jog.Lock());
    // Steps 75 ms apart give a rate of 1.0, and 150 ms apart give 0.5.
    const double rate = 75.0 / double(now - jog.lastWheelTime);
    TAbstractJogAndShuttle::TWheelAverage& average = jog.wheel;
    // Running sum: the value about to be overwritten leaves as the new one enters, so a step does
    // not add up the whole ring.
    average.sum = average.sum - average.values[size_t(average.index)] + rate;
    average.values[size_t(average.index)] = rate;
    // On each wrap the sum is rebuilt from the stored values, which discards the rounding error
    // gathered by adding and subtracting.
    if (++average.index >= average.capacity) {
        average.index = 0;
        average.sum = 0;
        for (qint32 i = 0; i < average.count; ++i)
            average.sum += average.values[size_t(i)];
    }
    const double mean = std::clamp(average.sum * average.reciprocal, 0.1, 1.0);
    // Two steps within the same millisecond divide by zero and give infinity, which must not be
    // converted to an integer. Otherwise a rate of 0.5 moves the deadline to now + 50 + 400 ms,
    // and a later deadline already set is kept.
    if (std::isfinite(rate))
        Tick().deadline = std::max(Tick().deadline, now + qint64(std::floor(rate * 100.0)) + 400);
    jog.keySpeed = backwards ? -mean : mean;
    jog.lastWheelTime = now;
}

bool TickSubscribed()
{
    return Tick().connection.IsConnected();
}

/// The keys that the handler did not use end the cursor nudge.
bool NotUsed()
{
    TTickState& tick = Tick();
    // With no nudge pending the connection is left alone, so an unrelated key does not cut off the
    // tick that lets a jog wheel coast.
    if (tick.pendingKey != 0) {
        tick.pendingKey = 0;
        tick.pendingWord = 0;
        tick.connection.ReleaseConnection();
    }
    return false;
}

void RepaintViews(TAudioObject& document)
{
    document.ForwardViewNotification(1000);
}

} // namespace

// The current action

TJogAndShuttleAction* CurrentJogAndShuttleAction()
{
    return gCurrentAction.data();
}

void SetCurrentJogAndShuttleAction(TJogAndShuttleAction* action)
{
    // Stores the pointer only. An earlier action is neither released nor deleted, so the caller
    // has to end it first.
    gCurrentAction = action;
}

void EndJogAndShuttleAction()
{
    EndAndDelete(gCurrentAction.data());
}

// TJogAndShuttleAction

TJogAndShuttleAction::TJogAndShuttleAction(QPoint press, int tolerance, std::unique_ptr<TAudioViewAgent> agent,
                                           TAudioObject* document)
    : TMouseAction(press, tolerance), m_agent(std::move(agent)), m_document(document)
{
}

TJogAndShuttleAction::~TJogAndShuttleAction()
{
    // The document may be gone before the action, in which case there is no line to remove and no
    // view to repaint.
    if (TAudioObject* audio = document(); audio && audio->GetJogAndShuttle()) {
        audio->GetJogAndShuttle()->jogLine = -1;
        RepaintViews(*audio);
    }
    m_agent.reset();
}

TAudioObject* TJogAndShuttleAction::document() const
{
    // The pointer is held as a QObject, but the constructor accepts only a TAudioObject, which
    // makes the downcast valid. It gives null once the document is destroyed.
    return static_cast<TAudioObject*>(m_document.data());
}

TAbstractJogAndShuttle* TJogAndShuttleAction::jogObject() const
{
    TAudioObject* audio = document();
    return audio ? audio->GetJogAndShuttle() : nullptr;
}

void TJogAndShuttleAction::OnPress()
{
    TAbstractJogAndShuttle* jog = jogObject();
    if (!jog || !m_agent)
        return;
    const qint64 centre = m_agent->centreFrame();
    {
        const std::lock_guard lock(jog->Lock());
        jog->position = centre;
        jog->EmptyRing();
        jog->outputTotal = 0;
        jog->idleProductions = 0;
        // A flag left over from an earlier run would make the update below end this action at
        // once.
        jog->ended = false;
        jog->outputState = 0;
        jog->lastScrollTarget = -1;
        jog->audiblePosition = -1;
        jog->reset();
    }
    update(true);
    // Set last, so that a thread woken by the event finds the position and the view already
    // written.
    jog->ActiveEvent().Set();
}

void TJogAndShuttleAction::OnMove()
{
    // The update goes to the current action, which need not be the one that received the move.
    if (TJogAndShuttleAction* current = CurrentJogAndShuttleAction())
        current->update(false);
}

int TJogAndShuttleAction::OnRelease()
{
    if (TAbstractJogAndShuttle* jog = jogObject())
        jog->stopOutput();
    return 1;
}

// Works in three steps: write the view and mouse under the lock, follow the heard position unless
// this is the press, then finish the mouse action if the jog object has ended.
void TJogAndShuttleAction::syncFromView(bool begin)
{
    TAbstractJogAndShuttle* jog = jogObject();
    if (!jog || !m_agent)
        return;
    const qint32 width = m_agent->widthPixels();
    const qint32 dx = CurrentPosition().x() - PressPosition().x();
    // The frame count is a magnitude; the direction of the drag survives only in the sign of
    // dragPixels.
    const qint64 frames = m_agent->framesForPixels(std::abs(dx));
    const qint64 visible = m_agent->visibleFrames();
    {
        const std::lock_guard lock(jog->Lock());
        jog->viewWidth = width;
        jog->visibleFrames = visible;
        jog->mouseX = CurrentPosition().x();
        jog->mouseY = CurrentPosition().y();
        // A key-driven action has no drag, so its drag values stay untouched.
        if (!m_keyDriven) {
            jog->dragFrames = frames;
            jog->dragPixels = dx;
        }
    }
    if (!begin) {
        qint64 deviceFrames = 0;
        TPlaybackControl* control = TPlaybackControl::Instance();
        const qint64 heard = control ? GetCurrentPlayPosition(*control, &deviceFrames, 2) : -1;
        if (heard >= 0 && deviceFrames > 0) {
            jog->audiblePosition = heard;
            // Centres the view on the heard frame: with 48000 frames visible and frame 100000
            // heard, the view should start at 76000. At frame 10000 the start would be -14000,
            // which no view can show, so the jog line moves instead of the view.
            const qint64 start = heard - visible / 2;
            if (start < 0) {
                jog->jogLine = heard;
                RepaintViews(*document());
            } else {
                const qint64 first = m_agent->firstVisibleFrame();
                // One frame of tolerance keeps rounding in the halved width from causing a scroll
                // and repaint on every tick.
                if (start < first - 1 || start > first + 1) {
                    jog->jogLine = -1;
                    m_agent->scrollTo(start, true);
                    jog->lastScrollTarget = start;
                }
            }
            // TODO(montage): publish montage event 65 with the heard position.
        }
    }
    if (jog->ended) {
        SetReleased(true);
        // The id is zeroed with the timer, so a further update cannot kill it twice.
        if (m_timerId != 0) {
            killTimer(m_timerId);
            m_timerId = 0;
        }
        if (auto* observer = Observer())
            observer->EndMouseAction(2);
    }
}

// TJogAction

TJogAction::TJogAction(QPoint press, int tolerance, std::unique_ptr<TAudioViewAgent> agent, TAudioObject* document)
    : TJogAndShuttleAction(press, tolerance, std::move(agent), document)
{
    SetTrackMoves(true, false);
    // The parameter hides the method of the same name and has already been moved into the base,
    // hence the explicit `this->`.
    m_viewStart = this->agent() ? this->agent()->firstVisibleFrame() : 0;
}

TJogAction::~TJogAction()
{
    // The tick serves the wheel's coast, so it ends with the jog. When the coast itself ends the
    // action, this runs from inside the tick's own callback.
    Tick().connection.ReleaseConnection();
}

void TJogAction::update(bool begin)
{
    syncFromView(begin);
    if (!keyDriven() && agent() && agent()->widget())
        agent()->widget()->setCursor(Qt::OpenHandCursor);
    // Mode and starting view are fixed at the press; later updates only pass on the mouse and
    // follow playback.
    if (begin)
        if (TAbstractJogAndShuttle* jog = jogObject()) {
            const std::lock_guard lock(jog->Lock());
            jog->jogMode = true;
            jog->keyDriven = keyDriven();
            jog->viewStartAtPress = m_viewStart;
        }
}

// TShuttleAction

TShuttleAction::TShuttleAction(QPoint press, int tolerance, std::unique_ptr<TAudioViewAgent> agent,
                               TAudioObject* document, TSpeedCallback callback, void* userData, double speed)
    : TJogAndShuttleAction(press, tolerance, std::move(agent), document), m_callback(callback), m_userData(userData),
      m_speed(speed)
{
}

void TShuttleAction::update(bool begin)
{
    syncFromView(begin);
    if (!keyDriven() && agent() && agent()->widget()) {
        // TODO(qtx): the application's own backward and forward shuttle cursors.
        const bool backward = CurrentPosition().x() <= agent()->centreX();
        agent()->widget()->setCursor(backward ? Qt::SizeHorCursor : Qt::SplitHCursor);
    }
    TAbstractJogAndShuttle* jog = jogObject();
    if (!jog)
        return;
    {
        const std::lock_guard lock(jog->Lock());
        jog->jogMode = false;
    }
    // Called after the lock taken above is released, so the callback does not run under that
    // guard.
    if (m_callback)
        m_callback(m_userData, jog->ShuttleSpeed());
}

// Keys and the tick

bool HandleJogAndShuttleKey(int key, int modifiers, bool release, qint64 now, double value)
{
    TAudioObject* document = GetActiveAudioObject();
    if (!document)
        return false;
    TAbstractJogAndShuttle* jog = document->GetJogAndShuttle();
    TJogAndShuttleAction* current = CurrentJogAndShuttleAction();
    if (key == 0) {
        if (!jog)
            return true;
        // Narrowed to float before the test, so a value too small for a float counts as zero and
        // ends the action.
        const float magnitude = std::abs(float(value));
        if (magnitude == 0) {
            if (!current)
                return false;
            EndAndDelete(current);
            return true;
        }
        const double speed = value < 0 ? -double(magnitude) : double(magnitude);
        if (current) {
            const std::lock_guard lock(jog->Lock());
            jog->explicitSpeed = speed;
        } else {
            // Magnitude and direction travel separately and are joined again by the callee: -1.5
            // goes in as 1.5 and backwards.
            CreateKeyDrivenAction(*document, false, std::abs(speed), speed < 0, now);
        }
        return true;
    }
    const bool allowed = AllowedModifiers(modifiers);
    const bool backwards = (modifiers & Qt::ControlModifier) != 0;
    const bool jogKey = key >= kF13 && key <= kF20;
    if (!jog) {
        if (jogKey && key != kF20 && allowed) {
            if (!release) {
                Tick().pendingKey = backwards ? -(key - kF13) : key - kF13;
                SubscribeJogAndShuttleTick();
            }
            return true;
        }
        return NotUsed();
    }
    if (key == Qt::Key_Space) {
        // With nothing running, Space is reported as unused and stays free for its other meaning.
        if (!current)
            return false;
        EndAndDelete(current);
        return true;
    }
    if (!jogKey || !allowed)
        return NotUsed();
    if (!release) {
        if (current) {
            // While an action runs, another press only matters for the wheel. Repeats of F13 to
            // F19 are swallowed and do not change the speed.
            if (key == kF20)
                WheelStep(*jog, backwards, now);
            return true;
        }
        CreateKeyDrivenAction(*document, key == kF20, key == kF20 ? 0 : KeySpeed(key), backwards, now);
        return true;
    }
    if (key == kF20) {
        // Releasing F20 does not stop the jog but starts its coast, at least 400 ms later. If the
        // tick already runs, WheelStep looks after the deadline.
        if (!TickSubscribed()) {
            Tick().deadline = now + 400;
            SubscribeJogAndShuttleTick();
        }
        return true;
    }
    if (current)
        EndAndDelete(current);
    return true;
}

void UpdateJogAndShuttleAction()
{
    if (TJogAndShuttleAction* current = CurrentJogAndShuttleAction())
        current->update(false);
}

void SubscribeJogAndShuttleTick()
{
    auto* application = TGuiApplication::GetInstance();
    if (!application)
        return;
    Tick().connection = application->GetMasterTimer().Every50ms().observeWith([] { JogAndShuttleTick(); });
}

void JogAndShuttleTick()
{
    TAudioObject* document = GetActiveAudioObject();
    if (!document)
        return;
    TTickState& tick = Tick();
    if (!document->GetJogAndShuttle()) {
        const int k = tick.pendingKey;
        if (k != 0 && tick.pendingWord == 0) {
            // Each key moves four times as far as the one before: offsets 1, 2, 3 and 6 give 1, 4,
            // 16 and 1024, and a negative offset moves back.
            const int pixels = 1 << (2 * (std::abs(k) - 1));
            document->MoveCursorBySteps(k < 0 ? -pixels : pixels, 1);
        }
        return;
    }
    TJogAndShuttleAction* current = CurrentJogAndShuttleAction();
    if (NowMilliseconds() > tick.deadline && current) {
        TAbstractJogAndShuttle* jog = document->GetJogAndShuttle();
        double speed = 0;
        {
            const std::lock_guard lock(jog->Lock());
            // Loses a fifth per tick. From 1.0 the speed falls below 0.05 on the 14th tick, about
            // 700 ms at 50 ms each; from 0.1 it takes four ticks.
            jog->keySpeed *= 0.8;
            speed = jog->keySpeed;
        }
        // Done after the lock is released, since this stops the output and deletes the action.
        if (std::abs(speed) < 0.05)
            EndAndDelete(current);
    }
}

int PendingJogAndShuttleKey()
{
    return Tick().pendingKey;
}
