/*
 * Checks how a table of parameter descriptors becomes a three-level item model of context,
 * category and parameter, and how parameters with a matching command run it. The second test sets
 * values on parameters and watches the counters of a command window, which the parameter registry
 * is never handed. The last one sends a parameter reference through a tagged stream and back.
 */
#include "qtx/commands/command_window.h"
#include "qtx/commands/test_commands.h"

#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/commands/controllable_parameter_registry.h"

#include <gtest/gtest.h>

namespace {

// clang-format off
const TControllableParameterDescriptor kParameters[] = {
    {.context = "Global", .keyName = "TestToggle", .category = "Transport", .name = "Toggle", .type = 1, .kind = 2},
    {.context = "Global", .keyName = "TestRun", .category = "Transport", .name = "Run", .type = 1, .kind = 1},
    {.context = "Global", .keyName = "Gain", .category = "Levels", .name = "Gain", .type = 3, .kind = 1},
    {.context = "Global", .keyName = "TestRun", .category = "Transport", .name = "Run Again", .type = 1, .kind = 1},
    {.context = "Global", .keyName = "Modifier", .index = 0, .category = "Keys", .name = "Modifier", .type = 3,
     .flags = NumberedName},
    {.context = "Global", .keyName = "Modifier", .index = 1, .category = "Keys", .name = "Modifier", .type = 3,
     .flags = NumberedName},
    {.context = "Global", .keyName = "Modifier", .index = 2, .category = "Keys", .name = "Modifier", .type = 3,
     .flags = NumberedName},
    {},
};
// clang-format on

class TTestParameterRegistry : public TControllableParameterRegistry {
public:
    // The context's own text serves as its name, so the top row of the model reads "Global".
    QString ContextName(const char* context) override { return QString::fromUtf8(context); }
    bool IsParameterShown(const TControllableParameter& parameter) override
    {
        // A parameter's key is its context followed by its key name, so this hides all three
        // "Modifier" rows whatever their index. The answer matters only after SetFilter(true);
        // before that the rows are listed.
        return parameter.key != "GlobalModifier";
    }
};

// Lists the texts in column 0 directly below one parent, without going deeper.
QStringList Names(const QAbstractItemModel& model, const QModelIndex& parent)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(parent); ++row)
        names << model.index(row, 0, parent).data().toString();
    return names;
}

TEST(ControllableParameters, RegistryMakesCommandsAndShowsThreeLevels)
{
    TTestParameterRegistry registry;
    registry.RegisterParameters(kParameters);
    // Registering the same table twice must not double any row; the lists of names below would
    // show it.
    registry.RegisterParameters(kParameters);

    auto* toggle = dynamic_cast<TControllableAction*>(registry.FindParameter("GlobalTestToggle", 0));
    ASSERT_TRUE(toggle);
    // The command key is "Act" plus the descriptor's key name: "TestToggle" leads to
    // "ActTestToggle".
    EXPECT_EQ(toggle->commandKey, TActionKey("ActTestToggle"));
    EXPECT_FALSE(dynamic_cast<TControllableAction*>(registry.FindParameter("GlobalGain", 0)))
        << "a value type is no command";
    EXPECT_EQ(toggle->GetId().size(), 16);
    EXPECT_NE(toggle->GetId(), registry.FindParameter("GlobalModifier", 1)->GetId());

    EXPECT_EQ(Names(registry, {}), QStringList{"Global"});
    const QModelIndex global = registry.index(0, 0);
    // Categories appear in the order in which the table first mentions them, not sorted by name.
    EXPECT_EQ(Names(registry, global), QStringList({"Transport", "Levels", "Keys"}));
    EXPECT_EQ(Names(registry, registry.index(0, 0, global)), QStringList({"Toggle", "Run"}))
        << "the second row of a key and index is ignored";
    // Names that carry the NumberedName flag count from 1, while the index counts from 0: index 0
    // is shown as "Modifier (1)".
    EXPECT_EQ(Names(registry, registry.index(2, 0, global)),
              QStringList({"Modifier (1)", "Modifier (2)", "Modifier (3)"}));
    // Going down to a parameter and back up must give an index equal to that of its category, not
    // merely one with the same text.
    EXPECT_EQ(registry.parent(registry.index(0, 0, registry.index(2, 0, global))), registry.index(2, 0, global));
    EXPECT_EQ(registry.headerData(0, Qt::Horizontal).toString(), "Name");
    EXPECT_TRUE(registry.headerData(1, Qt::Horizontal).toString().isEmpty());
    EXPECT_FALSE(registry.flags(global) & Qt::ItemIsSelectable);

    registry.SetFilter(true);
    // The top index is fetched again instead of reusing `global`, since an index should not be
    // kept across a change of the model's structure. All parameters under "Keys" are hidden, so
    // the category goes with them.
    EXPECT_EQ(Names(registry, registry.index(0, 0)), QStringList({"Transport", "Levels"}))
        << "a category whose parameters are all hidden disappears";
}

