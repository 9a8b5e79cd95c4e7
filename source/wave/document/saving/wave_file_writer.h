#pragma once

#include "base/math/range.h"

#include <QVector>

#include <cstdint>
#include <functional>

class QWidget;
class TAudioFileSavingThread;
class TFileName;
class TWave;
class TAudioFileFormatConfig;
struct TFormatChoice;
struct TSaveRequest;

/// Called with the saving thread, the share done (0 to 1) and two counters that are always -1; false asks the writer
/// to stop. Empty for saves on the main thread, which show a progress dialog instead.
using TSaveProgressFunction = std::function<bool(TAudioFileSavingThread* thread, double done, int64_t, int64_t)>;

/// One file that a save writes: the channel of a two-file wave (-1 for the whole wave) and its target.
struct TWaveFileTarget {
    int channel = -1;
    const TFileName* target = nullptr;
};

/// Writes a wave, or channels of a wave made of two mono files, into files, the way every save does: a WAV file at the
/// wave's rate directly, every other format, rate or channel split through the file-output task, whose split files
/// take the names it gives them. Each file is written beside its target and flushed; only when all of them are complete
/// are they renamed over their targets, all or none, so that a target is always either wholly old or wholly new and
/// never missing. A source file of the wave that a target replaces keeps serving the wave's history under a second
/// name, which goes once nothing reads it; the wave then reads the new files. Save kind 4 (a copy) leaves the wave as
/// it was.
///
/// Failures are shown through the application's warning route and answered with false; on false every target and
/// the wave are as they were. The written targets are appended to `written`. Main thread or the saving thread, which
/// holds a processing hold on the wave.
bool WriteWaveFiles(TWave& wave, QWidget* parent, const TAudioFileFormatConfig& format,
                    const QVector<TWaveFileTarget>& files, const TSaveRequest& options,
                    const TSaveProgressFunction& progress, TAudioFileSavingThread* thread, QVector<TFileName>& written);

/// One file: the whole wave (channel -1) or one channel of a two-file wave.
bool WriteWaveFile(TWave& wave, QWidget* parent, const TAudioFileFormatConfig& format, const TFileName& target,
                   int channel, const TSaveRequest& options, const TSaveProgressFunction& progress,
                   TAudioFileSavingThread* thread, QVector<TFileName>& written);

/// Writes the whole wave into the file in the format, beside it first, as auto split does; `frames` grows by what was
/// written. Throws TException on failure, leaving the file as it was. Any thread.
void WriteWaveToFiles(const TWave& wave, const TFormatChoice& format, const TFileName& file, int64_t& frames);

/// Streams frames of the channels of the mask into a new WAV file of the sample format word, at the wave's rate,
/// reporting to the current progress display; `frames` grows by what was written. Reports its failures to the user
/// and answers false; a failed file is removed. Main thread.
bool WriteWaveRangeToFile(QWidget* parent, const TWave& wave, const TFileName& file, uint32_t sampleFormat,
                          int64_t& frames, const TFrameRange& range, uint64_t channels);
