/*
 * Tests the ribbon inside a real main workspace: which sections it offers for the active document,
 * which section it returns to, its marker name fields, its commands and its layout menu. The
 * fixture builds a fresh workspace for each test, and OpenWave() puts a short wave into the
 * project. Tests that need the wave wait until the edit area reports it as active before they look
 * at the ribbon. Sections are addressed by numeric ids, which differ from tab indexes and from tab
 * group numbers. RibbonOptions(), PersistedSections() and gWavePreferences outlive a workspace, so
 * changes to them must be undone or cleared.
 */
#include "app/command_tables.h"
#include "audio/markers/marker.h"
#include "audio/markers/marker_sequence.h"
#include "audio/values/sample_pattern.h"
#include "audio/values/wave_preferences.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/application/gui_application.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"
#include "qtx/controls/edits/line_edit.h"
#include "qtx/documents/doc_view.h"
#include "qtx/menus/menu.h"
#include "qtx/project/project.h"
#include "qtx/ribbon/ribbon_panel.h"
#include "qtx/ribbon/ribbon_section.h"
#include "qtx/ribbon/ribbon_tab_bar.h"
#include "qtx/windows/edit_area.h"
#include "shell/ribbon/ribbon_control.h"
#include "shell/workspace/main_workspace.h"
#include "support/waiting.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"
#include "wave/document/wave_notification_center.h"
#include "wave/edit/sample_edits.h"

#include <QCheckBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// Ids of the sections that stand in the ribbon, disabled, while no document is open. The first
// test also requires each of them to serve exactly one document type.
constexpr int kVoidSections[] = {2, 5, 12, 14, 17, 19, 21, 23, 25, 27};

class RibbonControlTest : public testing::Test {
protected:
    // The remembered sections are cleared before the workspace is built, so that a section left
    // over from an earlier test cannot decide which tab this one starts on. The hide option is
    // saved first, because the tests overwrite it.
    void SetUp() override
    {
        RegisterProductCommandTables();
        m_hideUnused = RibbonOptions().hideUnusedTabs;
        TRibbonControl::PersistedSections().clear();
        m_workspace = new TMainWorkspace;
        m_workspace->OnLayoutApplied(true);
        m_workspace->resize(1400, 700);
        m_workspace->show();
        m_ribbon = qobject_cast<TRibbonControl*>(m_workspace->GetRibbon());
    }
    void TearDown() override
    {
        // Deleting the workspace also resets the QPointer to null, so no stale pointer stays
        // behind in it.
        delete m_workspace.data();
        RibbonOptions().hideUnusedTabs = m_hideUnused;
    }

    // Returns a wave of 1000 silent samples that is already in the project. The caller should hold
    // the returned reference for as long as it compares against the pointer. The insertion is
    // checked with EXPECT_NE because the ASSERT macros cannot be used in a function that returns a
    // value.
    TRef<TWave> OpenWave()
    {
        TRef<TWave> wave(new TWave(kDefaultSamplePattern, false, QString()));
        {
            // The inner block ends the transaction before the wave is handed to the project.
            const TScopedWaveTransaction transaction(*wave, kAudioPastedKind);
            AppendSilence(*wave, 0, 1000);
        }
        TProject* project = TGuiApplication::GetInstance()->GetProject();
        EXPECT_NE(project->InsertDoc(wave.get(), 0, TDocViewPlacement::Ordinary(), true), nullptr);
        return wave;
    }

    // Translates the current section back into its id by trying the ids 2 to 28. The result is 0
    // when there is no current section or none of these ids leads to it; value() turns an index
    // out of range into null.
    int CurrentSectionId() const
    {
        const TRibbonSection* current = m_ribbon->Sections().value(m_ribbon->CurrentSectionIndex());
        for (int id = 2; id <= 28; ++id)
            if (current && m_ribbon->SectionById(id) == current)
                return id;
        return 0;
    }

