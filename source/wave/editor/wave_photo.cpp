#include "wave/editor/wave_photo.h"

#include "audio/files/buffers/multi_file_buffer.h"
#include "audio/files/objects/audio_file.h"
#include "audio/files/peaks/half_float.h"
#include "audio/files/peaks/peak_file_scheduler.h"
#include "audio/files/peaks/peak_file_slot.h"
#include "audio/files/segments/channel_reading.h"
#include "wave/document/wave.h"

#include <memory>

#include <QGuiApplication>
#include <QScreen>
#include <QtEndian>

#include <algorithm>
#include <cmath>

TPeakColumn MakePeakColumn(float max, float min)
{
    return TPeakColumn(FloatToHalf(max)) | (TPeakColumn(FloatToHalf(min)) << 16);
}

TPeakPair ReadPeakColumn(TPeakColumn column)
{
    const THalfToFloatTable& table = HalfToFloatTable();
    return {table[column & 0xffff], table[column >> 16]};
}

namespace {

constexpr float kHalfLimit = 65504.0f;
// Samples read in one pass of the column loop.
constexpr int64_t kReadBlock = 16384;

int TotalScreenWidth()
{
    int width = 0;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        for (const QScreen* screen : QGuiApplication::screens())
            width += int(std::ceil(screen->geometry().width() * screen->devicePixelRatio()));
    return width;
}

// Number of columns of a range at a zoom.
int64_t ColumnsOf(int64_t first, int64_t last, const TWaveZoom& zoom)
{
    if (zoom.wholeSamplesPerPixel > 0)
        return (last - first) / zoom.wholeSamplesPerPixel + 1;
    return (last - first) * zoom.pixelsPerSample + 2 * int64_t(zoom.pixelsPerSample) - 1;
}

int64_t ColumnOf(int64_t sample, int64_t first, const TWaveZoom& zoom)
{
    if (zoom.wholeSamplesPerPixel > 0)
        return (sample - first) / zoom.wholeSamplesPerPixel;
    return (sample - first) * zoom.pixelsPerSample;
}

// Reads the samples of a column range of every channel and turns them into column values.
class TColumnReader {
public:
    TColumnReader(const TWave& wave, int channels, bool midSide)
        : m_lists(wave.Content().segmentLists), m_midSide(midSide), m_buffer(channels),
          m_samples(size_t(channels), std::vector<float>(size_t(kReadBlock)))
    {
        m_reader.buffer = &m_buffer;
        m_reader.channelMask = channels >= 64 ? ~uint64_t(0) : (uint64_t(1) << channels) - 1;
        const int64_t length = m_lists.isEmpty() || !m_lists[0] ? 0 : m_lists[0]->GetLength();
        MakeReadIterators(m_reader.iterators, m_lists, &m_buffer, channels, 0x10000, 0,
                          std::max<int64_t>(0, length - 1));
        for (auto& column : m_samples)
            m_pointers.push_back(column.data());
    }

    // Samples [from, from + count) into the sample buffers; count ≤ kReadBlock.
    void Read(int64_t from, int64_t count)
    {
        for (auto& column : m_samples)
            std::fill_n(column.begin(), count, 0.0f);
        ReadChannelsFloat(m_reader, m_lists, m_pointers.data(), 0, from, count, true, 0, 0,
                          m_midSide ? EStereoTransform::MidSide : EStereoTransform::None, false);
    }

