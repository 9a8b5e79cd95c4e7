/*
 * Changes what the master section's slots hold and keeps three things in step: the slot table, the
 * order of elements in the playback queue, and the solo and monitoring slot numbers. Inserting,
 * removing and moving edit the table and then have the queue rearranged, with insertionAnchor
 * translating a slot into a queue position. Bypass and solo go to the plug-ins as slot settings
 * and leave the queue as it is, whereas switching an element on or off sets its hardwired bypass
 * and rearranges the queue. Changes are announced by signals, which are held back while the
 * program is quitting.
 */
#include "audio_engine/ae_abstract_plugin.h"
#include "audio_engine/ae_audio_engine.h"
#include "audio_engine/ae_audio_queue.h"
#include "audio_engine/ae_builtin_keys.h"
#include "audio_engine/ae_engine_error.h"
#include "audio_engine/ae_playback_queue_thread.h"
#include "audio_io/devices/kovio_facade.h"
#include "plugins/builtin/pi_dither.h"
#include "plugins/builtin/pi_master_volume.h"
#include "plugins/builtin/pi_resampler.h"
#include "plugins/registry/pi_plugin_table.h"
#include "processing/master_section/ms_master_section.h"

#include <QApplication>
#include <QCursor>

#include <algorithm>

// The operations that change what the slots hold and how their plug-ins run. Main thread.

namespace {

// A null element yields 0 and leaves the data untouched, so callers can pass an empty slot or an
// absent internal element without a check.
qint32 Dispatch(TPluginReference* element, EPluginCommand command, void* data = nullptr, qint32 value = 0)
{
    return element ? element->element->ap_dispatch(qint32(command), data, value, nullptr) : 0;
}

// The plug-in fills in the structure; for a null element the defaults come back. Callers that
// change one field read the state first and write all of it back, so that the other fields
// survive.
TPluginSlotSettings SlotState(TPluginReference* element)
{
    TPluginSlotSettings state;
    Dispatch(element, EPluginCommand::GetSlotSettings, &state);
    return state;
}

void SetSlotState(TPluginReference* element, const TPluginSlotSettings& state)
{
    // The command takes a pointer to non-const data, hence the copy.
    TPluginSlotSettings copy = state;
    Dispatch(element, EPluginCommand::SetSlotSettings, &copy);
}

/// The first and last slot of the pane of a slot, and its class; {-1, -1, 0} for the resampler and bad slots.
struct TPane {
    int first = -1;
    int last = -1;
    int stage = 0;
};

// A plug-in can move only within its pane. Slot 20, for instance, gives {19, 23, 6}: slots 19 to
// 23, at stage 6 of the queue.
TPane PaneOf(int slot)
{
    if (slot >= 0 && slot <= 15)
        return {0, 15, 1};
    if (slot == 17 || slot == 18)
        return {17, 18, 5};
    if (slot >= 19 && slot <= 23)
        return {19, 23, 6};
    return {};
}

bool IsStreaming(const TAudioQueueThread* queue)
{
    if (!queue)
        return false;
    const EAudioQueueStatus status = queue->status();
    return status == MediaStreaming || status == LiveStreaming;
}

} // namespace

TPluginReference* TMasterSection::slotPlugin(slotIndex_t slot) const
{
    return slot >= 0 && slot < kSlotCount ? m_slots[size_t(slot)] : nullptr;
}

// Unlike slotPlugin, this also finds the built-in elements, which have no entry in the slot table:
// the resampler, and the internal dither while it is on and no plug-in occupies its slot.
TPluginReference* TMasterSection::slotElement(slotIndex_t slot) const
{
    if (slot == kResamplerSlot)
        return m_resampler;
    if (slot == kDitherSlot && !m_slots[kDitherSlot] && m_internalDitherOn)
        return m_internalDither;
    return slotPlugin(slot);
}

bool TMasterSection::slotBypassed(slotIndex_t slot) const
{
    TPluginReference* element = slotElement(slot);
    return element && SlotState(element).bypassed;
}

