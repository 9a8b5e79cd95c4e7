/*
 * Checks that three descriptions of the commands agree: the menu seeds, the descriptors that hold
 * a command's text and default shortcut, and the Qt slots named after the command keys. The tests
 * go both ways, from a menu entry to its descriptor and slot, and from a slot back to its
 * descriptor. Two more look for default shortcuts that clash and for keys named without a
 * descriptor while a workspace is built. The link between key and slot is the name alone, so
 * renaming one side breaks it.
 */
#include "app/sonarix_application.h"
#include "documents/audio_object_widget.h"
#include "qtx/commands/action_descriptor.h"
#include "qtx/commands/action_germs.h"
#include "qtx/documents/doc_view.h"
#include "qtx/menus/menu_seed_entry.h"
#include "qtx/menus/menu_seeds.h"
#include "shell/workspace/main_workspace.h"
#include "wave/editor/wave_control.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QMenuBar>
#include <QMetaMethod>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

TSonarixApplication& App()
{
    return *TSonarixApplication::GetInstance();
}

// Compares the bare name without the parameter list, so an overload with any arguments counts. The
// loop starts at 0 and not at methodOffset(), so slots inherited from a base class are found too.
bool HasSlotNamed(const QMetaObject& meta, const QByteArray& name)
{
    for (int i = 0; i < meta.methodCount(); ++i)
        if (meta.method(i).name() == name)
            return true;
    return false;
}

/// The keys of the commands of one registered menu, bar or container, in the order of the seed.
std::vector<TActionKey> CommandsOf(const char* menuKey, std::vector<TActionKey>* containers = nullptr)
{
    const auto& entries = RegisteredMenuEntries();
    size_t i = 0;
    // Finds the opening entry by key and flag together, because the same key may also stand on an
    // entry that opens nothing. With an unknown key i reaches the end and the result is empty,
    // which the caller reports as a failure.
    while (i < entries.size() &&
           !(entries[i].key == TActionKey(menuKey) && (entries[i].flags & (kSeedMenuBar | kSeedMenu))))
        ++i;
    std::vector<TActionKey> commands;
    // Counts the open containers. For the seed M, A, Sub, B, End, End the depth goes 1, 2, 1, 0,
    // the commands are A and B, and Sub is the one container.
    int depth = 0;
    for (; i < entries.size(); ++i) {
        const uint32_t flags = entries[i].flags;
        if (flags & kSeedEnd) {
            // The end entry that closes the wanted menu stops the walk; without this the commands
            // of the menus seeded after it would be added.
            if (--depth == 0)
                break;
        } else if (flags & (kSeedMenuBar | kSeedMenu | kSeedSubMenu)) {
            // The depth is still 0 at the wanted menu itself, so that menu is left out of the
            // containers and only those nested in it are listed.
            if (depth++ > 0 && containers)
                containers->push_back(entries[i].key);
        } else if (!(flags & (kSeedSeparator | kSeedInsertionPoint))) {
            commands.push_back(entries[i].key);
        }
    }
    return commands;
}

// Commands that a window runs itself, without the command registry: the split buttons of the file tab groups, the
// activation that the layout code calls, a state answer without a command, tool windows that do not exist yet, and
// the global play steps that keys and the playback commands call, the delayed halves of two tool commands, and the
// project save-as that the file pages call.
const char* const kSlotsWithoutCommand[] = {
    "ActActivateWindow", "ActSplitVertically",       "ActSplitHorizontally", "ActCreateFileLink",
    "ActShowClipEditor", "ActShowHideMasterSection", "ActGlobalPlayStart",   "ActGlobalPlay",
    "ActGlobalPlayStop", "ActImportFromAudioCdEx",   "ActDataCdEx",          "ActSaveProjectAs",
};

class CommandCatalogue : public testing::Test {
protected:
    void SetUp() override { m_workspace = std::make_unique<TMainWorkspace>(); }

    std::unique_ptr<TMainWorkspace> m_workspace;
};

