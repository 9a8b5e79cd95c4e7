#pragma once

#include "audio/values/sample_pattern.h"

#include <QByteArray>

#include <cstdint>
#include <memory>

// The access to the video engine that decodes the sound of video files. One process-wide instance, made on first use.
// Probing and opening may run on any thread; each media and stream object belongs to one thread at a time.

/// What a probe found in a file.
struct TVideoProbeResult {
    int32_t videoStreams = 0; ///< Cover pictures do not count.
    int32_t audioStreams = 0;
    /// Of the first audio stream; without one, no channels.
    TSamplePattern audioPattern;
    int64_t audioLength = 0; ///< In frames.
};

/// Decoded audio of one stream, interleaved in the sample format of the probe's pattern.
class IVideoAudioStream {
public:
    virtual ~IVideoAudioStream() = default;
    /// The frames delivered; 0 at the end or on a failure.
    virtual int32_t Read(int32_t frames, void* buffer) = 0;
};

/// An opened video file.
class TVideoMedia {
public:
    virtual ~TVideoMedia() = default;
    virtual int64_t Length() const = 0;
    /// The audio stream of this index, 0 being the first; null when there is none.
    virtual std::shared_ptr<IVideoAudioStream> AudioStream(int index) = 0;
};

class TVideoEngineAccess {
public:
    static TVideoEngineAccess& Instance();

    /// Counts the streams and describes the first audio stream. Shows no message.
    TVideoProbeResult ProbeMedia(const QByteArray& utf8Path);
    /// Null when the file cannot be opened, which is reported to the user.
    std::shared_ptr<TVideoMedia> OpenMedia(const QByteArray& utf8Path);
};
