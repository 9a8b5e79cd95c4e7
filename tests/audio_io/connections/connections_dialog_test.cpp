/*
 * Drives the connections dialog through its own widgets and checks what reaches the shared
 * configuration, then tests the missing-ports question and the lists that offer buses for choice.
 * The dialog edits the current configuration directly: ConfigToControls fills the widgets,
 * ControlsToConfig stores them, and closing the page normalises and saves the result. Since the
 * configuration, the device list and the remembered answers are shared by the whole process, the
 * tests put them back or reset them when they finish.
 */
#include "audio/values/channels/channel_config.h"
#include "audio_io/connections/audio_connections_config.h"
#include "audio_io/connections/bus_choice_lists.h"
#include "audio_io/connections/dialogs/audio_connections_dialog.h"
#include "audio_io/connections/dialogs/missing_audio_ports_dialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

/// A known device with four outputs and six inputs, and the current configuration made for it.
class ConnectionsDialogTest : public ::testing::Test {
protected:
    // Saves the shared state first, then installs the device and a configuration that names it by
    // the same id, and creates the dialog last so that it opens on both.
    void SetUp() override
    {
        m_savedDevices = AudioDeviceList();
        m_saved = std::make_unique<TAudioConnectionsConfig>(TAudioConnectionsConfig::Current());
        AudioDeviceList() = {TAudioDeviceEntry{
            .deviceId = "dev:a",
            .deviceName = QStringLiteral("Device A"),
            .inputPortNames = {"In 1", "In 2", "In 3", "In 4", "In 5", "In 6"},
            .outputPortNames = {"Out 1", "Out 2", "Out 3", "Out 4"},
        }};
        TAudioConnectionsConfig& config = Config();
        config = TAudioConnectionsConfig();
        config.deviceId = "dev:a";
        config.deviceName = QStringLiteral("Device A");
        config.EnsureMainPlaybackBus();
        config.EnsureMainRecordingBus();
        m_dialog = std::make_unique<TAudioConnectionsDialog>(nullptr, true);
    }

    void TearDown() override
    {
        // The dialog goes first, while the configuration and devices it was opened on are still in
        // place.
        m_dialog.reset();
        Config() = *m_saved;
        AudioDeviceList() = m_savedDevices;
    }

    static TAudioConnectionsConfig& Config() { return TAudioConnectionsConfig::Current(); }

    std::unique_ptr<TAudioConnectionsDialog> m_dialog;
    std::unique_ptr<TAudioConnectionsConfig> m_saved;
    QVector<TAudioDeviceEntry> m_savedDevices;
};

} // namespace

TEST_F(ConnectionsDialogTest, TheMainPlaybackBusIsProtectedAndANewBusIsAReferenceTrackOutput)
{
    TAudioConnectionsDialog& d = *m_dialog;
    EXPECT_TRUE(TAudioConnectionsDialog::IsOpen());
    EXPECT_EQ(d.m_deviceCombo->currentText(), QStringLiteral("Device A"));
    EXPECT_FALSE(d.m_removeOutputBus->isEnabled());
    EXPECT_FALSE(d.m_playbackBusCategory->isEnabled());
    EXPECT_FALSE(d.m_upOutputBus->isEnabled());
    EXPECT_EQ(d.m_playbackPortMapTableWidget->rowCount(), 2);
    EXPECT_EQ(d.m_playbackPortMapTableWidget->item(1, 1)->text(), QStringLiteral("Out 2"));

    // Each click appends a bus and selects it: after two clicks the main bus is followed by "Bus
    // #2" and "Bus #3", and the buttons act on the last one.
    d.m_addOutputBus->click();
    d.m_addOutputBus->click();
    ASSERT_EQ(Config().playbackBuses.size(), 3);
    EXPECT_EQ(Config().playbackBuses[2].name, QStringLiteral("Bus #3"));
    EXPECT_EQ(Config().playbackBuses[2].category, EPlaybackBusCategory::ReferenceTrack);
    EXPECT_EQ(d.m_playbackMediaModelComboBox->count(), 1);
    EXPECT_TRUE(d.m_removeOutputBus->isEnabled());
    EXPECT_TRUE(d.m_upOutputBus->isEnabled());

    // "Bus #3" moves from index 2 to 1 and stays selected. It can go no higher, because index 0
    // belongs to the main bus.
    d.m_upOutputBus->click();
    EXPECT_EQ(Config().playbackBuses[1].name, QStringLiteral("Bus #3"));
    EXPECT_FALSE(d.m_upOutputBus->isEnabled());
    // Removes the selected "Bus #3", not the last row. The selection then falls on the main bus.
    d.m_removeOutputBus->click();
    ASSERT_EQ(Config().playbackBuses.size(), 2);
    EXPECT_EQ(Config().playbackBuses[0].token, MainPlaybackBusToken);
    EXPECT_EQ(d.m_outputBusList->currentRow(), 0);
}

TEST_F(ConnectionsDialogTest, OptionsStoreTheirFallbacksAndTheReleasePolicyIsRemembered)
{
    TAudioConnectionsDialog& d = *m_dialog;
    // Neither 60 nor 12345 is a value the page offers. The guard combo shows no selection, and
    // storing the page replaces the two values with 75 and 44100.
    Config().brixGuard = 60;
    Config().preferredSampleRate = 12345;
    d.ConfigToControls();
    EXPECT_EQ(d.m_brixGuardCombo->currentIndex(), -1);
    d.ControlsToConfig();
    EXPECT_EQ(Config().brixGuard, 75);
    EXPECT_EQ(Config().preferredSampleRate, 44100);

    d.m_releaseDriver->setChecked(false);
    d.ControlsToConfig();
    EXPECT_EQ(Config().releaseDriverPolicy, 0);
    d.m_releaseDriver->setChecked(true);
    d.m_releaseDriverWhenAppNotActive->setChecked(true);
    d.ControlsToConfig();
    EXPECT_EQ(Config().releaseDriverPolicy, 1);
    // Policy 0 only says that the driver is not released, so it clears the check box. The button
    // for the inactive application keeps the choice made above.
    Config().releaseDriverPolicy = 0;
    d.ConfigToControls();
    EXPECT_FALSE(d.m_releaseDriver->isChecked());
    EXPECT_TRUE(d.m_releaseDriverWhenAppNotActive->isChecked());
}

