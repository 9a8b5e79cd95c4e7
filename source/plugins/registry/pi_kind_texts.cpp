/*
 * Turns the kind number of a plug-in key into a category name for display, with an empty string
 * for unlisted kinds.
 */
#include "plugins/registry/pi_kind_texts.h"

#include "audio_engine/ae_plugin_key.h"

#include <QCoreApplication>

QString PluginKindCategory(const TPluginKey& key)
{
    switch (key.Kind()) {
    // This text is returned untranslated, unlike the others.
    case 3: return QStringLiteral("Master Section built-in");
    case 5:
    case 7: return QCoreApplication::translate("Audio", "Other category");
    // The third argument tells equal source texts apart and is part of Qt's lookup, so changing it
    // loses existing translations; it is not displayed.
    case 8: return QCoreApplication::translate("Audio", "Offline", "Plug-ins");
    case 9:
        return QCoreApplication::translate("Audio", "Offline Multi-Pass",
                                           "A batch processor plug-in type that firstly analyse a file (eg. find "
                                           "peak) then process it (eg. normalise it)");
    case 10:
        return QCoreApplication::translate("Audio", "Offline Meta-Pass",
                                           "Type of batch processor plug-in that analyses multiple files then process "
                                           "them in a second step (eg. equalize the level of all files)");
    case 32: return QCoreApplication::translate("Audio", "Signal Generator");
    default: return {};
    }
}
