/*
 * Turns marker kinds, single markers and marker regions into combo box entries, and relates a kind
 * to its partner and its family. The three fill functions work alike: they filter by a kind mask,
 * block the combo's signals, clear it and add entries with an icon, a text and identifying data.
 * That data is a kind, a marker id or a "start:end" text, and GetComboMarkerName resolves the id
 * form against the document. As no signal leaves the combo during a fill, callers must refresh
 * whatever depends on the current item themselves.
 */
#include "processing/marker_dialogs/marker_kind_selectors.h"

#include "audio/markers/index/marker_regions.h"
#include "audio/markers/index/quick_markers.h"
#include "audio/markers/marker.h"
#include "audio/markers/marker_sequence.h"
#include "audio/widgets/time/time_ruler_format.h"
#include "base/texts/time_texts.h"
#include "documents/audio_object.h"
#include "qtx/style/icons/skin_icons.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QSignalBlocker>

namespace {

// One entry that stands for a start/end pair; the start kind supplies the icon, the item data and
// the mask bit.
struct TKindGroup {
    int start;
    const char* longText;
    const char* shortText;
};

// The CD tracks must stay first: FillMarkerTypeCombo adds entry 0 by itself, ahead of kind 5, and
// loops over the rest from 1.
constexpr TKindGroup kGroups[] = {
    {2, QT_TRANSLATE_NOOP("MarkersUi", "CD Track Markers (Start/End)"), QT_TRANSLATE_NOOP("MarkersUi", "CD Tracks")},
    {6, QT_TRANSLATE_NOOP("MarkersUi", "Loop Markers (Start/End)"), QT_TRANSLATE_NOOP("MarkersUi", "Loops")},
    {8, QT_TRANSLATE_NOOP("MarkersUi", "Exclusion Markers (Start/End)"),
     QT_TRANSLATE_NOOP("MarkersUi", "Exclusion regions")},
    {11, QT_TRANSLATE_NOOP("MarkersUi", "Region Markers (Start/End)"), QT_TRANSLATE_NOOP("MarkersUi", "Regions")},
    {13, QT_TRANSLATE_NOOP("MarkersUi", "Error Markers (Start/End)"), QT_TRANSLATE_NOOP("MarkersUi", "Errors")},
    {15, QT_TRANSLATE_NOOP("MarkersUi", "Correction Markers (Start/End)"),
     QT_TRANSLATE_NOOP("MarkersUi", "Corrections")},
};

QString Tr(const char* text)
{
    return QCoreApplication::translate("MarkersUi", text);
}

QIcon KindIcon(int kind)
{
    return GetSkinIcon(TMarker::IconKey(EMarkerType(kind)));
}

// The kind is a shift count, so it has to be a real kind; kNoMarkerKind and kAllMarkerKinds must
// not get here.
bool InMask(int kinds, int kind)
{
    return (quint32(kinds) & kAllKinds & (1u << kind)) != 0;
}

void AddKind(QComboBox* combo, int kinds, int kind)
{
    if (InMask(kinds, kind))
        combo->addItem(KindIcon(kind), MarkerKindComboText(kind), kind);
}

void AddGroup(QComboBox* combo, int kinds, const TKindGroup& group, bool shortText)
{
    // Only the start kind's bit counts. A mask of 0x4 lists the CD tracks, while 0x8, the end kind
    // alone, does not.
    if (InMask(kinds, group.start))
        combo->addItem(KindIcon(group.start), Tr(shortText ? group.shortText : group.longText), group.start);
}

} // namespace

int MarkerPartnerKind(int kind)
{
    const EMarkerType type = EMarkerType(kind);
    // The range test comes first, so the combo values -1 and -2 are answered with kNoMarkerKind
    // before KindMask sees them.
    if (kind < 0 || kind >= kMarkerTypeCount || !(KindMask(type) & (kStartKinds | kEndKinds)))
        return kNoMarkerKind;
    return int(CounterpartOf(type));
}

