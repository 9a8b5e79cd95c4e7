/*
 * Checks what a tool panel derives from its content descriptor and from its chain of parents, and
 * how it saves its state, hides its commands and places the focus. Descriptor() builds the content
 * for the panels, and TGainPanel adds one number so that a round trip through SaveState() and
 * RestoreState() has something to compare. Most panels live on the stack and are moved between
 * parents, so they must be detached again before those parents are destroyed.
 */
#include "base/settings/global_maps.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/docking/panel_frame.h"
#include "qtx/docking/tool_panel.h"

#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

// Puts each content into the same "Common" scope, so tests tell contents apart by id and vary only
// flags and title.
TContent Descriptor(const QByteArray& id, int flags,
                    const QString& title = "<color1>FILE</color1><color2>BROWSER</color2>")
{
    TContentEntry entry;
    entry.id = {{"Common"}, id};
    return TContent(entry, title, QIcon(), flags);
}

// A panel that keeps one number in layouts.
class TGainPanel : public TToolPanel {
public:
    explicit TGainPanel(const QByteArray& id, int flags = 0x5B) : TToolPanel(nullptr, {}, {}, Descriptor(id, flags)) {}

    void WriteState(TTaggedOutputStream& stream, const char* tag, int index) const override
    {
        // The scope object closes the chunk when it goes out of scope. Tag, index and field name
        // have to match what ReadState() asks for.
        const TChunkScope chunk(stream, tag, index);
        stream.Field(int32_t(gain), "gain");
    }
    bool ReadState(TTaggedInputStream& stream, const char* tag, int index) override
    {
        if (!stream.EnterChunk(tag, index))
            return false;
        gain = stream.ReadInt32(-1, "gain");
        // Reading has no scope object here, so a successful EnterChunk() needs this matching call
        // on the way out.
        stream.LeaveChunk();
        return true;
    }

    int gain = 0;
};

TEST(ToolPanel, TitlesIconAndPlacementFollowTheDescriptorAndTheParents)
{
    TToolPanel panel(nullptr, {}, {}, Descriptor("FileBrowserWindow", 0x59));
    EXPECT_EQ(panel.Caption(1), "<color1>FILE</color1><color2>BROWSER</color2>");
    // The plain caption drops the colour tags and joins what they enclose without a space.
    EXPECT_EQ(panel.Caption(0), "FILEBROWSER");
    EXPECT_EQ(panel.Caption(7), "FILEBROWSER");
    EXPECT_EQ(panel.ContentKind(), 2);
    EXPECT_EQ(panel.GetPreferredOrientation(), 2);
    EXPECT_EQ(panel.property("k_prop_alwaysVisibleToShortcuts"), true);
    EXPECT_EQ(panel.DockState(), 0);

    QWidget group;
    panel.setParent(&group);
    EXPECT_EQ(panel.DockState(), 1);

    // Declared after its parent so that it is destroyed first and leaves the parent's child list
    // in time. The dock state depends on the frame: one with a parent gives 2, one without gives
    // 3, and a parent chain with no frame gives 1.
    TPanelFrame docked(&group, nullptr, true);
    // A widget between panel and frame shows that the whole parent chain is searched, not just the
    // direct parent.
    QWidget inner(&docked);
    panel.setParent(&inner);
    EXPECT_EQ(panel.DockState(), 2);
    TPanelFrame floating(nullptr, nullptr, true);
    panel.setParent(&floating);
    EXPECT_EQ(panel.DockState(), 3);
    // The parents are destroyed before the panel, and a QWidget deletes its children, so a panel
    // still attached would be deleted although it lives on the stack.
    panel.setParent(nullptr);
}

