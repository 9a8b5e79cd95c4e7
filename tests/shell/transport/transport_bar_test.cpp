/*
 * Tests the transport bar of a real workspace with a silent wave as the active audio file. The
 * tests write to the bar's live configuration, call its commands directly or through the action
 * registry, and check the resulting play requests, cursor moves, menus and tooltips. No audio
 * device is used: a deviceless manager is installed, and warnings are collected in gWarnings
 * instead of being shown. The configuration is created once and shared by the tests, so each
 * change that could affect another test should be put back.
 */
#include "app/command_tables.h"
#include "audio/markers/marker.h"
#include "audio_engine/ae_audio_engine.h"
#include "audio_io/connections/audio_device_mediator.h"
#include "audio_io/devices/kovio_system.h"
#include "audio_io/playback/playback_control.h"
#include "audio_io/streaming/read_map.h"
#include "base/core/exception.h"
#include "qtx/application/gui_application.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"
#include "qtx/documents/doc_view_placement.h"
#include "qtx/menus/menu.h"
#include "qtx/presets/preset_box.h"
#include "qtx/project/project.h"
#include "qtx/style/painting/label_with_pixmap_background.h"
#include "qtx/windows/edit_area.h"
#include "shell/transport/transport_bar.h"
#include "shell/transport/transport_bar_ui.h"
#include "shell/transport/transport_widgets.h"
#include "shell/workspace/main_workspace.h"
#include "support/product/deviceless_manager.h"
#include "support/waiting.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"
#include "wave/document/wave_notification_center.h"
#include "wave/edit/sample_edits.h"

#include <gtest/gtest.h>

namespace {

// Filled by the warning hook that SetUp() installs and emptied before each test. It is a global so
// that the hook can reach it without a capture.
QStringList gWarnings;

class TransportBarTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Static, so that it outlives the single test and the factory below can return its address
        // without capturing anything.
        static TDevicelessManager devices(false);
        SetDeviceManagerFactory([]() -> Quillmark::IDeviceManager* { return &devices; });
        gWarnings.clear();
        ExceptionWarningHook = [](const TException& exception, bool) { gWarnings << exception.message; };
        RegisterProductCommandTables();
        // Created only when they do not exist yet; values changed by one test are still there in
        // the next.
        if (!TransportSettings::WaveConfig())
            TransportSettings::CreateConfigs();
        m_workspace = new TMainWorkspace;
        m_workspace->OnLayoutApplied(true);
        m_workspace->resize(1200, 700);
        m_workspace->show();
        m_wave = new TWave(kDefaultSamplePattern, false, QString());
        {
            const TScopedWaveTransaction transaction(*m_wave, kAudioPastedKind);
            // At 44100 samples per second this is ten seconds, and 441000 is the end of the file
            // in the tests below.
            AppendSilence(*m_wave, 0, 441000);
        }
        TProject* project = TGuiApplication::GetInstance()->GetProject();
        ASSERT_NE(project->InsertDoc(m_wave.get(), 0, TDocViewPlacement::Ordinary(), true), nullptr);
        TWaveNotificationCenter::Instance().SetActiveView(m_wave->GetFirstView());
        m_bar = TTransportBar::Instance();
        ASSERT_NE(m_bar, nullptr);
        m_bar->ConfigureForDocType(1);
    }
    void TearDown() override
    {
        // The workspace goes first, so that warnings raised while it closes still reach the hook.
        delete m_workspace.data();
        ExceptionWarningHook = nullptr;
    }

    TTransportConfig& Config() { return m_bar->Config(); }

    QPointer<TMainWorkspace> m_workspace;
    TRef<TWave> m_wave;
    TTransportBar* m_bar = nullptr;
};