// Each mask joins the bits of its case labels: 0x1C is bits 2, 3 and 4, so the splice belongs to
// the CD track pair, and 0x1800 is bits 11 and 12. A kind without relatives gets its own bit, such
// as 0x20 for kind 5, and a value outside the kinds gets 0.
TMarkerKinds MarkerKindFamily(int kind)
{
    switch (kind) {
    case 2:
    case 3:
    case 4: return 0x1C;
    case 6:
    case 7: return 0xC0;
    case 8:
    case 9: return 0x300;
    case 11:
    case 12: return 0x1800;
    case 13:
    case 14: return 0x6000;
    case 15:
    case 16: return 0x18000;
    default: return kind >= 0 && kind < kMarkerTypeCount ? 1u << kind : 0;
    }
}

QString MarkerKindComboText(int kind)
{
    switch (kind) {
    case 0: return Tr("Generic Marker");
    case 1: return Tr("Temporary Marker");
    case 10: return Tr("Playback Marker");
    default: return TMarker::TypeName(EMarkerType(kind));
    }
}

void FillMarkerTypeCombo(QComboBox* combo, int kinds, int options)
{
    if (!combo)
        return;
    // Clearing and inserting can change the current index; receivers would otherwise react to a
    // half-filled list.
    const QSignalBlocker blocker(combo);
    combo->clear();
    if (options & kComboWithNothing)
        combo->addItem(Tr("Nothing"), kNoMarkerKind);
    if (options & kComboWithAllKinds)
        combo->addItem(Tr("All Marker Types"), kAllMarkerKinds);
    const bool separate = options & kComboSeparateKinds;
    const bool shortTexts = options & kComboShortGroupNames;
    AddKind(combo, kinds, 0);
    AddKind(combo, kinds, 1);
    if (separate) {
        for (int kind : {2, 3, 4})
            AddKind(combo, kinds, kind);
    } else {
        AddGroup(combo, kinds, kGroups[0], shortTexts);
        // The group entry covers only start and end, so the splice needs an entry of its own here.
        // With separate kinds, bit 4 of the mask decides instead.
        if (options & kComboWithSplice)
            combo->addItem(KindIcon(4), MarkerKindComboText(4), 4);
    }
    AddKind(combo, kinds, 5);
    if (separate) {
        // Kind 10 is left out because both layouts add it at the very end.
        for (int kind : {6, 7, 8, 9, 11, 12, 13, 14, 15, 16})
            AddKind(combo, kinds, kind);
    } else {
        for (int group = 1; group < int(std::size(kGroups)); ++group)
            AddGroup(combo, kinds, kGroups[group], shortTexts);
    }
    AddKind(combo, kinds, 10);
}

void FillMarkerCombo(QComboBox* combo, const TAudioObject* document, const TTimeContext& format, int kinds,
                     bool namedOnly)
{
    if (!combo || !document || document->GetMarkers().IsEmpty())
        return;
    const QSignalBlocker blocker(combo);
    combo->clear();
    // TODO(audio): the flags and units of the document's time format, once a document hands out more than its metrics.
    for (const TMarkerRef& marker : document->GetMarkers()) {
        const int kind = int(marker->Type());
        // The type is checked before the mask, since an unknown type could be an invalid shift
        // count in InMask.
        if (!IsKnownMarkerType(marker->Type()) || !InMask(kinds, kind))
            continue;
        if (namedOnly && marker->Name().isEmpty())
            continue;
        char buffer[128] = {};
        TimeToString(buffer, TimeFlags::kClockToMilliseconds, format, TNumberFormat(), double(marker->Position()));
        combo->addItem(KindIcon(kind), QStringLiteral("%1 (%2)").arg(marker->Name(), QString::fromUtf8(buffer)),
                       QVariant::fromValue<TMarkerId>(marker->Id()));
    }
}

