#include "audio/values/channels/layout_table.h"

#include "audio/values/audio_context.h"
#include "audio/values/channels/speakers.h"
#include "base/settings/auto_setting.h"

#include <algorithm>
#include <set>

namespace {

struct TDvdAudioRow {
    const char* name;
    const char* groups; ///< The speakers of the disc's two channel groups.
};

// In the order of the ids, from the one after stereo on.
constexpr TDvdAudioRow kDvdAudioRows[] = {
    {"DVDA 3.0", "L R / S"},           {"DVDA 4.0", "L R / Ls Rs"},       {"DVDA 2.1", "L R / LFE"},
    {"DVDA 3.1", "L R / LFE S"},       {"DVDA 4.1", "L R / LFE Ls Rs"},   {"DVDA 3.0", "L R / C"},
    {"DVDA 4.0", "L R / C S"},         {"DVDA 5.0", "L R / C Ls Rs"},     {"DVDA 3.1", "L R / C LFE"},
    {"DVDA 4.1", "L R / C LFE S"},     {"DVDA 5.1", "L R / C LFE Ls Rs"}, {"DVDA 4.0", "L R C / S"},
    {"DVDA 5.0", "L R C / Ls Rs"},     {"DVDA 3.1", "L R C / LFE"},       {"DVDA 4.1", "L R C / LFE S"},
    {"DVDA 5.1", "L R C / LFE Ls Rs"}, {"DVDA 4.1", "L R Ls Rs / LFE"},   {"DVDA 5.0", "L R Ls Rs / C"},
    {"DVDA 5.1", "L R Ls Rs / C LFE"},
};

struct TSurroundRow {
    int id;
    const char* name;
    const char* description;
    uint64_t positionMask;
};

constexpr TSurroundRow kSurroundRows[] = {
    {1001, "LRC", "L R C", 0x7},
    {1002, "LRS", "L R S", 0x103},
    {1003, "LRC+LFE", "L R C LFE", 0xF},
    {1004, "LRS+LFE", "L R LFE S", 0x10B},
    {1005, "LRCS", "L R C S", 0x107},
    {1006, "Quadro", "L R Ls Rs", 0x33},
    {1007, "LRCS+LFE", "L R C LFE S", 0x10F},
    {1008, "Quadro+LFE", "L R LFE Ls Rs", 0x3B},
    {1009, "5.0", "L R C Ls Rs", 0x37},
    {1010, "5.1", "L R C LFE Ls Rs", 0x3F},
    {1011, "6.0 Cine", "L R C Ls Rs Cs", 0x137},
    {1012, "6.0 Music", "L R Ls Rs Sl Sr", 0x633},
    {1013, "6.1 Cine", "L R C LFE Ls Rs Cs", 0x13F},
    {1014, "6.1 Music", "L R LFE Ls Rs Sl Sr", 0x63B},
    {1015, "7.0 SDDS", "L R C Ls Rs Lc Rc", 0xF7},
    {1016, "7.0", "L R C Ls Rs Sl Sr", 0x637},
    {1017, "7.1 SDDS", "L R C LFE Ls Rs Lc Rc", 0xFF},
    {1018, "7.1 Cine Full Rear", "L R C LFE Ls Rs Lcs Rcs", 0xC00003F},
    {1019, "7.1", "L R C LFE Ls Rs Sl Sr", 0x63F},
    {1020, "7.1 Proximity", "L R C LFE Ls Rs Pl Pr", 0x18000003F},
    {1021, "8.0 Cine", "L R C Ls Rs Lc Rc Cs", 0x1F7},
    {1022, "8.0 Music", "L R C Ls Rs Cs Sl Sr", 0x737},
    {1023, "8.1 Cine", "L R C LFE Ls Rs Lc Rc Cs", 0x1FF},
    {1024, "8.1 Music", "L R C LFE Ls Rs Cs Sl Sr", 0x73F},
    {1025, "8.0 Cube", "L R Ls Rs Tfl Tfr Trl Trr", 0x2D033},
    {1026, "7.1 Cine Top Center", "L R C LFE Ls Rs Cs Tc", 0x93F},
    {1027, "7.1 Cine Center High", "L R C LFE Ls Rs Cs Tfc", 0x213F},
    {1028, "7.1 Cine Front High", "L R C LFE Ls Rs Tfl Tfr", 0x503F},
    {1029, "7.1 Cine Side High", "L R C LFE Ls Rs Tsl Tsr", 0x300003F},
    {1030, "5.0.4", "L R C Ls Rs Tfl Tfr Trl Trr", 0x2D037},
    {1031, "5.1.4", "L R C LFE Ls Rs Tfl Tfr Trl Trr", 0x2D03F},
    {1032, "7.0.2", "L R C Ls Rs Sl Sr Tsl Tsr", 0x3000637},
    {1033, "7.1.2", "L R C LFE Ls Rs Sl Sr Tsl Tsr", 0x300063F},
    {1034, "7.0.4", "L R C Ls Rs Sl Sr Tfl Tfr Trl Trr", 0x2D637},
    {1035, "7.1.4", "L R C LFE Ls Rs Sl Sr Tfl Tfr Trl Trr", 0x2D63F},
    {1036, "7.0.6", "L R C Ls Rs Sl Sr Tfl Tfr Trl Trr Tsl Tsr", 0x302D637},
    {1037, "7.1.6", "L R C LFE Ls Rs Sl Sr Tfl Tfr Trl Trr Tsl Tsr", 0x302D63F},
    {1038, "10.0 Auro-3D", "L R C Ls Rs Tc Tfl Tfr Trl Trr", 0x2D837},
    {1039, "10.1 Auro-3D", "L R C LFE Ls Rs Tc Tfl Tfr Trl Trr", 0x2D83F},
    {1040, "10.2 Experimental", "L R C LFE Ls Rs Tfl Tfc Tfr Trl Trr LFE2", 0x6F03F},
    {1041, "11.0 Auro-3D", "L R C Ls Rs Tc Tfl Tfc Tfr Trl Trr", 0x2F837},
    {1042, "11.1 Auro-3D", "L R C LFE Ls Rs Tc Tfl Tfc Tfr Trl Trr", 0x2F83F},
    {1043, "12.2", "L R C LFE Ls Rs Lc Rc Tfl Tfc Tfr Trl Trr LFE2", 0x6F0FF},
    {1044, "13.0 Auro-3D", "L R C Ls Rs Sl Sr Tc Tfl Tfc Tfr Trl Trr", 0x2FE37},
    {1045, "13.1 Auro-3D", "L R C LFE Ls Rs Sl Sr Tc Tfl Tfc Tfr Trl Trr", 0x2FE3F},
    {1046, "14.0", "L R Ls Rs Sl Sr Tfl Tfr Trl Trr Bfl Bfr Brl Brr", 0x285002D633},
    {1047, "22.2", "L R C LFE Ls Rs Lc Rc Cs Sl Sr Tc Tfl Tfc Tfr Trl Trc Trr LFE2 Tsl Tsr Bfl Bfc Bfr", 0x7307FFFF},
    {1048, "Cine Front", "L R C Lc Rc", 0xC7},
    {1049, "9.0 Cine", "L R C Ls Rs Lc Rc Sl Sr", 0x6F7},
    {1050, "9.1 Cine", "L R C Lfe Ls Rs Lc Rc Sl Sr", 0x6FF},
    {1051, "10.0 Cine", "L R C Ls Rs Lc Rc Cs Sl Sr", 0x7F7},
    {1052, "10.1 Cine", "L R C Lfe Ls Rs Lc Rc Cs Sl Sr", 0x7FF},
    {1053, "9.0.4", "L R C Ls Rs Lc Rc Sl Sr Tfl Tfr Trl Trr", 0x2D6F7},
    {1054, "9.1.4", "L R C LFE Ls Rs Lc Rc Sl Sr Tfl Tfr Trl Trr", 0x2D6FF},
    {1055, "9.0.6", "L R C Ls Rs Lc Rc Sl Sr Tfl Tfr Trl Trr Tsl Tsr", 0x302D6F7},
    {1056, "9.1.6", "L R C LFE Ls Rs Lc Rc Sl Sr Tfl Tfr Trl Trr Tsl Tsr", 0x302D6FF},
    {1057, "22.0", "L R C Ls Rs Lc Rc Cs Sl Sr Tc Tfl Tfc Tfr Trl Trc Trr Tsl Tsr Bfl Bfc Bfr", 0x7303FFF7},
};

struct TAmbisonicsRow {
    const char* name;
    const char* description;
    const char* orderText;
    uint64_t positionMask; ///< From the 4th order on, its bits only count the channels.
};

constexpr TAmbisonicsRow kAmbisonicsRows[] = {
    {"1st Order Ambisonics", QT_TRANSLATE_NOOP("Audio", "4 channels"),
     QT_TRANSLATE_NOOP("Audio", "Ambisonics 1st Order"), 0xF00000},
    {"2nd Order Ambisonics", QT_TRANSLATE_NOOP("Audio", "9 channels"),
     QT_TRANSLATE_NOOP("Audio", "Ambisonics 2nd Order"), 0x7C000F00000},
    {"3rd Order Ambisonics", QT_TRANSLATE_NOOP("Audio", "16 channels"),
     QT_TRANSLATE_NOOP("Audio", "Ambisonics 3rd Order"), 0x3FFC000F00000},
    {"4th Order Ambisonics", QT_TRANSLATE_NOOP("Audio", "25 channels"),
     QT_TRANSLATE_NOOP("Audio", "Ambisonics 4th Order"), 0x3FFC000F001FF},
    {"5th Order Ambisonics", QT_TRANSLATE_NOOP("Audio", "36 channels"),
     QT_TRANSLATE_NOOP("Audio", "Ambisonics 5th Order"), 0x3FFC000FFFFFF},
    {"6th Order Ambisonics", QT_TRANSLATE_NOOP("Audio", "49 channels"),
     QT_TRANSLATE_NOOP("Audio", "Ambisonics 6th Order"), 0x3FFDFFFFFFFFF},
    {"7th Order Ambisonics", QT_TRANSLATE_NOOP("Audio", "64 channels"),
     QT_TRANSLATE_NOOP("Audio", "Ambisonics 7th Order"), UINT64_MAX},
};

// Five of the speakers of 22.2 have no WAVE bit, so its files carry one bit for each channel.
constexpr uint32_t kWaveMask22_2 = 0xFFFFFF;

TSpeakerMap ConsecutiveSpeakers(ESpeaker first, int count)
{
    std::vector<ESpeaker> speakers;
    for (int i = 0; i < count; ++i)
        speakers.push_back(ESpeaker(int(first) + i));
    return TSpeakerMap(speakers);
}

TSpeakerMap SpeakersOfGroups(const QString& groups)
{
    std::vector<ESpeaker> speakers;
    for (const QString& name : groups.split(' ')) {
        if (name != "/")
            speakers.push_back(SpeakerFromShortName(name));
    }
    return TSpeakerMap(speakers);
}

void DivideIntoGroups(TLayoutEntry& entry)
{
    for (int channel = 0; channel < entry.speakers.GetCount(); ++channel) {
        if (channel > 0 && GetSpeakerSide(entry.speakers[channel]) == ESpeakerSide::Right)
            ++entry.groups.back().size;
        else
            entry.groups.append({uint8_t(channel), 1});
    }
    for (uint8_t index = 0; const TChannelGroup& group : entry.groups) {
        for (uint8_t position = 0; position < group.size; ++position)
            entry.channels.append({index, position, group.first, group.size});
        ++index;
    }
}

void FindWaveMask(TLayoutEntry& entry)
{
    uint32_t mask = 0;
    for (ESpeaker speaker : entry.speakers)
        mask |= WaveBitFromSpeaker(speaker);
    const bool complete = std::ranges::all_of(entry.speakers, WaveBitFromSpeaker);

    if (entry.id == EChannelLayout::Surround22_2) {
        entry.waveMask = kWaveMask22_2;
        entry.foundByWaveMask = true;
    } else if (complete || IsSurroundLayout(entry.id)) {
        entry.waveMask = mask;
        entry.foundByWaveMask = complete && !IsDvdAudioLayout(entry.id);
    }
}

/// Takes the layouts in ascending id.
class TTableBuilder {
public:
    std::vector<TLayoutEntry> Build()
    {
        Add(EChannelLayout::Mono, {ESpeaker::Mono}, {}).positionMask = PositionBitFromSpeaker(ESpeaker::Mono);
        Add(EChannelLayout::Stereo, {ESpeaker::L, ESpeaker::R}, "Stereo").positionMask =
            PositionBitFromSpeaker(ESpeaker::L) | PositionBitFromSpeaker(ESpeaker::R);
        AddDvdAudio();
        AddSurround();
        AddAmbisonics();
        for (int channels = 1; channels <= kMaxChannels; ++channels) {
            Add(MultiMonoLayout(channels), ConsecutiveSpeakers(ESpeaker::FirstGeneric, channels),
                QString("Mono %1x").arg(channels));
        }
        for (int pairs = 2; pairs <= kMaxChannels / 2; ++pairs) {
            Add(MultiStereoLayout(pairs), ConsecutiveSpeakers(ESpeaker::FirstPaired, 2 * pairs),
                QString("Stereo %1x").arg(pairs));
        }
        AddAny();
        return std::move(m_entries);
    }

private:
    TLayoutEntry& Add(EChannelLayout id, const TSpeakerMap& speakers, const QString& name, const char* description = "")
    {
        TLayoutEntry& entry = m_entries.emplace_back();
        entry.id = id;
        entry.speakers = speakers;
        entry.name = name;
        entry.description = description;
        if (id != EChannelLayout::Any)
            DivideIntoGroups(entry);
        FindWaveMask(entry);
        return entry;
    }