    // Asks whether the tab is visible relative to its parent, so the answer does not depend on the
    // window itself being on screen. A missing section, or one without a tab, counts as not
    // offered.
    bool Offered(int id) const
    {
        const TRibbonSection* section = m_ribbon->SectionById(id);
        return section && section->Tab() && section->Tab()->isVisibleTo(section->Tab()->parentWidget());
    }

    // Becomes null by itself if the workspace is destroyed before TearDown().
    QPointer<TMainWorkspace> m_workspace;
    TRibbonControl* m_ribbon = nullptr;
    bool m_hideUnused = true;
};

TEST_F(RibbonControlTest, WithoutDocumentOnlyTheDisabledVoidSectionsAreOffered)
{
    ASSERT_NE(m_ribbon, nullptr);
    EXPECT_EQ(TRibbonControl::Instance(), m_ribbon);
    // The option is set before the ribbon is configured, and the configuration is run again below
    // after the option changes.
    RibbonOptions().hideUnusedTabs = false;
    m_ribbon->rb_configureForDocument(nullptr);
    for (int id : kVoidSections) {
        ASSERT_NE(m_ribbon->SectionById(id), nullptr) << id;
        EXPECT_TRUE(Offered(id)) << id;
        EXPECT_FALSE(m_ribbon->SectionById(id)->isEnabled()) << id;
        EXPECT_EQ(m_ribbon->rb_documentTypesOfSection(m_ribbon->SectionById(id)).size(), 1) << id;
    }
    for (int id : {3, 6, 13, 15})
        EXPECT_FALSE(Offered(id)) << id;
    // The argument is a tab group number, not a section id; in the next test group 3 leads to
    // section 15. Activation has to fail here although tabs are on offer, since their sections are
    // disabled.
    EXPECT_FALSE(m_ribbon->ActivateTabGroup(1, true));
    EXPECT_FALSE(m_ribbon->ActivateTabGroup(12, true));
    EXPECT_EQ(m_ribbon->rb_documentTypesOfSection(m_ribbon->SectionById(13)),
              (QList<QByteArray>{"Wave", "AudioMontage"}));

    // With the same missing document, the option now removes even the disabled sections.
    RibbonOptions().hideUnusedTabs = true;
    m_ribbon->rb_configureForDocument(nullptr);
    for (int id : kVoidSections)
        EXPECT_FALSE(Offered(id)) << id;
}

TEST_F(RibbonControlTest, AWaveShowsItsSectionsAndComesBackToTheTabLastUsedWithIt)
{
    RibbonOptions().hideUnusedTabs = false;
    const TRef<TWave> wave = OpenWave();
    // The wave may become active only after events have been processed, so the test waits before
    // it reads the ribbon.
    ASSERT_TRUE(WaitUntil([&] { return m_workspace->GetEditArea()->ActiveDocument() == wave.get(); }));
    // An id that this ribbon does not have passes; one that exists must be offered.
    for (int id : {3, 6, 13, 15, 17, 19, 22, 24, 25, 27})
        EXPECT_TRUE(Offered(id) || m_ribbon->SectionById(id) == nullptr) << id;
    // These are six of the ten void ids. The other four, 17, 19, 25 and 27, also belong to the
    // wave's list above and therefore stay.
    for (int id : {2, 5, 12, 14, 21, 23})
        EXPECT_FALSE(Offered(id)) << id;
    // A type without memory starts on its Edit tab.
    EXPECT_EQ(CurrentSectionId(), 6);

    // Activating the group also records section 15 under the key "Wave", which the return to the
    // wave below depends on.
    ASSERT_TRUE(m_ribbon->ActivateTabGroup(3, true));
    EXPECT_EQ(CurrentSectionId(), 15);
    EXPECT_EQ(m_ribbon->RememberedSections().value("Wave"), 15);

    // Leaving for no document and returning brings the Process tab back, not the default Edit tab.
    m_ribbon->rb_configureForDocument(nullptr);
    EXPECT_NE(CurrentSectionId(), 15);
    m_ribbon->rb_configureForDocument(wave.get());
    EXPECT_EQ(CurrentSectionId(), 15);
    // The time spent without a document must not have overwritten the entry for waves.
    EXPECT_EQ(m_ribbon->RememberedSections().value("Wave"), 15);

    // The insert section shows the audio-file panels only.
    const TRibbonSection* insert = m_ribbon->SectionById(13);
    ASSERT_NE(insert, nullptr);
    // Guards the direct indexing into the panel list below.
    ASSERT_GE(insert->Panels().size(), 6);
    EXPECT_TRUE(insert->Panels()[0]->shownInSection);
    EXPECT_FALSE(insert->Panels()[1]->shownInSection);
    EXPECT_TRUE(insert->Panels()[2]->shownInSection);
    EXPECT_FALSE(insert->Panels()[4]->shownInSection);
}

