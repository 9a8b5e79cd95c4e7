#pragma once

#include "qtx/commands/action.h"

class QIcon;
class QWidget;
class TActionRegistry;

// The process-wide tables of command descriptors and of the germs made from them. Descriptors are static and
// registered at start-up, before windows make actions; germs are built on first request and dropped when the settings
// are saved at quit. Main thread.

/// Enters every row up to the one with a null key; a later row of the same key wins.
void RegisterActionDescriptors(const TActionDescriptor* table);
/// Every registered row, in no particular order.
QList<const TActionDescriptor*> RegisteredActionDescriptors();
/// The argument part of the key is ignored; a variant suffix is part of it.
const TActionDescriptor* FindActionDescriptor(const TActionKey& key);
/// 0 for a key without descriptor, which is reported once per run.
int GetActionContext(const TActionKey& key);

/// The germ of exactly this key, built when needed; null without descriptor.
TAction::TGerm* GetActionGermExact(const TActionKey& key, bool* created = nullptr);
/// The germ of the key without its argument part.
TAction::TGerm* GetActionGerm(const TActionKey& key);
/// Drops every germ; later requests build them again.
void ClearActionGerms();
/// Fills the icon names of a germ from its descriptor again.
void ReloadGermIconNames(TAction::TGerm& germ);

/// The germ's text, or the informer's for a command whose text it computes.
QString GetGermText(const TAction::TGerm& germ, QObject* context);
/// With an argument, the informer composes the text; empty without germ.
QString GetActionText(const TActionKey& key, bool argumentInBrackets, QObject* context);
QString GetActionDescription(const TActionKey& key, bool withFallback);
/// True when the icon is not null. `plain` skips the style's treatment.
bool GetGermIcon(const TAction::TGerm& germ, QIcon& icon, bool plain);
bool GetActionIcon(const TActionKey& key, QIcon& icon, TActionRegistry* registry, bool plain);

/// Gives the widget the germ's tool tip and What's This text, and the name "m_" + key when it has none.
void ApplyGermToWidget(const TAction::TGerm& germ, QWidget* widget, const char* helpTopic = nullptr);
