#pragma once

#include "audio/files/peaks/peak_file_format.h"

#include <QDateTime>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class TAudioFile;
class TFile;

/// Turns a stream of sample blocks into the rows of a peak file: one row of per-channel maximum and minimum for every
/// window of 256 frames, and coarser levels above it. Rows go to an attached file (level 0 as it fills, the rest at
/// the end) or to a memory image. Owned by its creator; the producing thread feeds it while the main thread may copy
/// its newest rows through GetLivePeaks, both under the builder's mutex.
class TPeakBuilder {
public:
    /// `kind` 0 for a "gpk" file, 1 for an "mpk" one; `channels` those of the stream that will be fed.
    TPeakBuilder(int kind, int channels);
    /// Leaves the live registry first, so that no reader sees it torn down.
    ~TPeakBuilder();
    TPeakBuilder(const TPeakBuilder&) = delete;
    TPeakBuilder& operator=(const TPeakBuilder&) = delete;

    /// The audio file being summarised; a builder with one is offered to GetLivePeaks until it is finished.
    void SetAudioFile(std::shared_ptr<TAudioFile> file);
    const std::shared_ptr<TAudioFile>& AudioFile() const { return m_audioFile; }
    /// The file that rows are written to; not owned. Rows made before it was attached go out at the next flush.
    void SetOutputFile(TFile* file);
    /// Keeps the rows in a memory image of about `reserve` bytes instead of a file.
    void SetMemoryMode(size_t reserve);
    /// The image of a finished memory build: level data and peak table.
    std::vector<char> TakeMemoryImage();
    /// The date that Finish stores, captured before a background build.
    void SetCapturedDate(const QDateTime& date) { m_capturedDate = date; }
    QDateTime CapturedDate() const { return m_capturedDate.value_or(QDateTime()); }

    /// Consumes `count` frames, channel c from `channels[c][start]` on. Throws TException when the file cannot be
    /// written.
    void AddSamples(const double* const* channels, int start, int count);
    /// Completes the rows and writes the rest with the trailer; true when peak data was produced. False, writing
    /// nothing more, when a file is attached and fewer than 12800 frames came, or when nothing is attached.
    bool Finish(const QDateTime& date);

    bool IsTooShort() const { return m_tooShort; }
    bool IsFinished() const { return m_finished; }
    const TPeakFileTrailer& Trailer() const { return m_trailer; }
    int Channels() const { return m_channels; }
    int64_t Frames() const { return m_frames; }

    /// Copies up to `maxRows` of the newest rows of a running build of `file`. Main thread.
    friend int GetLivePeaks(const TAudioFile* file, char* destination, int capacity, int maxRows, int* samplesPerPeak,
                            int* channels);

    /// Leaves room for `count` builders in the live registry.
    static void ReserveLiveRegistry(int count);

private:
    struct TRowBuffer {
        std::vector<char> bytes;
        size_t used = 0;
    };
    struct TLevel {
        std::vector<TRowBuffer> buffers;
        std::vector<uint16_t> pending; ///< Per channel the maximum, then the minimum.
        uint32_t samplesPerPeak = 0;
        uint32_t capacity = 0;
        uint64_t produced = 0; ///< Bytes of rows, written out ones included.
    };

    size_t RowSize() const { return size_t(m_channels) * 4; }
    void CompleteFinestRow();
    void AppendRow(int level, const uint16_t* row);
    void MergeInto(std::vector<uint16_t>& pending, const uint16_t* row) const;
    void MergeUpward(const uint16_t* row);
    void FlushFinestLevel();
    void WriteOut(const char* data, size_t size);
    bool HasOutput() const { return m_outputFile || m_memoryMode; }
    const uint16_t* LastRow(int level) const;

    TLevel m_levels[kPeakLevelSlots];
    std::vector<char> m_memoryImage;
    std::shared_ptr<TAudioFile> m_audioFile;
    mutable std::mutex m_mutex;
    int64_t m_frames = 0;
    TFile* m_outputFile = nullptr;
    std::optional<QDateTime> m_capturedDate;
    int64_t m_createdAt = 0;
    int m_channels = 0;
    int m_kind = 0;
    std::vector<double> m_windowMax;
    std::vector<double> m_windowMin;
    std::vector<double> m_absolutePeak;
    TPeakFileTrailer m_trailer;
    bool m_tooShort = false;
    bool m_memoryMode = false;
    bool m_finished = false;
};

int GetLivePeaks(const TAudioFile* file, char* destination, int capacity, int maxRows, int* samplesPerPeak,
                 int* channels);

/// The code that a peak file stores for a sample value: the half-precision code of value × 2048.
uint16_t PeakCode(double value);
/// The sample value of a code.
double PeakValue(uint16_t code);
