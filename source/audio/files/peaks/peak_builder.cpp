/*
 * Reduces sample blocks to rows of each channel's maximum and minimum, at resolutions that grow
 * coarser from level to level. A full window of samples becomes a row of level 0 and is merged
 * upward, and each higher level adds a row of its own when its span is full. Finish closes the
 * partial rows and writes out the levels and absolute peaks; without an output it writes nothing,
 * so the output must be set before. Meanwhile another thread can read the newest rows through
 * GetLivePeaks, which finds the builder in a process-wide registry.
 */
#include "audio/files/peaks/peak_builder.h"

#include "audio/files/peaks/half_float.h"
#include "base/files/file.h"

#include <QElapsedTimer>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

// The lowest and highest finite half values, -65504 and 65504, so that merging the first row into
// them yields that row.
constexpr uint16_t kPendingMax = 0xFBFF;
constexpr uint16_t kPendingMin = 0x7BFF;
constexpr double kStartMax = -3.4028234663852886e38;
constexpr double kStartMin = 3.4028234663852886e38;

struct TLevelShape {
    uint32_t samplesPerPeak;
    uint32_t capacity;
};

// Capacities are in bytes. Each span is a multiple of the one before, eight times or, for the
// last, four times, and MergeUpward relies on that. A span of 0 ends the loops over the higher
// levels.
constexpr TLevelShape kLevelShapes[kPeakLevelSlots] = {
    {256, 131072},   {2048, 65536},    {16384, 32768},    {131072, 16384},     {1048576, 8192},
    {8388608, 8192}, {67108864, 8192}, {536870912, 8192}, {2147483648u, 8192}, {0, 0},
};

// Counts from the first call in the process, so only the difference between two results has a
// meaning.
int64_t ElapsedMilliseconds()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return timer.elapsed();
}

// The pointers are not owned. Where both locks are needed, the registry's is taken before the
// builder's, as in GetLivePeaks; the opposite order could deadlock.
struct TLiveRegistry {
    std::mutex mutex;
    std::vector<TPeakBuilder*> builders;
};

TLiveRegistry& LiveRegistry()
{
    static TLiveRegistry registry;
    return registry;
}

} // namespace

// Full scale 1.0 becomes 2048, code 0x6800. Magnitudes beyond 65504 / 2048, about 31.98, are
// clipped by FloatToHalf.
uint16_t PeakCode(double value)
{
    return FloatToHalf(float(value) * 2048.0f);
}

double PeakValue(uint16_t code)
{
    return double(HalfToFloatTable()[code]) / 2048.0;
}

void TPeakBuilder::ReserveLiveRegistry(int count)
{
    std::lock_guard lock(LiveRegistry().mutex);
    LiveRegistry().builders.reserve(size_t(count));
}

// A channel count below one is treated as one. The vectors take their size from m_channels, so the
// class must declare it before them.
TPeakBuilder::TPeakBuilder(int kind, int channels)
    : m_createdAt(ElapsedMilliseconds()), m_channels(std::max(channels, 1)), m_kind(kind),
      m_windowMax(size_t(m_channels), kStartMax), m_windowMin(size_t(m_channels), kStartMin),
      m_absolutePeak(size_t(m_channels), 0.0)
{
    for (int k = 0; k < kPeakLevelSlots; ++k) {
        TLevel& level = m_levels[k];
        level.samplesPerPeak = kLevelShapes[k].samplesPerPeak;
        // Rounding down to whole rows keeps a row from straddling two buffers: with 12-byte rows,
        // 131072 becomes 131064.
        level.capacity = uint32_t(kLevelShapes[k].capacity / RowSize() * RowSize());
        // A row wider than the table's capacity still needs room for one.
        if (level.samplesPerPeak && level.capacity == 0)
            level.capacity = uint32_t(RowSize());
        level.pending.resize(size_t(m_channels) * 2);
        for (int c = 0; c < m_channels; ++c) {
            level.pending[size_t(c) * 2] = kPendingMax;
            level.pending[size_t(c) * 2 + 1] = kPendingMin;
        }
    }
}

// Waits for a GetLivePeaks call in progress, which holds the same mutex. Once the entry is erased,
// no reader can reach the members that are destroyed next.
TPeakBuilder::~TPeakBuilder()
{
    TLiveRegistry& registry = LiveRegistry();
    std::lock_guard lock(registry.mutex);
    std::erase(registry.builders, this);
}

