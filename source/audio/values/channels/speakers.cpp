/*
 * Answers questions about speakers from one table indexed by speaker id, and converts between
 * speakers and bit masks. MakeSpeakerTable fills the table from kNamedSpeakers, two numbered
 * ranges and kPositions; SpeakerTable builds it once, and the lookups go through it.
 * Single-speaker functions read one entry, while the map texts and mask conversions are put
 * together from them. The table does not change once built, so threads can read it without a lock.
 */
#include "audio/values/channels/speakers.h"

#include "audio/values/audio_context.h"

#include <algorithm>
#include <array>
#include <bit>

namespace {

using enum ESpeaker;

// A row that stops after the short name describes a speaker without a partner, which counts as
// belonging to both sides.
struct TNamedSpeaker {
    const char* longName;
    const char* shortName;
    ESpeakerSide side = ESpeakerSide::Both;
    ESpeaker partner = None;
};

// By speaker id.
constexpr TNamedSpeaker kNamedSpeakers[] = {
    {QT_TRANSLATE_NOOP("Audio", "Left"), "L", ESpeakerSide::Left, R},
    {QT_TRANSLATE_NOOP("Audio", "Right"), "R", ESpeakerSide::Right, L},
    {QT_TRANSLATE_NOOP("Audio", "Center"), "C"},
    {QT_TRANSLATE_NOOP("Audio", "Low Frequency Effects"), "Lfe"},
    {QT_TRANSLATE_NOOP("Audio", "Back Surround"), "S"},
    {QT_TRANSLATE_NOOP("Audio", "Left Surround"), "Ls", ESpeakerSide::Left, Rs},
    {QT_TRANSLATE_NOOP("Audio", "Right Surround"), "Rs", ESpeakerSide::Right, Ls},
    {QT_TRANSLATE_NOOP("Audio", "Side Left"), "Sl", ESpeakerSide::Left, Sr},
    {QT_TRANSLATE_NOOP("Audio", "Side Right"), "Sr", ESpeakerSide::Right, Sl},
    {QT_TRANSLATE_NOOP("Audio", "Left of Front Center"), "Lc", ESpeakerSide::Left, Rc},
    {QT_TRANSLATE_NOOP("Audio", "Right of Front Center"), "Rc", ESpeakerSide::Right, Lc},
    {QT_TRANSLATE_NOOP("Audio", "Top Center Overhead"), "Tc"},
    {QT_TRANSLATE_NOOP("Audio", "Top Front Left"), "Tfl", ESpeakerSide::Left, Tfr},
    {QT_TRANSLATE_NOOP("Audio", "Top Front Center"), "Tfc"},
    {QT_TRANSLATE_NOOP("Audio", "Top Front Right"), "Tfr", ESpeakerSide::Right, Tfl},
    {QT_TRANSLATE_NOOP("Audio", "Top Rear Left"), "Trl", ESpeakerSide::Left, Trr},
    {QT_TRANSLATE_NOOP("Audio", "Top Rear Center"), "Trc"},
    {QT_TRANSLATE_NOOP("Audio", "Top Rear Right"), "Trr", ESpeakerSide::Right, Trl},
    {QT_TRANSLATE_NOOP("Audio", "Top Side Left"), "Tsl", ESpeakerSide::Left, Tsr},
    {QT_TRANSLATE_NOOP("Audio", "Top Side Right"), "Tsr", ESpeakerSide::Right, Tsl},
    {QT_TRANSLATE_NOOP("Audio", "Left Rear Center"), "Lcs", ESpeakerSide::Left, Rcs},
    {QT_TRANSLATE_NOOP("Audio", "Right Rear Center"), "Rcs", ESpeakerSide::Right, Lcs},
    {QT_TRANSLATE_NOOP("Audio", "Bottom Front Left"), "Bfl", ESpeakerSide::Left, Bfr},
    {QT_TRANSLATE_NOOP("Audio", "Bottom Front Center"), "Bfc"},
    {QT_TRANSLATE_NOOP("Audio", "Bottom Front Right"), "Bfr", ESpeakerSide::Right, Bfl},
    {QT_TRANSLATE_NOOP("Audio", "Proximity Left"), "Pl", ESpeakerSide::Left, Pr},
    {QT_TRANSLATE_NOOP("Audio", "Proximity Right"), "Pr", ESpeakerSide::Right, Pl},
    {QT_TRANSLATE_NOOP("Audio", "Bottom Side Left"), "Bsl", ESpeakerSide::Left, Bsr},
    {QT_TRANSLATE_NOOP("Audio", "Bottom Side Right"), "Bsr", ESpeakerSide::Right, Bsl},
    {QT_TRANSLATE_NOOP("Audio", "Bottom Rear Left"), "Brl", ESpeakerSide::Left, Brr},
    {QT_TRANSLATE_NOOP("Audio", "Bottom Rear Center"), "Brc"},
    {QT_TRANSLATE_NOOP("Audio", "Bottom Rear Right"), "Brr", ESpeakerSide::Right, Brl},
    {QT_TRANSLATE_NOOP("Audio", "Low Frequency Effects 2"), "Lfe2"},
    {QT_TRANSLATE_NOOP("Audio", "Mono File"), "M"},
};
// The row number is the speaker id, so the rows must run without a gap from L, 0, to Mono, 33.
// This catches a missing or extra row, but not two rows in the wrong order.
static_assert(std::size(kNamedSpeakers) == size_t(FirstPaired));

// By bit number. The bits up to the second LFE are those of the WAVE channel mask too.
// clang-format off
constexpr ESpeaker kPositions[] = {
    L, R, C, Lfe, Ls, Rs, Lc, Rc, S, Sl, Sr, Tc, Tfl, Tfc, Tfr, Trl, Trc, Trr, Lfe2, Mono,
    GenericSpeaker(0), GenericSpeaker(1), GenericSpeaker(2), GenericSpeaker(3),
    Tsl, Tsr, Lcs, Rcs, Bfl, Bfc, Bfr, Pl, Pr, Bsl, Bsr, Brl, Brc, Brr,
    GenericSpeaker(4), GenericSpeaker(5), GenericSpeaker(6), GenericSpeaker(7),
    GenericSpeaker(8), GenericSpeaker(9), GenericSpeaker(10), GenericSpeaker(11),
    GenericSpeaker(12), GenericSpeaker(13), GenericSpeaker(14), GenericSpeaker(15),
};
// clang-format on
constexpr uint32_t kWaveBits = 0x7FFFF;

// The defaults describe an id that stands for no speaker: no names, no side, no partner and no
// bit. Ids 162 to 255 keep them.
struct TSpeakerInfo {
    const char* longName = nullptr; ///< Untranslated: the tables are older than the translators.
    int number = 0;                 ///< Stands for the %1 of a numbered speaker.
    QString shortName;
    ESpeakerSide side = ESpeakerSide::None;
    ESpeaker partner = None;
    uint64_t positionBit = 0;
};

using TSpeakerTable = std::array<TSpeakerInfo, 256>;

// One id counter runs through the first three loops, each going on where the one before stopped,
// so their order must follow the ranges in ESpeaker.
TSpeakerTable MakeSpeakerTable()
{
    TSpeakerTable table;
    size_t id = 0;
    for (const TNamedSpeaker& speaker : kNamedSpeakers)
        table[id++] = {speaker.longName, 0, speaker.shortName, speaker.side, speaker.partner};
    // Takes two ids a round: pair 1 fills 34 and 35, pair 32 fills 96 and 97, and the loop leaves
    // id at 98, the first generic channel.
    for (int pair = 1; id <= size_t(LastPaired); ++pair, id += 2) {
        table[id] = {QT_TRANSLATE_NOOP("Audio", "Left #%1"), pair, QString("L%1").arg(pair), ESpeakerSide::Left,
                     ESpeaker(id + 1)};
        table[id + 1] = {QT_TRANSLATE_NOOP("Audio", "Right #%1"), pair, QString("R%1").arg(pair), ESpeakerSide::Right,
                         ESpeaker(id)};
    }
    for (int channel = 1; id <= size_t(LastGeneric); ++channel, ++id)
        table[id] = {QT_TRANSLATE_NOOP("Audio", "Channel #%1"), channel, QString("Ch%1").arg(channel),
                     ESpeakerSide::Both};
    // Has to come after the loops above, which assign whole entries and would set the bit back to
    // 0. Ls is entry 4 of kPositions and so gets 0x10.
    for (size_t bit = 0; bit < std::size(kPositions); ++bit)
        table[size_t(kPositions[bit])].positionBit = uint64_t(1) << bit;
    return table;
}

const TSpeakerTable& SpeakerTable()
{
    // Initialisation of a local static is thread-safe: one caller builds the table, and others
    // that arrive meanwhile wait for it.
    static const TSpeakerTable table = MakeSpeakerTable();
    return table;
}

const TSpeakerInfo& InfoOf(ESpeaker speaker)
{
    // ESpeaker has 8 bits and the table 256 entries, so even an unknown id such as 200 is a valid
    // index.
    return SpeakerTable()[size_t(speaker)];
}

// The separator goes in only once there is some text, so there is none at the start or the end of
// "L-R-C".
template <class Name>
QString JoinNames(const TSpeakerMap& map, const char* separator, Name name)
{
    QString text;
    for (ESpeaker speaker : map) {
        if (!text.isEmpty())
            text += separator;
        text += name(speaker);
    }
    return text;
}

} // namespace

