/*
 * Renders tones through the output task and judges the results by what other programs decode from
 * them. A test fills a request with format, input pattern and name, constructs a task from it,
 * writes the tones in blocks and closes the task; the file is then decoded with ffmpeg and
 * compared by sample, frame count or pitch. Later tests make writes fail, cancel a task or drop it
 * unclosed, and check that existing targets keep their content and that no extra files stay in the
 * folder. They rely on the task's destructor having run before the folder is inspected.
 */
#include "audio/files/output/file_output_sub_task.h"
#include "audio/files/output/file_output_task.h"
#include "audio/files/registry/fio_plugin.h"
#include "audio/files/registry/fio_registry.h"
#include "audio/files/settings/format_selection.h"
#include "base/files/file.h"
#include "support/environment.h"
#include "support/file_faults.h"
#include "support/tools.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

constexpr int kRate = 44100;

/// A tone for each channel, a little lower and of another pitch in each following channel.
std::vector<std::vector<double>> Tones(int channels, int frames, int rate = kRate)
{
    std::vector<std::vector<double>> tones(static_cast<size_t>(channels),
                                           std::vector<double>(static_cast<size_t>(frames)));
    // Levels fall by 0.05 a channel, from 0.5 to 0.25 in the sixth. Two channels added at full
    // level reach at most 0.95, so a mono mix does not clip.
    for (int c = 0; c < channels; ++c) {
        for (int i = 0; i < frames; ++i)
            tones[size_t(c)][size_t(i)] = (0.5 - 0.05 * c) * std::sin(2 * M_PI * (440 + 110 * c) * i / rate);
    }
    return tones;
}

// The input is 64-bit float, so the tones reach the task unrounded and any error measured later
// arises behind this point.
TSamplePattern FloatInput(int channels, int rate = kRate)
{
    TSamplePattern pattern;
    pattern.sampleFormat = TSampleFormat(kFormatFloat64);
    pattern.channels = TChannelConfig::OfCount(channels);
    pattern.sampleRate = rate;
    return pattern;
}

/// Writes the tones in blocks of an uneven length and closes the task.
bool WriteAll(TFileOutputTask& task, const std::vector<std::vector<double>>& tones, int block = 3000)
{
    const int frames = int(tones.front().size());
    // The last block is shortened to what is left: 20000 frames make six blocks of 3000 and one of
    // 2000.
    for (int done = 0; done < frames; done += block) {
        std::vector<const double*> channels;
        for (const std::vector<double>& tone : tones)
            channels.push_back(tone.data() + done);
        // After a failed write the task is not closed here; cleaning up is then left to its
        // destructor.
        if (!task.Write(channels.data(), std::min(block, frames - done)))
            return false;
    }
    return task.Close(true);
}

/// The samples of a file as ffmpeg decodes them, interleaved.
struct TDecoded {
    int channels = 0;
    int rate = 0;
    std::vector<double> samples;

    // The frame is widened before the multiplication, so the index is computed in size_t and not
    // in int.
    double At(int frame, int channel) const { return samples[size_t(frame) * channels + channel]; }
    // A result without channels, as a failed probe gives, counts as zero frames and avoids a
    // division by zero.
    int Frames() const { return channels ? int(samples.size()) / channels : 0; }
};

