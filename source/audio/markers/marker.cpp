/*
 * Implements a marker as a light handle: its own position plus a counted reference to a record of
 * values that other handles may share. Writing goes through Detach, which first gives the handle a
 * private record, so that a change does not show in the other handles. Methods that would change
 * nothing return or skip before that step and leave the record shared. New records and duplicates
 * draw their ids from one atomic counter. Names, icon keys and colours come from tables indexed by
 * the marker type.
 */
#include "audio/markers/marker.h"

#include "base/core/copy_on_write.h"
#include "base/settings/auto_setting.h"

#include <QCoreApplication>
#include <QDateTime>

namespace {

struct TTypeNames {
    const char* display;
    const char* resource;
};

// The rows must follow the numeric order of EMarkerType, because TypeName and IconKey index the
// table by the type's value. The array bound rejects surplus rows, but a missing one would leave
// null pointers at the end.
constexpr TTypeNames kTypeNames[kMarkerTypeCount] = {
    {QT_TRANSLATE_NOOP("Audio", "Generic"), "GenericMarker"},
    {QT_TRANSLATE_NOOP("Audio", "Temporary"), "TemporaryMarker"},
    {QT_TRANSLATE_NOOP("Audio", "CD Track Start"), "TrackStartMarker"},
    {QT_TRANSLATE_NOOP("Audio", "CD Track End"), "TrackEndMarker"},
    {QT_TRANSLATE_NOOP("Audio", "CD Track Splice"), "TrackFrontierMarker"},
    {QT_TRANSLATE_NOOP("Audio", "CD Track Index"), "TrackIndexMarker"},
    {QT_TRANSLATE_NOOP("Audio", "Loop Start"), "LoopStartMarker"},
    {QT_TRANSLATE_NOOP("Audio", "Loop End"), "LoopEndMarker"},
    {QT_TRANSLATE_NOOP("Audio", "Exclusion Start"), "MuteStartMarker"},
    {QT_TRANSLATE_NOOP("Audio", "Exclusion End"), "MuteEndMarker"},
    {QT_TRANSLATE_NOOP("Audio", "Playback Start"), "PlaybackStarterMarker"},
    {QT_TRANSLATE_NOOP("Audio", "Region Start"), "RegionStartMarker"},
    {QT_TRANSLATE_NOOP("Audio", "Region End"), "RegionEndMarker"},
    {QT_TRANSLATE_NOOP("Audio", "Error Start"), "ErrorStartMarker"},
    {QT_TRANSLATE_NOOP("Audio", "Error End"), "ErrorEndMarker"},
    {QT_TRANSLATE_NOOP("Audio", "Correction Start"), "CorrectionStartMarker"},
    {QT_TRANSLATE_NOOP("Audio", "Correction End"), "CorrectionEndMarker"},
};

/// Lets ids travel in queued signals.
class TAutoSetting_RegisterTMarkerId : public TAutoSetting {
public:
    TAutoSetting_RegisterTMarkerId() : TAutoSetting(200, "RegisterTMarkerId", ESettingKind::Lifetime) {}

protected:
    // The text must match the spelling used in signal signatures, since string-based queued
    // connections look argument types up by name.
    void FreeInit() override { qRegisterMetaType<TMarkerId>("TMarkerId"); }
};

TAutoSetting_RegisterTMarkerId gRegisterMarkerId;

TRef<TMarkerData> MakeRecord()
{
    TRef<TMarkerData> data = MakeRef<TMarkerData>();
    data->id = NextMarkerId();
    return data;
}

const TRef<const TMarkerData>& DefaultRecord()
{
    // This static reference is a holder too, so a default marker that is written to finds its
    // record shared and gets one of its own.
    static const TRef<const TMarkerData> record = MakeRecord();
    return record;
}

} // namespace

TMarkerId NextMarkerId()
{
    constexpr qint64 kYear2000InMilliseconds = 946'684'800'000;
    constexpr qint64 kIdsPerMillisecond = 100'000;
    // The start value is the time since 2000 in milliseconds times 100,000. A run that starts one
    // second after another therefore begins 100,000,000 ids higher, well clear of it unless the
    // earlier run used ids faster than that. Relaxed order is enough, as no other data is
    // published through the counter.
    static std::atomic<TMarkerId> next =
        (QDateTime::currentMSecsSinceEpoch() - kYear2000InMilliseconds) * kIdsPerMillisecond;
    return next.fetch_add(1, std::memory_order_relaxed);
}

bool TMarkerData::operator==(const TMarkerData& other) const
{
    // A field left out here would let changes to it pass unnoticed, for instance in
    // TMarkerSequence::Replace, which skips equal markers. Because the id takes part, a duplicate
    // does not equal its source.
    const auto values = [](const TMarkerData& data) {
        return std::tie(data.storedPosition, data.id, data.type, data.flags, data.extra, data.leftId, data.rightId,
                        data.auxId, data.clipId, data.channelMask, data.clipOffset, data.name, data.comment);
    };
    return values(*this) == values(other) && HoldEqualValues(cdTrackInfo, other.cdTrackInfo);
}

