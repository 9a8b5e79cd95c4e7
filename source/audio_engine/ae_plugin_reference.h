#pragma once

#include "audio_engine/ae_plugin_key.h"

#include <vector>

class IAudioQueue;
struct TOpcodesReference;
struct TPluginReference;

/// The recipe of one element of a queue.
struct TPluginNodeGerm {
    TPluginKey key;
    /// The parameter block the new element starts from; null for its default preset.
    TOpcodesReference* startingBlock = nullptr;
    qint32 stage = 0;
    qint32 channelProcessing = 0;
    qint32 requestedLayout = -1;
};

/// One entry of a queue's chain.
struct TPluginNode {
    TPluginReference* element = nullptr;
    qint32 stage = 0;
    /// The first processing pass the element takes part in.
    qint32 pass = 0;
};

/// Makes the element of one kind for a queue; null when it cannot. May throw TAudioEngineError.
using TElementCreator = TPluginReference* (*)(const TPluginNodeGerm& germ, IAudioQueue* queue, quint64 serial);

/// Enters the creator of a built-in kind under its key. At static initialisation or on the main thread.
void RegisterQueueElementKind(const TPluginKey& key, TElementCreator creator);

/// The element of the germ's kind, made for the queue; null when no creator knows the key or the creator fails.
TPluginReference* CreatePluginReference(const TPluginNodeGerm& germ, IAudioQueue* queue, quint64 serial);

/// The keys of the built-in elements that queues recognise. Their elements register these same keys.
const TPluginKey& LiveSourceKey();
const TPluginKey& PlaybackSourceKey();
const TPluginKey& PlaybackOutputKey();
const TPluginKey& ResamplerKey();
const TPluginKey& BroadcasterKey();

/// The first and the last entry whose element is not hardwired-bypassed, or null.
const TPluginNode* firstActive(const std::vector<TPluginNode>& elements);
const TPluginNode* lastActive(const std::vector<TPluginNode>& elements);
