/*
 * Tests the ribbon as a whole: commands and their buttons, sections and tabs, folding, panel
 * layouts, the saved configuration, tool tips and preset menus. A command passes from a descriptor
 * through the window's registry to an action, and from there to the button a panel makes for it;
 * clicks travel back and are recorded in the window. Sections hold panels, which take narrower
 * steps or fold into a button as the width shrinks. Layout work is partly posted, so tests show
 * the window at a given width and let events run before they read geometry. Widgets must go before
 * the theme does.
 */
#include "qtx/ribbon/ribbon_window.h"

#include "base/file_names/file_name_list_cache.h"
#include "base/files/file.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_descriptor.h"
#include "qtx/commands/action_germs.h"
#include "qtx/menus/menu.h"
#include "qtx/presets/preset_commands.h"
#include "qtx/presets/preset_of.h"
#include "qtx/ribbon/ribbon.h"
#include "qtx/ribbon/ribbon_buttons.h"
#include "qtx/ribbon/ribbon_gallery.h"
#include "qtx/ribbon/ribbon_metrics.h"
#include "qtx/ribbon/ribbon_panel.h"
#include "qtx/ribbon/ribbon_panel_layout.h"
#include "qtx/ribbon/ribbon_section.h"
#include "qtx/ribbon/ribbon_section_table.h"
#include "qtx/ribbon/ribbon_tab_bar.h"
#include "qtx/ribbon/rich_tool_tip.h"
#include "qtx/ribbon/tool_tip_preparation.h"
#include "qtx/style/modern/style_change.h"
#include "qtx/style/theme_fixture.h"
#include "qtx/tool/desktop/app_folders.h"
#include "support/pictures.h"
#include "support/waiting.h"

#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <memory>

namespace {

using F = EActionFlag;

// clang-format off
const TActionDescriptor kRibbonCommands[] = {
    {.key = "ActRibbonRun", .context = kContextWindow, .text = "Run Now", .icon = "cut"},
    {.key = "ActRibbonCheck", .context = kContextWindow, .text = "Check", .icon = "copy",
     .flags = F::Checkable | F::UpdatingSlot},
    {.key = "ActRibbonWide", .context = kContextWindow, .text = "Wide Command...", .icon = "paste"},
    {.key = "ActRibbonSmall", .context = kContextWindow, .text = "Small", .icon = "undo"},
    {.key = "ActRibbonSaveAs", .context = kContextWindow, .text = "Save As...", .icon = "copy",
     .shortcut = {kCtrl | Qt::Key_J}},
    {.key = "ActRibbonSplit", .context = kContextWindow, .text = "Process", .icon = "render"},
    {.key = "ActRibbonSubA", .context = kContextWindow, .text = "First Way", .icon = "render"},
    {.key = "ActRibbonSubB", .context = kContextWindow, .text = "Second Way", .icon = "zoom"},
    {},
};
// clang-format on

QAction* Separator(QObject* parent)
{
    auto* action = new QAction(parent);
    action->setSeparator(true);
    return action;
}

// Goes through the panel's layout, because the panel hands out actions and the layout knows which
// widget stands for which action. The result is null if that widget is not a tool button, so
// callers assert it or rely on an action they know to have one.
QToolButton* ButtonOf(TRibbonPanel& panel, QAction* action)
{
    TAbstractRibbonPanelLayout* layout = panel.PanelLayout();
    return qobject_cast<QToolButton*>(layout->WidgetAt(layout->IndexOfAction(action)));
}

class Ribbon : public TThemeFixture {
protected:
    void SetUp() override
    {
        TThemeFixture::SetUp();
        // The descriptors have to be registered before panels are filled, since a panel given a
        // key without a command adds nothing.
        RegisterActionDescriptors(kRibbonCommands);
        window = std::make_unique<TRibbonWindow>();
        window->ribbon = new TRibbon(window.get());
        window->setMenuBar(window->ribbon);
        window->resize(900, 300);
    }

    void TearDown() override
    {
        // Destroys the widgets while the theme they were built with is still set up.
        window.reset();
        TThemeFixture::TearDown();
    }

    TRibbon& ribbon() { return *window->ribbon; }

