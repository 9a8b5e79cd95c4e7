/*
 * Tests the undo history with an editor whose whole state is one integer. Set wraps each change in
 * an operation and hands it to Do, and the descriptor flags decide whether it is counted, merged
 * or ends the history. The operation remembers the old value, which undo writes back. Time comes
 * from a field that the tests advance by hand, so age limits and merge windows need no real
 * waiting.
 */
#include "base/undo/chief_operator.h"

#include "base/files/log_entry_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using enum TOperationDescriptor::EFlag;

constexpr TOperationDescriptor kPlain{"Plain", kUndoable, "Set", "Set the value"};
constexpr TOperationDescriptor kFinal{"Final", 0, "", ""};
constexpr TOperationDescriptor kPassing{"Passing", kUndoable | kTransparent, "", ""};
constexpr TOperationDescriptor kQuick{"Quick", kUndoable | kMerge | kMergeWindow, "", ""};
constexpr TOperationDescriptor kRun{"Run", kUndoable | kMergeAtRunEnd, "", ""};
constexpr TOperationDescriptor kDeferred{"Deferred", kUndoable | kMerge | kDeferredMerge, "", ""};

struct TEditor : TChiefOperator {
    using TChiefOperator::TChiefOperator;

    bool Set(int newValue, const TOperationDescriptor& descriptor = kPlain, int groupId = 0);

    /// The values that undoing everything passes through.
    std::vector<int> UndoAll()
    {
        std::vector<int> values;
        // UndoGroup also returns true when there is nothing to undo, so LastDone has to end the
        // loop.
        while (LastDone() && UndoGroup())
            values.push_back(value);
        return values;
    }

    qint64 NowMilliseconds() const override { return now; }

    int value = 0;
    qint64 now = 0;
    // Runs in the middle of an undo, which lets a test throw or call back into the editor there.
    std::function<void()> duringUndo;
};

struct TSetValue : TOperation {
    TSetValue(const TOperationDescriptor& descriptor, TEditor& editor, int value)
        : TOperation(descriptor, &editor), editor(editor), after(value)
    {
    }

    bool Do(unsigned) override
    {
        // The old value is taken anew on each call, so a redo also records what it replaces.
        before = std::exchange(editor.value, after);
        // False tells the history that nothing changed and nothing needs to be kept.
        return before != after;
    }
    void Undo(unsigned) override
    {
        if (editor.duringUndo)
            editor.duringUndo();
        editor.value = before;
    }
    bool MergeWith(TOperation& earlier) override
    {
        // The later operation absorbs the earlier one: 0 to 1 followed by 1 to 2 becomes 0 to 2.
        before = static_cast<TSetValue&>(earlier).before;
        return true;
    }

    TEditor& editor;
    int before = 0;
    int after;
};

bool TEditor::Set(int newValue, const TOperationDescriptor& descriptor, int groupId)
{
    auto operation = std::make_unique<TSetValue>(descriptor, *this, newValue);
    operation->groupId = groupId;
    return Do(std::move(operation));
}

TEST(ChiefOperator, OnlyACountedOperationDropsTheRedoBranch)
{
    TEditor editor;
    EXPECT_TRUE(editor.UndoGroup());
    editor.Set(1);
    editor.Set(2);
    editor.UndoGroup();
    // The value is already 1, so nothing is recorded and the redo branch survives.
    EXPECT_FALSE(editor.Set(1));
    // Changes the value but is transparent, so it is not counted and the redo of 2 remains
    // possible.
    editor.Set(9, kPassing);
    editor.RedoGroup();
    EXPECT_EQ(editor.value, 2);
    EXPECT_EQ(editor.OperationCount(), 2);

    editor.UndoGroup();
    editor.Set(3);
    EXPECT_FALSE(editor.RedoCursor());
    // An operation that cannot be undone empties the history, since earlier steps could no longer
    // be reached.
    editor.Set(4, kFinal);
    EXPECT_EQ(editor.OperationCount(), 0);
}

