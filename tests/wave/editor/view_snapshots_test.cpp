/*
 * Checks how a wave window's view state is recorded into numbered slots and recalled, and how it
 * outlives the window through the memento and the settings stream. Document slots belong to the
 * wave, while the restore options and the global snapshot sit in one shared state reached through
 * ViewSnapshots(). That state outlives a test, so the fixture resets it on the way in and out. The
 * window has to be shown and zoomed before a test starts, since recording and recalling work on
 * its visible range. The last tests follow the same state into the slot buttons and the restore
 * menu.
 */
#include "audio/values/view_snapshots.h"
#include "audio/widgets/snapshots/snapshot_buttons.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "support/waiting.h"
#include "wave/document/wave.h"
#include "wave/document/wave_memento.h"
#include "wave/editor/wave_control.h"
#include "wave/editor/wave_scene.h"
#include "wave/editor/wave_view.h"
#include "wave/editor/wave_view_snapshot.h"

#include <QAction>
#include <QMenu>
#include <QSignalBlocker>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ViewSnapshots_ : public testing::Test {
protected:
    void SetUp() override
    {
        // The state is shared by the whole process, so leftovers from an earlier test would
        // otherwise decide which slots and options this one sees.
        ViewSnapshots() = TViewSnapshotState();
        wave = TWave::CreateTemporary({}, 0, 441000, 2, 44100, 16);
        ASSERT_TRUE(wave);
        view = CreateWaveView(nullptr, wave.get());
        // TearDown deletes the view itself; with delete-on-close left on, a close would free it
        // first and the pointer would dangle.
        view->setAttribute(Qt::WA_DeleteOnClose, false);
        view->resize(1000, 600);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
        // The zoom may still be unset when the window is exposed, so wait for it before a test
        // relies on the visible range.
        ASSERT_TRUE(WaitUntil([this] { return Main().Scene()->Zoom().IsSet(); }));
    }

    void TearDown() override
    {
        // The view was built on a bare pointer to the wave, so it goes first, while the wave
        // member still holds its reference. If SetUp stopped early the pointer is null and the
        // delete does nothing.
        delete view;
        ViewSnapshots() = TViewSnapshotState();
    }

    TWaveControl& Main() const { return *view->MainControl(); }

    TRef<TWave> wave;
    TWaveView* view = nullptr;
};

TEST_F(ViewSnapshots_, RecordingAppendsAndRecallRestoresWithTheCurrentOptions)
{
    // Both ends are included, so this selects 1000 frames; mask 3 has bits 0 and 1 set, one for
    // each of the two channels.
    wave->SetSelectedRange(1000, 1999, 3, true);
    QAction toggle;
    toggle.setCheckable(true);
    toggle.setChecked(true);
    // Slot 2 is asked for while the list is empty, so the snapshot lands at index 0. Recording
    // also unchecks the toggle it is handed.
    RecordWaveSnapshot(2, *wave, &toggle);
    ASSERT_EQ(wave->GetViewSnapshots().size(), 1) << "a slot past the end appends";
    EXPECT_FALSE(toggle.isChecked());
    EXPECT_EQ(wave->GetViewSnapshots()[0]->context, 1);

    wave->SetSelectedRange(5000, 6000, 3, true);
    const int before = Main().OperationCount();
    RecallWaveSnapshot(1, *view);
    RecallWaveSnapshot(kGlobalSnapshotSlot, *view);
    EXPECT_EQ(Main().OperationCount(), before) << "empty slots do nothing";

    // The options are read from the shared state at recall time, so switching them off here
    // affects a snapshot that was recorded earlier.
    ViewSnapshots().restoreWaveView = ViewSnapshots().restoreWaveCursor = ViewSnapshots().restoreWaveSelection = false;
    RecallWaveSnapshot(0, *view);
    EXPECT_EQ(wave->GetSelectedRange(), TFrameRange(5000, 6000));
    EXPECT_EQ(Main().OperationCount(), before) << "with every option off nothing is recorded";

    ViewSnapshots().restoreWaveSelection = true;
    RecallWaveSnapshot(0, *view);
    EXPECT_EQ(wave->GetSelectedRange(), TFrameRange(1000, 1999));
    EXPECT_EQ(Main().OperationCount(), before + 1) << "one undoable view change";
    EXPECT_TRUE(wave->GetViewSnapshots()[0]->restoreView) << "the stored snapshot keeps its own flags";

    // The global slot is kept outside the document, so the wave's own list stays at one entry. A
    // null toggle is accepted.
    RecordWaveSnapshot(kGlobalSnapshotSlot, *wave, nullptr);
    EXPECT_TRUE(ViewSnapshots().waveGlobalValid);
    EXPECT_EQ(wave->GetViewSnapshots().size(), 1);
}

