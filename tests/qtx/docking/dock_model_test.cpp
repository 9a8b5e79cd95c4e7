/*
 * Exercises the docking model on single objects, without a dock site: the features tabs share, the
 * index a placement leads to, the minimum size during a trial, and the layout records. The record
 * tests write to a tagged stream, finish it, and read the bytes back under the same name. Tab
 * placement looks up a shared order table, which its test fills first and clears at the end.
 */
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/docking/dock_layout.h"
#include "qtx/docking/dock_site.h"
#include "qtx/docking/dock_site_layout.h"
#include "qtx/docking/dock_space.h"
#include "qtx/docking/docking_fixture.h"
#include "qtx/docking/tab_group.h"

#include "support/printers.h"

namespace {

// Finishes the stream before taking its bytes, so that a reader gets a whole record. The name must
// be the one later given to Read, which refuses a record under another name.
template <class Record>
QByteArray Written(const Record& record, const char* name)
{
    TTaggedOutputStream out(ETaggedEncoding::Binary, "Test");
    record.Write(out, name, 0);
    out.Finish();
    return out.ToByteArray();
}

} // namespace

TEST(DockModel, TabGroupFeaturesAreThoseAllTabsShare)
{
    TTabGroup group(nullptr, nullptr, kToolWindowTabs, "g");
    EXPECT_EQ(group.Features(), 127);
    auto* panel = new TTestPanel("a", {"Common"}, 0x1DF);
    group.tg_insertTabPanel(kTabPlacementLast, panel);
    // The values combine as a bitwise AND, starting from 127, or 0x7F, for an empty group: 0x7F &
    // 0x1DF is 0x5F, and 0x5F & 0x53 is 0x53.
    EXPECT_EQ(group.Features(), 0x5F);
    group.tg_insertTabPanel(kTabPlacementLast, new TTestPanel("b", {"Common"}, 0x53));
    EXPECT_EQ(group.Features(), 0x53);
}

TEST(DockModel, TabIndexForPlacement)
{
    auto& table = TabOrderTable();
    // Higher numbers stand further left. The group below gets tabs worth 900, 800 and 100, so the
    // montage panel with 700 belongs at index 2, before the last one.
    table = {{TagSetText({"Common", "Meter"}), 900},
             {TagSetText({"AudioMontage", "Batch", "Wave"}), 800},
             {TagSetText({"AudioMontage", "Wave"}), 700},
             {TagSetText({"Wave"}), 100}};
    TTabGroup group(nullptr, nullptr, kToolWindowTabs, "g");
    for (const auto& [key, tags] : std::vector<std::pair<QByteArray, QSet<QByteArray>>>{
             {"meter", {"Common", "Meter"}}, {"all", {"AudioMontage", "Batch", "Wave"}}, {"wave", {"Wave"}}})
        group.tg_insertTabPanel(kTabPlacementLast, new TTestPanel(key, tags));
    const TTestPanel montage("montage", {"Wave", "AudioMontage"});
    const TTestPanel stranger("stranger", {"Elsewhere"});
    // Tags are joined in byte order, capitals first, so a set gives the same table key in whatever
    // order it was listed.
    EXPECT_EQ(TagSetText({"b", "A", "a"}), "Aab");
    struct TCase {
        TTabPlacement placement;
        const TAbstractTabPanel* panel;
        int index;
    };
    // An index of -1 stands for the end, and is also the answer for an unknown reference, for tags
    // the table does not have and for a null panel. A plain number such as 5 comes back unchanged,
    // even though the group has only three tabs.
    for (const auto& [placement, panel, index] :
         std::vector<TCase>{{{{}, kTabPlacementFirst, {}}, &montage, 0},
                            {{{}, kTabPlacementLast, {}}, &montage, -1},
                            {{{}, kTabPlacementAfterReference, "nobody"}, &montage, -1},
                            {{{}, kTabPlacementBeforeReference, "meter"}, &montage, 0},
                            {{{}, kTabPlacementAfterReference, "all"}, &montage, 2},
                            {{{}, kTabPlacementByTagOrder, {}}, &montage, 2},
                            {{{}, kTabPlacementByTagOrder, {}}, &stranger, -1},
                            {{{}, kTabPlacementByTagOrder, {}}, nullptr, -1},
                            {{{}, 5, {}}, &montage, 5}})
        EXPECT_EQ(TabIndexForPlacement(placement, group, panel), index) << placement.placement;
    table.clear();
}

TEST(DockModel, TrialMinimumSizeAddsTheTriedWidget)
{
    struct TTrial : QWidget {
        QSize minimumSizeHint() const override { return {200, 50}; }
    } trial;
    TDockSplitter splitter(Qt::Vertical, nullptr, "s");
    splitter.m_trialWidget = &trial;
    // Side 2 stacks the widget in the vertical splitter: the larger width counts, 200 over 100,
    // and the heights add up, 80 + 50 = 130.
    splitter.m_trialSide = 2;
    EXPECT_EQ(TrialMinimumSize(splitter, {100, 80}), QSize(200, 130));
    // Transposing turns the hint into 50 by 200, so the width stays 100 and the height becomes 80
    // + 200 = 280.
    splitter.m_trialTransposed = true;
    EXPECT_EQ(TrialMinimumSize(splitter, {100, 80}), QSize(100, 280));
    // Side 4 shares the place instead of adding to it, so each direction takes the larger value:
    // 100 over 50 and 200 over 80.
    splitter.m_trialSide = 4;
    EXPECT_EQ(TrialMinimumSize(splitter, {100, 80}), QSize(100, 200));
}