// Asks ffprobe for the rate and the channel count, then lets ffmpeg decode everything to raw
// 64-bit floats. If the probe fails, the result has zero channels, which the callers' checks of
// the channel count turn into a test failure.
TDecoded Decode(QString path)
{
    TDecoded decoded;
    // ffmpeg does not read Ensoniq Paris files; sndfile turns them into WAV files first, removed again below.
    std::unique_ptr<TScratchFolder> converted;
    if (path.endsWith(".paf")) {
        // The folder is owned outside this block because ffmpeg still reads the converted file
        // further down.
        converted = std::make_unique<TScratchFolder>();
        const QString wave = converted->Path("coded.wav");
        const TToolResult run = RunTool("sndfile-convert", {"-pcm24", path, wave});
        EXPECT_EQ(run.exitCode, 0) << run.errors.constData();
        path = wave;
    }
    const TToolResult probe = RunTool("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                                  "stream=channels,sample_rate", "-of", "csv=p=0", path});
    const QList<QByteArray> fields = probe.output.trimmed().split(',');
    if (probe.exitCode != 0 || fields.size() < 2)
        return decoded;
    // ffprobe prints fields in its own order and not in the order requested, so the rate comes
    // first, as in "44100,2".
    decoded.rate = fields[0].toInt();
    decoded.channels = fields[1].toInt();
    const TToolResult run = RunTool("ffmpeg", {"-v", "error", "-i", path, "-f", "f64le", "-"});
    EXPECT_EQ(run.exitCode, 0) << run.errors.constData();
    // The division drops an incomplete last value, and the copy takes only the whole ones.
    decoded.samples.resize(size_t(run.output.size()) / sizeof(double));
    std::memcpy(decoded.samples.data(), run.output.constData(), decoded.samples.size() * sizeof(double));
    return decoded;
}

/// Upward swings of a channel, per second of a tone that lasts `seconds`; a codec's padding does not count then.
double Frequency(const TDecoded& decoded, int channel, double seconds = 0)
{
    // A swing counts only when the signal climbs above 0.05 after having been below -0.05. Noise
    // around zero, such as a codec leaves in silence, therefore adds nothing.
    int swings = 0;
    bool low = false;
    for (int i = 0; i < decoded.Frames(); ++i) {
        const double value = decoded.At(i, channel);
        if (value < -0.05)
            low = true;
        else if (low && value > 0.05) {
            low = false;
            ++swings;
        }
    }
    if (seconds > 0)
        return swings / seconds;
    return decoded.Frames() ? swings * double(decoded.rate) / decoded.Frames() : 0;
}

// Zero bits let the depth follow the input. Negative bits ask for floating point, so -32 is a
// 32-bit float. Resolve comes last because it has to see the fields set before it.
TAudioFileFormatConfig FormatOf(EFileType type, int bits = 0)
{
    TAudioFileFormatConfig format;
    format.Reset(type);
    format.bits = bits;
    format.followBits = bits == 0;
    format.Resolve();
    return format;
}

class FileOutputTask : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The plugin list is shared by the whole process, so it is filled only if nothing has done
        // so yet.
        if (GetFioPlugins().empty())
            InitFioPlugins();
    }

    /// The names in the folder, hidden ones too.
    QStringList Files() const
    {
        // Hidden files are included so that a leftover temporary file cannot escape the checks.
        // Sorting by name lets the result be compared with a fixed list.
        return QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    TScratchFolder folder;
};

TEST_F(FileOutputTask, PcmFilesHoldTheSamplesToTheirResolution)
{
    const auto tones = Tones(2, 20000);
    struct TRow {
        EFileType type;
        int bits;
        const char* extension;
    };
    const TRow rows[] = {{EFileType::Wav, 8, "wav"},   {EFileType::Wav, 16, "wav"},  {EFileType::Wav, 24, "wav"},
                         {EFileType::Wav, 32, "wav"},  {EFileType::Wav, -32, "wav"}, {EFileType::Wav, -64, "wav"},
                         {EFileType::Aiff, 16, "aif"}, {EFileType::Au, 24, "au"}};
    for (const TRow& row : rows) {
        TFileOutputRequest request;
        request.format = FormatOf(row.type, row.bits);
        request.input = FloatInput(2);
        request.name = TFileName(folder.Path(QStringLiteral("pcm.") + row.extension));
        TFileOutputTask task(request);
        ASSERT_TRUE(WriteAll(task, tones)) << row.bits;
        const TDecoded decoded = Decode(request.name.ToQString());
        ASSERT_EQ(decoded.channels, 2) << row.bits;
        ASSERT_EQ(decoded.Frames(), 20000) << row.bits;
        const int bits = std::abs(row.bits);
        // One step of an integer format with full scale at 1: 2^(1 - 16) = 1/32768 for 16 bits,
        // 1/128 for 8 bits. Floats only get the rounding error of 32 bits.
        const double tolerance = row.bits < 0 ? 1e-7 : std::ldexp(1.0, 1 - bits);
        double worst = 0;
        for (int i = 0; i < 20000; ++i) {
            for (int c = 0; c < 2; ++c)
                worst = std::max(worst, std::abs(decoded.At(i, c) - tones[size_t(c)][size_t(i)]));
        }
        EXPECT_LE(worst, tolerance) << int(row.type) << ' ' << row.bits;
    }
    // Each task was local to its pass through the loop, so the count must be back at zero.
    EXPECT_EQ(TFileOutputTask::GetTaskCount(), 0);
}