TEST_F(ViewSnapshots_, TheMementoKeepsTheDocumentSlots)
{
    wave->SetSelectedRange(100, 199, 3, true);
    RecordWaveSnapshot(0, *wave, nullptr);
    wave->SetSelectedRange(300, 399, 3, true);
    RecordWaveSnapshot(1, *wave, nullptr);
    // Slot 0 held 100 to 199 and now takes the current selection, so both slots hold 300 to 399
    // from here on.
    RecordWaveSnapshot(0, *wave, nullptr);
    ASSERT_EQ(wave->GetViewSnapshots().size(), 2) << "recording over a slot replaces it";

    TTaggedOutputStream out(ETaggedEncoding::Binary, "Memento");
    ASSERT_TRUE(wave->GetMemento());
    wave->GetMemento()->WriteTo(out, "mem");
    TTaggedInputStream in(ETaggedEncoding::Binary, out.ToByteArray());
    auto read = std::make_shared<TWaveMemento>();
    ASSERT_TRUE(read->ReadFrom(in, "mem"));
    ASSERT_EQ(read->viewSnapshots.size(), 2);
    EXPECT_EQ(read->viewSnapshots[0]->selectionStart, 300);
    EXPECT_EQ(read->viewSnapshots[1]->selectionEnd, 399);

    // A second wave with no snapshots of its own shows that the slots really arrive through the
    // memento.
    const TRef<TWave> other = TWave::CreateTemporary({}, 0, 441000, 2, 44100, 16);
    other->RestoreState(read);
    EXPECT_EQ(other->GetViewSnapshots().size(), 2);
}

QByteArray WriteSetting()
{
    TTaggedOutputStream out(ETaggedEncoding::Binary, "GlobalObjects");
    {
        // The chunk lives only in this inner scope, so it is finished before the bytes are taken
        // from the stream.
        const auto chunk = out.Chunk("AudioViewSnapshots");
        TAutoSetting_AudioViewSnapshots().WriteToStream(out);
    }
    return out.ToByteArray();
}

// Returns void because ASSERT_TRUE leaves the function with a plain return.
void ReadSetting(const QByteArray& bytes)
{
    TTaggedInputStream in(ETaggedEncoding::Binary, bytes);
    const auto chunk = in.Chunk("AudioViewSnapshots");
    ASSERT_TRUE(chunk);
    TAutoSetting_AudioViewSnapshots().ReadFromStream(in);
}

TEST_F(ViewSnapshots_, SettingKeepsOptionsAndTheGlobalSnapshot)
{
    // A reference to the shared state, so assigning a fresh object to it below resets the state in
    // place.
    TViewSnapshotState& state = ViewSnapshots();
    state.restoreWaveCursor = false;
    state.restoreMontageClipSelection = true;
    RecordWaveSnapshot(kGlobalSnapshotSlot, *wave, nullptr);
    const int64_t first = state.waveGlobalSnapshot->visibleFirst;
    const QByteArray stored = WriteSetting();

    // Cleared so that what is checked next can only have come from the stored bytes.
    state = TViewSnapshotState();
    ReadSetting(stored);
    EXPECT_FALSE(state.restoreWaveCursor);
    EXPECT_TRUE(state.restoreMontageClipSelection);
    ASSERT_TRUE(state.waveGlobalValid);
    ASSERT_FALSE(state.waveGlobalSnapshot.IsEmpty());
    EXPECT_EQ(state.waveGlobalSnapshot->visibleFirst, first);
    EXPECT_EQ(state.waveGlobalSnapshot->context, 1);

    // Valid without a snapshot writes the flag alone, and reads back as valid and empty.
    state.waveGlobalSnapshot.Reset();
    const QByteArray flagOnly = WriteSetting();
    state = TViewSnapshotState();
    ReadSetting(flagOnly);
    EXPECT_TRUE(state.waveGlobalValid);
    EXPECT_TRUE(state.waveGlobalSnapshot.IsEmpty());
    const int before = Main().OperationCount();
    RecallWaveSnapshot(kGlobalSnapshotSlot, *view);
    EXPECT_EQ(Main().OperationCount(), before);
}

