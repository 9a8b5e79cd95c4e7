#pragma once

#include "audio/values/pools/audio_buffer_pool.h"
#include "audio_io/ports/audio_stream_reader.h"
#include "audio_io/streaming/output_audio_stream.h"

#include <QObject>
#include <QVarLengthArray>

#include <memory>

class TAudioConnectionsConfig;

/// What a port route reads from.
enum class EPortRouteKind : quint8 { Listen = 0, Bus = 1, ExternalSend = 3, Reference = 255 };

/// The read context's mode.
enum class EPatchBayMode : qint32 { Normal = 0, ReferenceMode = 1 };

/// One stream and speaker that feeds a device port.
struct TPortRoute {
    qint64 StreamKey = 0;
    qint16 StreamIndex = 0;
    quint8 Speaker = 0;
    EPortRouteKind Kind = EPortRouteKind::Bus;
};

/// Routes the streams of the playback buses, listen buses, reference tracks and external-effect sends to the
/// device's output ports: writers fill the streams, and the producer of device blocks reads them port by port
/// through IAudioStreamReader. One in the process. No lock: streams and reads belong to the playback queue thread;
/// Rebuild runs on the main thread while nothing streams and leaves the port cache to the queue thread.
class TPatchBay : public QObject, public IAudioStreamReader {
    Q_OBJECT

public:
    using TStreamList = QVarLengthArray<std::pair<qint64, std::unique_ptr<TOutputAudioStream>>, 4>;

    TPatchBay();
    ~TPatchBay() override;

    static TPatchBay& Instance();

    /// Recreates every stream for the configuration, each holding about a second of blocks at the rate.
    void Rebuild(const TAudioConnectionsConfig& configuration, int sampleRate);
    void BuildPortIndexCache();
    void EnsureStreamCapacity(int blocks);
    void ResetStreams();
    /// Keys 100 to 103 are reference streams, all others playback streams.
    TOutputAudioStream* FindStream(qint64 key) const;
    TOutputAudioStream* FindExternalFxStream(qint64 key) const;
    /// Reads the monitored reference track into the channels and consumes it; true when one is monitored.
    bool ReadReferenceTrack(double* const* destination, const TSpeakerMap& speakers, int offset, int frames,
                            bool byPosition, qint64 position);

    // IAudioStreamReader
    void SetReadContext(qint32 mode, qint64 position, qint32 frames) override;
    bool ReadPort(qint16 port, qint32 buffer, qint64 position, bool byPosition, double* destination, qint32 frames,
                  qint32 done, qint32 left) override;
    void Advance(bool byPosition) override;

    TAudioBufferPool& Pool() { return m_pool; }
    /// The listen id (101 to 103) of the reference track being monitored, 0 for none. Written by the main thread.
    qint64 ReferenceStreamKey = 0;

private:
    using TRouteList = QVarLengthArray<TPortRoute, 4>;

    static TOutputAudioStream* Find(const TStreamList& list, qint64 key);
    static void Insert(TStreamList& list, std::unique_ptr<TOutputAudioStream> stream);
    void AddRoutes(const TStreamList& list, bool playback, EPortRouteKind kind);
    const TRouteList* RoutesOf(qint16 port) const;

    TAudioBufferPool m_pool{"TPatchBay", 2048};
    QVarLengthArray<std::pair<qint16, TRouteList>, 64> m_portIndexCache;
    TStreamList m_playbackStreams;
    TStreamList m_referenceStreams;
    TStreamList m_externalFxStreams;
    qint64 m_position = -1;
    qint32 m_frames = 0;
    EPatchBayMode m_mode = EPatchBayMode::Normal;
};