// Finds the element that follows a slot in the queue, and the stage. The search starts at `from`
// and stops at the end of the pane; if no plug-in is left there, the fixed element after the pane
// is used. With effects in slots 2 and 7, slot 5 gives the plug-in of slot 7, and slot 9 gives the
// resampler.
std::pair<TPluginReference*, int> TMasterSection::insertionAnchor(slotIndex_t slot, slotIndex_t from) const
{
    const TPane pane = PaneOf(slot);
    for (int s = std::max(from, pane.first); s <= pane.last; ++s)
        if (m_slots[size_t(s)])
            return {m_slots[size_t(s)], pane.stage};
    switch (pane.stage) {
    case 1: return {m_resampler, 1};
    case 5: return {m_internalDither, 5};
    default: return {m_playbackOutput, 6};
    }
}

bool TMasterSection::removeFromQueue(TPluginReference* element, bool destroy)
{
    return TPlaybackQueueThread::removeElement(m_playbackQueue, element, destroy ? 1 : 0);
}

// Whatever is in the slot is removed before the new plug-in is created, so a null result can leave
// the slot empty. The resampler slot is refused, because its element is built in. On success the
// plug-in is in the queue as well as in the slot table.
TPluginReference* TMasterSection::insertPlugin(slotIndex_t slot, const TPluginKey& key, TOpcodesReference* savedState,
                                               const QByteArray* geometry, int channelProcessing, int outputLayout,
                                               bool showWindow, bool on, bool bypass, bool locked, bool windowFlag,
                                               bool savePlacement)
{
    Q_UNUSED(geometry)
    Q_UNUSED(showWindow)
    Q_UNUSED(windowFlag)
    if (!m_playbackQueue || slot < 0 || slot >= kSlotCount || slot == kResamplerSlot)
        return nullptr;
    // Kinds with this bit (the live source) need a stopped queue and a device layer.
    if (key.Kind() & 0x10) {
        m_playbackQueue->executeAction(3);
        if (!TKovioFacade::Instance())
            return nullptr;
    }
    // This must come before the anchor is looked up, or the anchor would be the very plug-in that
    // is about to be destroyed.
    removePlugin(slot, savePlacement);
    const auto [anchor, stage] = insertionAnchor(slot, slot);
    TPluginNodeGerm germ;
    germ.key = key;
    germ.startingBlock = savedState;
    germ.stage = stage;
    germ.channelProcessing = channelProcessing;
    germ.requestedLayout = outputLayout;
    TPluginReference* element = CreatePluginReference(germ, m_playbackQueue, TAbstractPlugin::NextSerial());
    if (!element)
        return nullptr;
    const TElementInsertRequest request{anchor, stage, element};
    m_playbackQueue->rearrangeQueue(&request);
    // A created element is not necessarily accepted by the queue, so its presence is checked
    // there. If it is absent, the plug-in is deleted here and never reaches the slot table.
    const bool present = std::any_of(m_playbackQueue->elements().begin(), m_playbackQueue->elements().end(),
                                     [&](const TPluginNode& node) { return node.element == element; });
    if (!present) {
        delete element->element;
        return nullptr;
    }
    m_slots[size_t(slot)] = element;
    // switchSlot finds the plug-in through the table, so the slot has to be filled first.
    if (!on)
        switchSlot(slot, false);
    element->locked = locked;
    if (bypass) {
        TPluginSlotSettings state = SlotState(element);
        state.bypassed = true;
        state.listenMode = 0;
        SetSlotState(element, state);
    }
    setChannelProcessing(slot, channelProcessing);
    // TODO(plugins): open the plug-in window hidden or shown, with the geometry, and tell its UI the slot.
    m_tapsDirty = true;
    if (!quitting())
        emit signalDataChange(-1);
    return element;
}

TPluginReference* TMasterSection::insertPluginByName(slotIndex_t slot, const QByteArray& pluginId)
{
    // TODO(audio_io): tell the device mediator that the chain is about to change.
    TPluginDescription row;
    if (!FindPluginDescription(pluginId, row))
        return nullptr;
    // TODO(processing): ask for the output channel layout when the plug-in's preferences want it at insertion.
    if (slot == kDitherSlot)
        setInternalDither(false);
    TPluginReference* element = nullptr;
    {
        // An override cursor needs a QApplication; in a process with a plain QCoreApplication the
        // cursor is left alone.
        const bool cursor = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
        if (cursor)
            QApplication::setOverrideCursor(Qt::BusyCursor);
        element = insertPlugin(slot, row.key, nullptr, nullptr, 0, -1, true, true, false, false, false, true);
        if (cursor)
            QApplication::restoreOverrideCursor();
    }
    if (!element)
        return nullptr;
    // TODO(plugins): add the plug-in to the recently used ones with its pane.
    if (m_soloSlot >= 0) {
        TPluginSlotSettings state = SlotState(element);
        state.bypassed = true;
        state.listenMode = 0;
        SetSlotState(element, state);
    }
    return element;
}

