#pragma once

#include "audio/markers/cd/cd_album_info.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <memory>

class TAudioObject;
struct TSamplerMetaData;

/// The CD, sampler and sample-rate data of one output: what the CD and sampler variables of a variable set show.
/// File output, rendering and CD import keep one per file. A value; any thread.
struct TFileOutputTarget {
    /// A record that knows nothing; with a document, the document fills it.
    explicit TFileOutputTarget(const TAudioObject* document = nullptr);

    /// True when it carries no CD information; the rate, group, ISRC and sampler data are not looked at.
    bool IsEmpty() const;

    int sampleRate = 0;
    QByteArray upcEan;
    int numCdTracks = -1;
    /// 1 stands for group "A"; 0 or less for none.
    int cdTrackGroup = -1;
    /// Keyed by the codes "@AlbumTitle@" to "@AlbumInfo4@".
    QMap<QString, QString> albumCustomData;
    TCdAlbumInfoRef albumCdText;
    TCdAlbumInfoRef trackCdText;
    QString trackTitle;
    /// Keyed by the codes "@CdTrackPerformer@" to "@CdTrackInfo4@".
    QMap<QString, QString> trackCustomData;
    QByteArray isrc;
    /// 0-based; negative when the output is no CD track.
    int trackIndex = -1;
    std::shared_ptr<const TSamplerMetaData> sampleAttributes;
};
