/*
 * Keeps mute and solo values per group, where a group outside the table reads as zeros and is
 * ignored when set, and passes channel muting on to playback.
 */
#include "wave/document/wave.h"

std::pair<uint8_t, uint8_t> TWave::GetGroupMuteSolo(int group) const
{
    return group >= 0 && group < int(m_muteSolo.size()) ? m_muteSolo[size_t(group)] : std::pair<uint8_t, uint8_t>{};
}

void TWave::SetGroupMuteSolo(int group, uint8_t mute, uint8_t solo)
{
    if (group >= 0 && group < int(m_muteSolo.size()))
        m_muteSolo[size_t(group)] = {mute, solo};
}

void TWave::ApplyChannelMuting(uint64_t muted, int playKind)
{
    muted &= GetSamplePattern().channels.mask;
    if (muted != m_mutedChannels) {
        m_mutedChannels = muted;
        emit signalMuteSoloChange();
    }
    // Posted even when the mask is unchanged; only the signal depends on a change.
    PostMutedChannels(muted, playKind);
}
