/*
 * The tests drive the device system and its facade through a manager that owns two simulated
 * devices, so no sound hardware takes part. Each test builds a fixture, which installs a factory
 * for that manager before it creates the system and keeps a global pointer to it. Through that
 * pointer a test reads the call counters and changes the manager's state in mid-stream. No device
 * thread runs: the tests call the processor's process function by hand, so each block happens at a
 * known point between two checks.
 */
#include "audio_io/devices/kovio_processor.h"
#include "audio_io/devices/kovio_system.h"
#include "audio_io/devices/mock_device.h"

#include <gtest/gtest.h>

namespace {

/// A manager of two simulated devices that counts the calls the device system makes.
class TCountingManager : public Quillmark::IDeviceManager {
public:
    TCountingManager()
    {
        devices[0].createPorts(2, 2);
        devices[1].createPorts(0, 2);
    }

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
    Quillmark::tresult suspend(bool) override
    {
        ++suspendCalls;
        return 0;
    }
    qint32 countRegisteredDevices() override { return 2; }
    QString getDeviceName(qint32 index) override { return QStringLiteral("Mock %1").arg(index); }
    QByteArray getDeviceId(qint32 index) override { return "mock:" + QByteArray::number(index); }
    // The call is counted before the id is examined, so a failed load counts too. The pointers
    // lead into the manager's own array and stay valid until the manager is deleted.
    Quillmark::Kovio::IDevice* loadDevice(const QByteArray& id, QString&) override
    {
        ++loadCalls;
        return id == "mock:1" ? &devices[1] : id == "mock:0" ? &devices[0] : nullptr;
    }
    Quillmark::tresult unloadDevice(Quillmark::Kovio::IDevice*) override
    {
        ++unloadCalls;
        return 0;
    }
    Quillmark::tresult performPortActivations() override { return 0; }
    Quillmark::tresult setProcessor(Quillmark::Kovio::IProcessor*) override { return 0; }
    Quillmark::tresult setOption(qint32) override { return 0; }
    Quillmark::tresult setMessageReceiver(Quillmark::IMessageReceiver*) override { return 0; }
    qint32 getBlockSize() override { return blockSize; }
    bool isSampleRateSupported(double rate) override { return rate == 48000; }
    double getSampleRate() override { return 48000; }
    Quillmark::tresult setSampleRate(double rate) override { return rate == 48000 ? 0 : 1; }

    TMockKovioDevice devices[2];
    std::atomic<qint32> blockSize = 64;
    bool started = false;
    int loadCalls = 0;
    int unloadCalls = 0;
    int suspendCalls = 0;
};

TCountingManager* gManager = nullptr;

struct TSystemFixture {
    TSystemFixture()
    {
        // The factory must be in place before the system is created, because the tests use the
        // global pointer right after construction. A lambda without captures can only hand the
        // manager out through such a global.
        SetDeviceManagerFactory([]() -> Quillmark::IDeviceManager* { return gManager = new TCountingManager; });
        CreateKovioSystem();
    }
    ~TSystemFixture()
    {
        // The processor lives as long as the settings, beyond this system.
        TKovioProcessor::Instance()->speakerMap.reset();
        // The system goes before the manager whose devices it holds. The exchange also clears the
        // global pointer, so that it does not dangle after the fixture.
        DestroyKovioSystem();
        delete std::exchange(gManager, nullptr);
        SetDeviceManagerFactory(nullptr);
    }

