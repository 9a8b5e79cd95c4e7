/*
 * Runs the peak scheduler on raw 16-bit stereo files in a scratch folder and checks what ends up
 * in the audio file's first peak slot and on disk. The fixture writes the samples, opens them as
 * an audio file and derives the path of the peak file. Immediate requests are checked as soon as
 * they return; background requests return Pending, and the tests poll the slot until it reaches
 * the state they need. Reopening the same audio with an altered peak file or a changed date shows
 * when stored peaks are reused and when they are built again.
 */
#include "audio/files/objects/audio_file.h"
#include "audio/files/peaks/peak_builder.h"
#include "audio/files/peaks/peak_file_name.h"
#include "audio/files/peaks/peak_file_scheduler.h"
#include "base/files/file.h"
#include "support/environment.h"
#include "support/waiting.h"
#include "wave/document/wave.h"

#include <QFile>
#include <QtEndian>

#include <cstring>

namespace {

// Both lie far outside the ramps, which stay within 0 to 999 on the left and -699 to 0 on the
// right, so a channel's extreme can come only from the marked frame.
constexpr int16_t kLoudest = 30000;
constexpr int16_t kDeepest = -20000;

/// 16-bit stereo frames of a quiet ramp, with the loudest and deepest samples at frame `peakFrame`.
QByteArray StereoBytes(int64_t frames, int64_t peakFrame)
{
    // A frame takes 4 bytes: the left sample at offset 0 and the right one at 2. The size passes
    // through int, which limits this helper to files below 2 GiB.
    QByteArray bytes(int(frames * 4), 0);
    for (int64_t i = 0; i < frames; ++i) {
        const int16_t left = int16_t(i % 1000);
        const int16_t right = int16_t(-(i % 700));
        std::memcpy(bytes.data() + i * 4, &left, 2);
        std::memcpy(bytes.data() + i * 4 + 2, &right, 2);
    }
    if (peakFrame >= 0 && peakFrame < frames) {
        std::memcpy(bytes.data() + peakFrame * 4, &kLoudest, 2);
        std::memcpy(bytes.data() + peakFrame * 4 + 2, &kDeepest, 2);
    }
    return bytes;
}

class PeakFileScheduler : public testing::Test {
protected:
    // Opens an existing raw file for reading. Raw samples carry no header, so the caller supplies
    // the length in frames, and it has to agree with the bytes on disk.
    std::shared_ptr<TAudioFile> Open(const QString& path, int64_t frames)
    {
        auto file = MakeSharedAudioFile(new TAudioFile(&kDefaultSamplePattern));
        file->length = frames;
        file->OpenFileHandle(-1, TFileName(path), kFileRead | kFileShareDefault | kFileLocked | kFileReadCache, false);
        return file;
    }

    // Writes the samples first and then opens them, so the returned object already has its content
    // on disk but no peaks yet.
    std::shared_ptr<TAudioFile> Write(const QString& name, int64_t frames, int64_t peakFrame)
    {
        return Open(m_folder.Write(name, StereoBytes(frames, peakFrame)), frames);
    }

    // Asks the code under test for the name instead of composing it; for long.raw this is
    // long.raw.gpk beside it.
    QString PeakPath(const std::shared_ptr<TAudioFile>& file) const
    {
        return GetPeakFileName(EPeakFileKind::Waveform, file->GetFileName()).ToQString();
    }