    void AddDvdAudio()
    {
        Add(EChannelLayout::DvdAudioMono, {ESpeaker::Mono}, "DVDA Mono");
        Add(EChannelLayout::DvdAudioStereo, {ESpeaker::L, ESpeaker::R}, "DVDA Stereo");
        for (int id = int(EChannelLayout::DvdAudioStereo); const TDvdAudioRow& row : kDvdAudioRows)
            Add(EChannelLayout(++id), SpeakersOfGroups(row.groups), row.name, row.groups);
    }

    void AddSurround()
    {
        Add(EChannelLayout::StereoLfe, {ESpeaker::L, ESpeaker::R, ESpeaker::Lfe}, "LR+LFE", "L R LFE");
        for (const TSurroundRow& row : kSurroundRows) {
            const TSpeakerMap speakers = SpeakerMapFromPositionMask(row.positionMask);
            Add(EChannelLayout(row.id), speakers, row.name, row.description).positionMask = row.positionMask;
        }
    }

    void AddAmbisonics()
    {
        for (int order = 1; const TAmbisonicsRow& row : kAmbisonicsRows) {
            const TSpeakerMap speakers = ConsecutiveSpeakers(ESpeaker::FirstGeneric, (order + 1) * (order + 1));
            Add(AmbisonicsLayout(order++), speakers, row.name, row.description).positionMask = row.positionMask;
        }
    }

