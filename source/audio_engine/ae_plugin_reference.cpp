#include "audio_engine/ae_plugin_reference.h"

#include "audio_engine/ae_abstract_plugin.h"

#include <QHash>

namespace {

QHash<QByteArray, TElementCreator>& Creators()
{
    static QHash<QByteArray, TElementCreator> creators;
    return creators;
}

} // namespace

void RegisterQueueElementKind(const TPluginKey& key, TElementCreator creator)
{
    Creators().insert(key.Key(), creator);
}

TPluginReference* CreatePluginReference(const TPluginNodeGerm& germ, IAudioQueue* queue, quint64 serial)
{
    // TODO(plugins): make hosted plug-ins and the kinds of the plug-in registry as well.
    const TElementCreator creator = Creators().value(germ.key.Key());
    return creator ? creator(germ, queue, serial) : nullptr;
}

namespace {

TPluginKey SystemKey(const char* text)
{
    return TPluginKey(text, QString::fromLatin1(text), 0);
}

} // namespace

const TPluginKey& LiveSourceKey()
{
    static const TPluginKey key = SystemKey("Sys: Live Source");
    return key;
}

const TPluginKey& PlaybackSourceKey()
{
    static const TPluginKey key = SystemKey("Sys: Playback Source");
    return key;
}

const TPluginKey& PlaybackOutputKey()
{
    static const TPluginKey key = SystemKey("Sys: Playback Output");
    return key;
}

const TPluginKey& ResamplerKey()
{
    static const TPluginKey key = SystemKey("Sys: Resampler");
    return key;
}

const TPluginKey& BroadcasterKey()
{
    static const TPluginKey key = SystemKey("Sys: Audio Broadcaster");
    return key;
}

const TPluginNode* firstActive(const std::vector<TPluginNode>& elements)
{
    for (const TPluginNode& node : elements)
        if (!node.element->hardwiredBypass)
            return &node;
    return nullptr;
}

const TPluginNode* lastActive(const std::vector<TPluginNode>& elements)
{
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
        if (!it->element->hardwiredBypass)
            return &*it;
    return nullptr;
}