TEST(ControllableParameters, SwitchesSetTheCheckedStateAndPressesRun)
{
    RegisterTestCommands();
    TCommandWindow window;
    TAction* toggle = window.registry.CreateAction("ActTestToggle");
    window.registry.CreateAction("ActTestRun");
    // Comes after both CreateAction() calls, so that the two actions exist when they are connected
    // to the window's slots.
    window.registry.ConnectAllActions();
    TTestParameterRegistry registry;
    registry.RegisterParameters(kParameters);
    TControllableParameter* parameter = registry.FindParameter("GlobalTestToggle", 0);
    ASSERT_TRUE(parameter);

    EXPECT_EQ(parameter->GetValue(), 0.0);
    // A switch knows only on and off: 0.7 counts as on, the command runs once and the value then
    // reads 1.0, not 0.7.
    parameter->SetValue(0.7);
    EXPECT_EQ(window.toggles, 1);
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_EQ(parameter->GetValue(), 1.0);
    // The command runs only when the state has to change. Toggling on every call would switch it
    // off again here.
    parameter->SetValue(0.7);
    EXPECT_EQ(window.toggles, 1) << "already on";
    // The negative controller value turns the switch off, which takes a second run of the command.
    parameter->ApplyControllerValue(0, -0.5);
    EXPECT_EQ(window.toggles, 2);
    EXPECT_FALSE(toggle->isChecked());

    TControllableParameter* run = registry.FindParameter("GlobalTestRun", 0);
    // Zero would mean off for a switch, but for a plain command every value is a press.
    run->SetValue(0);
    EXPECT_EQ(window.runs, 1) << "a press runs whatever the value";
    EXPECT_EQ(run->GetValue(), -1.0) << "a command that is not checkable has no value";
}

TEST(ControllableParameters, ReferencesAreStoredAndReadBack)
{
    // The key is joined from context and key name, "Wave" and "Zoom", and the index is kept apart
    // from it.
    const TControllableParameterRef stored("Wave", "Zoom", 2);
    EXPECT_EQ(stored.key, TAString("WaveZoom"));
    TTaggedOutputStream out(ETaggedEncoding::Binary, "Test");
    stored.Write(out, "ref", 0);
    const QByteArray bytes = out.ToByteArray();
    TTaggedInputStream in(ETaggedEncoding::Binary, bytes);
    TControllableParameterRef read;
    // A failed read returns false and leaves the key empty, so the same object can be used for the
    // real read below.
    EXPECT_FALSE(read.Read(in, "missing", 0));
    EXPECT_TRUE(read.key.IsEmpty());
    ASSERT_TRUE(read.Read(in, "ref", 0));
    EXPECT_EQ(read.key, TAString("WaveZoom"));
    EXPECT_EQ(read.keyName, TAString("Zoom"));
    EXPECT_EQ(read.index, 2);
}

} // namespace
