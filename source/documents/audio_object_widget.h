#pragma once

#include "base/core/ref_counted.h"
#include "base/events/event_publisher.h"
#include "base/texts/time_context.h"
#include "base/texts/time_format.h"
#include "base/undo/chief_operator.h"
#include "qtx/documents/doc_view.h"

class QAbstractButton;
class TAudioObject;

/// The base of the two audio document windows, the wave window and the montage window: the tab's speaker icon while
/// the document plays, the blinking master-section routing button, the time-format signal and the cursor refresh tick.
/// The window keeps its audio object alive through a counted reference. Main thread.
class TAudioObjectWidget : public TDocView, public TEventPublisher, public TEventObserver, public TChiefOperator {
    Q_OBJECT

public:
    TAudioObjectWidget(QWidget* parent, TAudioObject* audioObject, TDocument* document);
    ~TAudioObjectWidget() override;

    TAudioObject* GetAudioObject() const { return m_audioObject.get(); }
    int GetCursorTickCount() const { return m_cursorTickCount; }
    const QByteArray& GetRoutingIconKey() const { return m_routingIconKey; }

    /// Called on every tick of the application for the active window, and with false for the one that was active.
    virtual void TickCursor(bool active);
    virtual void SetSceneColors(const QVariant& /*colours*/, int /*flags*/) {}
    /// Mode 0 centres the position, 1 and 2 put it near the left or right edge. True when it was not visible.
    virtual bool ScrollToShowPosition(int64_t position, int mode) = 0;
    /// Direction 2 scrolls backwards.
    virtual void ScrollBy(int direction, int unit, double amount) = 0;
    virtual void RefreshCursor() {}
    virtual QAbstractButton* GetMasterSectionButton() { return nullptr; }
    virtual void EmitNewTimeFormat(TTimeFlags format, const TTimeContext& metrics);

    /// The speaker icon while the document plays.
    QIcon GetTabIcon() override;
    /// The phase alternates on every tick of the workspace, so that a bypassed master section blinks red.
    void UpdateMasterSectionButton(bool blinkPhase);

    /// The active audio window, or null.
    static TAudioObjectWidget* GetActiveAudioObjectWidget();
    static QIcon GetSpeakerTabIcon();

    void onObservedEvent(const TObservedEvent& event) override;

    /// Also called directly by the transport bar.
    void ToggleJogAndShuttle();

signals:
    void signalNewTimeFormat(TTimeFlags format, const TTimeContext& metrics);

public slots:
    void _ActPlayToggle(const TActionRegistry* registry);
    void _ActPlayAtMouse(const TActionRegistry* registry);
    void _ActMoveCursorAtMouse(const TActionRegistry* registry);
    void _ActMoveCursorAtPlayPos(const TActionRegistry* registry);
    void _ActJogAndShuttle(const TActionRegistry* registry);

protected:
    /// The windows set it to 2 after a scroll and on activation.
    void SetCursorTickCount(int count) { m_cursorTickCount = count; }

private:
    int m_cursorTickCount = 0;
    TRef<TAudioObject> m_audioObject;
    QByteArray m_routingIconKey;
    // TODO(qtx): the status-bar progress display of background tasks.
};