    const float* Samples(int channel) const { return m_samples[size_t(channel)].data(); }
    const TChannelSegmentLists& Lists() const { return m_lists; }
    bool MidSide() const { return m_midSide; }

private:
    const TChannelSegmentLists& m_lists;
    bool m_midSide;
    TAudioFileReadBuffer m_buffer;
    TChannelReadContext m_reader;
    std::vector<std::vector<float>> m_samples;
    std::vector<float*> m_pointers;
};

// Stores the extremes of a column of every channel and starts them again.
void StoreColumn(TWavePhoto& photo, int64_t column, std::vector<float>& maxima, std::vector<float>& minima)
{
    for (size_t c = 0; c < maxima.size(); ++c) {
        photo.columns[c][size_t(column)] = MakePeakColumn(std::clamp(maxima[c] * 2048, -kHalfLimit, kHalfLimit),
                                                          std::clamp(minima[c] * 2048, -kHalfLimit, kHalfLimit));
        maxima[c] = -std::numeric_limits<float>::max();
        minima[c] = std::numeric_limits<float>::max();
    }
}

// Columns this wide may take the peaks of the windows that hold their ends, which reach less than 256 frames beyond.
constexpr int64_t kRoundedPeakColumn = 16 * kFinestSamplesPerPeak;

// Folds the stored peaks of the file frames [from, to) of one file channel into the extremes, taking at each point the
// coarsest row that starts there and ends inside. False when the file has no peaks ready, or when an end lies inside
// a window of 256 frames and the span is too narrow to round it.
bool FoldPeaksOfFile(const TAudioFile& file, int fileChannel, int64_t from, int64_t to, float& high, float& low)
{
    const TPeakFileSlot& slot = file.peakSlots[0];
    if (!slot.IsReady() || to - from < kFinestSamplesPerPeak)
        return false;
    const TPeakLevelTable& table = slot.table;
    const int64_t channels = int64_t(table.channelPeaks.size());
    if (table.levels.empty() || channels <= 0 || fileChannel >= channels)
        return false;
    const int64_t fileEnd = file.GetLength();
    const bool rounded = to - from >= kRoundedPeakColumn;
    if (!rounded && (from % kFinestSamplesPerPeak != 0 || (to % kFinestSamplesPerPeak != 0 && to < fileEnd)))
        return false;
    const THalfToFloatTable& values = HalfToFloatTable();
    int64_t at = from - from % kFinestSamplesPerPeak;
    while (at < to) {
        const TPeakLevelEntry* chosen = &table.levels.front();
        for (const TPeakLevelEntry& level : table.levels) {
            const int64_t spp = level.samplesPerPeak;
            if (spp > 0 && at % spp == 0 && (at + spp <= to || (to >= fileEnd && at + spp >= fileEnd)))
                chosen = &level;
        }
        const int64_t row = at / chosen->samplesPerPeak;
        if (row >= chosen->values / channels)
            break;
        const char* entry = chosen->rows + (row * channels + fileChannel) * 4;
        high = std::max(high, values[qFromLittleEndian<uint16_t>(entry)] / 2048);
        low = std::min(low, values[qFromLittleEndian<uint16_t>(entry + 2)] / 2048);
        at += chosen->samplesPerPeak;
    }
    return true;
}

// The extremes of the frames [from, to) of every channel from the peak files of their segments, without reading a
// sample; false when some part has no peaks, and the samples are to be read instead.
bool PeakColumn(const TChannelSegmentLists& lists, int channels, int64_t from, int64_t to, std::vector<float>& maxima,
                std::vector<float>& minima)
{
    for (int c = 0; c < channels; ++c) {
        const TAudioSegmentList* list = c < lists.size() ? lists[c].get() : nullptr;
        if (!list)
            return false;
        float high = maxima[size_t(c)], low = minima[size_t(c)];
        int64_t at = from;
        for (const TAbstractAudioFileSegment* segment = list->SegmentAt(from); segment && at < to;
             segment = segment->next) {
            const int64_t end = std::min(to, segment->End());
            if (end <= at)
                continue;
            if (!segment->file) {
                high = std::max(high, 0.0f);
                low = std::min(low, 0.0f);
            } else {
                const auto* file = dynamic_cast<const TAudioFile*>(segment->file.get());
                const int64_t offset = segment->offset + (at - segment->start);
                if (!file || !FoldPeaksOfFile(*file, segment->GetChannel(), offset, offset + (end - at), high, low))
                    return false;
            }
            at = end;
        }
        if (at < to)
            return false;
        maxima[size_t(c)] = high;
        minima[size_t(c)] = low;
    }
    return true;
}

// Asks for the peaks of every file of the wave, which are then built in the background; readers use them once ready.
void RequestPeaks(const TWave& wave)
{
    for (const std::shared_ptr<TAudioFile>& file : wave.GetSourceFiles()) {
        if (!file || file->peakSlots[0].State() != EPeakSlotState::Idle || file->peakSlots[0].data ||
            !file->peakBuildAllowed)
            continue;
        try {
            SchedulePeakFile(file, nullptr, 0, EPeakScheduleMode::Background, nullptr, const_cast<TWave*>(&wave));
        } catch (int) {
            // Already reported: the wave is drawn from its samples.
        }
    }
}

// Computes the columns [from, to) of the photo, whose first column starts at `firstSample`.
void ComputeColumns(TWavePhoto& photo, TColumnReader& reader, int64_t audioEnd, const TWaveZoom& zoom,
                    int64_t firstSample, int64_t from, int64_t to)
{
    const int channels = photo.channelCount;
    photo.computedColumns += to - from;
    if (zoom.wholeSamplesPerPixel > 0) {
        const int64_t spp = zoom.wholeSamplesPerPixel;
        std::vector<float> maxima(static_cast<size_t>(channels)), minima(static_cast<size_t>(channels));
        int64_t column = from;
        while (column < to) {
            const int64_t sample = firstSample + column * spp;
            if (sample >= audioEnd) {
                for (int c = 0; c < channels; ++c)
                    std::fill(photo.columns[size_t(c)].begin() + column, photo.columns[size_t(c)].begin() + to, 0);
                return;
            }
            // Columns as wide as a peak window or wider come from the peak files where they are ready.
            // TODO(audio): mid and side from the "mpk" peaks.
            // TODO(wave): the rows built so far (GetLivePeaks) while a peak file is being built or written.
            if (spp >= kFinestSamplesPerPeak && !reader.MidSide()) {
                for (int c = 0; c < channels; ++c) {
                    maxima[size_t(c)] = -std::numeric_limits<float>::max();
                    minima[size_t(c)] = std::numeric_limits<float>::max();
                }
                if (PeakColumn(reader.Lists(), channels, sample, std::min(audioEnd, sample + spp), maxima, minima)) {
                    StoreColumn(photo, column, maxima, minima);
                    ++column;
                    continue;
                }
            }
            // A block of whole columns, or the part of one long column.
            const int64_t columnsInBlock = std::max<int64_t>(1, std::min(to - column, kReadBlock / spp));
            const int64_t blockEnd = std::min(audioEnd, sample + columnsInBlock * spp);
            for (int c = 0; c < channels; ++c) {
                maxima[size_t(c)] = -std::numeric_limits<float>::max();
                minima[size_t(c)] = std::numeric_limits<float>::max();
            }
            int64_t at = sample;
            int64_t currentColumn = column;
            int64_t columnEnd = std::min(audioEnd, sample + spp);
            while (at < blockEnd) {
                const int64_t count = std::min(kReadBlock, blockEnd - at);
                reader.Read(at, count);
                // Column by column and channel by channel, so that the inner loop is a plain run over floats.
                for (int64_t i = 0; i < count;) {
                    if (at >= columnEnd) {
                        StoreColumn(photo, currentColumn, maxima, minima);
                        ++currentColumn;
                        columnEnd = std::min(audioEnd, columnEnd + spp);
                    }
                    const int64_t run = std::min(count - i, columnEnd - at);
                    for (int c = 0; c < channels; ++c) {
                        const float* values = reader.Samples(c) + i;
                        float high = maxima[size_t(c)], low = minima[size_t(c)];
                        for (int64_t j = 0; j < run; ++j) {
                            high = std::max(high, values[j]);
                            low = std::min(low, values[j]);
                        }
                        maxima[size_t(c)] = high;
                        minima[size_t(c)] = low;
                    }
                    i += run;
                    at += run;
                }
            }
            StoreColumn(photo, currentColumn, maxima, minima);
            column = currentColumn + 1;
        }
        return;
    }
    // Zoomed in: each sample fills pixelsPerSample columns with (value, 0).
    const int pps = zoom.pixelsPerSample;
    const int64_t firstOfRange = firstSample + from / pps;
    const int64_t lastOfRange = firstSample + (to - 1) / pps;
    for (int64_t sample = firstOfRange; sample <= lastOfRange; sample += kReadBlock) {
        const int64_t count = std::min(kReadBlock, lastOfRange - sample + 1);
        const int64_t readable = std::clamp<int64_t>(audioEnd - sample, 0, count);
        if (readable > 0)
            reader.Read(sample, readable);
        for (int64_t i = 0; i < count; ++i) {
            const int64_t base = (sample + i - firstSample) * pps;
            for (int c = 0; c < channels; ++c) {
                const float v = i < readable ? std::clamp(reader.Samples(c)[i] * 2048, -kHalfLimit, kHalfLimit) : 0;
                const TPeakColumn value = i < readable ? MakePeakColumn(v, 0) : 0;
                for (int64_t k = std::max(base, from); k < std::min(base + pps, to); ++k)
                    photo.columns[size_t(c)][size_t(k)] = value;
            }
        }
    }
}

} // namespace

