/*
 * Folds the mute and solo states of a wave's channel groups into one 64-bit mask of silent
 * channels. The wave keeps each group's state as a pair, mute first and solo second, so a setter
 * reads the pair back and writes both halves. EndChange hands the finished mask to the wave.
 */
#include "wave/editor/wave_mute_solo_handler.h"

#include "audio/values/channels/channel_layouts.h"
#include "wave/document/wave.h"

namespace {

TChannelGroups GroupsOf(const TWave& wave)
{
    return GetLayoutGroups(wave.GetSamplePattern().channels.layout);
}

} // namespace

int TWaveMuteSoloHandler::GetCount() const
{
    return int(GroupsOf(m_wave).size());
}

bool TWaveMuteSoloHandler::IsMuted(int item) const
{
    return m_wave.GetGroupMuteSolo(item).first != 0;
}

ESoloState TWaveMuteSoloHandler::GetSoloState(int item) const
{
    return ESoloState(m_wave.GetGroupMuteSolo(item).second);
}

void TWaveMuteSoloHandler::SetMuted(int item, bool muted)
{
    m_wave.SetGroupMuteSolo(item, muted ? 1 : 0, m_wave.GetGroupMuteSolo(item).second);
}

void TWaveMuteSoloHandler::SetSoloState(int item, ESoloState state)
{
    m_wave.SetGroupMuteSolo(item, m_wave.GetGroupMuteSolo(item).first, uint8_t(state));
}

uint64_t TWaveMuteSoloHandler::MutedMask() const
{
    const TChannelGroups groups = GroupsOf(m_wave);
    bool anySolo = false;
    for (int g = 0; g < groups.size(); ++g)
        anySolo = anySolo || m_wave.GetGroupMuteSolo(g).second == uint8_t(ESoloState::Soloed);
    uint64_t mask = 0;
    for (int g = 0; g < groups.size(); ++g) {
        const auto [mute, solo] = m_wave.GetGroupMuteSolo(g);
        // Once a group is soloed the mute flags no longer count: a muted group with a non-zero
        // solo state stays audible, an unmuted one with solo 0 falls silent.
        const bool silent = anySolo ? solo == 0 : mute != 0;
        // Empty groups, and groups starting at channel 64 or later, have no bit in the mask.
        if (silent && groups[g].size > 0 && groups[g].first < 64)
            mask |= groups[g].Mask();
    }
    return mask;
}

void TWaveMuteSoloHandler::EndChange(int item)
{
    Q_UNUSED(item)
    m_wave.ApplyChannelMuting(MutedMask(), 0);
}