TEST_F(RibbonControlTest, TheMemoryOfSectionsSurvivesTheSettingsStream)
{
    TRibbonControl::PersistedSections().clear();
    TTaggedOutputStream empty(ETaggedEncoding::Binary, "Settings");
    TRibbonControl::WriteRememberedSections(empty);
    // An empty memory writes no chunk at all, not a chunk with a count of zero.
    EXPECT_FALSE(empty.HasTag("dts"));

    TRibbonControl::PersistedSections() = {{"Wave", 15}, {"AudioMontage", 4}};
    TTaggedOutputStream out(ETaggedEncoding::Binary, "Settings");
    TRibbonControl::WriteRememberedSections(out);
    // Emptied after writing, so that the final comparison can only succeed with values that came
    // from the stream.
    TRibbonControl::PersistedSections().clear();
    TTaggedInputStream in(ETaggedEncoding::Binary, out.ToByteArray());
    ASSERT_TRUE(in.EnterChunk("dts"));
    EXPECT_EQ(in.ReadInt32(0, "cnt"), 2);
    // A QMap iterates in key order, so "AudioMontage" is entry 0 although "Wave" is listed first
    // above.
    EXPECT_EQ(in.ReadString("", "key", 0), TAString("AudioMontage"));
    // The chunk is left again because ReadRememberedSections() has to find and enter it by itself.
    in.LeaveChunk();
    TRibbonControl::ReadRememberedSections(in);
    EXPECT_EQ(TRibbonControl::PersistedSections(), (QMap<QByteArray, int>{{"Wave", 15}, {"AudioMontage", 4}}));
    TRibbonControl::PersistedSections().clear();
}

TEST_F(RibbonControlTest, MarkerNamesFollowTheEndNameBox)
{
    TLineEdit* name = m_ribbon->MarkerNameField(kAudioObjectWave, false);
    TLineEdit* endName = m_ribbon->MarkerNameField(kAudioObjectWave, true);
    QCheckBox* different = m_ribbon->DifferentEndNameBox(kAudioObjectWave);
    ASSERT_TRUE(name && endName && different);
    EXPECT_FALSE(endName->isEnabled());
    name->SetText("A");
    // The field is disabled but can still be filled from code. "B" waits there unused until the
    // box is checked.
    endName->SetText("B");
    // These two numbers are passed as marker types. An end type takes its name from the end field
    // only while the box is checked, and otherwise shares the start name.
    constexpr int kRegionStart = 11;
    constexpr int kRegionEnd = 12;
    EXPECT_EQ(m_ribbon->GetMarkerName(kAudioObjectWave, kRegionEnd), "A");
    // Takes the type of the start marker and gives the name for its end, so its result must match
    // the line above.
    EXPECT_EQ(m_ribbon->GetEndMarkerName(kAudioObjectWave, kRegionStart), "A");
    different->setChecked(true);
    EXPECT_TRUE(endName->isEnabled());
    EXPECT_EQ(m_ribbon->GetMarkerName(kAudioObjectWave, kRegionEnd), "B");
    EXPECT_EQ(m_ribbon->GetMarkerName(kAudioObjectWave, kRegionStart), "A");
    EXPECT_EQ(m_ribbon->GetEndMarkerName(kAudioObjectWave, kRegionStart), "B");
    // Unchecking only disables the end field; its text is kept for the next time.
    different->setChecked(false);
    EXPECT_FALSE(endName->isEnabled());
    EXPECT_EQ(endName->GetText(), "B");
    // The montage's fields are its own.
    EXPECT_EQ(m_ribbon->GetMarkerName(kAudioObjectMontage, kRegionStart), "");

    // Text variables are expanded for the active document; unknown codes stay.
    name->SetText("Take @SonarixVersion@ @Nothing@");
    // The expected text contains the product's version, so it has to be changed together with it.
    EXPECT_EQ(m_ribbon->GetMarkerName(kAudioObjectWave, kRegionStart), "Take 11.1.10 @Nothing@");
    TLineEditMenuGerm germ;
    std::shared_ptr<TAbstractContextData> context;
    QObject* target = nullptr;
    int parts = 63;
    // The receivers answer through the pointers, so the results can be read as soon as the emit
    // returns. The ribbon must supply a context and name itself as the target.
    emit name->signalWantLineEditMenuGerm(name, &germ, &context, &target, &parts);
    EXPECT_TRUE(context);
    EXPECT_EQ(target, m_ribbon);
}

