#pragma once

#include <QByteArray>

#include <compare>
#include <cstdint>
#include <initializer_list>
#include <span>

/// The loudspeaker position whose role a channel plays. Files and presets store the values.
enum class ESpeaker : uint8_t {
    L = 0,
    R,
    C,
    Lfe,
    S,
    Ls,
    Rs,
    Sl,
    Sr,
    Lc,
    Rc,
    Tc,
    Tfl,
    Tfc,
    Tfr,
    Trl,
    Trc,
    Trr,
    Tsl,
    Tsr,
    Lcs,
    Rcs,
    Bfl,
    Bfc,
    Bfr,
    Pl,
    Pr,
    Bsl,
    Bsr,
    Brl,
    Brc,
    Brr,
    Lfe2,
    Mono = 33,
    FirstPaired = 34, ///< The 32 numbered pairs of the multi-stereo layouts, left and right in turn.
    LastPaired = 97,
    FirstGeneric = 98, ///< The 64 numbered channels of the multi-mono and Ambisonics layouts.
    LastGeneric = 161,
    None = 255,
};

/// The numbered channel with this index, counted from 0.
constexpr ESpeaker GenericSpeaker(int index)
{
    return ESpeaker(int(ESpeaker::FirstGeneric) + index);
}

/// The speakers of a stream, one for each channel. The list is immutable and shared between copies, so a copy
/// allocates nothing and may be handed to another thread.
class TSpeakerMap {
public:
    TSpeakerMap() = default;
    explicit TSpeakerMap(std::span<const ESpeaker> speakers);
    TSpeakerMap(std::initializer_list<ESpeaker> speakers);

    int GetCount() const { return m_ids.size(); }
    bool IsEmpty() const { return m_ids.isEmpty(); }
    /// None for a channel that the map does not have.
    ESpeaker operator[](int channel) const;
    /// The first channel that carries the speaker, or -1.
    int IndexOf(ESpeaker speaker) const { return m_ids.indexOf(char(speaker)); }
    bool Contains(ESpeaker speaker) const { return IndexOf(speaker) >= 0; }

    const ESpeaker* begin() const { return reinterpret_cast<const ESpeaker*>(m_ids.constData()); }
    const ESpeaker* end() const { return begin() + GetCount(); }

    bool operator==(const TSpeakerMap& other) const { return m_ids == other.m_ids; }
    std::strong_ordering operator<=>(const TSpeakerMap& other) const;

private:
    QByteArray m_ids;
};

/// The map without any occurrence of the speaker.
TSpeakerMap RemoveSpeaker(const TSpeakerMap& map, ESpeaker speaker);
