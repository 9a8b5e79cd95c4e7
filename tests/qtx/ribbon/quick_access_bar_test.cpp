/*
 * Exercises the quick access bar of a ribbon: hiding and showing its commands, their separators,
 * the saved settings and the bar's place in the ribbon. The set behind HiddenQuickActions() is
 * shared by the bar, its customise menu, the settings reader and writer, and the tests themselves,
 * so it outlives a single window. Keys already in the set when a command is added make that
 * command start hidden, and triggering a menu entry changes both the command's visibility and the
 * set. The fixture clears the set on both sides of a test so that one test cannot decide what
 * another starts with.
 */
#include "qtx/ribbon/ribbon_window.h"

#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/ribbon/quick_access_bar.h"
#include "qtx/ribbon/ribbon.h"
#include "support/waiting.h"

#include <QMenu>
#include <QTest>

#include <memory>

namespace {

class QuickAccessBar : public testing::Test {
protected:
    void SetUp() override
    {
        HiddenQuickActions().clear();
        window = std::make_unique<TRibbonWindow>();
        window->ribbon = new TRibbon(window.get());
        window->setMenuBar(window->ribbon);
        window->resize(900, 300);
    }

    void TearDown() override
    {
        // The window goes first, so that the clearing has the last word on the shared set.
        window.reset();
        HiddenQuickActions().clear();
    }

    TQuickAccessBar& bar() { return *window->ribbon->QuickAccessBar(); }

    // Emits the signal that a real opening would send, so the menu can bring its entries up to
    // date without being on screen. The first action is the heading and is dropped, so index 0 is
    // the first command added.
    QList<QAction*> Entries()
    {
        emit bar().CustomizeMenu()->aboutToShow();
        QList<QAction*> entries = bar().CustomizeMenu()->actions();
        entries.removeFirst();
        return entries;
    }

