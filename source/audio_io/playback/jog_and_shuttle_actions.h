#pragma once

#include "qtx/commands/mouse_action.h"

#include <QPointer>

#include <memory>

class QWidget;
class TAbstractJogAndShuttle;
class TAudioObject;

/// How a jog or shuttle action reads and moves the view it works in. Made by the editor or by the document for the
/// key handler; owned by the action. Main thread.
class TAudioViewAgent {
public:
    virtual ~TAudioViewAgent() = default;

    /// Frames shown: last - first + 1.
    virtual qint64 visibleFrames() const = 0;
    /// right - left + 1.
    virtual qint32 widthPixels() const = 0;
    qint32 centreX() const { return widthPixels() / 2; }
    /// (first + last) / 2.
    virtual qint64 centreFrame() const = 0;
    /// The view starts at the frame, clamped to the document.
    virtual void scrollTo(qint64 frame, bool repaintNow) = 0;
    virtual qint64 firstVisibleFrame() const = 0;
    /// Frames covered by that many pixels at the current zoom, never below 0.
    virtual qint64 framesForPixels(qint32 pixels) const = 0;
    /// The widget whose cursor the action sets; may be null.
    virtual QWidget* widget() const = 0;
};

/// The base of the mouse and key actions that drive a document's jog object. The press begins the action: the jog
/// object starts at the centre of the view; moves and the GUI timer's ticks update it; the release stops its output
/// with a fade. Main thread.
class TJogAndShuttleAction : public TMouseAction {
public:
    TJogAndShuttleAction(QPoint press, int tolerance, std::unique_ptr<TAudioViewAgent> agent, TAudioObject* document);
    ~TJogAndShuttleAction() override;

    void OnPress() override;
    void OnMove() override;
    int OnRelease() override;

    /// Writes the view and the mouse into the jog object and, unless `begin`, follows playback with the view.
    virtual void update(bool begin) = 0;
    void syncFromView(bool begin);

    TAudioViewAgent* agent() const { return m_agent.get(); }
    TAudioObject* document() const;
    TAbstractJogAndShuttle* jogObject() const;
    bool keyDriven() const { return m_keyDriven; }
    void setKeyDriven(bool keyDriven) { m_keyDriven = keyDriven; }

private:
    std::unique_ptr<TAudioViewAgent> m_agent;
    QPointer<QObject> m_document;
    bool m_keyDriven = false;
};

/// Runs the audio towards the frame that would be at the centre of the view if the view were dragged along with the
/// mouse, or at the jog-wheel's speed.
class TJogAction final : public TJogAndShuttleAction {
public:
    TJogAction(QPoint press, int tolerance, std::unique_ptr<TAudioViewAgent> agent, TAudioObject* document);
    ~TJogAction() override;

    void update(bool begin) override;

private:
    qint64 m_viewStart = 0;
};

/// Runs the audio at -4 to +4 times normal speed, from the mouse's distance to the centre of the view or from a
/// speed given by a key or a shuttle ring.
class TShuttleAction final : public TJogAndShuttleAction {
public:
    using TSpeedCallback = void (*)(void* userData, double speed);

    TShuttleAction(QPoint press, int tolerance, std::unique_ptr<TAudioViewAgent> agent, TAudioObject* document,
                   TSpeedCallback callback = nullptr, void* userData = nullptr, double speed = 0);

    void update(bool begin) override;
    double speed() const { return m_speed; }

private:
    TSpeedCallback m_callback = nullptr;
    void* m_userData = nullptr;
    double m_speed = 0;
};

/// The process-wide current jog-or-shuttle action, or null.
TJogAndShuttleAction* CurrentJogAndShuttleAction();
void SetCurrentJogAndShuttleAction(TJogAndShuttleAction* action);
/// Ends the current action, when there is one, and deletes it.
void EndJogAndShuttleAction();

/// The jog-and-shuttle keys (F13 to F20, Space) and the values of shuttle rings (key 0). True when used. Main thread.
bool HandleJogAndShuttleKey(int key, int modifiers, bool release, qint64 now, double value);
/// Follows playback with the current action's view; on every tick of the GUI timer.
void UpdateJogAndShuttleAction();
void SubscribeJogAndShuttleTick();
void JogAndShuttleTick();
/// The pending cursor-key index of the tick, for tests.
int PendingJogAndShuttleKey();