// The first file that is not null registers the builder; later calls add no second entry.
void TPeakBuilder::SetAudioFile(std::shared_ptr<TAudioFile> file)
{
    m_audioFile = std::move(file);
    if (m_audioFile) {
        TLiveRegistry& registry = LiveRegistry();
        std::lock_guard lock(registry.mutex);
        if (std::find(registry.builders.begin(), registry.builders.end(), this) == registry.builders.end())
            registry.builders.push_back(this);
    }
}

void TPeakBuilder::SetOutputFile(TFile* file)
{
    std::lock_guard lock(m_mutex);
    m_outputFile = file;
}

// In WriteOut this mode takes precedence over an output file.
void TPeakBuilder::SetMemoryMode(size_t reserve)
{
    std::lock_guard lock(m_mutex);
    m_memoryMode = true;
    m_memoryImage.reserve(reserve);
}

// Moves the image out, so a second call returns an empty one. It is complete only after Finish,
// which appends the higher levels and the absolute peaks.
std::vector<char> TPeakBuilder::TakeMemoryImage()
{
    std::lock_guard lock(m_mutex);
    return std::move(m_memoryImage);
}

void TPeakBuilder::AddSamples(const double* const* channels, int start, int count)
{
    std::lock_guard lock(m_mutex);
    int at = start;
    while (count > 0) {
        // Blocks are cut at window ends. With a window of 256 and 300 frames so far, 500 new ones
        // are taken as 212, 256 and 32. The end lies beyond m_frames, so a piece has at least one
        // sample and minmax_element something to point at.
        const int64_t windowEnd = (m_frames / kFinestSamplesPerPeak + 1) * kFinestSamplesPerPeak;
        const int piece = int(std::min<int64_t>(count, windowEnd - m_frames));
        for (int c = 0; c < m_channels; ++c) {
            const auto [low, high] = std::minmax_element(channels[c] + at, channels[c] + at + piece);
            m_windowMax[size_t(c)] = std::max(m_windowMax[size_t(c)], *high);
            m_windowMin[size_t(c)] = std::min(m_windowMin[size_t(c)], *low);
        }
        m_frames += piece;
        at += piece;
        count -= piece;
        if (m_frames == windowEnd)
            CompleteFinestRow();
    }
}

// Runs under m_mutex with m_frames already at the window's end, because MergeUpward tells from it
// which levels are full. The absolute peak comes from the samples themselves, not from the rounded
// and clipped codes.
void TPeakBuilder::CompleteFinestRow()
{
    std::vector<uint16_t> row(size_t(m_channels) * 2);
    for (size_t c = 0; c < size_t(m_channels); ++c) {
        m_absolutePeak[c] = std::max({m_absolutePeak[c], std::abs(m_windowMin[c]), std::abs(m_windowMax[c])});
        row[c * 2] = PeakCode(m_windowMax[c]);
        row[c * 2 + 1] = PeakCode(m_windowMin[c]);
        m_windowMax[c] = kStartMax;
        m_windowMin[c] = kStartMin;
    }
    AppendRow(0, row.data());
    MergeUpward(row.data());
}

void TPeakBuilder::AppendRow(int index, const uint16_t* row)
{
    TLevel& level = m_levels[index];
    if (level.buffers.empty() || level.buffers.back().used + RowSize() > level.capacity) {
        // Level 0 comes first in the output, so its full buffer can be written at once and reused.
        // Higher levels must wait until level 0 is complete, and without an output level 0 is kept
        // as well.
        if (index == 0 && HasOutput() && !level.buffers.empty())
            FlushFinestLevel();
        else
            level.buffers.push_back({std::vector<char>(level.capacity), 0});
    }
    TRowBuffer& buffer = level.buffers.back();
    for (int value = 0; value < m_channels * 2; ++value)
        qToLittleEndian(row[value], buffer.bytes.data() + buffer.used + size_t(value) * 2);
    buffer.used += RowSize();
    // Counts flushed rows too, since the trailer's offsets and row counts are derived from it.
    level.produced += RowSize();
}

void TPeakBuilder::FlushFinestLevel()
{
    TLevel& level = m_levels[0];
    // There can be several buffers here when the output was set after rows had already piled up.
    for (TRowBuffer& buffer : level.buffers)
        WriteOut(buffer.bytes.data(), buffer.used);
    // One buffer is enough from here on: it is emptied at every flush.
    level.buffers.resize(1);
    level.buffers.front().used = 0;
}