// A command is either one of two reserved words or the id of a plug-in to insert. An unknown id
// changes no slot, yet the data-change signal is still sent.
void TMasterSection::applySlotCommand(slotIndex_t slot, const QByteArray& command)
{
    if (command == "InternalDither") {
        removePlugin(kDitherSlot, true);
        setInternalDither(true);
        // TODO(plugins): open and show the plug-in window of slot 18.
    } else if (command == "RemovePlugin") {
        removePlugin(slot, true);
        // removePlugin stops once it has removed a plug-in, so the internal dither is switched off
        // separately, which leaves the slot with no dither of either kind.
        if (slot == kDitherSlot)
            setInternalDither(false);
    } else {
        insertPluginByName(slot, command);
    }
    if (!quitting())
        emit signalDataChange(-1);
}

void TMasterSection::removeSlotPlugin(slotIndex_t slot)
{
    applySlotCommand(slot, "RemovePlugin");
}

// Returns 1 if a plug-in was removed, 0 if the slot held none, and -1 for a bad slot. The 0 case
// can still have an effect: on the dither slot it switches off the internal dither, and on the
// resampler slot it turns resampling off unless the mode is PreferredRate.
int TMasterSection::removePlugin(slotIndex_t slot, bool savePlacement)
{
    Q_UNUSED(savePlacement)
    if (slot < 0 || slot >= kSlotCount)
        return -1;
    if (TPluginReference* element = m_slots[size_t(slot)]) {
        if (IsStreaming(m_playbackQueue) && (element->key.Kind() & 0x30) != 0)
            m_playbackQueue->executeAction(3);
        // TODO(plugins): save the placement of the plug-in window and clear the shared window when it shows it.
        m_slots[size_t(slot)] = nullptr;
        removeFromQueue(element, true);
        // Removing any plug-in ends the solo, not just removing the soloed one. Inserting into an
        // occupied slot does so too, since it passes through here.
        m_soloSlot = -1;
        m_tapsDirty = true;
        if (!quitting())
            emit signalDataChange(-1);
        return 1;
    }
    if (slot == kDitherSlot && m_internalDitherOn) {
        setInternalDither(false);
        return 0;
    }
    if (slot == kResamplerSlot && m_resamplingMode != EResampling::PreferredRate)
        setResampling(EResampling::Off, 0);
    return 0;
}