    /// A section of three panels: large buttons, small stacked buttons, and a split button.
    TRibbonSection* AddEditSection()
    {
        // The fill functions capture nothing and get the section as an argument. Panels are made
        // without a parent and handed over through AddPanel(), where -1 appends, so "Clipboard" is
        // the panel that Panels().first() returns.
        static const TRibbonSectionRow kRows[] = {
            {.key = "Edit",
             .text = "Edit",
             .icon = "cut 16",
             .fill =
                 [](TRibbon&, TRibbonSection& section) {
                     auto* large = new TRibbonPanel(nullptr, "Clipboard", kRibbonColumnFlow);
                     large->AddActionKey("ActRibbonRun");
                     large->AddActionKey("ActRibbonCheck");
                     large->AddActionKey("ActRibbonWide");
                     section.AddPanel(-1, large);
                     auto* small = new TRibbonPanel(nullptr, "History", kRibbonColumnFlow);
                     // Small icons with the text beside them are what lets these three commands
                     // stack in one column; the panel before uses the default large form.
                     small->AddActionKey("ActRibbonSmall", kRibbonIcon16, Qt::ToolButtonTextBesideIcon);
                     small->AddActionKey("ActRibbonSubA", kRibbonIcon16, Qt::ToolButtonTextBesideIcon);
                     small->AddActionKey("ActRibbonSubB", kRibbonIcon16, Qt::ToolButtonTextBesideIcon);
                     section.AddPanel(-1, small);
                     auto* split = new TRibbonPanel(nullptr, "Ways of Running", kRibbonColumnFlow);
                     // The order of the sub-keys matters: the button stands for the first of them
                     // until another is run.
                     split->AddActionKeyWithSubKeys(TActionRegistry::MainWindowRegistry(), "ActRibbonSplit",
                                                    {"ActRibbonSubA", "ActRibbonSubB"}, kRibbonIcon32,
                                                    Qt::ToolButtonTextUnderIcon);
                     split->AddActionKey("ActRibbonSmall");
                     section.AddPanel(-1, split);
                 }},
            {.key = "View", .text = "View"},
            {.key = "Tools", .text = "Tools"},
        };
        AddRibbonSections(ribbon(), kRows);
        // "Edit" is the first row and the one with panels; "View" and "Tools" stay empty and serve
        // as other tabs to switch to.
        return ribbon().Sections().first();
    }