TEST(DockLayoutRecords, NodesAndPlacementsReadBackAsWritten)
{
    TDockAreaLayout root;
    root.type = kDockAreaHorizontalSplitter;
    root.key = "root";
    TDockAreaLayout empty;
    empty.key = "empty";
    TDockAreaLayout full;
    full.key = "full";
    full.contents = {{{{"Wave", "Common"}, "meter"}, "bytes"}, {{{}, "plain"}, {}}};
    full.customData = "custom";
    full.index = 1;
    full.active = true;
    full.relativeSize = 0.25;
    full.absoluteSize = 123;
    root.children = {empty, full};

    TTaggedInputStream in(ETaggedEncoding::Binary, Written(root, "lay"));
    TDockAreaLayout read;
    ASSERT_TRUE(read.Read(in, "lay", 0));
    EXPECT_EQ(read, root);
    // The fields are checked one by one as well, so that the result does not rest on the
    // comparison operator alone.
    EXPECT_EQ(read.key, "root");
    ASSERT_EQ(read.children.size(), 2);
    EXPECT_EQ(read.children[1].key, "full");
    EXPECT_EQ(read.children[1].index, 1);
    EXPECT_TRUE(read.children[1].active);
    EXPECT_EQ(read.children[1].relativeSize, 0.25);
    EXPECT_EQ(read.children[1].absoluteSize, 123);
    EXPECT_EQ(read.children[1].contents[0].id.tags, QSet<QByteArray>({"Wave", "Common"}));
    EXPECT_TRUE(read.children[0].contents.isEmpty());

    TPanelPlacement placement{"ds", "tg", 2, "sp", 2, 1, {10, 20, 30}, "prev", "next", true};
    TTaggedInputStream placementIn(ETaggedEncoding::Binary, Written(placement, "plc"));
    TPanelPlacement readPlacement;
    ASSERT_TRUE(readPlacement.Read(placementIn, "plc", 0));
    EXPECT_EQ(readPlacement, placement);
    EXPECT_TRUE(readPlacement.floating);
}

TEST(DockLayoutRecords, EmptyGroupsWriteNoListsAndOldListsStillRead)
{
    TTaggedOutputStream out(ETaggedEncoding::Binary, "Test");
    TDockAreaLayout().Write(out, "node", 0);
    {
        // The older form of a list: "Siz" with items named "E".
        const auto node = out.Chunk("old");
        // Both chunk objects live until the closing brace and go in reverse order, so the inner
        // chunk ends before the outer one, and both before Finish.
        const auto list = out.Chunk("cnt");
        out.WriteInt32(1, "Siz");
        TContentEntry{{{}, "legacy"}, {}}.Write(out, "E", 0);
    }
    out.Finish();
    TTaggedInputStream in(ETaggedEncoding::Binary, out.ToByteArray());
    {
        const auto node = in.Chunk("node");
        EXPECT_FALSE(in.HasTag("cnt"));
        EXPECT_FALSE(in.HasTag("sub"));
        // Plain fields are written even at their default values; only the empty lists leave no
        // trace.
        for (const char* tag : {"typ", "cda", "idx", "atg", "rel", "abs", "key"})
            EXPECT_TRUE(in.HasTag(tag)) << tag;
    }
    TDockAreaLayout old;
    // The old record holds no type, so the value set here has to survive: a missing tag leaves its
    // field as it was.
    old.type = kDockAreaCenter;
    ASSERT_TRUE(old.Read(in, "old", 0));
    EXPECT_EQ(old.type, kDockAreaCenter);
    ASSERT_EQ(old.contents.size(), 1);
    EXPECT_EQ(old.contents[0].id.key, "legacy");
}

TEST(DockLayoutRecords, DamagedRecordIsRefusedAndLeavesTheLayoutAlone)
{
    TDockSiteLayout layout;
    layout.dockSpace.key = "kept";
    layout.id = QUuid::createUuid();
    QByteArray bytes = Written(layout, "Dsl");
    // XOR with a mask other than zero changes the byte whatever its value, and the length of the
    // record stays the same.
    bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x5A);

    TTaggedInputStream damaged(ETaggedEncoding::Binary, bytes, EOnDamage::Invalidate);
    EXPECT_FALSE(damaged.IsValid());
    TDockSiteLayout read;
    read.dockSpace.key = "before";
    EXPECT_FALSE(read.Read(damaged, "Dsl", 0));
    EXPECT_EQ(read.dockSpace.key, "before");

    TTaggedInputStream other(ETaggedEncoding::Binary, Written(layout, "Dsl"));
    // Asking for a wrong name fails without using up the stream, so the next read on it still
    // finds the record.
    EXPECT_FALSE(read.Read(other, "Other", 0));
    ASSERT_TRUE(read.Read(other, "Dsl", 0));
    EXPECT_EQ(read, layout);
}