// Moves a plug-in within its pane. Moves to another pane are refused before the begin signal;
// after it, each way out sends the matching end signal, so listeners are not left in the
// reordering state. `silent` suppresses both, along with the data-change signal.
bool TMasterSection::movePlugin(slotIndex_t from, slotIndex_t to, bool silent)
{
    const TPane pane = PaneOf(from);
    if (pane.first < 0 || PaneOf(to).first != pane.first)
        return false;
    // The internal dither occupies its slot without being in the table, so the slot would look
    // free to the code below.
    if (pane.first == 17 && !m_slots[kDitherSlot] && m_internalDitherOn)
        return false;
    if (!silent)
        emit signalBeginReorderSlots();
    if (from == to) {
        if (!silent)
            emit signalEndReorderSlots(false, from);
        return false;
    }
    const TPluginReference* liveSource = m_liveSource;
    // The live source keeps its place: it can be neither moved nor displaced by a plug-in dropped
    // on its slot.
    if (liveSource && (m_slots[size_t(from)] == liveSource || m_slots[size_t(to)] == liveSource)) {
        if (!silent)
            emit signalEndReorderSlots(false, -1);
        return false;
    }
    TPluginReference* moved = m_slots[size_t(from)];
    if (!moved) {
        if (!silent)
            emit signalEndReorderSlots(false, from);
        return false;
    }
    // Solo and monitoring belong to a plug-in, not to a slot number, so both plug-ins are noted
    // here and their slots looked up again after the move.
    TPluginReference* soloElement = slotPlugin(m_soloSlot);
    TPluginReference* monitorElement = slotPlugin(m_monitoringSlot);
    const int step = to > from ? 1 : -1;
    // The queue order changes only if another plug-in is passed. Moving from slot 2 to an empty
    // slot 5 with 3 and 4 empty just relabels the slot, and the queue is not touched.
    bool passes = false;
    for (int s = from + step; s != to + step; s += step)
        passes = passes || m_slots[size_t(s)] != nullptr;
    if (passes) {
        // Taken out without being destroyed, since the same element is put back at its new
        // position below.
        removeFromQueue(moved, false);
    }
    // An empty target takes the plug-in and the ones in between stay put. With an occupied target
    // they close up towards the start: moving 2 to 5 shifts 3, 4 and 5 to 2, 3 and 4.
    if (!m_slots[size_t(to)]) {
        m_slots[size_t(from)] = nullptr;
    } else {
        for (int s = from; s != to; s += step) {
            m_slots[size_t(s)] = m_slots[size_t(s + step)];
            // The saved bypass and listen mode are kept for slots 0-15 only, so the other panes
            // must not index these arrays.
            if (s < 16 && s + step < 16) {
                m_savedBypass[size_t(s)] = m_savedBypass[size_t(s + step)];
                m_savedQualifier[size_t(s)] = m_savedQualifier[size_t(s + step)];
            }
        }
    }
    m_slots[size_t(to)] = moved;
    if (passes) {
        // The search starts behind the target slot, because the moved plug-in is already in the
        // table at `to` and would be found as its own anchor.
        const auto [anchor, stage] = insertionAnchor(to, to + 1);
        const TElementInsertRequest request{anchor, stage, moved};
        const TRearrangeResult result = m_playbackQueue->rearrangeQueue(&request);
        // The queue may hand back a different element for the moved plug-in, and the table has to
        // hold that one.
        m_slots[size_t(to)] = result.inserted ? result.inserted : moved;
    }
    m_soloSlot = soloElement ? slotOfElement(soloElement) : -1;
    m_monitoringSlot = monitorElement ? slotOfElement(monitorElement) : -1;
    if (!silent) {
        // TODO(plugins): tell every slot plug-in's UI its slot index.
        emit signalDataChange(-1);
        emit signalEndReorderSlots(true, to);
    }
    return true;
}

// Makes room next to a slot by packing plug-ins against the end of the pane for direction 1, or
// against its start otherwise; the slot itself is not touched. With slot 3, direction 1 and
// plug-ins in 4 and 7, they go to 14 and 15, and slot 4 is free. Their order stays the same, so
// the queue needs no rearranging.
bool TMasterSection::closeGaps(slotIndex_t slot, int direction)
{
    const TPane pane = PaneOf(slot);
    if (pane.first < 0)
        return false;
    emit signalBeginReorderSlots();
    bool moved = false;
    if (direction == 1) {
        for (int s = pane.last; s > slot + 1; --s) {
            if (m_slots[size_t(s)])
                continue;
            // Taking the nearest plug-in first is what preserves the order.
            for (int k = s - 1; k > slot; --k)
                if (m_slots[size_t(k)]) {
                    std::swap(m_slots[size_t(s)], m_slots[size_t(k)]);
                    moved = true;
                    break;
                }
        }
    } else {
        for (int s = pane.first; s < slot - 1; ++s) {
            if (m_slots[size_t(s)])
                continue;
            for (int k = s + 1; k < slot; ++k)
                if (m_slots[size_t(k)]) {
                    std::swap(m_slots[size_t(s)], m_slots[size_t(k)]);
                    moved = true;
                    break;
                }
        }
    }
    // TODO(plugins): tell every moved plug-in's UI its new slot index.
    int hot = slot;
    if (moved) {
        hot = std::clamp(direction == 1 ? slot + 1 : slot - 1, pane.first, pane.last);
        emit signalDataChange(-1);
    }
    emit signalEndReorderSlots(moved, hot);
    return moved;
}