    // Brings the window on screen at the given width. A failed assertion here leaves this helper
    // but not the calling test, which goes on with its own checks.
    void ShowAt(int width)
    {
        window->resize(width, 300);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The ribbon gets its width from the window's layout, possibly after the window itself is
        // exposed.
        ASSERT_TRUE(WaitUntil([&] { return ribbon().width() == width; }));
        // Layout requests are posted events. Without delivering them, callers would read the
        // geometry of the previous width.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    std::unique_ptr<TRibbonWindow> window;
};

TEST_F(Ribbon, ACommandRunsFromItsButtonAndTheButtonFollowsTheSlot)
{
    AddEditSection();
    ShowAt(900);
    TRibbonPanel* panel = ribbon().Sections().first()->Panels().first();
    TAction* run = window->registry.FindAction("ActRibbonRun");
    ASSERT_TRUE(run);
    QToolButton* button = ButtonOf(*panel, run);
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(button->iconSize(), QSize(32, 32));

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(window->ran, QList<QByteArray>({"ActRibbonRun"}));

    // Changing the window's flag alone does not reach the button. RefreshAction() asks the window
    // again, and the button follows the action.
    window->runEnabled = false;
    window->registry.RefreshAction(run);
    EXPECT_FALSE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    // The click on the disabled button must not count as a second run.
    EXPECT_EQ(window->runs, 1);

    // This flag governs "ActRibbonCheck" as well, so it is restored before the checked state is
    // tried.
    window->runEnabled = true;
    TAction* check = window->registry.FindAction("ActRibbonCheck");
    window->checked = true;
    window->registry.RefreshAction(check);
    EXPECT_TRUE(ButtonOf(*panel, check)->isChecked());
    window->checked = false;
    window->registry.RefreshAction(check);
    EXPECT_FALSE(ButtonOf(*panel, check)->isChecked());

    // The ellipsis of a menu text does not belong on a button.
    EXPECT_EQ(window->registry.FindAction("ActRibbonWide")->text(), "Wide Command");
}

TEST_F(Ribbon, KeysWithoutCommandsAddNothing)
{
    auto* panel = new TRibbonPanel(nullptr, "Empty", kRibbonColumnFlow);
    EXPECT_EQ(panel->AddActionKey("ActRibbonUnknown"), nullptr);
    EXPECT_EQ(panel->AddActionKeyWithMenu("ActRibbonUnknown", 0, 0, nullptr, 0), nullptr);
    EXPECT_EQ(panel->AddCheckBoxForKey("ActRibbonUnknown", false), nullptr);
    EXPECT_TRUE(panel->actions().isEmpty());
    // No section took the panel over, so the test has to delete it.
    delete panel;
}

TEST_F(Ribbon, ACheckBoxForAKeyRunsTheCommandAndFollowsIt)
{
    AddEditSection();
    auto* panel = new TRibbonPanel(nullptr, "Options", kRibbonColumnFlow);
    QCheckBox* box = panel->AddCheckBoxForKey("ActRibbonCheck", false);
    ribbon().Sections().first()->AddPanel(-1, panel);
    // Wider than in the other tests, because a fourth panel has to fit without folding for the box
    // to be clickable.
    ShowAt(1200);
    ASSERT_TRUE(box);
    // The box carries the key of its command in the same property that the split button uses for
    // its current sub-command.
    EXPECT_EQ(box->property("_cm_ActionKey").toByteArray(), "ActRibbonCheck");
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(window->ran.contains("ActRibbonCheck"));
    window->runEnabled = false;
    window->registry.RefreshAction(window->registry.FindAction("ActRibbonCheck"));
    EXPECT_FALSE(box->isEnabled());
}

TEST_F(Ribbon, ASplitButtonTakesOverTheSubCommandChosenLast)
{
    AddEditSection();
    ShowAt(900);
    TAction* main = window->registry.FindAction("ActRibbonSplit");
    // The main action keeps its identity and changes what it stands for: the property holds the
    // key of the sub-command, and the text follows it.
    EXPECT_EQ(main->property("_cm_ActionKey").toByteArray(), "ActRibbonSubA");
    window->registry.FindAction("ActRibbonSubB")->trigger();
    EXPECT_EQ(main->property("_cm_ActionKey").toByteArray(), "ActRibbonSubB");
    EXPECT_EQ(main->text(), "Second Way");

    // Run on behalf of a widget, the sub-command leaves the button alone.
    window->registry.PushTriggeringKey("ActRibbonSplit");
    window->registry.FindAction("ActRibbonSubA")->trigger();
    window->registry.PopTriggeringKey();
    EXPECT_EQ(main->property("_cm_ActionKey").toByteArray(), "ActRibbonSubB");
}

TEST_F(Ribbon, TheSectionNarrowsAndFoldsItsPanelsAsTheRibbonNarrows)
{
    TRibbonSection* section = AddEditSection();
    const QList<TRibbonPanel*> panels = section->Panels();
    // Adds the flags up as 0 or 1, which gives the number of folded panels.
    const auto foldedCount = [&] {
        int count = 0;
        for (TRibbonPanel* panel : panels)
            count += panel->folded;
        return count;
    };
    for (const int themeId : {kLightTheme, kDarkTheme}) {
        UseTheme(themeId);
        // The palette comes from the theme just chosen, and the broadcast comes last so that the
        // widgets see both changes together.
        QApplication::setPalette(GetColorTheme().basePalette);
        BroadcastStyleChange();
        const QString theme = themeId == kDarkTheme ? "_dark" : "_light";
        // Starts below zero so that the first width passes even with nothing folded. As the widths
        // fall from 900 to 160, the count may stay or rise but not drop.
        int previousFolded = -1;
        for (const int width : {900, 360, 160}) {
            ShowAt(width);
            section->LayoutPanels(true);
            QCoreApplication::processEvents();
            const int folded = foldedCount();
            EXPECT_GE(folded, previousFolded) << width;
            previousFolded = folded;
            SavePicture(*window, QString("ribbon_%1%2").arg(width).arg(theme));

            for (TRibbonPanel* panel : panels) {
                // A panel is represented either by itself or by its folded button, and whichever
                // applies must exist.
                QWidget* shown = panel->folded ? static_cast<QWidget*>(panel->FoldedButton()) : panel;
                ASSERT_TRUE(shown) << width;
                // Hidden representatives are skipped. A visible one has to begin more than 5
                // pixels before the section's right edge, so that something of it can be seen.
                if (shown->isVisible())
                    EXPECT_LT(shown->geometry().left(), section->width() - 5) << width;
            }
        }
        EXPECT_EQ(foldedCount(), 0 + previousFolded);
        // At 160 at least two of the three panels have to be folded.
        EXPECT_GE(previousFolded, 2);
        // Folding must be reversible: back at 900 the same panels unfold completely.
        ShowAt(900);
        section->LayoutPanels(true);
        EXPECT_EQ(foldedCount(), 0);
    }
}

TEST_F(Ribbon, AFoldedPanelOpensAsAPopupAndClosesAfterACommand)
{
    TRibbonSection* section = AddEditSection();
    ShowAt(160);
    section->LayoutPanels(true);
    TRibbonPanel* panel = section->Panels().first();
    ASSERT_TRUE(panel->folded);
    TFoldedRibbonPanelButton* button = panel->FoldedButton();
    ASSERT_TRUE(button && button->isVisible());
    bool opened = false;
    // Queued before the press because `opened` is read as soon as mousePress() returns, so the
    // popup has to be inspected while the press is still being handled. The same callback runs a
    // command, which is what closes the popup.
    QTimer::singleShot(0, [&] {
        opened = panel->isVisible() && panel->isWindow() && button->IsPopupOpen();
        QToolButton* run = ButtonOf(*panel, window->registry.FindAction("ActRibbonRun"));
        if (run)
            QTest::mouseClick(run, Qt::LeftButton);
    });
    QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_TRUE(opened);
    EXPECT_TRUE(WaitUntil([&] { return !panel->isVisible(); }));
    // value(0) yields an empty key if nothing ran, so a failure is reported instead of reading
    // past the list.
    EXPECT_EQ(window->ran.value(0), "ActRibbonRun");
}

TEST_F(Ribbon, TabsSelectSectionsAndWithdrawnSectionsGiveWay)
{
    AddEditSection();
    ShowAt(900);
    // Connected after the first showing, so that the initial choice of section is not counted.
    QSignalSpy changes(&ribbon(), &TRibbon::signalCurrentSectionChanged);
    TRibbonSection* edit = ribbon().Sections()[0];
    TRibbonSection* view = ribbon().Sections()[1];
    EXPECT_EQ(ribbon().CurrentSectionIndex(), 0);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->Tab()->Text(), "EDIT");

