/*
 * Supplies two static tables, one of action descriptors and one of menu rows, and registers both
 * in a single call. The rows of the second table name actions by the keys of the first. Both
 * arrays end with an empty element, which matters because the header declares the first one
 * without a size.
 */
#include "qtx/commands/test_commands.h"

#include "qtx/commands/action_germs.h"
#include "qtx/menus/menu_seeds.h"

#include <QKeySequence>

namespace {

using F = EActionFlag;

} // namespace

// clang-format off
const TActionDescriptor kTestCommands[] = {
    {.key = "MenuBarTest/MenuTest", .context = kContextWindow, .text = "Test", .flags = F::Menu},
    {.key = "MenuBarTest/MenuTest/SubMenuMore", .context = kContextWindow, .text = "More", .flags = F::Menu},
    {.key = "ActTestRun", .context = kContextWindow, .text = "Run the Test...", .icon = "info",
     .shortcut = {kCtrl | Qt::Key_R}},
    {.key = "ActTestTwoStroke", .context = kContextWindow, .text = "Two Strokes", .shortcut = {kCtrl | Qt::Key_K, Qt::Key_P}},
    {.key = "ActTestToggle", .context = kContextWindow, .text = "Toggle", .flags = F::Checkable | F::UpdatingSlot},
    {.key = "ActTestLayout", .context = kContextWindow, .text = "Apply Layout",
     .flags = F::UpdatingSlot | F::WithArgument | F::FileArgument},
    {.key = "ActTestRemoved", .context = kContextWindow, .text = "Removable", .shortcut = {kCtrl | Qt::Key_D}},
    {.key = "ActTestGlobal", .context = kContextApplication, .text = "Global", .flags = F::MainWindowRegistry},
    {.key = "ActTestPress", .context = kContextWindow, .text = "Press", .flags = F::ButtonCheckable},
    {.key = "ActTestDeveloper", .context = kContextWindow, .text = "Developer Only", .flags = F::Developer},
    {},
};

// A menu's descriptor key above is the path of the nested names here: SubMenuMore inside MenuTest
// inside MenuBarTest gives "MenuBarTest/MenuTest/SubMenuMore". A renamed or moved menu row
// therefore needs the same change in its descriptor. Three containers open, so three kSeedEnd rows
// close them.
const TMenuSeedEntry kTestMenuSeed[] = {
    {"MenuBarTest", kSeedMenuBar},
        {"MenuTest", kSeedMenu},
            {"ActTestRun"},
            {"Sep1", kSeedSeparator},
            {"ActTestToggle"},
            {"SubMenuMore", kSeedSubMenu},
                {"ActTestTwoStroke"},
                {"ActTestRemoved"},
            {nullptr, kSeedEnd},
            {"ActTestDeveloper"},
        {nullptr, kSeedEnd},
    {nullptr, kSeedEnd},
    {},
};
// clang-format on

void RegisterTestCommands()
{
    RegisterActionDescriptors(kTestCommands);
    RegisterMenuSeed(kTestMenuSeed);
}