TEST_F(CommandCatalogue, MainMenuBarShowsItsMenus)
{
    QMenuBar* bar = m_workspace->menuBar();
    ASSERT_TRUE(bar);
    QStringList titles;
    for (QAction* entry : bar->actions())
        if (entry->menu())
            titles << entry->text();
    // The whole list is compared, so a new, missing or moved menu fails here.
    EXPECT_EQ(titles, (QStringList{"File", "Edit", "View", "Process", "Transport", "Tools", "Workspace", "Tool Windows",
                                   "Options", "Help"}));

    QMenu* file = bar->actions().first()->menu();
    QStringList fileEntries;
    for (QAction* entry : file->actions())
        if (!entry->isSeparator())
            fileEntries << entry->text();
    EXPECT_TRUE(fileEntries.contains("New"));
    EXPECT_TRUE(fileEntries.contains("Open"));
    // Looks for the part "Quit" within the texts, so it also fails when a second entry with that
    // word appears.
    EXPECT_EQ(fileEntries.filter("Quit").size(), 1);
}

TEST_F(CommandCatalogue, EveryMenuEntryIsACommandWithTextAndSlot)
{
    // Each menu with the classes whose slots carry out its commands.
    struct TMenuCase {
        const char* menuKey;
        // A command passes when one of these classes has its slot. The main bar needs several,
        // since its commands are carried out by the workspace, the application, the document view
        // or the wave control.
        std::vector<const QMetaObject*> receivers;
    };
    const TMenuCase menus[] = {
        {"MenuBarMain",
         {m_workspace->metaObject(), App().metaObject(), &TDocView::staticMetaObject, &TWaveControl::staticMetaObject}},
        {"InvisibleMenuAudioActions", {&TAudioObjectWidget::staticMetaObject}},
        {"PoupMenuWaveZoom", {&TWaveControl::staticMetaObject}},
        {"MenuBarWaveMarkers", {&TWaveControl::staticMetaObject}},
    };
    for (const TMenuCase& menu : menus) {
        std::vector<TActionKey> containers;
        const std::vector<TActionKey> commands = CommandsOf(menu.menuKey, &containers);
        // Guards the loops below, which would pass without checking a thing if the menu key were
        // not found.
        EXPECT_FALSE(commands.empty()) << menu.menuKey;
        // Submenus need a descriptor for their title but no slot, since choosing one merely opens
        // it.
        for (const TActionKey& key : containers) {
            const TActionDescriptor* descriptor = FindActionDescriptor(key);
            // An assertion that ends the test, because the next line reads through the pointer.
            ASSERT_TRUE(descriptor) << key.c_str();
            EXPECT_TRUE(descriptor->text && *descriptor->text) << key.c_str();
        }
        for (const TActionKey& key : commands) {
            const TActionDescriptor* descriptor = FindActionDescriptor(key);
            ASSERT_TRUE(descriptor) << key.c_str();
            EXPECT_TRUE(descriptor->text && *descriptor->text) << key.c_str();
            // The key "ActUndo", for example, is carried out by a slot called "_ActUndo".
            const QByteArray slot = "_" + key.ToUtf8();
            bool found = false;
            for (const QMetaObject* receiver : menu.receivers)
                found = found || HasSlotNamed(*receiver, slot);
            EXPECT_TRUE(found) << key.c_str();
        }
    }

    // The other registered menus name only commands that exist.
    for (const TRegisteredMenuEntry& entry : RegisteredMenuEntries()) {
        if (entry.key.IsEmpty() || (entry.flags & (kSeedSeparator | kSeedInsertionPoint | kSeedMenuBar)))
            continue;
        // A menu whose key has no slash is a top one and is passed over; a menu key with a slash
        // is looked up like a command.
        const bool topMenu = (entry.flags & kSeedMenu) && !entry.key.ToUtf8().contains('/');
        if (topMenu)
            continue;
        const TActionDescriptor* descriptor = FindActionDescriptor(entry.key);
        ASSERT_TRUE(descriptor) << entry.key.c_str();
        EXPECT_TRUE(descriptor->text && *descriptor->text) << entry.key.c_str();
    }
}