bool TMasterSection::switchSlot(slotIndex_t slot, bool on)
{
    TPluginReference* element = slotElement(slot);
    return element ? switchElement(element, on) : false;
}

// Returns whether the element is on afterwards, not whether the call succeeded: a successful
// switch-off gives false. `completion` is called only when the live source is switched on.
bool TMasterSection::switchElement(TPluginReference* element, bool on, const std::function<void(bool)>& completion)
{
    if (!element || !m_playbackQueue)
        return false;
    qint32 error = Dispatch(element, EPluginCommand::GetLastResult);
    if (on) {
        // An element with a stored error gets another chance while the queue is not streaming: the
        // queue is rearranged and the result read again. During streaming the error is reported
        // and the element stays as it is.
        if (error != 0 && !IsStreaming(m_playbackQueue)) {
            if (!m_playbackQueue->rearrangeQueue().ok)
                return false;
            Dispatch(element, EPluginCommand::SetHardwiredBypass, nullptr, 0);
            error = Dispatch(element, EPluginCommand::GetLastResult);
            if (error != 0) {
                ReportElementError(m_playbackQueue->queueId(), element->key, EAudioEngineError(error));
                return false;
            }
        } else if (error != 0) {
            ReportElementError(m_playbackQueue->queueId(), element->key, EAudioEngineError(error));
            return false;
        } else {
            Dispatch(element, EPluginCommand::SetHardwiredBypass, nullptr, 0);
            if (element == m_resampler && m_resamplingMode != EResampling::Off) {
                // setResampling is switching it; the mode is already the one asked for.
            } else if (element == m_resampler) {
                auto* resampler = static_cast<TResamplerPlugin*>(m_resampler->element);
                // A resampler switched on directly has no mode yet, so it is derived from its own
                // rate: a set rate gives FixedRate, 0 gives PreferredRate.
                const int rate = resampler->opcodes()->rate;
                setResampling(rate != 0 ? EResampling::FixedRate : EResampling::PreferredRate, rate);
            }
        }
    } else {
        Dispatch(element, EPluginCommand::SetHardwiredBypass, nullptr, 1);
        // The mode test also keeps setResampling and this method from calling each other
        // endlessly, as the mode is already Off when the switch comes from there.
        if (element == m_resampler && m_resamplingMode != EResampling::Off)
            setResampling(EResampling::Off, 0);
        m_soloSlot = -1;
        m_monitoringSlot = -1;
    }
    // The live source and the playback source exclude each other, so the playback source gets the
    // opposite bypass. The queue is stopped before they are exchanged.
    const bool live = element == m_liveSource && m_liveSource;
    if (live) {
        m_playbackQueue->executeAction(3);
        if (m_playbackSource)
            Dispatch(m_playbackSource, EPluginCommand::SetHardwiredBypass, nullptr, on ? 1 : 0);
    }
    const TRearrangeResult result = m_playbackQueue->rearrangeQueue();
    if (live && on) {
        if (result.ok) {
            // TODO(audio_io): start live streaming with the playback queue's streaming parameters, then complete.
            if (completion)
                completion(true);
        } else {
            // The rearrangement failed, so the exchange is undone and the playback source becomes
            // active again.
            Dispatch(m_liveSource, EPluginCommand::SetHardwiredBypass, nullptr, 1);
            if (m_playbackSource)
                Dispatch(m_playbackSource, EPluginCommand::SetHardwiredBypass, nullptr, 0);
            if (completion)
                completion(false);
        }
    }
    if (!quitting())
        emit signalDataChange(-1);
    return !element->hardwiredBypass;
}

// Ends the solo once the bypass states no longer match it, and leaves those states as they are. If
// slot 3 is soloed and slot 5 is un-bypassed, two effects are active and the solo is over;
// bypassing slot 3 itself ends it too.
void TMasterSection::enforceSoloConsistency()
{
    if (m_soloSlot < 0)
        return;
    int active = 0;
    bool soloBypassed = false;
    for (int s = 0; s < 16; ++s) {
        TPluginReference* element = m_slots[size_t(s)];
        if (!element)
            continue;
        const bool bypassed = SlotState(element).bypassed;
        if (!bypassed)
            ++active;
        if (s == m_soloSlot)
            soloBypassed = bypassed;
    }
    if (active > 1 || soloBypassed)
        m_soloSlot = -1;
}