void BuildSpeakerTables()
{
    SpeakerTable();
}

QString GetSpeakerShortName(ESpeaker speaker, bool bareNumbers)
{
    const TSpeakerInfo& info = InfoOf(speaker);
    // Paired speakers carry a number too, but keep their letter: a bare "1" could not tell L1 from
    // R1.
    const bool generic = speaker >= FirstGeneric && speaker <= LastGeneric;
    return bareNumbers && generic ? QString::number(info.number) : info.shortName;
}

QString GetSpeakerLongName(ESpeaker speaker)
{
    const TSpeakerInfo& info = InfoOf(speaker);
    if (!info.longName)
        return {};
    // Translated at each call, since the table holds only the source text. A number of 0 marks a
    // name without a %1; id 36 has number 2 and gives "Left #2" when untranslated.
    const QString name = Audio::tr(info.longName);
    return info.number ? name.arg(info.number) : name;
}

QString GetSpeakerLongNameOrMono(ESpeaker speaker, bool useSpeaker)
{
    return GetSpeakerLongName(useSpeaker ? speaker : Mono);
}

ESpeakerSide GetSpeakerSide(ESpeaker speaker)
{
    return InfoOf(speaker).side;
}

ESpeaker GetSpeakerPartner(ESpeaker speaker)
{
    return InfoOf(speaker).partner;
}