TEST_F(FileOutputTask, EveryModuleThatEncodesWritesAFileThatOthersDecode)
{
    const auto tones = Tones(2, kRate);
    int encoded = 0;
    for (const FIO_TPluginInfo* module : GetFioPlugins()) {
        if (!module->Encode || !module->InitEncoding || !(module->flags & kFioCanWrite))
            continue;
        // Telephony codecs write mono blocks that only a WAV header or our own reader can name, and a text dump is
        // read by no other program.
        if (module->typeId == EFileType::MsAdpcm || module->typeId == EFileType::DialogicVox ||
            module->typeId == EFileType::Text)
            continue;
        // Counted so that the test cannot pass by skipping every module; the check after the loop
        // demands at least three.
        ++encoded;
        TFileOutputRequest request;
        request.format = FormatOf(module->typeId);
        request.input = FloatInput(2);
        request.name = TFileName(folder.Path("coded." + module->defaultExtension));
        std::unique_ptr<TFileOutputTask> task;
        // Construction already throws if the encoder cannot be set up. Catching it here puts the
        // module's name into the failure message.
        try {
            task = std::make_unique<TFileOutputTask>(request);
        } catch (const TException& exception) {
            FAIL() << module->name.toStdString() << ": " << exception.message.toStdString();
        }
        ASSERT_TRUE(WriteAll(*task, tones)) << module->name.toStdString();
        const TDecoded decoded = Decode(request.name.ToQString());
        ASSERT_EQ(decoded.channels, 2) << module->name.toStdString();
        EXPECT_EQ(decoded.rate, kRate);
        // Codecs may pad or trim: the margin is 2 * 1152 + 1024 = 3328 frames, about 75 ms at this
        // rate.
        EXPECT_NEAR(decoded.Frames(), kRate, 2 * 1152 + 1024) << module->name.toStdString();
        // The true duration of one second is passed in. Measured over the decoded length, 3328
        // frames of padding would lower 440 Hz to about 409 Hz.
        EXPECT_NEAR(Frequency(decoded, 0, 1.0), 440, 3) << module->name.toStdString();
        EXPECT_NEAR(Frequency(decoded, 1, 1.0), 550, 3) << module->name.toStdString();
        if (module->flags & kFioLossless) {
            // A lossless module keeps the samples as exactly as its bit depth allows.
            double worst = 0;
            for (int i = 0; i < decoded.Frames() && i < kRate; ++i)
                worst = std::max(worst, std::abs(decoded.At(i, 0) - tones[0][size_t(i)]));
            EXPECT_LT(worst, 1.0 / (1 << 15)) << module->name.toStdString();
        }
        // Only the finished file may be in the folder. It is removed afterwards so that the next
        // module's check starts from an empty folder.
        EXPECT_EQ(Files(), QStringList{request.name.GetFileName().ToQString()});
        QFile::remove(request.name.ToQString());
    }
    EXPECT_GE(encoded, 3);
}