// Returns the previous bypass state, or false for an empty slot. A qualifier of -1 keeps the
// listen mode. Callers that change several slots in a row pass false for `checkSolo` and check
// once at the end, as the states in between could end a solo wrongly.
bool TMasterSection::setSlotBypass(slotIndex_t slot, bool bypass, bool checkSolo, int qualifier)
{
    TPluginReference* element = slotElement(slot);
    if (!element)
        return false;
    TPluginSlotSettings state = SlotState(element);
    const bool previous = state.bypassed;
    state.bypassed = bypass;
    if (qualifier != -1)
        state.listenMode = qualifier;
    SetSlotState(element, state);
    if (checkSolo)
        enforceSoloConsistency();
    if (!quitting())
        emit signalDataChange(-1);
    return previous;
}

void TMasterSection::setSoloSlot(slotIndex_t slot, bool on)
{
    if (on) {
        // States are saved only when no solo is running. When the solo goes from slot 3 to slot 5,
        // the bypasses in force were set by the solo itself, and saving them would lose the user's
        // own. Empty slots save the defaults, which a plug-in inserted during the solo then
        // receives when it ends.
        if (m_soloSlot < 0)
            for (int s = 0; s < 16; ++s) {
                const TPluginSlotSettings state =
                    m_slots[size_t(s)] ? SlotState(m_slots[size_t(s)]) : TPluginSlotSettings{};
                m_savedBypass[size_t(s)] = state.bypassed;
                m_savedQualifier[size_t(s)] = state.listenMode;
            }
        for (int s = 0; s < 16; ++s) {
            TPluginReference* element = m_slots[size_t(s)];
            if (!element || element->hardwiredBypass)
                continue;
            TPluginSlotSettings state = SlotState(element);
            state.bypassed = s != slot;
            SetSlotState(element, state);
        }
        m_soloSlot = slot;
        enforceSoloConsistency();
    } else if (m_soloSlot >= 0) {
        for (int s = 0; s < 16; ++s) {
            TPluginReference* element = m_slots[size_t(s)];
            if (!element || element->hardwiredBypass)
                continue;
            TPluginSlotSettings state = SlotState(element);
            state.bypassed = m_savedBypass[size_t(s)];
            if (m_savedQualifier[size_t(s)] != -1)
                state.listenMode = m_savedQualifier[size_t(s)];
            SetSlotState(element, state);
        }
        m_soloSlot = -1;
    }
    if (!quitting())
        emit signalDataChange(-1);
}

void TMasterSection::bypassAllEffects(bool on)
{
    for (int s = 0; s < 16; ++s) {
        if (!m_slots[size_t(s)])
            continue;
        if (on)
            m_savedBypass[size_t(s)] = setSlotBypass(s, true, false);
        else
            setSlotBypass(s, m_soloSlot >= 0 && s != m_soloSlot, false);
    }
    if (on)
        m_soloSlot = -1;
    else
        enforceSoloConsistency();
    if (!quitting())
        emit signalDataChange(-1);
}

void TMasterSection::setChannelProcessing(slotIndex_t slot, int mode)
{
    TPluginReference* element = slotElement(slot);
    if (!element)
        return;
    TPluginSlotSettings state = SlotState(element);
    state.channelProcessing = mode;
    SetSlotState(element, state);
    // Carries the slot number, as only this slot has changed.
    if (!quitting())
        emit signalDataChange(slot);
}

// The wet/dry combiner is the tap when no slot is chosen, and also when the chosen slot has become
// empty.
TPluginReference* TMasterSection::monitorTapElement() const
{
    TPluginReference* element = m_monitoringSlot >= 0 ? slotElement(m_monitoringSlot) : nullptr;
    return element ? element : m_wetDryCombiner;
}

