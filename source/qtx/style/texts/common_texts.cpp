/*
 * Fills the record with words in the current language. The members are plain strings, so
 * Retranslate must run again after a language change. The context, source text and comment
 * together form the lookup key, so changing one of them loses the existing translation.
 */
#include "qtx/style/texts/common_texts.h"

#include "qtx/style/texts/translation_contexts.h"

#include <QFile>
#include <QShortcut>

void TCommonTexts::Retranslate()
{
    untitled = Common::tr("Untitled", "for items without a name yet assigned");
    unknown = Common::tr("Unknown", "Something unknown");
    operationFailed = Common::tr("Error. The operation could not be carried out.");

    commandKeyLong = Common::tr("Control Key");
    controlKeyLong = Common::tr("Meta Key");
    optionKeyLong = Common::tr("Alt Key");
    shiftKeyLong = Common::tr("Shift Key");
    commandKeyShort = Common::tr("Ctrl");
    controlKeyShort = Common::tr("Meta");
    optionKeyShort = Common::tr("Alt");
    shiftKeyShort = Common::tr("Shft");
    // Looked up in the context of QShortcut instead of Common, so its translation has to be filed
    // there.
    then = QShortcut::tr("then");

    fileExplorer = Common::tr("File Explorer");
    theFileExplorer = Common::tr("the File Explorer");
    finder = Common::tr("File Manager");
    theFinder = Common::tr("the File Manager");

    factoryDefaultPreset = QFile::tr("Factory Default Settings", "PresetName");
    defaultPreset = QFile::tr("Default", "PresetName");
}