TEST_F(CommandCatalogue, EveryCommandSlotHasADescriptor)
{
    // The names are turned into byte arrays so that the lookup compares their contents and not the
    // addresses of the literals.
    const std::set<QByteArray> exempt(std::begin(kSlotsWithoutCommand), std::end(kSlotsWithoutCommand));
    for (const QMetaObject* meta :
         {m_workspace->metaObject(), &TWaveControl::staticMetaObject, &TAudioObjectWidget::staticMetaObject}) {
        int seen = 0;
        for (int i = 0; i < meta->methodCount(); ++i) {
            const QByteArray name = meta->method(i).name();
            // "_Act" fills the indexes 0 to 3, so index 4 is the first letter of the command's own
            // name. "_ActUndo" passes with its U, while "_Activate" is dropped because of its
            // small i. The size is tested first, so that index 4 exists when it is read.
            if (!name.startsWith("_Act") || name.size() < 5 || !QChar(name[4]).isUpper())
                continue;
            // Counted before the exemption is looked up, so exempt slots also add to the total
            // that is checked after the loop.
            ++seen;
            const QByteArray key = name.mid(1);
            if (exempt.count(key))
                continue;
            const TActionDescriptor* descriptor = FindActionDescriptor(TActionKey(key));
            ASSERT_TRUE(descriptor) << meta->className() << " " << key.constData();
            EXPECT_TRUE(descriptor->text && *descriptor->text) << key.constData();
        }
        // At least five slots must have been seen; a changed naming scheme would otherwise leave
        // the loop with nothing to check and a passing test.
        EXPECT_GT(seen, 4) << meta->className();
    }
}

QKeySequence DefaultShortcut(const TActionDescriptor& descriptor)
{
    // With this flag shortcut[0] is not a key but a number of QKeySequence::StandardKey. Qt turns
    // it into the bindings of the running platform, of which the first is the primary one, and
    // there may be none.
    if (descriptor.flags & EActionFlag::StandardKeyShortcut) {
        const auto bindings = QKeySequence::keyBindings(QKeySequence::StandardKey(descriptor.shortcut[0]));
        return bindings.isEmpty() ? QKeySequence() : bindings.first();
    }
    const auto& keys = descriptor.shortcut;
    // Up to four key strokes form one sequence; unused places hold 0.
    return QKeySequence(keys[0], keys[1], keys[2], keys[3]);
}

TEST_F(CommandCatalogue, NoTwoActiveShortcutsMeetInOneContext)
{
    struct TBound {
        const TActionDescriptor* descriptor;
        QKeySequence sequence;
    };
    std::vector<TBound> bound;
    for (const TActionDescriptor* descriptor : RegisteredActionDescriptors()) {
        if (descriptor->flags & EActionFlag::InactiveDefaultShortcut)
            continue;
        // Commands without a default shortcut give an empty sequence and must be left out, or they
        // would all seem to share one.
        if (const QKeySequence sequence = DefaultShortcut(*descriptor); !sequence.isEmpty())
            bound.push_back({descriptor, sequence});
    }
    EXPECT_GT(bound.size(), 20u);
    // j starts behind i, so each pair is compared once and no descriptor with itself.
    for (size_t i = 0; i < bound.size(); ++i)
        for (size_t j = i + 1; j < bound.size(); ++j) {
            // Sequences meet when they are equal in full. Two chords that share just their first
            // stroke, as Ctrl+K, C and Ctrl+K, D do, are not reported.
            if (bound[i].sequence != bound[j].sequence)
                continue;
            // The same keys may serve two commands as long as their contexts cannot be active
            // together.
            EXPECT_FALSE(App().ContextsOverlap(bound[i].descriptor->context, bound[j].descriptor->context))
                << bound[i].descriptor->key << " and " << bound[j].descriptor->key << " share "
                << bound[i].sequence.toString().toStdString();
        }
}

// The workspace builds its menus, its ribbon sections and the command lists of its windows; none of them may name a
// command that has no descriptor, which the registry would only log.
QStringList gMissingDescriptors;

// Qt takes a plain function pointer as handler, which cannot capture, so the messages are passed
// on through the global list. The match depends on the registry's wording: if that text changes,
// it must change here too. Other messages are dropped while this handler is installed.
void CollectMissingDescriptors(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (message.contains(QLatin1String("no descriptor for the command")))
        gMissingDescriptors << message;
}

// Uses no fixture, because the fixture would build its workspace before the handler is in place
// and the messages of that build would be missed.
TEST(CommandCatalogueKeys, NoNamedCommandLacksADescriptor)
{
    gMissingDescriptors.clear();
    const QtMessageHandler previous = qInstallMessageHandler(CollectMissingDescriptors);
    {
        // The inner scope destroys the workspace while the handler is still installed, so messages
        // from its destruction are collected too.
        TMainWorkspace workspace;
        workspace.show();
        QCoreApplication::processEvents();
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(gMissingDescriptors.isEmpty()) << gMissingDescriptors.join(QLatin1Char('\n')).toStdString();
}

} // namespace