TEST(ChiefOperator, TrimsByCountAndAge)
{
    TEditor editor("", 3, 600);
    for (int value = 1; value <= 4; ++value) {
        editor.now += 1000;
        editor.Set(value);
        EXPECT_EQ(editor.WasTrimmed(), value == 4);
    }
    // The clock goes from 4,000 to 604,000 ms. The step to 4 is then exactly 600 s old and stays,
    // while the step to 3 is 601 s old and goes.
    editor.now += 600'000;
    editor.Set(5);
    EXPECT_EQ(editor.UndoAll(), std::vector({4, 3}));
}

TEST(ChiefOperator, MergesAsTheDescriptorSays)
{
    const auto undoneValues = [](const TOperationDescriptor& descriptor, int stepMs, bool endRun) {
        TEditor editor;
        for (int value = 1; value <= 3; ++value, editor.now += stepMs)
            editor.Set(value, descriptor);
        if (endRun)
            editor.Do(std::make_unique<TNullOperation>(&editor));
        return editor.UndoAll();
    };
    EXPECT_EQ(undoneValues(kQuick, 500, false), std::vector({0}));
    // Steps 600 ms apart are outside the merge window, while 500 ms is still inside it.
    EXPECT_EQ(undoneValues(kQuick, 600, true), std::vector({2, 1, 0}));
    EXPECT_EQ(undoneValues(kRun, 600, false), std::vector({2, 1, 0}));
    // The run stays as three steps until another operation ends it, and only then becomes one.
    EXPECT_EQ(undoneValues(kRun, 600, true), std::vector({0}));
    EXPECT_EQ(undoneValues(kDeferred, 600, false), std::vector({0}));
}

TEST(ChiefOperator, GroupsAreOneStep)
{
    TEditor editor;
    editor.Set(1);
    editor.Set(2, kPlain, 7);
    editor.Set(3, kPlain, 7);

    editor.OpenGroup(std::make_unique<TGroupOperation>(kPlain, &editor), false);
    for (int value : {4, 5, 6})
        editor.Set(value);
    // Opened with false, the group only collects its members. They are carried out when it closes.
    EXPECT_EQ(editor.value, 3);
    editor.CloseGroup();

    // Takes back only the last member, 6 to 5, and leaves the rest of the group done.
    editor.UndoOne(static_cast<TGroupOperation*>(editor.LastDone())->Members().back().get());
    EXPECT_EQ(editor.value, 5);
    EXPECT_EQ(editor.UndoAll(), std::vector({3, 1, 0}));
    // The member undone on its own is also redone on its own, so the group comes back in two
    // steps, 5 and 6.
    for (int value : {1, 3, 5, 6}) {
        editor.RedoGroup();
        EXPECT_EQ(editor.value, value);
    }
}

TEST(ChiefOperator, AFailedOrNestedUndoChangesNothing)
{
    TEditor editor;
    editor.Set(1);
    editor.duringUndo = [] { throw 1; };
    // The exception is turned into a false result, and the operation still counts as done.
    EXPECT_FALSE(editor.UndoGroup());
    EXPECT_TRUE(editor.LastDone());

    // An undo requested while another is running is refused, and the running one completes
    // normally.
    editor.duringUndo = [&] { EXPECT_FALSE(editor.UndoGroup()); };
    EXPECT_TRUE(editor.UndoGroup());
}

TEST(ChiefOperator, WritesItsOperationLog)
{
    const QTemporaryDir folder;
    QFile file(folder.filePath("operations.txt"));
    {
        TEditor editor("WaveControl");
        editor.SetOperationLog(std::make_unique<TLogEntryFile>(TFileName(file.fileName()), 100, true));
        editor.Set(1);
        editor.UndoGroup();
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readLine().endsWith(" Do: Set the value (WaveControl)\r\n"));
    EXPECT_TRUE(file.readLine().endsWith(" Undo: Set the value (WaveControl)\r\n"));
    EXPECT_TRUE(file.atEnd());
}

} // namespace
