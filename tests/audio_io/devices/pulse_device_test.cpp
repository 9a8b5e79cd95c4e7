/*
 * A single test plays a constant signal to a private sound server and checks what the server
 * recorded. A producer thread fills the port exchange while the main thread polls, and each poll
 * runs the facade's idle work, through which rate messages and the end of the stream arrive. The
 * test then changes the rate twice in mid-stream, kills the server and waits for the stream to
 * stop. The producer uses the exchange until told to stop, so it is joined before the system is
 * destroyed.
 */
#include "audio_io/devices/kovio_processor.h"
#include "audio_io/devices/kovio_system.h"
#include "audio_io/ports/audio_stream_reader.h"
#include "audio_io/private_sound_server.h"
#include "support/environment.h"
#include "support/waiting.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace {

/// A quarter on the left, nothing on the right.
class TQuarter : public IAudioStreamReader {
public:
    void SetReadContext(qint32, qint64, qint32) override {}
    void Advance(bool) override {}
    // The position is ignored, so each block is alike. A float holds 0.25 exactly, which lets the
    // test compare recorded samples for equality.
    bool ReadPort(qint16 port, qint32, qint64, bool, double* destination, qint32 frames, qint32, qint32) override
    {
        std::fill_n(destination, frames, port == 0 ? 0.25 : 0.0);
        return true;
    }
};

TEST(PulseDevice, SoundReachesTheServerAndItsDeathStopsTheStream)
{
    if (!TPrivateSoundServer::Available())
        GTEST_SKIP() << "no sound server installed";
    TPrivateSoundServer server;
    ASSERT_TRUE(server.Started());

    CreateKovioSystem();
    TKovioSystem* system = TKovioSystem::Instance();
    ASSERT_TRUE(system);
    TKovioFacade& facade = system->facade;
    const QVector<TKovioDevice> devices = facade.updateKovioDeviceList();
    auto pulse =
        std::find_if(devices.begin(), devices.end(), [](const TKovioDevice& d) { return d.id.startsWith("pulse:"); });
    ASSERT_NE(pulse, devices.end());
    Quillmark::Kovio::IDevice* device = facade.replaceLoadedDevice(*pulse);
    ASSERT_TRUE(device);
    ASSERT_EQ(device->countPorts(Quillmark::Kovio::kOutput), 2);
    EXPECT_TRUE(facade.canSampleRate(88200));
    ASSERT_TRUE(facade.setKovioSampleRate(44100));
    ASSERT_TRUE(facade.startProcessCallback(false));
    EXPECT_EQ(facade.activeSampleRate(), 44100);
    server.Record();

    TPortBufferExchange& exchange = TPortBufferExchange::Instance();
    // The session is posted after the start, since the facade drops commands while no stream runs.
    facade.postToStreamingThread(TInplaceAny(TEventNewPlaySession{1}));
    std::thread producer([&] {
        TQuarter source;
        // The block size is read anew on each round, so the position keeps step if a restart
        // changes it. The stop flag is the loop's only exit.
        for (qint64 position = 0; !exchange.stopRequested; position += exchange.blockSize)
            exchange.writeFromSource(source, position, exchange.blockSize, 1 | (1u << 16));
    });

    const bool heard = WaitUntil(
        [&] {
            facade.handleStreamingReturns();
            facade.Idle();
            const std::vector<float> left = server.Left();
            // More than 4410 samples, a tenth of a second at 44100, must equal 0.25 exactly;
            // samples scaled by a fade do not count.
            return std::count(left.begin(), left.end(), 0.25f) > 4410;
        },
        std::chrono::seconds(10));
    EXPECT_TRUE(heard);
    if (!heard) {
        const std::vector<float> left = server.Left();
        qWarning() << "recorded" << left.size() << "blocks" << TKovioProcessor::Instance()->BlockCounter() << "session"
                   << TKovioProcessor::Instance()->CurrentSession() << "ring" << exchange.outputRing.Count() << "max"
                   << *std::max_element(left.begin(), left.end()) << "fade" << exchange.fadeState << "regulating"
                   << exchange.regulating << "outputs" << exchange.outputPorts.size() << "played"
                   << exchange.lastPlayedPosition.load();
    }

    // A new rate restarts the stream, and the device reports it on the main thread.
    QSignalSpy rates(&facade, &TKovioFacade::signalSampleRateMessage);
    ASSERT_TRUE(facade.setKovioSampleRate(48000));
    EXPECT_TRUE(WaitUntil([&] {
        facade.Idle();
        return !rates.isEmpty();
    }));
    // The rate is the signal's second argument. If no signal came, value() gives empty defaults
    // and the comparison fails with 0 instead of reading out of range.
    EXPECT_EQ(rates.value(0).value(1).toInt(), 48000);
    EXPECT_EQ(facade.activeSampleRate(), 48000);
    // The server opens a rate that it does not list.
    ASSERT_TRUE(facade.setKovioSampleRate(88200));
    EXPECT_TRUE(WaitUntil([&] {
        facade.Idle();
        return rates.size() == 2;
    }));
    EXPECT_EQ(facade.activeSampleRate(), 88200);

    server.Kill();
    const bool stopped = WaitUntil([&] {
        facade.Idle();
        return !system->isProcessStarted();
    });
    EXPECT_TRUE(stopped);
    // The order matters: without the request the join could wait forever, and without the join the
    // producer could still write while the system is destroyed.
    exchange.requestStop(true);
    producer.join();
    DestroyKovioSystem();
}

} // namespace