// Looks the name up in the document instead of cutting it out of the item text, so a renamed
// marker gives its present name. An item without an id, an id of 0 and a marker that has since
// gone all give an empty text.
QString GetComboMarkerName(const QComboBox* combo, const TAudioObject* document)
{
    if (!combo || !document || combo->currentIndex() < 0)
        return {};
    const QVariant data = combo->currentData();
    if (!data.canConvert<TMarkerId>())
        return {};
    const TMarkerId id = data.value<TMarkerId>();
    if (id == 0)
        return {};
    const TFoundMarker found = document->GetMarkers().FindIteratorById(id);
    return found ? found.marker->Name() : QString();
}

int FillMarkerRegionCombo(QComboBox* combo, const TAudioObject* document, const TTimeRulerFormat& format, int kinds,
                          const std::optional<TFrameRange>& requested, std::vector<TMarkerRegionEntry>* regions)
{
    if (!document)
        return -1;
    if (document->GetMarkers().IsEmpty()) {
        // The list is emptied although the combo keeps its entries; without a document neither is
        // touched.
        if (regions)
            regions->clear();
        return -1;
    }
    struct TSet {
        ERegionSet set;
        int kind;
    };
    // The order here is the order in the combo: regions are grouped by set, and sorted only within
    // their set.
    static constexpr TSet kSets[] = {{ERegionSet::CdTrack, 2}, {ERegionSet::Loop, 6},   {ERegionSet::Exclusion, 8},
                                     {ERegionSet::Region, 11}, {ERegionSet::Error, 13}, {ERegionSet::Correction, 15}};
    const TQuickMarkers& index = document->GetMarkerIndex();
    // The entries are added to the cleared combo in this order, so one index serves the combo, the
    // list and the result.
    std::vector<TMarkerRegionEntry> list;
    for (const TSet& set : kSets) {
        if (!InMask(kinds, set.kind))
            continue;
        const TMarkerRegions& found = index.Regions(set.set);
        for (int rank = 0; rank < found.Count(); ++rank) {
            const TMarkerRegion& region = found.SortedAt(rank);
            // The index can lack the start marker; the region is then still listed, with an empty
            // name.
            const int at = index.FindIndex(region.startId);
            list.push_back({at >= 0 ? index.At(at).Name() : QString(), set.kind, region.start, region.end});
        }
    }

    const QSignalBlocker blocker(combo);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->clear();
    const TTimeFlags flags = TTimeFlags(format.formatFlags);
    for (const TMarkerRegionEntry& region : list) {
        // Only the displayed time includes the offset. With an offset of 1000, a region from 500
        // to 999 shows the time of frame 1500, but its data reads "500:999".
        const QString time =
            TimeToQString(flags, format.timeBase, flags & 0x4 ? 256 : 0, double(format.offset + region.start));
        combo->addItem(KindIcon(region.kind), QStringLiteral("%1 > %2").arg(region.name, time),
                       QStringLiteral("%1:%2").arg(region.start).arg(region.end));
        combo->setItemData(combo->count() - 1, region.kind, Qt::UserRole + 1);
    }

    std::optional<TFrameRange> wanted = requested;
    // A range whose start exceeds its end counts as no request, for example 0 to -1. The selection
    // can be empty in the same way, and then nothing matches.
    if (!wanted || wanted->start > wanted->end)
        wanted = document->GetSelectedRange();
    int result = -1;
    // Both ends must be equal: 500 to 999 does not match a request for 500 to 1000. If two sets
    // hold the same range, the first one listed wins. The combo's current item is left for the
    // caller to set.
    if (wanted->start <= wanted->end)
        for (int i = 0; i < int(list.size()) && result < 0; ++i)
            if (list[size_t(i)].start == wanted->start && list[size_t(i)].end == wanted->end)
                result = i;
    // Moved out only now, because the search above still reads the list.
    if (regions)
        *regions = std::move(list);
    return result;
}
