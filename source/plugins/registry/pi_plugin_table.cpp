/*
 * Keeps one process-wide hash from key text to plug-in rows, filled by the two registration
 * functions and read by the lookups, lists and key resolution. A built-in with a factory is also
 * announced to the audio queue, whose requests come back through CreateFromTable and are answered
 * from the same row. The hash has no lock, so registration has to be finished before other threads
 * read. Lookups hand out copies, which stay valid when a row is replaced later.
 */
#include "plugins/registry/pi_plugin_table.h"

#include "audio_engine/ae_builtin_keys.h"
#include "audio_engine/ae_opcodes.h"
#include "audio_engine/ae_plugin_reference.h"
#include "plugins/registry/pi_kind_texts.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>

namespace {

// The function-local static is built on first use, so a registration that runs during static
// initialisation already finds a constructed table.
QHash<QByteArray, TPluginDescription>& PluginTable()
{
    static QHash<QByteArray, TPluginDescription> table;
    return table;
}

QString OtherVendorText()
{
    return QCoreApplication::translate("Audio", "Other vendor");
}

QString OtherCategoryText()
{
    return QCoreApplication::translate("Audio", "Other category");
}

// Turns a given category into the one shown: "Fx|Delay" becomes "Delay", while "Fx" or "FxDelay"
// becomes the text for other categories. An empty one is first replaced by the category of the
// key's kind and then goes through the same prefix rules.
QString PrepareCategory(const TPluginKey& key, const QString& given)
{
    QString category;
    // The empty category keeps this entry from adding a name to ListPluginCategories.
    if (key == KnownPluginKey(EKnownPluginKey::ExternalFx))
        return category;
    category = given.isEmpty() ? PluginKindCategory(key) : given;
    // Has to be tested before the bare prefix below, which would match "Fx|Delay" as well.
    if (category.startsWith(QLatin1String("Fx|"), Qt::CaseInsensitive))
        return category.mid(3);
    if (category.startsWith(QLatin1String("Fx"), Qt::CaseInsensitive))
        return OtherCategoryText();
    return category;
}

QString PrepareScannedVendor(const QString& vendor)
{
    const QLatin1String bridge("[jbridge]");
    const bool bridged = vendor.contains(bridge, Qt::CaseInsensitive);
    // A match anywhere in the text replaces the whole vendor with the short own name, so spelling
    // variants fall under one vendor.
    if (vendor.contains(QLatin1String("Quillmark Media"), Qt::CaseInsensitive))
        return bridged ? OwnVendorName() + QLatin1String(" [32]") : OwnVendorName();
    if (!bridged)
        return vendor;
    QString stripped = vendor;
    // The marker is cut out and its surrounding blanks trimmed before the suffix is added: "Name
    // [jbridge]" becomes "Name [32]".
    stripped.remove(bridge, Qt::CaseInsensitive);
    return stripped.trimmed() + QLatin1String(" [32]");
}

/// The queue's creator for every built-in: it finds the row of the germ's key and calls its factory.
TPluginReference* CreateFromTable(const TPluginNodeGerm& germ, IAudioQueue* queue, quint64 serial)
{
    TPluginDescription row;
    // Rows of scanned plug-ins carry no factory, so a germ with such a key gives null here just as
    // an unknown key does.
    if (!FindPluginDescription(germ.key.Key(), row) || !row.createPlugin)
        return nullptr;
    return row.createPlugin(queue, germ.startingBlock, serial);
}

} // namespace

QString OwnVendorName()
{
    return QStringLiteral("Quillmark");
}

bool FindPluginDescription(const QByteArray& keyText, TPluginDescription& row)
{
    const auto it = PluginTable().constFind(keyText);
    if (it == PluginTable().constEnd()) {
        // A miss resets the caller's row, so a row variable that is used again does not keep
        // values of an earlier lookup.
        row = TPluginDescription();
        return false;
    }
    row = *it;
    return true;
}

TPluginKey FindPluginKey(const QByteArray& keyText)
{
    const auto it = PluginTable().constFind(keyText);
    return it == PluginTable().constEnd() ? TPluginKey::Null() : it->key;
}

bool IsPluginRegistered(const QByteArray& keyText)
{
    return PluginTable().contains(keyText);
}

QStringList ListPluginCategories()
{
    QStringList categories;
    for (const TPluginDescription& row : PluginTable())
        if (!row.category.isEmpty() && !categories.contains(row.category))
            categories.append(row.category);
    // Duplicates were dropped by exact comparison, so "Delay" and "delay" both stay and end up
    // next to each other. The hash itself has no useful order.
    std::stable_sort(categories.begin(), categories.end(),
                     [](const QString& a, const QString& b) { return a.toLower() < b.toLower(); });
    return categories;
}