namespace {

// The last photo of each kind that a view gave up, whose buffers the next build of that kind reuses.
std::unique_ptr<TWavePhoto> gPreviousPhotos[2];

TWavePhoto& PreviousPhoto(int kind)
{
    std::unique_ptr<TWavePhoto>& photo = gPreviousPhotos[kind ? 1 : 0];
    if (!photo)
        photo = std::make_unique<TWavePhoto>(0);
    return *photo;
}

} // namespace

TAutoSetting_WavePhoto::TAutoSetting_WavePhoto()
    : TAutoSetting(
          200, "WavePhoto",
          [] {
              PreviousPhoto(0);
              PreviousPhoto(1);
          },
          [] {
              gPreviousPhotos[0].reset();
              gPreviousPhotos[1].reset();
          })
{
}

TAutoSetting_WavePhoto gWavePhotoSetting;

TWavePhoto::TWavePhoto(int capacity)
{
    if (capacity >= 0) {
        columnCapacity = capacity;
    } else if (const int screens = TotalScreenWidth(); screens > 0) {
        columnCapacity = screens + 32;
        followsScreens = true;
    }
}

TWavePhoto::~TWavePhoto() = default;

void TWavePhoto::SetChannelCount(int count)
{
    if (count > int(columns.size()))
        columns.clear();
    columns.resize(size_t(std::max(0, count)));
    for (auto& buffer : columns)
        buffer.resize(size_t(std::max(0, columnCapacity)), 0);
}