TEST_F(RibbonControlTest, TheTabAndScrollCommandsActOnTheRibbonAndTheActiveAudioFile)
{
    const TRef<TWave> wave = OpenWave();
    ASSERT_TRUE(WaitUntil([&] { return m_workspace->GetEditArea()->ActiveDocument() == wave.get(); }));
    // The scroll commands act on the active audio file, so the view is made active explicitly
    // before they are used.
    TWaveNotificationCenter::Instance().SetActiveView(wave->GetFirstView());
    TActionRegistry* registry = m_workspace->Registry();
    // The actions are connected before any of them is triggered directly.
    registry->ConnectAllActions();
    TAction* insertTab = registry->FindAction(TActionKey("ActActivateRibbonInsert"));
    ASSERT_NE(insertTab, nullptr);
    insertTab->trigger();
    EXPECT_EQ(CurrentSectionId(), 13);

    const EScrollOnPlay saved = gWavePreferences.scrollOnPlay;
    TAction* follows = registry->FindAction(TActionKey("ActViewFollowsCursor"));
    TAction* immobile = registry->FindAction(TActionKey("ActImmobileView"));
    ASSERT_TRUE(follows && immobile);
    struct TCase {
        EScrollOnPlay before;
        TAction* command;
        EScrollOnPlay after;
    };
    // The first command switches between two modes: it goes from FollowCursor to Static, and from
    // any other tested mode to FollowCursor. The second one is no toggle; it gives Static even
    // when the view is Static already.
    for (const TCase& each : {TCase{EScrollOnPlay::FollowCursor, follows, EScrollOnPlay::Static},
                              TCase{EScrollOnPlay::Scroll, follows, EScrollOnPlay::FollowCursor},
                              TCase{EScrollOnPlay::Static, immobile, EScrollOnPlay::Static},
                              TCase{EScrollOnPlay::Scroll, immobile, EScrollOnPlay::Static}}) {
        gWavePreferences.scrollOnPlay = each.before;
        each.command->trigger();
        EXPECT_EQ(gWavePreferences.scrollOnPlay, each.after) << int(each.before);
    }
    // The enabled and checked states are brought up to date by a refresh. The last case left the
    // mode at Static, so the command has to show as checked.
    registry->RefreshAction(immobile);
    EXPECT_TRUE(immobile->isEnabled());
    EXPECT_TRUE(immobile->isChecked());
    gWavePreferences.scrollOnPlay = saved;
}

