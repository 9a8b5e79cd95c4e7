#pragma once

#include "audio/markers/cd/cd_track_info.h"
#include "audio/markers/marker_types.h"

#include <QColor>

/// The next id of the process. Ids ascend, and a later run starts above those of an earlier one. Any thread.
TMarkerId NextMarkerId();

/// What reading markers leaves for the montage to resolve once it has read its clips.
struct TMarkerReadContext {
    /// Older files name a marker's clip by its number.
    QMap<TMarkerId, int> legacyClipNumbers;
};

/// The values of a marker. Handles share the record, which is never changed while it has several holders.
struct TMarkerData : TRefCounted<TAtomicReferenceCounter> {
    void Write(TTaggedOutputStream& stream, const char* tag, int index = 0) const;
    /// False, with the record unchanged, when the chunk is missing. A marker stored without an id gets a new one.
    bool Read(TTaggedInputStream& stream, TMarkerReadContext& context, const char* tag, int index = 0);

    bool operator==(const TMarkerData& other) const;

    qint64 storedPosition = 0;
    QString name;
    QString comment;
    EMarkerType type = EMarkerType::kGeneric;
    int flags = 0; ///< MarkerFlags.
    int extra = 0; ///< Only carried along, like auxId.
    TMarkerId id = 0;
    TMarkerId leftId = 0;  ///< The start that this end or splice closes.
    TMarkerId rightId = 0; ///< The end that closes this start or splice.
    qint64 auxId = 0;
    qint64 clipId = 0;       ///< The montage clip that the marker is bound to, or 0.
    quint64 channelMask = 0; ///< 0 for all channels.
    qint64 clipOffset = 0;   ///< The distance from the clip's anchor. Not stored in files.
    TRef<const TCdTrackInfo> cdTrackInfo;
};

/// A named, typed point on a timeline: a handle on a shared record, with the position at which the marker stands.
/// Copying is cheap. Sequences share their handles too, and hand them out const: whatever is reached that way may be
/// read on any thread.
class TMarker : public TRefCounted<TAtomicReferenceCounter>, public TComponentNode<5> {
public:
    /// All default markers share one record, and so one id.
    TMarker();
    /// A new marker with a new id.
    TMarker(const QString& name, const QString& comment, qint64 position, EMarkerType type, int flags = 0,
            int extra = 0);
    /// A handle on an existing record, which must not be null.
    TMarker(TRef<const TMarkerData> data, qint64 position);
    TMarker(const TMarker&) = default;
    TMarker& operator=(const TMarker&) = default;
    ~TMarker() override;

    std::string TypeName() const override { return "TMarker"; }
    TMarkerId Id() const final { return m_data->id; }
    std::vector<qint64> ReferencedIds() const override { return {m_data->clipId}; }

    const TMarkerData& Data() const { return *m_data; }
    const TRef<const TMarkerData>& SharedData() const { return m_data; }
    const QString& Name() const { return m_data->name; }
    EMarkerType Type() const { return m_data->type; }
    bool IsOfKind(TMarkerKinds kinds) const { return (KindMask(Type()) & kinds) != 0; }
    bool IsLocked() const { return (m_data->flags & MarkerFlags::kLocked) != 0; }
    bool IsBoundToClip() const { return m_data->clipId != 0; }

    /// The effective position in sample frames, by which sequences order and find the marker.
    qint64 Position() const { return m_position; }
    /// The stored position follows, unless the marker is bound to a clip.
    void SetPosition(qint64 position);
    /// Leaves the stored position alone.
    void SetCachedPosition(qint64 position) { m_position = position; }

    /// The record for writing, private to this handle.
    TMarkerData& Detach();
    /// The same for the CD track attributes, which are created when the marker has none.
    TCdTrackInfo& DetachCdTrackInfo();

    /// Keeps the marker where it stands.
    void UnbindFromClip();
    // TODO(montage): add BindToClip, ResolveInMontage and RefreshFromClip, on TClipPlacement::Anchor.

    /// A separate marker with the same values, a new id and no links.
    TRef<TMarker> Duplicate() const;
    /// Whether the position and the values are the same.
    bool operator==(const TMarker& other) const;

    /// Translated; empty for an unknown type.
    static QString TypeName(EMarkerType type);
    /// The colour in which strips without a style of their own draw markers of the type.
    static QColor KindColor(EMarkerType type);
    /// The key of the type's skin icon. An unknown type has that of the generic marker.
    static QString IconKey(EMarkerType type, bool locked = false);
    /// The sign of the way in which the marker is bound to a clip; empty when it is not.
    QString BindingPrefix() const;
    QString DisplayName() const;
    /// The letter of the CD track group; empty for none.
    QString CdVolumeLetter() const;

    /// Stores the effective position.
    void Write(TTaggedOutputStream& stream, const char* tag, int index = 0) const;

private:
    TRef<const TMarkerData> m_data;
    qint64 m_position = 0;
};

using TMarkerRef = TRef<const TMarker>;
Q_DECLARE_TYPEINFO(TMarkerRef, Q_MOVABLE_TYPE);
