#pragma once

#include "audio_io/playback/jog_and_shuttle.h"
#include "base/core/ref_counted.h"

class TWave;

/// The jog object of a wave: it scrubs the wave's published content through a streamer of its own, and keeps the
/// wave referenced while it lives. Made and destroyed on the main thread by the wave's jog-and-shuttle switch.
class TWaveJogAndShuttle final : public TAbstractJogAndShuttle {
public:
    explicit TWaveJogAndShuttle(TWave& wave);
    ~TWaveJogAndShuttle() override;

    void createStreamer() override;

private:
    TRef<TWave> m_wave;
};
