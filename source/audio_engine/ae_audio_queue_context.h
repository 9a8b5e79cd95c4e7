#pragma once

#include "audio/values/channels/speaker_map.h"

#include <QVarLengthArray>

#include <array>
#include <memory>
#include <optional>

struct TSpectrumPluginSettings;

/// The time metrics that hosted plug-ins see: tempo, time signature and time-code frame rate.
struct TPxnTimeMetrics {
    double tempo = 120.0;
    qint32 numerator = 4;
    qint32 denominator = 4;
    qint32 frameRate = 25;
    qint32 reserved = 0;
};

/// The identity of the audio document a run streams; all zero for none.
struct TQueueDocumentId {
    quint32 data1 = 0;
    quint16 data2 = 0;
    quint16 data3 = 0;
    std::array<quint8, 8> data4{};

    bool IsNull() const { return *this == TQueueDocumentId(); }
    bool operator==(const TQueueDocumentId&) const = default;
};

/// The optional extra part of a starting request, carried to the elements unchanged.
struct TAudioQueueExtra {
    struct TEntry32 {
        std::array<quint8, 32> bytes{};
    };
    struct TEntry16 {
        std::array<quint8, 16> bytes{};
    };
    /// Shared by every copy of the record.
    std::shared_ptr<const QVector<TEntry32>> sharedList;
    std::array<quint8, 24> values{};
    QVarLengthArray<TEntry16, 8> list;
    qint16 word = 0;
};

/// What one run of an audio queue is: the kind of queue, the document, block size, muted channels, time metrics and
/// the options of the request that started it. A value; its shared members are shared by its copies, and a moved-from
/// context keeps empty ones. One thread at a time.
struct TAudioQueueContext {
    /// Driven by the audio device. With `rendering` clear the queue is the device playback queue.
    bool realTime = false;
    bool flag1 = false;
    bool rendering = false;
    bool flag3 = false;
    bool flag4 = false;
    /// Feeds the playback queue through an event ring of its own.
    bool linked = false;
    bool flag6 = false;
    /// 0 no spectrum settings, 1 present and off, 2 present and on.
    qint32 spectrumMode = 0;
    qint64 reserved1 = 0;
    std::shared_ptr<const TSpectrumPluginSettings> spectrumSettings;
    TQueueDocumentId documentId;
    double speed = 1.0;
    qint32 blockSize = 0;
    qint32 startValue = 0;
    /// The command being executed: 1 suspend, 2 media streaming, 3 live streaming.
    qint32 action = 0;
    /// 0 leaves the skipper and time-stretch elements of the playback queue out of processing.
    qint32 speedProcessing = 0;
    qint32 requestOptions = 0;
    std::optional<TAudioQueueExtra> extraRecord;
    quint64 mutedChannels = 0;
    qint32 channelMode = 0;
    TSpeakerMap speakerMap;
    qint64 reserved2 = 0;
    TPxnTimeMetrics timeMetrics;
    qint16 reserved3 = 0;

    TAudioQueueContext() = default;
    TAudioQueueContext(const TAudioQueueContext&) = default;
    TAudioQueueContext& operator=(const TAudioQueueContext&) = default;
    TAudioQueueContext(TAudioQueueContext&& other) noexcept;
    TAudioQueueContext& operator=(TAudioQueueContext&& other) noexcept;
    ~TAudioQueueContext() = default;

    /// The seven flag bytes as the block context keeps them; byte 0 real time, byte 2 rendering.
    std::array<quint8, 7> FlagBytes() const;
    bool IsDevicePlayback() const { return realTime && !rendering; }
};