    QTest::mouseClick(view->Tab(), Qt::LeftButton);
    EXPECT_EQ(ribbon().CurrentSectionIndex(), 1);
    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(edit->isVisible());
    ASSERT_EQ(changes.count(), 1);

    // Clicking the selected tab of an unfolded ribbon changes nothing.
    QTest::mouseClick(view->Tab(), Qt::LeftButton);
    EXPECT_EQ(changes.count(), 1);

    // Hiding the current section takes its tab away too and hands the selection to another
    // section, here index 0.
    view->setVisible(false);
    EXPECT_EQ(ribbon().CurrentSectionIndex(), 0);
    EXPECT_FALSE(view->Tab()->isVisible());
    EXPECT_TRUE(edit->isVisible());
    // A withdrawn section cannot be activated by name. The lower-case "tools" still finds the
    // section "Tools", so the case of the name does not matter.
    EXPECT_FALSE(ribbon().ActivateNamedSection("view", false, false));
    EXPECT_TRUE(ribbon().ActivateNamedSection("tools", false, false));
    EXPECT_EQ(ribbon().CurrentSectionIndex(), 2);
}

TEST_F(Ribbon, TheFoldingButtonFoldsTheRibbonAndATabOpensItsSectionAsAPopup)
{
    AddEditSection();
    ShowAt(900);
    const int unfoldedHeight = ribbon().sizeHint().height();
    // value(0) gives null when there are no buttons, and the cast passes null on, so the assertion
    // catches both a missing and a wrong button.
    QToolButton* folding = qobject_cast<QToolButton*>(ribbon().TabBar()->ActionButtons().value(0));
    ASSERT_TRUE(folding);
    QTest::mouseClick(folding, Qt::LeftButton);
    EXPECT_EQ(window->folds, 1);
    ASSERT_TRUE(ribbon().IsFolded());
    EXPECT_LT(ribbon().sizeHint().height(), unfoldedHeight);
    TRibbonSection* edit = ribbon().Sections()[0];
    // Folding turns the sections into popups at once, including the current one, which also
    // disappears from the window.
    EXPECT_TRUE(edit->IsPopup());
    EXPECT_FALSE(edit->isVisible());

    // Pressing is enough to open the section; no release is sent.
    QTest::mousePress(ribbon().Sections()[1]->Tab(), Qt::LeftButton);
    TRibbonSection* view = ribbon().Sections()[1];
    EXPECT_TRUE(WaitUntil([&] { return view->isVisible(); }));
    EXPECT_TRUE(view->isWindow());
    EXPECT_TRUE(view->Tab()->popupOpen);
    SavePicture(*window, "ribbon_folded_dark");
    view->hide();
    // The tab's flag must follow the hiding directly, without events being processed in between.
    EXPECT_FALSE(view->Tab()->popupOpen);

    // The panels of a popup section are laid out as in the unfolded ribbon.
    QTest::mousePress(edit->Tab(), Qt::LeftButton);
    EXPECT_TRUE(WaitUntil([&] { return edit->isVisible(); }));
    EXPECT_TRUE(edit->Panels().first()->isVisible());
    SavePicture(*edit, "ribbon_folded_popup_dark");
    edit->hide();

    ribbon().SetFolded(false);
    EXPECT_FALSE(view->IsPopup());
    // Unfolding must restore the height measured at the start and bring the current section back
    // into the window.
    EXPECT_EQ(ribbon().sizeHint().height(), unfoldedHeight);
    EXPECT_TRUE(ribbon().Sections()[ribbon().CurrentSectionIndex()]->isVisible());
}

TEST_F(Ribbon, TabsShrinkEvenlyWhenTheRowIsNarrow)
{
    // The keys differ but the texts are equal, so the tabs ask for the same width and one
    // measurement stands for the five.
    for (int i = 0; i < 5; ++i)
        ribbon().AddSection(-1, QByteArray::number(i), {}, "Tab");
    TRibbonTabBar* bar = ribbon().TabBar();
    // The folding button would take room; these rows are about the tabs alone.
    for (QWidget* button : bar->ActionButtons())
        button->hide();
    const int full = bar->Tabs().first()->sizeHint().width();
    // The shortage is divided by the number of tabs in whole pixels. If a tab wants 50, a room of
    // 230 lacks 20, so each of the five gives up 4 and gets 46. A room of 248 lacks 2, which is 0
    // per tab, so they stay at 50. A room of 300 does not stretch them.
    const struct {
        int room;
        int width;
    } kCases[] = {{5 * full - 20, full - 4}, {5 * full - 2, full}, {6 * full, full}};
    for (const auto& row : kCases) {
        bar->setGeometry(0, 0, row.room, 24);
        bar->LayoutTabs();
        for (TRibbonTab* tab : bar->Tabs())
            EXPECT_EQ(tab->width(), row.width) << row.room;
    }
}

TEST_F(Ribbon, TheConfigurationHoldsEveryKeyAndIsWrittenOnlyWhenItChanges)
{
    AddEditSection();
    int value = 7;
    // Records when the writers run, which shows both their order and how often they were called.
    QList<int> order;
    ribbon().AddConfigWriter("Edit", [&](TTaggedOutputStream& stream) {
        order.append(1);
        stream.WriteInt32(value, "first");
    });
    // A second writer for the same key shares the chunk with the first. The one added later runs
    // first, hence the order 2, 1.
    ribbon().AddConfigWriter("Edit", [&](TTaggedOutputStream& stream) {
        order.append(2);
        stream.WriteInt32(value + 1, "second");
    });
    ribbon().AddConfigWriter("View", [&](TTaggedOutputStream& stream) { stream.WriteInt32(3, "view"); });
    const TFileName file = GetWindowConfigFile("RibbonConfig");
    // Clears what an earlier run may have left, so that the file's existence says something about
    // the calls below.
    TFile::Remove(file, false);

    // With 2 nothing is written, and the writers are not even called: after the next save `order`
    // holds a single round.
    ribbon().SaveRibbonConfig(2);
    EXPECT_FALSE(TFile::Exists(file));
    // With 0 the configuration is written without regard to changes.
    ribbon().SaveRibbonConfig(0);
    EXPECT_EQ(order, QList<int>({2, 1}));
    ASSERT_TRUE(TFile::Exists(file));
    {
        // The block ends the stream's life before the file is removed again.
        std::unique_ptr<TTaggedInputStream> stream(TRibbon::OpenRibbonConfig());
        ASSERT_TRUE(stream->EnterChunk("Edit"));
        EXPECT_EQ(stream->ReadInt32(0, "first"), 7);
        EXPECT_EQ(stream->ReadInt32(0, "second"), 8);
        stream->LeaveChunk();
        ASSERT_TRUE(stream->EnterChunk("View"));
        EXPECT_EQ(stream->ReadInt32(0, "view"), 3);
    }

    TFile::Remove(file, false);
    // With 1 the ribbon writes when the content differs from what it last wrote. It compares with
    // what it remembers and not with the disk, so the removed file does not come back while
    // `value` is still 7.
    ribbon().SaveRibbonConfig(1);
    EXPECT_FALSE(TFile::Exists(file));
    // Changes both entries of the "Edit" chunk, to 9 and 10, so the next call has something new to
    // write.
    value = 9;
    ribbon().SaveRibbonConfig(1);
    EXPECT_TRUE(TFile::Exists(file));

    // A file with another root name must not be taken for a ribbon configuration. A stream is
    // still returned, but the "Edit" chunk is not found in it.
    TTaggedOutputStream foreign(ETaggedEncoding::Binary, "Other");
    foreign.WriteInt32(1, "x");
    ASSERT_TRUE(foreign.saveAs(file));
    std::unique_ptr<TTaggedInputStream> stream(TRibbon::OpenRibbonConfig());
    EXPECT_FALSE(stream->EnterChunk("Edit"));
    // The ribbon writes once more as it goes, while the writers' variables still exist.
    window.reset();
}

TEST_F(Ribbon, ColumnFlowStacksSmallEntriesAndStartsGroupsAfterSeparators)
{
    auto* panel = new TRibbonPanel(nullptr, "", kRibbonColumnFlow);
    std::vector<QAction*> actions;
    // Entries 0 to 2 form one group; the separator added after entry 2 makes entry 3 begin a new
    // one.
    for (int i = 0; i < 4; ++i) {
        actions.push_back(panel->AddNewAction({}, QString("Entry %1").arg(i), Qt::ToolButtonTextBesideIcon));
        if (i == 2)
            panel->addAction(Separator(panel));
    }
    ribbon().AddSection(-1, "Flow", {}, "Flow")->AddPanel(-1, panel);
    ShowAt(900);
    // Reads the geometry anew at each call, so the same helper serves before and after the
    // relayout.
    const auto cell = [&](int i) { return ButtonOf(*panel, actions[i])->geometry(); };
    EXPECT_EQ(cell(0).left(), cell(1).left());
    EXPECT_EQ(cell(1).left(), cell(2).left());
    EXPECT_LT(cell(0).top(), cell(1).top());
    EXPECT_LT(cell(1).top(), cell(2).top());
    const int widest = std::max({cell(0).width(), cell(1).width(), cell(2).width()});
    // The new group starts beyond the widest of the stacked entries, not just beyond its
    // neighbour, with at least 6 pixels between.
    EXPECT_GE(cell(3).left(), cell(0).left() + widest + 6);

    actions[1]->setVisible(false);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    ribbon().Sections().last()->LayoutPanels(true);
    EXPECT_FALSE(ButtonOf(*panel, actions[1])->isVisible());
    // Entry 2 moves up into the gap. QRect::bottom() is the last row inside the rectangle, so one
    // more is the position directly below entry 0.
    EXPECT_EQ(cell(2).top(), cell(0).bottom() + 1);
}

TEST_F(Ribbon, AShrinkableGalleryGivesItsPanelNarrowerSteps)
{
    auto* panel = new TRibbonPanel(nullptr, "Shapes", kRibbonColumnFlow);
    auto* group = new TRibbonGalleryGroup(panel);
    group->itemWidth = 40;
    for (int i = 0; i < 10; ++i)
        group->AddItem(new TRibbonGalleryItem);
    auto* gallery = new TRibbonGallery(panel);
    // Ten tiles of 40 fill the 400 pixels exactly, so narrower steps have to come from showing
    // fewer columns.
    gallery->setBaseSize(400, 72);
    gallery->SetGroup(group);
    panel->AddWidget(gallery);
    gallery->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ribbon().AddSection(-1, "Shapes", {}, "Shapes")->AddPanel(-1, panel);
    ShowAt(900);
    panel->ComputeWidthSteps(100);
    ASSERT_GE(panel->widthSteps.size(), 3);
    // The steps run from widest to narrowest without repeats. A chosen step above 0 therefore
    // means that the panel is narrower than its full width.
    for (int i = 1; i < panel->widthSteps.size(); ++i)
        EXPECT_LT(panel->widthSteps[i], panel->widthSteps[i - 1]);

    // Narrow enough, the section steps the panel down before it folds it.
    ShowAt(300);
    // Forces the layout to be worked out again for the new width before the chosen step is read.
    panel->PanelLayout()->invalidate();
    QCoreApplication::processEvents();
    EXPECT_FALSE(panel->folded);
    EXPECT_GT(panel->chosenWidthStep, 0);
    EXPECT_LT(gallery->width(), 400);
}

TEST_F(Ribbon, GroupsInRowsMakeTwoRowsOfTwoEqualGroups)
{
    auto* panel = new TRibbonPanel(nullptr, "", kRibbonGroupsInRows);
    QList<QAction*> actions;
    for (int i = 0; i < 4; ++i) {
        // The separator goes in before the third entry, which gives the groups 0, 1 and 2, 3.
        if (i == 2)
            panel->addAction(Separator(panel));
        actions.append(panel->AddNewAction({}, "Same", Qt::ToolButtonTextOnly));
    }
    ribbon().AddSection(-1, "Rows", {}, "Rows")->AddPanel(-1, panel);
    ShowAt(900);
    const auto cell = [&](int i) { return ButtonOf(*panel, actions[i])->geometry(); };
    EXPECT_EQ(cell(0).top(), cell(1).top());
    EXPECT_EQ(cell(2).top(), cell(3).top());
    // Written so that the second row may begin on the last pixel line of the first, but no higher.
    EXPECT_GT(cell(2).top(), cell(0).bottom() - 1);
    // Equal texts give equal groups, so the two rows have to line up at the left.
    EXPECT_EQ(cell(0).left(), cell(2).left());
}

TEST_F(Ribbon, ToolButtonSizesFollowTheRibbonRows)
{
    const int rows = RibbonPanelHeight();
    TRibbonToolButton button;
    button.setText("Normalize");
    button.setToolButtonStyle(Qt::ToolButtonIconOnly);
    // An icon-only button is a square of one third of the panel height, so three fit above each
    // other; with text under the icon it takes the full height.
    EXPECT_EQ(button.sizeHint(), QSize(rows / 3, rows / 3));
    button.setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(button.sizeHint().height(), rows);

    // With a menu, a one-line caption has its arrow below the text; a two-line one needs room beside it.
    ASSERT_TRUE(HasRibbonStyle(&button));
    // A real picture is needed because the width rules for a caption depend on whether the button
    // has an icon.
    QPixmap picture(32, 32);
    picture.fill(Qt::red);
    button.setIcon(QIcon(picture));
    QMenu menu;
    button.setMenu(&menu);
    button.setPopupMode(QToolButton::MenuButtonPopup);
    const int arrow = button.style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, &button);
    // Measures with the mnemonic flag, so that an ampersand is treated as a shortcut mark and not
    // as a character.
    const auto width = [&](const QString& line) {
        return button.fontMetrics().size(Qt::TextShowMnemonic, line).width();
    };
    // The wider of text and icon counts, plus 8 pixels. The menu adds nothing while the caption is
    // a single word.
    EXPECT_EQ(button.sizeHint().width(), std::max(width("Normalize"), button.iconSize().width()) + 8);
    button.setText("Normalize Loudness");
    // Two words are set on two lines, so the longer word decides the width and not the whole text.
    const int lines = std::max({width("Normalize"), width("Loudness"), button.iconSize().width()}) + 8;
    EXPECT_EQ(button.sizeHint().width(), lines + arrow);
    // The property counts whatever its value.
    button.setProperty("_cm_ForceNoPopupMenuArrow", false);
    EXPECT_EQ(button.sizeHint().width(), lines);
    // Without an icon the style draws the caption on one line, which the button must make room for.
    button.setIcon(QIcon());
    EXPECT_GE(button.sizeHint().width(), width("Normalize Loudness"));
}

