/*
 * The tests play files from the document through the playback queue and the device to a private
 * sound server, and compare what it recorded with the file. The fixture brings up the audio
 * engine, the playback control, the device mediator and a server device, and takes them down in an
 * order that stops the sound first. The tests wait with Pump, which runs the device layer's
 * pending work on the test's own thread before it looks at the condition. The last two tests need
 * no server: one plays with a manager that offers no device, the other fills the table of play
 * settings.
 */
#include "audio_engine/ae_abstract_plugin.h"
#include "audio_engine/ae_audio_engine.h"
#include "audio_engine/ae_audio_queue.h"
#include "audio_io/connections/audio_device_mediator.h"
#include "audio_io/devices/kovio_facade.h"
#include "audio_io/devices/kovio_system.h"
#include "audio_io/playback/playback_control.h"
#include "audio_io/private_sound_server.h"
#include "base/core/exception.h"
#include "plugins/registry/pi_builtin_registration.h"
#include "processing/master_section/ms_master_section.h"
#include "qtx/application/application.h"
#include "support/environment.h"
#include "support/product/deviceless_manager.h"
#include "support/tools.h"
#include "support/waiting.h"
#include "wave/document/wave.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

/// A file of `seconds` at the rate whose left channel rises in steps of 2/32768 from -1 to 1 and starts again, so that
/// a lost or doubled frame shows; the right channel is a 440 Hz tone.
QString MakeFile(const TScratchFolder& folder, const QString& name, int rate, double seconds)
{
    const QString path = folder.Path(name);
    // The frequency follows the rate, so one rise lasts 32768 frames at any rate and the step
    // stays 2/32768.
    const TToolResult made =
        RunTool("sox", {"-D", "-n", "-r", QString::number(rate), "-c", "2", "-b", "16", path, "synth",
                        QString::number(seconds), "sawtooth", QString::number(rate / 32768.0), "sine", "440"});
    EXPECT_EQ(made.exitCode, 0) << made.errors.data();
    return path;
}

/// The left channel of a file as sox reads it, in floats as the server records them.
std::vector<float> LeftOf(const QString& path)
{
    // The output is raw floats without a header, and the remix keeps the first channel alone, so
    // the bytes can be copied straight into the vector.
    const TToolResult result = RunTool("sox", {"-D", path, "-t", "f32", "-", "remix", "1"});
    EXPECT_EQ(result.exitCode, 0) << result.errors.data();
    std::vector<float> values(size_t(result.output.size()) / sizeof(float));
    std::memcpy(values.data(), result.output.constData(), values.size() * sizeof(float));
    return values;
}

/// Where `part` begins in `whole`, or -1.
qsizetype Find(const std::vector<float>& whole, const std::vector<float>& part)
{
    // Floats are compared for exact equality, so a single lost, doubled or altered frame within
    // the stretch makes the search fail.
    const auto at = std::search(whole.begin(), whole.end(), part.begin(), part.end());
    return at == whole.end() ? -1 : at - whole.begin();
}

class PlaybackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TPrivateSoundServer::Available())
            GTEST_SKIP() << "no sound server installed";
        ASSERT_TRUE(server.Started());
        // This removes all receivers of the warning signal, and nothing connects them again after
        // the test.
        QObject::disconnect(TApplication::GetInstance(), &TApplication::signalWarnUser, nullptr, nullptr);
        TAudioEngine::create();
        RegisterMasterSectionVolume();
        RegisterBuiltInProcessors();
        // A control may already exist in the process. The fixture makes one only if there is none,
        // and in the end destroys only its own.
        if (!TPlaybackControl::Instance())
            ownControl = std::make_unique<TPlaybackControl>();
        control = TPlaybackControl::Instance();
        ASSERT_TRUE(control);
        // The call is made for its effect, as its result is not used: the mediator has to be there
        // before the facade is asked for, and nothing else here creates the device system.
        TAudioDeviceMediator::Instance();
        TKovioFacade* facade = TKovioFacade::Instance();
        ASSERT_TRUE(facade);
        const QVector<TKovioDevice> devices = facade->updateKovioDeviceList();
        auto pulse = std::find_if(devices.begin(), devices.end(),
                                  [](const TKovioDevice& d) { return d.id.startsWith("pulse:"); });
        ASSERT_NE(pulse, devices.end());
        ASSERT_TRUE(facade->replaceLoadedDevice(*pulse));
        // Recording begins before a test starts playback, so the start of the sound is not missed.
        server.Record();
    }

    void TearDown() override
    {
        // The framework runs this even after a skipped setup. The control is then still null and
        // there is nothing to take down.
        if (!control)
            return;
        // Playback stops first, then the mediator and the device system go, so that no device asks
        // for audio when the engine shuts down its queues. The control goes last, after those that
        // work with it.
        StopPlayback();
        TAudioDeviceMediator::Destroy();
        DestroyKovioSystem();
        if (TAudioEngine* engine = TAudioEngine::Instance())
            engine->shutdownAudioQueues();
        TAudioEngine::destroy();
        ownControl.reset();
    }

    /// Lets the device layer and the stop message run until the condition holds.
    bool Pump(const std::function<bool()>& condition)
    {
        return WaitUntil([&] {
            // The facade is looked up on each round, so that waiting also works when there is
            // none.
            if (TKovioFacade* facade = TKovioFacade::Instance()) {
                facade->handleStreamingReturns();
                facade->Idle();
            }
            control->TransferStreamerAnchors();
            return condition();
        });
    }

    bool Playing(const TWave& wave) const { return TAudioDeviceMediator::Instance().isPlayingDocument(&wave); }

    TPrivateSoundServer server;
    TScratchFolder folder;
    std::unique_ptr<TPlaybackControl> ownControl;
    TPlaybackControl* control = nullptr;
};

TEST_F(PlaybackTest, TheFileReachesTheServerAndTheCursorFollows)
{
    const QString path = MakeFile(folder, "ramp.wav", 44100, 1.0);
    const TRef<TWave> wave = TWave::OpenAudioFile(TFileName(path), 0, nullptr, false);
    ASSERT_TRUE(wave);
    const std::vector<float> file = LeftOf(path);
    ASSERT_EQ(file.size(), 44100u);

    ASSERT_TRUE(wave->StartPlayback(TPlaybackRequest()));
    ASSERT_TRUE(Pump([&] { return Playing(*wave); }));
    qint64 heard = -1;
    // The assignment inside the condition keeps the first position above 0, which is then checked
    // against the file's length.
    ASSERT_TRUE(Pump([&] { return (heard = GetCurrentPlayPosition(*control)) > 0; }));
    EXPECT_LT(heard, 44100);
    // A stretch of the file, as it is, is what the server plays.
    const std::vector<float> probe(file.begin() + 20000, file.begin() + 20100);
    EXPECT_TRUE(Pump([&] { return Find(server.Left(), probe) >= 0; }));
    ASSERT_TRUE(Pump([&] { return !Playing(*wave); }));
}

TEST_F(PlaybackTest, AFileAtAnotherRateKeepsItsPitch)
{
    const QString first = MakeFile(folder, "first.wav", 44100, 0.2);
    const QString second = MakeFile(folder, "second.wav", 48000, 1.0);
    const TRef<TWave> a = TWave::OpenAudioFile(TFileName(first), 0, nullptr, false);
    const TRef<TWave> b = TWave::OpenAudioFile(TFileName(second), 0, nullptr, false);
    ASSERT_TRUE(a && b);
    // The first file plays to its end at 44100, so the second, at 48000, meets a device that was
    // set to another rate.
    ASSERT_TRUE(a->StartPlayback(TPlaybackRequest()));
    ASSERT_TRUE(Pump([&] { return Playing(*a); }));
    ASSERT_TRUE(Pump([&] { return !Playing(*a); }));
    ASSERT_TRUE(b->StartPlayback(TPlaybackRequest()));
    ASSERT_TRUE(Pump([&] { return Playing(*b); }));
    EXPECT_EQ(TKovioFacade::Instance()->activeSampleRate(), 48000);
    // The front of the queue is the source and the back its last element; checking both shows that
    // the rate is the same at either end of the chain.
    const TPluginNode& source = TMasterSection::instance()->playbackQueue()->elements().front();
    EXPECT_EQ(source.element->element->outputSampleRate, 48000);
    // The chain and the device run at the file's rate, so that every frame plays for its own time.
    EXPECT_EQ(TMasterSection::instance()->playbackQueue()->elements().back().element->element->outputSampleRate, 48000);
}

