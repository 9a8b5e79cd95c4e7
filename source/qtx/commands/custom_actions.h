#pragma once

#include "qtx/commands/action_key.h"

#include <QHash>

#include <memory>

class TCustomActionGerm;
class TTaggedInputStream;
class TTaggedOutputStream;

// The user's custom commands, kept in "Preferences/CustomActions2.dat" by the setting "Actions". The registry adds,
// removes and materialises them. Main thread.

/// By full key; owns its records.
QHash<TActionKey, std::shared_ptr<TCustomActionGerm>>& CustomCommandTable();
void LoadCustomActions(TTaggedInputStream& stream);
void SaveCustomActions(TTaggedOutputStream& stream);
/// Writes the settings file at once.
void SaveCustomActionsSetting();