TEST_F(FileOutputTask, SplitChannelsGetTheirNamesAndTheirOwnChannels)
{
    struct TRow {
        int inputs;
        EChannelChoice choice;
        QStringList names;
        std::vector<std::vector<int>> channels; ///< The input channels of each file.
    };
    // With five inputs, MultiStereo writes two pairs and the fifth channel goes into no file.
    const TRow rows[] = {
        {2, EChannelChoice::DualMono, {"split-L.wav", "split-R.wav"}, {{0}, {1}}},
        {5, EChannelChoice::MultiStereo, {"split1.wav", "split2.wav"}, {{0, 1}, {2, 3}}},
        {6,
         EChannelChoice::MultiMono,
         {"split-L.wav", "split-R.wav", "split-C.wav", "split-Lfe.wav", "split-Ls.wav", "split-Rs.wav"},
         {{0}, {1}, {2}, {3}, {4}, {5}}},
    };
    for (const TRow& row : rows) {
        const auto tones = Tones(row.inputs, 8000);
        TFileOutputRequest request;
        request.format = FormatOf(EFileType::Wav, -32);
        request.format.channelChoice = row.choice;
        request.format.followChannels = false;
        request.input = FloatInput(row.inputs);
        request.name = TFileName(folder.Path("split.wav"));
        // The task fills this list through the pointer in the request, so the list is declared
        // before the task and outlives it.
        QVector<TFileName> names;
        request.nameList = &names;
        TFileOutputTask task(request);
        // The number of files is fixed at construction, before any sample has been written.
        ASSERT_EQ(task.FileCount(), row.names.size());
        ASSERT_TRUE(WriteAll(task, tones));
        ASSERT_EQ(names.size(), row.names.size());
        for (int f = 0; f < row.names.size(); ++f) {
            EXPECT_EQ(names[f].GetFileName().ToQString(), row.names[f]);
            const TDecoded decoded = Decode(folder.Path(row.names[f]));
            ASSERT_EQ(decoded.channels, int(row.channels[size_t(f)].size())) << row.names[f].toStdString();
            for (int c = 0; c < decoded.channels; ++c) {
                const std::vector<double>& tone = tones[size_t(row.channels[size_t(f)][size_t(c)])];
                // Each channel has its own pitch and level, so one frame well inside the tone is
                // enough to notice a swapped channel. The margin is the rounding of 32-bit floats.
                EXPECT_NEAR(decoded.At(1234, c), tone[1234], 1e-7) << row.names[f].toStdString();
            }
        }
        for (const QString& name : Files())
            QFile::remove(folder.Path(name));
    }
}

// Two separate paths derive the names, the format selection beforehand and the task itself. They
// must agree for the same format, base name and channel count; four channels in stereo pairs give
// two files.
TEST_F(FileOutputTask, TheNamesListedBeforeARenderingAreThoseThatItWrites)
{
    TAudioFileFormatSelection selection;
    selection.single = FormatOf(EFileType::Wav, 16);
    selection.single.channelChoice = EChannelChoice::MultiStereo;
    selection.single.followChannels = false;
    const TFileName base(folder.Path("take.wav"));
    QVector<TFileName> listed;
    ASSERT_TRUE(selection.CollectSplitOutputFileNames(base, listed, TChannelConfig::OfCount(4), -1));

    TFileOutputRequest request;
    request.format = selection.single;
    request.input = FloatInput(4);
    request.name = base;
    QVector<TFileName> written;
    request.nameList = &written;
    // Constructing the task is enough to fill the list; nothing is written in this test.
    TFileOutputTask task(request);
    EXPECT_EQ(listed, written);
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[1].GetFileName().ToQString(), "take2.wav");
}

