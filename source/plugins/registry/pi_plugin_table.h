#pragma once

#include "audio_engine/ae_plugin_key.h"

#include <QList>
#include <QString>
#include <QStringList>

class IAudioQueue;
class QWidget;
class TAbstractPluginUi;
struct TOpcodesReference;
struct TPluginReference;

/// Makes the queue element of a built-in for its owner queue, starting from the given block or its defaults.
using TCreatePluginFunction = TPluginReference* (*)(IAudioQueue* queue, TOpcodesReference* initial, quint64 serial);
/// Makes the editor of a built-in; null when it shows none.
using TCreateEditorFunction = TAbstractPluginUi* (*)(QWidget* parent, const TPluginKey& key);
/// Makes a parameter block with the defaults; the caller owns it.
using TCreateOpcodesFunction = TOpcodesReference* (*)();

/// One row of the plug-in table: how to make a plug-in and how to show it in lists.
struct TPluginDescription {
    TCreatePluginFunction createPlugin = nullptr;
    TCreateEditorFunction createEditor = nullptr;
    TCreateOpcodesFunction createOpcodes = nullptr;
    QString path;
    QString specialGroup;
    QString vendor;
    QString category;
    TPluginKey key;
    bool fromShell = false;
    bool isNew = false;
    bool doublePrecision = false;
};

/// The process-wide table of plug-ins, by key text. Registration runs on the main thread or on the scan's thread
/// while nobody reads; readers on any thread copy rows out.
bool FindPluginDescription(const QByteArray& keyText, TPluginDescription& row);
TPluginKey FindPluginKey(const QByteArray& keyText);
bool IsPluginRegistered(const QByteArray& keyText);
/// The distinct non-empty categories, sorted ignoring case.
QStringList ListPluginCategories();
QList<TPluginDescription> ListPluginsOfKind(int kind);
/// The key for a plug-in reference read from a document, preset or setting. A plug-in that is not installed keeps
/// the stored identity.
TPluginKey ResolvePluginKey(const QByteArray& keyText, const QString& name, int kind, const QByteArray& extra);
/// The name under which the plug-in is shown; a shell's sub-plug-in carries its vendor.
QString PluginDisplayName(const TPluginKey& key);

void RegisterBuiltInPlugin(const TPluginKey& key, QString vendor, QString category, TCreatePluginFunction createPlugin,
                           TCreateEditorFunction createEditor, TCreateOpcodesFunction createOpcodes,
                           const QString& specialGroup, bool doublePrecision);
void RegisterScannedPlugin(const TPluginKey& key, const QString& path, QString vendor, QString category,
                           const QString& specialGroup, bool fromShell, bool isNew, bool doublePrecision);

/// A new parameter block of the plug-in's kind with its defaults, or null when the table has no factory for it.
TOpcodesReference* CreateOpcodesForPlugin(const TPluginKey& key);

/// The program's own vendor name.
QString OwnVendorName();