TEST_F(RibbonControlTest, AMarkerCommandNamesTheMarkerAndRemembersTheName)
{
    const TRef<TWave> wave = OpenWave();
    ASSERT_TRUE(WaitUntil([&] { return m_workspace->GetEditArea()->ActiveDocument() == wave.get(); }));
    TWaveNotificationCenter::Instance().SetActiveView(wave->GetFirstView());
    TActionRegistry* registry = m_workspace->Registry();
    registry->ConnectAllActions();
    TAction* insert = registry->FindAction(TActionKey("ActInsertGenericMarker"));
    ASSERT_NE(insert, nullptr);
    TLineEdit* name = m_ribbon->MarkerNameField(kAudioObjectWave, false);
    // The spaces must be gone from the history entry. The marker's own name is trimmed before the
    // comparison, so the test leaves open whether the marker keeps them.
    name->SetText("  Intro  ");
    insert->trigger();
    ASSERT_EQ(wave->GetMarkers().Count(), 1);
    EXPECT_EQ(wave->GetMarkers().At(0).Name().trimmed(), "Intro");
    ASSERT_FALSE(name->GetHistory().isEmpty());
    EXPECT_EQ(name->GetHistory().first(), "Intro");
    // Using the same name again must not add a second history entry.
    insert->trigger();
    EXPECT_EQ(name->GetHistory().count("Intro"), 1);
}

TEST_F(RibbonControlTest, TheLayoutMenuPlacesTheBarsOfTheEditArea)
{
    const int savedPosition = RibbonOptions().quickAccessBarPosition;
    // Set before the menu is filled, so that "Bottom Left" is the entry that comes up checked.
    RibbonOptions().quickAccessBarPosition = kQuickAccessBelow;
    TMenu menu(0, nullptr);
    m_ribbon->FillLayoutOptionsMenu(&menu);
    QStringList titles;
    QList<QAction*> choices;
    // The menu uses separators with text as headings, so they are split from the real choices. The
    // empty title expected below is a plain dividing line.
    for (QAction* action : menu.actions()) {
        if (action->isSeparator())
            titles.append(action->text());
        else
            choices.append(action);
    }
    EXPECT_EQ(titles, (QStringList{"Command Bar", "Transport Bar", "", "File Group Tabs"}));
    // The indexes used below count the choices through the whole menu, without headings. An added
    // or removed entry shifts those after it, which this size check reports first.
    ASSERT_EQ(choices.size(), 14);
    EXPECT_EQ(choices[2]->text(), "Bottom Left");
    EXPECT_TRUE(choices[2]->isChecked());
    EXPECT_FALSE(choices[0]->isChecked());

    TEditArea* area = m_workspace->GetEditArea();
    QAction* hidden = choices[13];
    ASSERT_EQ(hidden->text(), "Hidden");
    hidden->trigger();
    // Hiding is stored as position -1; choosing "Left" below stores 0 and has to show the bar
    // again.
    EXPECT_EQ(area->FileGroupTabPosition(), -1);
    EXPECT_FALSE(area->FileGroupTabBar()->isVisibleTo(area));
    QAction* left = choices[12];
    ASSERT_EQ(left->text(), "Left");
    left->trigger();
    EXPECT_EQ(area->FileGroupTabPosition(), 0);
    EXPECT_TRUE(area->FileGroupTabBar()->isVisibleTo(area));

    // Only a transport bar at the top adds to the header.
    const int header = m_ribbon->GetHeaderHeight();
    choices[3]->trigger();
    EXPECT_EQ(area->TransportBarPosition(), 2);
    // Without a transport bar the added height is 0, and the header must then stay as it was.
    const int barHeight = area->TransportBar() ? area->TransportBar()->height() : 0;
    EXPECT_EQ(m_ribbon->GetHeaderHeight(), header + barHeight);
    choices[5]->trigger();
    EXPECT_EQ(area->TransportBarPosition(), 3);
    EXPECT_EQ(m_ribbon->GetHeaderHeight(), header);
    RibbonOptions().quickAccessBarPosition = savedPosition;
}

} // namespace
