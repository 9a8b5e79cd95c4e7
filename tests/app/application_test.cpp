/*
 * Exercises the running application object together with the event queue and the media
 * authorization calls. Most tests go through the one shared instance, so those that change a
 * parameter, a preference or the theme put it back for the tests that follow. The queue tests use
 * a queue of their own, first on one thread, then with several producers and a single consumer.
 * The document tests open real waves to see how they affect quitting and what a view writes beside
 * its audio file.
 */
#include "app/application_event_queue.h"
#include "app/media_authorization.h"
#include "app/sonarix_application.h"
#include "audio/values/channels/channel_layout.h"
#include "audio/values/wave_preferences.h"
#include "base/files/file.h"
#include "base/streams/tagged_input_stream.h"
#include "qtx/documents/companion_file.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_memento.h"
#include "qtx/style/theme/theme_id.h"
#include "support/environment.h"
#include "support/tools.h"
#include "wave/document/wave.h"
#include "wave/editor/wave_view.h"

#include <QMenu>
#include <QSettings>

#include <gtest/gtest.h>

#include <thread>

namespace {

TSonarixApplication& App()
{
    return *TSonarixApplication::GetInstance();
}

TEST(ContextsOverlap, FollowsTheProductRule)
{
    struct TCase {
        int a;
        int b;
        bool overlap;
    };
    // Near neighbours with opposite results pin the rule down: 0x10102 overlaps 0x10100 but not
    // 0x10101, and 0x300 overlaps 0x10650 but not 0x10550.
    const TCase cases[] = {
        {0x10101, 0x10102, false}, {0x10100, 0x10102, true}, {0x401, 0x300, true},      {0x10500, 0x42, true},
        {0x10300, 0x10400, false}, {0x10300, 0x10150, true}, {0x10100, 0x10200, false}, {0x500, 0x200, false},
        {0x200, 0x300, true},      {0x100, 0x10700, true},   {0x300, 0x10650, true},    {0x300, 0x10550, false},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(App().ContextsOverlap(c.a, c.b), c.overlap) << std::hex << c.a << " " << c.b;
        // The swapped call checks that the order of the two contexts does not matter. The message
        // prints them in hex, as they stand in the table.
        EXPECT_EQ(App().ContextsOverlap(c.b, c.a), c.overlap) << std::hex << c.b << " " << c.a;
    }
}

TEST(ProductAnswers, NamesAndTables)
{
    EXPECT_EQ(App().ResolveIconName("$ApplicationIcon$"), "Sonarix");
    // An unknown name between dollar signs comes back unchanged.
    EXPECT_EQ(App().ResolveIconName("$Other$"), "$Other$");
    EXPECT_EQ(App().FindDockWindowSortIndex("LogWindow"), 12);
    EXPECT_EQ(App().FindDockWindowSortIndex("LevelMeterWindow"), 0);
    // An unknown window gets 0, the same as "LevelMeterWindow", so 0 does not tell whether a
    // window is listed.
    EXPECT_EQ(App().FindDockWindowSortIndex("NoSuchWindow"), 0);

    const QHash<QString, QByteArray> keywords = App().AdjustHash({{"log", "ActMine"}});
    EXPECT_EQ(keywords.value("log"), "ActMine");
    EXPECT_EQ(keywords.value("watch"), "ActShowWatchFolders");
    // The size is that of the merged table, with the "log" entry passed in included, so adding or
    // dropping a product keyword changes this number.
    EXPECT_EQ(keywords.size(), 33);

    // The same command is refused under one menu path and accepted under another, so the path
    // takes part in the decision.
    EXPECT_FALSE(App().AcceptMenuSeedEntry("ActViewSaveAsDefaultLayout",
                                           "MenuBarMain/MenuWorkspace/SubMenuWorkspaceLayout/More"));
    EXPECT_TRUE(App().AcceptMenuSeedEntry("ActViewSaveAsDefaultLayout", "MenuBarMain/MenuView"));
}

TEST(ProductAnswers, ModifierParameterSetsItsBit)
{
    // The two indexes used in this test fit bit = index + 4: index 0 sets 1 << 4 = 0x10, and index
    // -4 sets bit 0.
    App().SetControllableParameterValue("Modifier", 0, 1.0);
    EXPECT_EQ(RemoteControlModifierWord() & 0x10, 0x10u);
    EXPECT_EQ(App().GetControllableParameterValue("Modifier", 0), 1.0);
    App().SetControllableParameterValue("Modifier", 0, 0.0);
    EXPECT_EQ(App().GetControllableParameterValue("Modifier", 0), 0.0);
    // -1.0 marks an unknown parameter, apart from 0.0 for off and 1.0 for on.
    EXPECT_EQ(App().GetControllableParameterValue("Unknown", 0), -1.0);

    // Bit 0 of the word stands for Shift.
    App().SetControllableParameterValue("Modifier", -4, 1.0);
    // No modifiers are passed in, so Shift has to come from the word set above.
    EXPECT_TRUE(App().TranslateModifiers({}) & Qt::ShiftModifier);
    App().SetControllableParameterValue("Modifier", -4, 0.0);
    EXPECT_FALSE(App().TranslateModifiers({}) & Qt::ShiftModifier);
}

TEST(ApplicationEventQueue, KeepsOrderAndRefusesWhenFull)
{
    TApplicationEventQueue queue;
    // Each lap fills the queue and empties it, so the second and third show that a queue that has
    // been full can be used again.
    for (int lap = 0; lap < 3; ++lap) {
        for (int i = 0; i < int(TApplicationEventQueue::kCellCount); ++i)
            ASSERT_TRUE(queue.TryPush(i));
        // The refused -1 must leave no trace: the pops below find 0 to kCellCount - 1 in order and
        // then nothing.
        EXPECT_FALSE(queue.TryPush(-1));
        for (int i = 0; i < int(TApplicationEventQueue::kCellCount); ++i) {
            const std::optional<std::any> event = queue.TryPop();
            ASSERT_TRUE(event);
            EXPECT_EQ(std::any_cast<int>(*event), i);
        }
        EXPECT_FALSE(queue.TryPop());
    }
}

TEST(ApplicationEventQueue, TakesEveryEventOfConcurrentProducers)
{
    TApplicationEventQueue queue;
    constexpr int kProducers = 4;
    constexpr int kEach = 2000;
    std::atomic<int> received{0};
    std::atomic<long> sum{0};
    std::vector<std::thread> producers;
    // p is captured by value because the loop goes on changing it while the threads run. The queue
    // is captured by reference and so has to outlive them.
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back([&queue, p] {
            // Producer p sends p * 2000 + i, so the four ranges join without overlap into 0 to
            // 7999. A full queue makes it yield and retry the same value.
            for (int i = 0; i < kEach; ++i)
                while (!queue.TryPush(p * kEach + i))
                    std::this_thread::yield();
        });
    // Ends only after 8000 events have arrived, so a lost event shows up as a test that never
    // finishes.
    while (received < kProducers * kEach) {
        if (std::optional<std::any> event = queue.TryPop()) {
            sum += std::any_cast<int>(*event);
            ++received;
        }
    }
    // Joining comes after draining, since a producer facing a full queue can only finish once
    // something is popped.
    for (std::thread& producer : producers)
        producer.join();
    const long n = kProducers * kEach;
    // The sum of 0 to 7999 is 8000 * 7999 / 2 = 31996000; one value received twice in place of
    // another would change it.
    EXPECT_EQ(sum, n * (n - 1) / 2);
}

} // namespace