TMarker::TMarker() : m_data(DefaultRecord()) {}

TMarker::TMarker(const QString& name, const QString& comment, qint64 position, EMarkerType type, int flags, int extra)
    : m_data(MakeRecord()), m_position(position)
{
    TMarkerData& data = Detach();
    data.storedPosition = position;
    data.name = name;
    data.comment = comment;
    data.type = type;
    data.flags = flags;
    data.extra = extra;
}

TMarker::TMarker(TRef<const TMarkerData> data, qint64 position) : m_data(std::move(data)), m_position(position) {}

TMarker::~TMarker() = default;

void TMarker::SetPosition(qint64 position)
{
    // An equal position is not written, since Detach would split a shared record for nothing.
    if (!IsBoundToClip() && m_data->storedPosition != position)
        Detach().storedPosition = position;
    m_position = position;
}

TMarkerData& TMarker::Detach()
{
    return Unshare(m_data);
}

TCdTrackInfo& TMarker::DetachCdTrackInfo()
{
    // There are two levels to separate: first the record, then the attributes inside it, which the
    // former record may still hold.
    TMarkerData& data = Detach();
    if (!data.cdTrackInfo)
        data.cdTrackInfo = MakeRef<TCdTrackInfo>();
    return Unshare(data.cdTrackInfo);
}

void TMarker::UnbindFromClip()
{
    // Offset and anchor flags are tested as well, because they may be left over on a marker that
    // names no clip.
    if (!IsBoundToClip() && m_data->clipOffset == 0 && !(m_data->flags & MarkerFlags::kClipAnchors))
        return;

    TMarkerData& data = Detach();
    data.clipId = 0;
    data.clipOffset = 0;
    data.flags &= ~MarkerFlags::kClipAnchors;
    // From now on the stored position is the one that a refresh goes back to.
    data.storedPosition = m_position;
}

TRef<TMarker> TMarker::Duplicate() const
{
    TRef<TMarker> copy = MakeRef<TMarker>(*this);
    TMarkerData& data = copy->Detach();
    data.id = NextMarkerId();
    // The partners' links still name the source, so links kept here would be one-sided.
    data.leftId = 0;
    data.rightId = 0;
    return copy;
}

bool TMarker::operator==(const TMarker& other) const
{
    return m_position == other.m_position && HoldEqualValues(m_data, other.m_data);
}

QString TMarker::TypeName(EMarkerType type)
{
    return IsKnownMarkerType(type) ? QCoreApplication::translate("Audio", kTypeNames[int(type)].display) : QString();
}

// The rows follow the same order as kTypeNames: entries 2 to 4, the start, end and splice of CD
// tracks, have one green. An unknown type gets the colour of entry 0, the generic marker.
QColor TMarker::KindColor(EMarkerType type)
{
    // The families share a colour, as their icons do.
    static const QColor kColors[kMarkerTypeCount] = {
        {0xe8, 0xd0, 0x30}, {0xa0, 0xa0, 0xa0}, {0x40, 0xc0, 0x40}, {0x40, 0xc0, 0x40}, {0x40, 0xc0, 0x40},
        {0x80, 0xd0, 0x80}, {0x30, 0xb0, 0xe0}, {0x30, 0xb0, 0xe0}, {0xe0, 0x50, 0x40}, {0xe0, 0x50, 0x40},
        {0x40, 0x70, 0xf0}, {0xc0, 0x60, 0xe0}, {0xc0, 0x60, 0xe0}, {0xf0, 0x30, 0x30}, {0xf0, 0x30, 0x30},
        {0xf0, 0x90, 0x20}, {0xf0, 0x90, 0x20},
    };
    return kColors[IsKnownMarkerType(type) ? int(type) : 0];
}

QString TMarker::IconKey(EMarkerType type, bool locked)
{
    // A locked loop start gives "LoopStartMarkerLocked 16", an unlocked one "LoopStartMarker 16".
    const QLatin1String name(kTypeNames[IsKnownMarkerType(type) ? int(type) : 0].resource);
    return name + (locked ? QStringLiteral("Locked 16") : QStringLiteral(" 16"));
}

QString TMarker::BindingPrefix() const
{
    if (!IsBoundToClip())
        return {};
    // The clip end takes precedence when the audio flag is set too.
    if (m_data->flags & MarkerFlags::kBoundToClipEnd)
        return QStringLiteral("]\u2006");
    return m_data->flags & MarkerFlags::kBoundToClipAudio ? QStringLiteral("~") : QStringLiteral("[");
}

QString TMarker::DisplayName() const
{
    return IsBoundToClip() ? BindingPrefix() + Name() : Name();
}

QString TMarker::CdVolumeLetter() const
{
    const TRef<const TCdTrackInfo>& info = m_data->cdTrackInfo;
    if (!info || info->group <= 0)
        return {};
    // Groups count from 1, so 1 gives A and 3 gives C.
    return QChar(quint8('A' + quint32(info->group - 1)));
}
