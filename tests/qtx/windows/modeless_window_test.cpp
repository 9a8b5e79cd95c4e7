/*
 * Checks the record that stores a tool window's layout, and how a floating tool window feeds it
 * when it closes. The first test writes records to a tagged stream and reads them back, with no
 * window at all. The second makes a real window through a small factory and hands it the factory's
 * own layout record, so the test can change that record and see what closing writes into it.
 */
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/windows/modeless_window.h"

#include <QPointer>

#include <gtest/gtest.h>

namespace {

class TTestToolFactory : public TToolWindowFactory {
public:
    TTestToolFactory() : TToolWindowFactory("TestToolWindow") {}
    void CreateAndShow(QWidget* parent) override
    {
        // The window is made only when the factory has none. It gets the address of Layout(),
        // which ties its state to the factory's record.
        if (!Window())
            SetWindow(new TModelessWindow(parent, {}, &Layout(), {}, 0, "Tool", Name(), {}, false, 0));
        Window()->show();
    }
};

} // namespace

TEST(ModelessWindow, TheRecordKeepsItsValuesAndDefaultsTheFlagToTrue)
{
    TToolWindowLayout layout;
    layout.location = 1;
    layout.lastLocation = 2;
    layout.orientation = 1;
    layout.transparentWhenInactive = true;
    layout.nes = false;
    layout.windowState.bytes = "state";
    TTaggedOutputStream out(ETaggedEncoding::Binary, "Test");
    layout.Write(out, "Tool", 0);
    {
        // An older record without the flag.
        const auto chunk = out.Chunk("Old", 0);
        out.WriteInt32(1, "loc");
    }
    const QByteArray bytes = out.ToByteArray();
    TTaggedInputStream in(ETaggedEncoding::Binary, bytes);

    TToolWindowLayout read;
    read.Read(in, "Tool", 0);
    EXPECT_EQ(read.location, 1);
    EXPECT_EQ(read.lastLocation, 2);
    EXPECT_EQ(read.orientation, 1);
    EXPECT_TRUE(read.transparentWhenInactive);
    EXPECT_FALSE(read.nes);
    EXPECT_EQ(read.windowState.bytes, "state");

    TToolWindowLayout old;
    // Starts as false, so the true below can only come from Read.
    old.nes = false;
    old.Read(in, "Old", 0);
    EXPECT_TRUE(old.nes);
    TToolWindowLayout missing;
    missing.location = 7;
    // Nothing was written under this tag, so the 7 set beforehand has to survive.
    missing.Read(in, "Absent", 0);
    EXPECT_EQ(missing.location, 7);
}

TEST(ModelessWindow, ClosingAFloatingToolWindowRemembersItsStateAndNeverQuits)
{
    TTestToolFactory factory;
    factory.CreateAndShow(nullptr);
    QPointer<TModelessWindow> window = factory.Window();
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->testAttribute(Qt::WA_QuitOnClose));
    EXPECT_TRUE(window->windowFlags() & Qt::Tool);

    window->resize(300, 200);
    // Captures a geometry 500 wide. The window then goes back to 300, so a plain restore would
    // widen it.
    const QByteArray wider = [&] {
        window->resize(500, 200);
        return window->saveGeometry();
    }();
    window->resize(300, 200);
    window->m_keepWidth = true;
    window->_RestoreGeometry(wider);
    EXPECT_EQ(window->width(), 300) << "the width is kept";

    // Location 0 counts as not placed. The second round uses 1 and does keep a state.
    factory.Layout().location = 0;
    window->close();
    EXPECT_TRUE(factory.Layout().windowState.bytes.isEmpty()) << "a window that was not placed keeps no state";
    factory.CreateAndShow(nullptr);
    factory.Layout().location = 1;
    CloseAllToolWindows(true);
    EXPECT_FALSE(factory.Layout().windowState.bytes.isEmpty());
    EXPECT_FALSE(factory.Window() && factory.Window()->isVisible());
    delete factory.Window();
}
