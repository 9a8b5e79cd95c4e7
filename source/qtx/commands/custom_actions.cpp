/*
 * Keeps the user's custom commands in one table and makes actions from its records. The setting
 * fills the table at start and writes it at quit; adding or removing a command can also write it
 * at once. The registry's methods share this table, and the full key links a record to its action.
 * Actions are made when a command is added, or later for a context or a base key by a walk over
 * the table.
 */
#include "qtx/commands/custom_actions.h"

#include "base/settings/auto_setting.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/application/gui_application.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_descriptor.h"
#include "qtx/commands/action_germs.h"
#include "qtx/commands/action_keys.h"
#include "qtx/commands/action_registry.h"
#include "qtx/commands/builder_records.h"
#include "qtx/commands/custom_action_germ.h"
#include "qtx/presets/preset_commands.h"
#include "qtx/presets/preset_menus.h"

#include <QWidget>

namespace {

TAutoSetting gCustomActionsSetting(102, "Actions", LoadCustomActions, SaveCustomActions, "CustomActions",
                                   "Preferences/CustomActions2.dat", "Custom actions",
                                   kSettingLoadAtStart | kSettingSaveAtQuit | kSettingBinary);

// A command flagged MainWindowParent goes to the main window in place of the owner; without an
// application the owner is kept. A null window takes nothing.
void AddToWindow(TAction* action, QWidget* owner)
{
    QWidget* window = owner;
    if (action->Descriptor() && (action->Descriptor()->flags & EActionFlag::MainWindowParent))
        if (TGuiApplication* application = TGuiApplication::GetInstance())
            window = application->GetMainWindow();
    if (window)
        window->addAction(action);
}

} // namespace

QHash<TActionKey, std::shared_ptr<TCustomActionGerm>>& CustomCommandTable()
{
    static QHash<TActionKey, std::shared_ptr<TCustomActionGerm>> table;
    return table;
}

void LoadCustomActions(TTaggedInputStream& stream)
{
    auto& table = CustomCommandTable();
    // Clearing comes before the chunk test, so a stream without saved commands gives an empty
    // table. This matches SaveCustomActions, which writes no chunk for an empty one.
    table.clear();
    if (!stream.EnterChunk("sta"))
        return;
    const int count = stream.ReadInt32(0, "cnt");
    for (int i = 0; i < count; ++i) {
        TAString key;
        if (stream.EnterChunk("key", i)) {
            key = stream.ReadString("", "s");
            stream.LeaveChunk();
        }
        auto record = std::make_shared<TCustomActionGerm>();
        record->Read(stream, "val", i);
        table.insert(key, record);
    }
    stream.LeaveChunk();
    // Records marked factory are saved with the others and dropped here, which is how they end
    // with their run. erase already returns the next position, so the loop header has no step.
    for (auto it = table.begin(); it != table.end();)
        it = it.value()->factory ? table.erase(it) : std::next(it);
}

void SaveCustomActions(TTaggedOutputStream& stream)
{
    const auto& table = CustomCommandTable();
    if (table.isEmpty())
        return;
    const auto chunk = stream.Chunk("sta");
    stream.WriteInt32(table.size(), "cnt");
    int i = 0;
    for (auto it = table.begin(); it != table.end(); ++it, ++i) {
        {
            const auto keyChunk = stream.Chunk("key", i);
            stream.WriteString(it.key(), "s");
        }
        it.value()->Write(stream, "val", i);
    }
}

void SaveCustomActionsSetting()
{
    gCustomActionsSetting.Save(true);
}

TCustomActionGerm* TActionRegistry::AddCustomAction(const TActionKey& key, int group, int subGroup,
                                                    const QVariant& argument, bool* existed, bool factory)
{
    const TActionKey baseKey = ActionKeyWithoutVariant(key);
    auto record = std::make_shared<TCustomActionGerm>(baseKey, group, subGroup, argument);
    record->factory = factory;
    auto& table = CustomCommandTable();
    // Looked up before the insert, after which the key would always be found. The insert replaces
    // an existing record.
    const bool known = table.contains(record->fullKey);
    if (existed)
        *existed = known;
    table.insert(record->fullKey, record);
    // Only a caller that asks for existed gets the file written at once, and only for a new
    // command that is not a factory one.
    if (existed && !factory && !known)
        SaveCustomActionsSetting();
    if (TAction* action = CreateAction(record->fullKey, key, &argument, true, nullptr))
        AddToWindow(action, Owner());
    // The table owns the record, so the pointer holds only until the key is removed or replaced or
    // the table is reloaded.
    return record.get();
}

int TActionRegistry::RemoveCustomAction(const TActionKey& fullKey)
{
    // The file is rewritten only when a record went; the result tells of the registry's action,
    // not of the record.
    if (CustomCommandTable().remove(fullKey) > 0)
        SaveCustomActionsSetting();
    return m_actions.remove(fullKey);
}

void TActionRegistry::CreateCustomActionsOfContext(QWidget* widget, int context, bool plain)
{
    for (const auto& record : CustomCommandTable()) {
        const TActionDescriptor* descriptor = FindActionDescriptor(record->baseKey);
        if (!descriptor || descriptor->context != context)
            continue;
        if (TAction* action = CreateAction(record->fullKey, record->baseKey, &record->argument, plain, nullptr))
            if (widget)
                widget->addAction(action);
    }
}

void TActionRegistry::CreateCustomActionsOfKey(const TActionKey& baseKey, QWidget* widget)
{
    if (FindActionDescriptor(baseKey)) {
        for (const auto& record : CustomCommandTable()) {
            if (record->baseKey != baseKey)
                continue;
            if (TAction* action = CreateAction(record->fullKey, record->baseKey, &record->argument, true, nullptr))
                if (widget)
                    widget->addAction(action);
        }
    }
    // A command that applies presets offers one command for each of them.
    if (const std::unique_ptr<TAbstractPreset> preset = CreatePresetForCommand(baseKey)) {
        TMenuAndBarBuilderHelper target(baseKey);
        TAbstractPreset::PopulatePresetMenu(target, preset.get(), nullptr, this, kFirstUserPresetId, false);
        // Constructed after the user's presets are listed and before the factory ones, so it is in
        // force for the second pass only.
        const TScopedFactoryRoot factoryRoot(*preset);
        TAbstractPreset::PopulatePresetMenu(target, preset.get(), nullptr, this, kFirstFactoryPresetId, true);
    }
}
