/*
 * Checks commands that are made at run time from a base command and an argument, and how they pass
 * through a stream. Adding one puts a record into the shared table and an action into the window;
 * removing goes by the full key, which combines command and argument.
 */
#include "qtx/commands/command_window.h"
#include "qtx/commands/test_commands.h"

#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/commands/action_keys.h"
#include "qtx/commands/custom_action_germ.h"
#include "qtx/commands/custom_actions.h"

namespace {

class CustomActions : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterTestCommands();
        // The table is shared by all windows, so entries of an earlier test would spoil the sizes
        // checked here.
        CustomCommandTable().clear();
    }
};

TEST_F(CustomActions, AddingMakesTheActionAndKnowsWhatExisted)
{
    TCommandWindow window;
    // Starts as true so that the false expected below proves the call wrote to it.
    bool existed = true;
    const QVariant argument(QString("Live/Loud.dat"));
    TCustomActionGerm* record = window.registry.AddCustomAction("ActTestLayout", 10, -1, argument, &existed);
    ASSERT_TRUE(record);
    EXPECT_FALSE(existed);
    EXPECT_EQ(record->fullKey, MakeActionKeyWithArgument("ActTestLayout", argument));
    TAction* action = window.registry.FindAction(record->fullKey);
    ASSERT_TRUE(action);
    EXPECT_EQ(action->data(), argument);
    EXPECT_TRUE(window.actions().contains(action));

    window.registry.AddCustomAction("ActTestLayout", 10, -1, argument, &existed);
    EXPECT_TRUE(existed);
    EXPECT_EQ(window.registry.RemoveCustomAction(record->fullKey), 1);
    // The key is rebuilt from its parts, because the record may no longer exist after the removal
    // above. The result 0 also shows that adding twice had stored a single entry.
    EXPECT_EQ(window.registry.RemoveCustomAction(MakeActionKeyWithArgument("ActTestLayout", argument)), 0);
    EXPECT_TRUE(CustomCommandTable().isEmpty());
}

TEST_F(CustomActions, FactoryCommandsAreDroppedWhenLoaded)
{
    TCommandWindow window;
    window.registry.AddCustomAction("ActTestLayout", 10, -1, QString("One.dat"));
    window.registry.AddCustomAction("ActTestLayout", 10, -1, QString("Two.dat"));
    // The last argument marks this as a factory command, the one of three that must be missing
    // after the round trip.
    window.registry.AddCustomAction("ActTestLayout", 10, -1, QString("%factory%/Three.dat"), nullptr, true);
    TTaggedOutputStream output(ETaggedEncoding::Binary, "CustomActions");
    SaveCustomActions(output);
    TTaggedInputStream input(ETaggedEncoding::Binary, output.ToByteArray());
    // Emptied before loading, so that whatever the table holds afterwards came from the stream.
    CustomCommandTable().clear();
    LoadCustomActions(input);
    EXPECT_EQ(CustomCommandTable().size(), 2);
    EXPECT_TRUE(CustomCommandTable().contains(MakeActionKeyWithArgument("ActTestLayout", QString("Two.dat"))));

    CustomCommandTable().clear();
    TTaggedOutputStream empty(ETaggedEncoding::Binary, "CustomActions");
    SaveCustomActions(empty);
    TTaggedInputStream emptyInput(ETaggedEncoding::Binary, empty.ToByteArray());
    // With an empty table the "sta" chunk is not written at all, so there is nothing to enter.
    EXPECT_FALSE(emptyInput.EnterChunk("sta"));
}

} // namespace