TEST_F(TransportBarTest, SitsInTheEditAreaWithTheWaveConfigurationAndItsOptionMenus)
{
    EXPECT_EQ(m_workspace->GetEditArea()->TransportBar(), m_bar);
    // Compares addresses: the bar works on the shared wave configuration itself, not on a copy.
    EXPECT_EQ(&Config(), TransportSettings::WaveConfig());
    EXPECT_EQ(Config().m_playRange, 2);
    Ui_TransportBar* ui = m_bar->Ui();
    ASSERT_NE(ui, nullptr);
    EXPECT_FALSE(ui->m_recordButton->isEnabled());
    ASSERT_NE(ui->m_playRangeButton->menu(), nullptr);
    QStringList entries;
    for (QAction* action : ui->m_playRangeButton->menu()->actions())
        entries << action->text();
    EXPECT_TRUE(entries.contains("Time Selection"));
    EXPECT_TRUE(entries.contains("Region Between Marker Pairs"));
    // The first line of the tooltip is the title, and the shortcut follows on the second.
    EXPECT_EQ(ui->m_stopButton->toolTip().section('\n', 0, 0), "Stop Playback");
    EXPECT_TRUE(ui->m_stopButton->toolTip().section('\n', 1).startsWith("Shortcut:"));

    // The loop count shows in the menu, and the anchor command is checked by the configuration.
    m_bar->_Play3Times();
    EXPECT_EQ(Config().m_loopCount, 3);
    m_workspace->Registry()->TriggerAction(TActionKey("ActTranspAnchSelEnd"));
    EXPECT_EQ(Config().m_playAnchor, 8);
    // Choosing a fixed anchor by command must leave the automatic choice off.
    EXPECT_FALSE(Config().m_autoPlayAnchor);
    TAction* selEnd = m_workspace->Registry()->FindAction(TActionKey("ActTranspAnchSelEnd"));
    ASSERT_NE(selEnd, nullptr);
    m_workspace->Registry()->RefreshAction(selEnd);
    EXPECT_TRUE(selEnd->isChecked());
    // Endless looping and anchor 0 are put back; the tooltip check below expects "None" as the
    // current anchor.
    m_bar->_PlayLoopForever();
    Config().m_playAnchor = 0;

    const TToolTipData tip = m_bar->_ToolTipRequest(ui->m_playRangeButton, nullptr);
    EXPECT_EQ(tip.text, "Play Audio Range<br><br>Current: <b>Time Selection</b>");
    EXPECT_EQ(m_bar->_ToolTipRequest(ui->m_playFromAnchorButton, nullptr).text,
              "Play from Anchor<br><br>Current: <b>None</b>");
    // The stop button has no current choice to report, so the request gives an empty text.
    EXPECT_TRUE(m_bar->_ToolTipRequest(ui->m_stopButton, nullptr).text.isEmpty());

    // The workspace's option commands reach the bar and the display settings.
    const bool anchorShown = TransportSettings::ShowPlaybackAnchor();
    m_workspace->Registry()->TriggerAction(TActionKey("ActShowPlaybackAnchor"));
    EXPECT_EQ(TransportSettings::ShowPlaybackAnchor(), !anchorShown);
    TransportSettings::ShowPlaybackAnchor() = anchorShown;
    m_workspace->Registry()->TriggerAction(TActionKey("ActLoopPlayback"));
    EXPECT_TRUE(Config().m_loop);
    EXPECT_TRUE(ui->m_loopButton->isChecked());
    m_workspace->Registry()->TriggerAction(TActionKey("ActToggleTransportExtension"));
    // The command is a toggle, so this expects the extension to have been hidden before.
    EXPECT_TRUE(TransportSettings::ShowTransportExtension());
    EXPECT_FALSE(ui->m_presetBox->isHidden());
    m_bar->_ShowTransportExtension(false);
    m_bar->SetLoop(false);

    // The time display shows the cursor in the chosen unit.
    m_wave->SetCursorPosition(1234, 0);
    // Unit 3 shows the plain sample number. It is written past the bar's commands, so the display
    // has to be refreshed by hand.
    Config().m_timeUnit = 3;
    m_bar->RefreshTimeDisplay();
    EXPECT_EQ(ui->m_timeDisplay->text(), "1234");
    Config().m_timeUnit = -1;
}