void TMasterSection::setMonitoringPoint(slotIndex_t slot, bool on)
{
    // Taken before the slot number is changed, since the element it leads to is the one whose tap
    // must be cleared.
    TPluginReference* old = monitorTapElement();
    if (m_monitoringSlot >= 0 && !slotElement(m_monitoringSlot))
        m_monitoringSlot = -1;
    if (m_tapsDirty) {
        Dispatch(old, EPluginCommand::SetMonitorPoint);
        m_tapsDirty = false;
    }
    // The old tap is cleared before the new one is set. Both can be the same element, such as the
    // combiner, and the reverse order would leave it without a tap.
    Dispatch(old, EPluginCommand::ClearMonitorPoint);
    TPluginReference* tap = on && slot >= 0 ? slotElement(slot) : nullptr;
    m_monitoringSlot = tap ? slot : -1;
    if (!tap)
        tap = m_wetDryCombiner;
    if (m_tapsDirty)
        m_tapsDirty = false;
    Dispatch(tap, EPluginCommand::SetMonitorPoint);
    if (!quitting()) {
        emit signalDataChange(-1);
        emit signalChannelLayoutChange(false);
        if (m_playbackQueue)
            emit m_playbackQueue->signalMonitorNeedsUpdate();
    }
}

// Clears the tap and sets no new one, whereas setMonitoringPoint with `on` false sets it on the
// combiner.
void TMasterSection::resetMonitoringPoint()
{
    TPluginReference* old = monitorTapElement();
    if (m_tapsDirty) {
        Dispatch(old, EPluginCommand::SetMonitorPoint);
        m_tapsDirty = false;
    }
    Dispatch(old, EPluginCommand::ClearMonitorPoint);
    m_monitoringSlot = -1;
    if (!quitting()) {
        emit signalDataChange(-1);
        emit signalChannelLayoutChange(false);
        if (m_playbackQueue)
            emit m_playbackQueue->signalMonitorNeedsUpdate();
    }
}

// Empties the section and resets gains, meters, mix and the master volume. Locked plug-ins stay
// unless `all` is true; the resets apply in both cases.
void TMasterSection::removeAllPlugins(bool all)
{
    const TSlotClearingScope clearing;
    // TODO(plugins): hide the shared plug-in window.
    for (int s = 0; s < kSlotCount; ++s) {
        TPluginReference* element = m_slots[size_t(s)];
        // Empty slots are passed on too, because removePlugin then switches off the internal
        // dither and the resampling.
        if (all || !element || !element->locked)
            removePlugin(s, true);
    }
    m_gains.fill(1.0f);
    applyGains();
    clearMeterData();
    m_mix = 0;
    if (!quitting()) {
        if (m_masterVolume) {
            auto* volume = static_cast<TMasterVolumePlugin*>(m_masterVolume->element);
            // The value is changed in a copy and handed over through applyParameters, not written
            // into the plug-in's own block. The copy is deleted here afterwards.
            TOpcodesReference* block = volume->opcodes()->Clone();
            block->block->SetValue(1, 0.0);
            applyParameters(m_masterVolume, block->block, 1);
            delete block->block;
        }
        emit signalMixChange();
        m_monitoringSlot = -1;
        m_soloSlot = -1;
        emit signalDataChange(-1);
        emit signalGainChange();
    }
}

// Compares pointers only and never reads through the argument. The built-in elements are tried
// after the table and map to their fixed slots, even while they are switched off.
slotIndex_t TMasterSection::slotOfElement(const TPluginReference* element) const
{
    if (!element)
        return -1;
    for (int s = 0; s < kSlotCount; ++s)
        if (m_slots[size_t(s)] == element)
            return s;
    if (element == m_internalDither)
        return kDitherSlot;
    if (element == m_resampler)
        return kResamplerSlot;
    return -1;
}

// The serial number is tried before the slot index, so a token still finds its plug-in after a
// move: one made for slot 2 gives 5 once the plug-in is there. If the serial is no longer found,
// the stored index is returned, whatever that slot now holds.
slotIndex_t TMasterSection::slotOfTabToken(const TEffectTabToken& token) const
{
    if (token.elementId == 0 && token.slotIndex < 0)
        return -1;
    if (token.elementId != 0) {
        for (int s = 0; s < kSlotCount; ++s)
            if (m_slots[size_t(s)] && m_slots[size_t(s)]->serial == token.elementId)
                return s;
        if (m_internalDither && m_internalDither->serial == token.elementId)
            return kDitherSlot;
        if (m_resampler && m_resampler->serial == token.elementId)
            return kResamplerSlot;
    }
    return token.slotIndex;
}