QList<TPluginDescription> ListPluginsOfKind(int kind)
{
    QList<TPluginDescription> rows;
    for (const TPluginDescription& row : PluginTable())
        if (row.key.Kind() == kind)
            rows.append(row);
    return rows;
}

// Tries the strongest identity first: the stored key text, then the old resampler name, then a key
// made from name, kind and extra. A hit returns the key held in the table, so its name and extra
// replace the stored ones.
TPluginKey ResolvePluginKey(const QByteArray& keyText, const QString& name, int kind, const QByteArray& extra)
{
    const QLatin1String oldResampler("Vitreo Resampler");
    if (!keyText.isEmpty()) {
        const auto it = PluginTable().constFind(keyText);
        if (it != PluginTable().constEnd())
            return it->key;
        // Reached when the table does not know the stored text; the old name then leads to the
        // built-in resampler.
        if (name == oldResampler)
            return BuiltInKey(EBuiltInKey::Resampler);
        return TPluginKey(keyText, name, kind, extra);
    }
    if (name == oldResampler)
        return BuiltInKey(EBuiltInKey::Resampler);
    const TPluginKey made = TPluginKey::Make(name, kind, extra);
    const auto it = PluginTable().constFind(made.Key());
    if (it != PluginTable().constEnd())
        return it->key;
    // For this kind the made key text may miss although the plug-in is there. The first pass goes
    // through the whole table by extra before names are compared at all, so a match by extra wins
    // over a row that merely has the same name.
    if (kind == int(EPluginKeyKind::Pxn2)) {
        for (const TPluginDescription& row : PluginTable())
            if (row.key.Kind() == kind && row.key.Extra() == extra)
                return row.key;
        for (const TPluginDescription& row : PluginTable())
            if (row.key.Kind() == kind && row.key.Name().compare(name, Qt::CaseInsensitive) == 0)
                return row.key;
    }
    return made;
}

QString PluginDisplayName(const TPluginKey& key)
{
    const QString name = key.Name();
    if (key.Kind() != int(EPluginKeyKind::Pxn3) && key.Kind() != int(EPluginKeyKind::Pxn2))
        return name;
    TPluginDescription row;
    // A shell's sub-plug-in with the vendor "V" and the name "N" is shown as "V: N". Without a
    // row, a shell or a vendor the plain name remains.
    if (FindPluginDescription(key.Key(), row) && row.fromShell && !row.vendor.isEmpty())
        return row.vendor + QLatin1String(": ") + name;
    return name;
}

void RegisterBuiltInPlugin(const TPluginKey& key, QString vendor, QString category, TCreatePluginFunction createPlugin,
                           TCreateEditorFunction createEditor, TCreateOpcodesFunction createOpcodes,
                           const QString& specialGroup, bool doublePrecision)
{
    TPluginDescription row;
    row.createPlugin = createPlugin;
    row.createEditor = createEditor;
    row.createOpcodes = createOpcodes;
    row.specialGroup = specialGroup;
    // The translated fallback is stored in the row, so a later change of language does not alter
    // it.
    row.vendor = vendor.isEmpty() ? OtherVendorText() : std::move(vendor);
    row.category = PrepareCategory(key, category);
    row.key = key;
    row.doublePrecision = doublePrecision;
    // Inserting replaces an existing row with the same key text, so the last registration wins.
    PluginTable().insert(key.Key(), row);
    // Without a factory the plug-in is listed in the table, but the queue gets no creator for its
    // kind.
    if (createPlugin)
        RegisterQueueElementKind(key, &CreateFromTable);
}

void RegisterScannedPlugin(const TPluginKey& key, const QString& path, QString vendor, QString category,
                           const QString& specialGroup, bool fromShell, bool isNew, bool doublePrecision)
{
    // TODO(plugins): hand the key to the replacement pool when "PluginReplacementScope" is set.
    TPluginDescription row;
    row.path = path;
    row.specialGroup = specialGroup;
    if (!vendor.isEmpty())
        row.vendor = PrepareScannedVendor(vendor);
    // TODO(plugins): an empty vendor of a module in the legacy plug-in folder is the program's own.
    if (row.vendor.isEmpty())
        row.vendor = OtherVendorText();
    row.category = PrepareCategory(key, category);
    row.key = key;
    row.fromShell = fromShell;
    // TODO(plugins): and-ed with whether the last reading of the plug-in cache found a module.
    row.isNew = isNew;
    row.doublePrecision = doublePrecision;
    PluginTable().insert(key.Key(), row);
}

TOpcodesReference* CreateOpcodesForPlugin(const TPluginKey& key)
{
    TPluginDescription row;
    // A row with a path belongs to a scanned plug-in; parameter blocks are made here for built-ins
    // with a block factory.
    if (!FindPluginDescription(key.Key(), row) || !row.path.isEmpty() || !row.createOpcodes)
        return nullptr;
    return row.createOpcodes();
}