TEST_F(FileOutputTask, MonoChoicesFoldStereoAsNamed)
{
    const auto tones = Tones(2, 4000);
    struct TRow {
        EChannelChoice choice;
        double left;
        double right;
    };
    // Each row gives the weights of the left and right input. The -3 dB factor is 1/sqrt(2)
    // rounded to a 32-bit float; the double value differs by about 1e-8, far more than the 1e-12
    // allowed below.
    const TRow rows[] = {{EChannelChoice::Left, 1, 0},
                         {EChannelChoice::Right, 0, 1},
                         {EChannelChoice::MonoMix, 1, 1},
                         {EChannelChoice::MonoMixMinus3dB, 0.7071067690849304, 0.7071067690849304},
                         {EChannelChoice::MonoMixMinus6dB, 0.5, 0.5}};
    for (const TRow& row : rows) {
        TFileOutputRequest request;
        request.format = FormatOf(EFileType::Wav, -64);
        request.format.channelChoice = row.choice;
        request.format.followChannels = false;
        request.input = FloatInput(2);
        request.name = TFileName(folder.Path("mono.wav"));
        TFileOutputTask task(request);
        ASSERT_TRUE(WriteAll(task, tones));
        const TDecoded decoded = Decode(request.name.ToQString());
        ASSERT_EQ(decoded.channels, 1);
        for (int i : {100, 2345})
            EXPECT_NEAR(decoded.At(i, 0), row.left * tones[0][size_t(i)] + row.right * tones[1][size_t(i)], 1e-12);
    }
}

TEST_F(FileOutputTask, AnotherRateKeepsTheDurationOfEveryChannel)
{
    // Six channels at 48 kHz become six at 44.1 kHz, each with its own tone.
    const auto tones = Tones(6, 48000, 48000);
    TFileOutputRequest request;
    request.format = FormatOf(EFileType::Wav, 24);
    request.format.sampleRate = 44100;
    request.format.followSampleRate = false;
    request.input = FloatInput(6, 48000);
    request.name = TFileName(folder.Path("rate.wav"));
    TFileOutputTask task(request);
    ASSERT_TRUE(WriteAll(task, tones, 4096));
    const TDecoded decoded = Decode(request.name.ToQString());
    ASSERT_EQ(decoded.channels, 6);
    EXPECT_EQ(decoded.rate, 44100);
    // One second stays one second: 48000 frames become 44100, give or take two at the edges.
    EXPECT_NEAR(decoded.Frames(), 44100, 2);
    // No duration is passed, so the pitch is measured over the decoded length and rate. A file
    // with converted samples but the old rate in its header would fail here.
    for (int c = 0; c < 6; ++c)
        EXPECT_NEAR(Frequency(decoded, c), 440 + 110 * c, 3) << c;
}

