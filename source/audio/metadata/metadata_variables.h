#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

// The text variables of a source file's metadata: the variable names (without the "@" around them) and display
// names that the variable set offers, in the order it offers them. Their values come from the file's metadata
// buffer (GetReadableMetaData). Main thread.

using TMetaDataVariableList = QList<QPair<QString, QString>>;

/// "Riff_Info_" and the key, for each INFO key of the editor.
TMetaDataVariableList GetRiffInfoVariables();
/// "Bwf_Description" to "Bwf_MaxTruePeak".
TMetaDataVariableList GetBwfVariables();
/// "Cart_Title" to "Cart_Comment".
TMetaDataVariableList GetCartVariables();
/// "Extra_MD5".
TMetaDataVariableList GetExtraVariables();

/// The value of each metadata variable of a source file's chunk list, by its "@" code; empty without metadata.
/// `sampleRate` shows the bext time reference as a time.
QHash<QString, QString> BuildMetadataValues(const QByteArray* metadata, int sampleRate);
