#pragma once

#include "audio_engine/ae_audio_queue.h"

/// The event that the playback queue posts to the master section when its chain changed while it exists.
int MasterSectionChainEventType();

/// The one persistent playback queue, whose sink feeds the audio device. Beyond its base it remembers its special
/// elements, switches the skipper and time stretcher at each media start, and lets the master section insert and
/// remove elements while it exists. Main thread, like its base.
class TPlaybackQueueThread : public TAudioQueueThread {
    Q_OBJECT

public:
    explicit TPlaybackQueueThread(const TAudioQueueContext& context);

    /// Takes the element out of the running chain and carries the format through the rest; with mode 1 the element
    /// is deleted. False, with the error reported, when the element is not in the chain.
    static bool removeElement(TAudioQueueThread* queue, TPluginReference* element, qint32 mode);

    TPluginReference* liveSource() const { return m_liveSource; }
    TPluginReference* playbackSource() const { return m_playbackSource; }
    TPluginReference* skipper() const { return m_skipper; }
    TPluginReference* timeStretch() const { return m_timeStretch; }

protected:
    void afterElementsCreated() override;
    void beforeMediaStreaming() override;
    TPluginReference* insertRequestedElement(const TElementInsertRequest& request, TPluginReference* fallback) override;

private:
    // TODO(audio_engine): the spontaneous pipelines that linked queues feed, and the muting of the live source.
    TPluginReference* m_liveSource = nullptr;
    TPluginReference* m_playbackSource = nullptr;
    TPluginReference* m_skipper = nullptr;
    TPluginReference* m_timeStretch = nullptr;
};
