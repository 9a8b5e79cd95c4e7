/*
 * Pins down how command keys carry arguments and numbers, how such a key still finds its
 * descriptor and germ, and which texts and menu roles are derived from them. The Keys fixture
 * registers the test commands before each of its tests, because the lookups by name depend on that
 * registration. The later tests build a TActionInformer, single actions and two caches directly,
 * without a window or a registry.
 */
#include "qtx/commands/test_commands.h"

#include "qtx/commands/action_caches.h"
#include "qtx/commands/action_germs.h"
#include "qtx/commands/action_informer.h"
#include "qtx/commands/action_keys.h"
#include "qtx/commands/custom_action_germ.h"

#include <gtest/gtest.h>

namespace {

class Keys : public testing::Test {
protected:
    void SetUp() override { RegisterTestCommands(); }
};

TEST_F(Keys, ArgumentsTravelInTheKey)
{
    // The argument is encoded behind a colon, so cutting at the colon gives the bare command
    // again. Lookups with the full key must reach the very same descriptor and germ objects as the
    // bare key.
    const TActionKey key = MakeActionKeyWithArgument("ActTestLayout", QString("x"));
    EXPECT_TRUE(key.StartsWith("ActTestLayout:"));
    EXPECT_EQ(ActionKeyArgumentText(key), "x");
    EXPECT_EQ(ActionKeyWithoutArgument(key), TActionKey("ActTestLayout"));
    EXPECT_EQ(FindActionDescriptor(key), FindActionDescriptor("ActTestLayout"));
    EXPECT_EQ(GetActionGerm(key), GetActionGerm("ActTestLayout"));
    // Text behind the colon that cannot be decoded gives an invalid QVariant, the same answer as
    // for a key without an argument.
    EXPECT_FALSE(ActionKeyArgument("ActTestLayout:%%%").isValid());
    EXPECT_FALSE(ActionKeyArgument("ActTestLayout").isValid());
}

TEST_F(Keys, NumberedKeysAndObjectNames)
{
    // Number 0 adds no suffix, so the first of several numbered commands shares its key with the
    // plain command.
    EXPECT_EQ(MakeNumberedActionKey("ActControlWindow", 0), TActionKey("ActControlWindow"));
    EXPECT_EQ(MakeNumberedActionKey("ActControlWindow", 3), TActionKey("ActControlWindow3"));
    QObject object;
    object.setObjectName("m_ActTestRun");
    EXPECT_EQ(ActionKeyFromObjectName(&object), TActionKey("ActTestRun"));
    object.setObjectName("m_Other");
    EXPECT_TRUE(ActionKeyFromObjectName(&object).IsEmpty());
}

TEST_F(Keys, GermsFillMissingTexts)
{
    const TAction::TGerm* germ = GetActionGerm("ActTestRun");
    ASSERT_TRUE(germ);
    EXPECT_EQ(germ->toolTip, "Run the Test");
    EXPECT_EQ(germ->description, "Run the Test...");
    EXPECT_EQ(GetActionGerm("ActNoSuchCommand"), nullptr);
    // An unknown command is not an error: the germ is null, the context 0 and the text empty.
    EXPECT_EQ(GetActionContext("ActNoSuchCommand"), 0);
    EXPECT_EQ(GetActionText("ActNoSuchCommand", false, nullptr), "");
}

TEST_F(Keys, PresetArgumentsReadAsNames)
{
    const TAction::TGerm& germ = *GetActionGerm("ActTestLayout");
    const TActionKey preset = MakeActionKeyWithArgument("ActTestLayout", QString("%factory%/Standard.dat"));
    // The folder and the extension are dropped, so "%factory%/Standard.dat" reads as "Standard".
    // Passing true puts that name in brackets behind the command's own text.
    EXPECT_EQ(TActionInformer::BaseArgumentCommandText(preset, germ, false, nullptr), "Standard");
    EXPECT_EQ(TActionInformer::BaseArgumentCommandText(preset, germ, true, nullptr), "Apply Layout (Standard)");
    // Cutting the extension from ".dat" would leave no name at all, so the whole text is shown.
    const TActionKey bare = MakeActionKeyWithArgument("ActTestLayout", QString(".dat"));
    EXPECT_EQ(TActionInformer::BaseArgumentCommandText(bare, germ, false, nullptr), ".dat");
    EXPECT_EQ(TCustomActionGerm("ActTestLayout", 10, -1, QString("%factory%/Standard.dat")).DisplayName(), "Standard");
}

TEST(ActionInformer, BuiltInGroupsAndRoles)
{
    TActionInformer informer;
    TActionKey identifier;
    EXPECT_TRUE(informer.GroupIdentifier(10, 0, identifier));
    // Identifiers count from zero and displayed names from one: index 0 gives "Custom#0" but
    // "Custom commands #1".
    EXPECT_EQ(identifier, TActionKey("Custom#0"));
    EXPECT_EQ(informer.GroupName(10, 0), "Custom commands #1");
    EXPECT_FALSE(informer.GroupIdentifier(21, 0, identifier));
    EXPECT_EQ(informer.GroupName(21, 0), "");
    EXPECT_EQ(informer.MenuRole("ActExitApp"), QAction::QuitRole);
    EXPECT_EQ(informer.MenuRole("ActTestRun"), QAction::NoRole);
}

TEST(Action, SetStateChangesOnlyWhatItIsGiven)
{
    const TActionDescriptor checkable{.key = "ActChecked", .flags = EActionFlag::Checkable};
    TAction action(nullptr, &checkable);
    action.setText("Old");
    action.setCheckable(true);
    action.setChecked(true);
    // A null text pointer keeps the text, and leaving out the fourth argument keeps the check
    // mark.
    action.SetState(nullptr, nullptr, false);
    EXPECT_FALSE(action.isEnabled());
    EXPECT_TRUE(action.isChecked());
    const QString empty;
    // An empty text is ignored like a null one. As the fourth argument, 1 checks the action and 2
    // unchecks it.
    action.SetState(&empty, nullptr, true, 1);
    EXPECT_EQ(action.text(), "Old");
    const QString text("New");
    action.SetState(&text, nullptr, false, 2);
    EXPECT_EQ(action.text(), "New");
    EXPECT_FALSE(action.isChecked());

    TAction plain(nullptr);
    plain.setCheckable(true);
    plain.SetState(nullptr, nullptr, true, 1);
    EXPECT_FALSE(plain.isChecked()) << "without a descriptor the check state is left alone";
}

} // namespace

namespace {

TEST(ActionCaches, EntriesLeaveWithTheirActions)
{
    TActionCacheBA byName;
    TActionCacheInt byNumber;
    auto* action = new TAction(nullptr);
    action->SetDataName("Loud");
    byName.Insert(action);
    EXPECT_EQ(byName.Find("Loud"), action);
    auto* numbered = new TAction(nullptr);
    numbered->setData(7);
    byNumber.Insert(numbered);
    EXPECT_EQ(byNumber.Find(7), numbered);
    // The caches outlive both actions here, so a lookup after the deletes would return a dangling
    // pointer if the entries stayed.
    delete action;
    delete numbered;
    EXPECT_EQ(byName.Find("Loud"), nullptr);
    EXPECT_EQ(byNumber.Find(7), nullptr);
}

} // namespace