    TScratchFolder m_folder;
};

TEST_F(PeakFileScheduler, ShortFilesGetTheirPeaksInMemoryAndLongerOnesAFile)
{
    const auto tiny = Write("tiny.raw", 255, 3);
    EXPECT_EQ(SchedulePeakFile(tiny, nullptr, 0, EPeakScheduleMode::Now), EPeakScheduleResult::Available);
    // With 255 frames not even one window of 256 is full. The request still counts as answered,
    // but the slot stays without data.
    EXPECT_FALSE(tiny->peakSlots[0].data);

    const auto shorter = Write("short.raw", 12799, 12000);
    EXPECT_EQ(SchedulePeakFile(shorter, nullptr, 0, EPeakScheduleMode::Now), EPeakScheduleResult::Available);
    EXPECT_FALSE(QFile::exists(PeakPath(shorter)));
    const TPeakFileSlot& memory = shorter->peakSlots[0];
    ASSERT_TRUE(memory.IsReady());
    ASSERT_EQ(memory.table.levels.size(), 2u);
    // 12799 frames need 50 rows, the last one a frame short, and each row counts once per channel.
    EXPECT_EQ(memory.table.levels[0].values, 2 * 50);
    // Samples are scaled by 32768, and the deepest one appears as a magnitude.
    EXPECT_EQ(memory.table.channelPeaks, (std::vector<double>{kLoudest / 32768.0, -kDeepest / 32768.0}));

    const auto longer = Write("long.raw", 12800, 12799);
    EXPECT_EQ(SchedulePeakFile(longer, nullptr, 0, EPeakScheduleMode::Now), EPeakScheduleResult::Available);
    const QByteArray bytes = m_folder.Read("long.raw.gpk");
    // 50 rows in level 0 and 7 in level 1 make 57 rows of 8 bytes, then two doubles and the
    // trailer.
    ASSERT_EQ(bytes.size(), 57 * 8 + 16 + 280);
    EXPECT_EQ(bytes.right(8), QByteArray("WAVEPEAK"));
    EXPECT_EQ(qFromLittleEndian<uint64_t>(bytes.constData() + bytes.size() - 280 + 24), 12800u);
    const TPeakFileSlot& mapped = longer->peakSlots[0];
    ASSERT_TRUE(mapped.IsReady());
    // The last frame is in the last row of both levels.
    for (const TPeakLevelEntry& level : mapped.table.levels) {
        // One channel's entry is 4 bytes, so the last stereo row starts two entries before the
        // end: for 100 values that is byte 392, which is row 49.
        const char* last = level.rows + (level.values - 2) * 4;
        EXPECT_EQ(qFromLittleEndian<uint16_t>(last), PeakCode(kLoudest / 32768.0));
        EXPECT_EQ(qFromLittleEndian<uint16_t>(last + 6), PeakCode(kDeepest / 32768.0));
    }
    EXPECT_EQ(mapped.table.channelPeaks, (std::vector<double>{kLoudest / 32768.0, -kDeepest / 32768.0}));
}

TEST_F(PeakFileScheduler, AStoredFileIsUsedWhenItBelongsAndRebuiltWhenDamaged)
{
    const QString path = m_folder.Write("take.raw", StereoBytes(20000, 100));
    {
        const auto file = Open(path, 20000);
        ASSERT_EQ(SchedulePeakFile(file, nullptr, 0, EPeakScheduleMode::Now), EPeakScheduleResult::Available);
    }
    const QByteArray good = m_folder.Read("take.raw.gpk");
    ASSERT_FALSE(good.isEmpty());

    // A named way to spoil a good peak file. The function takes the bytes by value, so the good
    // copy stays usable for the next case.
    struct TDamage {
        const char* what;
        std::function<QByteArray(QByteArray)> damage;
    };
    const TDamage damages[] = {
        {"a flipped trailer byte",
         [](QByteArray bytes) {
             // Byte 80 of the trailer is in the table of level offsets, so the checksum no longer
             // fits.
             bytes[int(bytes.size() - 200)] = char(bytes[int(bytes.size() - 200)] ^ 1);
             return bytes;
         }},
        {"a cut file", [](QByteArray bytes) { return bytes.left(bytes.size() - 5); }},
        {"another frame count",
         [](QByteArray bytes) {
             TPeakFileTrailer::TBytes trailer;
             std::memcpy(trailer.data(), bytes.constData() + bytes.size() - 280, 280);
             TPeakFileTrailer fields;
             fields.Parse(trailer);
             // 19999 frames would also need 79 rows. The layout therefore stays plausible, and
             // only the comparison with the audio file's own length can reject it.
             fields.frames = 19999;
             const auto changed = fields.Serialize();
             std::memcpy(bytes.data() + bytes.size() - 280, changed.data(), 280);
             return bytes;
         }},
        {"offsets beyond the file, with a correct checksum",
         [](QByteArray bytes) {
             TPeakFileTrailer::TBytes trailer;
             std::memcpy(trailer.data(), bytes.constData() + bytes.size() - 280, 280);
             TPeakFileTrailer fields;
             fields.Parse(trailer);
             // At 8 bytes a row this level would reach 8 GiB, far past the end of the file. Date,
             // frame count and channels all match, so the extent itself must be checked before the
             // rows are used.
             fields.levelRows[1] = 1u << 30;
             const auto changed = fields.Serialize();
             std::memcpy(bytes.data() + bytes.size() - 280, changed.data(), 280);
             return bytes;
         }},
        {"nothing but garbage", [](QByteArray bytes) { return QByteArray(bytes.size(), 'x'); }},
    };
    for (const TDamage& damage : damages) {
        m_folder.Write("take.raw.gpk", damage.damage(good));
        // A fresh audio object for each case means that an empty slot has to be filled from the
        // damaged file.
        const auto file = Open(path, 20000);
        ASSERT_EQ(SchedulePeakFile(file, nullptr, 0, EPeakScheduleMode::Now), EPeakScheduleResult::Available)
            << damage.what;
        // Audio and date are unchanged, so a rebuild gives exactly the same bytes, trailer
        // included.
        EXPECT_EQ(m_folder.Read("take.raw.gpk"), good) << damage.what;
        // 20000 frames give 79, 10 and 2 rows.
        EXPECT_EQ(file->peakSlots[0].table.levels.size(), 3u) << damage.what;
    }

    // An intact file is mapped as it is; one whose audio changed date is rebuilt with the new date.
    const QDateTime later = QDateTime::currentDateTime().addSecs(60);
    {
        const auto file = Open(path, 20000);
        ASSERT_EQ(SchedulePeakFile(file, nullptr, 0, EPeakScheduleMode::Now), EPeakScheduleResult::Available);
        ASSERT_TRUE(file->peakSlots[0].IsReady());
        file->modificationTime = QDateTime();
        ReleasePeakFileSlot(file->peakSlots[0], false);
    }
    QFile audio(path);
    // Qt can set a file time only on an open file, hence the handle for a change that writes no
    // samples.
    ASSERT_TRUE(audio.open(QIODevice::ReadWrite));
    ASSERT_TRUE(audio.setFileTime(later, QFileDevice::FileModificationTime));
    audio.close();
    const auto touched = Open(path, 20000);
    ASSERT_EQ(SchedulePeakFile(touched, nullptr, 0, EPeakScheduleMode::Now), EPeakScheduleResult::Available);
    const QByteArray rebuilt = m_folder.Read("take.raw.gpk");
    // The date is the first field of the trailer, 280 bytes before the end.
    EXPECT_EQ(qFromLittleEndian<uint64_t>(rebuilt.constData() + rebuilt.size() - 280),
              uint64_t(later.toSecsSinceEpoch()));
}

TEST_F(PeakFileScheduler, UpdatingTheDateKeepsTheFileIntact)
{
    const auto file = Write("dated.raw", 13000, 5);
    ASSERT_EQ(SchedulePeakFile(file, nullptr, 0, EPeakScheduleMode::Now), EPeakScheduleResult::Available);
    // The slot gives up the peak file before its date is rewritten on disk.
    ReleasePeakFileSlot(file->peakSlots[0], false);
    const QByteArray before = m_folder.Read("dated.raw.gpk");
    const QDateTime date = QDateTime::fromSecsSinceEpoch(1234567890);
    UpdatePeakFileDate(TFileName(PeakPath(file)), file->GetFileName(), date);
    const QByteArray after = m_folder.Read("dated.raw.gpk");
    ASSERT_EQ(after.size(), before.size());
    // Only the trailer may change; rows and channel peaks must stay byte for byte the same.
    EXPECT_EQ(after.left(after.size() - 280), before.left(before.size() - 280));
    TPeakFileTrailer::TBytes trailer;
    std::memcpy(trailer.data(), after.constData() + after.size() - 280, 280);
    // A match needs a valid checksum as well, so the update has to compute it anew along with the
    // date.
    EXPECT_TRUE(PeakTrailerMatches(trailer, 13000, 2, date));
}

TEST_F(PeakFileScheduler, ABackgroundBuildEndsOnTheMainThreadAndStopsWhenItsFileCloses)
{
    const auto file = Write("background.raw", 40000, 39000);
    const TRef<TWave> wave = TWave::CreateFromAudioFile(file, file->GetFileName(), nullptr, false, nullptr);
    ASSERT_EQ(SchedulePeakFile(file, nullptr, 0, EPeakScheduleMode::Background, nullptr, wave.get()),
              EPeakScheduleResult::Pending);
    EXPECT_EQ(SchedulePeakFile(file, nullptr, 0, EPeakScheduleMode::Background, nullptr, wave.get()),
              EPeakScheduleResult::Pending)
        << "a second request queues nothing";
    // The request returned before the peaks existed, so the slot is polled; once it is ready, no
    // build may be left pending.
    ASSERT_TRUE(WaitUntil([&] { return file->peakSlots[0].IsReady(); }));
    EXPECT_FALSE(IsPeakFileBuildPending());
    EXPECT_EQ(file->peakSlots[0].table.channelPeaks[0], kLoudest / 32768.0);

    // A file of silence long enough that the build is still running when the file is closed.
    const QString longPath = m_folder.Path("long.raw");
    {
        QFile sparse(longPath);
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
        // Resizing sets the length without writing samples, and the new range reads as zeros. 400
        // MiB at 4 bytes a frame are 104857600 frames.
        ASSERT_TRUE(sparse.resize(int64_t(400) << 20));
    }
    const auto big = Open(longPath, (int64_t(400) << 20) / 4);
    const TRef<TWave> bigWave = TWave::CreateFromAudioFile(big, big->GetFileName(), nullptr, false, nullptr);
    ASSERT_EQ(SchedulePeakFile(big, nullptr, 0, EPeakScheduleMode::Background, nullptr, bigWave.get()),
              EPeakScheduleResult::Pending);
    // Waiting for Building makes sure that the close below meets a build in progress and not one
    // that is still queued.
    ASSERT_TRUE(WaitUntil([&] { return big->peakSlots[0].State() == EPeakSlotState::Building; }));
    ClosePeakFileSlots(*big, false);
    // Checked without waiting: when the close returns, the build must already have let go of the
    // slot.
    EXPECT_EQ(big->peakSlots[0].State(), EPeakSlotState::Idle);
    EXPECT_FALSE(big->peakSlots[0].data);
    EXPECT_FALSE(QFile::exists(longPath + ".gpk")) << "a stopped build leaves no peak file";
    EXPECT_FALSE(IsPeakFileBuildPending());

    // After the failure only a forced request builds again.
    EXPECT_EQ(SchedulePeakFile(big, nullptr, 0, EPeakScheduleMode::Background, nullptr, bigWave.get()),
              EPeakScheduleResult::Unavailable);
    ASSERT_EQ(SchedulePeakFile(big, nullptr, 0, EPeakScheduleMode::Background, nullptr, bigWave.get(), false, true),
              EPeakScheduleResult::Pending);
    // Stopping the thread at quit ends the running build too, without waiting for its end.
    ASSERT_TRUE(WaitUntil([&] { return big->peakSlots[0].State() == EPeakSlotState::Building; }));
    StopPeakFileBuildThread();
    EXPECT_FALSE(IsPeakFileBuildPending());
    // Unlike after closing the slots, the slot may return to Idle a little later here, so its
    // state is polled.
    ASSERT_TRUE(WaitUntil([&] { return big->peakSlots[0].State() == EPeakSlotState::Idle; }));
    EXPECT_FALSE(big->peakBuildAllowed);
    EXPECT_FALSE(QFile::exists(longPath + ".gpk"));
    ClosePeakFileSlots(*big, true);
}

} // namespace