TEST_F(TransportBarTest, BuildsTheGuidedRequestsFromTheConfiguration)
{
    // The selection names its last sample, 1999, while a request ends at the sample after it,
    // 2000.
    m_wave->SetSelectedRange(1000, 1999, 3, true);
    m_wave->SetCursorPosition(500, 0);
    Config().m_loop = true;
    struct TCase {
        int loopCount;
        bool skip;
        bool rolls;
        qint32 endKind;
        qint32 loops;
    };
    // A request counts the repeats after the first pass, so playing 3 times gives 2. A count of 0
    // means endless and gives the largest qint32. The end kind becomes 9 only when skipping is on
    // together with pre-roll and post-roll; skipping alone keeps 8.
    const TCase cases[] = {{0, false, false, 8, 2147483647},
                           {3, false, false, 8, 2},
                           {0, true, true, 9, 2147483647},
                           {0, true, false, 8, 2147483647}};
    for (const TCase& c : cases) {
        Config().m_loopCount = c.loopCount;
        Config().m_skipMode = c.skip;
        Config().m_preRoll = Config().m_postRoll = c.rolls;
        TPlaySettings request;
        ASSERT_TRUE(m_bar->BuildPlayRangeRequest(*m_wave, request));
        EXPECT_EQ(request.endKind, c.endKind) << c.loopCount << c.skip << c.rolls;
        EXPECT_EQ(request.loopCount, c.loops);
        EXPECT_EQ(request.rangeBegin, 1000);
        EXPECT_EQ(request.rangeEnd, 2000);
        EXPECT_EQ(request.preRoll, c.rolls ? 132300 : 0) << "the medium pre-roll is 3000 ms";
    }
    Config().m_loop = Config().m_skipMode = Config().m_preRoll = Config().m_postRoll = false;
    Config().m_loopCount = 0;

    // Until the anchor: from the cursor when it lies before, else the short pre-roll before the anchor, not below 0.
    Config().m_playAnchor = 8;
    TPlaySettings till;
    ASSERT_TRUE(m_bar->BuildPlayTillAnchorRequest(*m_wave, till));
    EXPECT_EQ(till.rangeEnd, 2000) << "the anchor is the sample after the selection";
    // The cursor at 500 lies before the anchor at 2000, so playback starts there and no pre-roll
    // is subtracted.
    EXPECT_EQ(till.rangeBegin, 500);
    // 0 chooses the short pre-roll, 44100 samples or one second. With anchor 0 the cursor position
    // serves as the anchor, so the range begins at 255900.
    Config().m_preRollTime = 0;
    m_wave->SetCursorPosition(300000, 0);
    Config().m_playAnchor = 0;
    ASSERT_TRUE(m_bar->BuildPlayTillAnchorRequest(*m_wave, till));
    EXPECT_EQ(till.rangeBegin, 300000 - 44100);
    // 100 - 44100 would be negative, so the start is held at 0.
    m_wave->SetCursorPosition(100, 0);
    ASSERT_TRUE(m_bar->BuildPlayTillAnchorRequest(*m_wave, till));
    EXPECT_EQ(till.rangeBegin, 0);
    Config().m_preRollTime = 1;

    // A range of the marked region without markers plays the time selection.
    Config().m_playRange = 4;
    TPlaySettings region;
    ASSERT_TRUE(m_bar->BuildPlayRangeRequest(*m_wave, region));
    EXPECT_EQ(region.rangeBegin, 1000);
    Config().m_playRange = 2;
}