TEST_F(ConnectionsDialogTest, LeavingThePageNormalisesAndKeepsTheChoice)
{
    TAudioConnectionsDialog& d = *m_dialog;
    TPlaybackBus stray;
    stray.category = EPlaybackBusCategory::Main3;
    // Token 5 is not one that normalising accepts, so this bus has to be gone once the page is
    // left.
    Config().SetPlaybackBus(5, stray);
    d.m_playbackFadeInCheckBox->setChecked(false);
    d.done(QDialog::Accepted);
    EXPECT_FALSE(Config().playbackFadeIn);
    EXPECT_EQ(Config().playbackBuses.size(), 1);
    // Loading into a separate object shows that closing the dialog saved the settings and did not
    // merely change the ones in memory.
    TAudioConnectionsConfig stored;
    ASSERT_TRUE(stored.LoadLast(true));
    EXPECT_FALSE(stored.playbackFadeIn);
    EXPECT_EQ(stored.deviceId, QByteArray("dev:a"));
}

TEST(MissingAudioPortsDialog, TheHintNamesTheDecoderForSphericalLayouts)
{
    const struct {
        int layout;
        bool decoder;
    } cases[] = {{2001, true}, {3015, true}, {2003, false}, {3007, false}, {1, false}};
    // 2003 and 3007 lie in the same thousands as 2001 and 3015 but get no hint, so the choice
    // depends on the exact layout and not on its range.
    for (const auto& c : cases) {
        TMissingAudioPortsDialog dialog(nullptr, EChannelLayout(c.layout));
        EXPECT_EQ(dialog.m_hintLabel->text().contains(QStringLiteral("PXN Spheralyzer")), c.decoder) << c.layout;
        EXPECT_EQ(dialog.answer, 0);
    }
}

TEST(MissingAudioPorts, AStreamThatFitsAsksNothingAndARememberedAnswerContinues)
{
    // Answers outlive a single configuration, so they are cleared here and again at the end to
    // keep the tests independent.
    ResetMissingPortsAnswers();
    TAudioConnectionsConfig config;
    config.EnsureMainPlaybackBus();
    EXPECT_TRUE(ConfirmPlaybackChannels(config, TChannelConfig::OfCount(2)));
    // With 1 remembered, six channels are let through on a main bus that has only two.
    RememberMissingPortsAnswer(1);
    EXPECT_TRUE(ConfirmPlaybackChannels(config, TChannelConfig::OfCount(6)));
    RememberMissingPortsAnswer(0);
    // Answered once, the question stays quiet until a stream fits again.
    EXPECT_TRUE(ConfirmPlaybackChannels(config, TChannelConfig::OfCount(6)));
    // Two channels fit the bus, which ends the quiet period. The next stream of six is judged
    // again, now by the remembered 0, and is refused.
    EXPECT_TRUE(ConfirmPlaybackChannels(config, TChannelConfig::OfCount(2)));
    EXPECT_FALSE(ConfirmPlaybackChannels(config, TChannelConfig::OfCount(6)));
    ResetMissingPortsAnswers();
}

TEST(BusChoiceLists, ListTheMainBusTheMasterSectionAndTheBusesOfACategory)
{
    TAudioConnectionsConfig& config = TAudioConnectionsConfig::Current();
    const TAudioConnectionsConfig saved = config;
    config.playbackBuses.clear();
    config.SetDefaultMainPlaybackBus();
    TPlaybackBus before;
    before.category = EPlaybackBusCategory::BeforeArc;
    before.name = QStringLiteral("Pre");
    const qint64 token = TAudioConnectionsConfig::NewBusToken();
    config.SetPlaybackBus(token, before);

    // Without a category only the two flags add entries, so the "Pre" bus is not listed. With both
    // flags off the list is empty.
    const TBusChoiceList both = CollectPlaybackBusTokens(kNoBusCategory, true, true);
    ASSERT_EQ(both.size(), 2);
    EXPECT_EQ(both[0].token, MainPlaybackBusToken);
    EXPECT_EQ(both[1].token, MasterSectionPlaybackToken);
    EXPECT_TRUE(CollectPlaybackBusTokens(kNoBusCategory, false, false).isEmpty());
    const TBusChoiceList pre = CollectPlaybackBusTokens(int(EPlaybackBusCategory::BeforeArc), false, false);
    ASSERT_EQ(pre.size(), 1);
    EXPECT_EQ(pre[0].name, QStringLiteral("Pre"));

    QVector<qint64> tokens = {1, 100, 77};
    RemoveUnknownPlaybackBusTokens(tokens);
    EXPECT_EQ(tokens, QVector<qint64>{1});
    // Bus 1 can use 2, 3 and 4: with 2 taken the answer is 3, and with all three taken it is 0 for
    // none. Bus 100 starts at 101, while 50 has no ids to give.
    EXPECT_EQ(FindFreeListenBusId({2}, 1), 3);
    EXPECT_EQ(FindFreeListenBusId({2, 3, 4}, 1), 0);
    EXPECT_EQ(FindFreeListenBusId({}, 100), 101);
    EXPECT_EQ(FindFreeListenBusId({}, 50), 0);
    config = saved;
}