    void AddAny()
    {
        std::set<ESpeaker> used;
        for (const TLayoutEntry& entry : m_entries)
            used.insert(entry.speakers.begin(), entry.speakers.end());
        used.erase(ESpeaker::Mono);

        std::vector<ESpeaker> speakers{ESpeaker::Mono};
        speakers.insert(speakers.end(), used.begin(), used.end());
        Add(EChannelLayout::Any, TSpeakerMap(speakers), "Any");
    }

    std::vector<TLayoutEntry> m_entries;
};

/// Builds the tables before any audio thread can be the first to need them.
class TAutoSetting_ChannelLayout final : public TAutoSetting {
public:
    TAutoSetting_ChannelLayout() : TAutoSetting(200, "ChannelLayout", ESettingKind::Early) {}

private:
    void FreeInit() override
    {
        BuildSpeakerTables();
        LayoutTable();
    }
};

TAutoSetting_ChannelLayout gChannelLayoutSetting;

} // namespace

QString TLayoutEntry::TranslatedName() const
{
    if (id == EChannelLayout::Mono)
        return Audio::tr("Mono");
    const EChannelLayout ambisonics = AmbisonicsLayoutForChannelCount(speakers.GetCount());
    if (!IsMultiMonoLayout(id) || ambisonics == EChannelLayout::None)
        return name;
    const TAmbisonicsRow& row = kAmbisonicsRows[int(ambisonics) - int(EChannelLayout::FirstAmbisonics)];
    return name + QString(" (%1)").arg(Audio::tr(row.orderText));
}

QString TLayoutEntry::TranslatedDescription() const
{
    return IsAmbisonicsLayout(id) ? Audio::tr(description) : QString(description);
}

const std::vector<TLayoutEntry>& LayoutTable()
{
    static const std::vector<TLayoutEntry> table = TTableBuilder().Build();
    return table;
}

const TLayoutEntry& GetLayoutEntry(EChannelLayout layout)
{
    static const TLayoutEntry none;
    const auto found = std::ranges::lower_bound(LayoutTable(), layout, {}, &TLayoutEntry::id);
    return found != LayoutTable().end() && found->id == layout ? *found : none;
}