TEST(ToolPanel, LayoutPropagationStopsOutsideAPanelFrame)
{
    TToolPanel stopping(nullptr, {}, {}, Descriptor("MarkersWindow", 0x5B));
    EXPECT_EQ(stopping.property("_cm_StopLayoutPropagation"), true);
    TToolPanel propagating(nullptr, {}, {}, Descriptor("InspectorWindow", 0x21B));
    EXPECT_FALSE(propagating.property("_cm_StopLayoutPropagation").isValid());

    const QSignalSpy docked(&propagating, &TToolPanel::signalNewDockStatus);
    TPanelFrame frame(nullptr, nullptr, true);
    propagating.setParent(&frame);
    EXPECT_FALSE(propagating.property("_cm_StopLayoutPropagation").isValid());
    QWidget group;
    propagating.setParent(&group);
    EXPECT_EQ(propagating.property("_cm_StopLayoutPropagation"), true);
    ASSERT_EQ(docked.count(), 2);
    // One signal per change of parent: false for the frame without a parent, true for the plain
    // group.
    EXPECT_FALSE(docked.at(0).at(0).toBool());
    EXPECT_TRUE(docked.at(1).at(0).toBool());
    propagating.setParent(nullptr);
}

TEST(ToolPanel, StateBytesAreATaggedDocumentOfTheContent)
{
    TGainPanel panel("MeterWindow");
    panel.gain = 12;
    const QByteArray bytes = panel.SaveState();
    TTaggedInputStream stream(ETaggedEncoding::Binary, bytes);
    // The content id is the root name of the document, which lets RestoreState() refuse bytes of
    // another content.
    EXPECT_EQ(stream.RootName(), "MeterWindow");
    EXPECT_TRUE(stream.EnterChunk("sta", 0));

    TGainPanel copy("MeterWindow");
    EXPECT_TRUE(copy.RestoreState(bytes));
    EXPECT_EQ(copy.gain, 12);

    TGainPanel other("OtherWindow");
    EXPECT_FALSE(other.RestoreState(bytes)) << "the bytes of another content";
    // Still the initial 0, so the refusal came before ReadState() could change the panel.
    EXPECT_EQ(other.gain, 0);
    EXPECT_FALSE(other.RestoreState({}));
    EXPECT_FALSE(other.RestoreState("not a tagged document"));

    // A panel that writes nothing still has a readable document.
    TToolPanel plain(nullptr, {}, {}, Descriptor("PlainWindow", 0x5B));
    const QByteArray empty = plain.SaveState();
    EXPECT_FALSE(empty.isEmpty());
    EXPECT_TRUE(plain.RestoreState(empty));
}

TEST(ToolPanel, HiddenCommandsAreRememberedByContentId)
{
    TToolPanel first(nullptr, {}, {}, Descriptor("HistoryWindow", 0x15B));
    EXPECT_TRUE(first.PopsUpMenusOnRightClick());
    EXPECT_EQ(first.HideCommandsKey(), TAString("HistoryWindowHideCommands"));
    EXPECT_FALSE(first.AreCommandsHidden());
    first.SetCommandsHidden(true);
    EXPECT_TRUE(GlobalMaps().bools.value(TAString("HistoryWindowHideCommands")));

    // A new panel with the same id finds the stored value, and the first panel sees the second
    // one's change. The answer therefore comes from the shared map at each call, not from a copy
    // in the panel.
    TToolPanel second(nullptr, {}, {}, Descriptor("HistoryWindow", 0x5B));
    EXPECT_TRUE(second.AreCommandsHidden());
    EXPECT_FALSE(second.PopsUpMenusOnRightClick());
    second.SetCommandsHidden(false);
    EXPECT_FALSE(first.AreCommandsHidden());

    TToolPanel nameless(nullptr, {}, {}, Descriptor({}, 0x5B));
    EXPECT_EQ(nameless.HideCommandsKey(), TAString("HideCommands"));
}

TEST(ToolPanel, FocusGoesToAListWithRowsOrElseAnEditableText)
{
    TToolPanel panel(nullptr, {}, {}, Descriptor("NotesWindow", 0x5B));
    auto* central = new QWidget;
    panel.setCentralWidget(central);
    auto* list = new QListView(central);
    auto* model = new QStringListModel(list);
    list->setModel(model);
    auto* readOnly = new QTextEdit(central);
    readOnly->setReadOnly(true);
    auto* line = new QLineEdit(central);
    panel.show();
    line->setFocus();
    QApplication::processEvents();

    // An empty list and a read-only editor take nothing.
    panel.FocusContent();
    // focusWidget() names the panel's own focus child, so the check does not need the window to be
    // active.
    EXPECT_EQ(panel.focusWidget(), line);
    model->setStringList({"one"});
    panel.FocusContent();
    EXPECT_EQ(panel.focusWidget(), list);
}

} // namespace
