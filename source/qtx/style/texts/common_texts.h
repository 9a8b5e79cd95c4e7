#pragma once

#include <QString>

/// Words that appear all over the interface, ready translated. The application object owns the record.
struct TCommonTexts {
    void Retranslate();

    QString untitled;
    QString unknown;
    QString operationFailed;

    // The "command" key is Qt::ControlModifier, "control" is Qt::MetaModifier and "option" is Qt::AltModifier.
    QString commandKeyLong;
    QString controlKeyLong;
    QString optionKeyLong;
    QString shiftKeyLong;
    QString commandKeyShort;
    QString controlKeyShort;
    QString optionKeyShort;
    QString shiftKeyShort;
    QString then; ///< Stands between the keys of a sequence.

    QString fileExplorer;
    QString theFileExplorer;
    QString finder; ///< What this desktop calls its file manager.
    QString theFinder;

    QString factoryDefaultPreset;
    QString defaultPreset;
};
