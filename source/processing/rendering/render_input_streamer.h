#pragma once

#include <QtGlobal>

#include <memory>

class TAbstractAudioInputStreamer;
class TRenderingOpcodes;

/// The streamer through which the source of a rendering queue reads the job's document over the job's range: a
/// montage streamer for a montage job, a wave streamer for an audio-file job. Empty when there is nothing to read.
/// Runs while the source element prepares; takes only counted references to immutable content.
std::shared_ptr<TAbstractAudioInputStreamer> CreateRenderInputStreamer(const std::shared_ptr<TRenderingOpcodes>& job,
                                                                       qint32 flags, qint64 extra);
