/*
 * Picks out the playback queue's special elements by key, sets their bypass flags, and edits the
 * element list while the queue exists. afterElementsCreated fills the stored pointers that
 * beforeMediaStreaming relies on, so it has to run first. Insertion only changes the list, whereas
 * removal also carries the format through the chain, tells the element to stop and leave, and
 * recomputes the latencies.
 */
#include "audio_engine/ae_playback_queue_thread.h"

#include "audio_engine/ae_abstract_plugin.h"
#include "audio_engine/ae_audio_engine.h"
#include "audio_engine/ae_builtin_keys.h"
#include "audio_engine/ae_engine_error.h"
#include "qtx/application/log/product_log_categories.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>

namespace {

TPluginReference* FindElement(const std::vector<TPluginNode>& elements, const TPluginKey& key)
{
    for (const TPluginNode& node : elements)
        if (node.element->key == key)
            return node.element;
    return nullptr;
}

qint32 Dispatch(TPluginReference* element, EPluginCommand command, void* data = nullptr, qint32 value = 0)
{
    return element->element->ap_dispatch(qint32(command), data, value, nullptr);
}

} // namespace

int MasterSectionChainEventType()
{
    // Registered on the first call and then kept, so sender and receiver compare against the same
    // number.
    static const int type = QEvent::registerEventType();
    return type;
}

TPlaybackQueueThread::TPlaybackQueueThread(const TAudioQueueContext& context)
    : TAudioQueueThread(context, "Playback Audio Queue")
{
}

void TPlaybackQueueThread::afterElementsCreated()
{
    m_liveSource = FindElement(elements(), BuiltInKey(EBuiltInKey::LiveSource));
    if (m_liveSource) {
        // The flag is set before the hook runs, so ap_disabledChanged already sees the new state.
        m_liveSource->hardwiredBypass = true;
        m_liveSource->element->ap_disabledChanged(true);
    }
    m_playbackSource = FindElement(elements(), BuiltInKey(EBuiltInKey::PlaybackSource));
    m_skipper = FindElement(elements(), BuiltInKey(EBuiltInKey::AudioSkipper));
    m_timeStretch = FindElement(elements(), BuiltInKey(EBuiltInKey::TimeStretch));
}

void TPlaybackQueueThread::beforeMediaStreaming()
{
    if (m_skipper) {
        // A speedProcessing of 0 bypasses both elements. The time stretcher is switched only along
        // with a skipper; without one its flag stays as it was.
        const bool off = context().speedProcessing == 0;
        m_skipper->hardwiredBypass = off;
        if (m_timeStretch)
            m_timeStretch->hardwiredBypass = off;
    }
    // Searched again in the current list instead of using m_playbackSource; the cast passes over
    // an element of another class.
    if (TPluginReference* source = FindElement(elements(), BuiltInKey(EBuiltInKey::PlaybackSource)))
        if (auto* sourceElement = dynamic_cast<TAbstractSourcePlugin*>(source->element))
            sourceElement->ap_clearSourceSpeakerMap();
}

TPluginReference* TPlaybackQueueThread::insertRequestedElement(const TElementInsertRequest& request,
                                                               TPluginReference* fallback)
{
    TPluginReference* element = request.element ? request.element : fallback;
    if (!element)
        return nullptr;
    std::vector<TPluginNode>& list = mutableElements();
    if (!request.before) {
        list.push_back({element, request.stage, 0});
        return element;
    }
    const auto it =
        std::find_if(list.begin(), list.end(), [&](const TPluginNode& node) { return node.element == request.before; });
    if (it != list.end())
        list.insert(it, {element, request.stage, 0});
    return element;
}

bool TPlaybackQueueThread::removeElement(TAudioQueueThread* queue, TPluginReference* element, qint32 mode)
{
    if (!queue || !element)
        return false;
    // Held until the function returns, so the list edit, the commands to the element and the
    // recomputation fall within one scope.
    TAudioQueueCommandScope command(queue->handshake());
    std::vector<TPluginNode>& list = queue->mutableElements();
    auto find = [&] {
        return std::find_if(list.begin(), list.end(), [&](const TPluginNode& node) { return node.element == element; });
    };
    if (find() == list.end()) {
        ReportElementError(queue->queueId(), element->key, EAudioEngineError(1022));
        return false;
    }
    queue->carryFormat(element);
    if (queue->context().IsDevicePlayback())
        if (TAudioEngine* engine = TAudioEngine::Instance(); engine && engine->masterSection())
            QCoreApplication::postEvent(engine->masterSection(),
                                        new QEvent(QEvent::Type(MasterSectionChainEventType())));
    // Searched afresh because an iterator from before carryFormat would be invalid if that call
    // had changed the list.
    const auto it = find();
    if (it != list.end())
        list.erase(it);
    try {
        // Clears the element's prepared flag first; otherwise RemovedFromQueue would find it set
        // and call ap_afterProcessing itself, with lastPass true.
        Dispatch(element, EPluginCommand::AfterProcessingPass, nullptr, 0);
        Dispatch(element, EPluginCommand::RemovedFromQueue);
        if (mode == 1) {
            Dispatch(element, EPluginCommand::CloseEditor);
            delete element->element;
        }
    } catch (...) {
        qCInfo(LogCategoryPxn).noquote()
            << QStringLiteral("%1 (%2)").arg(QLatin1String("audio_engine/ae_playback_queue_thread")).arg(__LINE__);
        ReportElementError(queue->queueId(), element->key, EAudioEngineError(1011));
    }
    // Reached even after a caught exception, since the element has left the list by then.
    queue->computeLatencies();
    queue->computeTailAndOffsets();
    return true;
}
