#pragma once

#include <QMetaType>
#include <QUuid>

/// The kind of a document: one bit per kind, so that kinds combine into masks. The values are stored.
enum EDocType : int {
    kDocWave = 1,
    kDocAudioMontage = 2,
    kDocBatch = 4,
    kDocDvdAudio = 8,
    kDocBasicAudioCd = 16,
    kDocPodcast = 32,
    kDocVideo = 128,
    kDocPicture = 256,
    kDocWaveTemplate = 512,
    kDocAes31 = 1024,
    kDocDdp = 2048,
    kDocCdCueSheet = 4096,
    kDocXml = 8192,
    kDocUnknownWave = 16384,
    kDocScript = 1 << 29,
    kDocFileGroup = 1 << 30,
    kDocProject = static_cast<int>(0x80000000u),
};

/// The id of an open document for this run: a random UUID made when the document is constructed.
using TDocSessionId = QUuid;

/// The results of the document commands (save, close, save-all).
enum EDocResult : int { kDocDone = 0, kDocFailed = 2, kDocCancelled = 4 };

Q_DECLARE_METATYPE(EDocType)
