#pragma once

#include <QByteArray>

class TPluginKey;

/// The page id of the plug-in's help, empty when it has none.
QByteArray PluginHelpId(const TPluginKey& key);

/// The classes of the channel mix-down plug-ins. Immutable; any thread.
namespace ChannelConverterClasses {
bool Contains(const QByteArray& classId);
}

/// The plug-ins whose instance creation threw. Only grows; used by the effect-slot code on the main thread.
namespace ThrowingPluginSet {
void Insert(const TPluginKey& key);
bool Contains(const TPluginKey& key);
} // namespace ThrowingPluginSet
