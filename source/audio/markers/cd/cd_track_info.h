#pragma once

#include "audio/markers/cd/cd_album_info.h"
#include "base/core/tree_node.h"

#include <QByteArray>
#include <QMap>
#include <QString>

/// The attributes of the CD track that a marker opens; the track's title is the marker's name.
/// Markers share the record: change it through TMarker::DetachCdTrackInfo.
struct TCdTrackInfo : TRefCounted<TAtomicReferenceCounter>, TPropertyPackNode<7> {
    /// The record that a marker gets when it becomes a CD track marker.
    static const TRef<const TCdTrackInfo>& Default();

    std::string TypeName() const override { return "TCdTrackInfo"; }

    void Write(TTaggedOutputStream& stream, const char* tag, int index = 0) const;
    /// False, with the record unchanged, when the chunk is missing.
    bool Read(TTaggedInputStream& stream, const char* tag, int index = 0);

    bool operator==(const TCdTrackInfo& other) const;

    QString comment;
    bool copyProtected = true;
    bool preEmphasis = false;
    bool titleSetStart = false; ///< On DVD-Audio the track starts a new title set.
    qint8 downMixTable = -1;    ///< On DVD-Audio: 0 to 15, or -1 for none.
    qint32 group = 0;           ///< 0 for none, 1 for group A, and so on.
    QByteArray isrc;
    TCdAlbumInfoRef cdText;
    QMap<QString, QString> variables;
};