// Needs no window or theme, so it does without the fixture. An empty icon has no natural size and
// falls back to 16; a value that matches none of the modes gives QSize(-1, -1), the same as a
// default QSize.
TEST(RibbonValues, IconSizes)
{
    const QIcon none;
    EXPECT_EQ(GetRibbonIconSize(none, kRibbonIcon16), QSize(16, 16));
    EXPECT_EQ(GetRibbonIconSize(none, kRibbonIcon24), QSize(24, 24));
    EXPECT_EQ(GetRibbonIconSize(none, kRibbonIcon32), QSize(32, 32));
    EXPECT_EQ(GetRibbonIconSize(none, kRibbonIconNatural), QSize(16, 16));
    EXPECT_EQ(GetRibbonIconSize(none, 4), QSize(-1, -1));
}

TEST_F(Ribbon, PanelTitlesAndOptionActions)
{
    auto panel = std::make_unique<TRibbonPanel>(nullptr, "Clipboard", kRibbonColumnFlow);
    EXPECT_EQ(panel->Title(), "CLIPBOARD");
    QSignalSpy titles(panel.get(), &TRibbonPanel::signalChangedTitle);
    // The title is kept in capitals, so this is the text it already has and no change is
    // signalled. A different alignment alone does count as a change.
    panel->SetTitle("clipboard");
    EXPECT_EQ(titles.count(), 0);
    panel->SetTitle("clipboard", Qt::AlignLeft);
    EXPECT_EQ(titles.count(), 1);

    const int plain = panel->sizeHint().width();
    // The guarded pointer turns null when its action is deleted. It shows that the panel owns its
    // option action and deletes the old one as soon as another takes its place.
    QPointer<QAction> first = new QAction("Options");
    panel->SetOptionAction(first);
    panel->SetOptionAction(new QAction("More options"));
    EXPECT_TRUE(first.isNull());
    EXPECT_GE(panel->sizeHint().width(), plain);
}

