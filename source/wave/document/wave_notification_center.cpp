/*
 * Relays the signals of whichever wave is active, so that listeners stay connected to one object
 * while the user changes windows. A lifetime setting subscribes to the document manager and hands
 * each new active view to SetActiveView, which drops the connections to the previous wave, stores
 * the view and connects to the new one. Every connection made there is kept in one list, which is
 * what makes the next switch possible. Listeners hear of the switch last, when the new state is
 * complete.
 */
#include "wave/document/wave_notification_center.h"

#include "base/settings/auto_setting.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_view.h"
#include "wave/document/wave.h"
#include "wave/editor/wave_control.h"
#include "wave/editor/wave_scene.h"
#include "wave/editor/wave_view.h"

namespace {

// Follows the document manager's active view while the manager exists.
class TAutoSetting_WaveNotificationCenter final : public TAutoSetting {
public:
    TAutoSetting_WaveNotificationCenter() : TAutoSetting(200, "WaveNotificationCenter", ESettingKind::Lifetime) {}

protected:
    void FreeInit() override
    {
        // Without a manager nothing is connected, and the center has no active view until someone
        // sets one.
        if (TDocManager* manager = TDocManager::GetInstance()) {
            m_connection =
                QObject::connect(manager, &TDocManager::signalNewActiveView, &TWaveNotificationCenter::Instance(),
                                 [](TDocView* view) { TWaveNotificationCenter::Instance().SetActiveView(view); });
        }
    }
    void FreeDeinit() override
    {
        // Disconnected before the view is cleared, so that the manager cannot set another one
        // afterwards.
        QObject::disconnect(m_connection);
        TWaveNotificationCenter::Instance().SetActiveView(nullptr);
    }

private:
    QMetaObject::Connection m_connection;
};

TAutoSetting_WaveNotificationCenter gWaveNotificationCenterSetting;

} // namespace

TWaveNotificationCenter::TWaveNotificationCenter() = default;

TWaveNotificationCenter& TWaveNotificationCenter::Instance()
{
    static TWaveNotificationCenter center;
    return center;
}

TWave* TWaveNotificationCenter::GetActiveWave() const
{
    return m_currentView ? qobject_cast<TWave*>(m_currentView->GetDocument()) : nullptr;
}

bool TWaveNotificationCenter::SetLastView(TDocView* view)
{
    // The base is asked only after the document has proved to be a wave; a null view is refused
    // before it is dereferenced.
    return view && qobject_cast<TWave*>(view->GetDocument()) && TDocNotificationCenter::SetLastView(view);
}

bool TWaveNotificationCenter::SetActiveView(TDocView* view)
{
    // Only a view of a wave is a wave view.
    if (view && !qobject_cast<TWave*>(view->GetDocument()))
        view = nullptr;
    // A view that was closed meanwhile no longer counts as the active one.
    const bool hadView = m_hasActiveView && m_currentView;
    // Two cases are no change: no view now and none before, or the same view again. Leaving here
    // keeps the existing connections and emits nothing.
    if ((view == nullptr && !hadView) || (view && view == m_currentView.data()))
        return false;
    // Must come before the new connections are added to the list; otherwise signals of the
    // previous wave would still be relayed as those of the active one.
    DropConnections();
    m_currentView = view;
    // Clearing the active view leaves the last one in place, so it can still be found when a
    // window of another kind is in front.
    if (view)
        m_lastView = view;
    m_hasActiveView = view != nullptr;
    TWave* wave = GetActiveWave();
    if (!wave) {
        emit signalNoActiveWave();
        return true;
    }
    // Connects signal to signal. GetActiveWave() already answers the new wave here, because the
    // current view was set above.
    const auto relay = [this](auto signal, auto target) {
        m_connections.append(connect(GetActiveWave(), signal, this, target));
    };
    // Five different changes of the wave arrive as the one signalUpdatedWave, which does not tell
    // them apart.
    relay(&TDocument::signalDataChanged, &TWaveNotificationCenter::signalUpdatedWave);
    relay(&TAudioObject::signalNewSize, &TWaveNotificationCenter::signalUpdatedWave);
    relay(&TAudioObject::signalUpdatedChannels, &TWaveNotificationCenter::signalUpdatedWave);
    relay(&TAudioObject::signalUpdatedBitFormat, &TWaveNotificationCenter::signalUpdatedWave);
    relay(&TAudioObject::signalUpdatedSampleRate, &TWaveNotificationCenter::signalUpdatedWave);
    relay(&TAudioObject::signalNewMasterSectionRouting, &TWaveNotificationCenter::signalNewMasterSectionRouting);
    relay(&TAudioObject::signalPossibleStyleSwitch, &TWaveNotificationCenter::signalPossibleStyleSwitch);
    // The source signal carries the general audio object while the center's own carries a wave, so
    // a lambda has to convert the argument.
    m_connections.append(connect(wave, &TAudioObject::signalUpdatedSelectedRange, this,
                                 [this](TAudioObject* document, BUserAction userAction) {
                                     emit signalWaveSelectionChanged(qobject_cast<TWave*>(document), userAction);
                                 }));
    m_connections.append(connect(wave, &TAudioObject::signalNewCursorPosition, this,
                                 [this](TAudioObject* document, BUserAction userAction) {
                                     emit signalNewWaveCursorPosition(qobject_cast<TWave*>(document), userAction);
                                 }));
    m_connections.append(
        connect(wave, &TWave::signalNewCursorChannel, this, [this, wave] { emit signalNewWaveCursorChannel(wave); }));
    // These signals come from the window, not the wave. A view of another class still has its wave
    // followed, but supplies none of them.
    if (auto* window = qobject_cast<TWaveView*>(view)) {
        m_connections.append(connect(window->MainControl()->Scene(), &TWaveScene::signalNewVisibleRange, this,
                                     &TWaveNotificationCenter::signalNewVisibleRange));
        m_connections.append(
            connect(window, &TWaveView::signalSpectrumEditing, this, &TWaveNotificationCenter::signalSpectrumEditing));
        m_connections.append(connect(window, &TWaveView::signalDisplayTypeChange, this,
                                     &TWaveNotificationCenter::signalDisplayTypeChange));
    }
    // TODO(shell): refresh the scroll commands of the main workspace on every new visible range, once it exists.
    emit signalNewActiveWave();
    return true;
}
