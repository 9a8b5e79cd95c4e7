#pragma once

#include "audio/values/mute_solo_handler.h"

class TWave;

/// Binds the mute and solo rules to the channel groups of one wave; made for one click, on the main thread. The
/// commit turns the groups' states into the wave's muted-channel mask.
class TWaveMuteSoloHandler final : public TAbstractMuteSoloHandler {
public:
    explicit TWaveMuteSoloHandler(TWave& wave) : m_wave(wave) {}

    /// The channels that the groups' states leave out.
    uint64_t MutedMask() const;

protected:
    int GetCount() const override;
    bool IsMuted(int item) const override;
    ESoloState GetSoloState(int item) const override;
    void SetMuted(int item, bool muted) override;
    void SetSoloState(int item, ESoloState state) override;
    void EndChange(int item) override;

private:
    TWave& m_wave;
};
