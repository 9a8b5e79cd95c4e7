#pragma once

#include "base/file_names/file_name.h"

#include <QDateTime>

#include <functional>
#include <memory>

class QWidget;
class TAudioFile;
class TDocument;
class TPeakFileJob;
class TPeakFileSlot;
struct TPeakProgress;

/// How SchedulePeakFile builds a missing peak file: at once on the caller's thread, or on the build thread.
enum class EPeakScheduleMode : int { Now = 0, Background = 1 };

/// What SchedulePeakFile answers.
enum class EPeakScheduleResult : int { Unavailable = -1, Pending = 0, Available = 1 };

/// Where the peaks of an audio file come from. A valid peak file is mapped; a file shorter than 12800 frames, or one in
/// memory, gets its peaks at once in memory; anything else is built into its peak file, in the background when a
/// requesting document is given in background mode. A stored file that does not belong to the audio file is rebuilt.
/// Main thread. Throws the integer 0 when an in-memory build fails.
EPeakScheduleResult SchedulePeakFile(const std::shared_ptr<TAudioFile>& file, QWidget* progressParent, int kind,
                                     EPeakScheduleMode mode, const TFileName* explicitName = nullptr,
                                     TDocument* requester = nullptr, bool temporary = false, bool force = false,
                                     const TFileName* previousName = nullptr);

/// Continues a build with the fraction done; false stops it.
using TPeakProgressFunction = std::function<bool(TPeakProgress*, float)>;

/// Builds the slot's peak file of the job and maps it. On failure the peak file is deleted at close. Build thread or
/// main thread.
bool BuildPeakFile(TAudioFile& file, TPeakFileJob& job, const TPeakProgressFunction& progress, TPeakProgress* record);

/// Frees the slot's peak data; with `discard` its peak file is deleted as it is closed. Main thread.
void ReleasePeakFileSlot(TPeakFileSlot& slot, bool discard);

/// Stops the builds of the file, queued or running, waits for a running one to end and releases both slots, so that
/// the file can be closed, renamed or replaced. Main thread, without the file's access lock.
void ClosePeakFileSlots(TAudioFile& file, bool discard);

/// Writes the date into an intact peak file, keeping its size; an invalid date takes the audio file's. Errors are
/// ignored. Any thread.
void UpdatePeakFileDate(const TFileName& peakFile, const TFileName& audioFile, const QDateTime& date);

/// Releases both slots of an audio file object that goes, whose disk file had `audioName`. With `discard` the peak
/// files go with it; otherwise they are deleted with "DeletePeakFiles", else given the audio file's date.
void RetirePeakFiles(TAudioFile& file, const TFileName& audioName, bool discard);

/// Moves at every progress report of a build of that kind; the editor fetches live rows again when it has moved.
int PeakLiveGeneration(int kind);

/// True while a job is queued or being built. Any thread.
bool IsPeakFileBuildPending();

/// Stops the build thread after its current job, waiting up to 10 seconds. Main thread, at quit.
void StopPeakFileBuildThread();