TEST_F(Ribbon, AHiddenEntryOfALockedRibbonWaitsForTheUnlock)
{
    AddEditSection();
    ShowAt(900);
    TRibbonPanel* panel = ribbon().Sections().first()->Panels().first();
    TAction* run = window->registry.FindAction("ActRibbonRun");
    // A copy of the steps, to be compared after the action is hidden.
    const QVector<int> before = panel->widthSteps;
    // While the layout is locked, hiding an entry must not recompute the panel's widths. The lock
    // is released before the layout is asked to catch up.
    ribbon().LockLayout(true);
    run->setVisible(false);
    EXPECT_EQ(panel->widthSteps, before);
    ribbon().LockLayout(false);
    ribbon().Sections().first()->LayoutPanels(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(ButtonOf(*panel, run)->isVisible());
}

TEST_F(Ribbon, RibbonControlsGetRichTipsWithTheirShortcut)
{
    AddEditSection();
    auto* panel = new TRibbonPanel(nullptr, "Files", kRibbonColumnFlow);
    QAction* saveAs = panel->AddActionKey("ActRibbonSaveAs");
    // Has neither a key nor a text, so its button has nothing to show but the icon.
    QAction* bare = panel->AddNewAction(GetNamedIcon("zoom 16"), QString(), Qt::ToolButtonIconOnly);
    ribbon().Sections().first()->AddPanel(-1, panel);
    // Leaves room for four unfolded panels, since hovering needs the buttons themselves to be on
    // screen.
    ShowAt(1400);
    QToolButton* saveButton = ButtonOf(*panel, saveAs);
    QToolButton* bareButton = ButtonOf(*panel, bare);
    ASSERT_TRUE(saveButton && bareButton);
    // Asks for the tip at a point just inside the widget. The result tells whether the request was
    // dealt with, which is not the same as a tip being shown: the first case below returns true
    // without one.
    const auto hover = [](QWidget* widget) {
        return TToolTipPreparation::HandleToolTipEvent(widget->mapToGlobal(QPoint(4, 4)), widget);
    };

    // A button that shows its own text and has nothing more to tell gets no tip.
    TAction* run = window->registry.FindAction("ActRibbonRun");
    EXPECT_TRUE(hover(ButtonOf(*ribbon().Sections().first()->Panels().first(), run)));
    EXPECT_EQ(TRichToolTip::Current(), nullptr);

    EXPECT_TRUE(hover(saveButton));
    TRichToolTip* tip = TRichToolTip::Current();
    ASSERT_TRUE(tip);
    // The ellipsis of "Save As..." is missing from the title, as it is from button texts.
    EXPECT_EQ(tip->Title(), "Save As");
    EXPECT_TRUE(tip->Label()->text().contains("Shortcut:")) << tip->Label()->text().toStdString();
    EXPECT_TRUE(tip->Label()->text().contains("Ctrl+J")) << tip->Label()->text().toStdString();
    // The tip hangs below the section's lower edge, not beside the pointer, so it does not cover
    // the ribbon's controls.
    EXPECT_GE(tip->y(),
              ribbon().Sections().first()->mapToGlobal(QPoint(0, 0)).y() + ribbon().Sections().first()->height());
    // The first painting places the text below the title.
    tip->grab();
    QCoreApplication::processEvents();
    SavePicture(*tip, "rich_tool_tip_dark");
    TRichToolTip::CloseCurrent();

    // Without text of its own a button shows its tool tip, even without more to tell.
    bare->setToolTip("Zoom");
    EXPECT_TRUE(hover(bareButton));
    // Either kind of tip will do here, the rich one or Qt's plain one.
    EXPECT_TRUE(TRichToolTip::Current() || QToolTip::isVisible());
    // The tip has to be gone before the last check, which takes a null Current() as proof that
    // nothing was opened.
    TRichToolTip::CloseCurrent();

    QWidget outside;
    outside.setToolTip("Plain");
    // False for a widget outside the ribbon leaves its tool tip to Qt.
    EXPECT_FALSE(TToolTipPreparation::HandleToolTipEvent(QPoint(), &outside));
    TToolTipPreparation off;
    off.widget = saveButton;
    off.toolTipsEnabled = false;
    // With tips switched off the request still counts as dealt with, so that no plain tip appears
    // in its place.
    EXPECT_TRUE(off.Prepare());
    EXPECT_EQ(TRichToolTip::Current(), nullptr);
}

/// A kind of preset whose presets the command "ActRibbonRun" applies through "ActRibbonCheck".
class TRibbonLevel : public TPresetOf<TRibbonLevel> {
public:
    TRibbonLevel() : TPresetOf("RibbonLevel", "Presets/Ribbon Levels") {}
    // One function describes the stored form for whichever stream and object it is given. The tag
    // "lev" is part of the file format, so renaming it would leave existing presets unread.
    static void Fields(auto& stream, auto& self) { stream.Field(self.level, "lev"); }
    auto Values() const { return std::tie(level); }

    int level = 0;
};

TEST_F(Ribbon, APresetMenuListsThePresetsOfItsCommand)
{
    // The last argument makes an empty preset of the right kind on demand. The registration has to
    // come before the panel asks for a preset menu.
    RegisterPresetCommand("ActRibbonRun", "ActRibbonCheck", [] { return std::make_unique<TRibbonLevel>(); });
    const TFileName folder = TRibbonLevel().ap_presetFolder();
    // One preset lies directly in the folder and one in a subfolder, which should appear in the
    // menu under the subfolder's name.
    for (const char* name : {"Loud.dat", "Live/Soft.dat"})
        ASSERT_TRUE(TRibbonLevel().ap_writeFile(nullptr, {folder, name}, false, false));
    // The file list is cached, so without this the menu could be built from a list made before the
    // presets were written.
    InvalidateCachedFileNameList(folder);

    TRibbonPanel panel(nullptr, "Presets", kRibbonColumnFlow);
    ASSERT_TRUE(panel.AddActionWithPresetMenu("ActRibbonRun", kRibbonIcon32, Qt::ToolButtonTextUnderIcon));
    TMenu* menu = nullptr;
    // The panel may own several menus; the one wanted is recognised by the key it keeps in
    // ownerText.
    for (TMenu* candidate : panel.findChildren<TMenu*>())
        if (candidate->ownerText == "ActRibbonRun")
            menu = candidate;
    ASSERT_TRUE(menu);
    // Stands in for opening the menu, which is when its entries are filled in.
    emit menu->aboutToShow();
    QStringList texts;
    const QAction* loud = nullptr;
    for (const QAction* action : menu->actions()) {
        texts << action->text();
        // Compares the beginning, so that the entry is found even if its text has more after the
        // name.
        if (action->text().startsWith("Loud"))
            loud = action;
    }
    EXPECT_TRUE(texts.contains("Live")) << texts.join('|').toStdString();
    ASSERT_TRUE(loud) << texts.join('|').toStdString();
    EXPECT_LT(loud->property("_cm_MenuItemId").toInt(), 100000);
    // The entry's data keeps the file name with its ending, relative to the preset folder.
    EXPECT_EQ(loud->data().toString(), "Loud.dat");
    QDir(folder.ToQString()).removeRecursively();
    // Forgets the removed files as well, so that a later menu does not offer presets that are
    // gone.
    InvalidateCachedFileNameList(folder);
}

} // namespace
