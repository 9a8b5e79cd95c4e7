/*
 * Checks the live input menu and its defaults against a real master section whose live source slot
 * is switched off. A triggered menu entry writes the choice to program-wide variables and to the
 * slot's parameter block, and building the menu again reads the choice back. Two recording buses
 * are placed in the global connections configuration before the engine starts and removed
 * afterwards.
 */
#include "audio_engine/ae_abstract_plugin.h"
#include "audio_engine/ae_audio_engine.h"
#include "audio_engine/ae_audio_queue.h"
#include "audio_engine/elements/live_input_settings.h"
#include "audio_engine/elements/live_source_opcodes.h"
#include "audio_io/connections/audio_connections_config.h"
#include "plugins/registry/pi_builtin_registration.h"
#include "processing/master_section/ms_live_input_menu.h"
#include "processing/master_section/ms_master_section.h"
#include "qtx/application/application.h"
#include "qtx/menus/menu.h"

#include <gtest/gtest.h>

#include <QActionGroup>

namespace {

class LiveInputMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TRecordingBus first;
        first.token = 1000;
        // The blanks around the name are deliberate: the menu entry must read "Main". The second
        // bus has no name and is listed by its index, counted from 0.
        first.name = QStringLiteral("  Main  ");
        first.channels.Assign(ESpeaker::L, 0);
        TRecordingBus second;
        // Tokens are unlike list positions, so the tests can tell them apart: the global default
        // keeps token 1005 while the parameter block keeps index 1.
        second.token = 1005;
        second.channels.Assign(ESpeaker::L, 1);
        TAudioConnectionsConfig::Current().recordingBuses = {first, second};
        TAudioEngine::create();
        QObject::disconnect(TApplication::GetInstance(), &TApplication::signalWarnUser, nullptr, nullptr);
        RegisterMasterSectionVolume();
        RegisterBuiltInProcessors();
        TMasterSection::createInstance();
        section = TMasterSection::instance();
        ASSERT_NE(section, nullptr);
        slot = section->liveSourceElement();
        ASSERT_NE(slot, nullptr);
        ASSERT_TRUE(slot->hardwiredBypass);
    }

    void TearDown() override
    {
        TAudioEngine::Instance()->shutdownAudioQueues();
        TAudioEngine::destroy();
        // The configuration outlives the fixture, so buses left here would reach later tests.
        TAudioConnectionsConfig::Current().recordingBuses.clear();
    }

    // Looks the block up on each call instead of keeping a pointer, so a check sees the parameters
    // that the element holds at that moment.
    TLiveSourceOpcodes& Block() const { return *dynamic_cast<TLiveSourceOpcodes*>(slot->element->parameters); }

    // Returns the first action with exactly this text, or null, so callers test the result before
    // using it.
    static QAction* Find(TMenu& menu, const QString& text)
    {
        for (QAction* action : menu.actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }

    TMasterSection* section = nullptr;
    TPluginReference* slot = nullptr;
};

TEST_F(LiveInputMenuTest, BusAndRateEntriesSwitchTheSlotsParameters)
{
    TMenu menu(0, nullptr);
    BuildLiveInputMenu(nullptr, *slot, menu);
    ASSERT_TRUE(menu.actions().first()->isSeparator());
    EXPECT_EQ(menu.actions().first()->text(), QStringLiteral("Input Bus"));
    QAction* main = Find(menu, QStringLiteral("Main"));
    QAction* unnamed = Find(menu, QStringLiteral("Recording Bus #1"));
    ASSERT_TRUE(main && unnamed);
    EXPECT_TRUE(main->isChecked());
    EXPECT_EQ(unnamed->whatsThis(), QStringLiteral("Use this bus as input bus."));

    unnamed->trigger();
    EXPECT_EQ(liveInputBusId, 1005);
    EXPECT_EQ(Block().busIndex, 1);
    // While the slot is off only the block changes; the element keeps the format it had.
    EXPECT_EQ(slot->element->outputChannels, 0);

    QAction* rate = nullptr;
    // Finds the rate by the number attached to the action, independent of its label; separators
    // and plain entries are left out by the checkable test.
    for (QAction* action : menu.actions())
        if (action->isCheckable() && action->data().toInt() == 96000)
            rate = action;
    ASSERT_NE(rate, nullptr);
    EXPECT_TRUE(rate->isEnabled());
    rate->trigger();
    EXPECT_EQ(liveInputSampleRate, 96000);
    EXPECT_EQ(Block().sampleRate, 96000);
    EXPECT_EQ(GetSampleRateForLiveSourcePlugin(), 96000);

    // Building again shows the choices made.
    BuildLiveInputMenu(nullptr, *slot, menu);
    // The action is searched again because a rebuilt menu need not keep the earlier action
    // objects.
    EXPECT_TRUE(Find(menu, QStringLiteral("Recording Bus #1"))->isChecked());
}

TEST_F(LiveInputMenuTest, TheDefaultsReachTheSlotOncePerRun)
{
    liveInputBusId = 1005;
    ApplyLiveInputParameters();
    EXPECT_EQ(Block().busIndex, 1);
    // Token 1000 belongs to index 0. The block stays at 1, which shows that the second call no
    // longer touches the slot.
    liveInputBusId = 1000;
    ApplyLiveInputParameters();
    EXPECT_EQ(Block().busIndex, 1);
}

} // namespace