ESpeaker SpeakerFromShortName(const QString& name)
{
    // Unused table entries have an empty short name, so the search below would match the first of
    // them, id 162, instead of giving None.
    if (name.isEmpty())
        return None;
    // Brings the name to the spelling of the table, a capital followed by small letters: "LFE"
    // becomes "Lfe" and "ch3" becomes "Ch3". A new short name must keep to that pattern to be
    // found.
    const QString normalised = name.left(1).toUpper() + name.mid(1).toLower();
    // Lf and Rf are accepted as other names for L and R; the table does not have them.
    if (normalised == "Lf")
        return L;
    if (normalised == "Rf")
        return R;
    const TSpeakerTable& table = SpeakerTable();
    const auto found = std::ranges::find(table, normalised, &TSpeakerInfo::shortName);
    // The position in the table is the speaker id.
    return found == table.end() ? None : ESpeaker(found - table.begin());
}

QString SpeakerMapShortText(const TSpeakerMap& map, bool bareNumbers)
{
    return JoinNames(map, "-", [=](ESpeaker speaker) { return GetSpeakerShortName(speaker, bareNumbers); });
}

QString SpeakerMapLongText(const TSpeakerMap& map)
{
    return JoinNames(map, " / ", GetSpeakerLongName);
}

QByteArray SpeakerMapLogText(const TSpeakerMap& map)
{
    if (map.IsEmpty())
        return "No Channels";
    // The lambda supplies the default for bareNumbers, which a plain pointer to the function would
    // lose.
    return JoinNames(map, "|", [](ESpeaker speaker) { return GetSpeakerShortName(speaker); }).toUtf8();
}

ESpeaker SpeakerFromPositionBit(uint64_t bit)
{
    // Zero gives 64 here and is turned down by has_single_bit. For 0x8 the number is 3, which is
    // Lfe; bits from 50 up lie past the end of kPositions and give None.
    const size_t number = std::countr_zero(bit);
    return std::has_single_bit(bit) && number < std::size(kPositions) ? kPositions[number] : None;
}

uint64_t PositionBitFromSpeaker(ESpeaker speaker)
{
    return InfoOf(speaker).positionBit;
}

uint32_t WaveBitFromSpeaker(ESpeaker speaker)
{
    // Keeps bits 0 to 18. Mono has bit 19 and therefore gives 0.
    return PositionBitFromSpeaker(speaker) & kWaveBits;
}

TSpeakerMap SpeakerMapFromPositionMask(uint64_t mask)
{
    std::vector<ESpeaker> speakers;
    // Each round takes the lowest set bit and then clears it: 0xB gives L, R and Lfe. A bit
    // without a speaker still adds a None, so the channel count equals the number of set bits.
    for (; mask; mask &= mask - 1)
        speakers.push_back(SpeakerFromPositionBit(mask & -mask));
    return TSpeakerMap(speakers);
}

TSpeakerMap SpeakerMapFromWaveMask(uint32_t mask)
{
    std::vector<ESpeaker> speakers;
    // The order of this list, not that of the bits, sets the channel order: 0x13F gives L, R, C,
    // Lfe, S, Ls, Rs, although S has a higher bit than Ls and Rs.
    for (ESpeaker speaker : {L, R, C, Lfe, Lfe2, S, Ls, Rs, Sl, Sr, Lc, Rc, Tc, Tfl, Tfc, Tfr, Trl, Trc, Trr}) {
        if (mask & WaveBitFromSpeaker(speaker))
            speakers.push_back(speaker);
    }
    return TSpeakerMap(speakers);
}

std::vector<ESpeaker> SpeakerSetFromWaveMask(uint32_t mask)
{
    const TSpeakerMap map = SpeakerMapFromWaveMask(mask);
    std::vector<ESpeaker> speakers(map.begin(), map.end());
    // Only Lfe2 can move: its id, 32, is the highest of those in a WAVE mask, so it goes from
    // behind Lfe to the end.
    std::ranges::sort(speakers);
    return speakers;
}
