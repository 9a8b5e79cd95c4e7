/*
 * Tests snapshot-based undo with an editor that holds one number. Before each change the editor
 * pushes a memento of its old state. Undo and redo hand a memento back to RestoreMemento, which
 * returns the reverse one. A last test covers how a transaction picks its names.
 */
#include "base/undo/abstract_transaction.h"
#include "base/undo/undoable.h"
#include "support/printers.h"

#include <gtest/gtest.h>

namespace {

struct TNumberMemento : TUndoMemento {
    bool Equals(const TUndoMemento& newer) const override
    {
        // The cast relies on an editor meeting only mementos that it made itself.
        return value == static_cast<const TNumberMemento&>(newer).value;
    }

    int value = 0;
};

struct TNumberEditor : TUndoable {
    using TUndoable::TUndoable;

    std::unique_ptr<TUndoMemento> Snapshot(const QString& name = {}) const
    {
        auto memento = std::make_unique<TNumberMemento>();
        memento->value = value;
        memento->name = name;
        memento->collapsible = name == "drag";
        return memento;
    }

    void Set(int newValue, const QString& name = {})
    {
        // Has to come before the assignment, since the memento must hold the state to return to.
        PushMemento(Snapshot(name));
        value = newValue;
    }

    std::unique_ptr<TUndoMemento> RestoreMemento(const TUndoMemento& memento, bool) override
    {
        // Taken before the value is overwritten; this snapshot is what leads back the other way.
        auto reverse = Snapshot();
        value = static_cast<const TNumberMemento&>(memento).value;
        return reverse;
    }

    std::vector<int> UndoAll()
    {
        std::vector<int> values;
        while (Undo())
            values.push_back(value);
        return values;
    }

    int value = 0;
};

} // namespace

TEST(Undoable, KeepsNoMoreThanItsDepthAndRedoesUntilTheNextEdit)
{
    TNumberEditor editor(3);
    // The states pushed are 0, 1, 2, 2, 3. The repeated 2 is dropped, and the depth of 3 then
    // pushes out the 0, leaving 1, 2, 3.
    for (const int value : {1, 2, 2, 3, 4})
        editor.Set(value);
    EXPECT_TRUE(editor.IsTrimmed());
    EXPECT_EQ(editor.UndoAll(), (std::vector{3, 2, 1}));
    EXPECT_TRUE(editor.Redo() && editor.Redo());
    EXPECT_EQ(editor.value, 3);
    editor.Set(9);
    EXPECT_FALSE(editor.Redo());

    // With a depth of zero no step is kept at all.
    TNumberEditor forgetful(0);
    forgetful.Set(1);
    EXPECT_FALSE(forgetful.CanUndo());
}

TEST(Undoable, ARunOfCollapsibleStepsBecomesItsOldest)
{
    TNumberEditor editor(10);
    for (const int value : {1, 2, 3})
        editor.Set(value, "drag");
    // This step is not collapsible and ends the run. The drag mementos 0, 1, 2 shrink to the 0,
    // and the new one holds 3.
    editor.Set(4, "type");
    EXPECT_EQ(editor.UndoAll(), (std::vector{3, 0}));
}

TEST(AbstractTransaction, DefaultsFillInAndAnAbandonedOneIsNotNamed)
{
    struct TNamed : TAbstractTransaction {
        void ApplyNames(const QString& undoName, const QString& redoName) override { applied += undoName + redoName; }
        QString applied;
    } transaction;
    transaction.defaultUndoName = "U";
    transaction.defaultRedoName = "R";
    transaction.SetNames("u");
    // An empty name is replaced by its default, for each name separately: "uR" first, then "Ur".
    transaction.SetNames({}, "r");
    transaction.Abandon();
    // After Abandon no names are applied, so nothing is added to the text.
    transaction.SetNames();
    EXPECT_EQ(transaction.applied, "uRUr");
}