TEST_F(TransportBarTest, NavigatesAmongMarkersAndCyclesBackToTheStart)
{
    Config().m_navigationAnchors = 16;
    Config().m_wrapAnchors = false;
    m_wave->SetCursorPosition(0, 0);
    m_bar->_NextAnchor();
    EXPECT_EQ(m_wave->GetCursorPosition(), 441000) << "without markers the end of the file is next";
    // Without wrapping, a step beyond the last anchor leaves the cursor where it is.
    m_bar->_NextAnchor();
    EXPECT_EQ(m_wave->GetCursorPosition(), 441000);
    Config().m_wrapAnchors = true;
    m_bar->_NextAnchor();
    EXPECT_EQ(m_wave->GetCursorPosition(), 0) << "the cycle wraps to the first anchor";

    {
        const TScopedWaveTransaction transaction(*m_wave, kNewMarkerKind);
        m_wave->MutableMarkers().InsertMarker(MakeRef<TMarker>(QString(), QString(), 1000, EMarkerType::kGeneric));
    }
    // The anchors are now 0, 1000 and 441000, so one step forward and one back pass over the new
    // marker.
    m_bar->_NextAnchor();
    EXPECT_EQ(m_wave->GetCursorPosition(), 1000);
    m_bar->_PrevAnchor();
    EXPECT_EQ(m_wave->GetCursorPosition(), 0);

    // Free navigation moves by half a second and not past the end.
    Config().m_navigationAnchors = 0;
    m_bar->GotoNextAnchorAfter(0);
    // Half a second is 22050 samples.
    EXPECT_EQ(m_wave->GetCursorPosition(), 22050);
    m_wave->SetCursorPosition(440000, 0);
    // 440000 + 22050 would pass the end at 441000. The step is refused and the cursor stays put,
    // although wrapping is still on.
    EXPECT_FALSE(m_bar->GotoNextAnchorAfter(440000));
    EXPECT_EQ(m_wave->GetCursorPosition(), 440000);
    Config().m_wrapAnchors = false;
}

TEST_F(TransportBarTest, EditScopesRegisterInTurnAndTheRangeFollowsAnEditedSelection)
{
    Config().m_autoPlay = true;
    Config().m_autoPlayRange = true;
    Config().m_playRange = 4;
    {
        // Held by a pointer so that the older scope can be destroyed before the newer one, against
        // the usual order of nesting.
        auto first = std::make_unique<TTransportEditScope>(m_workspace.data(), 12, 2, 4);
        EXPECT_EQ(m_bar->m_replayCommand, -1) << "auto replay arms the replay";
        TTransportEditScope second(m_workspace.data(), 16, 0, 0);
        EXPECT_EQ(m_bar->m_editScope, &second);
        first.reset();
        EXPECT_EQ(m_bar->m_editScope, &second) << "the older scope leaves the newer one registered";
        // A scope that allows no range keeps the play range.
        m_wave->SetSelectedRange(10, 20, 3, true);
        m_bar->OnTimeSelectionEdited(m_wave.get());
        EXPECT_EQ(Config().m_playRange, 4);
    }
    EXPECT_EQ(m_bar->m_editScope, nullptr);
    // The same call as above, now without a registered scope: the edited selection switches the
    // range from 4 to 2.
    m_bar->OnTimeSelectionEdited(m_wave.get());
    EXPECT_EQ(Config().m_playRange, 2);
    // Disarms the replay that the first scope armed, so that nothing is left waiting after the
    // test.
    m_bar->m_replayCommand = 0;
    Config().m_autoPlay = Config().m_autoPlayRange = false;
}

TEST_F(TransportBarTest, WithoutADeviceTheGuidedCommandsSaySoAndNothingPlays)
{
    TAudioEngine::create();
    std::unique_ptr<TPlaybackControl> control;
    // The control is a shared instance, so one is made only if none exists yet.
    if (!TPlaybackControl::Instance())
        control = std::make_unique<TPlaybackControl>();
    m_wave->SetSelectedRange(1000, 1999, 3, true);
    m_workspace->Registry()->TriggerAction(TActionKey("ActPlayRange2"));
    // The whole list is compared, so the failed command must warn exactly once.
    EXPECT_EQ(gWarnings,
              QStringList{"The audio connections are not valid. Check the <b>Audio Connections</b> dialog."});
    EXPECT_FALSE(m_wave->IsPlaying());
    // The button must not be left showing the stop icon, as if playback had begun.
    EXPECT_FALSE(m_bar->Ui()->m_playRangeButton->property("_cm_StopIcon").toBool());
    m_bar->_Play();
    EXPECT_FALSE(m_bar->Ui()->m_playButton->isChecked());
    m_bar->_Stop();
    EXPECT_FALSE(m_wave->IsPlaying());
    // Removes the shared audio objects, so that other tests do not inherit them.
    TAudioDeviceMediator::Destroy();
    DestroyKovioSystem();
    TAudioEngine::destroy();
}

} // namespace