TEST_F(ViewSnapshots_, ButtonsFollowTheSlotsAndTheRecorder)
{
    QAction slotActions[4];
    QAction toggle;
    toggle.setCheckable(true);
    TSnapshotButtonGroup group;
    for (QAction& action : slotActions)
        group.slotActions.append(&action);
    group.recordToggle = &toggle;

    struct TCase {
        const char* name;
        bool armed;
        int stored;
        bool globalValid;
        const char* enabled; ///< One letter a slot: e enabled, d disabled.
    };
    // The last letter is the global slot. Armed with nothing stored gives "edde": slot 0 is the
    // next one to append to, 1 and 2 would leave a gap, and the global slot can be recorded at any
    // time. Idle, only filled slots are enabled.
    const TCase cases[] = {
        {"armed, two stored, global recorded", true, 2, true, "eeee"},
        {"armed, nothing stored", true, 0, false, "edde"},
        {"idle, nothing stored", false, 0, false, "dddd"},
        {"idle, three stored, global recorded", false, 3, true, "eeee"},
        {"idle, one stored", false, 1, false, "eddd"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        wave->MutableViewSnapshots().clear();
        for (int i = 0; i < c.stored; ++i)
            RecordWaveSnapshot(i, *wave, nullptr);
        // No global snapshot is recorded here, so the fourth button is seen to follow the flag
        // alone.
        ViewSnapshots().waveGlobalValid = c.globalValid;
        {
            // With signals blocked, only the explicit update below can change the buttons.
            const QSignalBlocker blocker(toggle);
            toggle.setChecked(c.armed);
        }
        UpdateSnapshotButtons(wave.get(), group);
        for (int slot = 0; slot < 4; ++slot)
            EXPECT_EQ(slotActions[slot].isEnabled(), c.enabled[slot] == 'e') << "slot " << slot;
    }
    UpdateSnapshotButtons(nullptr, group);
    for (const QAction& action : slotActions)
        EXPECT_FALSE(action.isEnabled()) << "no document disables every slot";

    toggle.setChecked(true);
    AttachSnapshotButtons(wave.get(), group);
    EXPECT_FALSE(toggle.isChecked()) << "a newly attached document disarms the recorder";
}

TEST_F(ViewSnapshots_, RestoreMenusShowTheCurrentOptions)
{
    QMenu menu;
    TSnapshotButtonGroup group;
    group.options = &menu;
    ViewSnapshots().restoreWaveCursor = false;
    BuildSnapshotRestoreMenu(group, 1);
    ASSERT_EQ(menu.actions().size(), 4) << "a title and three options";
    EXPECT_EQ(menu.actions()[2]->text(), QStringLiteral("Cursor Position"));
    EXPECT_FALSE(menu.actions()[2]->isChecked());
    // Triggering the checkable entry flips it and writes the new value back to the shared options.
    menu.actions()[2]->trigger();
    EXPECT_TRUE(ViewSnapshots().restoreWaveCursor);
    // Built into the same menu again: five entries rather than nine show that the old ones are
    // removed first.
    BuildSnapshotRestoreMenu(group, kMontageSnapshotMenu);
    EXPECT_EQ(menu.actions().size(), 5);
}

} // namespace
