#include "audio_engine/ae_audio_engine.h"
#include "audio_io/connections/audio_device_mediator.h"
#include "audio_io/devices/kovio_processor.h"
#include "audio_io/devices/kovio_system.h"
#include "audio_io/devices/mock_device.h"
#include "audio_io/playback/playback_control.h"
#include "audio_io/ports/port_buffer_exchange.h"
#include "plugins/registry/pi_builtin_registration.h"
#include "qtx/application/application.h"
#include "support/environment.h"
#include "support/tools.h"
#include "support/waiting.h"
#include "wave/document/wave.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

// Playback through a simulated device that plays a block only when the stream has filled its queue, so that a busy
// machine cannot put gaps into what the device plays.

namespace {

/// One simulated device of two outputs, at the rate asked for.
class TSteppedManager : public Quillmark::IDeviceManager {
public:
    TSteppedManager() { device.createPorts(0, 2); }

    Quillmark::tresult queryInterface(Quillmark::TInterfaceId, void**) override { return Quillmark::kNoInterface; }
    quint32 addRef() override { return 1; }
    quint32 release() override { return 1; }
    Quillmark::tresult initialize(Quillmark::IHostClasses*) override { return 0; }
    Quillmark::tresult terminate() override { return 0; }
    Quillmark::tresult start() override
    {
        started = true;
        return 0;
    }
    Quillmark::tresult stop(bool) override
    {
        started = false;
        return 0;
    }
    bool isStarted() override { return started; }
    Quillmark::tresult suspend(bool) override { return 0; }
    qint32 countRegisteredDevices() override { return 1; }
    QString getDeviceName(qint32) override { return QStringLiteral("Stepped"); }
    QByteArray getDeviceId(qint32) override { return "stepped:0"; }
    Quillmark::Kovio::IDevice* loadDevice(const QByteArray&, QString&) override { return &device; }
    Quillmark::tresult unloadDevice(Quillmark::Kovio::IDevice*) override { return 0; }
    Quillmark::tresult performPortActivations() override { return 0; }
    Quillmark::tresult setProcessor(Quillmark::Kovio::IProcessor*) override { return 0; }
    Quillmark::tresult setOption(qint32) override { return 0; }
    Quillmark::tresult setMessageReceiver(Quillmark::IMessageReceiver*) override { return 0; }
    qint32 getBlockSize() override { return 512; }
    bool isSampleRateSupported(double) override { return true; }
    double getSampleRate() override { return rate; }
    Quillmark::tresult setSampleRate(double value) override
    {
        rate = value;
        return 0;
    }

    TMockKovioDevice device;
    bool started = false;
    double rate = 44100;
};

TSteppedManager* gManager = nullptr;

/// A file whose left channel rises in steps of 2/32768 and starts again, so that a lost or doubled frame shows.
QString MakeRamp(const TScratchFolder& folder, double seconds)
{
    const QString path = folder.Path("ramp.wav");
    const TToolResult made = RunTool("sox", {"-D", "-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth",
                                             QString::number(seconds), "sawtooth", QString::number(44100 / 32768.0)});
    EXPECT_EQ(made.exitCode, 0) << made.errors.data();
    return path;
}

std::vector<double> LeftOf(const QString& path)
{
    const TToolResult result = RunTool("sox", {"-D", path, "-t", "f64", "-", "remix", "1"});
    EXPECT_EQ(result.exitCode, 0) << result.errors.data();
    std::vector<double> values(size_t(result.output.size()) / sizeof(double));
    std::memcpy(values.data(), result.output.constData(), values.size() * sizeof(double));
    return values;
}

class SteppedPlaybackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static TSteppedManager manager;
        gManager = &manager;
        SetDeviceManagerFactory([]() -> Quillmark::IDeviceManager* { return gManager; });
        QObject::disconnect(TApplication::GetInstance(), &TApplication::signalWarnUser, nullptr, nullptr);
        TAudioEngine::create();
        RegisterMasterSectionVolume();
        RegisterBuiltInProcessors();
        if (!TPlaybackControl::Instance())
            ownControl = std::make_unique<TPlaybackControl>();
        control = TPlaybackControl::Instance();
        TAudioDeviceMediator::Instance();
        ASSERT_TRUE(TKovioProcessor::Instance());
    }

    void TearDown() override
    {
        StopPlayback();
        // The queue rests before the stepping ends, so that no block waits for a device that no longer plays.
        if (TAudioDeviceMediator* mediator = TAudioDeviceMediator::Existing())
            mediator->executePlaybackAction(3);
        StopStepping();
        TAudioDeviceMediator::Destroy();
        DestroyKovioSystem();
        if (TAudioEngine* engine = TAudioEngine::Instance())
            engine->shutdownAudioQueues();
        TAudioEngine::destroy();
        ownControl.reset();
    }

    /// Plays a device block whenever the stream has filled the device's queue, on a thread of its own as a device
    /// would, and keeps the left port's samples.
    void StartStepping()
    {
        m_stepper = std::thread([this] {
            TPortBufferExchange& exchange = TPortBufferExchange::Instance();
            while (!m_stop) {
                if (exchange.outputRing.Count() != exchange.outputRing.Slots() - 1) {
                    std::this_thread::yield();
                    continue;
                }
                TKovioProcessor::Instance()->process(0, 0);
                const double* left = gManager->device.port(Quillmark::Kovio::kOutput, 0)->buffer().sampleData();
                std::lock_guard lock(m_mutex);
                m_played.insert(m_played.end(), left, left + 512);
            }
        });
    }

    void StopStepping()
    {
        m_stop = true;
        if (m_stepper.joinable())
            m_stepper.join();
    }

    /// What the device played once it has played at least `frames`.
    std::vector<double> Played(size_t frames)
    {
        std::vector<double> played;
        EXPECT_TRUE(WaitUntil([&] {
            if (TKovioFacade* facade = TKovioFacade::Instance())
                facade->handleStreamingReturns();
            std::lock_guard lock(m_mutex);
            played = m_played;
            return played.size() >= frames;
        }));
        return played;
    }

    std::thread m_stepper;
    std::atomic<bool> m_stop = false;
    std::mutex m_mutex;
    std::vector<double> m_played;
    std::unique_ptr<TPlaybackControl> ownControl;
    TPlaybackControl* control = nullptr;
    TScratchFolder folder;
};