namespace {

TEST(ProductAnswers, NoQuitWhileRecording)
{
    const TRef<TWave> wave = TWave::CreateTemporaryForLayout({}, 0, 1000, EChannelLayout::Stereo, 44100, 16);
    ASSERT_TRUE(TSonarixApplication::GetInstance()->GetDocManager()->GetDocuments().contains(wave.get()));
    wave->SetRecording(true);
    EXPECT_FALSE(App().CanQuit(false));
    // The wave stays open and only its recording flag changes, so the flag alone turns the answer.
    wave->SetRecording(false);
    EXPECT_TRUE(App().CanQuit(false));
}

} // namespace

namespace {

TEST(ProductAnswers, AWaveWindowKeepsItsStateInACompanionFileThatOpeningReadsBack)
{
    const TScratchFolder folder;
    const QString path = folder.Path("take.wav");
    // Makes one second of silence from sox's null input: 8000 mono samples of 16 bits.
    const TToolResult made = RunTool("sox", {"-D", "-n", "-r", "8000", "-c", "1", "-b", "16", path, "trim", "0", "1"});
    ASSERT_EQ(made.exitCode, 0) << made.errors.data();
    const TRef<TWave> wave = TWave::OpenAudioFile(TFileName(path), 0, nullptr, false);
    ASSERT_TRUE(wave);
    TWaveView* view = CreateWaveView(nullptr, wave.get());
    // Closing must not delete the view, because the test deletes it itself at the end.
    view->setAttribute(Qt::WA_DeleteOnClose, false);
    TDocFactory* factory = wave->GetFactory();
    const TFileName companion = GetCompanionFileName(*factory, TFileName(path));
    ASSERT_FALSE(companion.IsEmpty());
    // Clears any leftover, so that the file found below was written by SaveCompanionFile.
    TFile::Remove(companion, false);
    view->SaveCompanionFile();
    ASSERT_TRUE(TFile::Exists(companion));

    TTaggedInputStream stream(ETaggedEncoding::Binary, companion);
    ASSERT_TRUE(stream.IsValid());
    EXPECT_EQ(stream.RootName(), "MementoWave");
    // The memento comes from the same factory that named the companion file, and reads on from the
    // stream whose root name was just checked.
    const std::shared_ptr<TDocMemento> memento = factory->CreateMemento();
    EXPECT_TRUE(memento->ReadFrom(stream, "sta"));
    delete view;
    TFile::Remove(companion, false);
}

} // namespace