void TPeakBuilder::WriteOut(const char* data, size_t size)
{
    if (size == 0)
        return;
    if (m_memoryMode)
        m_memoryImage.insert(m_memoryImage.end(), data, data + size);
    else
        m_outputFile->Write(data, int64_t(size));
}

// Compares decoded values, because codes do not sort as integers: 0xFBFF is the larger number but
// stands for -65504.
void TPeakBuilder::MergeInto(std::vector<uint16_t>& pending, const uint16_t* row) const
{
    const THalfToFloatTable& values = HalfToFloatTable();
    for (size_t c = 0; c < size_t(m_channels); ++c) {
        if (values[row[c * 2]] > values[pending[c * 2]])
            pending[c * 2] = row[c * 2];
        if (values[row[c * 2 + 1]] < values[pending[c * 2 + 1]])
            pending[c * 2 + 1] = row[c * 2 + 1];
    }
}

void TPeakBuilder::MergeUpward(const uint16_t* row)
{
    std::vector<uint16_t> merged;
    for (int a = 1; a < kPeakLevelSlots && m_levels[a].samplesPerPeak; ++a) {
        TLevel& level = m_levels[a];
        MergeInto(level.pending, row);
        // If this span is not full, no longer one can be, so the cascade stops. At frame 2048
        // level 1 gets its first row, which is merged into level 2; level 2 adds its own only at
        // 16384.
        if (m_frames % level.samplesPerPeak != 0)
            return;
        // A copy is needed because the pending row is reset below while the next level still has
        // to read this one.
        merged = level.pending;
        AppendRow(a, merged.data());
        for (size_t c = 0; c < size_t(m_channels); ++c) {
            level.pending[c * 2] = kPendingMax;
            level.pending[c * 2 + 1] = kPendingMin;
        }
        row = merged.data();
    }
}

// The level must have a last buffer with at least one row in it. The pointer holds only until that
// buffer is refilled or released.
const uint16_t* TPeakBuilder::LastRow(int level) const
{
    const TRowBuffer& buffer = m_levels[level].buffers.back();
    return reinterpret_cast<const uint16_t*>(buffer.bytes.data() + buffer.used - RowSize());
}

bool TPeakBuilder::Finish(const QDateTime& date)
{
    std::lock_guard lock(m_mutex);
    // From here on GetLivePeaks answers -1 for this builder, whatever the outcome below.
    m_finished = true;
    if (m_outputFile && m_frames < kShortestPeakFileFrames) {
        m_tooShort = true;
        return false;
    }
    if (!HasOutput())
        return false;

    if (m_frames % kFinestSamplesPerPeak != 0) {
        // The window accumulators hold the last frames; a row of them ends level 0.
        std::vector<uint16_t> row(size_t(m_channels) * 2);
        for (size_t c = 0; c < size_t(m_channels); ++c) {
            m_absolutePeak[c] = std::max({m_absolutePeak[c], std::abs(m_windowMin[c]), std::abs(m_windowMax[c])});
            row[c * 2] = PeakCode(m_windowMax[c]);
            row[c * 2 + 1] = PeakCode(m_windowMin[c]);
        }
        AppendRow(0, row.data());
    }
    for (int a = 1; a < kPeakLevelSlots && m_levels[a].samplesPerPeak; ++a) {
        TLevel& level = m_levels[a];
        if (m_frames % level.samplesPerPeak == 0)
            continue;
        std::vector<uint16_t> last = level.pending;
        // If the level below also ended in a partial row, that row has not been merged upward yet.
        // After 2148 frames, level 1's pending row is still empty and takes the last 100 frames
        // from level 0's final row. A level below that ended exactly was merged by MergeUpward.
        if (m_frames % m_levels[a - 1].samplesPerPeak != 0 && !m_levels[a - 1].buffers.empty() &&
            m_levels[a - 1].buffers.back().used)
            MergeInto(last, LastRow(a - 1));
        AppendRow(a, last.data());
    }

    // A higher level is stored only if the frames fill at least one of its rows: 20000 frames keep
    // the spans 256, 2048 and 16384. Longer ones would hold a single partial row and are dropped.
    int stored = 1;
    while (stored < kPeakLevelSlots && m_levels[stored].samplesPerPeak && m_levels[stored].produced &&
           uint64_t(m_frames) >= m_levels[stored].samplesPerPeak)
        ++stored;
    for (int k = stored; k < kPeakLevelSlots; ++k)
        m_levels[k].buffers.clear();

    for (int k = 0; k < stored; ++k)
        for (const TRowBuffer& buffer : m_levels[k].buffers)
            WriteOut(buffer.bytes.data(), buffer.used);
    std::vector<char> peaks(size_t(m_channels) * sizeof(double));
    for (size_t c = 0; c < size_t(m_channels); ++c)
        qToLittleEndian(m_absolutePeak[c], peaks.data() + c * sizeof(double));
    WriteOut(peaks.data(), peaks.size());

    m_trailer = {};
    m_trailer.date = PeakFileDate(date);
    m_trailer.kind = uint32_t(m_kind);
    m_trailer.channels = uint32_t(m_channels);
    m_trailer.frames = uint64_t(m_frames);
    m_trailer.levelCount = uint32_t(stored);
    // Offsets count from the first row of level 0. For 20000 frames with 8-byte rows the levels
    // have 79, 10 and 2 rows, so they start at 0, 632 and 712, and the peak table at 728.
    uint64_t offset = 0;
    for (int k = 0; k < stored; ++k) {
        m_trailer.levelOffsets[size_t(k)] = offset;
        m_trailer.levelRows[size_t(k)] = m_levels[k].produced / RowSize();
        m_trailer.samplesPerPeak[size_t(k)] = m_levels[k].samplesPerPeak;
        offset += m_levels[k].produced;
    }
    m_trailer.peakTableOffset = offset;
    const TPeakFileTrailer::TBytes bytes = m_trailer.Serialize();
    m_trailer.Parse(bytes);

    // The memory image gets no trailer; in that mode its values stay in m_trailer alone.
    if (m_memoryMode)
        m_memoryImage.shrink_to_fit();
    else
        m_outputFile->Write(bytes.data(), kPeakTrailerSize);
    return true;
}