    std::unique_ptr<TRibbonWindow> window;
};

TEST_F(QuickAccessBar, HiddenKeysStartHiddenAndTheMenuTogglesThem)
{
    HiddenQuickActions().insert("ActSave");
    QAction open("Open"), save("Save"), undo("Undo");
    bar().AddQuickAction(&open, "ActOpen");
    bar().AddQuickAction(&save, "ActSave");
    // Adding the same action under the same key again must not produce a second entry, which is
    // why two entries are expected below.
    bar().AddQuickAction(&open, "ActOpen");
    EXPECT_TRUE(open.isVisible());
    EXPECT_FALSE(save.isVisible());
    QList<QAction*> entries = Entries();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(bar().CustomizeMenu()->actions().first()->text(), "Visible Controls");
    EXPECT_TRUE(entries[0]->isChecked());
    EXPECT_FALSE(entries[1]->isChecked());
    EXPECT_EQ(bar().CountVisibleQuickActions(), 1);

    entries[0]->trigger();
    EXPECT_FALSE(open.isVisible());
    EXPECT_TRUE(HiddenQuickActions().contains("ActOpen"));
    entries[1]->trigger();
    EXPECT_TRUE(save.isVisible());
    EXPECT_FALSE(HiddenQuickActions().contains("ActSave"));
    // Still 1: "ActOpen" left the count when it was hidden and "ActSave" joined it.
    EXPECT_EQ(bar().CountVisibleQuickActions(), 1);

    // Commands never go behind the customise button.
    bar().AddQuickAction(&undo, "ActUndo");
    const QList<QAction*> all = bar().actions();
    // At least two actions must follow the new command, so it was inserted before the bar's own
    // trailing actions rather than appended.
    EXPECT_LT(all.indexOf(&undo), all.size() - 2);
    EXPECT_TRUE(all[all.size() - 2]->isSeparator() || all.last()->isSeparator());
}

TEST_F(QuickAccessBar, ASeparatorStandsOnlyAfterAVisibleCommand)
{
    QAction open("Open"), save("Save");
    bar().AddQuickAction(&open, "ActOpen");
    bar().AddQuickAction(&save, "ActSave", true);
    // True if the action directly before the given one is a visible separator. The test for index
    // > 0 covers both an absent action, where indexOf gives -1, and one that stands first and has
    // nothing before it.
    const auto separatorBefore = [&](QAction* action) {
        const QList<QAction*> all = bar().actions();
        const int index = all.indexOf(action);
        return index > 0 && all[index - 1]->isSeparator() && all[index - 1]->isVisible();
    };
    EXPECT_TRUE(separatorBefore(&save));
    // Hides "ActOpen", the sole command in front of the separator, which must then disappear as
    // well.
    Entries()[0]->trigger();
    EXPECT_FALSE(separatorBefore(&save));
}

TEST_F(QuickAccessBar, TheHiddenKeysAreKeptInTheSettings)
{
    // Writes whatever the shared set holds at the moment of the call, so the set has to be filled
    // or cleared before this runs.
    const auto written = [] {
        TTaggedOutputStream out(ETaggedEncoding::Binary, "Settings");
        TAutoSetting_QuickAccessBar::Write(out);
        return out.ToByteArray();
    };
    HiddenQuickActions() = {"ActOne", "ActTwo"};
    {
        TTaggedInputStream in(ETaggedEncoding::Binary, written());
        ASSERT_TRUE(in.EnterChunk("hiddenQuickActions"));
        EXPECT_EQ(in.ReadInt32(0, "cnt"), 2);
        // Read() enters the chunk itself, so the stream has to be back at the outer level.
        in.LeaveChunk();
        // A key that was not written shows whether Read() replaces the set or merely adds to it.
        HiddenQuickActions() = {"Stale"};
        TAutoSetting_QuickAccessBar::Read(in);
        EXPECT_EQ(HiddenQuickActions(), QSet<QByteArray>({"ActOne", "ActTwo"}));
    }
    HiddenQuickActions().clear();
    TTaggedInputStream in(ETaggedEncoding::Binary, written());
    // An empty set writes no chunk, and reading a stream without the chunk must empty the set
    // instead of leaving "Stale" in it.
    EXPECT_FALSE(in.EnterChunk("hiddenQuickActions"));
    HiddenQuickActions() = {"Stale"};
    TAutoSetting_QuickAccessBar::Read(in);
    EXPECT_TRUE(HiddenQuickActions().isEmpty());

    // The older form counts its items under "Siz" and tags them "E".
    TTaggedOutputStream old(ETaggedEncoding::Binary, "Settings");
    old.OpenChunk("hiddenQuickActions");
    old.WriteInt32(1, "Siz");
    old.WriteString("ActOld", "E", 0);
    old.CloseChunk();
    TTaggedInputStream oldIn(ETaggedEncoding::Binary, old.ToByteArray());
    TAutoSetting_QuickAccessBar::Read(oldIn);
    EXPECT_EQ(HiddenQuickActions(), QSet<QByteArray>({"ActOld"}));
}

TEST_F(QuickAccessBar, BelowTheRibbonTheBarAddsItsHeight)
{
    window->ribbon->AddSection(-1, "Edit", {}, "Edit");
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QAction open("Open");
    bar().AddQuickAction(&open, "ActOpen");
    window->ribbon->UpdateLayout();
    // Taken while the bar lies above the tabs. Below the ribbon the bar needs a strip of its own,
    // so the height must grow by exactly the bar's height.
    const int inTitle = window->ribbon->sizeHint().height();
    EXPECT_LT(window->ribbon->QuickAccessRect().top(), window->ribbon->TabBarRect().top());

    window->ribbon->_ToggledQuickAccessBarPos();
    EXPECT_EQ(RibbonOptions().quickAccessBarPosition, kQuickAccessBelow);
    EXPECT_GE(window->ribbon->QuickAccessRect().top(), window->ribbon->SectionArea().bottom());
    EXPECT_EQ(window->ribbon->sizeHint().height(), inTitle + window->ribbon->QuickAccessRect().height());

    window->ribbon->_SetQuickAccessBarPos(kQuickAccessTitleLeft);
    EXPECT_EQ(window->ribbon->QuickAccessRect().left(), 150);
    // Toggling from the title-left position leads to the title position, not to the one below the
    // ribbon.
    window->ribbon->_ToggledQuickAccessBarPos();
    EXPECT_EQ(RibbonOptions().quickAccessBarPosition, kQuickAccessInTitle);
}

} // namespace