TEST(ProductHooks, ThemeFoldersNamesWithExtensionsAndThePickerSubMenu)
{
    EXPECT_EQ(App().GetCustomName(1000), "Sonarix8");
    EXPECT_EQ(App().GetCustomName(3), QString());

    // The preference is global, so its value is kept and restored after the loop. "Wave" follows
    // it in both passes, while "AudioMontage" stays false.
    const bool kept = gWavePreferences.displayFileExtensions;
    for (const bool shown : {true, false}) {
        gWavePreferences.displayFileExtensions = shown;
        EXPECT_EQ(App().TestDocumentKind("Wave"), shown);
        EXPECT_FALSE(App().TestDocumentKind("AudioMontage"));
    }
    gWavePreferences.displayFileExtensions = kept;

    QWidget picker;
    EXPECT_EQ(App().FillFilePickerMenu(&picker, "AudioMontage", 1, {}), nullptr);
    QMenu* menu = App().FillFilePickerMenu(&picker, "Wave", 1, {});
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), "Audio Files inside Audio Montages");
    EXPECT_FALSE(menu->isEnabled()) << "no montage is open";

    EXPECT_FALSE(App().AcceptPresetEntry("Encoded/Wma 128k - vbr.dat", false));
    EXPECT_TRUE(App().AcceptPresetEntry("Encoded/wma 128k - vbr.dat", false)) << "the comparison is exact";
    EXPECT_TRUE(App().AcceptPresetEntry("Encoded/Wma 128k - vbr.dat", true)) << "every folder is listed";

    // Removes the stored value first, so that one left by an earlier run cannot spoil the check
    // for false.
    App().GetActiveSettings().remove("KovioInitDoneOnce");
    EXPECT_FALSE(App().IsKovioInitDoneOnce());
    App().SetKovioInitDoneOnce(true);
    EXPECT_TRUE(App().IsKovioInitDoneOnce());
}

TEST(ProductHooks, AThemeSwitchTellsTheAudioFileViewsToChooseTheirStylesAndRepaint)
{
    // Both handlers append to one list, which therefore records the order of the signals as well
    // as their arrival.
    QStringList heard;
    const QMetaObject::Connection conditions = QObject::connect(
        &App(), &TSonarixApplication::signalUpdatedWaveStyleCondition, [&heard] { heard << "condition"; });
    const QMetaObject::Connection style =
        QObject::connect(&App(), &TSonarixApplication::signalUpdatedWaveStyle,
                         [&heard](EChangeScope change) { heard << QStringLiteral("style %1").arg(change); });
    const int start = GetCurrentThemeId();
    const int other = start == kLightTheme ? kDarkTheme : kLightTheme;

    EXPECT_EQ(App().SetThemeId(other), start);
    EXPECT_EQ(heard, QStringList({"condition", "style 2"}));
    heard.clear();
    // Choosing the current theme again returns -1 instead of the previous id and sends neither
    // signal.
    EXPECT_EQ(App().SetThemeId(other), -1);
    EXPECT_TRUE(heard.isEmpty());

    App().SetThemeId(start);
    // The handlers hold a reference to the local list and the application outlives this test, so
    // they must be disconnected before it returns.
    QObject::disconnect(conditions);
    QObject::disconnect(style);
}

TEST(MediaAuthorization, CaptureIsAuthorisedWithoutAskingAndEveryStatusHasItsText)
{
    bool asked = false;
    for (const int kind : {int(kMediaAudio), int(kMediaVideo)})
        EXPECT_EQ(RequestMediaAuthorization(kind,
                                            [&asked] {
                                                asked = true;
                                                return true;
                                            }),
                  kMediaAuthorized);
    EXPECT_FALSE(asked) << "the question is only for a missing permission";
    // A null question is accepted here, as permission is already given and there is nothing to
    // ask.
    EXPECT_EQ(RequestMediaAuthorization(kMediaAudio, nullptr), kMediaAuthorized);
    // Statuses 0 to 3 have their own texts; -1 and the out-of-range 7 share "NotChecked".
    const std::pair<int, const char*> texts[] = {{-1, "NotChecked"}, {0, "NotDetermined"}, {1, "Restricted"},
                                                 {2, "Denied"},      {3, "Authorized"},    {7, "NotChecked"}};
    for (const auto& [status, text] : texts)
        EXPECT_STREQ(MediaAuthorizationText(status), text) << status;
}