    TKovioSystem& system() { return *TKovioSystem::Instance(); }
    TKovioFacade& facade() { return system().facade; }
};

TEST(KovioSystem, CreationLoadsADeviceAndLoadingAgainCallsNoManager)
{
    TSystemFixture fixture;
    ASSERT_EQ(fixture.system().loadedDevices().size(), 1u);
    // Creation has already loaded a device, so the test compares with this count instead of
    // assuming a number.
    const int loads = gManager->loadCalls;
    bool wasLoaded = false;
    // The id is that of the loaded device: the same pointer comes back, the flag becomes true and
    // the load count stays.
    EXPECT_EQ(fixture.system().loadDevice({"mock:0", "Mock 0"}, &wasLoaded), &gManager->devices[0]);
    EXPECT_TRUE(wasLoaded);
    EXPECT_EQ(gManager->loadCalls, loads);

    // Another device replaces it; never two records.
    EXPECT_EQ(fixture.facade().replaceLoadedDevice({"mock:1", "Mock 1"}), &gManager->devices[1]);
    EXPECT_EQ(fixture.system().loadedDevices().size(), 1u);
    EXPECT_EQ(gManager->unloadCalls, 1);
    // An id that the manager does not know gives null.
    EXPECT_EQ(fixture.facade().replaceLoadedDevice({"DirectX:0", "Old"}), nullptr);
}

TEST(KovioSystem, SuspendingAStoppedManagerAsksNothing)
{
    TSystemFixture fixture;
    EXPECT_TRUE(fixture.facade().suspend(true));
    EXPECT_EQ(gManager->suspendCalls, 0);
    // The flag is set directly, without starting a stream. The same suspend call now reaches the
    // manager and raises its counter from 0 to 1.
    gManager->started = true;
    EXPECT_TRUE(fixture.facade().suspend(true));
    EXPECT_EQ(gManager->suspendCalls, 1);
    // While suspended, unloading reports success without asking the manager.
    const int unloads = gManager->unloadCalls;
    EXPECT_TRUE(fixture.system().unloadDevice(fixture.system().loadedDevices().front()->device));
    EXPECT_EQ(gManager->unloadCalls, unloads);
}

TEST(KovioSystem, StartBuildsThePortTablesAndAnEmergencyStopsTheStream)
{
    TSystemFixture fixture;
    TKovioFacade& facade = fixture.facade();
    EXPECT_TRUE(facade.canSampleRate(48000));
    // The manager supports 48000 alone, so the facade has to report the other rate as refused.
    EXPECT_FALSE(facade.setKovioSampleRate(44100));
    ASSERT_TRUE(facade.startProcessCallback(false));
    TPortBufferExchange& exchange = TPortBufferExchange::Instance();
    EXPECT_EQ(exchange.outputPorts.size(), 2);
    EXPECT_EQ(exchange.blockSize, 64);
    EXPECT_EQ(facade.processingBlockSize(), 64);

    TKovioProcessor& processor = *TKovioProcessor::Instance();
    processor.process(0, 0);
    EXPECT_EQ(processor.BlockSize(), 64);
    // A posted speaker map takes effect with the next block, and the old one comes back to be released here.
    auto first = MakeRef<Kovio::TSpeakerMap>();
    facade.setSpeakerMap(first);
    processor.process(0, 0);
    EXPECT_EQ(processor.speakerMap, first);
    facade.setSpeakerMap(MakeRef<Kovio::TSpeakerMap>());
    processor.process(0, 0);
    // One reference is the test's own. The other belongs to the replaced map on its way back from
    // the processor, and handling the returns drops it, so the count goes from 2 to 1.
    EXPECT_EQ(first->ReferenceCount(), 2);
    facade.handleStreamingReturns();
    EXPECT_EQ(first->ReferenceCount(), 1);

    // Changing the block size while streaming is an emergency; the next idle tick stops the stream.
    gManager->blockSize = 32;
    processor.process(0, 0);
    EXPECT_TRUE(processor.InEmergency());
    // The block itself only raises the emergency: the stream still counts as started until the
    // returns are handled on the calling side.
    EXPECT_TRUE(fixture.system().isProcessStarted());
    facade.handleStreamingReturns();
    EXPECT_FALSE(fixture.system().isProcessStarted());
    EXPECT_FALSE(gManager->started);
}

TEST(KovioFacade, CommandsToAStoppedDeviceAreDropped)
{
    TSystemFixture fixture;
    TKovioProcessor& processor = *TKovioProcessor::Instance();
    fixture.facade().postToStreamingThread(TInplaceAny(TEventNewPlaySession{1}));
    // Nothing is streaming, so the command must not wait in the queue for a later stream.
    EXPECT_TRUE(processor.commandQueue.IsEmpty());
    auto map = MakeRef<Kovio::TSpeakerMap>();
    fixture.facade().setSpeakerMap(map);
    // With no stream there is no next block to take the map over, so it has to be in place as soon
    // as the call returns.
    EXPECT_EQ(processor.speakerMap, map);
    EXPECT_EQ(fixture.facade().detectExternalFxLatency({}, {1}), -1);
}

} // namespace