/// Where the file's frames from `from` on begin in what was played, or -1.
qsizetype Find(const std::vector<double>& played, const std::vector<double>& file, size_t from)
{
    const auto at =
        std::search(played.begin(), played.end(), file.begin() + qsizetype(from), file.begin() + qsizetype(from) + 100);
    return at == played.end() ? -1 : (at - played.begin()) - qsizetype(from);
}

TEST_F(SteppedPlaybackTest, TheDeviceGetsTheFileSampleExactAfterTheStartFade)
{
    const QString path = MakeRamp(folder, 0.5);
    const TRef<TWave> wave = TWave::OpenAudioFile(TFileName(path), 0, nullptr, false);
    ASSERT_TRUE(wave);
    const std::vector<double> file = LeftOf(path);
    ASSERT_TRUE(wave->StartPlayback(TPlaybackRequest()));
    ASSERT_TRUE(TAudioDeviceMediator::Instance().isPlayingDocument(wave.get()));
    StartStepping();
    const std::vector<double> played = Played(file.size() + 40 * 512);
    const qsizetype start = Find(played, file, 2000);
    ASSERT_GE(start, 0);
    // The first block fades in; from the second on, every frame is the file's own, and silence follows them.
    const size_t fade = 512;
    ASSERT_GE(played.size(), size_t(start) + file.size() + 100);
    EXPECT_EQ(
        std::vector<double>(played.begin() + start + qsizetype(fade), played.begin() + start + qsizetype(file.size())),
        std::vector<double>(file.begin() + qsizetype(fade), file.end()));
    EXPECT_EQ(std::vector<double>(played.begin() + start + qsizetype(file.size()),
                                  played.begin() + start + qsizetype(file.size()) + 100),
              std::vector<double>(100, 0.0));
}

TEST_F(SteppedPlaybackTest, ALoopLosesAndDoublesNoFrame)
{
    const QString path = MakeRamp(folder, 0.25);
    const TRef<TWave> wave = TWave::OpenAudioFile(TFileName(path), 0, nullptr, false);
    ASSERT_TRUE(wave);
    const std::vector<double> file = LeftOf(path);
    TPlayStartRequest request;
    request.document = wave.get();
    request.pattern = wave->GetSamplePattern();
    request.playSettings.startKind = TPlaySettings::kStartAtZero;
    request.playSettings.endKind = TPlaySettings::kLoopAll;
    StartPlaySession(*control, request);
    StartStepping();
    const std::vector<double> played = Played(5 * file.size());
    const qsizetype start = Find(played, file, 3000);
    ASSERT_GE(start, 0);
    // Three passes after the first: each frame follows its predecessor in the file, wrapping at the end.
    for (size_t i = 0; i < 3 * file.size(); ++i)
        ASSERT_EQ(played[size_t(start) + 3000 + i], file[(3000 + i) % file.size()]) << "frame " << i << " of the loop";
}

TEST_F(SteppedPlaybackTest, RelocatingMovesRunningPlaybackToThePosition)
{
    const QString path = MakeRamp(folder, 1.0);
    const TRef<TWave> wave = TWave::OpenAudioFile(TFileName(path), 0, nullptr, false);
    ASSERT_TRUE(wave);
    const std::vector<double> file = LeftOf(path);
    ASSERT_TRUE(wave->StartPlayback(TPlaybackRequest()));
    StartStepping();
    Played(8192);
    EXPECT_EQ(RelocatePlayback(*control, 30000), 30000);
    EXPECT_TRUE(TAudioDeviceMediator::Instance().isPlayingDocument(wave.get()));
    // The jump takes effect within a few blocks, however busy the machine; wait until the frames from the new
    // place on have been played, rather than for a fixed count that a slow start could leave short.
    std::vector<double> played;
    size_t from = 0;
    ASSERT_TRUE(WaitUntil([&] {
        played = Played(played.size() + 512);
        const auto at = std::search(played.begin() + 8192, played.end(), file.begin() + 31000, file.begin() + 31100);
        if (at == played.end())
            return false;
        from = size_t(at - played.begin());
        return played.size() >= from + 4000;
    }));
    // From the new place on, the file plays without a gap.
    EXPECT_EQ(std::vector<double>(played.begin() + qsizetype(from), played.begin() + qsizetype(from) + 4000),
              std::vector<double>(file.begin() + 31000, file.begin() + 35000));
}

} // namespace

TEST_F(SteppedPlaybackTest, TheDeviceIsBroughtToTheRateOfTheStream)
{
    TAudioDeviceMediator& mediator = TAudioDeviceMediator::Instance();
    gManager->rate = 44100;
    const struct {
        int rate;
        bool changed;
    } cases[] = {{44100, true}, {48000, true}, {96000, true}, {44100, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(mediator.sync_changeSampleRate(c.rate), c.changed) << c.rate;
        EXPECT_EQ(int(gManager->rate), c.rate);
    }
}
