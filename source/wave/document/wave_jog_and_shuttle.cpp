/*
 * Gives a wave its jog object, with a streamer that follows the published content, and the view
 * agent used while jogging.
 */
#include "wave/document/wave_jog_and_shuttle.h"

#include "wave/document/wave.h"
#include "wave/document/wave_input_streamer.h"
#include "wave/editor/wave_view_agent.h"

TWaveJogAndShuttle::TWaveJogAndShuttle(TWave& wave) : TAbstractJogAndShuttle(wave), m_wave(&wave) {}

TWaveJogAndShuttle::~TWaveJogAndShuttle()
{
    // The reader gives up before the wave may go.
    shutdown();
    m_wave.reset();
}

void TWaveJogAndShuttle::createStreamer()
{
    // Publishing comes first so that the content measured here includes the latest edits. The map
    // runs once from frame 0 to the first channel's length, ignoring selection and markers; a
    // content without channels gives length 0.
    TWaveVersionControl& versions = m_wave->MutableVersionControl();
    versions.Publish();
    const TRef<TWaveReadContext> content = versions.GetPublishedContent();
    const TAudioSegmentListRef& first = content->segmentLists.value(0);
    const qint64 length = first ? first->GetLength() : 0;
    m_streamer = std::make_shared<TWaveInputStreamer>(versions.PublishedSlot(), content->pattern.channels.mask,
                                                      TAudioReadOptions::Playback(), TReadMapSystem(0, length));
}

TAbstractJogAndShuttle* TWave::CreateJogAndShuttle()
{
    return new TWaveJogAndShuttle(*this);
}

std::unique_ptr<TAudioViewAgent> TWave::CreateJogViewAgent()
{
    // The agent needs a scene to act on, so a wave without one gets no agent and the caller must
    // accept null.
    TWaveScene* scene = TWaveViewAgent::FirstScene(*this);
    if (!scene)
        return nullptr;
    return std::make_unique<TWaveViewAgent>(*this, scene);
}