// Copies the newest rows of a running builder, oldest first, and returns their number. The result
// is -1 when no builder has this file, when it has finished, or when it has no row yet; 0 means
// that no row fitted the limits.
int GetLivePeaks(const TAudioFile* file, char* destination, int capacity, int maxRows, int* samplesPerPeak,
                 int* channels)
{
    TLiveRegistry& registry = LiveRegistry();
    std::lock_guard registryLock(registry.mutex);
    const auto found = std::find_if(registry.builders.begin(), registry.builders.end(),
                                    [file](const TPeakBuilder* builder) { return builder->m_audioFile.get() == file; });
    if (found == registry.builders.end())
        return -1;
    const TPeakBuilder& builder = **found;
    std::lock_guard builderLock(builder.m_mutex);
    if (builder.m_finished)
        return -1;
    if (channels)
        *channels = builder.m_channels;

    // Average frames per hundredth of a second since creation, with at least 1 ms to avoid
    // dividing by zero. The coarsest level that has rows and a span below this rate is chosen:
    // 48000 frames a second give 480 and stay at level 0, while a hundred times that gives 48000
    // and reaches the span of 16384.
    const int64_t elapsed = std::max<int64_t>(1, ElapsedMilliseconds() - builder.m_createdAt);
    const int64_t rate = builder.m_frames * 1000 / elapsed / 100;
    int chosen = 0;
    while (chosen + 1 < kPeakLevelSlots && !builder.m_levels[chosen + 1].buffers.empty() &&
           int64_t(builder.m_levels[chosen + 1].samplesPerPeak) < rate)
        ++chosen;
    const auto& level = builder.m_levels[chosen];
    if (level.buffers.empty())
        return -1;
    // Only the last buffer is read, so soon after a flush or a new buffer fewer rows are returned
    // than were produced.
    const auto& buffer = level.buffers.back();
    const size_t rowSize = builder.RowSize();
    const int rows = int(buffer.used / rowSize);
    // Only whole rows are copied: 100 bytes of capacity hold 12 rows of 8 bytes. Negative limits
    // count as 0.
    const int count = std::max(0, std::min({maxRows, rows, int(size_t(std::max(capacity, 0)) / rowSize)}));
    std::memcpy(destination, buffer.bytes.data() + buffer.used - size_t(count) * rowSize, size_t(count) * rowSize);
    if (samplesPerPeak)
        *samplesPerPeak = int(level.samplesPerPeak);
    return count;
}