TEST_F(PlaybackTest, KillingTheServerWhilePlayingHangsNothing)
{
    // Twenty seconds of audio are far from over when the server dies, so the stream stops because
    // of the loss and not at the end of the file.
    const QString path = MakeFile(folder, "long.wav", 44100, 20);
    const TRef<TWave> wave = TWave::OpenAudioFile(TFileName(path), 0, nullptr, false);
    ASSERT_TRUE(wave->StartPlayback(TPlaybackRequest()));
    ASSERT_TRUE(Pump([&] { return Playing(*wave); }));
    // Waiting for frame 10000 makes sure that audio is flowing before the server is killed.
    ASSERT_TRUE(Pump([&] { return control->readPosition > 10000; }));
    server.Kill();
    EXPECT_TRUE(Pump([] { return !TKovioSystem::Instance()->isProcessStarted(); }));
    // The stream has already stopped by itself, yet an explicit stop still has to return with
    // success, and so does the playback action below.
    EXPECT_TRUE(StopPlayback());
    EXPECT_FALSE(Playing(*wave));
    EXPECT_TRUE(TAudioDeviceMediator::Instance().executePlaybackAction(3));
}

TEST(PlaybackWithoutDevice, SaysThatTheConnectionsAreNotValidAndEditingGoesOn)
{
    // The factory and the warning hook stay set after the test, so the objects they use are static
    // and outlive it. Being static, they also need no capture in the lambdas.
    static TDevicelessManager manager(false);
    SetDeviceManagerFactory([]() -> Quillmark::IDeviceManager* { return &manager; });
    static QStringList warnings;
    ExceptionWarningHook = [](const TException& exception, bool) { warnings << exception.message; };

    TScratchFolder folder;
    const QString path = MakeFile(folder, "quiet.wav", 44100, 0.5);
    const TRef<TWave> wave = TWave::OpenAudioFile(TFileName(path), 0, nullptr, false);
    std::unique_ptr<TPlaybackControl> control;
    if (!TPlaybackControl::Instance())
        control = std::make_unique<TPlaybackControl>();
    TAudioEngine::create();
    // The start returns true although nothing plays: the failure shows only in the warning and in
    // the playing state. The comparison of the whole list also demands that the warning comes
    // exactly once.
    EXPECT_TRUE(wave->StartPlayback(TPlaybackRequest()));
    EXPECT_EQ(warnings, QStringList{"The audio connections are not valid. Check the <b>Audio Connections</b> dialog."});
    EXPECT_FALSE(wave->IsPlaying());
    // The cursor can still be moved, so the document works on without a device.
    wave->SetCursorPosition(1000, 0);
    EXPECT_EQ(wave->GetCursorPosition(), 1000);
    TAudioDeviceMediator::Destroy();
    DestroyKovioSystem();
    TAudioEngine::destroy();
}

TEST(PlaySettingsTable, RemembersByDocumentAndForgetsAClosedOne)
{
    TScratchFolder folder;
    TPlaybackControl control;
    // The waves are declared after the control and so are destroyed before it, while it can still
    // drop their settings.
    std::vector<TRef<TWave>> waves;
    for (int i = 0; i < 10; ++i) {
        waves.push_back(TWave::OpenAudioFile(TFileName(MakeFile(folder, QString("f%1.wav").arg(i), 8000, 0.01)), 0,
                                             nullptr, false));
        TPlaySettings settings;
        // Each document gets its own number as the start, so that mixed-up entries would show in
        // the loop below.
        settings.givenStart = i;
        RememberPlaySettings(control, *waves.back(), settings);
    }
    EXPECT_EQ(control.PlaySettingsCount(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(control.PlaySettingsOf(*waves[size_t(i)]).givenStart, i);
    // The id is copied first, because the wave cannot be asked once it is gone. The vector holds
    // the last reference, so the reset closes the document and its entry disappears, leaving 9 of
    // 10.
    const QUuid id = waves[3]->GetId();
    waves[3].reset();
    EXPECT_FALSE(control.HasPlaySettings(id));
    EXPECT_EQ(control.PlaySettingsCount(), 9);
    // A null object is allowed here and gives a key that starts with a dash; the cast gives the
    // null pointer its type.
    EXPECT_TRUE(MakePlayItemKey(static_cast<const TAudioObject*>(nullptr), 0, 1, 2).startsWith("-"));
}

} // namespace