int buildWavePhoto(TWavePhoto& photo, const TWave& wave, int channelsAndKind, const TWaveZoom& zoom, int64_t first,
                   int64_t last, TPhotoColumns& out, int& capacity)
{
    const int channels = std::min(channelsAndKind & 0xffff, wave.GetChannelCount());
    const int8_t kind = (channelsAndKind & 0x10000) && channels >= 2 ? 1 : 0;
    out.clear();
    capacity = 0;
    if (zoom.wholeSamplesPerPixel <= 0 && zoom.pixelsPerSample <= 0)
        return photo.state;
    if (zoom.wholeSamplesPerPixel > 0)
        first -= first % zoom.wholeSamplesPerPixel;
    last = std::max(first, last);
    if (channels != photo.channelCount || kind != photo.kind) {
        photo.ResetRange();
        photo.channelCount = int16_t(channels);
        photo.kind = kind;
    }
    if (zoom.samplesPerPixel != photo.samplesPerPixel)
        photo.ResetRange();

    const int64_t needed = ColumnsOf(first, last, zoom);
    if (photo.columnCapacity < needed)
        photo.columnCapacity = int(needed);
    photo.SetChannelCount(channels);

    const bool hit = photo.lastSample >= photo.firstSample && first >= photo.firstSample && last <= photo.lastSample &&
                     photo.state != kPhotoBuildingPeaks;
    photo.computedColumns = 0;
    if (!hit) {
        // The old columns move to the process-wide previous photo of the kind, whose buffers this photo reuses;
        // what the old range and the new one share is copied back, and only the rest is computed.
        const int64_t oldFirst = photo.firstSample, oldLast = photo.lastSample;
        const TWavePhoto* previous = nullptr;
        if (oldLast >= oldFirst) {
            TWavePhoto& keeper = PreviousPhoto(kind);
            std::swap(keeper.columns, photo.columns);
            keeper.firstSample = oldFirst;
            keeper.lastSample = oldLast;
            keeper.samplesPerPixel = photo.samplesPerPixel;
            keeper.columnsFilled = photo.columnsFilled;
            keeper.channelCount = int16_t(channels);
            keeper.kind = kind;
            photo.SetChannelCount(channels);
            previous = &keeper;
        }
        photo.state = kPhotoReady;
        if (zoom.wholeSamplesPerPixel >= kFinestSamplesPerPeak)
            RequestPeaks(wave);
        const int64_t audioEnd = wave.GetLength();
        try {
            std::optional<TColumnReader> reader;
            auto compute = [&](int64_t from, int64_t to) {
                if (from >= to)
                    return;
                if (!reader)
                    reader.emplace(wave, kind ? 2 : channels, kind == 1);
                ComputeColumns(photo, *reader, audioEnd, zoom, first, from, to);
            };
            int64_t shareFrom = 0, shareTo = 0;
            if (previous && oldLast >= first && oldFirst <= last) {
                // Columns of the old photo that fall at whole column positions of the new one.
                const int64_t offset = ColumnOf(oldFirst, first, zoom);
                shareFrom = std::max<int64_t>(0, offset);
                shareTo = std::min(needed, offset + ColumnsOf(oldFirst, oldLast, zoom));
                if (zoom.pixelsPerSample > 0)
                    shareTo = std::min(shareTo, offset + (oldLast - oldFirst + 1) * zoom.pixelsPerSample);
                for (int c = 0; c < channels && shareTo > shareFrom; ++c)
                    std::copy(previous->columns[size_t(c)].begin() + (shareFrom - offset),
                              previous->columns[size_t(c)].begin() + (shareTo - offset),
                              photo.columns[size_t(c)].begin() + shareFrom);
            }
            if (shareTo > shareFrom) {
                compute(0, shareFrom);
                compute(shareTo, needed);
            } else {
                compute(0, needed);
            }
        } catch (...) {
            photo.state = kPhotoFailed;
        }
        photo.firstSample = first;
        photo.lastSample = last;
        photo.columnsFilled = int(needed);
        photo.samplesPerPixel = zoom.samplesPerPixel;
    }
    const int64_t at = ColumnOf(first, photo.firstSample, zoom);
    capacity = int(photo.columnsFilled - at);
    for (int c = 0; c < channels; ++c)
        out.append(photo.columns[size_t(c)].data() + at);
    return photo.state;
}
