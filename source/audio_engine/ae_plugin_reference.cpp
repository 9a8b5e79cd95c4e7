/*
 * Maps plug-in keys to creator functions in one process-wide table and builds queue elements
 * through it. RegisterQueueElementKind fills the table and CreatePluginReference reads it, so a
 * kind must be entered before an element of it is asked for. The remaining functions hand out
 * built-in keys and search a chain from either end.
 */
#include "audio_engine/ae_plugin_reference.h"

#include "audio_engine/ae_abstract_plugin.h"
#include "audio_engine/ae_builtin_keys.h"

#include <QHash>

namespace {

QHash<QByteArray, TElementCreator>& Creators()
{
    // Built on first use, because registrations run during static initialisation, when a
    // namespace-scope table might not be constructed yet.
    static QHash<QByteArray, TElementCreator> creators;
    return creators;
}

} // namespace

void RegisterQueueElementKind(const TPluginKey& key, TElementCreator creator)
{
    // A second registration under the same key replaces the first.
    Creators().insert(key.Key(), creator);
}

TPluginReference* CreatePluginReference(const TPluginNodeGerm& germ, IAudioQueue* queue, quint64 serial)
{
    // TODO(plugins): make hosted plug-ins and the kinds of the plug-in registry as well.
    const TElementCreator creator = Creators().value(germ.key.Key());
    // An unknown key yields a null function pointer from the hash, which must not be called.
    return creator ? creator(germ, queue, serial) : nullptr;
}

const TPluginKey& LiveSourceKey()
{
    return BuiltInKey(EBuiltInKey::LiveSource);
}

const TPluginKey& PlaybackSourceKey()
{
    return BuiltInKey(EBuiltInKey::PlaybackSource);
}

const TPluginKey& PlaybackOutputKey()
{
    return BuiltInKey(EBuiltInKey::PlaybackOutput);
}

const TPluginKey& ResamplerKey()
{
    return BuiltInKey(EBuiltInKey::Resampler);
}

const TPluginKey& BroadcasterKey()
{
    return BuiltInKey(EBuiltInKey::AudioBroadcaster);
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