TEST_F(FileOutputTask, AFailedOrCancelledWriteLeavesTheOldTarget)
{
    const QByteArray old = "the old content";
    const auto tones = Tones(2, 30000);
    for (const EFileType type : {EFileType::Wav, EFileType::Flac, EFileType::Mp3, EFileType::OggVorbis}) {
        // Only WAV gets a fixed depth; the other types receive 0 and follow the input.
        const TAudioFileFormatConfig format = FormatOf(type, type == EFileType::Wav ? 16 : 0);
        const QString name = "target." + format.extension.ToQString();
        const QString target = folder.Write(name, old);
        // Each attempt builds its own task, which is destroyed on return. The checks that follow
        // therefore see the folder after all clean-up.
        const auto attempt = [&] {
            TFileOutputRequest request;
            request.format = format;
            request.input = FloatInput(2);
            request.name = TFileName(target);
            TFileOutputTask task(request);
            return WriteAll(task, tones);
        };
        // Every write that can fail, at the first, the middle and the last block and while finishing.
        const int faults = ForEachFileFault(
            {.nth = 1, .only = EFileOperation::Write, .path = ".target"}, [&] { folder.Write(name, old); }, attempt,
            [&](bool succeeded) {
                // A successful attempt must have replaced the target with the full length, where a
                // codec's padding may add frames. A failed one must leave the old bytes untouched.
                if (succeeded)
                    EXPECT_EQ(Decode(target).Frames() >= 30000, true) << int(type);
                else
                    EXPECT_EQ(folder.Read(name), old) << int(type);
                EXPECT_EQ(Files(), QStringList{name}) << int(type);
            });
        // Without at least one injected fault, the failure branch above would never have been
        // tested.
        EXPECT_GT(faults, 0) << int(type);
        EXPECT_EQ(TFileOutputTask::GetTaskCount(), 0);
        // An attempt that succeeded has replaced the target, so the old content is put back for
        // the cancel checks.
        folder.Write(name, old);

        // A cancel, and a task destroyed without a close, leave the old file too.
        {
            TFileOutputRequest request;
            request.format = format;
            request.input = FloatInput(2);
            request.name = TFileName(target);
            TFileOutputTask cancelled(request);
            const double* channels[] = {tones[0].data(), tones[1].data()};
            ASSERT_TRUE(cancelled.Write(channels, 10000));
            // Closing with false discards the output and returns false, although no write has
            // failed.
            EXPECT_FALSE(cancelled.Close(false));
            TFileOutputTask dropped(request);
            // This task is never closed. Its destructor runs at the end of the scope, before the
            // target is read again.
            ASSERT_TRUE(dropped.Write(channels, 10000));
        }
        EXPECT_EQ(folder.Read(name), old);
        EXPECT_EQ(Files(), QStringList{name});
        QFile::remove(target);
    }
}

// The split files replace their targets together or not at all: the left file meets no fault, yet
// its old content must stay because the right one fails.
TEST_F(FileOutputTask, AFailingFileOfASplitKeepsEveryTargetOld)
{
    folder.Write("pair-L.wav", "left");
    folder.Write("pair-R.wav", "right");
    TFileOutputRequest request;
    request.format = FormatOf(EFileType::Wav, 16);
    request.format.channelChoice = EChannelChoice::DualMono;
    request.format.followChannels = false;
    request.input = FloatInput(2);
    request.name = TFileName(folder.Path("pair.wav"));
    const auto tones = Tones(2, 10000);
    {
        // The fault starts at the second write to the right file, when output is already under
        // way. Being declared before the task, it also outlasts it and stays active during the
        // task's clean-up.
        TScopedFileFault fault({.nth = 2, .only = EFileOperation::Write, .path = "pair-R", .lasting = true});
        TFileOutputTask task(request);
        EXPECT_FALSE(WriteAll(task, tones));
        EXPECT_TRUE(task.HasReportedError());
    }
    EXPECT_EQ(folder.Read("pair-L.wav"), "left");
    EXPECT_EQ(folder.Read("pair-R.wav"), "right");
    EXPECT_EQ(Files(), (QStringList{"pair-L.wav", "pair-R.wav"}));
}

// The request is turned down in the constructor. C++ runs no destructor for an object whose
// constructor throws, so the constructor itself must leave both the folder and the task count as
// they were.
TEST_F(FileOutputTask, RefusesWhatItCannotWriteBeforeAnyFileExists)
{
    TFileOutputRequest request;
    request.format = FormatOf(EFileType::Wav, 16);
    request.format.channelChoice = EChannelChoice::MultiStereoMono;
    request.format.followChannels = false;
    request.input = FloatInput(2);
    request.input.channels.layout = EChannelLayout::None;
    request.name = TFileName(folder.Path("refused.wav"));
    // The braces matter: with parentheses, the statement would declare a new variable called
    // request instead of building a task from the existing one.
    EXPECT_THROW(TFileOutputTask{request}, TException);
    EXPECT_TRUE(Files().isEmpty());
    EXPECT_EQ(TFileOutputTask::GetTaskCount(), 0);
}

} // namespace
